// The 3-D text model: camera, shading, sorting and drawing, and building it
// from an effect text's outline.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EffectDrawTestUtil.h"
#include "objects/effects/3DVisitor.h"
#include "objects/effects/Text3D.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// A 3-D effect text over a box outline (or the given one) in a w x h frame.
std::unique_ptr<CObjTextTrf> Box3D(int w, int h, std::unique_ptr<CTextOutline> o = nullptr) {
    auto t = MakeEffectText(0, w, h, kTallFont, o ? std::move(o) : BoxOutline(w, h));
    t->SetEffectKind(2);
    t->TrfData().thickness = 5; // caps at depth +-5
    t->Set3DRecord(std::make_unique<C3DText>());
    t->Build3D();
    return t;
}

TEST(Model3D, NewModelAndSetters) {
    C3DText m;
    EXPECT_EQ(m.GetThickness(), 10);
    EXPECT_EQ(m.GetDistance(), 1000.0);
    int32_t e[3];
    m.GetEye(e);
    EXPECT_EQ(e[0], 900);
    EXPECT_EQ(e[1], 0);
    EXPECT_EQ(e[2], 0);

    m.SetThickness(0);
    EXPECT_EQ(m.GetThickness(), 2);
    m.SetEye(1.0, 0.2);
    EXPECT_DOUBLE_EQ(m.GetEyeP(), 0.7);
    EXPECT_DOUBLE_EQ(m.GetEyeQ(), 0.2);
    m.SetEye(-3.0, 0.0);
    EXPECT_DOUBLE_EQ(m.GetEyeP(), -0.7);

    // The light angle needs a screen.
    m.SetLights(1, 2, 3, 4);
    m.SetLightAngle(0);
    EXPECT_EQ(m.GetLight(0).x, 1);
    m.SetScreen(0, 0);
    EXPECT_EQ(m.GetScreen().cx, 5);
    EXPECT_EQ(m.GetScreen().cy, 5);
    EXPECT_EQ(m.GetProjectionCentre().x, 2);
    EXPECT_EQ(m.GetProjectionCentre().y, 2);
    m.SetScreen(600, 200);
    m.SetLightAngle(0);
    EXPECT_EQ(m.GetLight(0).x, 0);
    EXPECT_EQ(m.GetLight(0).y, 30000);
    EXPECT_EQ(m.GetLight(1).x, 0);
    EXPECT_EQ(m.GetLight(1).y, -30000);
    m.SetLightAngle(90); // -90 folded to 270
    EXPECT_EQ(m.GetLight(0).x, 30000);
    EXPECT_EQ(m.GetLight(1).x, -30000);

    m.SetFaceColor(0x112233);
    m.SetEdgeColor(0x445566);
    m.SetEdgeColor(0x112233); // the face colour: kept as it was
    EXPECT_EQ(m.GetEdgeColor(), 0x445566u);

    std::string info;
    m.AppendDebugInfo(info);
    EXPECT_EQ(info, "Screen:(600 200)\nDist:1000.000 Thick:2\nEye(r:900 p:-0.700 q:0.000)\n");
}

TEST(Model3D, ShadingTable) {
    // A face in the plane x = 0 whose normal is +x, centred at (0, 5, 5).
    C3DCamera camera;
    Vertex v0{0, 10, 10}, v1{0, 0, 10}, v2{0, 0, 0}, v3{0, 10, 0};
    struct Case {
        const char* name;
        int32_t eye[3];
        double light[3]; // L2 - L1 direction
        COLORREF side;
        bool drawn;
        COLORREF color;
    } cases[] = {
        // Normal, light and eye direction coincide: diffuse 1, specular 1.
        {"coincide", {-100, 5, 5}, {1, 0, 0}, RGB(100, 0, 0), true, RGB(255, 153, 153)},
        {"coincide black", {-100, 5, 5}, {1, 0, 0}, RGB(0, 0, 0), true, RGB(255, 255, 255)},
        // Light along the face: ambient only.
        {"grazing", {-100, 5, 5}, {0, 1, 0}, RGB(200, 100, 50), true, RGB(140, 70, 35)},
        // Half lit: diffuse cos 60.
        {"sixty",
         {-100, 5, 5},
         {0.5, 0.8660254037844386, 0},
         RGB(100, 100, 100),
         true,
         RGB(120, 120, 120)},
        {"turned away", {100, 5, 5}, {1, 0, 0}, RGB(100, 0, 0), false, 0},
        {"eye on the centre", {0, 5, 5}, {1, 0, 0}, RGB(100, 0, 0), false, 0},
    };
    for (const Case& c : cases) {
        CFace f(&camera, v0, v1, v2, v3);
        const double l1[3] = {0, 0, 0};
        const double l2[3] = {c.light[0] * 30000, c.light[1] * 30000, c.light[2] * 30000};
        f.SetLights(l1, l2);
        COLORREF got = 0;
        EXPECT_EQ(f.Shade(c.eye, c.side, &got), c.drawn) << c.name;
        if (c.drawn) {
            EXPECT_NEAR(GetRValue(got), GetRValue(c.color), 1) << c.name;
            EXPECT_NEAR(GetGValue(got), GetGValue(c.color), 1) << c.name;
            EXPECT_NEAR(GetBValue(got), GetBValue(c.color), 1) << c.name;
        }
    }
    // A face without area has no normal and is not drawn.
    CFace flat(&camera, v0, v0, v2, v2);
    COLORREF got;
    const int32_t eye[3] = {-100, 5, 5};
    EXPECT_FALSE(flat.Shade(eye, RGB(1, 2, 3), &got));
    // Far-off vertices from a damaged record: no overflow in the normal.
    CFace huge(&camera, Vertex{0, INT32_MAX, INT32_MAX}, Vertex{0, INT32_MIN, INT32_MAX},
               Vertex{0, INT32_MIN, INT32_MIN}, Vertex{0, INT32_MAX, INT32_MIN});
    const int32_t far[3] = {INT32_MIN, 0, 0};
    huge.Shade(far, RGB(1, 2, 3), &got);
}

TEST(Model3D, SquareGivesFourCapPointsAndFourQuads) {
    auto t = Box3D(100, 60);
    C3DText* m = t->Get3DRecord();
    ASSERT_EQ(m->GetFrontCap().size(), 1u);
    ASSERT_EQ(m->GetBackCap().size(), 1u);
    EXPECT_EQ(m->GetFrontCap()[0].size(), 4u);
    EXPECT_EQ(m->GetFaceCount(), 4);
    // Centred on the text's middle, y up, caps at depth +-thickness / 2.
    for (const Vertex& v : m->GetFrontCap()[0]) {
        EXPECT_EQ(v.x, 5);
        EXPECT_EQ(std::abs(v.y), 50);
        EXPECT_EQ(std::abs(v.z), 30);
    }
    for (const Vertex& v : m->GetBackCap()[0])
        EXPECT_EQ(v.x, -5);
    // Thickness 30 stores 60 and rebuilds the caps at x = +-30.
    m->SetThickness(30);
    EXPECT_EQ(m->GetThickness(), 60);
    m->Update();
    EXPECT_EQ(m->GetFrontCap()[0][0].x, 30);
    EXPECT_EQ(m->GetBackCap()[0][0].x, -30);
    EXPECT_EQ(m->GetFaceCount(), 4);
}

TEST(Model3D, TwoCharactersAndRepeatedPoints) {
    auto o = BoxOutline(50, 40, 2);
    // A repeated point in the second character is kept once.
    auto& poly = o->Char(1).Polygon(0);
    auto& types = o->Char(1).Types(0);
    poly.insert(poly.begin() + 2, poly[2]);
    types.insert(types.begin() + 2, OUTLINE_PT_LINE);
    auto t = Box3D(100, 40, std::move(o));
    C3DText* m = t->Get3DRecord();
    EXPECT_EQ(m->GetFrontCap().size(), 2u);
    EXPECT_EQ(m->GetBackCap().size(), 2u);
    EXPECT_EQ(m->GetFrontCap()[1].size(), 4u);
    EXPECT_EQ(m->GetFaceCount(), 8);

    // Without a model there is nothing to build.
    auto plain = MakeEffectText(0, 100, 40, kTallFont, BoxOutline(100, 40));
    EXPECT_EQ(plain->Build3D(), nullptr);
    EXPECT_EQ(plain->Get3DRecord(), nullptr);
}

// The faces drawn (not turned away) from an eye turn, as their centres.
std::vector<std::vector<int>> DrawnFaces(C3DText& m) {
    m.Update();
    int32_t eye[3];
    m.GetEye(eye);
    std::vector<std::vector<int>> out;
    for (int i = 0; i < m.GetFaceCount(); ++i) {
        COLORREF c;
        const CFace& f = m.GetOrderedFace(i);
        if (f.Shade(eye, m.GetSideColor(), &c))
            out.push_back({f.Centre()[0], f.Centre()[1], f.Centre()[2]});
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Model3D, BothWindingsShowTheSameWalls) {
    // A box walked both ways, with a hole walked against it.
    auto make = [](bool reversed) {
        auto o = std::make_unique<CTextOutline>();
        o->m_text = "A";
        auto ch = std::make_unique<CCharOutline>();
        ch->m_width = 100;
        ch->m_height = 60;
        std::vector<POINT> outer = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
        std::vector<POINT> hole = {{30, 20}, {30, 40}, {70, 40}, {70, 20}};
        if (reversed) {
            std::reverse(outer.begin(), outer.end());
            std::reverse(hole.begin(), hole.end());
        }
        const std::vector<BYTE> t = {OUTLINE_PT_MOVE, OUTLINE_PT_LINE, OUTLINE_PT_LINE,
                                     OUTLINE_PT_CLOSE};
        ch->AddPolygon(outer, t);
        ch->AddPolygon(hole, t);
        o->AddChar(std::move(ch));
        o->m_width = 100;
        o->m_height = 60;
        return Box3D(100, 60, std::move(o));
    };
    auto a = make(false);
    auto b = make(true);
    for (auto* t : {a.get(), b.get()}) {
        t->Get3DRecord()->SetEye(0.5, 0.4);
    }
    const auto fa = DrawnFaces(*a->Get3DRecord());
    const auto fb = DrawnFaces(*b->Get3DRecord());
    EXPECT_EQ(fa, fb);
    // Seen from the right and above: the outer right and top walls and the
    // hole's left and bottom walls.
    EXPECT_EQ(fa.size(), 4u);
}

TEST(Model3D, SortIsFarToNearAndStable) {
    auto t = Box3D(200, 60);
    C3DText* m = t->Get3DRecord();
    m->SetEye(0.3, 0.2);
    m->Update();
    int32_t eye[3];
    m->GetEye(eye);
    auto dist = [&](const CFace& f) {
        double s = 0;
        for (int a = 0; a < 3; ++a)
            s += std::pow(double(eye[a]) - f.Centre()[a], 2);
        return std::sqrt(s);
    };
    for (int i = 1; i < m->GetFaceCount(); ++i)
        EXPECT_GE(dist(m->GetOrderedFace(i - 1)), dist(m->GetOrderedFace(i)));
    // Straight on, the top and bottom walls are equally far: the earlier first.
    m->SetEye(0.0, 0.0);
    m->Update();
    std::vector<const CFace*> order;
    for (int i = 0; i < m->GetFaceCount(); ++i)
        order.push_back(&m->GetOrderedFace(i));
    for (int i = 1; i < m->GetFaceCount(); ++i)
        if (dist(*order[i - 1]) == dist(*order[i])) {
            EXPECT_LT(order[i - 1], order[i]);
        }
}

TEST(Model3D, PointsBehindTheEyeAreLeftOut) {
    auto t = Box3D(100, 60);
    C3DText* m = t->Get3DRecord();
    // An eye 20 units before the middle, inside the thickness of 60.
    m->SetThickness(30);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        int32_t r = 20;
        double p = 0, q = 0, d = 1000;
        DWORD face = 0xFF, side = 0xFF00;
        int32_t l[4] = {0, 0, 1, 1}, th = 60, w = 100, h = 60;
        ar << r << p << q << face << side << l[0] << l[1] << l[2] << l[3] << th << w << h << d;
        ar.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    m->Serialize(in);
    m->Update();
    for (const Vertex& v : m->GetFrontCap()[0])
        EXPECT_FALSE(v.visible);
    for (const Vertex& v : m->GetBackCap()[0])
        EXPECT_TRUE(v.visible);
    CRecordingDC dc(200, 200);
    m->Draw(&dc, 0, nullptr);
    // The front cap is left out, and so is every face reaching it.
    EXPECT_EQ(IndexOf(dc.Calls(), "Polygon"), -1);
    EXPECT_EQ(IndexOf(dc.Calls(), "Polyline"), -1);
}

TEST(Model3D, HugeOutlinesGiveAnEmptyModel) {
    auto o = std::make_unique<CTextOutline>();
    o->m_text = "A";
    auto ch = std::make_unique<CCharOutline>();
    ch->m_width = 1000;
    ch->m_height = 100;
    std::vector<POINT> pts;
    std::vector<BYTE> types;
    for (int i = 0; i < 400001; ++i) {
        pts.push_back({i % 1000, i % 2 ? 0 : 100});
        types.push_back(i == 0 ? OUTLINE_PT_MOVE : OUTLINE_PT_LINE);
    }
    types.back() = OUTLINE_PT_CLOSE;
    ch->AddPolygon(pts, types);
    o->AddChar(std::move(ch));
    o->m_width = 1000;
    o->m_height = 100;
    auto t = Box3D(1000, 100, std::move(o));
    EXPECT_TRUE(t->Get3DRecord()->IsEmpty());
    CRecordingDC dc(100, 100);
    t->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(IndexOf(dc.Calls(), "Polygon"), -1);
}

TEST(Model3D, CapFillsRestoreTheClipTheyFound) {
    for (BYTE fill : {0, 1, 2}) {
        auto t = Box3D(100, 60);
        t->TrfData().fillKind = fill;
        t->TrfData().pattern = 3;
        t->TrfData().gradDirection = 8;
        COwnedImageDC dc(300, 300);
        CRgn clip;
        clip.CreateRectRgn(5, 5, 290, 290);
        dc.SetViewportOrg(7, 9);
        t->SetRect({50, 50, 150, 110});
        t->Draw(&dc, &clip, nullptr);
        RECT box;
        EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION) << int(fill);
        EXPECT_EQ(CRect(box), CRect(-2, -4, 283, 281)) << int(fill);
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(7, 9));
        // The cap is filled in the face colour (black by default).
        EXPECT_GT(CountColor(dc.Image(), 0), 0) << int(fill);
    }
}

} // namespace
