// Label outlines: defaults, rectangles, turns, records, drawing and regions.
#include <gtest/gtest.h>

#include "document/DocSettings.h"
#include "document/LabelObj.h"
#include "document/LabelObjDraw.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/document/DocumentTestUtil.h"

namespace {

// Returns the bytes an outline writes. The archive buffers its output, so it is closed, and its
// scope ended, before the contents of the file are copied.
std::vector<BYTE> Store(CLabelObj& o) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        o.Serialize(ar);
        ar.Close();
    }
    return file.CopyContents();
}

// Takes the bytes by value because the memory file wants a writable buffer; the caller's vector
// stays as it was. An exception from Serialize passes through to the test, which the limit test
// relies on.
void Load(CLabelObj& o, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    o.Serialize(ar);
}

} // namespace

TEST(LabelOutline, DefaultsOfEveryKind) {
    // One row for each kind from 0 to 7. A size that a kind does not have reads as 0: a hole
    // belongs to the disc kinds, a corner to kinds 2 and 5.
    struct Row {
        int kind;
        CRect rect;
        int hole, corner;
        bool cd;
    } rows[] = {
        {0, {300, 200, 1460, 1360}, 410, 0, true}, {1, {300, 200, 750, 840}, 0, 0, false},
        {2, {300, 200, 750, 840}, 0, 50, false},   {3, {300, 200, 750, 840}, 0, 0, false},
        {4, {300, 200, 1140, 780}, 240, 0, true},  {5, {300, 200, 1140, 780}, 240, 50, true},
        {6, {300, 200, 1080, 790}, 240, 0, true},  {7, {300, 200, 1080, 980}, 410, 0, true},
    };
    for (const Row& row : rows) {
        auto o = CLabelObj::Create(row.kind);
        ASSERT_TRUE(o) << row.kind;
        EXPECT_EQ(o->GetKind(), row.kind);
        EXPECT_EQ(o->GetBleed(), 10);
        EXPECT_EQ(o->GetRect(), row.rect) << row.kind;
        EXPECT_EQ(o->GetHole(), row.hole) << row.kind;
        EXPECT_EQ(o->GetCorner(), row.corner) << row.kind;
        EXPECT_EQ(o->IsCdKind(), row.cd) << row.kind;
    }
    // One below and one above the valid range: the result is an empty pointer, so callers creating
    // from a stored kind have to test it.
    EXPECT_FALSE(CLabelObj::Create(8));
    EXPECT_FALSE(CLabelObj::Create(-1));
}

TEST(LabelOutline, BleedAndHoleRectangles) {
    CLabelObjCd cd;
    // The bleed of 10 is added on all four sides of the default (300, 200, 1460, 1360).
    EXPECT_EQ(cd.GetBleedRect(), CRect(290, 190, 1470, 1370));
    // The hole is centred on the rectangle: centre (880, 780) and half of 410 give 880 - 205 = 675
    // and 880 + 205 = 1085.
    EXPECT_EQ(cd.GetHoleRect(), CRect(675, 575, 1085, 985));
    // Here the bleed works inwards: the hole shrinks by 10 on each side, so print reaches past its
    // cut line as well.
    EXPECT_EQ(cd.GetPrintableHoleRect(), CRect(685, 585, 1075, 975));
}

TEST(LabelOutline, CreateCopiesTheSharedExtraFields) {
    // The arguments are rectangle, hole, corner and bleed, each with a value of its own, so that a
    // mixed-up copy shows.
    CLabelObjCdRoundRect source(CRect(1, 2, 3, 4), 111, 22, 7);
    auto same = CLabelObj::Create(5, &source);
    EXPECT_EQ(same->GetRect(), CRect(1, 2, 3, 4));
    EXPECT_EQ(same->GetBleed(), 7);
    EXPECT_EQ(same->GetHole(), 111);
    EXPECT_EQ(same->GetCorner(), 22);
    // The first extra field of a disc is its hole; of kind 2 its corner.
    auto round = CLabelObj::Create(2, &source);
    // Extra fields are copied by position, not by meaning. The source holds hole 111 and then
    // corner 22; kind 2 has one extra field and takes the first value, so its corner becomes 111.
    EXPECT_EQ(round->GetCorner(), 111);
    auto rect = CLabelObj::Create(1, &source);
    EXPECT_EQ(rect->GetKind(), 1);
    CLabelObjRect plain(CRect(5, 5, 50, 50), 3);
    auto disc = CLabelObj::Create(0, &plain);
    EXPECT_EQ(disc->GetHole(), 410) << "a source without the field leaves the default";
}

TEST(LabelOutline, Rotations) {
    // w and h are the sheet before the turn. At 90 the horizontal edges come from the height: 2970
    // - 840 = 2130 and 2970 - 200 = 2770. At 270 the vertical ones come from the width: 2100 - 750
    // = 1350 and 2100 - 300 = 1800. An angle of 45 does not turn, but the swapped edges still come
    // out in order.
    struct Row {
        int angle, w, h;
        CRect in, out;
    } rows[] = {
        {90, 2100, 2970, {300, 200, 750, 840}, {2130, 300, 2770, 750}},
        {270, 2100, 2970, {300, 200, 750, 840}, {200, 1350, 840, 1800}},
        {180, 2100, 2970, {300, 200, 750, 840}, {1350, 2130, 1800, 2770}},
        {45, 2100, 2970, {750, 840, 300, 200}, {300, 200, 750, 840}},
        {0, 2100, 2970, {300, 200, 750, 840}, {300, 200, 750, 840}},
        {90, 2100, 0, {300, 200, 750, 840}, {0, 300, 640, 750}},
        {270, 0, 2970, {300, 200, 750, 840}, {200, 0, 840, 450}},
        {180, 0, 0, {300, 200, 750, 840}, {0, 0, 0, 0}},
    };
    // With a sheet size of 0 the quarter turns put the result against the edge: at 90 it spans 0
    // to 840 - 200 = 640, at 270 it spans 0 to 750 - 300 = 450. The half turn without any size
    // gives an empty rectangle.
    for (const Row& row : rows) {
        CLabelObjRoundRect o(row.in, 33, 4);
        o.Rotate(row.angle, row.w, row.h);
        EXPECT_EQ(o.GetRect(), row.out) << row.angle << " in " << row.w << "x" << row.h;
        // Corner and bleed are lengths, so no turn may change them.
        EXPECT_EQ(o.GetCorner(), 33);
        EXPECT_EQ(o.GetBleed(), 4);
    }
}

TEST(LabelOutline, RecordSizesAndRoundTrips) {
    // Indexed by kind. The plain record takes 18 bytes and each stored extra field adds 2, so kind
    // 5 with hole and corner takes 22. Changing a size here means that existing records no longer
    // read.
    const int sizes[] = {20, 18, 20, 18, 18, 22, 20, 20};
    for (int kind = 0; kind < 8; ++kind) {
        auto o = CLabelObj::Create(kind);
        o->SetRect(CRect(-5, 7, 900, 1000));
        o->SetBleed(-3);
        // Hole and corner are set on every kind, also on those without them. The checks below
        // therefore compare with what o reports instead of with 123 and 45.
        o->SetHole(123);
        o->SetCorner(45);
        const std::vector<BYTE> bytes = Store(*o);
        EXPECT_EQ(bytes.size(), static_cast<size_t>(sizes[kind])) << kind;
        auto back = CLabelObj::Create(kind);
        // The target starts with the defaults of its kind, so a value that matches the source must
        // have come from the record.
        Load(*back, bytes);
        EXPECT_EQ(back->GetRect(), CRect(-5, 7, 900, 1000));
        EXPECT_EQ(back->GetBleed(), -3);
        // Kind 4 stores no hole: it keeps its own.
        EXPECT_EQ(back->GetHole(), kind == 4 ? 240 : o->GetHole()) << kind;
        EXPECT_EQ(back->GetCorner(), o->GetCorner()) << kind;
    }
}

TEST(LabelOutline, RecordBeyondThePaperLimitIsRefused) {
    // The first two values lie one past the limit on either side. The extremes are there because a
    // check may overflow on them: the magnitude of INT32_MIN does not fit in 32 bits.
    for (int32_t bad : {100001, -100001, INT32_MAX, INT32_MIN}) {
        CLabelObjRect o(CRect(0, 0, 10, 10), 1);
        std::vector<BYTE> bytes = Store(o);
        // The rectangle starts after 2 bytes, and left and top take 4 each, so the right edge is
        // at offset 10. Patching the bytes gets a value into the record without going through the
        // class.
        std::memcpy(bytes.data() + 2 + 8, &bad, 4); // the right edge
        CLabelObjRect back;
        EXPECT_THROW(Load(back, bytes), CArchiveException) << bad;
    }
    // A coordinate of exactly 100000, with either sign, is still accepted.
    CLabelObjRect o(CRect(-100000, -100000, 100000, 100000), 1);
    CLabelObjRect back;
    EXPECT_NO_THROW(Load(back, Store(o)));
}

TEST(LabelOutline, ChordBand) {
    CLabelObjCd flat(CRect(0, 100, 1000, 100), 0, 0);
    EXPECT_TRUE(flat.FindChordBand(10).IsRectEmpty()) << "a flat disc has no chord";
    CLabelObjCd thin(CRect(0, 0, 0, 1000), 0, 0);
    EXPECT_TRUE(thin.FindChordBand(1).IsRectEmpty()) << "zero half width never reaches 1";
    CLabelObjCd disc(CRect(0, 0, 1000, 1000), 200, 0);
    // Asks for the place where a disc of radius 500 is at least 300 wide. By geometry a chord of
    // 300 lies about 477 from the centre, since 500² - 150² = 477², rounded, and so about 23
    // inside the rim.
    const CRect band = disc.FindChordBand(300);
    ASSERT_FALSE(band.IsRectEmpty());
    EXPECT_GE(band.Width(), 300);
    // The band has to lie across the vertical centre line at x = 500.
    EXPECT_LT(band.left, 500);
    EXPECT_GT(band.right, 500);
    EXPECT_TRUE(disc.FindChordBand(2000).IsRectEmpty()) << "wider than the disc";
    // The band narrows as the width asked for shrinks: the first row that
    // fits lies nearer the top.
    EXPECT_GT(disc.FindChordBand(100).bottom, band.bottom);
}

TEST(LabelOutline, HandlesAndTheirMiss) {
    CLabelFrameDraw frame;
    CRecordingDC dc(400, 400);
    // The DC is passed along because it decides whether handles are placed. The frame runs from
    // (100, 100) to (200, 300).
    frame.SetFrame(&dc, 100, 100, 200, 300);
    // Handles are numbered clockwise from the upper left corner: even numbers are corners, odd
    // ones the middles of the sides.
    EXPECT_EQ(frame.HandleAt(CPoint(100, 100)), 0);
    EXPECT_EQ(frame.HandleAt(CPoint(150, 100)), 1);
    EXPECT_EQ(frame.HandleAt(CPoint(200, 100)), 2);
    EXPECT_EQ(frame.HandleAt(CPoint(200, 200)), 3);
    EXPECT_EQ(frame.HandleAt(CPoint(200, 300)), 4);
    EXPECT_EQ(frame.HandleAt(CPoint(150, 300)), 5);
    EXPECT_EQ(frame.HandleAt(CPoint(100, 300)), 6);
    EXPECT_EQ(frame.HandleAt(CPoint(100, 200)), 7);
    // 10 is the answer for a point inside the frame that hits no handle; dragging there moves the
    // whole frame, as the cursor below shows.
    EXPECT_EQ(frame.HandleAt(CPoint(150, 200)), 10);
    EXPECT_EQ(frame.CursorAt(CPoint(150, 200)), FrameCursor::SizeAll);
    EXPECT_EQ(frame.CursorAt(CPoint(100, 100)), FrameCursor::SizeNWSE);
    EXPECT_EQ(frame.CursorAt(CPoint(10, 10)), FrameCursor::None);
    // A printer DC keeps the frame but places no handles.
    CLabelFrameDraw printed;
    CRecordingDC printer(100, 100, 600, true);
    printed.SetFrame(&printer, 0, 0, 50, 50);
    // On a screen DC this corner would be handle 0. Without handles it counts as plain inside.
    EXPECT_EQ(printed.HandleAt(CPoint(0, 0)), 10);
    EXPECT_TRUE(printed.FrameContains(CPoint(10, 10)));
}

TEST(LabelOutlineDraw, ShapesOfTheKinds) {
    // Each row names a call that must appear in the log. The rounded kinds have a corner of 50 and
    // pass 100, because RoundRect takes the full width and height of the corner ellipse.
    struct Row {
        int kind;
        const char* first;
    } rows[] = {
        {0, "Ellipse(300,200,1460,1360)"},         {1, "Rectangle(300,200,750,840)"},
        {2, "RoundRect(300,200,750,840,100,100)"}, {3, "Ellipse(300,200,750,840)"},
        {4, "Rectangle(300,200,1140,780)"},        {5, "RoundRect(300,200,1140,780,100,100)"},
        {7, "Ellipse(300,200,1080,980)"},
    };
    CLabelObjDraw draw;
    for (const Row& row : rows) {
        CRecordingDC dc(2000, 2000);
        auto o = CLabelObj::Create(row.kind);
        draw.DrawOutline(&dc, o.get(), nullptr);
        EXPECT_GE(dc.Log().Find(row.first), 0) << row.kind;
        // Rebuilds the hole's circle from centre and half hole. Kind 0 gives
        // Ellipse(675,575,1085,985). A kind without a hole gives a circle of no size, which must
        // not be in the log.
        const CPoint c = o->GetRect().CenterPoint();
        const int r = o->GetHole() / 2;
        const std::string hole = "Ellipse(" + std::to_string(c.x - r) + "," +
                                 std::to_string(c.y - r) + "," + std::to_string(c.x + r) + "," +
                                 std::to_string(c.y + r) + ")";
        EXPECT_EQ(dc.Log().Find(hole) >= 0, o->IsCdKind()) << row.kind;
    }
}

TEST(LabelOutlineDraw, CaskCircleAndGuides) {
    CLabelObjDraw draw;
    {
        // 780 x 590: the circle of 780 moves up by 95.
        CLabelObjCdCask cask(CRect(0, 0, 780, 590), 100, 0);
        CRecordingDC dc(1000, 1000);
        draw.DrawOutline(&dc, &cask, nullptr);
        // The surplus of 780 - 590 = 190 is split evenly, so the circle runs from -95 to 685. It
        // is cut off at top and bottom, hence arcs and no full ellipse.
        EXPECT_GE(dc.Log().Find("Arc(0,-95,780,685"), 0);
        EXPECT_EQ(dc.Log().Find("Ellipse(0,-95"), -1);
    }
    {
        // With equal sides the whole circle fits and is drawn as an ellipse. The bleed of 20
        // widens the outer guide to -20 and 800 and reduces the hole's radius from 50 to 30 around
        // 390.
        CLabelObjCdCask round(CRect(0, 0, 780, 780), 100, 20);
        CRecordingDC dc(1000, 1000);
        draw.ShowGuides(TRUE);
        draw.DrawOutline(&dc, &round, nullptr);
        EXPECT_GE(dc.Log().Find("Ellipse(0,0,780,780)"), 0);
        EXPECT_GE(dc.Log().Find("Ellipse(-20,-20,800,800)"), 0) << "the bleed guide";
        EXPECT_GE(dc.Log().Find("Ellipse(360,360,420,420)"), 0) << "the hole less the bleed";
        draw.ShowGuides(FALSE);
    }
}

TEST(LabelOutlineDraw, ThickModeFollowsTheSetting) {
    CLabelObjRect rect(CRect(100, 100, 300, 200), 0);
    CBrush brush(RGB(255, 0, 0));
    CLabelObjDraw draw;
    for (int net : {1, 0}) {
        // Answers only the one entry under test and returns the caller's default for others. The
        // scope object is renewed in each pass, so the value of one pass does not reach the next.
        ScopedDocumentSettings settings([net](const char*, const char* entry, int def) {
            return std::string(entry) == "NetOrThick" ? net : def;
        });
        COwnedImageDC dc(400, 300);
        draw.DrawOutline(&dc, &rect, &brush);
        // Net mode fills with the brush; thick mode leaves the inside and puts
        // a black band just outside the cut line.
        EXPECT_EQ(dc.GetPixel(200, 150), net ? RGB(255, 0, 0) : RGB(255, 255, 255)) << net;
        // This point lies 12 above the top edge. The bleed is 0, so black here can only come from
        // the band of thick mode.
        EXPECT_EQ(dc.GetPixel(200, 88), net ? RGB(255, 255, 255) : RGB(0, 0, 0)) << net;
    }
}

TEST(LabelOutlineDraw, PrintableRegion) {
    CLabelObjDraw draw;
    CRgn region;
    CLabelObjCd cd;
    ASSERT_NE(draw.CreateOutlineRegion(&region, &cd, nullptr), 0);
    // The point is on the cut line at the height of the centre, where the bleed circle reaches out
    // to 290.
    EXPECT_TRUE(region.PtInRegion(300, 780)) << "inside the bleed";
    EXPECT_FALSE(region.PtInRegion(880, 780)) << "the printable hole is cut out";
    EXPECT_FALSE(region.PtInRegion(291, 191)) << "outside the disc";
    CLabelObjCdCask cask(CRect(0, 0, 780, 590), 100, 0);
    // The same region object is passed again, so each call has to replace what it held before.
    ASSERT_NE(draw.CreateOutlineRegion(&region, &cask, nullptr), 0);
    EXPECT_TRUE(region.PtInRegion(390, 2));
    // The circle has its centre at (390, 295) and radius 390. This corner is about 486 away from
    // it, while the point above is only 293 away.
    EXPECT_FALSE(region.PtInRegion(2, 2)) << "the corner lies outside the circle";
    EXPECT_EQ(draw.CreateOutlineRegion(nullptr, &cask, nullptr), 0);
    // With a DC the region is in its device units.
    COwnedImageDC dc(200, 200);
    // The mapping mode has to come first, because the extents take effect only in a mode that
    // allows setting them. 1000 logical units become 100 pixels, so 100 maps to 10 and 500 to 50.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(100, 100);
    CLabelObjRect rect(CRect(100, 100, 500, 500), 0);
    draw.CreateOutlineRegion(&region, &rect, &dc);
    RECT box;
    region.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(10, 10, 50, 50));
}
