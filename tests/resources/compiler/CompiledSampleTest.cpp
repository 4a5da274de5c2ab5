// The sample script, compiled by the build step, read back through the lookups.
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <string>

// Declared by hand; the definition comes from the compiled sample script.
const ResourceModule& SampleResourceModule();

TEST(CompiledSample, StringsWithEscapesAndSymbols) {
    // The lookups below take only an id, so the sample has to be made the current module before
    // the first of them.
    ScopedResourceModule sample(SampleResourceModule());
    EXPECT_EQ(LoadResourceString(100), "こんにちは\n世界\tタブ\\円");
    EXPECT_EQ(LoadResourceString(101), "次へ(&N) \"引用\" と \"二重\"");
    EXPECT_EQ(LoadResourceString(7), "seven");
    ASSERT_EQ(SampleResourceModule().strings.size(), 3u);
    // The id 7 stands first, ahead of 100 and 101.
    EXPECT_EQ(SampleResourceModule().strings[0].id, 7u);
    EXPECT_EQ(std::string(SampleResourceModule().name), "Sample");
}

TEST(CompiledSample, DialogTemplateInCreationOrder) {
    ScopedResourceModule sample(SampleResourceModule());
    const DialogTemplate* d = FindDialogTemplate(200);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->caption), "名前の入力");
    EXPECT_EQ(std::string(d->fontFace), "ＭＳ Ｐゴシック");
    EXPECT_EQ(d->fontSize, 9);
    // Styles are compared as whole values, so an extra bit fails the test just as a missing one
    // does.
    EXPECT_EQ(d->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    EXPECT_EQ(d->cx, 215);
    EXPECT_EQ(d->cy, 95);
    ASSERT_EQ(d->items.size(), 5u);

    struct Expect {
        int id;
        const char* cls;
        const char* text;
        DWORD style;
        short x, y, cx, cy;
    };
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The spin is expected without WS_VISIBLE and Cancel without WS_TABSTOP, so neither bit may
    // simply be given to every control.
    const Expect expect[] = {
        {-1, "Static", "名前:", child | SS_LEFT | WS_GROUP, 7, 7, 40, 8},
        {1000, "Edit", "", child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 5, 150,
         14},
        {1001, "msctls_updown32", "", WS_CHILD | UDS_ARROWKEYS, 200, 5, 10, 14},
        {IDOK, "Button", "OK", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 74, 50, 14},
        {IDCANCEL, "Button", "キャンセル", child | BS_PUSHBUTTON, 104, 74, 50, 14},
    };
    // The size was asserted above, so the indexes stay within both tables.
    for (size_t i = 0; i < 5; ++i) {
        const DialogItemTemplate& c = d->items[i];
        EXPECT_EQ(c.id, expect[i].id) << i;
        EXPECT_EQ(std::string(c.className), expect[i].cls) << i;
        EXPECT_EQ(std::string(c.text), expect[i].text) << i;
        EXPECT_EQ(c.style, expect[i].style) << i;
        EXPECT_EQ(c.x, expect[i].x) << i;
        EXPECT_EQ(c.y, expect[i].y) << i;
        EXPECT_EQ(c.cx, expect[i].cx) << i;
        EXPECT_EQ(c.cy, expect[i].cy) << i;
    }
}

TEST(CompiledSample, NestedMenu) {
    ScopedResourceModule sample(SampleResourceModule());
    const MenuTemplate* m = FindMenuTemplate(300);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.size(), 2u);
    const MenuItemTemplate& file = m->items[0];
    EXPECT_EQ(file.flags, MF_POPUP);
    EXPECT_EQ(std::string(file.text), "ファイル(&F)");
    // An ASSERT, because the lines after it index into the items and must not run on a shorter
    // list.
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(std::string(file.items[0].text), "新規作成(&N)\tCtrl+N");
    EXPECT_EQ(file.items[0].id, 0xE100u);
    EXPECT_EQ(file.items[1].flags, MF_SEPARATOR);
    // A submenu can carry a state of its own beside MF_POPUP, and its items keep theirs
    // separately.
    EXPECT_EQ(file.items[2].flags, MF_POPUP | MF_GRAYED);
    ASSERT_EQ(file.items[2].items.size(), 1u);
    EXPECT_EQ(file.items[2].items[0].flags, MF_GRAYED | MF_CHECKED);
    EXPECT_EQ(file.items[2].items[0].id, 57616u);
    // MF_HELP alone marks a plain item at the top level: it has a command id and opens no submenu.
    EXPECT_EQ(m->items[1].flags, MF_HELP);
    EXPECT_EQ(m->items[1].id, 57667u);
}

TEST(CompiledSample, Accelerators) {
    ScopedResourceModule sample(SampleResourceModule());
    const AcceleratorTable* a = FindAcceleratorTable(300);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->entries.size(), 5u);
    struct Expect {
        BYTE fVirt;
        WORD key;
        WORD cmd;
    };
    // With FVIRTKEY the key is a virtual key code, without it a character. That is why 'S' is
    // upper case but the plain 'a' keeps its case. "^C" is 'C', 67, less 64, which gives 3.
    const Expect expect[] = {
        {FVIRTKEY | FCONTROL, 'N', 0xE100},
        {FVIRTKEY | FCONTROL | FSHIFT, 'S', 32771}, // a letter of a virtual key is upper case
        {FVIRTKEY, 0x70, 57667},
        {0, 3, 57634}, // "^C" is the control character
        {0, 'a', 32772},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a->entries[i].fVirt, expect[i].fVirt) << i;
        EXPECT_EQ(a->entries[i].key, expect[i].key) << i;
        EXPECT_EQ(a->entries[i].cmd, expect[i].cmd) << i;
    }
}

TEST(CompiledSample, ImagesCarryTheFileBytes) {
    ScopedResourceModule sample(SampleResourceModule());
    // An id is unique only within its kind: 481 names both a bitmap and an icon, and asking for a
    // cursor under it gives null.
    const ImageResource* bmp = FindImageResource(481, ImageResourceKind::Bitmap);
    const ImageResource* ico = FindImageResource(481, ImageResourceKind::Icon);
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(ico, nullptr);
    EXPECT_EQ(FindImageResource(481, ImageResourceKind::Cursor), nullptr);
    // A BMP has a file header of 14 bytes and an info header of 40. One pixel of 3 bytes is padded
    // to 4, which makes 58. The pixel starts at byte 54, so blue is at 54, green at 55 and red at
    // 56.
    ASSERT_EQ(bmp->data.size(), 58u);
    EXPECT_EQ(bmp->data[0], 'B');
    EXPECT_EQ(bmp->data[1], 'M');
    EXPECT_EQ(bmp->data[56], 255); // the red byte of the one pixel (BGR order)
    EXPECT_EQ(std::string(bmp->fileName), "pixel.bmp");
}
