// bench-deps: merge platform_formats
// Merge data files next to Python's readers, in one run on the same files:
// a 1,000 x 26 CSV read into the table against Python's csv module, a
// Shift-JIS CSV of 1,000 Japanese addresses (5 columns: name, postcode,
// address, building, telephone) against the same module reading it as cp932,
// and the
// first 1,000 rows of a workbook against openpyxl in read-only mode: a 50 MB
// one of 200,000 rows that notes its used range, and one of 50,000 rows that
// does not (the reader cannot learn from the sheet's head that more rows
// follow).
// The peers are timed inside Python (bench/merge_peers.py), so neither side
// pays for a process start; each reports the best of its runs as manual time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "merge/TextTable.h"
#include "platform/core/TextCodec.h"
#include "platform/sheet/Workbook.h"
#include "tests/document/printview/AddressRows.h"

namespace fs = std::filesystem;

namespace {

// 1,000 address rows in Shift-JIS, as an address book exports them.
void WriteJapaneseCsv(const fs::path& path) {
    std::string utf8;
    char phone[32];
    for (int r = 0; r < 1000; ++r) {
        std::snprintf(phone, sizeof phone, "03-%04d-%04d", 1000 + r, 9999 - r);
        utf8 += addressrows::Name(r) + ',' + addressrows::Postcode(r) + ',' +
                addressrows::Place(r) + ",\"" + addressrows::Building(r) + "\"," + phone + "\r\n";
    }
    std::ofstream(path, std::ios::binary) << Utf8ToCp932(utf8);
}

struct Files {
    fs::path root, csv, japanese, xlsx, plain;
    bool ok = false, plainOk = false;
    Files() {
        root = fs::temp_directory_path() / ("bench_mergefiles_" + std::to_string(::getpid()));
        fs::create_directories(root);
        csv = root / "list.csv";
        std::ofstream out(csv, std::ios::binary);
        for (int r = 0; r < 1000; ++r) {
            for (int c = 0; c < 26; ++c) {
                if (c) out << ',';
                // Plain fields, quoted ones with a separator and a doubled quote.
                if (c % 5 == 4)
                    out << "\"field " << r << ", \"\"" << c << "\"\"\"";
                else
                    out << "item" << r * 26 + c;
            }
            out << "\r\n";
        }
        out.close();
        japanese = root / "addresses.csv";
        WriteJapaneseCsv(japanese);
        xlsx = root / "big.xlsx";
        const std::string cmd = "/usr/bin/python3 '" LUMORA_SOURCE_DIR
                                "/bench/make_big_xlsx.py' '" +
                                xlsx.string() + "'";
        ok = std::system(cmd.c_str()) == 0;
        plain = root / "plain.xlsx";
        const std::string cmd2 = "/usr/bin/python3 '" LUMORA_SOURCE_DIR
                                 "/bench/make_big_xlsx.py' '" +
                                 plain.string() + "' 50000 nodimension";
        plainOk = std::system(cmd2.c_str()) == 0;
    }
    ~Files() { fs::remove_all(root); }
};

Files& TheFiles() {
    static Files f;
    return f;
}

double PeerSeconds(const char* kind, const fs::path& path, int repeat) {
    const std::string cmd = "/usr/bin/python3 '" LUMORA_SOURCE_DIR "/bench/merge_peers.py' " +
                            std::string(kind) + " '" + path.string() + "' " +
                            std::to_string(repeat);
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[64] = {};
    const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
    ::pclose(p);
    return got ? std::atof(buf) : -1;
}

void BM_CsvOurs(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state) {
        CTextTable t;
        CTextTable::TextReadReport report;
        if (t.ReadText(f.csv.string(), ',', &report) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(t.GetCell(25, 999));
    }
}
BENCHMARK(BM_CsvOurs)->Unit(benchmark::kMillisecond);

void BM_CsvPythonCsv(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state) {
        const double s = PeerSeconds("csv", f.csv, 20);
        if (s < 0) state.SkipWithError("python3 csv failed");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_CsvPythonCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CsvJapaneseOurs(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state) {
        CTextTable t;
        CTextTable::TextReadReport report;
        if (t.ReadText(f.japanese.string(), ',', &report) != 0 || report.replaced != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(t.GetCell(4, 999));
    }
}
BENCHMARK(BM_CsvJapaneseOurs)->Unit(benchmark::kMillisecond);

void BM_CsvJapanesePythonCsv(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state) {
        const double s = PeerSeconds("csv", f.japanese, 20);
        if (s < 0) state.SkipWithError("python3 csv failed");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_CsvJapanesePythonCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_XlsxOurs(benchmark::State& state) {
    const Files& f = TheFiles();
    if (!f.ok) state.SkipWithError("no workbook");
    for (auto _ : state) {
        std::string why;
        auto book = OpenWorkbook(f.xlsx.string(), &why);
        CWorkbook::Sheet sheet;
        if (!book || !book->ReadSheet(1, 1000, 26, sheet, &why)) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(sheet.cells.size());
    }
}
BENCHMARK(BM_XlsxOurs)->Unit(benchmark::kMillisecond);

void BM_XlsxOpenpyxlReadOnly(benchmark::State& state) {
    const Files& f = TheFiles();
    if (!f.ok) state.SkipWithError("no workbook");
    for (auto _ : state) {
        const double s = PeerSeconds("xlsx", f.xlsx, 3);
        if (s < 0) state.SkipWithError("openpyxl failed");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_XlsxOpenpyxlReadOnly)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_XlsxNoDimensionOurs(benchmark::State& state) {
    const Files& f = TheFiles();
    if (!f.plainOk) state.SkipWithError("no workbook");
    for (auto _ : state) {
        std::string why;
        auto book = OpenWorkbook(f.plain.string(), &why);
        CWorkbook::Sheet sheet;
        if (!book || !book->ReadSheet(1, 1000, 26, sheet, &why)) state.SkipWithError(why.c_str());
        // More rows than kept must still be told.
        if (sheet.usedRows <= 1000) state.SkipWithError("the rows past the limit went unseen");
        benchmark::DoNotOptimize(sheet.cells.size());
    }
}
BENCHMARK(BM_XlsxNoDimensionOurs)->Unit(benchmark::kMillisecond);

void BM_XlsxNoDimensionOpenpyxlReadOnly(benchmark::State& state) {
    const Files& f = TheFiles();
    if (!f.plainOk) state.SkipWithError("no workbook");
    for (auto _ : state) {
        const double s = PeerSeconds("xlsx", f.plain, 3);
        if (s < 0) state.SkipWithError("openpyxl failed");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_XlsxNoDimensionOpenpyxlReadOnly)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
