#pragma once
// Progress reporting without the window: the rows of the shared progress
// window (one per running operation, newest last) under a mutex, and the
// process-wide state that decides when the window exists. Events may come
// from any thread; every change goes to one observer, which the window
// serves by queued calls to the GUI thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ProgressWorkInfoParam {
public:
    virtual ~ProgressWorkInfoParam() = default;
    virtual void Reset() { m_pos = m_low; }
    virtual void SetPos(int pos) { m_pos = pos; }
    virtual void SetRange(int low, int high) {
        m_low = low;
        m_high = high;
    }
    virtual void SetText(const char* text) { m_text = text ? text : ""; }

    int m_pos = 0;
    int m_low = 0;
    int m_high = 0;
    std::string m_text;
};

// The event kinds: 1 start, 2 text and range, 3 position, 4 periodic, 5 end.
struct ProgressEventData {
    int kind = 0;
    std::string text;
    int low = 0;
    int high = 0;
    int pos = 0;
    // Set by the model when it handled an end event.
    const void* finishedWindow = nullptr;
};

// What the window is told; called on the posting thread with the model's
// rows locked, so an observer only queues work for its own thread.
class IProgressObserver {
public:
    virtual ~IProgressObserver() = default;
    // A row was appended at index (its control id is 600 + 100 * index).
    virtual void OnRowAdded(size_t index, const ProgressWorkInfoParam& row) = 0;
    virtual void OnRowChanged(size_t index, const ProgressWorkInfoParam& row) = 0;
    virtual void OnRowRemoved(size_t index) = 0;
    // The last level ended: the window goes.
    virtual void OnClosed() = 0;
};

class CProgressModel {
public:
    explicit CProgressModel(std::unique_ptr<IProgressObserver> observer = nullptr);
    ~CProgressModel();
    CProgressModel(const CProgressModel&) = delete;
    CProgressModel& operator=(const CProgressModel&) = delete;

    // The rows' part of the window's event handling; returns FALSE always,
    // as the handler does. An end event with a row marks the event handled.
    bool OnEvent(ProgressEventData& event);

    size_t GetRowCount() const;
    std::vector<ProgressWorkInfoParam> GetRows() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<ProgressWorkInfoParam>> m_rows;
    std::unique_ptr<IProgressObserver> m_observer;
};

// The process-wide state. BeginProgress: the first caller creates the model
// (with an observer from the factory, when one is set) and the level count
// becomes 1; later callers add 1. EndProgress: 0 with no model; otherwise
// subtracts 1 and at 0 destroys the model. Both return the level count.
CProgressModel* BeginProgress();
int EndProgress();
int GetProgressLevel();
CProgressModel* GetProgressModel();
void SetProgressObserverFactory(std::function<std::unique_ptr<IProgressObserver>()> factory);

// The application's handling of a progress event, for any thread: a start
// event begins a level, every event goes to the model, and an end event the
// model handled ends a level. The whole step runs under one lock, so the
// model never goes while another thread is delivering to it.
void DispatchProgressEvent(ProgressEventData& event);
