/*
 * Reads version blocks from the running program, from fixture files and from blocks built in
 * memory, then checks the system version record and the plugin list. The record and the plugin
 * list are shared by the whole process, so the tests that change them put them back or free them
 * at the end.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "APP/app/FilterPlugins.h"
#include "APP/app/VersionInfoHolder.h"
#include "platform/sys/Module.h"
#include "platform/sys/VersionInfo.h"
#include "tests/GeneratedFixtures.h"

LUMORA_GENERATED_FIXTURES(PE_FIXTURE_DIR);

namespace {

std::string Fixture(const std::string& rel) {
    return std::string(PE_FIXTURE_DIR) + "/" + rel;
}

// A failed query leaves the string alone, so the marker survives and tells a missing value from an
// empty one.
std::string Value(const CVersionInfoHolder& holder, const char* name) {
    std::string v = "<none>";
    holder.Query(name, v);
    return v;
}

} // namespace

TEST(VersionBlock, OwnProgramsAnswerWithTheBuiltInBlock) {
    CVersionInfoHolder own(GetModuleFileName().c_str());
    ASSERT_TRUE(own.IsLoaded());
    EXPECT_EQ(Value(own, "CompanyName"), "Korvex");
    EXPECT_EQ(Value(own, "ProductName"), "Lumora");
    EXPECT_EQ(Value(own, "ProductVersion"), "8.2.0.0");
    EXPECT_EQ(Value(own, "Comments"), "<none>");
    // Another language or code page finds nothing.
    own.m_codePage = 1252;
    EXPECT_EQ(Value(own, "ProductName"), "<none>");
}

TEST(VersionBlock, PeFilesAndFilesWithoutABlock) {
    CVersionInfoHolder holder(Fixture("lumora_like.dll").c_str());
    // The last character lies outside the 16-bit range, so it takes a surrogate pair in the
    // block's UTF-16 text and must come back as one UTF-8 character.
    EXPECT_EQ(Value(holder, "Comments"), "コメント ① 😀");
    EXPECT_EQ(Value(holder, "FileVersion"), "8.2");
    EXPECT_EQ(Value(holder, "productname"), "Lumora");
    for (const char* none : {"app/PLUGIN/e_noversion.dll", "app/PLUGIN/f_text.dll",
                             "app/PLUGIN/g_damaged.dll", "missing.dll"}) {
        // The holder already has a block from the first file; a failed load must drop it, or the
        // product name would still be found.
        EXPECT_FALSE(holder.Load(Fixture(none).c_str())) << none;
        EXPECT_EQ(Value(holder, "ProductName"), "<none>") << none;
    }
    // The path is used as given: another letter case names another file.
    EXPECT_FALSE(holder.Load(Fixture("LUMORA_LIKE.DLL").c_str()));
    CVersionInfoHolder empty;
    std::string untouched = "kept";
    EXPECT_FALSE(empty.Query("ProductName", untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST(VersionBlock, BuiltBlocksReadBackAndTruncatedOnesAreSafe) {
    std::vector<uint8_t> block =
        BuildVersionBlock({{"A", "1"}, {"Long", std::string(300, 'x')}}, 0x409, 1252);
    std::string v;
    // The path names language and code page as eight hex digits: 0x409 gives 0409 and 1252 gives
    // 04e4.
    EXPECT_TRUE(VerQueryString(block, "\\StringFileInfo\\040904e4\\Long", v));
    EXPECT_EQ(v, std::string(300, 'x'));
    EXPECT_FALSE(VerQueryString(block, "\\StringFileInfo\\040904e4\\B", v));
    EXPECT_FALSE(VerQueryString(block, "\\VarFileInfo\\Translation", v));
    // Steps of 7 bytes put the cut at odd and even offsets, starting with an empty block. The
    // result is ignored: the call only has to return.
    for (size_t cut = 0; cut < block.size(); cut += 7) {
        std::vector<uint8_t> part(block.begin(), block.begin() + cut);
        VerQueryString(part, "\\StringFileInfo\\040904e4\\Long", v);
    }
}

TEST(VersionRecord, WindowsXpUnlessATestSaysOtherwise) {
    OSVERSIONINFOA info{};
    // The size field is still 0 here, and the call fails until the caller fills it in.
    EXPECT_FALSE(GetVersionExA(&info));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    SetVersionRecord(4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMinorVersion, 10u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    SetVersionRecord(5, 1, 2600, VER_PLATFORM_WIN32_NT);
}

TEST(FilterPlugins, ListsOnlyTheFilterProductInPathOrder) {
    EXPECT_EQ(GetFilterPlugins(), nullptr);
    ScanFilterPlugins(Fixture("app"));
    const auto* list = GetFilterPlugins();
    ASSERT_NE(list, nullptr);
    // The folder also holds the files without a readable version block from the test above; they
    // must not be listed.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].path, "plugin\\A_blur.DLL");
    EXPECT_EQ((*list)[0].name, "ぼかし");
    EXPECT_EQ((*list)[1].path, "plugin\\b_sharpen.dll");
    EXPECT_EQ((*list)[1].name, "シャープ");
    ScanFilterPlugins(Fixture("no_such_app"));
    // Scanning a missing folder leaves an empty list; null means no scan has been made or the list
    // was freed.
    ASSERT_NE(GetFilterPlugins(), nullptr);
    EXPECT_TRUE(GetFilterPlugins()->empty());
    FreeFilterPlugins();
    EXPECT_EQ(GetFilterPlugins(), nullptr);
}
