#pragma once
// Pictures are slow to decode, so the lists have them made on worker threads
// and take the finished bitmaps on the GUI thread, where they enter the
// caches and the cells that wait for them are repainted. The workers touch no
// window; a bitmap is a plain GDI object that any thread may make.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"

class QObject;

// Makes the picture thumbnail of a file at most width x height, or null. The
// program's picture loader unless a test sets another (null restores it).
using ThumbnailLoader =
    std::function<HBITMAP(const std::string& path, int width, int height, CDC* dc)>;
void SetThumbnailLoader(ThumbnailLoader loader);
HBITMAP LoadThumbnailPicture(const std::string& path, int width, int height, CDC* dc);

class CThumbnailQueue {
public:
    // A thumbnail made on a worker, delivered on the GUI thread; the bitmap
    // (null when the picture could not be decoded) becomes the receiver's.
    using Done = std::function<void(const std::string& key, const std::string& path, int width,
                                    int height, HBITMAP bitmap)>;

    // Made on the GUI thread; 0 workers: as many as the machine has cores, at
    // most 4.
    explicit CThumbnailQueue(int workers = 0);
    ~CThumbnailQueue();
    CThumbnailQueue(const CThumbnailQueue&) = delete;
    CThumbnailQueue& operator=(const CThumbnailQueue&) = delete;

    void SetDone(Done done) { m_done = std::move(done); }
    // Queues the key's thumbnail unless it is on its way already; the latest
    // request is made first, as it belongs to the cells shown last. The
    // source path, when given, is tried before the path.
    bool Request(const std::string& key, const std::string& path, const std::string& source,
                 int width, int height);
    bool IsQueued(const std::string& key) const;
    // Forgets the requests no worker has started.
    void CancelPending();
    size_t GetQueuedCount() const;
    int GetWorkerCount() const { return static_cast<int>(m_workers.size()); }

private:
    struct Job {
        std::string key;
        std::string path;
        std::string source;
        int width;
        int height;
    };
    void Work();
    void Deliver(const Job& job, HBITMAP bitmap);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::set<std::string> m_onTheWay;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
    std::unique_ptr<QObject> m_receiver;
    Done m_done;
};

// The queue the file items of the list being painted send their misses to;
// without one they make their thumbnails at once.
class CThumbnailQueueScope {
public:
    explicit CThumbnailQueueScope(CThumbnailQueue* queue);
    ~CThumbnailQueueScope();
    CThumbnailQueueScope(const CThumbnailQueueScope&) = delete;
    CThumbnailQueueScope& operator=(const CThumbnailQueueScope&) = delete;
    static CThumbnailQueue* Current();

private:
    CThumbnailQueue* m_previous;
};
