#pragma once
// The resource script language and its compiler's front end. A script is
// UTF-8 text close to a classic resource script:
//
//   #include "resource.h"            // #define NAME value lines give symbols
//   STRINGTABLE BEGIN id "text" ... END
//   id DIALOG x, y, cx, cy  STYLE .. EXSTYLE .. CAPTION ".." FONT size, "face"
//   BEGIN controls in creation order END
//   id MENU BEGIN POPUP ".." BEGIN MENUITEM "..", id [, GRAYED] ... END END
//   id ACCELERATORS BEGIN "N", id, VIRTKEY, CONTROL ... END
//   id BITMAP "file.bmp"   (also ICON, CURSOR; the file is embedded)
//
// Errors are thrown as ScriptError with "file:line: message".
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct SourcePos {
    std::string file;
    int line = 0;
    std::string Describe() const { return file + ":" + std::to_string(line); }
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(const SourcePos& pos, const std::string& message)
        : std::runtime_error(pos.Describe() + ": " + message) {}
};

struct StringDef {
    uint32_t id;
    std::string text;
    SourcePos pos;
};

struct ControlDef {
    int id;
    std::string className;
    std::string text;
    uint32_t style;
    uint32_t exStyle;
    int x, y, cx, cy;
    std::vector<std::string> items; // initial combo or list items
};

struct DialogDef {
    uint32_t id;
    SourcePos pos;
    std::string caption;
    std::string fontFace;
    int fontSize = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::vector<ControlDef> controls;
};

struct MenuItemDef {
    uint32_t flags = 0;
    uint32_t id = 0;
    std::string text;
    std::vector<MenuItemDef> items;
};

struct MenuDef {
    uint32_t id;
    SourcePos pos;
    std::vector<MenuItemDef> items;
};

struct AccelDef {
    uint8_t fVirt;
    uint16_t key;
    uint16_t cmd;
};

struct AccelTableDef {
    uint32_t id;
    SourcePos pos;
    std::vector<AccelDef> entries;
};

enum class ImageKind {
    Bitmap,
    Icon,
    Cursor,
};

struct ImageDef {
    uint32_t id;
    ImageKind kind;
    std::string fileName; // as written
    std::string path;     // resolved against the script's folder
    SourcePos pos;
};

struct ToolbarDef {
    uint32_t id;
    SourcePos pos;
    int buttonWidth = 16, buttonHeight = 15;
    std::vector<uint32_t> items; // 0 for a separator
};

struct Script {
    std::vector<StringDef> strings;
    std::vector<DialogDef> dialogs;
    std::vector<MenuDef> menus;
    std::vector<AccelTableDef> accelerators;
    std::vector<ImageDef> images;
    std::vector<ToolbarDef> toolbars;
    std::vector<std::string> dependencies; // every file read, for the build's dependency tracking
};

class ScriptCompiler {
public:
    // Parses a script file (and the files it includes) into the result.
    void ParseFile(const std::string& path);
    // Parses script text; includes and image files resolve against baseDir.
    void ParseText(std::string_view text, const std::string& name, const std::string& baseDir);

    const Script& Result() const { return m_script; }
    // The value of a symbol from the #define lines read so far.
    bool LookupSymbol(const std::string& name, int64_t& value) const;

    struct Symbol {
        std::string name;
        int64_t value;
        SourcePos pos;
    };
    // Every #define read so far with its value, in the order of the files'
    // lines; a define without a value (an include guard) is left out.
    std::vector<Symbol> Symbols() const;

private:
    friend class Parser;
    friend class Lexer;
    struct Define {
        std::string value;
        SourcePos pos;
    };
    bool EvaluateDefine(const std::string& name, int64_t& value, const SourcePos& usedAt,
                        std::set<std::string>& evaluating) const;

    Script m_script;
    std::map<std::string, Define> m_defines;
    std::map<std::pair<int, uint32_t>, SourcePos> m_seen; // (table, id) -> first definition
    std::set<std::string> m_openFiles;                    // include cycle guard
};

} // namespace rc
