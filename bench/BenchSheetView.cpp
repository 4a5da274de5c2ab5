// bench-deps: APP resources_lumora
// The sheet view of a 44-up A4 sheet with a design of 30 objects on every
// label, fitted to a window of 600 x 800: a full repaint of its window,
// against the floor: the print path's label drawer drawing the same sheet
// into a picture of the window's size with the view's mapping. Each result
// carries "x_floor", its time over the floor's; the view must stay within 2.
//
// Then 24 labels of a 200-object design with 20 pictures each (480 pictures
// on the sheet): a repaint, and a change of zoom with its repaint, with the
// view's pictures kept at screen size per zoom and without (every picture
// stretched from its full size on every paint). The goal: a repaint under
// 50 ms with the cache.
#include <random>
#include <string>

#include "APP/views/VRNFormView.h"
#include "ViewBenchSupport.h"
#include "document/LabelObjDrawer.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/WindowGrab.h"

namespace {

constexpr int kObjects = 30;
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 800;

struct Setup {
    std::unique_ptr<CVRNDoc> doc;
    CVRNFormView* view = nullptr;
    double floorSeconds = 0.0;
};

void AddDesign(CVRNDoc& doc, int label) {
    std::mt19937 rng(static_cast<unsigned>(label));
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CRect rect = doc.GetLabelRect(label, FALSE);
    const int w = rect.Width(), h = rect.Height();
    for (int i = 0; i < kObjects; ++i) {
        const int x = in(0, w - 60), y = in(0, h - 40);
        const RECT r{x, y, x + in(20, 60), y + in(15, 40)};
        if (i % 3 == 2) {
            viewbench::AddText(doc, label, r, "ラベル" + std::to_string(i), 60);
            continue;
        }
        const int width = in(1, 6);
        const COLORREF colour = RGB(in(0, 255), in(0, 255), in(0, 255));
        if (i % 3 == 0)
            viewbench::AddFilledShape<CObjRect>(doc, OBJ_RECT, label, r, width, colour);
        else
            viewbench::AddFilledShape<CObjEllipse>(doc, OBJ_ELLIPSE, label, r, width, colour);
    }
}

// The floor: the sheet through the print path's drawer, mapped as the view maps it.
void DrawFloor(Setup& s, QImage& image) {
    image.fill(Qt::white);
    CImageDC dc(image);
    s.view->OnPrepareDC(&dc);
    const POINT origin{0, 0};
    CLabelObjPrintDrawer drawer(nullptr, nullptr, s.doc.get(), &dc, s.doc->IsClipToOutline(), 0,
                                &origin, s.view->GetZoom());
    drawer.Walk();
}

Setup& Get() {
    static Setup s;
    if (s.view) return s;
    viewbench::StartApplication();
    s.doc = viewbench::OpenPaper("L44A4", 0);
    for (int k = 1; k <= s.doc->GetLabelCount(); ++k)
        AddDesign(*s.doc, k);
    s.view = viewbench::CreateHostedView<CVRNFormView>(s.doc.get(), kClientWidth, kClientHeight,
                                                       119, "SheetView");
    s.view->RestoreZoom(100, 40009);
    s.view->SendMessage(WM_INITIALUPDATE);
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();

    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    DrawFloor(s, image); // fonts and caches warmed, as the view's first paint warmed them
    s.floorSeconds = viewbench::SecondsPerRun(5, [&] { DrawFloor(s, image); });
    // Both must draw the designs, or the ratio means nothing (the view adds
    // the surround and the outlines).
    auto inked = [](const QImage& picture) {
        long n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    };
    const long view = inked(BackBufferOf(s.view->m_hWnd)), floor = inked(image);
    std::fprintf(stderr, "inked pixels: view %ld, print path %ld\n", view, floor);
    return s;
}

void ReportAgainstFloor(benchmark::State& state, double seconds) {
    viewbench::ReportAgainstFloor(state, seconds, Get().floorSeconds);
}

void BM_PrintPathIntoAPicture(benchmark::State& state) {
    Setup& s = Get();
    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        DrawFloor(s, image);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    ReportAgainstFloor(state, total);
}
BENCHMARK(BM_PrintPathIntoAPicture)->Unit(benchmark::kMillisecond);

void BM_SheetRepaint(benchmark::State& state) {
    Setup& s = Get();
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        s.view->Invalidate(TRUE);
        s.view->UpdateWindow();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    ReportAgainstFloor(state, total);
}
BENCHMARK(BM_SheetRepaint)->Unit(benchmark::kMillisecond);

// ---- a sheet of pictures ---------------------------------------------------------------

constexpr int kPictureDesignObjects = 200;
constexpr int kPicturesPerLabel = 20;

struct PictureSetup {
    std::unique_ptr<CVRNDoc> doc;
    CVRNFormView* view = nullptr;
    int pictures = 0;
};

// A photograph-sized picture, as users place them: far larger than a label
// of the sheet shows it.
const std::string& PicturePath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        const std::string p =
            std::string(dir && *dir ? dir : "/tmp") + "/lumora-bench-sheet-picture.bmp";
        QImage image(320, 240, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, (x + y) % 256));
        if (!image.save(QString::fromStdString(p), "BMP")) viewbench::Fail("no picture file");
        return p;
    }();
    return path;
}

void AddPictureDesign(PictureSetup& s, int label) {
    CVRNDoc& doc = *s.doc;
    std::mt19937 rng(static_cast<unsigned>(1000 + label));
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CRect rect = doc.GetLabelRect(label, FALSE);
    const int w = rect.Width(), h = rect.Height();
    for (int i = 0; i < kPictureDesignObjects; ++i) {
        const int x = in(0, w - 60), y = in(0, h - 40);
        const RECT r{x, y, x + in(20, 60), y + in(15, 40)};
        if (i % 10 == 0) {
            auto* picture =
                static_cast<CObjGraphic*>(doc.CreateObject(nullptr, OBJ_GRAPHIC, label));
            if (!picture || !picture->LoadFile(PicturePath())) viewbench::Fail("no picture");
            picture->SetRect(RECT{x, y, x + 120, y + 90});
            ++s.pictures;
        } else if (i % 10 == 5) {
            viewbench::AddText(doc, label, r, "ラベル" + std::to_string(i), 60);
        } else if (i % 2 == 0) {
            viewbench::AddFilledShape<CObjRect>(doc, OBJ_RECT, label, r, in(1, 6),
                                                RGB(in(0, 255), in(0, 255), in(0, 255)));
        } else {
            viewbench::AddFilledShape<CObjEllipse>(doc, OBJ_ELLIPSE, label, r, in(1, 6),
                                                   RGB(in(0, 255), in(0, 255), in(0, 255)));
        }
    }
}

PictureSetup& GetPictures() {
    static PictureSetup s;
    if (s.view) return s;
    Get(); // the application, the host and the first sheet
    s.doc = viewbench::OpenPaper("L24A4", 0);
    for (int k = 1; k <= s.doc->GetLabelCount(); ++k)
        AddPictureDesign(s, k);
    s.view = viewbench::CreateHostedView<CVRNFormView>(s.doc.get(), kClientWidth, kClientHeight,
                                                       120, "PictureSheet");
    s.view->RestoreZoom(100, 40009);
    s.view->SendMessage(WM_INITIALUPDATE);
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();
    return s;
}

void Repaint(CVRNFormView* view) {
    view->Invalidate(TRUE);
    view->UpdateWindow();
}

void PictureSheetRepaint(benchmark::State& state, bool cached) {
    PictureSetup& s = GetPictures();
    s.view->GetPictureCache().SetEnabled(cached);
    Repaint(s.view); // the copies at this zoom made once, as the first paint makes them
    for (auto _ : state)
        Repaint(s.view);
    state.counters["pictures"] = s.pictures;
    state.counters["kept_copies"] = static_cast<double>(s.view->GetPictureCache().GetCount());
    s.view->GetPictureCache().SetEnabled(true);
}
void BM_PictureSheetRepaint(benchmark::State& state) {
    PictureSheetRepaint(state, true);
}
BENCHMARK(BM_PictureSheetRepaint)->Unit(benchmark::kMillisecond);
void BM_PictureSheetRepaintUncached(benchmark::State& state) {
    PictureSheetRepaint(state, false);
}
BENCHMARK(BM_PictureSheetRepaintUncached)->Unit(benchmark::kMillisecond);

// A zoom step and the repaint that follows: with the cache the pictures are
// stretched once at the new size.
void PictureSheetZoom(benchmark::State& state, bool cached) {
    PictureSetup& s = GetPictures();
    s.view->GetPictureCache().SetEnabled(cached);
    bool in = false;
    for (auto _ : state) {
        s.view->RestoreZoom(in ? 100 : 75, 40010);
        in = !in;
        Repaint(s.view);
    }
    s.view->RestoreZoom(100, 40009);
    s.view->GetPictureCache().SetEnabled(true);
    state.counters["pictures"] = s.pictures;
}
void BM_PictureSheetZoom(benchmark::State& state) {
    PictureSheetZoom(state, true);
}
BENCHMARK(BM_PictureSheetZoom)->Unit(benchmark::kMillisecond);
void BM_PictureSheetZoomUncached(benchmark::State& state) {
    PictureSheetZoom(state, false);
}
BENCHMARK(BM_PictureSheetZoomUncached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return viewbench::RunAndExit(argc, argv, [] { return Get().view; });
}
