#pragma once
// A synchronous publish-subscribe bus: EventManage keeps its listeners in
// order of registration under its own lock and delivers each event to all of
// them on the posting thread; EventHandler is the listener part a window or
// object derives from. The lock is not re-entrant: a listener must not add,
// remove or destroy listeners of the same bus while handling an event.
#include "platform/core/WinTypes.h"
#include "util/InterLock.h"

#include <algorithm>
#include <list>

template <class E, class L> class EventManage;

template <class E, class L> class EventHandler {
public:
    EventHandler() = default;
    // Leaves the bus it was added to (which finds nothing when it was removed).
    virtual ~EventHandler() { Detach(); }
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // The reaction to the event in m_event; the bus ignores the answer.
    virtual BOOL OnEvent() { return FALSE; }
    void Detach() {
        if (m_pManager) m_pManager->RemoveHandler(this);
    }

    E m_event{};                             // the event being delivered
    EventManage<E, L>* m_pManager = nullptr; // the bus it was added to
};

template <class E, class L> class EventManage {
public:
    using Handler = EventHandler<E, L>;
    EventManage() = default;
    // The listeners still on it forget it: one that outlives the bus (a
    // static one, when the program ends through exit() without taking its
    // listeners off, as when its X server goes) then touches nothing when
    // it goes itself.
    virtual ~EventManage() {
        LockScope<L> scope(m_lock);
        for (Handler* h : m_list)
            if (h->m_pManager == this) h->m_pManager = nullptr;
    }
    EventManage(const EventManage&) = delete;
    EventManage& operator=(const EventManage&) = delete;

    void AddHandler(Handler* handler) {
        LockScope<L> scope(m_lock);
        if (std::find(m_list.begin(), m_list.end(), handler) != m_list.end()) return;
        m_list.push_back(handler);
        handler->m_pManager = this;
    }
    // Unlinks the first entry; the listener keeps its manager pointer.
    void RemoveHandler(Handler* handler) {
        LockScope<L> scope(m_lock);
        auto it = std::find(m_list.begin(), m_list.end(), handler);
        if (it != m_list.end()) m_list.erase(it);
    }
    void Dispatch(const E& event) {
        LockScope<L> scope(m_lock);
        for (Handler* h : m_list) {
            h->m_event = event;
            h->OnEvent();
        }
    }
    size_t GetCount() {
        LockScope<L> scope(m_lock);
        return m_list.size();
    }
    bool Contains(const Handler* handler) {
        LockScope<L> scope(m_lock);
        return std::find(m_list.begin(), m_list.end(), handler) != m_list.end();
    }

private:
    std::list<Handler*> m_list;
    L m_lock;
};
