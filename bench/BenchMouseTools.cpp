// bench-deps: APP resources_lumora
// A drag of 50 selected objects with the select tool: one drag step (the
// old outline erased, every copy moved, the new outline drawn in XOR)
// against the floor, the same outline drawn and erased alone. A step must
// not repaint the label: "steps_per_s" should stay at least half the
// floor's rate ("x_floor" at most 2).
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "APP/tools/OMUIObjCreatSelect.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/model/SelectedObjIDList.h"
#include "objects/shapes/ObjShape.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "resources/lumora/LumoraResources.h"

namespace {

constexpr int kObjects = 50;
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;

struct Setup {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CVRNDoc> doc;
    CVRNLabelView* view = nullptr;
    COMUIObjCreatSelect* tool = nullptr;
    POINT press{0, 0};
    double floorSeconds = 0.0;
};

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
    std::mt19937 rng(7);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CRect label = s.doc->GetLabelRect(1, FALSE);
    CSelectedObjIDList list(&s.doc->GetObjSetMgr());
    CObjRect* first = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        const int x = in(40, label.Width() - 100), y = in(40, label.Height() - 80);
        auto* rect = static_cast<CObjRect*>(s.doc->CreateObject(nullptr, OBJ_RECT, 1));
        auto para = rect->CreatePara();
        para->SetRect(RECT{x, y, x + in(20, 60), y + in(15, 40)}, TRUE);
        para->StoreToObject(rect);
        rect->Data().lineWidth = 3;
        rect->Data().fillKind = 1;
        rect->SetBackColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
        list.Add(rect->GetId());
        if (!first) first = rect;
    }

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
    s.view->SetSelection(&list);
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();

    // The press on the first object's middle starts a move of all fifty.
    s.tool = GetSelectTool();
    const CRect r = first->GetRect();
    const CPoint middle = s.view->LogicalToDevice(r.CenterPoint());
    s.press = POINT{middle.x, middle.y};
    POINT p = s.press;
    s.tool->OnLButtonDown(s.view, MK_LBUTTON, p);
    p = POINT{s.press.x + 1, s.press.y + 1};
    s.tool->OnMouseMoveBefore(s.view, MK_LBUTTON, p);
    s.tool->OnMouseMove(s.view, MK_LBUTTON, p);
    if (!s.tool->IsDragging()) {
        std::fprintf(stderr, "the press started no drag\n");
        std::abort();
    }

    constexpr int kRuns = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        s.tool->DrawOutline(s.view);
    s.floorSeconds =
        2.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        kRuns;
    return s;
}

void Report(benchmark::State& state, double seconds) {
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["x_floor"] = perIteration / Get().floorSeconds;
    state.counters["steps_per_s"] = 1.0 / perIteration;
    state.counters["floor_per_s"] = 1.0 / Get().floorSeconds;
}

void BM_OutlineAlone(benchmark::State& state) {
    Setup& s = Get();
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        s.tool->DrawOutline(s.view);
        s.tool->DrawOutline(s.view);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    Report(state, total);
}
BENCHMARK(BM_OutlineAlone);

void BM_DragStepOf50Objects(benchmark::State& state) {
    Setup& s = Get();
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        POINT p{s.press.x + 2 + (i % 40), s.press.y + 2 + (i % 25)};
        ++i;
        const auto t = std::chrono::steady_clock::now();
        s.tool->OnMouseMoveBefore(s.view, MK_LBUTTON, p);
        p = POINT{s.press.x + 2 + (i % 40), s.press.y + 2 + (i % 25)};
        s.tool->OnMouseMove(s.view, MK_LBUTTON, p);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    Report(state, total);
}
BENCHMARK(BM_DragStepOf50Objects);

} // namespace

// The windows go before the program's statics: the view reports its cleared
// selection to the event bus as it closes.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Setup& s = Get();
    s.tool->CancelDrag(s.view);
    if (CWnd* host = s.view->GetParent()) host->DestroyWindow();
    benchmark::Shutdown();
    // The application object and the window layer's statics have no order
    // between them at exit; the results are out, so nothing more is torn down.
    std::fflush(stdout);
    std::_Exit(0);
}
