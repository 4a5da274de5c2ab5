/*
 * Delivers events to registered handlers and runs the progress hooks around start and end events.
 * The bus and hooks are function-local statics, created on first use and separate from those of
 * CVRNEventBus, so a handler added here hears only events dispatched here.
 */
#include "framework/VRNApp.h"

#include <mutex>

namespace {
struct ProgressHooks {
    std::mutex lock;
    CVRNApp::BeginProgressHook begin;
    CVRNApp::EndProgressHook end;
};

ProgressHooks& Hooks() {
    static ProgressHooks hooks;
    return hooks;
}
} // namespace

CVRNEventManage& CVRNApp::EventBus() {
    static CVRNEventManage bus;
    return bus;
}

void CVRNApp::AddEventHandler(CVRNEventHandler* handler) {
    EventBus().AddHandler(handler);
}

void CVRNApp::RemoveEventHandler(CVRNEventHandler* handler) {
    EventBus().RemoveHandler(handler);
}

void CVRNApp::SetProgressHooks(BeginProgressHook begin, EndProgressHook end) {
    ProgressHooks& h = Hooks();
    std::lock_guard guard(h.lock);
    h.begin = std::move(begin);
    h.end = std::move(end);
}

void CVRNApp::DispatchEvent(CVRNEvent& envelope) {
    auto* progress = EventPayloadAs<CVRNProgressEvent>(envelope);
    BeginProgressHook begin;
    EndProgressHook end;
    {
        // Hooks are copied under the lock and called outside it, so a hook may itself call
        // SetProgressHooks without deadlocking on the non-recursive mutex.
        ProgressHooks& h = Hooks();
        std::lock_guard guard(h.lock);
        begin = h.begin;
        end = h.end;
    }
    if (progress && progress->m_kind == PROGRESS_START && begin) {
        if (CVRNEventHandler* window = begin(*progress)) AddEventHandler(window);
    }
    EventBus().Dispatch(envelope);
    if (progress && progress->m_kind == PROGRESS_END && progress->m_pCloser && end)
        end(progress->m_pCloser);
}
