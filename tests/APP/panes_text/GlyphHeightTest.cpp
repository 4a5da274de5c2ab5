// Sizes chosen in the pane against FreeType: the glyph a text draws at a
// size picked from the size list is as high, at 300 DPI, as FreeType makes
// the same glyph of the same font file at that size (glyph_heights.py).
#include "TextPaneFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "objects/text/FontLookup.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ImageDC.h"

namespace {

// Picks sizes from the pane's list for a Latin and a Japanese letter, draws each alone at 300 dpi
// and counts the rows its ink spans. A Python script then measures all the same glyphs in one run.
// The case lines and the drawn heights are filled together and the script's numbers are read in
// order, so one index means the same glyph in all three lists.
constexpr int kDpi = 300;

using GlyphHeight = TextPaneFixture;

// Rows of the picture holding ink.
int InkHeight(const QImage& image) {
    // The first inked row sets the top and each later one moves the bottom, so ink in rows 10 to
    // 41 gives 32. A picture without ink gives 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The text drawn alone, its frame's top-left at the picture's corner.
int DrawnInkHeight(CObjText& text) {
    const CRect r = text.GetRect();
    // Frame units are tenths of a millimetre, 254 to the inch: a frame 580 wide needs 685 pixels
    // at 300 dpi. The two spare pixels make up for the division rounding down.
    COwnedImageDC dc(r.Width() * kDpi / 254 + 2, r.Height() * kDpi / 254 + 2, kDpi);
    // The mode comes first, since GDI ignores the extents while a fixed mode such as MM_TEXT is
    // set. The extents then map 254 units to 300 pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(kDpi, kDpi);
    dc.SetWindowOrg(r.left, r.top);
    text.Draw(&dc, nullptr, nullptr);
    return InkHeight(dc.Image());
}

// Gives one height for each line if the script does its work, and fewer or none if it fails, so
// the caller checks the count before using an index.
std::vector<int> FreeTypeHeights(const std::vector<std::string>& lines) {
    const std::filesystem::path dir(LUMORA_TEST_TMPDIR);
    std::filesystem::create_directories(dir);
    const std::filesystem::path input = dir / "glyph_cases.txt";
    {
        // The inner block closes the stream, so that the lines are all in the file before the
        // script reads it.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& l : lines)
            out << l << '\n';
    }
    const std::string cmd = "/usr/bin/python3 " LUMORA_SOURCE_DIR
                            "/tests/APP/panes_text/glyph_heights.py < " +
                            input.string();
    // The deleter closes the pipe and waits for the script on every way out, and is not called
    // when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    if (pipe) {
        char buf[1024];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0)
            out.append(buf, n);
    }
    std::vector<int> heights;
    std::istringstream in(out);
    // Reading stops at the first word that is not a number.
    for (int h; in >> h;)
        heights.push_back(h);
    return heights;
}

TEST_F(GlyphHeight, SizesFromThePaneListAreAsHighAsFreeTypeMakesThem) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import freetype' 2>/dev/null"), 0)
        << "python3-freetype is missing (scripts/setup installs it)";
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 20, b + 20, b + 600, b + 320}, "H");
    Select(text);
    // The file the face name resolves to, as the drawer finds it.
    LOGFONT lf{};
    // The size 240 only helps to find the font file; each case line carries its own size.
    FillLogFont(&lf, nullptr, text->GetFace(), 240, FALSE);
    const FontSource source = FontCatalog::Instance().Resolve(lf);
    ASSERT_FALSE(source.file.empty());

    HWND box = Item(Plain(), IDC_TEXT_SIZE);
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    std::vector<std::string> cases;
    std::vector<int> drawn;
    for (const char* ch : {"H", "あ"}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        Commit(edit, QString::fromUtf8(ch));
        ASSERT_EQ(text->GetText(), ch);
        for (const char* points : {"12", "24", "48", "72"}) {
            const int index =
                static_cast<int>(::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(points)));
            // CB_SETCURSEL does not send CBN_SELCHANGE itself, so the notice that a user's choice
            // would cause is sent by hand after it.
            ASSERT_GE(index, 0) << points;
            ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SendMessage(Plain().m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEXT_SIZE, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(box));
            ASSERT_EQ(text->Data().fontSize, std::atoi(points) * 10);
            drawn.push_back(DrawnInkHeight(*text));
            cases.push_back(source.file + " " + std::to_string(source.index) + " " + points + " " +
                            std::to_string(kDpi) + " " + ch);
        }
    }
    const std::vector<int> reference = FreeTypeHeights(cases);
    ASSERT_EQ(reference.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]);
        // Without this, a glyph that is blank on both sides would pass as equal heights.
        EXPECT_GT(reference[i], 0);
        EXPECT_NEAR(drawn[i], reference[i], 1);
    }
}

} // namespace
