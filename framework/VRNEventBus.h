#pragma once
// The application's one event bus. Every posting goes through DispatchEvent,
// which delivers synchronously on the calling thread (often a worker) and
// opens and closes the shared progress window around progress events through
// the hooks the application shell installs.
#include "framework/VRNEvent.h"

#include <functional>

class CVRNEventBus {
public:
    // Opening the progress window for a start event: returns the window's
    // listener part (added to the bus once), or null.
    using BeginProgressHook = std::function<CVRNEventHandler*(CVRNProgressEvent&)>;
    // Ending one level of the window named by an end event's closer field.
    using EndProgressHook = std::function<void(CWnd*)>;

    static CVRNEventManage& EventBus();
    static void AddEventHandler(CVRNEventHandler* handler);
    static void RemoveEventHandler(CVRNEventHandler* handler);
    // The envelope's payload is the event; listeners see the envelope.
    static void DispatchEvent(CVRNEvent& envelope);
    static void SetProgressHooks(BeginProgressHook begin, EndProgressHook end);
};
