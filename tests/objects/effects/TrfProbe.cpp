// trf_probe KIND FRAME_W FRAME_H FONT_SIZE
// Reads "W H" (the width and cell height of a one-character outline) and then
// one "x y" per line of one closed polygon from standard input, bends it with
// the transform of the effect kind in an effect text of that frame and font
// size, and prints "ok" and the converted points in input order, "fail" when
// the conversion fails, or "unconverted" when none ran. Always exits 0.
// An optional fifth argument gives the transform's parameter record in hex
// (y scale, letter height, the kind's parameters), read before converting.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/TextOutline.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::puts("fail");
        return 0;
    }
    const long kind = std::strtol(argv[1], nullptr, 10);
    const long frameW = std::strtol(argv[2], nullptr, 10);
    const long frameH = std::strtol(argv[3], nullptr, 10);
    const long fontSize = std::strtol(argv[4], nullptr, 10);

    long w = 0, h = 0;
    std::vector<POINT> points;
    if (!(std::cin >> w >> h)) {
        std::puts("fail");
        return 0;
    }
    long x, y;
    while (std::cin >> x >> y)
        points.push_back({static_cast<LONG>(x), static_cast<LONG>(y)});

    CObjTextTrf text;
    text.SetText("A");
    text.Data().fontSize = static_cast<WORD>(fontSize);
    text.SetRect({0, 0, static_cast<LONG>(frameW), static_cast<LONG>(frameH)});
    text.SetEffectKindValue(static_cast<DWORD>(kind));

    auto outline = std::make_unique<CTextOutline>();
    outline->m_text = std::string(1, 'A');
    outline->m_width = static_cast<int32_t>(w);
    outline->m_height = static_cast<int32_t>(h);
    auto ch = std::make_unique<CCharOutline>();
    ch->m_width = static_cast<int32_t>(w);
    ch->m_height = static_cast<int32_t>(h);
    if (!points.empty()) {
        std::vector<BYTE> types(points.size(), OUTLINE_PT_LINE);
        types.front() = OUTLINE_PT_MOVE;
        types.back() = OUTLINE_PT_CLOSE;
        ch->AddPolygon(points, types);
    }
    outline->AddChar(std::move(ch));
    text.SetOutline(std::move(outline));
    text.SetTransform(CreateTextTrans(&text));
    if (argc > 5) {
        std::vector<BYTE> record;
        const std::string hex = argv[5];
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            record.push_back(static_cast<BYTE>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        try {
            CMemFile file(record.data(), static_cast<UINT>(record.size()));
            CArchive ar(&file, CArchive::load);
            text.GetTransform()->Serialize(ar);
        } catch (...) {
            std::puts("fail");
            return 0;
        }
    }

    bool converted = false;
    if (!text.GetTransform()->Transform(&converted)) {
        std::puts("fail");
        return 0;
    }
    if (!converted) {
        std::puts("unconverted");
        return 0;
    }
    std::puts("ok");
    const CTextOutline* result = text.GetTransform()->GetWorkingOutline();
    if (result && result->GetCharCount() > 0 && result->Char(0).GetPolygonCount() > 0)
        for (const POINT& p : result->Char(0).Polygon(0))
            std::printf("%d %d\n", static_cast<int>(p.x), static_cast<int>(p.y));
    return 0;
}
