// Runs without a font configuration file of its own, as the program does:
// the Windows face names reach the IPA fonts only through the configuration
// the program loads at start.
#include "objects/text/FontLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fontconfig/fontconfig.h>

#include "platform/gdi/FontEngine.h"

namespace {

std::string FileName(const std::string& path) {
    std::error_code ec;
    const auto real = std::filesystem::canonical(path, ec);
    return (ec ? std::filesystem::path(path) : real).filename().string();
}

// What fontconfig itself answers for a family, for anything else in the
// program that draws text through it.
std::string FontconfigFile(const char* family) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &res);
    FcPatternDestroy(p);
    std::string file;
    FcChar8* s = nullptr;
    if (m && FcPatternGetString(m, FC_FILE, 0, &s) == FcResultMatch) file = FileName((char*)s);
    if (m) FcPatternDestroy(m);
    return file;
}

} // namespace

TEST(ShippedFonts, WindowsNamesReachTheIpaFilesWithoutAConfigurationFile) {
    ASSERT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
    struct Case {
        const char* face;
        const char* file;
    } cases[] = {
        {"ＭＳ ゴシック", "ipag.ttf"},
        {"ＭＳ Ｐゴシック", "ipagp.ttf"},
        {"ＭＳ 明朝", "ipam.ttf"},
        {"ＭＳ Ｐ明朝", "ipamp.ttf"},
    };
    for (const Case& c : cases) {
        LOGFONT lf;
        FillLogFont(&lf, nullptr, c.face, 240, FALSE);
        ASSERT_STREQ(lf.lfFaceName, c.face);
        lf.lfHeight = -100;
        const FontInstance font(lf);
        ASSERT_TRUE(font.IsValid()) << c.face;
        EXPECT_EQ(FileName(font.Source().file), c.file) << c.face;
        EXPECT_EQ(font.Metrics().tmHeight, 100) << c.face;
    }
    // The configuration is added beside the system's: fontconfig itself, as
    // any other user of it in the program sees it, knows the names, and the
    // system's own families are still there.
    ASSERT_TRUE(LoadShippedFontConfiguration());
    for (const Case& c : cases)
        EXPECT_EQ(FontconfigFile(c.face), c.file) << c.face;
    EXPECT_TRUE(FontCatalog::Instance().ResolveFamily("DejaVu Sans").has_value());
}
