#pragma once
// What travels on the application's event bus. A sender fills an event of
// its kind and hands an envelope (a CVRNEvent whose payload points at it) to
// the bus; a listener down-casts the payload to the kind it handles.
#include "platform/core/Geometry.h"
#include "util/EventManage.h"
#include "util/InterLock.h"

#include <string>

class CWnd;

class CVRNEvent {
public:
    explicit CVRNEvent(CVRNEvent* payload = nullptr) : m_pPayload(payload) {}
    CVRNEvent(const CVRNEvent&) = default;
    CVRNEvent& operator=(const CVRNEvent&) = default;
    virtual ~CVRNEvent() = default;

    CVRNEvent* m_pPayload;
};

// Kinds of a progress event.
enum : int32_t {
    PROGRESS_START = 1,
    PROGRESS_STEP_TEXT = 2,
    PROGRESS_POSITION = 3,
    PROGRESS_PERIODIC = 4,
    PROGRESS_END = 5,
};

class CVRNProgressEvent : public CVRNEvent {
public:
    CVRNProgressEvent() = default;
    void SetMessage(const std::string& text) { m_text = text; }

    std::string m_text;
    int32_t m_rangeLow = 0;
    int32_t m_rangeHigh = 0;
    int32_t m_position = 0;
    int32_t m_kind = 0;
    // The window (a listener itself) that the bus detaches and destroys after
    // this delivery; the progress window stores itself here at kind 5.
    CWnd* m_pCloser = nullptr;
};

// Flag bits of a status-bar event.
enum : uint32_t {
    SBE_TEXT = 0x01,
    SBE_RECT = 0x04,
    SBE_NUMBER = 0x08,
    SBE_TEXT2 = 0x10,
    SBE_CLEAR_NUMBER = 0x80,
    SBE_POINT = 0x100,
};

class CVRNStatusBarEvent : public CVRNEvent {
public:
    CVRNStatusBarEvent() = default;
    std::string m_text;
    RECT m_rect{0, 0, 0, 0}; // 0.1 mm
    POINT m_point{0, 0};     // 0.1 mm
    int32_t m_number = 0;    // degrees
    uint32_t m_flags = 0;
};

class CVRNPrinterInprintingAreaEvent : public CVRNEvent {
public:
    CVRNPrinterInprintingAreaEvent() = default;
    // From the device's measures: pixels become 0.1 mm with MulDiv
    // (v × 10 × size in mm / resolution in pixels of that axis).
    void SetFromDevice(int physicalWidth, int physicalHeight, int offsetX, int offsetY, int horzRes,
                       int vertRes, int horzSizeMm, int vertSizeMm);
    RECT m_pageRect{0, 0, 0, 0};
    RECT m_printableRect{0, 0, 0, 0};
};

class CVRNGuideBarEvent : public CVRNEvent {
public:
    CVRNGuideBarEvent() = default;
};

using CVRNEventHandler = EventHandler<CVRNEvent, InterLock<int>>;
using CVRNEventManage = EventManage<CVRNEvent, InterLock<int>>;

// The kind a listener handles, or null: the payload of the current event.
template <class Kind> Kind* EventPayloadAs(const CVRNEvent& envelope) {
    return dynamic_cast<Kind*>(envelope.m_pPayload);
}

// Sends an event the way every sender does: an envelope on the stack, handed
// to the bus, delivered synchronously on the calling thread.
inline void SendVRNEvent(CVRNEventManage& bus, CVRNEvent& event) {
    CVRNEvent envelope(&event);
    bus.Dispatch(envelope);
}
