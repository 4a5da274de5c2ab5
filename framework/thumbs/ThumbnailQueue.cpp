/*
 * Makes thumbnails on worker threads and passes the bitmaps to one callback on the thread that
 * made the queue. Request puts a job at the front of m_jobs and its key into m_onTheWay; Work
 * takes the front job, loads the picture and has Deliver post it to m_receiver's thread, where the
 * key is released and m_done gets the bitmap. m_mutex guards the jobs, the keys and the stop flag,
 * and is not held while a picture loads or m_done runs.
 */
#include "framework/thumbs/ThumbnailQueue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <algorithm>

#include "images/PictureLoaders.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace {

std::mutex g_loaderMutex;
ThumbnailLoader g_loader;

CThumbnailQueue* g_currentQueue = nullptr;

// A bitmap on its way to the GUI thread: deleted when the delivery is
// dropped because the queue went first.
struct BitmapParcel {
    HBITMAP bitmap = nullptr;
    ~BitmapParcel() {
        if (bitmap) ::DeleteObject(bitmap);
    }
    HBITMAP Take() { return std::exchange(bitmap, nullptr); }
};

} // namespace

void SetThumbnailLoader(ThumbnailLoader loader) {
    std::lock_guard lock(g_loaderMutex);
    g_loader = std::move(loader);
}

HBITMAP LoadThumbnailPicture(const std::string& path, int width, int height, CDC* dc) {
    ThumbnailLoader loader;
    {
        // The loader is copied so that the slow load runs outside the lock: workers load side by
        // side, and replacing g_loader cannot destroy a function in mid-call.
        std::lock_guard lock(g_loaderMutex);
        loader = g_loader;
    }
    if (loader) return loader(path, width, height, dc);
    return LoadThumbnailDIB(path.c_str(), width, height, nullptr, dc);
}

CThumbnailQueue::CThumbnailQueue(int workers) : m_receiver(std::make_unique<QObject>()) {
    // hardware_concurrency may report 0 when the count is unknown; the clamp turns that into 1,
    // and 16 cores into 4.
    if (workers <= 0)
        workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

CThumbnailQueue::~CThumbnailQueue() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so that a worker cannot miss it between testing the flag and going
        // to sleep.
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // A worker in the middle of a picture finishes it and still posts to the receiver, which
    // therefore has to outlive the joins.
    for (std::thread& t : m_workers)
        t.join();
    // Deliveries still queued for the receiver are dropped with it, and their
    // parcels delete the bitmaps.
    m_receiver.reset();
}

bool CThumbnailQueue::Request(const std::string& key, const std::string& path,
                              const std::string& source, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    {
        std::lock_guard lock(m_mutex);
        // A key stays in the set while its job waits, is being made or awaits delivery, so a
        // repeat is refused in all three states; only a waiting job can still move.
        if (!m_onTheWay.insert(key).second) {
            // Asked again: it belongs to the cells shown now, so it goes first.
            auto it = std::find_if(m_jobs.begin(), m_jobs.end(),
                                   [&](const Job& j) { return j.key == key; });
            if (it != m_jobs.end() && it != m_jobs.begin()) {
                Job job = std::move(*it);
                m_jobs.erase(it);
                m_jobs.push_front(std::move(job));
            }
            return false;
        }
        m_jobs.push_front(Job{key, path, source, width, height});
    }
    m_wake.notify_one();
    return true;
}

bool CThumbnailQueue::IsQueued(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_onTheWay.count(key) != 0;
}

void CThumbnailQueue::CancelPending() {
    std::lock_guard lock(m_mutex);
    // The keys go with their jobs; one left behind would make Request refuse that picture from
    // then on.
    for (const Job& job : m_jobs)
        m_onTheWay.erase(job.key);
    m_jobs.clear();
}

size_t CThumbnailQueue::GetQueuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_onTheWay.size();
}

void CThumbnailQueue::Work() {
    // Documents and templates are drawn through a device context; each worker
    // keeps its own.
    // A fresh memory DC holds a monochrome bitmap, and bitmaps made compatible
    // with it would lose their colours; a colour one is selected first.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = colour ? dc.SelectObject(colour) : nullptr;
    // Declared after dc and so destroyed before it: GDI does not delete a bitmap that is still
    // selected.
    struct Restore {
        CDC& dc;
        HGDIOBJ previous;
        HBITMAP colour;
        ~Restore() {
            if (previous) dc.SelectObject(previous);
            if (colour) ::DeleteObject(colour);
        }
    } restore{dc, previous, colour};
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HBITMAP bitmap = nullptr;
        if (!job.source.empty())
            bitmap = LoadThumbnailPicture(job.source, job.width, job.height, &dc);
        if (!bitmap) bitmap = LoadThumbnailPicture(job.path, job.width, job.height, &dc);
        // A null bitmap is delivered too, or its key would stay in m_onTheWay.
        Deliver(job, bitmap);
    }
}

void CThumbnailQueue::Deliver(const Job& job, HBITMAP bitmap) {
    // Shared, because a copied parcel would delete the same bitmap twice.
    auto parcel = std::make_shared<BitmapParcel>();
    parcel->bitmap = bitmap;
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this, job, parcel] {
            {
                // The key is free and the lock released before m_done runs, so the callback may
                // request the same key again.
                std::lock_guard lock(m_mutex);
                m_onTheWay.erase(job.key);
            }
            HBITMAP made = parcel->Take();
            if (m_done)
                m_done(job.key, job.path, job.width, job.height, made);
            else if (made)
                ::DeleteObject(made);
        },
        Qt::QueuedConnection);
}

CThumbnailQueueScope::CThumbnailQueueScope(CThumbnailQueue* queue) : m_previous(g_currentQueue) {
    g_currentQueue = queue;
}

CThumbnailQueueScope::~CThumbnailQueueScope() {
    // Putting the previous queue back lets scopes nest, as long as they close in reverse order.
    g_currentQueue = m_previous;
}

CThumbnailQueue* CThumbnailQueueScope::Current() {
    return g_currentQueue;
}
