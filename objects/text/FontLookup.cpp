/*
 * Turns a face name and a size in tenths of a point into a LOGFONT by enumerating the system's
 * fonts. FillLogFont prepares a bare LOGFONT for each name it tries and passes it to FindFont,
 * whose callback AcceptFont records matches in a FontSearch reached through lParam. Height and
 * width are set last, because a successful lookup overwrites the whole structure.
 */
#include "objects/text/FontLookup.h"

#include <cstring>
#include <string>

#include "platform/core/MulDiv.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/Font.h"

int PointSizeToLometric(int pointSize) {
    if (pointSize == 0) return 0;
    // MulDiv rounds, then the division by ten truncates: 240 gives 847 and then 84.
    return MulDiv(pointSize, 254, 72) / 10;
}

namespace {

struct FontSearch {
    std::string face;
    LOGFONT found{};
    bool ansi = false;
    bool shiftJis = false;
};

int AcceptFont(const LOGFONT* lf, const TEXTMETRIC*, DWORD fontType, LPARAM lParam) {
    auto* search = reinterpret_cast<FontSearch*>(lParam);
    if (!(fontType & TRUETYPE_FONTTYPE)) return 1;
    if (lf->lfCharSet != ANSI_CHARSET && lf->lfCharSet != SHIFTJIS_CHARSET) return 1;
    if (std::string(lf->lfFaceName, strnlen(lf->lfFaceName, LF_FACESIZE)) != search->face) return 1;
    if (lf->lfCharSet == SHIFTJIS_CHARSET) {
        search->found = *lf;
        search->shiftJis = true;
        return 0; // a Japanese face is the best there is
    }
    search->found = *lf;
    search->ansi = true;
    // An ANSI match does not stop the enumeration, since a SHIFTJIS entry of the same name may
    // still follow and replace it.
    return 1;
}

} // namespace

BOOL FindFont(LOGFONT& lf, CDC* dc) {
    FontSearch search;
    search.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    if (search.face.empty()) return FALSE;
    EnumFontFamiliesEx(dc ? dc->GetSafeHdc() : nullptr, &lf, AcceptFont,
                       reinterpret_cast<LPARAM>(&search), 0);
    if (!search.shiftJis && !search.ansi) return FALSE;
    lf = search.found;
    return TRUE;
}

void FillLogFont(LOGFONT* lf, CDC* dc, std::string_view face, int pointSize, BOOL vertical) {
    if (!lf) return;
    bool found = false;
    // Vertical writing starts at attempt 0 with the "@" name and falls back to attempt 1;
    // horizontal writing gets attempt 1 alone.
    for (int attempt = vertical ? 0 : 1; attempt < 2 && !found; ++attempt) {
        *lf = LOGFONT{};
        lf->lfCharSet = DEFAULT_CHARSET;
        lf->lfPitchAndFamily = DEFAULT_PITCH;
        std::string name(face);
        if (attempt == 0) name.insert(0, 1, '@');
        SetLogFontFace(*lf, name);
        found = FindFont(*lf, dc);
    }
    if (!found) {
        *lf = LOGFONT{};
        lf->lfCharSet = SHIFTJIS_CHARSET;
        lf->lfPitchAndFamily = DEFAULT_PITCH;
    }
    // A negative lfHeight asks for the character height, without the internal leading.
    lf->lfHeight = -PointSizeToLometric(pointSize);
    lf->lfWidth = 0;
}

int CopyFirstChar(const char* text, char* out) {
    if (!out) return 0;
    out[0] = '\0';
    if (!text || !*text) return 0;
    const std::string_view s(text);
    const size_t n = Utf8Next(s, 0);
    std::memcpy(out, text, n);
    out[n] = '\0';
    // The result counts code page bytes, not the bytes copied: a kanji of three UTF-8 bytes
    // answers 2.
    return static_cast<int>(Cp932Length(s.substr(0, n)) >= 2 ? 2 : 1);
}
