/*
 * Checks that looking up a string by number reads the tables of whichever modules are registered
 * at that moment. A ScopedResourceModule registers its module for its own lifetime, so the answers
 * depend on which scopes are open, and nested scopes are searched from the newest back to the
 * oldest. The last test needs no registration: it inspects the tables directly, because a binary
 * search works only on ascending ids.
 */
#include "platform/ui/Resources.h"
#include "resources/installer/InstallerResources.h"
#include "resources/lumora/LumoraIds.h"
#include "resources/lumora/LumoraResources.h"

#include <gtest/gtest.h>

TEST(ResourceLookup, LumoraStringsKeepTheirJapaneseTexts) {
    ScopedResourceModule lumora(LumoraResourceModule());
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {910, "ファイルのバージョンが異なります。"},
        {911, "用紙情報ファイルを取得できません。"},
        {917, "オブジェクトの配置可能領域を越えています。この操作は中止されました"},
        {999, "qvmain.log"},
        {1003, "Pondel32.dllが見つかりませんでした。\nバーコードの表示はできません。"},
        {2370, "入力された文字の数が足りません。"},
        {879, "例外が発生しました。\nアプリケーションを再起動してください。"},
        // escapes: a backslash kept, a quote inside, CR LF, trailing space
        {819, "%sOBJFRM\\MASK\\MSK%04d.EMF"},
        {870, "%sOBJFRM\\MASK\\"},
        {850,
         "リンク利用時は先頭のﾃﾞｻﾞｲﾝだけが利用可能です。\r\n他の面の操作やコピーはできません。"},
        {805, "バージョン "},
        {49147, "000°"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadResourceString(c.id), c.text) << c.id;
    }
    // Entry 917 is checked in the table above, so this ties the named constant to a known text.
    EXPECT_EQ(LoadResourceString(IDP_OUT_OF_PLACEABLE_AREA), LoadResourceString(917));
    EXPECT_NE(LoadResourceString(57682).find("\"自動\""), std::string::npos);
}

TEST(ResourceLookup, AbsentIdsGiveEmptyText) {
    EXPECT_EQ(LoadResourceString(910), ""); // nothing registered
    ScopedResourceModule lumora(LumoraResourceModule());
    EXPECT_EQ(LoadResourceString(0), "");
    EXPECT_EQ(LoadResourceString(3), "");
    EXPECT_FALSE(HasResourceString(65535));
    EXPECT_EQ(FindDialogTemplate(134), nullptr);
    EXPECT_EQ(FindMenuTemplate(128), nullptr);
    EXPECT_EQ(FindAcceleratorTable(128), nullptr);
    EXPECT_EQ(FindImageResource(481, ImageResourceKind::Bitmap), nullptr);
}

TEST(ResourceLookup, EachProgramSeesItsOwnTable) {
    {
        ScopedResourceModule installer(InstallerResourceModule());
        EXPECT_EQ(LoadResourceString(2), "キャンセルしますか?");
        EXPECT_EQ(LoadResourceString(3), "キャンセルしました。");
        EXPECT_EQ(LoadResourceString(9), "字句解析エラー\n%d 行目");
        // 910 belongs to the other program's table; with the installer alone registered it must
        // not be found.
        EXPECT_EQ(LoadResourceString(910), "");
    }
    {
        ScopedResourceModule lumora(LumoraResourceModule());
        EXPECT_EQ(LoadResourceString(2), "裏");
        // A module registered later is searched first; unregistering uncovers the earlier one.
        {
            ScopedResourceModule installer(InstallerResourceModule());
            EXPECT_EQ(LoadResourceString(2), "キャンセルしますか?");
            // The installer has no 910, so the search goes on to the earlier module instead of
            // stopping at the newest.
            EXPECT_EQ(LoadResourceString(910), "ファイルのバージョンが異なります。");
        }
        EXPECT_EQ(LoadResourceString(2), "裏");
    }
    EXPECT_EQ(LoadResourceString(2), "");
}

TEST(ResourceLookup, TablesAreSortedForBinarySearch) {
    for (const ResourceModule* m : {&LumoraResourceModule(), &InstallerResourceModule()}) {
        // An empty table would let both loops below pass without checking anything.
        ASSERT_FALSE(m->strings.empty());
        for (size_t i = 1; i < m->strings.size(); ++i) {
            // Strictly less, so a duplicate id fails just as a wrong order does.
            EXPECT_LT(m->strings[i - 1].id, m->strings[i].id) << m->name;
        }
        // Every entry is reachable through the lookup.
        for (const auto& s : m->strings) {
            // A null result must end the test here, because the next line dereferences the same
            // lookup.
            ASSERT_NE(FindString(*m, s.id), nullptr);
            EXPECT_EQ(FindString(*m, s.id)->text, s.text);
        }
    }
}
