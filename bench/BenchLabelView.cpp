// bench-deps: APP resources_lumora
// The label view with 200 objects on one label at 100 %: a full repaint of
// its window and one scroll step (the buffer moved, the uncovered band
// painted), against the floor: the same objects drawn once through the
// drawing road into a picture of the window's size with the view's mapping.
// Each result carries "x_floor", its time over the floor's; the view must
// stay within 1.5 of it.
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "resources/lumora/LumoraResources.h"

namespace {

constexpr int kObjects = 200;
// A window smaller than the label at 100 %, so that it scrolls both ways.
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 100;

struct Setup {
    std::unique_ptr<QApplication> app;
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
            auto* rect = static_cast<CObjRect*>(doc.CreateObject(nullptr, OBJ_RECT, 1));
            auto para = rect->CreatePara();
            para->SetRect(r, TRUE);
            para->StoreToObject(rect);
            rect->Data().lineWidth = static_cast<WORD>(in(1, 8));
            rect->Data().fillKind = static_cast<WORD>(i % 2);
            rect->SetBackColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
            break;
        }
        case 2: {
            auto* ellipse = static_cast<CObjEllipse*>(doc.CreateObject(nullptr, OBJ_ELLIPSE, 1));
            auto para = ellipse->CreatePara();
            para->SetRect(r, TRUE);
            para->StoreToObject(ellipse);
            ellipse->Data().lineWidth = 3;
            ellipse->Data().fillKind = 1;
            ellipse->SetBackColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
            break;
        }
        case 3: {
            auto* line = static_cast<CObjLine*>(doc.CreateObject(nullptr, OBJ_LINE, 1));
            line->Data().start = POINT{r.left, r.top};
            line->Data().end = POINT{r.right, r.bottom};
            line->Data().lineWidth = static_cast<WORD>(in(1, 10));
            line->SetRect(r);
            break;
        }
        default: {
            auto* text = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, 1));
            auto para = text->CreatePara();
            para->SetRect(r, TRUE);
            para->StoreToObject(text);
            text->SetText("ラベル" + std::to_string(i));
            text->Data().fontSize = 80;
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
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    s.app = std::make_unique<QApplication>(argc, argv);
    RegisterResourceModule(LumoraResourceModule());
    s.doc = std::make_unique<CVRNDoc>();
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    if (!s.doc->OpenPaper(paper)) {
        std::fprintf(stderr, "the paper %s does not open\n", paper.c_str());
        std::abort();
    }
    if (!s.doc->GetObjSetMgr().FindSet(1)) s.doc->GetObjSetMgr().AddSet(1);
    AddObjects(*s.doc);

    // A top-level host, as the frame's column is in the program.
    static CWnd host;
    if (!host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0,
                       kClientWidth, kClientHeight, nullptr, nullptr)) {
        std::fprintf(stderr, "no host window\n");
        std::abort();
    }
    s.view = new CVRNLabelView; // deletes itself with its window
    s.view->m_bAutoDelete = TRUE;
    CCreateContext context;
    context.m_pCurrentDoc = s.doc.get();
    if (!s.view->Create(nullptr, "LabelView", WS_CHILD | WS_VISIBLE,
                        CRect(0, 0, kClientWidth, kClientHeight), &host, 114, &context)) {
        std::fprintf(stderr, "the label view has no window\n");
        std::abort();
    }
    s.view->SendMessage(WM_INITIALUPDATE);
    s.view->RestoreZoom(100, 40005);
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();

    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    constexpr int kRuns = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        DrawFloor(s, image);
    s.floorSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
    return s;
}

void ReportAgainstFloor(benchmark::State& state, double seconds) {
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["x_floor"] = perIteration / Get().floorSeconds;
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
