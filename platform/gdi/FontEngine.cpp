/*
 * Finds, measures and outlines fonts through fontconfig, FreeType and HarfBuzz behind the Windows
 * font model. FontCatalog lists the installed faces and resolves a LOGFONT to a file; FontInstance
 * opens that file, derives the cell and the scales from the requested height, and produces
 * advances, outlines and pixel runs for single characters. LayoutText and the functions after it
 * place those characters in a line and turn the line onto the device. The catalogue, the library
 * handles and the opened faces are shared and guarded by one engine mutex, while each instance
 * keeps its computed glyphs under a mutex of its own.
 */
#include "platform/gdi/FontEngine.h"

#include "platform/core/Pi.h"
#include "platform/core/TextCodec.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include <hb.h>

#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

// Shear of the synthesised italic: the layout reserves a third of the cell
// height for the slant, so the slanted ink stays inside that.
constexpr double kSyntheticItalicShear = 0.25;

// The Windows Japanese faces that documents and the program name. They are
// listed as faces when the fontconfig file maps them to an installed family.
const char* const kWindowsFaceNames[] = {
    "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝",  "ＭＳ Ｐ明朝",  "MS Gothic",
    "MS PGothic",    "MS Mincho",       "MS PMincho", "MS UI Gothic",
};

// Recursive because the locked functions call one another: FontInstance::Get holds the lock while
// it constructs an instance, whose constructor locks again and calls FontCatalog::Resolve, which
// locks a third time.
std::recursive_mutex& EngineMutex() {
    static std::recursive_mutex m;
    return m;
}

// The library is opened on first use and then kept. A failed start is remembered as null, and
// LoadFace then returns no face.
FT_Library FreeTypeLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

FcConfig* FontConfig() {
    // The shipped names are loaded before the first face is looked up, so
    // every program sees the Windows face names, not only those started with
    // a configuration file of their own.
    static FcConfig* config = [] {
        // The order matters: fontconfig must be initialised before the shipped names can be parsed
        // into its current configuration, and only then is that configuration handed out.
        if (!FcInit()) return static_cast<FcConfig*>(nullptr);
        LoadShippedFontConfiguration();
        return FcConfigGetCurrent();
    }();
    return config;
}

// The views need not be terminated, but FcStrCmpIgnoreCase reads up to a zero byte, so both are
// copied into strings first.
bool SameFaceName(std::string_view a, std::string_view b) {
    const std::string sa(a), sb(b);
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(sa.c_str()),
                              reinterpret_cast<const FcChar8*>(sb.c_str())) == 0;
}

// Gives an empty string when the pattern has no value number `id`. The loops over family names
// count `id` upward and take that empty string as the end of the list.
std::string PatternString(FcPattern* p, const char* object, int id = 0) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, id, &s) == FcResultMatch && s)
        return reinterpret_cast<const char*>(s);
    return {};
}

int PatternInt(FcPattern* p, const char* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

// Converts fontconfig's weight scale to the 100 to 900 one, so that regular becomes 400. The clamp
// also catches the negative answer for a weight outside fontconfig's range.
LONG FcWeightToWin(int w) {
    return static_cast<LONG>(std::clamp(FcWeightToOpenType(w), 100, 900));
}

// The language set is owned by the pattern and is not freed here. Only an exact "ja" counts, not a
// set that merely holds a related language.
bool CoversJapanese(FcPattern* p) {
    FcLangSet* ls = nullptr;
    return FcPatternGetLangSet(p, FC_LANG, 0, &ls) == FcResultMatch && ls &&
           FcLangSetHasLang(ls, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// Both the plain letter A and U+00E9, an accented e, must be present, so a face with bare ASCII
// beside its Japanese glyphs does not count as Latin.
bool CoversLatin(FcPattern* p) {
    FcCharSet* cs = nullptr;
    return FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
           FcCharSetHasChar(cs, 'A') && FcCharSetHasChar(cs, 0xE9);
}

} // namespace

extern const char kShippedFontConfig[];

bool LoadShippedFontConfiguration() {
    std::lock_guard lock(EngineMutex());
    // The work is done by the first call; later calls return its result, failure included, without
    // parsing the names a second time.
    static const bool loaded = [] {
        if (!FcInit()) return false;
        FcConfig* current = FcConfigGetCurrent();
        if (!current) return false;
        // Held for the life of the program: a rescan would build a new
        // configuration from the files alone and drop the names added here.
        FcConfigReference(current);
        // An interval of 0 turns off fontconfig's periodic check for changed files.
        FcConfigSetRescanInterval(current, 0);
        return FcConfigParseAndLoadFromMemory(
                   current, reinterpret_cast<const FcChar8*>(kShippedFontConfig), FcTrue) == FcTrue;
    }();
    return loaded;
}

// ---------------------------------------------------------------- helpers

std::u32string DecodeUtf8Text(std::string_view utf8) {
    std::u32string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t len = 0;
        const char32_t ch = Utf8Decode(utf8, pos, &len);
        out.push_back(ch);
        // Moves on by at least one byte even when the decoder reports a length of 0, so malformed
        // input cannot hold the loop in place.
        pos += std::max<size_t>(len, 1);
    }
    return out;
}

// Decides by the width the character has in code page 932. U+3042 takes two bytes there and is
// turned; half-width katakana take one and are not. A character outside the code page is turned
// from U+1100 upward, so U+00E9 is left as it is.
bool IsTurnedInVerticalFace(char32_t ch) {
    if (ch < 0x80) return false;
    if (IsCp932Representable(ch)) return Utf8ToCp932(Utf8Encode(ch)).size() == 2;
    return ch >= 0x1100;
}

// Copies as many whole characters as fit before the terminator. With the Windows limit of 32
// bytes, ten three-byte characters take 30 bytes and an eleventh, ending at 33, is dropped whole.
// The buffer is zeroed first, which both terminates the name and gives equal names equal bytes for
// the cache key in FontInstance::Get.
void SetLogFontFace(LOGFONT& lf, std::string_view face) {
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    size_t n = 0;
    size_t pos = 0;
    while (pos < face.size()) {
        const size_t next = Utf8Next(face, pos);
        // The first test stops a step that makes no progress, the second keeps at least one byte
        // free for the terminator.
        if (next <= pos || next >= static_cast<size_t>(LF_FACESIZE)) break;
        n = next;
        pos = next;
    }
    std::memcpy(lf.lfFaceName, face.data(), n);
}

// The bounded length keeps the read inside the array when a record arrives without a terminator.
static std::string FaceOf(const LOGFONT& lf) {
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

// ---------------------------------------------------------------- catalog

FontCatalog& FontCatalog::Instance() {
    static FontCatalog catalog;
    return catalog;
}

// Empties the face list together with everything derived from it, so the next use loads again. The
// name index holds positions in the list and would point at wrong faces if it outlived it.
// Instances already realised, and the faces opened for them, are kept elsewhere and stay as they
// are.
void FontCatalog::Reset() {
    std::lock_guard lock(EngineMutex());
    m_loaded = false;
    m_faces.clear();
    m_byName.clear();
    m_resolved.clear();
    m_named.clear();
    m_families.clear();
}

// Loads on first use. The caller receives a reference to the catalogue's own list, not a copy, so
// its contents go when Reset is called.
const std::vector<FontFaceInfo>& FontCatalog::Faces() {
    std::lock_guard lock(EngineMutex());
    if (!m_loaded) Load();
    return m_faces;
}

// Must be called with the engine lock held. It reduces the installed files to one record set per
// family name, then adds the Windows names that the configuration maps to one of those families.
void FontCatalog::Load() {
    // Set before the work, so a load that fails leaves an empty list and is not tried again until
    // Reset.
    m_loaded = true;
    m_faces.clear();
    m_byName.clear();
    FcConfig* config = FontConfig();
    if (!config) return;
    // An empty pattern matches every installed font, and the object set names the properties that
    // each returned pattern will carry.
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_LANG,
                         FC_CHARSET, FC_FONTFORMAT, FC_SPACING, FC_OUTLINE, FC_SCALABLE, nullptr);
    FcFontSet* set = FcFontList(config, pat, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    if (!set) return;

    // The most regular style of each family stands for the family.
    struct Best {
        FontFaceInfo info;
        // Higher than a real score can be, so the first style met for a family is taken in any
        // case.
        int score = 1 << 30;
        bool japanese = false;
        bool latin = false;
    };
    std::map<std::string, Best> families;
    std::vector<std::string> order;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* f = set->fonts[i];
        FcBool outline = FcFalse, scalable = FcFalse;
        FcPatternGetBool(f, FC_OUTLINE, 0, &outline);
        FcPatternGetBool(f, FC_SCALABLE, 0, &scalable);
        const std::string format = PatternString(f, FC_FONTFORMAT);
        // CFF outlines count as TrueType here, because they scale in the same way and get the same
        // vertical variant and metrics.
        const bool trueType = outline && scalable && (format == "TrueType" || format == "CFF");
        const int weight = PatternInt(f, FC_WEIGHT, FC_WEIGHT_REGULAR);
        const int slant = PatternInt(f, FC_SLANT, FC_SLANT_ROMAN);
        // The lowest score wins. An upright bold scores 200 - 80 = 120, a regular italic 1000 and
        // a regular bitmap font 5000, so a family without an upright regular style is represented
        // by its bold before its italic.
        const int score = std::abs(weight - FC_WEIGHT_REGULAR) +
                          (slant != FC_SLANT_ROMAN ? 1000 : 0) + (trueType ? 0 : 5000);
        // A font may carry several family names, for instance one in each language, and every one
        // of them becomes an entry of its own.
        for (int n = 0;; ++n) {
            const std::string family = PatternString(f, FC_FAMILY, n);
            if (family.empty()) break;
            auto [it, inserted] = families.try_emplace(family);
            if (inserted) order.push_back(family);
            Best& b = it->second;
            // Coverage is gathered over all styles of the family, including those that lose on
            // score, whereas the file and the weight below come from the winner alone.
            b.japanese = b.japanese || CoversJapanese(f);
            b.latin = b.latin || CoversLatin(f);
            if (score < b.score) {
                b.score = score;
                b.info.face = family;
                b.info.file = PatternString(f, FC_FILE);
                b.info.index = PatternInt(f, FC_INDEX, 0);
                b.info.trueType = trueType;
                // Fontconfig orders its spacing values, so this takes in monospaced and
                // character-cell fonts but leaves out dual-width ones.
                b.info.fixedPitch = PatternInt(f, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
                b.info.weight = FcWeightToWin(weight);
                b.info.italic = slant != FC_SLANT_ROMAN;
            }
        }
    }
    FcFontSetDestroy(set);
    std::sort(order.begin(), order.end());

    // Windows lists a face once for each character set. An outline family with both Latin and
    // Japanese coverage yields three records: ANSI, Shift-JIS, and the "@" name with Shift-JIS.
    auto add = [this](const FontFaceInfo& base, const std::string& face, bool japanese,
                      bool latin) {
        FontFaceInfo info = base;
        info.face = face;
        // A face that covers neither script still gets the ANSI record, so no family drops out of
        // the list.
        if (latin || !japanese) {
            info.charSet = ANSI_CHARSET;
            m_faces.push_back(info);
        }
        if (japanese) {
            info.charSet = SHIFTJIS_CHARSET;
            m_faces.push_back(info);
            // Only outline faces have a vertical variant.
            if (info.trueType) {
                info.face = "@" + face;
                m_faces.push_back(info);
            }
        }
    };
    for (const std::string& family : order) {
        const Best& b = families[family];
        add(b.info, family, b.japanese, b.latin);
    }
    for (const char* name : kWindowsFaceNames) {
        // A Windows face that is really installed was already added under its own name by the loop
        // above.
        if (families.count(name)) continue;
        const auto target = ResolveFamily(name);
        if (!target) continue;
        // The alias is listed with the file and coverage of the family that serves it, but under
        // the Windows name.
        const auto it = families.find(*target);
        if (it != families.end()) add(it->second.info, name, it->second.japanese, it->second.latin);
    }
}

// Turns a requested face name into the spelling of an installed outline family. It tries the name
// itself first and the configuration's aliases second, and gives nullopt when neither leads to an
// installed family. Match depends on that nullopt to choose its fallback, so a weak default must
// not be returned here.
std::optional<std::string> FontCatalog::ResolveFamily(std::string_view face) {
    std::lock_guard lock(EngineMutex());
    if (face.empty()) return std::nullopt;
    const std::string name(face);
    if (const auto known = m_families.find(name); known != m_families.end()) return known->second;
    FcConfig* config = FontConfig();
    if (!config) return std::nullopt;
    // Lists the outline fonts of one family. A font found this way may have several names, so the
    // one equal to the request, case aside, is picked and returned in its installed spelling.
    auto installed = [&](const std::string& name) -> std::optional<std::string> {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddBool(p, FC_OUTLINE, FcTrue);
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(config, p, os);
        FcObjectSetDestroy(os);
        FcPatternDestroy(p);
        std::optional<std::string> found;
        if (set) {
            for (int i = 0; i < set->nfont && !found; ++i)
                for (int n = 0; !found; ++n) {
                    const std::string fam = PatternString(set->fonts[i], FC_FAMILY, n);
                    if (fam.empty()) break;
                    if (SameFaceName(fam, name)) found = fam;
                }
            FcFontSetDestroy(set);
        }
        return found;
    };
    // The lookup by name was made exactly as spelled, so two spellings of one face get an entry
    // each, both leading to the same family.
    if (auto f = installed(name)) return m_families[name] = f;

    // A family that the configuration binds firmly to the name (an alias with
    // "same" or "strong" binding) stands for it; the weak defaults that every
    // unknown name gets do not.
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Applies the aliases, which insert further families into the pattern beside the requested
    // name, each with a binding that tells how firmly it is tied.
    FcConfigSubstitute(config, p, FcMatchPattern);
    std::optional<std::string> result;
    // The bound family may come before the name itself (a preferring alias).
    for (int i = 0; !result; ++i) {
        FcValue v;
        FcValueBinding binding;
        if (FcPatternGetWithBinding(p, FC_FAMILY, i, &v, &binding) != FcResultMatch) break;
        // The first weakly bound family ends the search, since what follows belongs to the general
        // defaults.
        if (binding == FcValueBindingWeak || v.type != FcTypeString) break;
        const char* family = reinterpret_cast<const char*>(v.u.s);
        // The requested name itself was looked up above and is not installed, so it is passed over
        // rather than tried again.
        if (SameFaceName(family, name)) continue;
        // A bound family that is not installed gives nullopt, and the loop goes on to the next
        // one.
        result = installed(family);
    }
    // The family strings read in the loop point into this pattern, so it may be destroyed only
    // after the result has been copied out.
    FcPatternDestroy(p);
    // Not found is not kept, as in Resolve.
    if (result) m_families[name] = result;
    return result;
}

// Caches the answers of Match. Size is not part of the key, so every height of a face shares one
// entry.
FontSource FontCatalog::Resolve(const LOGFONT& lf) {
    std::lock_guard lock(EngineMutex());
    // What the match below depends on: the face, bold, italic, and whether a
    // missing face falls back for ANSI text or for Japanese.
    std::string key = FaceOf(lf);
    // A face name taken from FaceOf holds no zero byte, so this separates it clearly from the flag
    // letters.
    key += '\0';
    // The weight is reduced to the same threshold that Match uses: 600 and 700 share an entry, and
    // so do 400 and 500. A property that Match starts to read must be added to this key as well.
    key += lf.lfWeight >= FW_SEMIBOLD ? 'b' : '-';
    key += lf.lfItalic != 0 ? 'i' : '-';
    key += lf.lfCharSet == ANSI_CHARSET ? 'a' : '-';
    if (const auto known = m_resolved.find(key); known != m_resolved.end()) return known->second;
    FontSource src = Match(lf);
    // Not found is not kept: fontconfig may have been without its files.
    if (!src.file.empty()) m_resolved.emplace(std::move(key), src);
    return src;
}

// Builds a fontconfig pattern from the record and takes the best file for it. The result has an
// empty file when there is no configuration or no match, and FontInstance then stays without a
// face.
FontSource FontCatalog::Match(const LOGFONT& lf) {
    FontSource src;
    std::string face = FaceOf(lf);
    // The "@" marks the vertical variant of a face. Fontconfig does not know that name, so the
    // mark is kept as a flag and removed before the lookup.
    if (!face.empty() && face[0] == '@') {
        src.vertical = true;
        face.erase(0, 1);
    }
    FcConfig* config = FontConfig();
    if (!config) return src;
    const bool wantBold = lf.lfWeight >= FW_SEMIBOLD;
    const bool wantItalic = lf.lfItalic != 0;

    FcPattern* p = FcPatternCreate();
    // An empty face name resolves to nothing and so takes the Japanese fallback below, even for
    // ANSI text.
    const auto family = ResolveFamily(face);
    if (family) {
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
        src.faceName = FaceOf(lf);
        // True only when a Windows name is served by a family called something else. If MS Gothic
        // itself is installed, the resolved name equals the request and the font's own cell is
        // used.
        src.oneEmCell = !SameFaceName(*family, face) &&
                        std::any_of(std::begin(kWindowsFaceNames), std::end(kWindowsFaceNames),
                                    [&](const char* name) { return SameFaceName(name, face); });
    } else if (lf.lfCharSet == ANSI_CHARSET && !face.empty()) {
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    } else {
        // The font mapper's choice for a missing face: a face of the wanted
        // character set; the program's own text is Japanese.
        FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    }
    FcPatternAddBool(p, FC_OUTLINE, FcTrue);
    FcPatternAddInteger(p, FC_WEIGHT, wantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects the configured substitutions first and the defaults second, both before
    // the match; without them the match would work on an incomplete pattern.
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(config, p, &res);
    FcPatternDestroy(p);
    if (!m) return src;
    src.file = PatternString(m, FC_FILE);
    src.index = PatternInt(m, FC_INDEX, 0);
    // A resolved face keeps the name it was asked for, "@" included. Only a fallback reports the
    // name of the family that was really found, with the "@" put back for a vertical request.
    if (src.faceName.empty()) {
        src.faceName = PatternString(m, FC_FAMILY);
        if (src.vertical) src.faceName.insert(0, 1, '@');
    }
    // First estimates from fontconfig's data; the FontInstance constructor sets both flags again
    // from the opened file.
    src.syntheticBold =
        wantBold && PatternInt(m, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD;
    src.syntheticItalic = wantItalic && PatternInt(m, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
    FcPatternDestroy(m);
    return src;
}

// Calls `proc` once for each matching record and returns its last answer. The enumeration stops at
// the first 0, and a filter that matches nothing returns 1 without a call.
int FontCatalog::Enumerate(const LOGFONT& filter, FONTENUMPROC proc, LPARAM lParam,
                           bool familiesOnly) {
    if (!proc) return 0;
    const std::string wanted = FaceOf(filter);
    // A face asked for by name gets the same records every time (the list is
    // loaded once): texts look their face up every time they are drawn, so
    // the records, metrics and all, are made once. Copied out of the lock,
    // since the callback may realise fonts, which takes the engine lock.
    std::string key;
    std::vector<EnumRecord> records;
    if (!wanted.empty()) {
        // The character set and the families-only flag change which records are made, so they
        // belong to the key beside the name.
        key = wanted + '\0' + char(filter.lfCharSet) + (familiesOnly ? 'f' : '-');
        std::lock_guard lock(EngineMutex());
        if (const auto it = m_named.find(key); it != m_named.end()) records = it->second;
    }
    // Empty means either not cached yet or an unnamed listing, which is built anew each time. An
    // empty result is not stored, so a name not found is looked up again.
    if (records.empty()) {
        records = MakeRecords(filter, wanted, familiesOnly);
        if (!wanted.empty() && !records.empty()) {
            // The records were made without the lock, so another thread may have stored the same
            // key meanwhile; emplace then keeps the earlier entry.
            std::lock_guard lock(EngineMutex());
            m_named.emplace(key, records);
        }
    }
    int result = 1;
    // The callback gets pointers into this local vector, so a nested enumeration or a Reset inside
    // it does not disturb the loop.
    for (EnumRecord& r : records) {
        result = proc(&r.elf.elfLogFont, &r.ntm.ntmTm, r.type, lParam);
        if (result == 0) break;
    }
    return result;
}

// Works in two stages: the matching faces are copied while the engine lock is held, then the
// records are filled after it is released. Only the second stage opens font files, through
// FontInstance::Get, which takes the lock itself.
std::vector<FontCatalog::EnumRecord>
FontCatalog::MakeRecords(const LOGFONT& filter, const std::string& wanted, bool familiesOnly) {
    std::set<std::string> seen;
    std::vector<FontFaceInfo> faces;
    {
        std::lock_guard lock(EngineMutex());
        if (!m_loaded) Load();
        const auto keep = [&](const FontFaceInfo& f) {
            // DEFAULT_CHARSET acts as a wildcard; any other value must equal the character set of
            // the record.
            if (filter.lfCharSet == DEFAULT_CHARSET || filter.lfCharSet == f.charSet)
                faces.push_back(f);
        };
        if (wanted.empty()) {
            for (const FontFaceInfo& f : m_faces)
                keep(f);
        } else {
            auto it = m_byName.find(wanted);
            // The positions are found once per spelling of the name. They are kept without regard
            // to the character set, so the filter is still applied to each of them below.
            if (it == m_byName.end()) {
                std::vector<size_t> named;
                for (size_t i = 0; i < m_faces.size(); ++i)
                    if (SameFaceName(wanted, m_faces[i].face)) named.push_back(i);
                it = m_byName.emplace(wanted, std::move(named)).first;
            }
            for (size_t i : it->second)
                keep(m_faces[i]);
        }
    }
    std::vector<EnumRecord> records;
    records.reserve(faces.size());
    for (const FontFaceInfo& f : faces) {
        // Keeps the first record of each face. As Load adds ANSI before Shift-JIS, a face with
        // both is reported as ANSI unless the filter asked for Shift-JIS.
        if (familiesOnly && !seen.insert(f.face).second) continue;
        EnumRecord& r = records.emplace_back();
        ENUMLOGFONTEX& elf = r.elf;
        NEWTEXTMETRICEX& ntm = r.ntm;
        LOGFONT& lf = elf.elfLogFont;
        SetLogFontFace(lf, f.face);
        lf.lfCharSet = f.charSet;
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic ? 1 : 0;
        lf.lfOutPrecision = f.trueType ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS;
        lf.lfQuality = DRAFT_QUALITY;
        lf.lfPitchAndFamily = f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH;
        r.type = f.trueType ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        // Metrics need the font file opened: only for a face asked for by name.
        if (f.trueType && !wanted.empty()) {
            LOGFONT sample = lf;
            // A negative height fixes the em at 32 pixels, the value reported as ntmSizeEM below,
            // so the other metrics are to be read relative to it.
            sample.lfHeight = -32;
            const auto inst = FontInstance::Get(sample);
            lf.lfHeight = inst->Metrics().tmHeight;
            lf.lfWidth = inst->Metrics().tmAveCharWidth;
            // Copies just the TEXTMETRIC part of the larger structure; the ntm fields after it are
            // filled one by one.
            static_cast<TEXTMETRIC&>(ntm.ntmTm) = inst->Metrics();
            ntm.ntmTm.ntmSizeEM = 32;
            ntm.ntmTm.ntmCellHeight = static_cast<UINT>(inst->Metrics().tmHeight);
            ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(inst->Metrics().tmAveCharWidth);
        }
        // Must follow the metrics copy above, which brings the instance's own character set and
        // would overwrite this one.
        ntm.ntmTm.tmCharSet = f.charSet;
        ntm.ntmTm.ntmFlags = f.italic ? NTM_ITALIC : (f.weight >= FW_BOLD ? NTM_BOLD : NTM_REGULAR);
        // The value is 1 << 17, the same Japanese code page bit that LoadFace tests in the font
        // file; the other branch sets bit 0 for Latin.
        if (f.charSet == SHIFTJIS_CHARSET)
            ntm.ntmFontSig.fsCsb[0] = 0x00020000;
        else
            ntm.ntmFontSig.fsCsb[0] = 0x00000001;
        const std::string full = f.face;
        std::strncpy(elf.elfFullName, full.c_str(), LF_FULLFACESIZE - 1);
        std::strncpy(elf.elfStyle, f.italic ? "Italic" : "Regular", LF_FACESIZE - 1);
        std::strncpy(elf.elfScript, f.charSet == SHIFTJIS_CHARSET ? "日本語" : "欧文",
                     LF_FACESIZE - 1);
    }
    return records;
}

// ---------------------------------------------------------------- faces

struct FontInstance::Face {
    // Both handles belong to this object. HarfBuzz reads the file through a blob of its own and
    // does not depend on the FreeType face.
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    // This and the lengths below are in font units, to be multiplied by the instance's scales. One
    // Face therefore serves every size.
    double upem = 1000;
    // The signs differ: winDescent is a positive distance below the baseline, while hheaDescent
    // and typoDescent are coordinates and normally negative. That is why heights are computed as a
    // sum here and as a difference there.
    double winAscent = 0, winDescent = 0;
    double hheaAscent = 0, hheaDescent = 0, lineGap = 0;
    double typoAscent = 0, typoDescent = 0;
    double avgWidth = 0, maxAdvance = 0;
    double underlinePos = 0, underlineThickness = 0, strikePos = 0, strikeSize = 0;
    int weightClass = 400;
    bool cubic = false;
    bool fixedPitch = false;
    bool japanese = false;

    // Either handle may be null when LoadFace gave up half way, for instance on a file that opens
    // but is not scalable.
    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
};

namespace {
std::shared_ptr<FontInstance::Face> LoadFace(const std::string& file, int index);
}

namespace {
// Looked up by the record's bytes in place: a text realises its font for
// every measure, and building a key string for each costs an allocation.
struct LogFontBytesHash {
    using is_transparent = void;
    // Strings and views with the same characters hash alike, which the standard guarantees; with
    // is_transparent and equal_to<> the map can then be searched by a view directly.
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};
} // namespace

// Returns the shared instance for a record, building it on first request. Every field counts,
// quality and escapement included, since the key is the record's raw bytes.
std::shared_ptr<FontInstance> FontInstance::Get(const LOGFONT& deviceLogFont) {
    LOGFONT key = deviceLogFont;
    // Bytes after the face name's terminator do not make another font.
    const size_t n = strnlen(key.lfFaceName, LF_FACESIZE);
    std::memset(key.lfFaceName + n, 0, LF_FACESIZE - n);
    // The view points at the local `key` and is valid only in this call, so both the map and
    // lastKey store copies of the bytes.
    const std::string_view k(reinterpret_cast<const char*>(&key), sizeof(key));
    // A text measures and draws character after character in one font: the
    // last answer of this thread serves again without the lock.
    thread_local std::string lastKey;
    thread_local std::shared_ptr<FontInstance> last;
    if (last && lastKey == k) return last;
    std::lock_guard lock(EngineMutex());
    static std::unordered_map<std::string, std::shared_ptr<FontInstance>, LogFontBytesHash,
                              std::equal_to<>>
        cache;
    auto it = cache.find(k);
    if (it == cache.end()) {
        // Past 512 entries the whole cache is dropped. Instances still in use live on through the
        // pointers their users hold.
        if (cache.size() > 512) cache.clear();
        it = cache.emplace(std::string(k), std::make_shared<FontInstance>(key)).first;
    }
    lastKey.assign(k);
    last = it->second;
    return last;
}

// Resolves the file, opens it and derives all measures from lf, whose height and width are in
// device pixels. Without a usable face it returns early, and methods such as CharAdvance and
// BuildShape test m_face before they use it.
FontInstance::FontInstance(const LOGFONT& lf) : m_lf(lf) {
    std::lock_guard lock(EngineMutex());
    m_source = FontCatalog::Instance().Resolve(lf);
    if (!m_source.file.empty()) m_face = LoadFace(m_source.file, m_source.index);
    if (!m_face) return;
    const Face& f = *m_face;
    // What the file lacks is synthesised (fontconfig's own synthesis is not used).
    const bool boldFace = f.weightClass >= 600 || (f.ft->style_flags & FT_STYLE_FLAG_BOLD);
    const bool italicFace = (f.ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // Decided by the file itself: a face that is already bold or slanted must not be thickened or
    // sheared a second time.
    m_source.syntheticBold = lf.lfWeight >= FW_SEMIBOLD && !boldFace;
    m_source.syntheticItalic = lf.lfItalic != 0 && !italicFace;
    // The cell: the Windows ascent and descent, or one em for the Windows
    // names that another family serves (documents made on Windows space their
    // lines by those faces' one-em cells).
    const double cellAscent = m_source.oneEmCell ? f.typoAscent : f.winAscent;
    // At least 1, because a positive height is divided by this value below.
    const double cellUnits = std::max(1.0, m_source.oneEmCell ? f.typoAscent - f.typoDescent
                                                              : f.winAscent + f.winDescent);
    m_cellUnits = cellUnits;
    LONG ascent = 0, descent = 0;
    double ppem = 0;
    // Heights and widths beyond any device (a damaged record) are bounded.
    constexpr LONG kMaxPixels = 1000000;
    // Clamped before the sign is changed, so the most negative LONG cannot overflow.
    LONG h = std::clamp<LONG>(lf.lfHeight, -kMaxPixels, kMaxPixels);
    if (h == 0) h = 16; // the font mapper's default cell height
    // A negative height is the em, a positive one the cell. With an em of 1000 units and a Windows
    // cell of 900 + 300, -20 gives scale 0.02, ascent 18, descent 6 and height 24; asking for +24
    // leads to the same scale and the same cell.
    if (h < 0) {
        ppem = -static_cast<double>(h);
        m_scaleY = ppem / f.upem;
        ascent = static_cast<LONG>(std::lround(cellAscent * m_scaleY));
        // For a one-em cell the descent is the remainder, so the total stays the rounded em. With
        // 850 units above and 150 below at scale 0.01, the ascent is 9 and the descent 1; rounding
        // 8.5 and 1.5 separately would make the cell 11 high.
        descent = m_source.oneEmCell ? static_cast<LONG>(std::lround(cellUnits * m_scaleY)) - ascent
                                     : static_cast<LONG>(std::lround(f.winDescent * m_scaleY));
    } else {
        m_scaleY = h / cellUnits;
        // The em is derived from the cell here and rounded to whole pixels; it feeds the bold
        // strength and the internal leading, not the scale.
        ppem = std::round(f.upem * m_scaleY);
        ascent = static_cast<LONG>(std::lround(cellAscent * m_scaleY));
        descent = h - ascent;
    }
    m_scaleX = m_scaleY;
    // A given width is the wanted average character width. With an average of 500 units, a width
    // of 10 sets the horizontal scale to 0.02 whatever the height is.
    if (lf.lfWidth != 0 && f.avgWidth > 0)
        m_scaleX =
            std::min(std::abs(static_cast<double>(lf.lfWidth)), double(kMaxPixels)) / f.avgWidth;
    // The strokes grow by a thirty-second of the em but never by less than one pixel: 2 pixels at
    // 64, 1 pixel at 20.
    if (m_source.syntheticBold) m_emboldenPx = std::max(1.0, ppem / 32.0);
    if (m_source.syntheticItalic) m_shear = kSyntheticItalicShear;

    TEXTMETRIC& tm = m_tm;
    tm.tmAscent = ascent;
    tm.tmDescent = descent;
    tm.tmHeight = ascent + descent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(ppem)));
    // What the file's own line spacing has beyond the cell. A cell that is already taller gives a
    // negative value, which is cut to 0 on the next line.
    const double extUnits = (f.hheaAscent - f.hheaDescent + f.lineGap) - cellUnits;
    tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(extUnits * m_scaleY)));
    // The same extra pixel that RoundedAdvance adds to each character, so the average and maximum
    // widths agree with the measured text.
    const int boldExtra = m_source.syntheticBold ? 1 : 0;
    tm.tmAveCharWidth = static_cast<LONG>(std::lround(f.avgWidth * m_scaleX)) + boldExtra;
    tm.tmMaxCharWidth = static_cast<LONG>(std::lround(f.maxAdvance * m_scaleX)) + boldExtra;
    tm.tmWeight = lf.lfWeight != 0 ? lf.lfWeight : std::max(f.weightClass, 100);
    if (lf.lfWeight == 0) tm.tmWeight = FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // TMPF_FIXED_PITCH set means a variable pitch font on this platform.
    tm.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR | (f.fixedPitch ? 0 : TMPF_FIXED_PITCH);
    // A Japanese face reports Shift-JIS unless ANSI was explicitly requested.
    tm.tmCharSet = (f.japanese && lf.lfCharSet != ANSI_CHARSET) ? SHIFTJIS_CHARSET : ANSI_CHARSET;

    // A file that gives no thickness gets a twentieth of the em.
    const double ulSize = f.underlineThickness > 0 ? f.underlineThickness : f.upem / 20;
    m_underlineSize = std::max(1, static_cast<int>(std::lround(ulSize * m_scaleY)));
    // The font stores the underline as a coordinate, negative below the baseline. It becomes a
    // positive distance downward here, and at least 1 so that the line does not touch the
    // baseline.
    m_underlinePos = std::max(1, static_cast<int>(std::lround(-f.underlinePos * m_scaleY)));
    // Pulled up until the bar fits within the descent: with a descent of 4 and a bar of 1, the
    // offset is at most 3. The lower limit of 1 still holds when the descent is too small for
    // that.
    m_underlinePos = std::min<int>(m_underlinePos, std::max<LONG>(1, descent - m_underlineSize));
    const double soSize = f.strikeSize > 0 ? f.strikeSize : ulSize;
    // Without a position in the file, the strike-out line goes at a third of the ascent.
    const double soPos = f.strikePos > 0 ? f.strikePos : f.winAscent / 3;
    m_strikeSize = std::max(1, static_cast<int>(std::lround(soSize * m_scaleY)));
    m_strikePos = static_cast<int>(std::lround(soPos * m_scaleY));
}

FontInstance::~FontInstance() = default;

double FontInstance::EscapementRadians() const {
    // Escapement is in tenths of a degree and may be negative. Adding a full turn after the first
    // remainder brings it into 0 to 3599, so -900 becomes 2700, or 270 degrees.
    const LONG esc = ((m_lf.lfEscapement % 3600) + 3600) % 3600;
    return esc / 10.0 * kPi / 180.0;
}

namespace {

// Opens a font file once and shares it among all instances that use it. FreeType faces and the
// static map are not guarded here: the caller must hold the engine lock, as the FontInstance
// constructor does.
std::shared_ptr<FontInstance::Face> LoadFace(const std::string& file, int index) {
    static std::map<std::string, std::shared_ptr<FontInstance::Face>> faces;
    const std::string key = file + '\n' + std::to_string(index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Library lib = FreeTypeLibrary();
    if (!lib) return nullptr;
    auto face = std::make_shared<FontInstance::Face>();
    if (FT_New_Face(lib, file.c_str(), index, &face->ft) != 0 || !FT_IS_SCALABLE(face->ft)) {
        // The failure is stored as a null entry, so the same unusable file is not opened again for
        // every size.
        faces.emplace(key, nullptr);
        return nullptr;
    }
    FT_Face ft = face->ft;
    face->upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    face->hheaAscent = ft->ascender;
    face->hheaDescent = ft->descender;
    // FreeType's height is the full line distance; taking the ascent and descent off leaves the
    // gap, which is not allowed below 0.
    face->lineGap = std::max(0, ft->height - (ft->ascender - ft->descender));
    face->maxAdvance = ft->max_advance_width;
    face->underlinePos = ft->underline_position;
    face->underlineThickness = ft->underline_thickness;
    face->fixedPitch = FT_IS_FIXED_WIDTH(ft);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // A missing OS/2 table shows up either as a null pointer or as version 0xFFFF. The fields then
    // keep their zeros, which the fallbacks below look for.
    if (os2 && os2->version != 0xFFFF) {
        face->winAscent = os2->usWinAscent;
        face->winDescent = os2->usWinDescent;
        face->typoAscent = os2->sTypoAscender;
        face->typoDescent = os2->sTypoDescender;
        face->avgWidth = os2->xAvgCharWidth;
        face->strikePos = os2->yStrikeoutPosition;
        face->strikeSize = os2->yStrikeoutSize;
        face->weightClass = os2->usWeightClass;
        // Code page bit 17: JIS/Japan.
        face->japanese = (os2->ulCodePageRange1 & (1u << 17)) != 0;
    }
    // These fallbacks build on each other, so their order counts: the Windows cell is completed
    // from the ascender and descender first, then the typographic values are derived from it.
    if (face->winAscent + face->winDescent <= 0) {
        face->winAscent = ft->ascender;
        face->winDescent = -ft->descender;
    }
    if (face->typoAscent - face->typoDescent <= 0) {
        // Splits one em in the proportions of the Windows cell. With 900 above, 300 below and an
        // em of 1000, the ascent is 750 and the descent -250.
        face->typoAscent = face->upem * face->winAscent / (face->winAscent + face->winDescent);
        face->typoDescent = face->typoAscent - face->upem;
    }
    if (face->avgWidth <= 0) face->avgWidth = face->upem / 2;
    // Fonts that do not set the code page bit are still taken as Japanese when they have a glyph
    // for this character.
    if (!face->japanese) face->japanese = FT_Get_Char_Index(ft, 0x3042) != 0; // HIRAGANA A
    face->cubic = FT_Get_Sfnt_Table(ft, FT_SFNT_MAXP) != nullptr &&
                  FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA) != nullptr &&
                  std::string(FT_Get_Font_Format(ft) ? FT_Get_Font_Format(ft) : "") == "CFF";
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    face->hb = hb_font_create(hbFace);
    // The font holds a reference to the face and the face one to the blob, so the local references
    // can be given up at once.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    faces.emplace(key, face);
    return face;
}

// One contour walked once round from an on-curve point (or, for a contour
// of quadratic controls only, the middle of the first two), ending on that
// same point again.
bool NormalizeContour(const GlyphContour& c, QPointF& first, std::vector<QPointF>& pts,
                      std::vector<char>& tags) {
    const size_t n = std::min(c.points.size(), c.tags.size());
    pts.clear();
    tags.clear();
    // A contour of fewer than two points encloses nothing and is skipped by the callers.
    if (n < 2) return false;
    size_t start = n;
    for (size_t i = 0; i < n; ++i)
        if (c.tags[i] == 'o') {
            start = i;
            break;
        }
    if (start == n) {
        // Two neighbouring quadratic controls imply an on-curve point half way between them. With
        // four controls P0 to P3 the walk starts at the middle of P0 and P1, then visits P1, P2,
        // P3 and P0.
        first = (c.points[0] + c.points[1]) / 2;
        for (size_t k = 1; k <= n; ++k) {
            pts.push_back(c.points[k % n]);
            tags.push_back(c.tags[k % n]);
        }
    } else {
        first = c.points[start];
        // Stops one short of a full round, because the start point is appended once after the
        // loop.
        for (size_t k = 1; k < n; ++k) {
            pts.push_back(c.points[(start + k) % n]);
            tags.push_back(c.tags[(start + k) % n]);
        }
    }
    // This closing on-curve point is a guarantee the readers build on: a quadratic control always
    // has a successor, so AppendShape can look at tags[i + 1] without a range test.
    pts.push_back(first);
    tags.push_back('o');
    return true;
}

// Appends a glyph's contours to a painter path: y flipped to the device's
// downward axis, then mapped through `t`.
void AppendShape(QPainterPath& path, const GlyphShape& shape, const QTransform& t) {
    std::vector<QPointF> pts;
    std::vector<char> tags;
    QPointF first;
    auto dev = [&](const QPointF& p) { return t.map(QPointF(p.x(), -p.y())); };
    for (const GlyphContour& c : shape.contours) {
        if (!NormalizeContour(c, first, pts, tags)) continue;
        path.moveTo(dev(first));
        const size_t n = pts.size();
        for (size_t i = 0; i < n;) {
            if (tags[i] == 'o') {
                path.lineTo(dev(pts[i]));
                ++i;
            } else if (tags[i] == 'q') {
                const QPointF ctrl = pts[i];
                // Between two controls the curve ends at their middle, so (0, 0) and (10, 0) meet
                // at (5, 0). Only one point is consumed, since the second control still has to
                // shape the next curve.
                if (tags[i + 1] == 'q') {
                    path.quadTo(dev(ctrl), dev((ctrl + pts[i + 1]) / 2));
                    ++i;
                } else {
                    path.quadTo(dev(ctrl), dev(pts[i + 1]));
                    i += 2;
                }
            } else {
                // A cubic segment takes two controls and an end point. If the second control is
                // missing, the contour is closed from where it stands; if just the end is missing,
                // the start point serves.
                if (i + 1 >= n) break;
                const QPointF c2 = pts[i + 1];
                const QPointF to = i + 2 < n ? pts[i + 2] : first;
                path.cubicTo(dev(pts[i]), dev(c2), dev(to));
                i += 3;
            }
        }
        path.closeSubpath();
    }
}

} // namespace

unsigned FontInstance::GlyphIndex(char32_t ch, bool* turned) const {
    *turned = false;
    // Without a face the answer is 0, the index fonts use for a missing glyph.
    if (!m_face) return 0;
    std::lock_guard lock(EngineMutex());
    const unsigned plain = FT_Get_Char_Index(m_face->ft, ch);
    // From here on the character counts as turned, whether or not the font has a special vertical
    // form for it.
    if (!m_source.vertical || !IsTurnedInVerticalFace(ch)) return plain;
    *turned = true;
    // The vertical forms of the font ('vert', and 'vrt2' where a font has it).
    hb_buffer_t* buf = hb_buffer_create();
    // Shapes just this one character, top to bottom, so that HarfBuzz applies the vertical
    // substitutions.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(&ch), 1, 0, 1);
    hb_buffer_set_direction(buf, HB_DIRECTION_TTB);
    hb_buffer_set_script(buf, HB_SCRIPT_HAN);
    hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
    hb_feature_t features[2];
    hb_feature_from_string("vert", -1, &features[0]);
    hb_feature_from_string("vrt2", -1, &features[1]);
    hb_shape(m_face->hb, buf, features, 2);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    // After shaping, `codepoint` holds a glyph index. Unless exactly one existing glyph comes out,
    // the upright glyph is used and is merely turned.
    const unsigned glyph = (count == 1 && info[0].codepoint != 0) ? info[0].codepoint : plain;
    hb_buffer_destroy(buf);
    return glyph;
}

// Returns one glyph in pixels, y upward, with the origin on the baseline. The lock is held
// throughout, because the loaded glyph sits in a slot of the shared face that the next load
// overwrites.
GlyphShape FontInstance::BuildShape(unsigned glyph, bool turned, char32_t) const {
    std::lock_guard lock(EngineMutex());
    GlyphShape shape;
    if (!m_face) return shape;
    const Face& f = *m_face;
    FT_Face ft = f.ft;
    // Loaded in font units without hinting, so that the scales are applied here at full precision,
    // horizontally and vertically apart.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return shape;
    const double hAdvance = ft->glyph->metrics.horiAdvance; // font units with NO_SCALE
    // A font without vertical metrics advances by one cell height.
    double vAdvance = m_cellUnits;
    if (turned && FT_HAS_VERTICAL(ft)) {
        if (FT_Load_Glyph(ft, glyph,
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING |
                              FT_LOAD_VERTICAL_LAYOUT) == 0)
            vAdvance = ft->glyph->metrics.vertAdvance;
        // Loads once more without the vertical layout flag, so the outline used below comes from
        // the same kind of load as an upright one.
        FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    }
    FT_Outline* outline = &ft->glyph->outline;
    if (ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE && m_emboldenPx > 0) {
        // The strength must be in font units like the outline: 2 pixels at scale 0.02 are 100
        // units. Upright glyphs are thickened sideways only, which keeps their height within the
        // cell.
        const FT_Pos s = static_cast<FT_Pos>(std::lround(m_emboldenPx / m_scaleX));
        FT_Outline_EmboldenXY(outline, s, turned ? s : 0);
    }
    shape.cubic = f.cubic;
    if (turned) {
        // Turned a quarter counter-clockwise: the glyph's top leads along the
        // line, its middle sits on the middle of the cell.
        shape.advance = vAdvance * m_scaleY;
        // The middle of the cell measured from the baseline: an ascent of 18 and a descent of 6
        // put it 6 pixels up.
        const double cellMid = (m_tm.tmAscent - m_tm.tmDescent) / 2.0;
        // A one-em cell's top is its rounded ascent: the turned glyph then
        // sits on the same pixel grid as the upright one does in a line.
        const double top = m_source.oneEmCell ? m_tm.tmAscent / m_scaleY : f.typoAscent;
        const double halfAdv = hAdvance / 2.0;
        // FreeType stores the index of each contour's last point, so the next contour starts one
        // after it.
        for (int c = 0, first = 0; c < outline->n_contours; ++c) {
            GlyphContour gc;
            const int last = outline->contours[c];
            for (int i = first; i <= last && i < outline->n_points; ++i) {
                const double gx = outline->points[i].x, gy = outline->points[i].y;
                // The distance from the top becomes x and the horizontal position becomes y. With
                // scales of 0.02, top 880, advance 1000 and middle 6, the glyph's top left corner
                // (0, 880) lands on (0, -4) and its top right corner (1000, 880) on (0, 16).
                gc.points.emplace_back((top - gy) * m_scaleY, (gx - halfAdv) * m_scaleX + cellMid);
                const int tag = FT_CURVE_TAG(outline->tags[i]);
                // The letters tell the contour walkers what a point is: on the curve, a quadratic
                // control or a cubic control.
                gc.tags.push_back(tag == FT_CURVE_TAG_ON      ? 'o'
                                  : tag == FT_CURVE_TAG_CONIC ? 'q'
                                                              : 'c');
            }
            first = last + 1;
            shape.contours.push_back(std::move(gc));
        }
        return shape;
    }
    shape.advance = hAdvance * m_scaleX;
    for (int c = 0, first = 0; c < outline->n_contours; ++c) {
        GlyphContour gc;
        const int last = outline->contours[c];
        for (int i = first; i <= last && i < outline->n_points; ++i) {
            const double gx = outline->points[i].x * m_scaleX;
            const double gy = outline->points[i].y * m_scaleY;
            // The slant grows with the height above the baseline: at a shear of 0.25 a point 20
            // pixels up moves 5 to the right, and one below the baseline moves left. Turned glyphs
            // are not sheared.
            gc.points.emplace_back(gx + m_shear * gy, gy);
            const int tag = FT_CURVE_TAG(outline->tags[i]);
            gc.tags.push_back(tag == FT_CURVE_TAG_ON ? 'o' : tag == FT_CURVE_TAG_CONIC ? 'q' : 'c');
        }
        first = last + 1;
        shape.contours.push_back(std::move(gc));
    }
    return shape;
}

// Gives the glyph index and the matrix that takes the glyph, drawn evenly at FilePixelSize with y
// downward, to the placement BuildShape computes. Changes to the geometry in BuildShape must be
// repeated here.
FontInstance::FileGlyph FontInstance::GlyphInFile(char32_t ch) const {
    FileGlyph g;
    if (!m_face) return g;
    bool turned = false;
    g.index = GlyphIndex(ch, &turned);
    // The file size already contains the vertical scale, so just the ratio between the two scales
    // remains for x.
    const double a = m_scaleX / m_scaleY;
    if (!turned) {
        // BuildShape: x = gx * sx + shear * gy * sy, y = gy * sy (y up).
        g.toShape = QTransform(a, 0, -m_shear, 1, 0, 0);
        return g;
    }
    std::lock_guard lock(EngineMutex());
    FT_Face ft = m_face->ft;
    double hAdvance = 0;
    if (FT_Load_Glyph(ft, g.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
        hAdvance = ft->glyph->metrics.horiAdvance;
    // BuildShape's quarter turn: x = (top - gy) * sy, y = (gx - adv / 2) * sx + mid (y up).
    const double cellMid = (m_tm.tmAscent - m_tm.tmDescent) / 2.0;
    const double top = m_source.oneEmCell ? m_tm.tmAscent / m_scaleY : m_face->typoAscent;
    // The signs follow from y running downward on both sides of this matrix, while the formula
    // above it has y upward.
    g.toShape = QTransform(0, -a, 1, 0, top * m_scaleY, hAdvance / 2.0 * m_scaleX - cellMid);
    return g;
}

// The em in pixels: 1000 units at a vertical scale of 0.02 are 20. It is 0 without a face.
double FontInstance::FilePixelSize() const {
    return m_face ? m_face->upem * m_scaleY : 0.0;
}

// Reads a raw table in two calls, the first with no buffer to learn its length. A missing or empty
// table, or one longer than 1 << 24 bytes, gives an empty string.
std::string FontInstance::SfntTable(unsigned long tag) const {
    if (!m_face) return {};
    std::lock_guard lock(EngineMutex());
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(m_face->ft, tag, 0, nullptr, &length) != 0 || length == 0 ||
        length > (1u << 24))
        return {};
    std::string bytes(length, '\0');
    if (FT_Load_Sfnt_Table(m_face->ft, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) !=
        0)
        return {};
    return bytes;
}

GlyphShape FontInstance::Shape(char32_t ch) const {
    bool turned = false;
    const unsigned glyph = GlyphIndex(ch, &turned);
    return BuildShape(glyph, turned, ch);
}

// A bare glyph index has no character to test, so the glyph stays upright even in an "@" face.
GlyphShape FontInstance::ShapeByIndex(unsigned glyph) const {
    return BuildShape(glyph, false, 0);
}

// The single place where an advance becomes whole pixels: 9.6 becomes 10, or 11 when the bold is
// synthesised.
int FontInstance::RoundedAdvance(double advance) const {
    return static_cast<int>(std::lround(advance)) + (m_source.syntheticBold ? 1 : 0);
}

// The instance's mutex is released while the advance is computed, since that takes the engine
// lock. Two threads may compute the same character; both get the same value and the first entry is
// kept.
int FontInstance::CharAdvance(char32_t ch) const {
    if (!m_face) return 0;
    {
        std::lock_guard lock(m_cacheMutex);
        auto it = m_advances.find(ch);
        if (it != m_advances.end()) return it->second;
    }
    const int advance = ComputeAdvance(ch);
    std::lock_guard lock(m_cacheMutex);
    // A full cache is kept rather than emptied; further characters are simply computed every time.
    if (m_advances.size() < 65536) m_advances.emplace(ch, advance);
    return advance;
}

// Uses the face without a test, so it may be called only when m_face is set, as CharAdvance makes
// sure.
int FontInstance::ComputeAdvance(char32_t ch) const {
    bool turned = false;
    const unsigned glyph = GlyphIndex(ch, &turned);
    std::lock_guard lock(EngineMutex());
    FT_Face ft = m_face->ft;
    if (turned) {
        double v = m_cellUnits;
        if (FT_HAS_VERTICAL(ft) &&
            FT_Load_Glyph(ft, glyph,
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_VERTICAL_LAYOUT |
                              FT_LOAD_NO_BITMAP) == 0)
            v = ft->glyph->metrics.vertAdvance;
        // A turned character advances along its own height and therefore uses the vertical scale.
        return RoundedAdvance(v * m_scaleY);
    }
    FT_Fixed adv = 0;
    if (FT_Get_Advance(ft, glyph, FT_LOAD_NO_SCALE, &adv) != 0) return 0;
    return RoundedAdvance(adv * m_scaleX);
}

size_t FontInstance::GlyphKeyHash::operator()(const GlyphKey& k) const {
    const size_t h = std::hash<double>()(k.x) * 31 + std::hash<double>()(k.y);
    return h * 1000003u ^ std::hash<char32_t>()(k.ch);
}

std::shared_ptr<const std::vector<gdi::Span>> FontInstance::GlyphRuns(char32_t ch,
                                                                      QPointF sub) const {
    // The fraction of a pixel at which the glyph starts changes its coverage, so each offset gets
    // an entry of its own.
    const GlyphKey key{ch, sub.x(), sub.y()};
    {
        std::lock_guard lock(m_cacheMutex);
        auto it = m_glyphRuns.find(key);
        if (it != m_glyphRuns.end()) return it->second;
    }
    QPainterPath glyph;
    // Plain and ideographic spaces have no ink; their empty run is cached like any other.
    if (m_face && ch != ' ' && ch != 0x3000) {
        QTransform t;
        t.translate(sub.x(), sub.y());
        // Qt turns clockwise for positive angles when y points down, whereas escapement runs
        // counter-clockwise, hence the minus. The points are turned first and moved by the offset
        // afterwards.
        t.rotate(-EscapementRadians() * 180.0 / kPi);
        AppendShape(glyph, Shape(ch), t);
    }
    constexpr int kReach = 1 << 20;
    auto runs = std::make_shared<const std::vector<gdi::Span>>(
        gdi::FillCoverage(glyph, Qt::WindingFill, QRect(-kReach, -kReach, 2 * kReach, 2 * kReach))
            .spans);
    std::lock_guard lock(m_cacheMutex);
    // Emptying the cache does not harm runs in use, because callers share their ownership.
    if (m_glyphRuns.size() >= 8192) m_glyphRuns.clear();
    m_glyphRuns.emplace(key, runs);
    return runs;
}

// Hinting applies only when the em lies between one pixel and the limit in both directions; a very
// narrow width can therefore rule it out on its own.
bool FontInstance::HintsGlyphs() const {
    if (!m_face || !FT_IS_SCALABLE(m_face->ft)) return false;
    const double ppemY = m_face->upem * m_scaleY, ppemX = m_face->upem * m_scaleX;
    return ppemY >= 1 && ppemX >= 1 && ppemY <= kHintedMaxPixelsPerEm &&
           ppemX <= kHintedMaxPixelsPerEm;
}

bool FontInstance::GreyGlyphs() const {
    return m_lf.lfQuality == ANTIALIASED_QUALITY || m_lf.lfQuality == CLEARTYPE_QUALITY ||
           m_lf.lfQuality == CLEARTYPE_NATURAL_QUALITY;
}

// Hinted glyphs have no fractional offset, so one entry per character is enough. They share the
// size limit with the outline runs, and either kind can empty the cache for both.
std::shared_ptr<const std::vector<gdi::Span>> FontInstance::HintedGlyphRuns(char32_t ch) const {
    // Kept beside the outline runs; no outline run has an origin below zero.
    const GlyphKey key{ch, -1.0, -1.0};
    {
        std::lock_guard lock(m_cacheMutex);
        auto it = m_glyphRuns.find(key);
        if (it != m_glyphRuns.end()) return it->second;
    }
    auto runs = std::make_shared<const std::vector<gdi::Span>>(RenderHinted(ch));
    std::lock_guard lock(m_cacheMutex);
    if (m_glyphRuns.size() >= 8192) m_glyphRuns.clear();
    m_glyphRuns.emplace(key, runs);
    return runs;
}

// Lets FreeType scale, hint and rasterise the glyph, then turns the bitmap into horizontal runs
// relative to the origin, y downward. A failure at any step gives no runs.
std::vector<gdi::Span> FontInstance::RenderHinted(char32_t ch) const {
    std::vector<gdi::Span> runs;
    if (!m_face || ch == ' ' || ch == 0x3000) return runs;
    bool turned = false;
    const unsigned glyph = GlyphIndex(ch, &turned);
    std::lock_guard lock(EngineMutex());
    FT_Face ft = m_face->ft;
    // The size is set on the shared face each time: every other load of
    // this engine takes the font units and ignores it.
    const auto size26 = [](double px) { return static_cast<FT_F26Dot6>(std::lround(px * 64)); };
    if (FT_Set_Char_Size(ft, size26(m_face->upem * m_scaleX), size26(m_face->upem * m_scaleY), 72,
                         72) != 0)
        return runs;
    const bool grey = GreyGlyphs();
    // The hinting target must agree with the render mode used below: monochrome hinting for
    // one-bit output, normal hinting for grey.
    if (FT_Load_Glyph(ft, glyph,
                      FT_LOAD_NO_BITMAP | (grey ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO)) !=
            0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return runs;
    FT_Outline* outline = &ft->glyph->outline;
    if (m_emboldenPx > 0) {
        // Unlike in BuildShape, the outline is already in 64ths of a pixel, so the strength is
        // too: 1.5 pixels are 96.
        const FT_Pos s = static_cast<FT_Pos>(std::lround(m_emboldenPx * 64));
        FT_Outline_EmboldenXY(outline, s, turned ? s : 0);
    }
    const auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536)); };
    if (turned) {
        // BuildShape's quarter turn, moved by whole pixels so that the
        // hinted stems stay on the grid.
        FT_Matrix quarter{0, fixed(-1), fixed(1), 0};
        FT_Outline_Transform(outline, &quarter);
        const double cellMid = (m_tm.tmAscent - m_tm.tmDescent) / 2.0;
        const double top =
            m_source.oneEmCell ? double(m_tm.tmAscent) : m_face->typoAscent * m_scaleY;
        // The unhinted advance, in 65536ths of a pixel, of which half centres the glyph in the
        // cell.
        const double halfAdvance = ft->glyph->linearHoriAdvance / 65536.0 / 2.0;
        FT_Outline_Translate(outline, 64 * std::lround(top),
                             64 * std::lround(cellMid - halfAdvance));
    } else if (m_shear != 0) {
        FT_Matrix shear{fixed(1), fixed(m_shear), 0, fixed(1)};
        FT_Outline_Transform(outline, &shear);
    }
    // FreeType outlines have y upward, so the angle is used with its own sign, not negated as in
    // GlyphRuns.
    const double a = EscapementRadians();
    if (a != 0) {
        const double c = std::cos(a), s = std::sin(a);
        FT_Matrix turn{fixed(c), fixed(-s), fixed(s), fixed(c)};
        FT_Outline_Transform(outline, &turn);
    }
    if (FT_Render_Glyph(ft->glyph, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return runs;
    const FT_Bitmap& b = ft->glyph->bitmap;
    const bool mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && b.pixel_mode != FT_PIXEL_MODE_GRAY) return runs;
    for (unsigned r = 0; r < b.rows; ++r) {
        // The pitch is signed, so the row number is widened to a signed type before the two are
        // multiplied.
        const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
        // bitmap_top counts upward from the baseline to the first row: with a value of 15, row 0
        // lies at y = -15.
        const int y = static_cast<int>(r) - ft->glyph->bitmap_top;
        auto value = [&](unsigned c) -> uint8_t {
            // One-bit rows are packed from the highest bit down. Column 10 is in byte 1 under the
            // mask 0x20.
            if (mono) return (row[c >> 3] & (0x80 >> (c & 7))) ? gdi::kCover : 0;
            return row[c];
        };
        for (unsigned c = 0; c < b.width;) {
            const uint8_t v = value(c);
            unsigned e = c + 1;
            // Joins neighbouring pixels of equal coverage into one run whose end is exclusive. A
            // row 0, 255, 255, 0 starting at x = 3 gives the single run from 4 to 6.
            while (e < b.width && value(e) == v)
                ++e;
            if (v != 0)
                runs.push_back({y, ft->glyph->bitmap_left + static_cast<int>(c),
                                ft->glyph->bitmap_left + static_cast<int>(e), v});
            c = e;
        }
    }
    return runs;
}

// Splits the advance into the space before the ink, the ink and the space after it, so that A + B
// + C equals CharAdvance when there is ink. The extent is taken over all outline points, curve
// controls included, so it may be a little wider than the ink itself.
ABC FontInstance::CharABC(char32_t ch) const {
    ABC abc{0, 0, 0};
    const int advance = CharAdvance(ch);
    const GlyphShape shape = Shape(ch);
    double minX = 1e300, maxX = -1e300;
    for (const auto& c : shape.contours)
        for (const auto& p : c.points) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
        }
    if (minX > maxX) { // no ink: all advance
        abc.abcA = 0;
        abc.abcB = static_cast<UINT>(std::max(advance, 0));
        abc.abcC = 0;
        return abc;
    }
    // Rounded outward so that the ink fits: from 0.4 to 8.2 with an advance of 10, A is 0, B is 9
    // and C is 1. C becomes negative when the ink passes the advance.
    const int a = static_cast<int>(std::floor(minX));
    const int right = static_cast<int>(std::ceil(maxX));
    abc.abcA = a;
    abc.abcB = static_cast<UINT>(std::max(1, right - a));
    abc.abcC = advance - a - static_cast<int>(abc.abcB);
    return abc;
}

// ---------------------------------------------------------------- outlines

namespace {

// Builds the byte stream of TrueType polygon records. For each contour the calls must come in the
// order BeginPolygon, any number of Curve, EndPolygon.
struct OutlineWriter {
    std::vector<unsigned char> bytes;
    size_t polygonStart = 0;
    void Put(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void BeginPolygon(QPointF start) {
        // The start is kept as an offset, not a pointer, because the vector may move as it grows.
        // The polygon's size is still unknown and stays 0 in the header until EndPolygon.
        polygonStart = bytes.size();
        TTPOLYGONHEADER h{};
        h.dwType = TT_POLYGON_TYPE;
        h.pfxStart.x = ToFIXED(start.x());
        h.pfxStart.y = ToFIXED(start.y());
        Put(&h, sizeof(h));
    }
    void Curve(WORD type, const std::vector<QPointF>& pts) {
        if (pts.empty()) return;
        const WORD head[2] = {type, static_cast<WORD>(pts.size())};
        Put(head, sizeof(head));
        for (const QPointF& p : pts) {
            POINTFX fx{ToFIXED(p.x()), ToFIXED(p.y())};
            Put(&fx, sizeof(fx));
        }
    }
    void EndPolygon() {
        // The size covers the header and its curves and is written over the header's first field.
        // It is copied bytewise, since the position need not be aligned.
        const DWORD cb = static_cast<DWORD>(bytes.size() - polygonStart);
        std::memcpy(bytes.data() + polygonStart, &cb, sizeof(cb));
    }
};

} // namespace

// Follows the Windows call: it fills the metrics, then returns the outline's size or writes the
// outline. GDI_ERROR stands for no face, an unsupported format or a buffer that is too small.
DWORD FontInstance::GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* gm, DWORD bufferSize,
                                    void* buffer, const MAT2* mat) const {
    if (!m_face) return GDI_ERROR;
    // The low four bits select the kind of output; flags such as GGO_GLYPH_INDEX lie above them.
    const UINT kind = format & 0x0F;
    if (kind != GGO_METRICS && kind != GGO_NATIVE && kind != GGO_BEZIER) return GDI_ERROR;
    GlyphShape shape;
    int advance = 0;
    if (format & GGO_GLYPH_INDEX) {
        shape = ShapeByIndex(ch);
        advance = RoundedAdvance(shape.advance);
    } else {
        shape = Shape(static_cast<char32_t>(ch));
        advance = CharAdvance(static_cast<char32_t>(ch));
    }
    // The escapement turns the glyph; the matrix follows (both y up).
    const double esc = EscapementRadians();
    QTransform t(std::cos(esc), std::sin(esc), -std::sin(esc), std::cos(esc), 0, 0);
    if (mat) {
        const QTransform m(FromFIXED(mat->eM11), FromFIXED(mat->eM12), FromFIXED(mat->eM21),
                           FromFIXED(mat->eM22), 0, 0);
        // Qt applies the left factor first, so the caller's matrix works on the glyph after it has
        // been turned.
        t = t * m;
    }
    for (auto& c : shape.contours)
        for (auto& p : c.points)
            p = t.map(p);

    QPainterPath ink;
    AppendShape(ink, shape, QTransform());
    // The advance is turned with the glyph: at 90 degrees all of it goes into the vertical cell
    // increment.
    const QPointF cell = t.map(QPointF(advance, 0));
    if (gm) {
        GLYPHMETRICS g{};
        if (ink.isEmpty()) {
            g.gmBlackBoxX = g.gmBlackBoxY = 1;
        } else {
            const QRectF r = ink.boundingRect(); // y flipped by AppendShape
            const int left = static_cast<int>(std::floor(r.left()));
            const int right = static_cast<int>(std::ceil(r.right()));
            // Undoes the flip, rounding outward. A box from y = -14.3 to 2.1 gives top 15 and
            // bottom -3, so the black box is 18 high.
            const int top = static_cast<int>(std::ceil(-r.top()));
            const int bottom = static_cast<int>(std::floor(-r.bottom()));
            g.gmBlackBoxX = static_cast<UINT>(std::max(1, right - left));
            g.gmBlackBoxY = static_cast<UINT>(std::max(1, top - bottom));
            g.gmptGlyphOrigin = POINT{left, top};
        }
        g.gmCellIncX = static_cast<SHORT>(std::lround(cell.x()));
        g.gmCellIncY = static_cast<SHORT>(std::lround(cell.y()));
        *gm = g;
    }
    if (kind == GGO_METRICS) return 0;

    OutlineWriter w;
    const bool bezier = kind == GGO_BEZIER;
    for (const GlyphContour& c : shape.contours) {
        std::vector<QPointF> pts;
        std::vector<char> tags;
        QPointF first;
        if (!NormalizeContour(c, first, pts, tags)) continue;
        w.BeginPolygon(first);
        QPointF current = first;
        size_t i = 0;
        while (i < pts.size()) {
            if (tags[i] == 'o') {
                std::vector<QPointF> line;
                // Successive on-curve points go into one line record, the contour's closing point
                // included.
                while (i < pts.size() && tags[i] == 'o')
                    line.push_back(pts[i++]);
                w.Curve(TT_PRIM_LINE, line);
                current = line.back();
            } else if (tags[i] == 'q') {
                // A run of quadratic controls ending on an on-curve point.
                std::vector<QPointF> run;
                while (i < pts.size() && tags[i] == 'q')
                    run.push_back(pts[i++]);
                const QPointF end = i < pts.size() ? pts[i++] : first;
                // The native form stores the controls followed by one end point and leaves the
                // points between neighbouring controls implied.
                if (!bezier) {
                    run.push_back(end);
                    w.Curve(TT_PRIM_QSPLINE, run);
                } else {
                    std::vector<QPointF> cubic;
                    QPointF p0 = current;
                    for (size_t k = 0; k < run.size(); ++k) {
                        const QPointF ctrl = run[k];
                        const QPointF p1 = (k + 1 < run.size()) ? (ctrl + run[k + 1]) / 2 : end;
                        // Raises a quadratic curve to the same cubic: each new control lies two
                        // thirds of the way from an end to the old control. From (0, 0) over (3,
                        // 3) to (6, 0), the controls are (2, 2) and (4, 2).
                        cubic.push_back(p0 + (ctrl - p0) * (2.0 / 3.0));
                        cubic.push_back(p1 + (ctrl - p1) * (2.0 / 3.0));
                        cubic.push_back(p1);
                        p0 = p1;
                    }
                    w.Curve(TT_PRIM_CSPLINE, cubic);
                }
                current = end;
            } else {
                std::vector<QPointF> cubic;
                // Each cubic segment consumes three points, and the start point stands in for
                // those missing at the end. Cubic outlines are written this way for GGO_NATIVE as
                // well.
                while (i + 2 <= pts.size() && tags[i] == 'c') {
                    cubic.push_back(pts[i]);
                    cubic.push_back(i + 1 < pts.size() ? pts[i + 1] : first);
                    cubic.push_back(i + 2 < pts.size() ? pts[i + 2] : first);
                    i += 3;
                }
                // Nothing was consumed in this case, so leaving the loop is what keeps it from
                // running forever.
                if (cubic.empty()) break;
                w.Curve(TT_PRIM_CSPLINE, cubic);
                current = cubic.back();
            }
        }
        w.EndPolygon();
    }
    const DWORD needed = static_cast<DWORD>(w.bytes.size());
    // A null buffer or a size of 0 is a question for the number of bytes needed; callers ask first
    // and then pass a buffer of that size.
    if (!buffer || bufferSize == 0) return needed;
    if (bufferSize < needed) return GDI_ERROR;
    std::memcpy(buffer, w.bytes.data(), needed);
    return needed;
}

// ---------------------------------------------------------------- layout

TextRun LayoutText(const FontInstance& font, std::string_view utf8, const int* dx, int dxCount,
                   int charExtra, bool outlines) {
    TextRun run;
    // Both the advances and the caller's dx array have one element per decoded character, not per
    // byte.
    run.chars = DecodeUtf8Text(utf8);
    int x = 0;
    for (size_t i = 0; i < run.chars.size(); ++i) {
        const char32_t ch = run.chars[i];
        // Spaces have nothing to draw but still move x below.
        if (outlines && ch != ' ' && ch != 0x3000) {
            const GlyphShape shape = font.Shape(ch);
            AppendShape(run.glyphs, shape, QTransform::fromTranslate(x, 0));
        }
        int advance;
        // A given distance replaces the natural advance and charExtra together; characters beyond
        // dxCount fall back to both. Two characters of 10 with an extra of 2 make a run 24 wide.
        if (dx && static_cast<int>(i) < dxCount)
            advance = dx[i];
        else
            advance = font.CharAdvance(ch) + charExtra;
        run.advances.push_back(advance);
        x += advance;
    }
    run.width = x;
    return run;
}

// The bars are laid out in the run's own frame, with the baseline at y = 0 and y downward, so the
// underline has a positive offset and the strike-out a negative one.
QPainterPath TextDecorations(const FontInstance& font, const TextRun& run) {
    QPainterPath path;
    if (font.LogFont().lfUnderline && run.width != 0)
        path.addRect(QRectF(0, font.UnderlineOffset(), run.width, font.UnderlineThickness()));
    if (font.LogFont().lfStrikeOut && run.width != 0)
        path.addRect(QRectF(0, -font.StrikeOutOffset(), run.width, font.StrikeOutThickness()));
    return path;
}

QPainterPath TextPathAt(const FontInstance& font, const TextRun& run, QPointF ref, UINT align) {
    QPainterPath path = run.glyphs;
    const QPainterPath bars = TextDecorations(font, run);
    // Added before the transform, so that the bars are aligned and turned together with the text.
    if (!bars.isEmpty()) path.addPath(bars);
    return TextRunToDevice(font, run, ref, align).map(path);
}

QTransform TextRunToDevice(const FontInstance& font, const TextRun& run, QPointF ref, UINT align) {
    const TEXTMETRIC& tm = font.Metrics();
    double dx = 0, dy = 0;
    // The flags overlap: TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of
    // TA_BOTTOM. The wider value must be compared in full first, or centred text would be taken as
    // right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -run.width / 2;
    else if (align & TA_RIGHT)
        dx = -run.width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = 0;
    else if (align & TA_BOTTOM)
        dy = -tm.tmDescent;
    else
        dy = tm.tmAscent;
    const double deg = font.EscapementRadians() * 180.0 / kPi;
    QTransform t;
    t.translate(ref.x(), ref.y());
    // The last step added acts first on a point: the run is shifted for its alignment, then
    // turned, then moved to `ref`. The text thus turns around the reference point. With an ascent
    // of 18 and a descent of 6, top alignment shifts the baseline 18 down and bottom alignment 6
    // up.
    t.rotate(-deg);
    t.translate(dx, dy);
    return t;
}
