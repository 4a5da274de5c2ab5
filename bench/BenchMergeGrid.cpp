// bench-deps: APP resources_lumora
// The merge grid after an import: a table whose 26 000 cells all hold text
// goes into the grid of the link-text pane in one refill, and the grid
// paints what is in sight. The goal is at most 50 ms for the refill with its
// paint; each result carries "within_goal" (1 when met).
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include <chrono>
#include <memory>
#include <string>

#include "APP/panes/LinkTextGrid.h"
#include "merge/TextTable.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/Wnd.h"

namespace {

struct Setup {
    QApplication* app = nullptr; // lives to the process's end, with the windows
    std::unique_ptr<CWnd> host;
    CVSFlexGrid grid;
    CTextTable tables[2];
};

Setup& Get() {
    static Setup* s = [] {
        static int argc = 1;
        static char name[] = "bench_mergegrid";
        static char* argv[] = {name, nullptr};
        auto* setup = new Setup;
        setup->app = new QApplication(argc, argv);
        setup->host = std::make_unique<CWnd>();
        setup->host->CreateEx(0, AfxRegisterWndClass(0), "grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              0, 0, 800, 600, nullptr, nullptr);
        setup->grid.SetRows(TextLinkTableWnd::kRows);
        setup->grid.SetCols(TextLinkTableWnd::kColumns);
        setup->grid.Create(setup->host.get(), RECT{0, 0, 800, 600});
        // Two different imports, so that every refill changes every cell.
        for (int t = 0; t < 2; ++t)
            for (int r = 0; r < CTextTable::kRows; ++r)
                for (int c = 0; c < CTextTable::kColumns; ++c)
                    setup->tables[t].SetCell(
                        c, r, (t ? "データ" : "行") + std::to_string(r) + "-" + std::to_string(c));
        return setup;
    }();
    return *s;
}

void BM_RefillAfterImport(benchmark::State& state) {
    Setup& s = Get();
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TextLinkTableWnd::FillGrid(s.grid, s.tables[n++ % 2]);
        s.grid.GetView()->viewport()->repaint();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["within_goal"] = worst <= 0.050 ? 1 : 0;
}
BENCHMARK(BM_RefillAfterImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
