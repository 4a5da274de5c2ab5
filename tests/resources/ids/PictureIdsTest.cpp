// Every picture the program names exists in its resources: the pictures of
// the dialogs' static controls ("#id" texts), the bitmap and icon ids that
// code passes to the picture loaders or lists in its button-picture tables,
// and every picture file a resource script names decodes.
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "resources/lumora/LumoraResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Has(UINT id, ImageResourceKind kind) {
    return FindImage(LumoraResourceModule(), id, kind) != nullptr;
}

// One use of a picture id: "file:line", the id and the kind of resource it must be.
struct Named {
    std::string where;
    UINT id;
    ImageResourceKind kind;
};

bool IsWord(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

size_t SkipBlanks(const std::string& s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return i;
}

// The number at i (after blanks), and where it ends; false without one.
bool NumberAt(const std::string& s, size_t& i, UINT& value) {
    // On success i ends up past the number and the blanks after it, so callers can test the next
    // character at once. On failure i may have moved as well, but value is unchanged.
    i = SkipBlanks(s, i);
    const size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    // Six digits at most keep the number well inside UINT.
    if (i == start || i - start > 6) return false;
    value = static_cast<UINT>(std::stoul(s.substr(start, i - start)));
    i = SkipBlanks(s, i);
    return true;
}

// The position after the first comma outside parentheses from i, or npos.
size_t AfterTopLevelComma(const std::string& s, size_t i) {
    // Starts inside a call's parentheses. In "AfxGetResourceHandle(), 121)" the inner pair takes
    // the depth to 1 and back to 0, so the comma after it is the one found.
    int depth = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        // Depth below zero means the call itself has closed with no second argument.
        if (s[i] == ')' && --depth < 0) return std::string::npos;
        if (s[i] == ',' && depth == 0) return i + 1;
    }
    return std::string::npos;
}

// The ways code names a picture by number: the loaders' literal ids, the
// button-picture tables' entries and the constants that name pictures.
std::vector<Named> ScanCode(const std::string& text, const std::string& file) {
    std::vector<Named> found;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Declared outside the loop because a table runs over several lines.
    bool inTable = false; // inside a ButtonBitmap table's braces
    while (std::getline(in, line)) {
        ++lineNo;
        // Set before the words are read, so entries on the opening line count too.
        if (line.find("ButtonBitmap") != std::string::npos && line.find("= {") != std::string::npos)
            inTable = true;
        const std::string where = file + ":" + std::to_string(lineNo);
        auto add = [&](UINT id, ImageResourceKind kind) { found.push_back({where, id, kind}); };
        for (size_t i = 0; i < line.size(); ++i) {
            if (!IsWord(line[i]) || (i > 0 && IsWord(line[i - 1]))) continue;
            size_t end = i;
            while (end < line.size() && IsWord(line[end]))
                ++end;
            const std::string word = line.substr(i, end - i);
            // The parenthesis must follow the name directly; with a blank between them the word is
            // not treated as a call.
            const bool call = end < line.size() && line[end] == '(';
            size_t k = end;
            UINT id = 0;
            if (call && word == "LoadPagePicture") {
                k = end + 1;
                // The closing parenthesis must come next, which makes the number the whole
                // argument: LoadPagePicture(338) counts and LoadPagePicture(338 + n) does not.
                if (NumberAt(line, k, id) && k < line.size() && line[k] == ')')
                    add(id, ImageResourceKind::Bitmap);
            } else if (call && (word == "LoadBitmap" || word == "LoadImage")) {
                k = AfterTopLevelComma(line, end + 1);
                if (k != std::string::npos && NumberAt(line, k, id) && k < line.size()) {
                    // For LoadBitmap the id has to be the last argument, so ')' must follow it.
                    if (word == "LoadBitmap" && line[k] == ')') add(id, ImageResourceKind::Bitmap);
                    // LoadImage can load other kinds of image, so the third argument must start
                    // with the 12 characters IMAGE_BITMAP.
                    if (word == "LoadImage" && line[k] == ',' &&
                        line.compare(SkipBlanks(line, k + 1), 12, "IMAGE_BITMAP") == 0)
                        add(id, ImageResourceKind::Bitmap);
                }
            } else if (inTable && word.starts_with("IDC_") && i > 0 &&
                       line.find_last_not_of(" \t", i - 1) != std::string::npos &&
                       line[line.find_last_not_of(" \t", i - 1)] == '{') {
                // {IDC_X, 532}: an entry of a button-picture table.
                k = SkipBlanks(line, end);
                // ++k steps over the comma before the number is read; the && order guarantees that
                // the comma was seen first. The closing {0, 0} entry has no IDC_ word and so adds
                // nothing.
                if (k < line.size() && line[k] == ',' && NumberAt(line, ++k, id) &&
                    k < line.size() && line[k] == '}')
                    add(id, ImageResourceKind::Bitmap);
            } else if (word.starts_with("IDB_") ||
                       (word.starts_with("k") &&
                        (word.ends_with("Bitmap") || word.find("Icon") != std::string::npos))) {
                k = SkipBlanks(line, end);
                // Accepts "NAME = 467," and "NAME = 468;", so several constants on one line are
                // each found. With "==" the second '=' stands where a digit is needed, and the
                // text is rejected.
                if (k < line.size() && line[k] == '=' && NumberAt(line, ++k, id) &&
                    k < line.size() && (line[k] == ';' || line[k] == ','))
                    add(id, word.find("Icon") != std::string::npos ? ImageResourceKind::Icon
                                                                   : ImageResourceKind::Bitmap);
            }
            // The loop's ++i then skips one more character, which cannot be part of a word because
            // the word ended there.
            i = end;
        }
        // Cleared after the words are read, so entries on the line that closes the table still
        // count.
        if (line.find("};") != std::string::npos) inTable = false;
    }
    return found;
}

} // namespace

TEST(PictureIds, TheScanFindsEveryWayCodeNamesAPicture) {
    const std::string code = "m_pictures[0] = LoadPagePicture(338);\n"
                             "h = ::LoadBitmap(AfxGetResourceHandle(), 121);\n"
                             "LoadImage(AfxGetResourceHandle(), 400, IMAGE_BITMAP, 0, 0, 0);\n"
                             "static constexpr ButtonBitmap table[] = {\n"
                             "    {IDC_DESIGN_ALL, 533}, {IDC_GALLERY, 9999}, {0, 0}};\n"
                             "const Pair pairs[] = {{IDC_NOT_A_PICTURE, 3}};\n"
                             "constexpr UINT IDB_SPLASH = 121;\n"
                             "constexpr UINT kIconNotPrinted = 467, kIconPrinted = 468;\n";
    std::vector<std::string> seen;
    for (const Named& n : ScanCode(code, "x.cpp"))
        seen.push_back(n.where + " " + std::to_string(n.id) +
                       (n.kind == ImageResourceKind::Icon ? " icon" : ""));
    const std::vector<std::string> expected = {"x.cpp:1 338",      "x.cpp:2 121",     "x.cpp:3 400",
                                               "x.cpp:5 533",      "x.cpp:5 9999",    "x.cpp:7 121",
                                               "x.cpp:8 467 icon", "x.cpp:8 468 icon"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Has(9999, ImageResourceKind::Bitmap));
}

TEST(PictureIds, EveryPictureTheDialogsAndTheCodeNameExists) {
    std::vector<std::string> missing;
    for (const DialogTemplate& d : LumoraResourceModule().dialogs)
        for (const DialogItemTemplate& item : d.items) {
            // A null class or text becomes an empty string, since a std::string cannot be built
            // from a null pointer.
            const std::string cls = item.className ? item.className : "";
            const std::string text = item.text ? item.text : "";
            // The picture type shares the style with other flags, so it is masked out before it is
            // compared.
            const DWORD type = item.style & SS_TYPEMASK;
            if (cls != "Static" || (type != SS_BITMAP && type != SS_ICON) || text.size() < 2 ||
                text[0] != '#')
                continue;
            // Drops the '#', so "#338" gives 338.
            const UINT id = static_cast<UINT>(std::stoul(text.substr(1)));
            const auto kind =
                type == SS_BITMAP ? ImageResourceKind::Bitmap : ImageResourceKind::Icon;
            if (!Has(id, kind))
                missing.push_back("dialog " + std::to_string(d.id) + ": picture " + text);
        }
    const fs::path root(LUMORA_SOURCE_DIR);
    // Counts uses, not different ids; a picture named in two places adds two.
    int named = 0;
    // The iterator throws if one of these folders is absent, so a renamed folder fails the test
    // instead of being passed over.
    for (const char* folder : {"APP", "framework", "document", "platform"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            for (const Named& n : ScanCode(text.str(), fs::relative(entry.path(), root).string())) {
                ++named;
                if (!Has(n.id, n.kind))
                    missing.push_back(n.where + ": " +
                                      (n.kind == ImageResourceKind::Icon ? "icon " : "bitmap ") +
                                      std::to_string(n.id));
            }
        }
    // Guards against a scan that has stopped matching, which would otherwise report nothing
    // missing and pass.
    EXPECT_GT(named, 30) << "the scan found the code's pictures";
    std::string report;
    for (const std::string& m : missing)
        report += m + "\n";
    EXPECT_TRUE(missing.empty()) << report;
}

// The pictures the program's pages, panes and dialogs show, as BMP and ICO files.
TEST(PictureIds, ThePagesPicturesAreThereAsPictureFiles) {
    const UINT bitmaps[] = {121, 303, 338, 339, 340, 341, 342, 343, 344, 345,
                            346, 347, 348, 359, 360, 361, 362, 371, 372, 400,
                            532, 533, 534, 558, 559, 560, 684, 685, 689, 702};
    for (UINT id : bitmaps) {
        const ImageResource* r = FindImage(LumoraResourceModule(), id, ImageResourceKind::Bitmap);
        // ASSERT ends the test here, because the lines below use the pointer.
        ASSERT_NE(r, nullptr) << id;
        // The size is checked before the bytes are read, so the indexes below are within the data.
        ASSERT_GT(r->data.size(), 54u) << id;
        EXPECT_EQ(r->data[0], 'B') << id;
        EXPECT_EQ(r->data[1], 'M') << id;
    }
    for (UINT id : {467u, 468u}) {
        const ImageResource* r = FindImage(LumoraResourceModule(), id, ImageResourceKind::Icon);
        ASSERT_NE(r, nullptr) << id;
        ASSERT_GT(r->data.size(), 22u);
        // A cursor file, which has the same layout, would hold 2 here.
        EXPECT_EQ(r->data[2], 1) << "an icon directory";
    }
}
