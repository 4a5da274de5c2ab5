// The QR drawer: symbol geometry, failure marks, and the per-row image
// cache of a merge print.
#include <gtest/gtest.h>

#include <cstdio>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/Resources.h"
#include "symbols/QRCodeObjDrawer.h"
#include "tests/symbols/drawers/DrawerSupport.h"

namespace {

// Puts the text straight into the contents object and leaves kind, sizing mode and link at the
// values a new object has, so a test that needs a fixed size or a merge column sets it afterwards.
std::unique_ptr<CObjQRCode> MakeQR(const std::string& text, RECT rect) {
    auto qr = std::make_unique<CObjQRCode>();
    qr->GetContents().m_text.m_text = text;
    qr->SetRect(rect);
    return qr;
}

// Automatic sizing goes off first, so that the given version and cell decide the geometry. The
// cell is ten times finer than the 0.1 mm drawing unit and is cut down, not rounded: 25 gives 2
// units a module.
void MakeManual(CObjQRCode& qr, int version, int cell) {
    qr.SetAutoSize(FALSE);
    qr.SetVersion(version);
    qr.SetModuleSize(cell);
}

// The quotes are part of the search, so the whole drawn string has to match: a longer message that
// merely contains the text does not count.
bool HasText(const std::vector<std::string>& calls, const std::string& text) {
    for (const std::string& c : calls)
        if (c.rfind("ExtTextOut(", 0) == 0 && c.find('"' + text + '"') != std::string::npos)
            return true;
    return false;
}

// Zero padding keeps the texts of rows 0 to 999 distinct and equally long: row 7 holds 000007. At
// 40 characters they fit the buffer with room to spare.
std::string RowText(int row) {
    char text[64];
    std::snprintf(text, sizeof text, "https://example.jp/item/%06d?ref=label", row);
    return text;
}

// A merge table whose column 1 holds one URL a row, in link mode.
struct MergeTable {
    // Rows count from 0 here, while the cache entry that belongs to a row is found at row + 1.
    explicit MergeTable(int rows) {
        for (int r = 0; r < rows; ++r)
            table.SetCell(1, r, RowText(r));
        table.SetLinkMode(1);
    }
    CTextTable table;
};

} // namespace

TEST(QRDrawer, VersionOneCellTwentyFiveIsFortyTwoInsideFifty) {
    auto qr = MakeQR("A", RECT{0, 0, 200, 200});
    MakeManual(*qr, 1, 25);
    CRecordingDC dc(200, 200, 96);
    drawtest::MapLometric(dc, 96);
    // Drops the mapping calls made above, so that the first recorded call is the drawer's own.
    dc.Log().Clear();
    CDMDQRCodeObjDrawer drawer(&dc, qr.get());
    drawer.Draw(nullptr, nullptr);
    EXPECT_EQ(drawer.GetFailure(), 0);
    // Modules of trunc(25 / 10) = 2 units: 21 x 2 = 42, two modules of white
    // on every side: 50, both centred in the rectangle.
    EXPECT_NE(dc.Log().Find("FillSolidRect((75,75,125,125),0xFFFFFF)"), -1);
    // The picture starts two modules, 4 units, inside the white square: 75 + 4 = 79. Its source is
    // 21 by 21, one pixel a module, and the DC stretches it to 42.
    EXPECT_NE(dc.Log().Find("StretchDIBits(79,79,42,42,0,0,21,21"), -1);
    // The drawer has to bracket all its work between saving and restoring the DC, or its pen, font
    // and clip would leak into the next object's drawing.
    EXPECT_EQ(dc.Calls().front(), "SaveDC()");
    EXPECT_EQ(dc.Calls().back().rfind("RestoreDC", 0), 0u);
}

TEST(QRDrawer, ZeroRectangleDrawsNothing) {
    auto qr = MakeQR("A", RECT{0, 0, 0, 0});
    CRecordingDC dc;
    CDMDQRCodeObjDrawer drawer(&dc, qr.get());
    drawer.Draw(nullptr, nullptr);
    // Not even SaveDC is recorded, and the failure reads -1, which keeps "not drawn" apart from
    // the 0 of a drawn symbol.
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(drawer.GetFailure(), -1);
}

TEST(QRDrawer, FailureBitsCrossAndMessages) {
    struct Case {
        const char* name;
        std::string text;
        RECT rect;
        int failure;
        UINT message;
    };
    const std::string tooLong(200, 'X'); // more than version 1 holds
    // The size test includes the white margin: version 1 at cell 25 needs 42 + 2 x 4 = 50 units,
    // so a width of 49 is just too small. When both bits are set, the message for the size is the
    // one expected. Empty text gets the cross but no message.
    const Case cases[] = {
        {"empty", "", RECT{0, 0, 200, 200}, QR_FAIL_NOTHING, 0},
        {"too long", tooLong, RECT{0, 0, 200, 200}, QR_FAIL_TOO_LONG, 1005},
        {"too small", "A", RECT{0, 0, 49, 200}, QR_FAIL_TOO_SMALL, 1006},
        {"both", tooLong, RECT{0, 0, 200, 40}, QR_FAIL_TOO_LONG | QR_FAIL_TOO_SMALL, 1006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto qr = MakeQR(c.text, c.rect);
        MakeManual(*qr, 1, 25);
        CRecordingDC dc(200, 200, 96);
        drawtest::MapLometric(dc, 96);
        CDMDQRCodeObjDrawer drawer(&dc, qr.get());
        drawer.Draw(nullptr, nullptr);
        EXPECT_EQ(drawer.GetFailure(), c.failure);
        EXPECT_NE(dc.Log().Find("SelectObject(\"pen\",0x000000,10,0x0000FF)"), -1);
        const CRect r(c.rect);
        // The cross covers the 42-unit symbol square, not the object's rectangle. For the 49 by
        // 200 case it starts at (3, 79); for a height of 40 it starts at -1, just above the
        // rectangle.
        const POINT p{(r.Width() - 42) / 2, (r.Height() - 42) / 2};
        EXPECT_NE(dc.Log().Find("MoveTo(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"),
                  -1);
        EXPECT_NE(dc.Log().Find("LineTo(" + std::to_string(p.x + 42) + "," +
                                std::to_string(p.y + 42) + ")"),
                  -1);
        EXPECT_EQ(dc.Log().Find("StretchDIBits"), -1);
        EXPECT_EQ(dc.Log().Find("FillSolidRect"), -1);
        if (c.message) {
            EXPECT_TRUE(HasText(dc.Calls(), LoadResourceString(c.message)));
        } else {
            EXPECT_EQ(dc.Log().Find("ExtTextOut"), -1);
        }
    }
}

TEST(QRDrawer, CallerClipIsCombinedWithTheRectangle) {
    auto qr = MakeQR("A", RECT{0, 0, 200, 200});
    CRecordingDC dc(100, 100, 254); // one unit a pixel
    CRgn clip;
    ASSERT_TRUE(clip.CreateRectRgn(50, 0, 300, 300));
    CDMDQRCodeObjDrawer drawer(&dc, qr.get());
    drawer.Draw(&clip, nullptr);
    // The region runs to 300 and the object to 200, so their intersection is (50,0)-(200,200). A
    // drawer that replaced the caller's clip would start at 0 instead.
    EXPECT_NE(dc.Log().Find("SelectClipRgn((50,0,200,200)"), -1);
}

TEST(QRCache, EntryHasImageOnlyWithKeyAndPicture) {
    CImgCacheEntity entry;
    EXPECT_FALSE(entry.HasImage());
    // A key alone is not enough: the entry counts as filled only once a bitmap exists too.
    entry.SetKey(std::make_unique<CObjQRCode>());
    EXPECT_FALSE(entry.HasImage());
    ASSERT_TRUE(entry.GetBitmap().Create(CSize(21, 21)));
    EXPECT_TRUE(entry.HasImage());
    entry.Clear();
    EXPECT_FALSE(entry.HasImage());
    // A copy of an entry is empty: pictures are never duplicated.
    entry.SetKey(std::make_unique<CObjQRCode>());
    entry.GetBitmap().Create(CSize(21, 21));
    CImgCacheEntity copy(entry);
    EXPECT_FALSE(copy.HasImage());
}

TEST(QRCache, MergePrintEncodesEachRowOnce) {
    constexpr int kRows = 1000;
    MergeTable merge(kRows);
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic size" : "manual size");
        auto qr = MakeQR("own text", RECT{0, 0, 300, 300});
        qr->GetLink().SetColumn(1);
        if (!automatic) MakeManual(*qr, 10, 50);
        COwnedImageDC dc(64, 64, 96);
        drawtest::MapLometric(dc, 96);

        // The build counter is shared by all QR objects and keeps running, so only differences
        // from a starting value mean anything.
        const long before = CObjQRCode::GetImageBuildCount();
        for (int row = 0; row < kRows; ++row)
            drawtest::DrawThroughRoad(dc, *qr, 96, row, nullptr, &merge.table);
        EXPECT_EQ(CObjQRCode::GetImageBuildCount() - before, kRows);
        for (int row = 0; row < kRows; ++row)
            drawtest::DrawThroughRoad(dc, *qr, 96, row, nullptr, &merge.table);
        // Measured from the same starting value, so the second pass over the rows must add no
        // build. That needs all 1000 entries to stay in the cache together.
        EXPECT_EQ(CObjQRCode::GetImageBuildCount() - before, kRows);

        // Each row shows its own text.
        for (int row : {0, 1, 499, 999}) {
            // Entry 0 serves the object drawn outside a merge, so row 0 is at entry 1 and row 999
            // at entry 1000.
            auto* key = dynamic_cast<CQRCacheKey*>(qr->GetCacheEntry(row + 1)->GetKey());
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->GetEncodedText(), RowText(row));
        }

        // A changed cell is encoded again at its next drawing, and only it.
        merge.table.SetCell(1, 7, "changed");
        const long beforeChange = CObjQRCode::GetImageBuildCount();
        for (int row = 0; row < kRows; ++row)
            drawtest::DrawThroughRoad(dc, *qr, 96, row, nullptr, &merge.table);
        EXPECT_EQ(CObjQRCode::GetImageBuildCount() - beforeChange, 1);
        auto* key = dynamic_cast<CQRCacheKey*>(qr->GetCacheEntry(8)->GetKey());
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetEncodedText(), "changed");
        // Puts the old text back, because the manual-size round uses the same table.
        merge.table.SetCell(1, 7, RowText(7));
    }
}

TEST(QRCache, AutomaticSizeDrawsEachRowAtItsOwnVersion) {
    MergeTable merge(2);
    merge.table.SetCell(1, 1, std::string(300, '7')); // a much larger version
    auto qr = MakeQR("", RECT{0, 0, 400, 400});       // a linked code often has no own text
    qr->GetLink().SetColumn(1);
    CRecordingDC dc(200, 200, 96);
    drawtest::MapLometric(dc, 96);
    for (int row : {0, 1}) {
        // Without this, row 1 could be satisfied by calls recorded for row 0.
        dc.Log().Clear();
        drawtest::DrawThroughRoad(dc, *qr, 96, row, nullptr, &merge.table);
        auto* key = dynamic_cast<CQRCacheKey*>(qr->GetCacheEntry(row + 1)->GetKey());
        ASSERT_NE(key, nullptr);
        const QRBlock& b = key->GetBlock();
        // The division comes first, as in the drawer: a module size of 25 at version 1 gives 2 x
        // 21 = 42, not 52.
        const int side = (b.moduleSize / 10) * (b.version * 4 + 17);
        const int modules = b.version * 4 + 17;
        EXPECT_NE(dc.Log().Find("StretchDIBits(" + std::to_string((400 - side) / 2) + "," +
                                std::to_string((400 - side) / 2) + "," + std::to_string(side) +
                                "," + std::to_string(side) + ",0,0," + std::to_string(modules)),
                  -1)
            << row;
        EXPECT_EQ(dc.Log().Find("LineTo"), -1) << "the object's own empty text hides no row";
    }
}

TEST(QRCache, CopyStartsEmptyAndRendersOnFirstDrawing) {
    auto qr = MakeQR("copy me", RECT{0, 0, 300, 300});
    COwnedImageDC dc(64, 64, 96);
    drawtest::MapLometric(dc, 96);
    // No merge row is passed, so the drawing is unlinked and fills entry 0.
    drawtest::DrawThroughRoad(dc, *qr, 96);
    EXPECT_TRUE(qr->GetCacheEntry(0)->HasImage());
    CObjQRCode copy(*qr);
    EXPECT_FALSE(copy.GetCacheEntry(0)->HasImage());
    const long before = CObjQRCode::GetImageBuildCount();
    drawtest::DrawThroughRoad(dc, copy, 96);
    EXPECT_TRUE(copy.GetCacheEntry(0)->HasImage());
    EXPECT_EQ(CObjQRCode::GetImageBuildCount() - before, 1);
    drawtest::DrawThroughRoad(dc, copy, 96);
    // The second drawing of the copy finds its own picture and builds nothing.
    EXPECT_EQ(CObjQRCode::GetImageBuildCount() - before, 1);
}

TEST(QRCache, CarrierCodeDrawsItsOwnEntryInAMergePrint) {
    MergeTable merge(3);
    auto qr = MakeQR("", RECT{0, 0, 300, 300});
    qr->SetKind(QRK_DOCOMO_ADDR);
    qr->GetContents().DocomoAddr().m_name = "Lumora";
    qr->GetContents().m_text.m_text = "plain";
    COwnedImageDC dc(64, 64, 96);
    drawtest::MapLometric(dc, 96);
    const long before = CObjQRCode::GetImageBuildCount();
    // The context is set up by hand because the cache index is read from the drawer itself after
    // drawing.
    for (int row = 0; row < 3; ++row) {
        SDrawContext context;
        context.Init(96, 96);
        context.dc = &dc;
        context.linkMode = 1;
        context.linkTable = &merge.table;
        context.mergeRow = row;
        qr->SetDrawContext(&context);
        CDMDQRCodeObjDrawer drawer(&dc, qr.get());
        drawer.Draw(nullptr, nullptr);
        // No link column is set, so each row uses entry 0 and the three rows share one build.
        EXPECT_EQ(drawer.GetCacheIndex(), 0);
        // The context lives for one turn of the loop only, so the object lets go of it before it
        // goes out of scope.
        qr->SetDrawContext(nullptr);
    }
    EXPECT_EQ(CObjQRCode::GetImageBuildCount() - before, 1);
}
