// The effect-text drawer and the effect text's 3-D side: the dispatch, the
// viewport origin, the drawing context's DPI and printing flag, and the
// model's part in hit test, bounds, debug text, records and copies.
#include <gtest/gtest.h>

#include "EffectDrawTestUtil.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/Text3D.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

namespace {

// Makes a text with a built 3-D model. The turn is set first because Set3DRecord copies the block
// into the model: dx 40 and dy 30 become the eye's p 0.4 and q 0.3. Build3D comes last, since
// without a model it has nothing to build.
std::unique_ptr<CObjTextTrf> Cube(int x, int y, int w, int h) {
    auto t = BoxText(x, y, w, h);
    t->SetEffectKind(2);
    t->TrfData().dx = 40;
    t->TrfData().dy = 30;
    t->Set3DRecord(std::make_unique<C3DText>());
    t->Build3D();
    return t;
}

TEST(EffectDrawer, EmptyTextDrawsNothingAndLeavesTheClip) {
    CObjTextTrf t;
    t.SetRect({10, 10, 200, 80});
    CRecordingDC dc(300, 300);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 50, 50);
    dc.SelectClipRgn(&clip);
    // Selecting the clip may itself be logged, so the log is emptied here and whatever it holds
    // afterwards comes from Draw alone.
    dc.Log().Clear();
    t.Draw(&dc, nullptr, nullptr);
    EXPECT_TRUE(dc.Calls().empty()) << ::testing::PrintToString(dc.Calls());
    RECT box;
    dc.GetClipBox(&box);
    EXPECT_EQ(CRect(box), CRect(0, 0, 50, 50));
}

TEST(EffectDrawer, DecorationPicksTheRoad) {
    struct Case {
        BYTE decoration;
        bool shadow; // grey pixels
        bool model;  // drawn by the model: side faces in shades
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        auto t = BoxText(100, 100, 120, 60);
        t->TrfData().shadowKind = 1;
        t->TrfData().dx = 10;
        t->TrfData().dy = 10;
        t->TrfData().decoration = c.decoration;
        if (c.decoration == 2) {
            // Sides shaded from another colour: no exact grey by chance.
            t->TrfData().shadowColor = RGB(200, 100, 50);
            t->TrfData().dx = 40;
            t->TrfData().dy = 30;
            t->Set3DRecord(std::make_unique<C3DText>());
        }
        // BoxText ran the transform before the decoration fields above were changed.
        t->GetTransform()->SetForce();
        COwnedImageDC dc(400, 400);
        t->Draw(&dc, nullptr, nullptr);
        EXPECT_EQ(CountColor(dc.Image(), 0x808080) > 0, c.shadow) << int(c.decoration);
        // Black is the text's own colour, so decorations 0 to 2 must leave some of it and 3 must
        // leave none.
        const int ink = CountColor(dc.Image(), 0);
        EXPECT_EQ(ink > 0, c.decoration < 3) << int(c.decoration);
        // The total less the white pixels counts all inked ones. More of them than black ones
        // means that some pixels have another colour, such as a shaded side.
        if (c.model) {
            // The model's picture differs from the flat one: perspective and sides.
            EXPECT_GT(400 * 400 - CountColor(dc.Image(), 0xFFFFFF), ink);
        }
    }
}

TEST(EffectDrawer, WithoutAContextTheModelDrawsAt96DpiOnScreen) {
    // A pattern-filled cap shows the cell size the DPI pair gives.
    ScopedResourceModule module{LumoraResourceModule()};
    auto draw = [](const SDrawContext* context) {
        auto t = Cube(20, 20, 300, 150);
        t->TrfData().fillKind = 1;
        t->TrfData().pattern = 9;
        t->SetForeColor(RGB(0, 0, 255));
        // The DC has 300 dpi on purpose: if the fallback took its resolution from the DC, the
        // picture without a context would not match the one at 96.
        COwnedImageDC dc(400, 250, 300);
        if (context) {
            SDrawContext copy = *context;
            copy.dc = &dc;
            t->SetDrawContext(&copy);
            t->Draw(&dc, nullptr, nullptr);
            // The object was given the address of a local copy, so the pointer is cleared before
            // that copy goes out of scope.
            t->SetDrawContext(nullptr);
        } else {
            t->Draw(&dc, nullptr, nullptr);
        }
        return dc.Image().copy();
    };
    SDrawContext at96;
    at96.Init(96, 96);
    SDrawContext at300;
    at300.Init(300, 300);
    const QImage none = draw(nullptr);
    // Rules out two blank pictures comparing equal below.
    EXPECT_GT(CountColor(none, RGB(0, 0, 255)), 0);
    EXPECT_EQ(none, draw(&at96));
    // Shows that the picture does depend on the DPI; otherwise the equality above would prove
    // nothing.
    EXPECT_NE(none, draw(&at300));
}

TEST(EffectDrawer, ViewportOriginAndOffset) {
    for (BYTE decoration : {0, 2}) {
        // Each drawing gets a fresh object, so no state is carried from the plain picture to the
        // moved one.
        auto make = [&] {
            return decoration == 2 ? Cube(50, 60, 100, 40) : BoxText(50, 60, 100, 40);
        };
        COwnedImageDC plain(400, 400);
        make()->Draw(&plain, nullptr, nullptr);
        COwnedImageDC dc(400, 400);
        dc.SetViewportOrg(5, 7);
        const POINT offset{100, 50};
        make()->Draw(&dc, nullptr, &offset);
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(5, 7));
        // The same picture, moved by the offset and the DC's origin.
        const RECT a = InkBounds(plain.Image()), b = InkBounds(dc.Image());
        // The two shifts add up: 100 + 5 = 105 across and 50 + 7 = 57 down.
        EXPECT_EQ(b.left - a.left, 105) << int(decoration);
        EXPECT_EQ(b.top - a.top, 57) << int(decoration);
        EXPECT_EQ(b.right - a.right, 105) << int(decoration);
        // Only the flat box fills its frame exactly; the model is drawn in perspective, so for it
        // just the differences are compared.
        if (decoration == 0) {
            EXPECT_EQ(a.left, 50);
            EXPECT_EQ(a.top, 60);
        }
    }
}

TEST(EffectDrawer, ModelExtentInHitTestAndBounds) {
    auto t = Cube(1000, 1000, 600, 200);
    C3DText* m = t->Get3DRecord();
    const RECT s = m->GetScreenBounds();
    ASSERT_LT(s.left, s.right);
    RECT b;
    t->GetBounds(&b);
    // The model's screen bounds are relative to the frame's top-left, hence the 1000 added, and
    // the object's bounds must leave at least 4 units around them.
    EXPECT_LE(b.left, 1000 + s.left - 4);
    EXPECT_LE(b.top, 1000 + s.top - 4);
    EXPECT_GE(b.right, 1000 + s.right + 4);
    EXPECT_GE(b.bottom, 1000 + s.bottom + 4);
    const POINT inside{1000 + (s.left + s.right) / 2, 1000 + (s.top + s.bottom) / 2};
    EXPECT_TRUE(t->HitTest(nullptr, inside));
    EXPECT_FALSE(t->HitTest(nullptr, {1000 + s.right + 5, 1000 + s.top}));
    // Turned by 90 degrees about the frame's centre (1300, 1100).
    t->SetAngle(90);
    // The extent's middle turned a quarter about the frame's centre.
    const POINT mid{1000 + (s.left + s.right) / 2, 1000 + (s.top + s.bottom) / 2};
    // A quarter turn takes an offset (dx, dy) from the centre to (-dy, dx): a middle at (1310,
    // 1100) would be found at (1300, 1110).
    EXPECT_TRUE(t->HitTest(nullptr, {1300 - (mid.y - 1100), 1100 + (mid.x - 1300)}));
    // This point lies just within the right end of the unturned extent. After the turn the long
    // side stands upright, so it must miss.
    EXPECT_FALSE(t->HitTest(nullptr, {1000 + s.right - 5, 1100}));

    std::string info;
    t->AppendDebugInfo(info);
    EXPECT_EQ(
        info.rfind("Screen:(600 200)\nDist:800.000 Thick:60\nEye(r:900 p:0.400 q:0.300)\n", 0), 0u)
        << info;
    std::string none;
    BoxText(0, 0, 10, 10)->AppendDebugInfo(none);
    EXPECT_TRUE(none.empty());
}

TEST(EffectDrawer, Set3DRecordPushesTheBlock) {
    auto t = BoxText(0, 0, 600, 200);
    TextTrfData& d = t->TrfData();
    d.option3d = 1;
    d.dx = -30;
    d.dy = 20;
    d.depth = 10;
    d.angle3d = 90;
    d.thickness = 7;
    d.shadowColor = 0x123456;
    // The fields have to be set before this call, which hands them to the model; the checks below
    // run without Build3D.
    t->Set3DRecord(std::make_unique<C3DText>());
    const C3DText& m = *t->Get3DRecord();
    EXPECT_TRUE(m.IsWireFrame());
    EXPECT_DOUBLE_EQ(m.GetEyeP(), -0.3);
    EXPECT_DOUBLE_EQ(m.GetEyeQ(), 0.2);
    EXPECT_DOUBLE_EQ(m.GetDistance(), 400.0);
    // The model keeps twice the block's value, as its caps lie at plus and minus 7.
    EXPECT_EQ(m.GetThickness(), 14);
    EXPECT_EQ(m.GetSideColor(), 0x123456u);
    EXPECT_EQ(m.GetScreen().cx, 600);
    // The light from 90 degrees: (0, 30000) turned by -90.
    EXPECT_EQ(m.GetLight(0).x, 30000);
    EXPECT_EQ(m.GetLight(0).y, 0);
}

TEST(EffectDrawer, RecordsAndCopiesCarryTheModel) {
    auto t = Cube(10, 10, 300, 100);
    // Four different values give light 0 the point (1, 2) and light 1 the point (3, 4), so a
    // swapped or dropped coordinate would show.
    t->Get3DRecord()->SetLights(1, 2, 3, 4);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t->SerializeRecord(ar, TRUE);
        // Closing flushes the archive's buffer, so the length taken below covers the whole record.
        ar.Close();
    }
    const auto length = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));

    CObjTextTrf read;
    {
        // The type WORD is the list's to read.
        CMemFile in(bytes.data() + 2, static_cast<UINT>(bytes.size() - 2));
        CArchive ar(&in, CArchive::load);
        ar.SetObjectSchema(144);
        read.SerializeRecord(ar, TRUE);
    }
    ASSERT_NE(read.Get3DRecord(), nullptr);
    EXPECT_EQ(read.Get3DRecord()->GetLight(1).y, 4);
    CMemFile again;
    {
        CArchive ar(&again, CArchive::store);
        read.SerializeRecord(ar, TRUE);
        ar.Close();
    }
    // Storing the loaded object again must give a record of the same size; the bytes themselves
    // are not compared.
    EXPECT_EQ(again.GetLength(), length);

    CObjTextTrf copy(*t);
    ASSERT_NE(copy.Get3DRecord(), nullptr);
    // The copy needs a model of its own, because each object owns its model through a unique_ptr.
    EXPECT_NE(copy.Get3DRecord(), t->Get3DRecord());
    EXPECT_EQ(copy.Get3DRecord()->GetLight(0).y, 2);
    EXPECT_EQ(copy.Get3DRecord()->GetFaceCount(), t->Get3DRecord()->GetFaceCount());
}

} // namespace
