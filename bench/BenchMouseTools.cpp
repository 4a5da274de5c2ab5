// bench-deps: APP resources_lumora
// A drag of 50 selected objects with the select tool: one drag step (the
// old outline erased, every copy moved, the new outline drawn in XOR)
// against the floor, the same outline drawn and erased alone. A step must
// not repaint the label: "steps_per_s" should stay at least half the
// floor's rate ("x_floor" at most 2).
#include <random>
#include <string>

#include "APP/tools/OMUIObjCreatSelect.h"
#include "APP/views/VRNLabelView.h"
#include "ViewBenchSupport.h"
#include "objects/model/SelectedObjIDList.h"
#include "objects/shapes/ObjShape.h"

namespace {

// Times the select tool's mouse handlers in a hosted label view. Get builds the document, view and
// selection once, starts a drag and leaves it open, and both benchmarks work inside that drag, so
// the setup stays out of their totals. Each benchmark adds up its own steady-clock intervals and
// passes the sum to Report, which sets it against the floor that Get measured. The callback in
// main ends the drag.
constexpr int kObjects = 50;
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;

struct Setup {
    std::unique_ptr<CVRNDoc> doc;
    CVRNLabelView* view = nullptr;
    COMUIObjCreatSelect* tool = nullptr;
    POINT press{0, 0};
    double floorSeconds = 0.0;
};

Setup& Get() {
    static Setup s;
    if (s.view) return s;
    viewbench::StartApplication();
    s.doc = viewbench::OpenPaper("L24A4");
    std::mt19937 rng(7);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CRect label = s.doc->GetLabelRect(1, FALSE);
    CSelectedObjIDList list(&s.doc->GetObjSetMgr());
    CObjRect* first = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        const int x = in(40, label.Width() - 100), y = in(40, label.Height() - 80);
        // The corner is at most Width - 100, Height - 80 and the sides at most 60 by 40, so every
        // shape ends 40 or more short of the right and bottom, like the margin at the left and
        // top.
        const RECT r{x, y, x + in(20, 60), y + in(15, 40)};
        auto* rect = viewbench::AddFilledShape<CObjRect>(*s.doc, OBJ_RECT, 1, r, 3,
                                                         RGB(in(0, 255), in(0, 255), in(0, 255)));
        list.Add(rect->GetId());
        if (!first) first = rect;
    }

    s.view = viewbench::CreateHostedView<CVRNLabelView>(s.doc.get(), kClientWidth, kClientHeight,
                                                        114, "LabelView");
    s.view->SendMessage(WM_INITIALUPDATE);
    s.view->RestoreZoom(100, 40005);
    s.view->SetSelection(&list);
    // Paints the label now: a paint still pending would land inside the timed steps or over the
    // XOR outline.
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();

    // The press on the first object's middle starts a move of all fifty.
    s.tool = GetSelectTool();
    const CRect r = first->GetRect();
    const CPoint middle = s.view->LogicalToDevice(r.CenterPoint());
    s.press = POINT{middle.x, middle.y};
    // A working copy, as s.press must stay the fixed origin that the drag steps add their offsets
    // to.
    POINT p = s.press;
    s.tool->OnLButtonDown(s.view, MK_LBUTTON, p);
    p = POINT{s.press.x + 1, s.press.y + 1};
    s.tool->OnMouseMoveBefore(s.view, MK_LBUTTON, p);
    s.tool->OnMouseMove(s.view, MK_LBUTTON, p);
    if (!s.tool->IsDragging()) viewbench::Fail("the press started no drag");

    // Doubled because a step draws the outline twice, once to erase and once to show. If one
    // drawing takes 0.1 ms, the floor is 0.2 ms.
    s.floorSeconds = 2.0 * viewbench::SecondsPerRun(200, [&] { s.tool->DrawOutline(s.view); });
    return s;
}

void Report(benchmark::State& state, double seconds) {
    // With 0.5 s over 1,000 iterations a step takes 0.5 ms; against a floor of 0.25 ms that gives
    // x_floor 2 and 2,000 steps per second.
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
        // The offsets run from 2 to 41 across and 2 to 26 down, so successive points differ and
        // the drag stays near the press.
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

int main(int argc, char** argv) {
    return viewbench::RunAndExit(argc, argv, [] {
        Setup& s = Get();
        s.tool->CancelDrag(s.view);
        return s.view;
    });
}
