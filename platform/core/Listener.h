#pragma once
// One process-wide callback that any thread may set and call: a call runs
// on a copy taken under the lock, so that a slow listener holds up neither
// the setter nor another caller, and a listener may set its successor (or
// none) while it runs.
#include <functional>
#include <mutex>
#include <utility>

template <typename... Args> class CListener {
public:
    using Function = std::function<void(Args...)>;

    // Replaces the listener; an empty one removes it.
    void Set(Function listener) {
        std::lock_guard lock(m_lock);
        m_listener = std::move(listener);
    }

    // Calls the listener; false when none is set.
    template <typename... Given> bool operator()(Given&&... args) const {
        Function listener;
        {
            std::lock_guard lock(m_lock);
            listener = m_listener;
        }
        if (!listener) return false;
        listener(std::forward<Given>(args)...);
        return true;
    }

private:
    mutable std::mutex m_lock;
    Function m_listener;
};
