/*
 * Plain records and constants matching the Windows GDI layouts, passed between the program and the
 * font code. The size assertions pin the records whose byte layout matters, so a wider LONG or a
 * reordered member stops the build. Enumeration records put the basic record first, which lets a
 * callback typed for LOGFONT and TEXTMETRIC receive the extended ones. Glyph outlines are a byte
 * stream of polygon headers and curve records whose coordinates pass through ToFIXED and
 * FromFIXED.
 */
#pragma once
// Font, text-metric and glyph-outline records with the layouts and values the
// program's code and its stored data were written against.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

// Face names are kept in UTF-8 in memory (cut at a whole character); the
// layout is the 60-byte record of the platform.
struct LOGFONT {
    // By GDI convention a positive height asks for the cell height, a negative one for the em
    // height.
    LONG lfHeight;
    LONG lfWidth;
    // GDI counts tenths of a degree counter-clockwise, so 900 is a quarter turn.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminator takes one of the 32 bytes, leaving room for ten kanji at three UTF-8 bytes
    // each.
    CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 60);
typedef LOGFONT LOGFONTA;
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
// Eleven LONGs and nine BYTEs make 53 bytes, which alignment pads to 56.
static_assert(sizeof(TEXTMETRIC) == 56);

struct NEWTEXTMETRIC : TEXTMETRIC {
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

struct FONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};

struct NEWTEXTMETRICEX {
    NEWTEXTMETRIC ntmTm;
    FONTSIGNATURE ntmFontSig;
};

struct ENUMLOGFONTEX {
    LOGFONT elfLogFont;
    CHAR elfFullName[LF_FULLFACESIZE];
    CHAR elfStyle[LF_FACESIZE];
    CHAR elfScript[LF_FACESIZE];
};

typedef int (*FONTENUMPROC)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD fontType, LPARAM lParam);

// The advance is A + B + C, where A and C may be negative. As B is unsigned the sum is too: -2 + 1
// + 0 gives 4294967295 until it is converted back to int.
struct ABC {
    int abcA;
    UINT abcB;
    int abcC;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};

// The low word comes first, so on a little-endian machine the record has the bytes of one 32-bit
// 16.16 number.
struct FIXED {
    WORD fract;
    SHORT value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct POINTFX {
    FIXED x;
    FIXED y;
};

// In GDI's stream cb counts this header and the contour's curve records after it, so adding cb
// leads to the next contour.
struct TTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};

// The array is declared with one point but extends to cpfx points: a record takes 12 + 8 * (cpfx -
// 1) bytes, 28 for three points.
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
static_assert(sizeof(TTPOLYGONHEADER) == 16 && sizeof(TTPOLYCURVE) == 12);

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
// A zeroed LOGFONT asks for ANSI_CHARSET, not for this value, so it has to be set explicitly.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;

// Weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// Precision, quality, pitch and family.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE CLEARTYPE_NATURAL_QUALITY = 6;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
// In GDI's tmPitchAndFamily this bit is set for variable pitch, the reverse of its name and of
// FIXED_PITCH.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Font types handed to enumeration callbacks.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
constexpr DWORD NTM_REGULAR = 0x00000040;
constexpr DWORD NTM_BOLD = 0x00000020;
constexpr DWORD NTM_ITALIC = 0x00000001;
constexpr DWORD NTM_TT_OPENTYPE = 0x00040000;

// GetGlyphOutline formats and outline record types.
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_NATIVE = 2;
constexpr UINT GGO_BEZIER = 3;
// This and GGO_UNHINTED are flags added to a format; mask them off before comparing, as GGO_NATIVE
// with this flag is 0x82.
constexpr UINT GGO_GLYPH_INDEX = 0x0080;
constexpr UINT GGO_UNHINTED = 0x0100;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM; compare the whole masked field,
// since testing one bit confuses them.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT ETO_GLYPH_INDEX = 0x0010;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

// Fixed-point helpers for the outline records (16.16, fraction unsigned).
inline FIXED ToFIXED(double v) {
    // Adding or subtracting a half before the truncating cast rounds to the nearest 1/65536. The
    // value must fit 16.16, from -32768 to just under 32768.
    const auto raw = static_cast<int32_t>(v >= 0 ? v * 65536.0 + 0.5 : v * 65536.0 - 0.5);
    FIXED f;
    f.fract = static_cast<WORD>(raw & 0xFFFF);
    // The shift keeps the sign and rounds down: -0.25 is raw -16384, stored as value -1 and fract
    // 49152.
    f.value = static_cast<SHORT>(raw >> 16);
    return f;
}
inline double FromFIXED(FIXED f) {
    // The fraction is added for negative numbers as well: -1 + 49152 / 65536 gives back -0.25.
    return f.value + f.fract / 65536.0;
}
