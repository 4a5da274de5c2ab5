/*
 * Keeps the rows of running operations and a process-wide nesting level that decides how long
 * their model lives. DispatchProgressEvent takes the state lock, begins a level on a start event,
 * lets the model change its rows and tell its observer, and then ends a level if the model took a
 * row away. The model's own mutex guards the rows for readers such as GetRows. The lock order is
 * state first, then model.
 */
#include "APP/frame/ProgressModel.h"

namespace {

// The mutex is recursive because DispatchProgressEvent holds it while calling BeginProgress and
// EndProgress, which lock it again.
struct ProgressState {
    std::recursive_mutex lock;
    std::unique_ptr<CProgressModel> model;
    int level = 0;
    std::function<std::unique_ptr<IProgressObserver>()> factory;
};

ProgressState& State() {
    static ProgressState state;
    return state;
}

} // namespace

CProgressModel::CProgressModel(std::unique_ptr<IProgressObserver> observer)
    : m_observer(std::move(observer)) {}

CProgressModel::~CProgressModel() {
    std::lock_guard guard(m_lock);
    if (m_observer) m_observer->OnClosed();
}

bool CProgressModel::OnEvent(ProgressEventData& event) {
    std::lock_guard guard(m_lock);
    switch (event.kind) {
    case 1: {
        auto row = std::make_unique<ProgressWorkInfoParam>();
        row->SetText(event.text.c_str());
        row->SetRange(event.low, event.high);
        row->SetPos(event.pos);
        m_rows.push_back(std::move(row));
        if (m_observer) m_observer->OnRowAdded(m_rows.size() - 1, *m_rows.back());
        break;
    }
    case 2:
    case 3:
        // Updates go to the newest row; with no row there is nothing to change and the observer
        // hears nothing.
        if (m_rows.empty()) break;
        if (event.kind == 2) {
            m_rows.back()->SetText(event.text.c_str());
            m_rows.back()->SetRange(event.low, event.high);
        }
        m_rows.back()->SetPos(event.pos);
        if (m_observer) m_observer->OnRowChanged(m_rows.size() - 1, *m_rows.back());
        break;
    case 5:
        if (m_rows.empty()) break;
        m_rows.pop_back();
        // After the pop the new size equals the index the removed row had.
        if (m_observer) m_observer->OnRowRemoved(m_rows.size());
        // Set only when a row really went. DispatchProgressEvent checks it, so an end event
        // without a row does not lower the level.
        event.finishedWindow = this;
        break;
    default:
        // Kind 4 is only a heartbeat; unknown kinds are ignored too.
        break;
    }
    return false;
}

size_t CProgressModel::GetRowCount() const {
    std::lock_guard guard(m_lock);
    return m_rows.size();
}

// Returns copies, so the caller can read them after the lock is released.
std::vector<ProgressWorkInfoParam> CProgressModel::GetRows() const {
    std::lock_guard guard(m_lock);
    std::vector<ProgressWorkInfoParam> rows;
    for (const auto& row : m_rows)
        rows.push_back(*row);
    return rows;
}

CProgressModel* BeginProgress() {
    ProgressState& s = State();
    std::lock_guard guard(s.lock);
    if (!s.model) {
        s.model = std::make_unique<CProgressModel>(s.factory ? s.factory() : nullptr);
        s.level = 1;
    } else {
        ++s.level;
    }
    return s.model.get();
}

int EndProgress() {
    ProgressState& s = State();
    std::lock_guard guard(s.lock);
    if (!s.model) return 0;
    // While outer levels remain the model stays; the last one destroys it, and its destructor
    // sends OnClosed.
    if (--s.level > 0) return s.level;
    s.model.reset();
    s.level = 0;
    return 0;
}

int GetProgressLevel() {
    ProgressState& s = State();
    std::lock_guard guard(s.lock);
    return s.level;
}

CProgressModel* GetProgressModel() {
    ProgressState& s = State();
    std::lock_guard guard(s.lock);
    return s.model.get();
}

void SetProgressObserverFactory(std::function<std::unique_ptr<IProgressObserver>()> factory) {
    ProgressState& s = State();
    std::lock_guard guard(s.lock);
    s.factory = std::move(factory);
}

// Two starts give level 2 and two rows; the first end leaves level 1 and one row, the second
// destroys the model. EndProgress runs after OnEvent has returned because the model must not be
// destroyed while its own mutex is held.
void DispatchProgressEvent(ProgressEventData& event) {
    ProgressState& s = State();
    std::lock_guard guard(s.lock);
    if (event.kind == 1) BeginProgress();
    if (!s.model) return;
    s.model->OnEvent(event);
    if (event.kind == 5 && event.finishedWindow == s.model.get()) EndProgress();
}
