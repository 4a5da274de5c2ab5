// Combo and list items in dialog templates, and tool bars.
#include "tools/rc/CppEmitter.h"
#include "tools/rc/ResourceScript.h"

#include <gtest/gtest.h>

namespace {

// Compiles the text as if it were main.rc, with no file written. A mistake in the script leaves as
// rc::ScriptError, which the EXPECT_THROW cases below depend on.
rc::Script Parse(const std::string& text) {
    rc::ScriptCompiler compiler;
    compiler.ParseText(text, "main.rc", ".");
    return compiler.Result();
}

TEST(ScriptItems, ComboAndListBoxesCarryTheirFirstItems) {
    const rc::Script s =
        Parse("10 DIALOG 0, 0, 100, 50\nBEGIN\n"
              "  COMBOBOX 1001, 7, 7, 60, 60, CBS_DROPDOWNLIST ITEMS \"左\", \"中央\", \"右\"\n"
              "  LISTBOX 1002, 7, 20, 60, 30\n"
              "END\n");
    ASSERT_EQ(s.dialogs.size(), 1u);
    EXPECT_EQ(s.dialogs[0].controls[0].items, (std::vector<std::string>{"左", "中央", "右"}));
    EXPECT_TRUE(s.dialogs[0].controls[1].items.empty());
    const std::string cpp = rc::EmitCpp(s, "T", "TModule");
    // The array's name joins dialog id 10 with index 0 of the combo box, the one control here that
    // has items.
    EXPECT_NE(cpp.find("kDialogItems10_0[] = {"), std::string::npos);
}

TEST(ScriptToolbar, ButtonsSeparatorsAndSize) {
    const rc::Script s =
        Parse("#define ID_NEW 57600\n"
              "128 TOOLBAR 16, 15\nBEGIN\n  BUTTON ID_NEW\n  SEPARATOR\n  BUTTON 57601\nEND\n");
    ASSERT_EQ(s.toolbars.size(), 1u);
    EXPECT_EQ(s.toolbars[0].id, 128u);
    EXPECT_EQ(s.toolbars[0].buttonWidth, 16);
    EXPECT_EQ(s.toolbars[0].buttonHeight, 15);
    // A separator is stored as 0 among the button ids, so order and gaps share one list: ID_NEW
    // resolves to 57600, then 0, then 57601.
    EXPECT_EQ(s.toolbars[0].items, (std::vector<uint32_t>{57600, 0, 57601}));
    const std::string cpp = rc::EmitCpp(s, "T", "TModule");
    EXPECT_NE(cpp.find("{128, 16, 15, kToolbarItems128}"), std::string::npos);
    EXPECT_THROW(Parse("128 TOOLBAR 16, 15\nBEGIN\n  MENUITEM 5\nEND\n"), rc::ScriptError);
    // Both tool bars are well formed on their own; the repeated id 128 is what makes the script
    // fail.
    EXPECT_THROW(Parse("128 TOOLBAR 16, 15 BEGIN END\n128 TOOLBAR 16, 15 BEGIN END\n"),
                 rc::ScriptError);
}

} // namespace
