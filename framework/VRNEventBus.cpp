/*
 * Holds the shared bus and the progress hooks, and wraps each delivery with them. A start event
 * may first register a progress window, then the handlers run, then an end event may close that
 * window. The hook mutex covers only the copying of the hooks, not the calls.
 */
#include "framework/VRNEventBus.h"

#include <mutex>

namespace {
struct ProgressHooks {
    std::mutex lock;
    CVRNEventBus::BeginProgressHook begin;
    CVRNEventBus::EndProgressHook end;
};

ProgressHooks& Hooks() {
    static ProgressHooks hooks;
    return hooks;
}
} // namespace

CVRNEventManage& CVRNEventBus::EventBus() {
    static CVRNEventManage bus;
    return bus;
}

void CVRNEventBus::AddEventHandler(CVRNEventHandler* handler) {
    EventBus().AddHandler(handler);
}

void CVRNEventBus::RemoveEventHandler(CVRNEventHandler* handler) {
    EventBus().RemoveHandler(handler);
}

void CVRNEventBus::SetProgressHooks(BeginProgressHook begin, EndProgressHook end) {
    ProgressHooks& h = Hooks();
    std::lock_guard guard(h.lock);
    h.begin = std::move(begin);
    h.end = std::move(end);
}

void CVRNEventBus::DispatchEvent(CVRNEvent& envelope) {
    auto* progress = EventPayloadAs<CVRNProgressEvent>(envelope);
    BeginProgressHook begin;
    EndProgressHook end;
    {
        ProgressHooks& h = Hooks();
        std::lock_guard guard(h.lock);
        begin = h.begin;
        end = h.end;
    }
    if (progress && progress->m_kind == PROGRESS_START && begin) {
        // Added before Dispatch so that the new window receives this very start event.
        if (CVRNEventHandler* window = begin(*progress)) AddEventHandler(window);
    }
    EventBus().Dispatch(envelope);
    // Runs after Dispatch because a listener fills in m_pCloser during the delivery of the end
    // event.
    if (progress && progress->m_kind == PROGRESS_END && progress->m_pCloser && end)
        end(progress->m_pCloser);
}
