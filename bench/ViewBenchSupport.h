#pragma once
// What the benchmarks of the program's views share: an offscreen application
// with the program's resources, a document on a shipped paper, filled shapes
// at random places, a view hosted in a top-level window of the client size,
// timing against a floor, and an exit that does not tear the windows down
// after the statics they report to.
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/VRNDoc.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "resources/lumora/LumoraResources.h"

namespace viewbench {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The application lives to the process's end, with the windows.
inline void StartApplication() {
    if (QApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    RegisterResourceModule(LumoraResourceModule());
}

// A document on a shipped paper ("L24A4"), with an object set on each of the
// first `labels` labels (all of them when 0).
inline std::unique_ptr<CVRNDoc> OpenPaper(const char* product, int labels = 1) {
    auto doc = std::make_unique<CVRNDoc>();
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/" + product + ".qvg";
    if (!doc->OpenPaper(paper)) Fail(("the paper " + paper + " does not open").c_str());
    const int count = labels > 0 ? labels : doc->GetLabelCount();
    for (int k = 1; k <= count; ++k)
        if (!doc->GetObjSetMgr().FindSet(k)) doc->GetObjSetMgr().AddSet(k);
    return doc;
}

// A rectangle or ellipse of the document's `kind` on `label`, filled.
template <class Shape>
Shape* AddFilledShape(CVRNDoc& doc, int kind, int label, const RECT& r, int lineWidth,
                      COLORREF fill) {
    auto* shape = static_cast<Shape*>(doc.CreateObject(nullptr, kind, label));
    auto para = shape->CreatePara();
    para->SetRect(r, TRUE);
    para->StoreToObject(shape);
    shape->Data().lineWidth = static_cast<WORD>(lineWidth);
    shape->Data().fillKind = 1;
    shape->SetBackColor(fill);
    return shape;
}

// A plain text of `size` tenths of a point on `label`.
inline CObjText* AddText(CVRNDoc& doc, int label, const RECT& r, const std::string& text,
                         int size) {
    auto* object = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, label));
    auto para = object->CreatePara();
    para->SetRect(r, TRUE);
    para->StoreToObject(object);
    object->SetText(text);
    object->Data().fontSize = static_cast<WORD>(size);
    return object;
}

// A view of the document made as a child of a visible top-level window of
// the client size, as the frame's column holds it in the program.
template <class View>
View* CreateHostedView(CVRNDoc* doc, int width, int height, UINT id, const char* name) {
    static CWnd host;
    if (!host.m_hWnd && !host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0,
                                       0, width, height, nullptr, nullptr))
        Fail("no host window");
    auto* view = new View; // deletes itself with its window
    view->m_bAutoDelete = TRUE;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    if (!view->Create(nullptr, name, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, id,
                      &context))
        Fail("the view has no window");
    return view;
}

// Seconds per call of `work`, over `runs` calls.
template <class Work> double SecondsPerRun(int runs, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// "x_floor": the time per iteration over the floor's.
inline void ReportAgainstFloor(benchmark::State& state, double seconds, double floorSeconds) {
    state.counters["x_floor"] = seconds / static_cast<double>(state.iterations()) / floorSeconds;
}

// Runs the benchmarks, then closes the view's host before the program's
// statics (a view reports its cleared selection to the event bus as it
// closes). The application object and the window layer's statics have no
// order between them at exit, so with the results out nothing more is torn
// down.
template <class BeforeClose> int RunAndExit(int argc, char** argv, BeforeClose&& beforeClose) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CWnd* view = beforeClose();
    if (view)
        if (CWnd* host = view->GetParent()) host->DestroyWindow();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace viewbench
