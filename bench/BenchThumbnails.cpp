// bench-deps: framework images objects
// Thumbnails of a folder of 500 pictures (PNG, JPEG, TIFF and BMP of 64 to 400
// pixels a side, written by Pillow and ImageMagick with the tests' folder
// script) at the file lists' cell size, next to Pillow's thumbnail() on the
// same files in the same run. Goal: at least as many thumbnails per second as
// Pillow, one thread against one. The file lists make theirs on the worker
// queue; its rate is reported too. Pillow is timed inside Python
// (bench/thumbnail_peer.py), so no process start counts, and gives the best of
// three runs, where ours are the mean of five: manual time over the whole
// folder, and items_per_second are thumbnails per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/thumbs/ThumbnailQueue.h"
#include "images/PictureLoaders.h"
#include "platform/gdi/GdiObject.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 500;
// The file lists' framed cells ask for 100 x 80.
constexpr int kWidth = 100;
constexpr int kHeight = 80;

struct Folder {
    fs::path root;
    std::vector<std::string> paths;
    Folder() {
        root = fs::temp_directory_path() / ("bench_thumbnails_" + std::to_string(::getpid()));
        fs::create_directories(root);
        const std::string cmd = "/usr/bin/python3 '" LUMORA_SOURCE_DIR
                                "/tests/framework/catalog/thumb_folder.py' make '" +
                                root.string() + "' " + std::to_string(kPictures);
        if (std::system(cmd.c_str()) != 0) return;
        for (const auto& e : fs::directory_iterator(root))
            paths.push_back(e.path().string());
        std::sort(paths.begin(), paths.end());
    }
    ~Folder() { fs::remove_all(root); }
};

Folder& TheFolder() {
    static Folder f;
    return f;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ThumbnailsOurs(benchmark::State& state) {
    const Folder& f = TheFolder();
    if (f.paths.size() != kPictures) state.SkipWithError("no folder");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int made = 0;
        for (const std::string& p : f.paths) {
            HBITMAP thumb = LoadThumbnailDIB(p.c_str(), kWidth, kHeight, nullptr, nullptr);
            if (thumb) {
                ++made;
                ::DeleteObject(thumb);
            }
        }
        state.SetIterationTime(Seconds(start));
        if (made != kPictures) state.SkipWithError("a picture gave no thumbnail");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ThumbnailsOurs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// As the lists make them: requested all at once, made by the queue's workers
// and delivered to this thread.
void BM_ThumbnailsQueue(benchmark::State& state) {
    const Folder& f = TheFolder();
    if (f.paths.size() != kPictures) state.SkipWithError("no folder");
    static int argc = 1;
    static char name[] = "bench_thumbnails";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    for (auto _ : state) {
        CThumbnailQueue queue;
        int delivered = 0, made = 0;
        queue.SetDone([&](const std::string&, const std::string&, int, int, HBITMAP bitmap) {
            ++delivered;
            if (bitmap) {
                ++made;
                ::DeleteObject(bitmap);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& p : f.paths)
            queue.Request(p, p, std::string(), kWidth, kHeight);
        while (delivered < kPictures)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(Seconds(start));
        state.counters["workers"] = queue.GetWorkerCount();
        if (made != kPictures) state.SkipWithError("a picture gave no thumbnail");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ThumbnailsQueue)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsPillow(benchmark::State& state) {
    const Folder& f = TheFolder();
    if (f.paths.size() != kPictures) state.SkipWithError("no folder");
    for (auto _ : state) {
        const std::string cmd =
            "/usr/bin/python3 '" LUMORA_SOURCE_DIR "/bench/thumbnail_peer.py' '" + f.root.string() +
            "' " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 3";
        FILE* p = ::popen(cmd.c_str(), "r");
        double seconds = -1;
        int made = 0;
        if (p) {
            if (std::fscanf(p, "%lf %d", &seconds, &made) != 2) seconds = -1;
            ::pclose(p);
        }
        if (seconds <= 0 || made != kPictures) {
            state.SkipWithError("Pillow failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ThumbnailsPillow)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
