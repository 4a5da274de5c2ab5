#pragma once
// Fonts as the platform realises them: faces found through fontconfig, outlines
// and metrics from FreeType, vertical forms from HarfBuzz. Everything here works
// in device pixels; the DC converts its logical units before and after.
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiRaster.h"

#include <QtGui/QPainterPath>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Loads the program's font configuration (the Windows face names) into
// fontconfig beside the system's and the user's own. The font engine does
// this before its first lookup; a program calls it at start so that anything
// else using fontconfig sees the names as well. Once per process; true when
// the configuration is in place.
bool LoadShippedFontConfiguration();

// One face as enumeration reports it (a family name under one character set).
struct FontFaceInfo {
    std::string face; // as listed, "@" in front for the vertical variant
    std::string file; // font file of the regular style
    int index = 0;    // face index inside the file
    BYTE charSet = ANSI_CHARSET;
    bool trueType = true; // outline font (TrueType or OpenType)
    bool fixedPitch = false;
    LONG weight = FW_NORMAL;
    bool italic = false;
};

// Which file a LOGFONT ends up using, and what has to be synthesised.
struct FontSource {
    std::string file;
    int index = 0;
    std::string faceName;  // the face name GetTextFace reports, "@" included
    bool vertical = false; // "@" face: full-width characters turned, vertical forms
    bool syntheticBold = false;
    bool syntheticItalic = false;
    // A Windows face name served by another family: its cell is one em high,
    // from the typographic ascender and descender, as the Windows faces' is.
    bool oneEmCell = false;
};

// The installed faces (fontconfig) and the lookup of a LOGFONT's face.
class FontCatalog {
public:
    static FontCatalog& Instance();

    // Every face under every character set it covers; vertical "@" faces for
    // faces that cover Japanese. Faces that the fontconfig file aliases to an
    // installed family (the Windows Japanese names) are listed as faces too.
    const std::vector<FontFaceInfo>& Faces();

    // The enumeration of EnumFontFamiliesEx: the LOGFONT's face (empty = every
    // face) and character set (DEFAULT_CHARSET = every set) filter the list.
    // The callback gets ENUMLOGFONTEX and NEWTEXTMETRICEX records (through
    // their first members); a zero result stops. Returns the last result.
    // Metrics are filled only when a face is named. `familiesOnly` reports
    // each face once, under its first character set.
    int Enumerate(const LOGFONT& filter, FONTENUMPROC proc, LPARAM lParam,
                  bool familiesOnly = false);

    // The family that a face name stands for: the installed family with that
    // name, or the family the fontconfig file maps it to; nothing when neither.
    std::optional<std::string> ResolveFamily(std::string_view face);

    // The file for a LOGFONT; a face that is not installed falls back to a
    // face of the requested character set (Japanese for SHIFTJIS or DEFAULT).
    FontSource Resolve(const LOGFONT& lf);

    // Forget the lists (after the fontconfig configuration changed).
    void Reset();

private:
    FontCatalog() = default;
    void Load();
    // Resolve's fontconfig match, under the engine lock.
    FontSource Match(const LOGFONT& lf);
    // What Enumerate hands its callback for one face.
    struct EnumRecord {
        ENUMLOGFONTEX elf{};
        NEWTEXTMETRICEX ntm{};
        DWORD type = 0;
    };
    std::vector<EnumRecord> MakeRecords(const LOGFONT& filter, const std::string& wanted,
                                        bool familiesOnly);
    bool m_loaded = false;
    std::vector<FontFaceInfo> m_faces;
    // The faces (indices into m_faces) of each name asked for: texts look
    // their face up every time they are drawn, a merge print once a label.
    std::unordered_map<std::string, std::vector<size_t>> m_byName;
    // The file of each face and style asked for: a merge print realises a
    // font at every size its fitted texts try, and fontconfig's matching
    // costs more than the rest of a label.
    std::unordered_map<std::string, FontSource> m_resolved;
    // The family each face name stands for: every window and dialog font
    // asks for its face, and fontconfig's substitution costs a millisecond.
    std::unordered_map<std::string, std::optional<std::string>> m_families;
    // The records of each face name asked for (with the filter's character
    // set and whether families only).
    std::unordered_map<std::string, std::vector<EnumRecord>> m_named;
};

// A contour of a glyph in pixels, y up, origin on the baseline at the pen.
// Tags: 'o' on-curve, 'q' quadratic control point, 'c' cubic control point.
struct GlyphContour {
    std::vector<QPointF> points;
    std::vector<char> tags;
};
struct GlyphShape {
    std::vector<GlyphContour> contours;
    double advance = 0; // unrounded advance in pixels
    bool cubic = false; // the font's outlines are cubic (CFF)
};

// One realised font: a LOGFONT whose height and width are in device pixels.
class FontInstance {
public:
    // Shared realisations, cached by LOGFONT (fonts are realised often while
    // a label is laid out).
    static std::shared_ptr<FontInstance> Get(const LOGFONT& deviceLogFont);

    explicit FontInstance(const LOGFONT& deviceLogFont);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    bool IsValid() const { return m_face != nullptr; }
    const LOGFONT& LogFont() const { return m_lf; }
    const FontSource& Source() const { return m_source; }
    const TEXTMETRIC& Metrics() const { return m_tm; }
    std::string FaceName() const { return m_source.faceName; }

    // Advance of one character in whole pixels (synthetic bold included).
    int CharAdvance(char32_t ch) const;
    ABC CharABC(char32_t ch) const;
    // The outline of a character before escapement: pen at the origin.
    GlyphShape Shape(char32_t ch) const;
    // Same by glyph index (GGO_GLYPH_INDEX).
    GlyphShape ShapeByIndex(unsigned glyph) const;

    // The pixels of a character drawn with its origin `sub` (each way in
    // [0, 1)) past a whole device pixel, turned by the escapement: runs
    // relative to that pixel, filled as the text path is. Kept per character
    // and position within the pixel, since texts draw the same characters
    // at the same places again and again.
    std::shared_ptr<const std::vector<gdi::Span>> GlyphRuns(char32_t ch, QPointF sub) const;

    // Small glyphs on screens are drawn as the font's hinting shapes them:
    // filled from the outline by pixel centres alone, thin stems of a face
    // at 12 pixels per em fall between the centres and vanish.
    bool HintsGlyphs() const;
    // The font asks for smoothed glyphs (antialiased qualities); the runs of
    // HintedGlyphRuns then carry grey levels, else they are all kCover.
    bool GreyGlyphs() const;
    // The hinted pixels of a character whose origin sits on a whole device
    // pixel, turned by the escapement: runs relative to that pixel.
    std::shared_ptr<const std::vector<gdi::Span>> HintedGlyphRuns(char32_t ch) const;

    // Underline and strike-out bars: offset below (+) or above (-) the
    // baseline in y-down pixels, and thickness.
    int UnderlineOffset() const { return m_underlinePos; }
    int UnderlineThickness() const { return m_underlineSize; }
    int StrikeOutOffset() const { return m_strikePos; }
    int StrikeOutThickness() const { return m_strikeSize; }

    // Escapement in radians, counter-clockwise on the device.
    double EscapementRadians() const;

    // The font file's own glyph of a character, for devices that take text
    // rather than outlines (the PDF printer): its index in the file and the
    // map from its outline at FilePixelSize() pixels (y down, pen at the
    // origin, as a text engine draws it) onto the outline Shape() gives, y
    // down. Synthetic bold is not in it (see Emboldened()).
    struct FileGlyph {
        unsigned index = 0;
        QTransform toShape;
    };
    FileGlyph GlyphInFile(char32_t ch) const;
    // The pixel size (pixels per em) of the file's outlines that FileGlyph maps.
    double FilePixelSize() const;
    // True when Shape() widens the file's outlines (synthetic bold).
    bool Emboldened() const { return m_emboldenPx > 0; }
    // A table of the font file (empty when absent), to tell its face apart.
    std::string SfntTable(unsigned long tag) const;

    // GetGlyphOutline in the platform's units: 16.16 pixels, y up.
    DWORD GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* gm, DWORD bufferSize, void* buffer,
                          const MAT2* mat) const;

    struct Face; // a loaded font file, shared by its realisations

private:
    unsigned GlyphIndex(char32_t ch, bool* turned) const;
    GlyphShape BuildShape(unsigned glyph, bool turned, char32_t ch) const;
    int RoundedAdvance(double advance) const;
    int ComputeAdvance(char32_t ch) const;
    std::vector<gdi::Span> RenderHinted(char32_t ch) const;

    LOGFONT m_lf{};
    FontSource m_source;
    std::shared_ptr<Face> m_face;
    TEXTMETRIC m_tm{};
    double m_scaleX = 1, m_scaleY = 1; // pixels per font unit
    double m_cellUnits = 1;            // cell height in font units
    double m_emboldenPx = 0;
    double m_shear = 0;
    int m_underlinePos = 0, m_underlineSize = 1, m_strikePos = 0, m_strikeSize = 1;
    // Advances asked for again and again while a text is laid out.
    mutable std::mutex m_cacheMutex;
    mutable std::unordered_map<char32_t, int> m_advances;
    struct GlyphKey {
        char32_t ch;
        double x, y;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const;
    };
    mutable std::unordered_map<GlyphKey, std::shared_ptr<const std::vector<gdi::Span>>,
                               GlyphKeyHash>
        m_glyphRuns;
};

// A laid-out line of text: each character's outline placed at its pen
// position (y-down pixels, reference point at the origin, before escapement).
struct TextRun {
    QPainterPath glyphs;       // every character's outline, pen positions applied
    std::vector<int> advances; // per character, extra spacing and dx included
    int width = 0;             // sum of advances
    std::u32string chars;
};

// Lays the characters of a UTF-8 text out on a baseline at y = 0, starting
// at x = 0. `dx` (optional) replaces the advances, one per character;
// `charExtra` is added to every advance (may be negative).
// `outlines` false leaves run.glyphs empty (the caller takes the glyph runs).
TextRun LayoutText(const FontInstance& font, std::string_view utf8, const int* dx = nullptr,
                   int dxCount = 0, int charExtra = 0, bool outlines = true);

// The device path of a text drawn at `ref` (device pixels) with a text
// alignment: alignment applied, underline and strike-out added, turned by the
// font's escapement about `ref`. `width` receives the run's width.
QPainterPath TextPathAt(const FontInstance& font, const TextRun& run, QPointF ref, UINT align);
// The parts of TextPathAt: the map from the run's own coordinates onto the
// device, and the underline and strike-out bars in run coordinates.
QTransform TextRunToDevice(const FontInstance& font, const TextRun& run, QPointF ref, UINT align);
QPainterPath TextDecorations(const FontInstance& font, const TextRun& run);
// Texts whose cells are at most this many pixels high are put on raster
// devices from the glyph runs kept by the font; larger ones are filled
// from their outlines, cut to the device first.
constexpr int kGlyphRunsMaxHeight = 512;
// Up to this many pixels per em the hinted glyphs are used on screens; above
// it even a Mincho face's hairlines are two pixels wide and the outline fill
// loses nothing.
constexpr int kHintedMaxPixelsPerEm = 48;

// Resolution-independent helpers.
std::u32string DecodeUtf8Text(std::string_view utf8);
// A character that the platform's vertical faces turn (a double-byte character
// in the Japanese code page).
bool IsTurnedInVerticalFace(char32_t ch);
// Copies a UTF-8 face name into a LOGFONT, cut at a whole character.
void SetLogFontFace(LOGFONT& lf, std::string_view face);
