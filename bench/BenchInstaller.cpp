// bench-deps: installer
// Unpacking a 200 MB package of 2,000 files: the Installer's folder
// extraction (the script's UnpackDir, every check included) next to Info-ZIP's
// `unzip -o -q` on the same archive, each into a fresh folder per iteration.
// Half the files are text-like (deflate shrinks them), half are noise (stored
// as good as raw), as real packages mix documents and compressed pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "installer/LoggedOperation.h"
#include "installer/ZipReader.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace {

// Times two ways of unpacking the same zip archive. TheOne builds the package on first use and
// both benchmarks share it, each unpacking into its own folder below the package root. Clearing
// that folder happens with the timer paused. Both count the unpacked size as bytes processed,
// 2,000 * 102,400 = 204,800,000 per iteration.
constexpr int kFiles = 2000;
constexpr size_t kFileSize = 100 * 1024;

// Writes the source files, zips them and deletes them again, so only the archive remains under
// root. ok stays false when zip fails, and each benchmark checks it before using the archive.
struct Package {
    fs::path root;
    fs::path archive;
    bool ok = false;
    Package() {
        root = fs::temp_directory_path() / ("bench_installer_" + std::to_string(::getpid()));
        fs::create_directories(root / "src");
        // The fixed start makes the same files in each run. It must not be zero, because the
        // shifts below would then give zero for ever.
        uint64_t x = 0x9E3779B97F4A7C15ull;
        std::string data(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            // Puts 100 files in a folder: file 0 goes to d0 and file 1999 to d19.
            const fs::path dir = root / "src" / ("d" + std::to_string(i / 100));
            fs::create_directories(dir);
            for (size_t k = 0; k < data.size(); ++k) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                // Odd files take the low byte of the state as noise. Even files pick one of the 28
                // characters of the text, so the terminating null is never chosen.
                data[k] =
                    (i % 2) ? static_cast<char>(x) : "label sheet text 0123456789 "[(x >> 32) % 28];
            }
            std::ofstream(dir / ("f" + std::to_string(i) + ".bin"), std::ios::binary)
                .write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        archive = root / "package.zip";
        // Changing into the folder first keeps the names in the archive relative, such as
        // d0/f0.bin.
        const std::string cmd =
            "cd '" + (root / "src").string() + "' && zip -q -r '" + archive.string() + "' .";
        ok = std::system(cmd.c_str()) == 0;
        fs::remove_all(root / "src");
    }
    ~Package() { fs::remove_all(root); }
};

Package& TheOne() {
    static Package p;
    return p;
}

void BM_InstallerUnpackDir(benchmark::State& state) {
    Package& p = TheOne();
    if (!p.ok) {
        state.SkipWithError("zip could not build the package");
        return;
    }
    const fs::path out = p.root / "ours";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        // Opening the archive and setting up the reader are timed, as the tool's own start is in
        // the other benchmark.
        std::ifstream in(p.archive, std::ios::binary);
        CEasyArchiveZip zip(in);
        ScriptVariables vars;
        CLoggedOperation ops(vars);
        ops.Bind(&zip, &vars);
        const std::string n = ops.ExtractDir("", NativePathToStored(out.string()));
        if (n.empty()) state.SkipWithError("nothing was unpacked");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * int64_t{kFileSize});
}
BENCHMARK(BM_InstallerUnpackDir)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipTool(benchmark::State& state) {
    Package& p = TheOne();
    if (!p.ok) {
        state.SkipWithError("zip could not build the package");
        return;
    }
    const fs::path out = p.root / "unzip";
    const std::string cmd = "unzip -o -q '" + p.archive.string() + "' -d '" + out.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        // The folder is only removed here, since unzip creates the one named after -d itself.
        fs::remove_all(out);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * int64_t{kFileSize});
}
// The work happens in a child process, whose processor time is not counted for this one, so wall
// time is the figure to go by.
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
