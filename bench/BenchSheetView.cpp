// bench-deps: APP resources_lumora
// The sheet view of a 44-up A4 sheet with a design of 30 objects on every
// label, fitted to a window of 600 x 800: a full repaint of its window,
// against the floor: the print path's label drawer drawing the same sheet
// into a picture of the window's size with the view's mapping. Each result
// carries "x_floor", its time over the floor's; the view must stay within 2.
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "APP/views/VRNFormView.h"
#include "document/LabelObjDrawer.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "resources/lumora/LumoraResources.h"

namespace {

constexpr int kObjects = 30;
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 800;

struct Setup {
    QApplication* app = nullptr; // lives to the process's end, with the windows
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
            auto* text = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, label));
            auto para = text->CreatePara();
            para->SetRect(r, TRUE);
            para->StoreToObject(text);
            text->SetText("ラベル" + std::to_string(i));
            text->Data().fontSize = 60;
            continue;
        }
        auto fill = [&](auto* shape) {
            auto para = shape->CreatePara();
            para->SetRect(r, TRUE);
            para->StoreToObject(shape);
            shape->Data().lineWidth = static_cast<WORD>(in(1, 6));
            shape->Data().fillKind = 1;
            shape->SetBackColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
        };
        if (i % 3 == 0)
            fill(static_cast<CObjRect*>(doc.CreateObject(nullptr, OBJ_RECT, label)));
        else
            fill(static_cast<CObjEllipse*>(doc.CreateObject(nullptr, OBJ_ELLIPSE, label)));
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
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    s.app = new QApplication(argc, argv);
    RegisterResourceModule(LumoraResourceModule());
    s.doc = std::make_unique<CVRNDoc>();
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L44A4.qvg";
    if (!s.doc->OpenPaper(paper)) {
        std::fprintf(stderr, "the paper %s does not open\n", paper.c_str());
        std::abort();
    }
    for (int k = 1; k <= s.doc->GetLabelCount(); ++k) {
        if (!s.doc->GetObjSetMgr().FindSet(k)) s.doc->GetObjSetMgr().AddSet(k);
        AddDesign(*s.doc, k);
    }

    static CWnd host;
    if (!host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0,
                       kClientWidth, kClientHeight, nullptr, nullptr)) {
        std::fprintf(stderr, "no host window\n");
        std::abort();
    }
    s.view = new CVRNFormView; // deletes itself with its window
    s.view->m_bAutoDelete = TRUE;
    CCreateContext context;
    context.m_pCurrentDoc = s.doc.get();
    if (!s.view->Create(nullptr, "SheetView", WS_CHILD | WS_VISIBLE,
                        CRect(0, 0, kClientWidth, kClientHeight), &host, 119, &context)) {
        std::fprintf(stderr, "the sheet view has no window\n");
        std::abort();
    }
    s.view->RestoreZoom(100, 40009);
    s.view->SendMessage(WM_INITIALUPDATE);
    s.view->Invalidate(TRUE);
    s.view->UpdateWindow();

    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    constexpr int kRuns = 5;
    DrawFloor(s, image); // fonts and caches warmed, as the view's first paint warmed them
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        DrawFloor(s, image);
    s.floorSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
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
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["x_floor"] = perIteration / Get().floorSeconds;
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
