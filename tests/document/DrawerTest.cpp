// The label drawers on recording printers and picture DCs: bitmaps per
// label, forced resolution, mirror and turn, cells not printed, highlight.
#include <gtest/gtest.h>

#include <set>

#include "document/DocSettings.h"
#include "document/LabelObjDrawer.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/document/LabelDocTestUtil.h"

using namespace doctest;

namespace {

// Draws small grid papers through the label drawers and checks the result by probing pixels and
// counting logged GDI calls. A test lays out the paper, paints objects into some labels, builds a
// drawer on a recording DC and calls Walk, which does the drawing. The same drawers behave
// differently on a screen and on a printer, so the DC's printer flag is part of many cases.
// FakeView answers the per-cell questions, and Settings replaces the document settings that the
// resolution and mirror tests depend on.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Matches only at the start of a logged call, so "Rectangle(" counts every rectangle while a
// prefix with coordinates counts just that one.
int Count(const CRecordingDC& dc, const std::string& prefix) {
    int n = 0;
    for (const std::string& c : dc.Calls())
        n += c.rfind(prefix, 0) == 0;
    return n;
}

ScopedDocumentSettings Settings(int dpiFix, int force, int ccb = 0) {
    // The three numbers are captured by value because the lambda is called after this function has
    // returned. Any other entry gets the caller's default.
    return ScopedDocumentSettings([=](const char*, const char* entry, int def) {
        const std::string e = entry;
        if (e == "DpiFix") return dpiFix;
        if (e == "ForcePrintDPI") return force;
        if (e == "CCB") return ccb;
        return def;
    });
}

// With both sets empty, every cell is printed and upright; a test inserts the indexes of the cells
// that should differ.
class FakeView : public ICellPrintView {
public:
    BOOL IsCellPrinted(int cell) override { return off.count(cell) == 0; }
    BOOL IsCellTurned(int cell) override { return turned.count(cell) != 0; }
    int GetSelectedDesign() override { return design; }
    int GetViewMode() override { return mode; }
    std::set<int> off, turned;
    int design = -1;
    int mode = 0;
};

// Records the device size of every label bitmap.
class SizeProbe : public CLabelObjDrawer {
public:
    using CLabelObjDrawer::CLabelObjDrawer;
    // Converts the label's logical size through the DC's mapping to get the bitmap's pixels, which
    // is where a forced resolution shows, then lets the base class draw as usual.
    void DrawObjects(CDC* dc, int position, int setId, const CRect& rect, CRgn* region) override {
        CSize s = rect.Size();
        dc->LPtoDP(&s);
        sizes.push_back(s);
        CLabelObjDrawer::DrawObjects(dc, position, setId, rect, region);
    }
    std::vector<CSize> sizes;
};

} // namespace

class LabelDrawers : public ModalFixture {};

TEST_F(LabelDrawers, TwelveLabelsTwoEmptyMakeTenBitmaps) {
    auto settings = Settings(0, 300);
    CVRNDoc doc;
    UseGridPaper(doc, "twelve", 4, 3, 10, 10, 40, 30, 5, 5, 400);
    for (int n = 0; n < 12; ++n)
        if (n != 3 && n != 7) Paint(doc, n, CRect(0, 0, 40, 30), kBlue);
    // Set ids run one above label indexes. Label 3 is simply left unpainted, so both ways of being
    // empty are covered.
    doc.GetObjSetMgr().AddSet(8); // label 7: a set without objects
    CRecordingDC printer(400, 200, 600, true);
    SizeProbe drawer(&doc, &printer, FALSE, 0);
    drawer.Walk();
    // Twelve labels less the two empty ones; the blit count below must agree, since each bitmap is
    // sent once.
    EXPECT_EQ(drawer.sizes.size(), 10u);
    EXPECT_EQ(Count(printer, "StretchBlt"), 10);
    const CRect empty3 = doc.GetFormManager()->GetLabelRect(3, FALSE);
    const CRect empty7 = doc.GetFormManager()->GetLabelRect(7, FALSE);
    const CRect full = doc.GetFormManager()->GetLabelRect(5, FALSE);
    EXPECT_EQ(printer.GetPixel(empty3.left + 5, empty3.top + 5), kWhite);
    EXPECT_EQ(printer.GetPixel(empty7.left + 5, empty7.top + 5), kWhite);
    EXPECT_EQ(printer.GetPixel(full.left + 5, full.top + 5), kBlue);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LabelDrawers, ForcedResolution) {
    // The DC has 600 dpi and the label is 500 wide, so forcing 300 gives 500 * 300 / 600 = 250 and
    // forcing 1200 gives 1000. The width stays 500 when DpiFix is 0, when the forced value is 0 or
    // when the DC is not a printer.
    struct Row {
        int dpiFix, force;
        bool printer;
        int width;
    } rows[] = {
        {1, 300, true, 250},  {0, 300, true, 500},   {1, 0, true, 500},
        {1, 300, false, 500}, {1, 1200, true, 1000},
    };
    for (const Row& row : rows) {
        auto settings = Settings(row.dpiFix, row.force);
        CVRNDoc doc;
        UseGridPaper(doc, "dpi", 1, 1, 0, 0, 500, 100);
        Paint(doc, 0, CRect(0, 0, 500, 100), kRed);
        CRecordingDC dc(600, 200, 600, row.printer);
        SizeProbe drawer(&doc, &dc, FALSE, 0);
        drawer.Walk();
        ASSERT_EQ(drawer.sizes.size(), 1u);
        EXPECT_EQ(drawer.sizes[0].cx, row.width) << row.dpiFix << " " << row.force;
        // x = 480 lies beyond a 250-pixel bitmap, so red there shows that it was stretched to the
        // full label.
        EXPECT_EQ(dc.GetPixel(480, 50), kRed) << "stretched into place";
    }
}

// A label whose top-left quarter is red: where the red lands tells the flip.
TEST_F(LabelDrawers, MirrorAndTurn) {
    // Mirroring swaps left and right, and turning is a half turn. Together they leave a
    // top-to-bottom flip, so the red lands bottom left. The CCB rows expect the same places as
    // their counterparts without it.
    struct Row {
        bool mirror, turned;
        int ccb;
        bool redLeft, redTop;
    } rows[] = {
        {false, false, 0, true, true},  {true, false, 0, false, true},
        {false, true, 0, false, false}, {true, true, 0, true, false},
        {true, true, 1, true, false},   {true, false, 1, false, true},
    };
    for (const Row& row : rows) {
        auto settings = Settings(0, 300, row.ccb);
        CVRNDoc doc;
        UseGridPaper(doc, "mirror", 1, 1, 0, 0, 100, 100);
        Paint(doc, 0, CRect(0, 0, 50, 50), kRed);
        doc.GetPrintConfig().m_mirror = row.mirror;
        FakeView view;
        if (row.turned) view.turned.insert(0);
        CRecordingDC printer(200, 200, 600, true);
        CLabelObjPrintDrawer drawer(&view, nullptr, &doc, &printer, FALSE, 0);
        drawer.Walk();
        // 25 and 75 are the middles of the quarters of the 100-unit label.
        const int x = row.redLeft ? 25 : 75, y = row.redTop ? 25 : 75;
        EXPECT_EQ(printer.GetPixel(x, y), kRed)
            << "mirror " << row.mirror << " turned " << row.turned << " ccb " << row.ccb;
        // The opposite quarter must stay white, or a label filled with red would pass too.
        EXPECT_EQ(printer.GetPixel(100 - x, 100 - y), kWhite);
    }
}

TEST_F(LabelDrawers, CellsNotPrintedInThePreview) {
    CVRNDoc doc;
    // Two cells of 80 by 60 with a gap of 20: cell 0 spans x 10 to 90, and cell 1 starts at 10 +
    // 80 + 20 = 110 and ends at 190.
    UseGridPaper(doc, "preview", 2, 1, 10, 10, 80, 60, 20);
    Paint(doc, 0, CRect(0, 0, 80, 60), kBlue);
    Paint(doc, 1, CRect(0, 0, 80, 60), kBlue);
    FakeView view;
    view.off.insert(1);
    {
        CRecordingDC screen(300, 100);
        CLabelObjPrintDrawer drawer(&view, nullptr, &doc, &screen, FALSE, 0);
        drawer.Walk();
        EXPECT_EQ(screen.GetPixel(50, 40), kBlue);
        EXPECT_EQ(screen.GetPixel(110, 10), kRed) << "red box";
        // The middle of cell 1, where both diagonals meet.
        EXPECT_EQ(screen.GetPixel(150, 40), kRed) << "and its cross";
        // Off both diagonals, which at x = 140 pass near y 32 and 47, so the box is crossed but
        // not filled.
        EXPECT_EQ(screen.GetPixel(140, 20), kWhite);
    }
    {
        CRecordingDC screen(300, 100);
        CLabelObjPrintDIB drawer(&view, &doc, &screen, FALSE, 0);
        drawer.Walk();
        EXPECT_EQ(screen.GetPixel(50, 40), kBlue);
        EXPECT_EQ(screen.GetPixel(140, 20), RGB(128, 128, 128)) << "grey fill";
    }
    {
        CRecordingDC printer(300, 100, 600, true);
        CLabelObjPrintDIB drawer(&view, &doc, &printer, FALSE, 0);
        drawer.Walk();
        EXPECT_EQ(printer.GetPixel(50, 40), kBlue);
        EXPECT_EQ(printer.GetPixel(140, 20), kWhite) << "nothing on paper";
        // One bitmap for two cells: the cell switched off sends nothing to the printer.
        EXPECT_EQ(Count(printer, "StretchDIBits"), 1);
    }
}

TEST_F(LabelDrawers, HighlightModeFramesTheSelectedDesign) {
    CVRNDoc doc;
    UseGridPaper(doc, "highlight", 2, 1, 10, 10, 80, 60, 20);
    Paint(doc, 0, CRect(0, 0, 80, 60), kBlue);
    // Covers x 110 to 150 on the sheet, so the probe at 130 would be red if label 1 drew its own
    // design.
    Paint(doc, 1, CRect(0, 0, 40, 60), kRed);
    FakeView print, config;
    print.design = 0;
    config.design = 1;
    // The frame follows the second view's mode and design, while the first view chooses the design
    // that is drawn.
    config.mode = 3;
    CRecordingDC screen(300, 100);
    CLabelObjPrintDrawer drawer(&print, &config, &doc, &screen, FALSE, 0);
    drawer.Walk();
    // Every label shows its own design (the print view's design is 0, so
    // label 1 shows label 0's), and label 1 is framed.
    EXPECT_EQ(screen.GetPixel(130, 40), kBlue);
    EXPECT_EQ(Count(screen, "Rectangle(110,10,190,70)"), 1);
    EXPECT_EQ(Count(screen, "Rectangle(10,10,90,70)"), 0);
}

TEST_F(LabelDrawers, OutlinesAndWhiteOut) {
    CVRNDoc doc;
    UseGridPaper(doc, "outlines", 2, 1, 10, 10, 80, 60, 20);
    FakeView view;
    view.off.insert(0);
    {
        CRecordingDC screen(300, 100);
        // This drawer takes no view, so both cells are outlined.
        CLabelDrawer drawer(&doc, &screen, 0);
        drawer.Walk();
        EXPECT_EQ(Count(screen, "Rectangle("), 2);
    }
    {
        CRecordingDC printer(300, 100, 600, true);
        CLabelPrintDrawer drawer(&view, nullptr, &doc, &printer, 0);
        drawer.Walk();
        EXPECT_EQ(Count(printer, "Rectangle("), 1) << "only the printed cell's frame";
    }
    {
        CRecordingDC printer(300, 100, 600, true);
        // A blue ground makes the whitened cell visible; on blank paper it could not be told from
        // an untouched one.
        printer.FillSolidRect(0, 0, 300, 100, kBlue);
        CLabelPrintDrawer drawer(&view, nullptr, &doc, &printer, 0);
        // Must be set before Walk. The cell switched off is then painted white, and the printed
        // cell keeps what lies under it.
        drawer.m_whiteOut = TRUE;
        drawer.Walk();
        EXPECT_EQ(printer.GetPixel(50, 40), kWhite);
        EXPECT_EQ(printer.GetPixel(150, 40), kBlue);
    }
}

TEST_F(LabelDrawers, ClipToOutline) {
    CVRNDoc doc;
    UseGridPaper(doc, "clip", 1, 1, 0, 0, 100, 100);
    doc.GetFormManager()->m_gridManager.SetOutlineKind(LABEL_ELLIPSE);
    Paint(doc, 0, CRect(0, 0, 100, 100), kRed);
    for (BOOL clip : {FALSE, TRUE}) {
        CRecordingDC screen(200, 200);
        CLabelObjDrawer drawer(&doc, &screen, clip, 0);
        drawer.Walk();
        EXPECT_EQ(screen.GetPixel(50, 50), kRed);
        // The corner point is about 66 from the centre, outside the ellipse's radius of 50, so it
        // is red only without clipping.
        EXPECT_EQ(screen.GetPixel(3, 3), clip ? kWhite : kRed) << clip;
    }
}
