// The shared library as a program meets it: loaded by absolute path, three
// C exports and nothing else, no dependencies beyond the run-time libraries.
#include "EncodeHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <sstream>

using namespace bartest;

namespace {

// Examines the built shared library from outside. Two tests read its symbol table and dependency
// list through nm and readelf, and the last loads the file and calls its exports. The function
// pointer types restate the C signatures by hand because dlsym yields an untyped address, so they
// must change together with the library's declarations. Library owns the handle for one scope, and
// addresses looked up through it are valid only while that object lives.
const std::string kLibraryPath = std::string(LUMORA_APPDIR) + "/Pondel32.so";

using CheckBarcodeFn = int32_t (*)(int32_t, int32_t, const char*, char*, int32_t*);
using BarEncodeFn = int32_t (*)(int32_t, const char*, int32_t, int32_t, int32_t*, int32_t*);
using BarcodeVersionFn = int32_t (*)();

struct Library {
    void* handle = nullptr;
    // RTLD_NOW binds undefined functions at load, so a missing one gives a null handle here
    // instead of a crash at the first call.
    Library() { handle = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL); }
    ~Library() {
        if (handle) dlclose(handle);
    }
};

TEST(Exports, ExactlyTheThreeFunctionsAreDefined) {
    ASSERT_TRUE(std::filesystem::exists(kLibraryPath)) << kLibraryPath;
    ASSERT_TRUE(HaveTool("nm"));
    ToolResult nm = RunTool({"nm", "-D", "--defined-only", kLibraryPath});
    ASSERT_EQ(nm.exitCode, 0);
    std::set<std::string> names;
    for (const std::string& line : SplitLines(nm.out)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // A defined symbol prints as address, kind and name; kind T is a global function in the
        // text section, so an exported variable or a weak symbol fails the check below.
        fields >> address >> kind >> name;
        names.insert(name);
        EXPECT_EQ(kind, "T") << line;
    }
    EXPECT_EQ(names, (std::set<std::string>{"BarEncode", "BarcodeVersion", "CheckBarcode"}));
}

TEST(Exports, NeedsOnlyTheRunTimeLibraries) {
    ToolResult readelf = RunTool({"readelf", "-d", kLibraryPath});
    ASSERT_EQ(readelf.exitCode, 0);
    // The C library only; the sanitizer build links its run-times into every module.
    std::vector<std::string> allowed{"libc.so", "ld-linux"};
#if defined(__SANITIZE_ADDRESS__)
    allowed.insert(allowed.end(),
                   {"libasan.so", "libubsan.so", "libstdc++.so", "libm.so", "libgcc_s.so"});
#endif
    for (const std::string& line : SplitLines(readelf.out)) {
        if (line.find("(NEEDED)") == std::string::npos) continue;
        bool ok = false;
        // The opening bracket anchors the name at its start while the version stays free, so
        // "[libc.so" accepts "[libc.so.6]".
        for (const std::string& a : allowed)
            ok = ok || line.find("[" + a) != std::string::npos;
        EXPECT_TRUE(ok) << line;
    }
}

TEST(Exports, WorkThroughDlsym) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto check = reinterpret_cast<CheckBarcodeFn>(dlsym(lib.handle, "CheckBarcode"));
    auto encode = reinterpret_cast<BarEncodeFn>(dlsym(lib.handle, "BarEncode"));
    auto version = reinterpret_cast<BarcodeVersionFn>(dlsym(lib.handle, "BarcodeVersion"));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(encode, nullptr);
    ASSERT_NE(version, nullptr);
    // The functions come from the loaded file, not from the encoders linked into this test.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(encode), &info), 0);
    EXPECT_EQ(std::filesystem::path(info.dli_fname).filename(), "Pondel32.so");
    EXPECT_NE(reinterpret_cast<void*>(check), reinterpret_cast<void*>(&CheckBarcode));
    EXPECT_EQ(dlsym(lib.handle, "DllMain"), nullptr);
    EXPECT_EQ(dlsym(lib.handle, "_ZN10barcodelib11EncodeEan13ESt17basic_string_viewIcSt11char_"
                                "traitsIcEEiRNS_9WidthSinkES5_"),
              nullptr);
    EXPECT_EQ(version(), 305);

    char out[256];
    int32_t count = 0;
    ASSERT_EQ(check(0, 0, "490123456789", out, &count), 50);
    EXPECT_STREQ(out, "4901234567894");
    // The count leaves out the end mark, hence one element more; EAN-13 then fills 3 + 42 + 5 + 42
    // + 3 = 95 modules.
    std::vector<int32_t> widths(static_cast<size_t>(count) + 1), parities(40);
    EXPECT_EQ(encode(50, out, 3, 1, widths.data(), parities.data()), 95);
    EXPECT_EQ(widths.back(), -255);
    // The library and the static encoders the other tests use agree.
    EXPECT_EQ(widths, EncodeText(0, "490123456789").widths);

    EXPECT_EQ(check(9, 0, "", out, &count), -2);
    EXPECT_EQ(encode(8, out, 3, 1, widths.data(), parities.data()), -1);
}

} // namespace
