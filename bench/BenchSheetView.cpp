// bench-deps: APP resources_lumora
// The sheet view of a 44-up A4 sheet with a design of 30 objects on every
// label, fitted to a window of 600 x 800: a full repaint of its window,
// against the floor: the print path's label drawer drawing the same sheet
// into a picture of the window's size with the view's mapping. Each result
// carries "x_floor", its time over the floor's; the view must stay within 2.
#include <random>
#include <string>

#include "APP/views/VRNFormView.h"
#include "ViewBenchSupport.h"
#include "document/LabelObjDrawer.h"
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

} // namespace

int main(int argc, char** argv) {
    return viewbench::RunAndExit(argc, argv, [] { return Get().view; });
}
