#pragma once
// Effect texts with made outlines, so that the transforms can be checked on
// exact boxes rather than on a font's glyphs.
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/TextOutline.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"

// A font size whose letter height exceeds every frame used here, so that
// fit-to-font keeps a y scale of 1.
constexpr int kTallFont = 65535;

// `chars` characters of w × h, each one closed box through its corners.
inline std::unique_ptr<CTextOutline> BoxOutline(int w, int h, int chars = 1,
                                                const std::string& text = "A") {
    auto o = std::make_unique<CTextOutline>();
    o->m_text = text;
    for (int i = 0; i < chars; ++i) {
        auto ch = std::make_unique<CCharOutline>();
        ch->m_width = w;
        ch->m_height = h;
        ch->AddPolygon(
            {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}},
            {OUTLINE_PT_MOVE, OUTLINE_PT_LINE, OUTLINE_PT_LINE, OUTLINE_PT_LINE, OUTLINE_PT_CLOSE});
        o->AddChar(std::move(ch));
    }
    o->m_width = w * chars;
    o->m_height = h;
    return o;
}

// An effect text of the kind with the frame (0, 0, fw, fh) whose cached
// outline is the given one.
inline std::unique_ptr<CObjTextTrf> MakeEffectText(DWORD kind, int fw, int fh, int fontSize,
                                                   std::unique_ptr<CTextOutline> outline) {
    auto t = std::make_unique<CObjTextTrf>();
    t->SetText(outline ? outline->m_text : std::string("A"));
    t->Data().fontSize = static_cast<WORD>(fontSize);
    t->SetRect({0, 0, fw, fh});
    t->SetEffectKindValue(kind);
    t->SetOutline(std::move(outline));
    t->SetTransform(CreateTextTrans(t.get()));
    return t;
}

// A transformed box of w × h in a frame of the same size: scales of 1, so
// that centred coordinates run ±w/2 and ±h/2.
inline std::unique_ptr<CObjTextTrf> TransformedBox(DWORD kind, int w, int h) {
    auto t = MakeEffectText(kind, w, h, kTallFont, BoxOutline(w, h));
    t->GetTransform()->Transform();
    return t;
}

// ConvertPoint on a point given and answered in centred coordinates.
inline POINT ConvertCentred(CTextTransBase& t, POINT centred, bool* ok = nullptr) {
    POINT p = t.FromCentred(centred);
    const bool result = t.ConvertPoint(&p);
    if (ok) *ok = result;
    return t.ToCentred(p);
}

inline std::vector<BYTE> StoreParams(CTextTransBase& t) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

inline void LoadParams(CTextTransBase& t, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    t.Serialize(ar);
}

// Every point of the working outline.
inline std::vector<POINT> WorkingPoints(const CTextTransBase& t) {
    std::vector<POINT> out;
    const CTextOutline* o = t.GetWorkingOutline();
    if (!o) return out;
    for (int i = 0; i < o->GetCharCount(); ++i)
        for (int j = 0; j < o->Char(i).GetPolygonCount(); ++j)
            for (const POINT& p : o->Char(i).Polygon(j))
                out.push_back(p);
    return out;
}
