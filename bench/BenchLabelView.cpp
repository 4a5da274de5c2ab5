// bench-deps: APP resources_lumora
// The label view with 200 objects on one label at 100 %: a full repaint of
// its window and one scroll step (the buffer moved, the uncovered band
// painted), against the floor: the same objects drawn once through the
// drawing road into a picture of the window's size with the view's mapping.
// Each result carries "x_floor", its time over the floor's; the view must
// stay within 1.5 of it.
#include <random>
#include <string>

#include "APP/views/VRNLabelView.h"
#include "ViewBenchSupport.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/ImageDC.h"

namespace {

constexpr int kObjects = 200;
// A window smaller than the label at 100 %, so that it scrolls both ways.
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 100;

struct Setup {
    std::unique_ptr<CVRNDoc> doc;
    CVRNLabelView* view = nullptr;
    double floorSeconds = 0.0;
};

void AddObjects(CVRNDoc& doc) {
    std::mt19937 rng(42);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CRect label = doc.GetLabelRect(1, FALSE);
    const int w = label.Width(), h = label.Height();
    for (int i = 0; i < kObjects; ++i) {
        const int x = in(0, w - 60), y = in(0, h - 40);
        const RECT r{x, y, x + in(20, 60), y + in(15, 40)};
        switch (i % 5) {
        case 0:
        case 1: {
            const int width = in(1, 8);
            const COLORREF colour = RGB(in(0, 255), in(0, 255), in(0, 255));
            auto* rect = viewbench::AddFilledShape<CObjRect>(doc, OBJ_RECT, 1, r, width, colour);
            rect->Data().fillKind = static_cast<WORD>(i % 2);
            break;
        }
        case 2:
            viewbench::AddFilledShape<CObjEllipse>(doc, OBJ_ELLIPSE, 1, r, 3,
                                                   RGB(in(0, 255), in(0, 255), in(0, 255)));
            break;
        case 3: {
            auto* line = static_cast<CObjLine*>(doc.CreateObject(nullptr, OBJ_LINE, 1));
            line->Data().start = POINT{r.left, r.top};
            line->Data().end = POINT{r.right, r.bottom};
            line->Data().lineWidth = static_cast<WORD>(in(1, 10));
            line->SetRect(r);
            break;
        }
        default: {
            viewbench::AddText(doc, 1, r, "ラベル" + std::to_string(i), 80);
            break;
        }
        }
    }
}

// The floor: the set drawn once through the drawing road, with the view's mapping.
void DrawFloor(Setup& s, QImage& image) {
    image.fill(Qt::white);
    CImageDC dc(image);
    s.view->OnPrepareDC(&dc);
    SDrawContext context;
    context.Init(96, 96);
    context.dc = &dc;
    context.zoom = 100;
    context.labelIndex = 0;
    context.document = s.doc.get();
    context.viewFlag = 1;
    CDMObjDrawer drawer(&context);
    s.doc->GetLabelObjects(1)->Accept(drawer);
}

Setup& Get() {
    static Setup s;
    if (s.view) return s;
    viewbench::StartApplication();
    s.doc = viewbench::OpenPaper("L24A4");
    AddObjects(*s.doc);
    s.view = viewbench::CreateHostedView<CVRNLabelView>(s.doc.get(), kClientWidth, kClientHeight,
                                                        114, "LabelView");
    s.view->SendMessage(WM_INITIALUPDATE);
    s.view->RestoreZoom(100, 40005);
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();

    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    s.floorSeconds = viewbench::SecondsPerRun(30, [&] { DrawFloor(s, image); });
    return s;
}

void ReportAgainstFloor(benchmark::State& state, double seconds) {
    viewbench::ReportAgainstFloor(state, seconds, Get().floorSeconds);
}

void BM_DrawOnceThroughTheRoad(benchmark::State& state) {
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
BENCHMARK(BM_DrawOnceThroughTheRoad)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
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
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
    Setup& s = Get();
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();
    double total = 0;
    bool down = true;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        s.view->OnVScroll(down ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
        s.view->UpdateWindow();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        down = !down;
    }
    ReportAgainstFloor(state, total);
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return viewbench::RunAndExit(argc, argv, [] { return Get().view; });
}
