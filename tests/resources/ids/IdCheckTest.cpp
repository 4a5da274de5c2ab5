// Every string, dialog and bitmap id that the program's code names must
// exist in that program's compiled resources. The check scans the sources
// for the ways code names ids: a number passed to the string-loading and
// message-box functions, and the IDS_/IDP_ (strings), IDD_ (dialogs) and
// IDB_ (bitmaps) symbols of the programs' resource.h.
#include "platform/ui/Resources.h"
#include "resources/installer/InstallerResources.h"
#include "resources/lumora/LumoraResources.h"
#include "tools/rc/ResourceScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What one program's sources are checked against: its compiled resources, the symbols of its
// resource.h and the ids its code defines. The module is held by reference and must outlive this
// object.
struct Program {
    const ResourceModule& module;
    rc::ScriptCompiler symbols;
    // Ids that code defines for itself ("constexpr UINT IDS_X = 879;",
    // "#define IDS_X 879", enumerators), looked up when resource.h lacks them.
    std::map<std::string, int64_t> local;
};

// The symbols of a program's resource.h, read as the resource compiler reads them.
void LoadSymbols(rc::ScriptCompiler& symbols, const fs::path& header) {
    // A one-line script in memory includes the header, which leaves its defines in the compiler
    // for LookupSymbol to find.
    symbols.ParseText("#include \"" + header.string() + "\"\n", "<symbols>", ".");
}

// The order matters: CheckText uses the value as an index into its kNames array.
enum class IdKind {
    String,
    Dialog,
    Bitmap,
};

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsIdSymbol(const std::string& word) {
    // More than four characters are required, so a bare "IDS_" in a comment or a string is not
    // taken for an id.
    return word.size() > 4 && (word.starts_with("IDS_") || word.starts_with("IDP_") ||
                               word.starts_with("IDD_") || word.starts_with("IDB_"));
}

// "NAME = 123" or "#define NAME 123" anywhere in the text.
void CollectLocalIds(const std::string& text, std::map<std::string, int64_t>& local) {
    // Goes through the text word by word and looks at what follows each id symbol. Line ends are
    // not treated specially, so the whole file can be passed at once.
    size_t i = 0;
    while (i < text.size()) {
        if (!IsWordChar(text[i]) || (i > 0 && IsWordChar(text[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsWordChar(text[end])) {
            ++end;
        }
        const std::string word = text.substr(i, end - i);
        // Moving on before the tests below lets each "continue" go straight to the next word. The
        // #define test also counts back from here to find where the word began.
        i = end;
        if (!IsIdSymbol(word)) {
            continue;
        }
        size_t k = text.find_first_not_of(" \t", end);
        if (k == std::string::npos) {
            break;
        }
        // A single '=' marks a definition and "==" a comparison. Without '=', the nearest
        // "#define" before the word must have this word as its first text: in "#define IDS_X 879"
        // the name starts at 8, and i - word.size() is 13 - 5 = 8.
        if (text[k] == '=' && k + 1 < text.size() && text[k + 1] != '=') {
            k = text.find_first_not_of(" \t", k + 1);
        } else if (!(text.rfind("#define", i) != std::string::npos &&
                     text.find_first_not_of(" \t", text.rfind("#define", i) + 7) ==
                         i - word.size())) {
            continue;
        }
        size_t d = k;
        while (d != std::string::npos && d < text.size() && text[d] >= '0' && text[d] <= '9') {
            ++d;
        }
        // A value that does not start with a digit is not recorded. At most nine digits are taken,
        // which std::stoll can hold.
        if (k != std::string::npos && d > k && d - k <= 9) {
            // The first value found for a name stays; emplace ignores later ones.
            local.emplace(word, std::stoll(text.substr(k, d - k)));
        }
    }
}

// The words of a line with, for the string-loading calls, the number passed
// first: ("AfxMessageBox", "910"); symbols come as ("IDS_X", "").
std::vector<std::pair<std::string, std::string>> Scan(const std::string& line) {
    // Names are compared as whole words, so a longer function name that merely contains one of
    // these does not match.
    static const std::string kCalls[] = {"AfxMessageBox", "LoadResourceString", "HasResourceString",
                                         "LoadString",    "AfxFormatString1",   "AfxFormatString2"};
    std::vector<std::pair<std::string, std::string>> found;
    size_t i = 0;
    while (i < line.size()) {
        if (!IsWordChar(line[i]) || (i > 0 && IsWordChar(line[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && IsWordChar(line[end])) {
            ++end;
        }
        const std::string word = line.substr(i, end - i);
        i = end;
        if (IsIdSymbol(word)) {
            // Symbols are taken wherever they stand in the line. AfxMessageBox(IDS_GONE) is
            // therefore found through its argument, and the call itself adds nothing because no
            // digits follow the parenthesis.
            found.emplace_back(word, "");
            continue;
        }
        if (std::find(std::begin(kCalls), std::end(kCalls), word) == std::end(kCalls)) {
            continue;
        }
        size_t k = line.find_first_not_of(" \t", end);
        if (k == std::string::npos || line[k] != '(') {
            continue;
        }
        k = line.find_first_not_of(" \t", k + 1);
        size_t digitsEnd = k;
        while (digitsEnd != std::string::npos && digitsEnd < line.size() &&
               line[digitsEnd] >= '0' && line[digitsEnd] <= '9') {
            ++digitsEnd;
        }
        // A variable such as nId has no digits here and is passed over, as its value cannot be
        // known from the text.
        if (k == std::string::npos || digitsEnd == k || digitsEnd - k > 9) {
            continue;
        }
        const size_t after = line.find_first_not_of(" \t", digitsEnd);
        // The number must be the whole first argument. "910, MB_ICONWARNING" and "64999 )" pass,
        // while "1 + n" does not.
        if (after != std::string::npos && (line[after] == ',' || line[after] == ')')) {
            found.emplace_back(word, line.substr(k, digitsEnd - k));
        }
    }
    return found;
}

// One place in the code that names an id, and what is wrong with it.
std::vector<std::string> CheckText(const std::string& text, const std::string& file,
                                   const Program& program) {
    // Problems are gathered in the order of the lines, and an empty result means every id found
    // was there.
    std::vector<std::string> problems;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Captures by reference, so a message carries the number of the line being read at the time of
    // the call.
    auto check = [&](IdKind kind, int64_t id, const std::string& what) {
        bool found = false;
        // The range is tested before the narrowing to UINT. Zero and values above 65535 skip the
        // lookup and are reported as not found.
        if (id > 0 && id <= 0xFFFF) {
            const UINT u = static_cast<UINT>(id);
            switch (kind) {
            case IdKind::String:
                found = FindString(program.module, u) != nullptr;
                break;
            case IdKind::Dialog:
                found = FindDialog(program.module, u) != nullptr;
                break;
            case IdKind::Bitmap:
                found = FindImage(program.module, u, ImageResourceKind::Bitmap) != nullptr;
                break;
            }
        }
        if (!found) {
            static const char* kNames[] = {"string", "dialog", "bitmap"};
            problems.push_back(file + ":" + std::to_string(lineNo) + ": " +
                               kNames[static_cast<int>(kind)] + " " + what + " is not in " +
                               program.module.name + "'s resources");
        }
    };
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so that the numbers agree with the file.
        ++lineNo;
        if (line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] == '#') {
            continue; // the definitions themselves
        }
        for (const auto& [name, number] : Scan(line)) {
            // Scan gives a number only for the string-loading calls, so the kind is known without
            // a prefix.
            if (!number.empty()) {
                check(IdKind::String, std::stoll(number), number);
                continue;
            }
            // IDS and IDP both fall through to String; only dialogs and bitmaps need a test of
            // their own.
            const std::string prefix = name.substr(0, 3);
            const IdKind kind = prefix == "IDD"   ? IdKind::Dialog
                                : prefix == "IDB" ? IdKind::Bitmap
                                                  : IdKind::String;
            int64_t value = 0;
            // The code's own definition is tried first and wins over one of the same name in
            // resource.h.
            auto local = program.local.find(name);
            if (local != program.local.end()) {
                value = local->second;
            } else if (!program.symbols.LookupSymbol(name, value)) {
                problems.push_back(file + ":" + std::to_string(lineNo) + ": " + name +
                                   " is not defined in " + program.module.name + "'s resource.h");
                // A name without a value gives this one problem and no second one about the
                // resources.
                continue;
            }
            check(kind, value, name + " (" + std::to_string(value) + ")");
        }
    }
    return problems;
}

bool IsSource(const fs::path& p) {
    // The comparison is exact, so an extension in capitals is not counted as source.
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc";
}

} // namespace

TEST(ResourceIds, TheCheckFindsUsesAndMissingIds) {
    Program lumora{LumoraResourceModule(), {}, {}};
    LoadSymbols(lumora.symbols, fs::path(LUMORA_SOURCE_DIR) / "resources/lumora/resource.h");
    // Covers a constant and an enumerator. 918 is expected to exist as a string and 64998 to be
    // absent.
    CollectLocalIds("constexpr UINT IDS_MEMORY = 918;\nenum { IDS_GONE = 64998 };\n", lumora.local);
    const std::string code = "#define IDS_LOCAL 5\n"
                             "throw CVRNException(IDS_MEMORY); AfxMessageBox(IDS_GONE);\n"
                             "AfxMessageBox(910, MB_ICONWARNING);\n"
                             "AfxMessageBox( 64999 );\n"
                             "s = LoadResourceString(IDS_LOG_FILE_NAME) + LoadString(1);\n"
                             "AfxMessageBox(IDP_NO_SUCH_MESSAGE);\n"
                             "CDialogBox dlg(IDD_NOT_THERE); int n = AfxMessageBox(nId);\n";
    const auto problems = CheckText(code, "x.cpp", lumora);
    const std::vector<std::string> expected = {
        "x.cpp:2: string IDS_GONE (64998) is not in Lumora's resources",
        "x.cpp:4: string 64999 is not in Lumora's resources",
        "x.cpp:6: IDP_NO_SUCH_MESSAGE is not defined in Lumora's resource.h",
        "x.cpp:7: IDD_NOT_THERE is not defined in Lumora's resource.h",
    };
    EXPECT_EQ(problems, expected);
}

TEST(ResourceIds, EveryIdTheCodeUsesExists) {
    const fs::path root(LUMORA_SOURCE_DIR);
    Program lumora{LumoraResourceModule(), {}, {}};
    Program installer{InstallerResourceModule(), {}, {}};
    LoadSymbols(lumora.symbols, root / "resources/lumora/resource.h");
    LoadSymbols(installer.symbols, root / "resources/installer/resource.h");

    // Keeps a file's text for the second pass, with a pointer to one of the two programs above,
    // which live until the test ends.
    struct Source {
        std::string path;
        std::string text;
        Program* program;
    };
    // Two passes are needed. A file may use a constant that another file defines, so all local ids
    // are collected before the first text is checked.
    std::vector<Source> sources;
    for (const auto& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        // Tests ask for absent ids on purpose; tools and resources define them.
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") ||
            name == "tests" || name == "tools" || name == "resources" || name == "cmake" ||
            name == "scripts") {
            continue;
        }
        // The top folder decides whose resources count: "installer" has its own, and the other
        // folders scanned belong to the main program.
        Program& program = name == "installer" ? installer : lumora;
        for (auto it = fs::recursive_directory_iterator(
                 top.path(), fs::directory_options::skip_permission_denied);
             it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file() || !IsSource(it->path())) {
                continue;
            }
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            CollectLocalIds(text.str(), program.local);
            sources.push_back({fs::relative(it->path(), root).string(), text.str(), &program});
        }
    }
    // Without this, a wrong root folder would leave nothing to check and the test would pass.
    EXPECT_FALSE(sources.empty());
    std::vector<std::string> problems;
    for (const auto& source : sources) {
        const auto found = CheckText(source.text, source.path, *source.program);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // All problems go into one message, so a single run shows the complete list.
    std::string report;
    for (const auto& p : problems) {
        report += p + "\n";
    }
    EXPECT_TRUE(problems.empty()) << report;
}
