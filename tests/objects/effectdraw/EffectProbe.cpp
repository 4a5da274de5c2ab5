// effect_probe OUT.png key=value...
// Draws one effect text (type=106, the default) or circle text (type=107)
// through the drawing road on white 24-bit pixels, writes them to OUT.png and
// prints "bounds L T R B" (the object's bounds, 0.1 mm). Keys:
//   common: type, text (UTF-8), size (0.1 pt, 400), face, canvas=W,H (px,
//           1000,1000), dpi (254: one pixel is 0.1 mm);
//   effect text: frame=W,H (0.1 mm, 600,200), at=X,Y (the frame's top-left,
//           200,400), kind, decoration, shadow (kind, 1), dx, dy, depth,
//           fill, outline (width; sets the outline flag), angle;
//   circle text: centre=X,Y (the canvas centre), radius, start, inside.
// decoration=2 builds the 3-D model as the effect page does: the model is
// created, given the block and built. Extra keys for the reference checks:
//   dump3d=1 prints the model's screen points and faces in drawing order
//   ("cap X Y", "face I R G B X0 Y0 .. X3 Y3"); box=W,H replaces the text's
//   outline by one box of that size.
// Exits 0.
//
// effect_probe --batch draws one picture for each line of its input,
// "OUT.png<TAB>key=value<TAB>...", printing "picture OUT.png", that
// picture's lines and "end": the picture checks draw hundreds, and starting
// a process each cost more than the drawing.
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/Text3D.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

namespace {

bool Pair(const std::map<std::string, std::string>& kv, const std::string& key, long* a, long* b) {
    auto it = kv.find(key);
    if (it == kv.end()) return false;
    return std::sscanf(it->second.c_str(), "%ld,%ld", a, b) == 2;
}

long Number(const std::map<std::string, std::string>& kv, const std::string& key, long def) {
    auto it = kv.find(key);
    return it == kv.end() ? def : std::strtol(it->second.c_str(), nullptr, 10);
}

std::unique_ptr<CTextOutline> Box(long w, long h) {
    auto o = std::make_unique<CTextOutline>();
    auto ch = std::make_unique<CCharOutline>();
    ch->m_width = static_cast<int32_t>(w);
    ch->m_height = static_cast<int32_t>(h);
    const LONG W = static_cast<LONG>(w), H = static_cast<LONG>(h);
    ch->AddPolygon(
        {{0, 0}, {W, 0}, {W, H}, {0, H}, {0, 0}},
        {OUTLINE_PT_MOVE, OUTLINE_PT_LINE, OUTLINE_PT_LINE, OUTLINE_PT_LINE, OUTLINE_PT_CLOSE});
    o->AddChar(std::move(ch));
    o->m_width = static_cast<int32_t>(w);
    o->m_height = static_cast<int32_t>(h);
    return o;
}

void Dump3D(C3DText& m) {
    m.Update();
    int32_t eye[3];
    m.GetEye(eye);
    for (const auto& poly : m.GetFrontCap())
        for (const Vertex& v : poly)
            std::printf("cap %d %d\n", v.sx, v.sy);
    for (int i = 0; i < m.GetFaceCount(); ++i) {
        const CFace& f = m.GetOrderedFace(i);
        COLORREF c = 0;
        const bool drawn = f.IsProjected() && f.Shade(eye, m.GetSideColor(), &c);
        std::printf("face %d %d %d %d %d", drawn ? 1 : 0, GetRValue(c), GetGValue(c), GetBValue(c),
                    static_cast<int>(&f - &m.GetFace(0)));
        for (int k = 0; k < 4; ++k)
            std::printf(" %d %d", f.V(k).sx, f.V(k).sy);
        std::printf("\n");
    }
}

using Keys = std::map<std::string, std::string>;

Keys ParseKeys(const std::vector<std::string>& args) {
    Keys kv;
    for (const std::string& a : args) {
        const size_t eq = a.find('=');
        if (eq != std::string::npos) kv[a.substr(0, eq)] = a.substr(eq + 1);
    }
    return kv;
}

void Draw(const std::string& out, Keys kv) {
    long cw = 1000, ch = 1000;
    Pair(kv, "canvas", &cw, &ch);
    const int dpi = static_cast<int>(Number(kv, "dpi", 254));
    COwnedImageDC dc(static_cast<int>(cw), static_cast<int>(ch), dpi);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpi, dpi);

    const long type = Number(kv, "type", 106);
    const std::string text = kv.count("text") ? kv["text"] : std::string("■■■");
    std::unique_ptr<CObjText> object;
    if (type == 107) {
        auto cir = std::make_unique<CObjTextCir>();
        cir->SetText(text);
        cir->Data().fontSize = static_cast<WORD>(Number(kv, "size", 400));
        if (kv.count("face")) cir->SetFace(kv["face"]);
        // The centre in 0.1 mm from the canvas's pixels.
        long cx = cw * 254 / dpi / 2, cy = ch * 254 / dpi / 2;
        Pair(kv, "centre", &cx, &cy);
        cir->CirData().centre = {static_cast<LONG>(cx), static_cast<LONG>(cy)};
        cir->CirData().radius = static_cast<WORD>(Number(kv, "radius", 300));
        cir->CirData().startAngle = static_cast<int16_t>(Number(kv, "start", 0));
        cir->CirData().inside = static_cast<BYTE>(Number(kv, "inside", 0));
        RECT placed;
        cir->SetRect({0, 0, 100, 100});
        cir->PlaceFrameOnArc(&placed);
        object = std::move(cir);
    } else {
        auto trf = std::make_unique<CObjTextTrf>();
        trf->SetText(text);
        trf->Data().fontSize = static_cast<WORD>(Number(kv, "size", 400));
        if (kv.count("face")) trf->SetFace(kv["face"]);
        long fw = 600, fh = 200, x = 200, y = 400;
        Pair(kv, "frame", &fw, &fh);
        Pair(kv, "at", &x, &y);
        trf->SetRect({static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + fw),
                      static_cast<LONG>(y + fh)});
        trf->SetEffectKindValue(static_cast<DWORD>(Number(kv, "kind", 0)));
        TextTrfData& d = trf->TrfData();
        d.fillKind = static_cast<BYTE>(Number(kv, "fill", 0));
        if (kv.count("outline")) {
            d.outlineFlag = 1;
            d.outlineWidth = static_cast<BYTE>(Number(kv, "outline", 1));
        }
        const int decoration = static_cast<int>(Number(kv, "decoration", 0));
        d.decoration = static_cast<BYTE>(decoration);
        d.shadowKind = static_cast<BYTE>(Number(kv, "shadow", 1));
        d.dx = static_cast<int8_t>(Number(kv, "dx", d.dx));
        d.dy = static_cast<int8_t>(Number(kv, "dy", d.dy));
        d.depth = static_cast<WORD>(Number(kv, "depth", d.depth));
        trf->SetAngle(static_cast<int>(Number(kv, "angle", 0)));
        long bw, bh;
        if (Pair(kv, "box", &bw, &bh)) {
            auto box = Box(bw, bh);
            box->m_text = trf->GetText();
            trf->SetOutline(std::move(box));
        }
        trf->SetTransform(CreateTextTrans(trf.get()));
        if (decoration == 2) {
            trf->Set3DRecord(std::make_unique<C3DText>());
            trf->Build3D();
        }
        object = std::move(trf);
    }

    SDrawContext context;
    context.Init(dpi, dpi);
    context.dc = &dc;
    CDMObjDrawer drawer(&context);
    drawer.Visit(object.get());

    RECT b{};
    object->GetBounds(&b);
    std::printf("bounds %d %d %d %d\n", static_cast<int>(b.left), static_cast<int>(b.top),
                static_cast<int>(b.right), static_cast<int>(b.bottom));
    if (Number(kv, "dump3d", 0) != 0)
        if (auto* trf = dynamic_cast<CObjTextTrf*>(object.get()); trf && trf->Get3DRecord())
            Dump3D(*trf->Get3DRecord());
    dc.Image().convertToFormat(QImage::Format_RGB888).save(QString::fromLocal8Bit(out.c_str()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: effect_probe OUT.png key=value... | effect_probe --batch\n");
        return 0;
    }
    // The pattern fills draw from the program's pattern strips.
    ScopedResourceModule resources{LumoraResourceModule()};
    if (std::string(argv[1]) != "--batch") {
        Draw(argv[1], ParseKeys(std::vector<std::string>(argv + 2, argv + argc)));
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '\t');)
            fields.push_back(f);
        if (fields.empty() || fields[0].empty()) continue;
        std::printf("picture %s\n", fields[0].c_str());
        Draw(fields[0], ParseKeys(std::vector<std::string>(fields.begin() + 1, fields.end())));
        std::printf("end\n");
        std::fflush(stdout);
    }
    return 0;
}
