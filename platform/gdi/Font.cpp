/*
 * Wraps a LOGFONT in a registered font object and later turns it into something that can be drawn.
 * The creating functions fill a record and meet in the global CreateFontIndirect, and the CFont
 * creators attach the handle it returns. At drawing time DCLogFont reads the record of the font
 * selected into a DC, and RealizeDCFont scales it to device pixels and asks FontInstance for the
 * realised font. Through that scaling a height keeps its sign, because a negative one measures the
 * em and a positive one the whole cell.
 */
#include "platform/gdi/Font.h"

#include "platform/core/MulDiv.h"
#include "platform/gdi/ScreenDC.h"

#include <cmath>
#include <cstring>

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto data = std::make_shared<FontData>();
    data->lf = *lf;
    // The face is kept whole-character and terminated, whatever came in.
    SetLogFontFace(data->lf, std::string(lf->lfFaceName, strnlen(lf->lfFaceName, LF_FACESIZE)));
    return GdiRegister(data);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    SetLogFontFace(lf, face ? face : "");
    return CreateFontIndirect(&lf);
}

bool GetLogFontOf(HGDIOBJ font, LOGFONT* lf) {
    auto data = GdiLookupAs<FontData>(font, GdiObjectData::Kind::Font);
    if (!data || !lf) return false;
    *lf = data->lf;
    return true;
}

int EnumFontFamiliesEx(HDC, LOGFONT* lf, FONTENUMPROC proc, LPARAM lParam, DWORD) {
    if (!lf || !proc) return 0;
    return FontCatalog::Instance().Enumerate(*lf, proc, lParam);
}

int EnumFontFamilies(HDC, const char* face, FONTENUMPROC proc, LPARAM lParam) {
    if (!proc) return 0;
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    SetLogFontFace(lf, face ? face : "");
    return FontCatalog::Instance().Enumerate(lf, proc, lParam, true);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    return Attach(::CreateFontIndirect(lf));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, face));
}

BOOL CFont::CreatePointFont(int pointSize, const char* face, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    SetLogFontFace(lf, face ? face : "");
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
    if (!lf) return FALSE;
    LOGFONT copy = *lf;
    // At 96 dpi an lfHeight of 120, which is twelve points, becomes 120 * 96 / 720 = 16 pixels.
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : GetScreenDpi();
    // Tenths of a point to device pixels, then to the DC's logical units.
    POINT pt{0, MulDiv(lf->lfHeight, dpi, 720)};
    // DPtoLP maps points, not lengths, so the device origin is mapped too and subtracted below;
    // otherwise an offset in the mapping would end up in the font size.
    POINT origin{0, 0};
    if (dc) {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&origin);
    }
    // Negative asks for an em of this height, and abs makes the result the same whichever way the
    // DC's y axis runs.
    copy.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&copy);
}

int CFont::GetLogFont(LOGFONT* lf) const {
    return GetLogFontOf(m_hObject, lf) ? static_cast<int>(sizeof(LOGFONT)) : 0;
}

CFont* CFont::FromHandle(HFONT h) {
    return static_cast<CFont*>(FromHandleAs(h, [] { return std::make_unique<CFont>(); }));
}

LOGFONT DCLogFont(const CDC& dc) {
    LOGFONT lf{};
    // Data of another kind is not a FontData, so it must not reach the cast and gets the default
    // record instead.
    if (auto data = dc.CurrentFontData(); data && data->kind == GdiObjectData::Kind::Font)
        return static_cast<const FontData&>(*data).lf;
    // The system font of a Japanese desktop: a Japanese face, 16 pixels.
    const QTransform t = dc.LogicalToDevice();
    // Dividing by the scale lets RealizeDCFont multiply it back: at scale 2 the height is 8
    // logical units, then 16 device pixels. A zero scale counts as 1 to keep the division defined.
    const double sy = std::abs(t.m22()) > 0 ? std::abs(t.m22()) : 1.0;
    lf.lfHeight = static_cast<LONG>(std::lround(16 / sy));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    return lf;
}

std::shared_ptr<FontInstance> RealizeDCFont(const CDC& dc) {
    LOGFONT lf = DCLogFont(dc);
    const QTransform t = dc.LogicalToDevice();
    const double sx = std::abs(t.m11()), sy = std::abs(t.m22());
    if (lf.lfHeight != 0) {
        // Bounded before rounding so that the result fits a LONG, and raised to at least 1, since
        // a height of 0 would ask for the default size.
        const LONG h = static_cast<LONG>(
            std::lround(std::min(std::abs(static_cast<double>(lf.lfHeight)) * sy, 1e6)));
        lf.lfHeight = lf.lfHeight < 0 ? -std::max<LONG>(h, 1) : std::max<LONG>(h, 1);
    }
    // A width of 0 stays 0, which leaves the face its own proportions.
    if (lf.lfWidth != 0)
        lf.lfWidth = std::max<LONG>(1, static_cast<LONG>(std::lround(std::min(
                                           std::abs(static_cast<double>(lf.lfWidth)) * sx, 1e6))));
    return FontInstance::Get(lf);
}
