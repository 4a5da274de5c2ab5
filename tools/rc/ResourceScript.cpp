/*
 * Compiles the text of a resource script into the definitions held in the compiler's m_script.
 * ParseFile reads the file and hands it to ParseText, where a Lexer turns the whole text into
 * tokens, pulling in included files and storing #define lines on the way; a Parser then walks
 * those tokens and appends strings, dialogs, menus, accelerators, toolbars and images. Both work
 * on one ScriptCompiler, which carries the defines, the open files and the ids already taken.
 * Because lexing ends before parsing starts, a statement may use a symbol defined further down.
 * Problems are thrown as ScriptError with a source position.
 */
#include "tools/rc/ResourceScript.h"

#include "platform/ui/ResourceStyles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace {

// Keywords have no kind of their own: BEGIN, DIALOG and the like arrive as Ident, and the parser
// compares their text.
enum class Tok {
    Ident,
    Number,
    String,
    Punct,
    End,
};

// The number field has a meaning for Tok::Number alone; the other kinds use text. EvaluateDefine
// turns an Ident into a Number in place and leaves the old text behind, so check kind before
// reading either field.
struct Token {
    Tok kind;
    std::string text; // identifier, punctuation, or the decoded string
    int64_t number = 0;
    SourcePos pos;
};

// Plain ASCII ranges are used instead of isalpha, so the result does not depend on the locale and
// bytes of 0x80 and above are not letters.
bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Decodes each sequence and then checks the code point, since well-formed bits alone are not
// enough. kMin holds the smallest value that needs each length, which rejects overlong forms: C0
// 80 has the two-byte shape but decodes to 0, below 0x80. Surrogates D800 to DFFF and values above
// 10FFFF are refused too. An empty string is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must lie inside the string
        // before the loop below reads it.
        if (i + extra >= s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string ReadWholeFile(const std::string& path, const SourcePos* from) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const std::string msg = "cannot open \"" + path + "\"";
        if (from) {
            throw ScriptError(*from, msg);
        }
        throw ScriptError(SourcePos{path, 0}, msg);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

// Turns script text into tokens; handles the preprocessor lines on the way.
class Lexer {
public:
    // The text is held as a view, so the caller's buffer must stay alive until Run returns. The
    // tokens own their strings and may outlive it.
    Lexer(ScriptCompiler& compiler, std::string_view text, std::string file, std::string baseDir,
          bool headerOnly)
        : m_compiler(compiler), m_text(text), m_file(std::move(file)),
          m_baseDir(std::move(baseDir)), m_headerOnly(headerOnly) {}

    // Appends to out and does not clear it, which lets an included file place its tokens exactly
    // where its #include stood. lineStart stays true across blanks and comments, so a '#' counts
    // as a directive when nothing but those precede it on the line; anywhere else it reaches Next
    // and is an error.
    void Run(std::vector<Token>& out) {
        bool lineStart = true;
        while (m_i < m_text.size()) {
            const char c = m_text[m_i];
            if (c == '\n') {
                ++m_line;
                ++m_i;
                lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_i;
                continue;
            }
            // SkipToEol stops on the newline without taking it, so the branch above still counts
            // the line and sets lineStart again.
            if (c == '/' && Peek(1) == '/') {
                SkipToEol();
                continue;
            }
            if (c == '/' && Peek(1) == '*') {
                SkipBlockComment();
                continue;
            }
            if (c == '#' && lineStart) {
                Directive(out);
                continue;
            }
            // The mark is accepted at offset 0 only and leaves lineStart true, so a directive may
            // follow it directly. Elsewhere these bytes outside a string or comment are unexpected
            // characters.
            if (c == '\xEF' && Peek(1) == '\xBB' && Peek(2) == '\xBF' && m_i == 0) {
                m_i += 3; // byte order mark
                continue;
            }
            lineStart = false;
            if (m_headerOnly) {
                // A header shared with the C++ code: only its directives count.
                SkipToEol();
                continue;
            }
            Token t = Next();
            if (!m_headerOnly) {
                out.push_back(std::move(t));
            }
        }
    }

private:
    // Yields '\0' past the end, so callers can test for a following character without a bounds
    // check of their own.
    char Peek(size_t k) const { return m_i + k < m_text.size() ? m_text[m_i + k] : '\0'; }
    SourcePos Pos() const { return SourcePos{m_file, m_line}; }

    void SkipToEol() {
        while (m_i < m_text.size() && m_text[m_i] != '\n') {
            ++m_i;
        }
    }

    // Counts the newlines it passes, because Run does not see them and later positions would be
    // too low otherwise. The start is saved first so that an unclosed comment is reported where it
    // opens, not at the end of the file.
    void SkipBlockComment() {
        const SourcePos start = Pos();
        m_i += 2;
        while (m_i < m_text.size()) {
            if (m_text[m_i] == '*' && Peek(1) == '/') {
                m_i += 2;
                return;
            }
            if (m_text[m_i] == '\n') {
                ++m_line;
            }
            ++m_i;
        }
        throw ScriptError(start, "unterminated comment");
    }

    // Expects m_i on a character that is neither blank nor the start of a comment; Run sees to
    // that. The position is taken before anything is consumed, so it marks the start of the token.
    // A minus sign is punctuation here, and negative values are put together by the parser.
    Token Next() {
        Token t;
        t.pos = Pos();
        const char c = m_text[m_i];
        if (IsIdentStart(c)) {
            const size_t start = m_i;
            while (m_i < m_text.size() && IsIdentChar(m_text[m_i])) {
                ++m_i;
            }
            t.kind = Tok::Ident;
            t.text = std::string(m_text.substr(start, m_i - start));
            return t;
        }
        if (c >= '0' && c <= '9') {
            t.kind = Tok::Number;
            t.number = ReadNumber();
            return t;
        }
        if (c == '"') {
            t.kind = Tok::String;
            t.text = ReadString();
            return t;
        }
        if (std::string_view(",|()+-{}~").find(c) != std::string_view::npos) {
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            ++m_i;
            return t;
        }
        throw ScriptError(t.pos, std::string("unexpected character '") + c + "'");
    }

    // Reads decimal or 0x numbers; a leading zero does not mean octal, so 010 is 10. Suffix
    // letters L and U are accepted in any number and dropped. Letters or digits left over, as in
    // 12ab, and a bare 0x are errors.
    int64_t ReadNumber() {
        const SourcePos pos = Pos();
        int base = 10;
        if (m_text[m_i] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
            base = 16;
            m_i += 2;
        }
        int64_t value = 0;
        int digits = 0;
        while (m_i < m_text.size()) {
            const char c = m_text[m_i];
            int d;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (base == 16 && c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (base == 16 && c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            } else {
                break;
            }
            value = value * base + d;
            // Testing after each digit keeps the 64-bit value from overflowing: before the next
            // step it is at most FFFFFFFF, and one more hex digit cannot push it past FFFFFFFFF.
            if (value > 0xFFFFFFFFLL) {
                throw ScriptError(pos, "number too large");
            }
            ++digits;
            ++m_i;
        }
        if (digits == 0) {
            throw ScriptError(pos, "malformed number");
        }
        while (m_i < m_text.size() && (m_text[m_i] == 'L' || m_text[m_i] == 'l' ||
                                       m_text[m_i] == 'U' || m_text[m_i] == 'u')) {
            ++m_i;
        }
        if (m_i < m_text.size() && IsIdentChar(m_text[m_i])) {
            throw ScriptError(pos, "malformed number");
        }
        return value;
    }

    // Returns the decoded text without its quotes. A line break in the source ends the string with
    // an error, reported at the opening quote, so a missing quote cannot swallow the lines below.
    // Line breaks in the text itself are written as \n.
    std::string ReadString() {
        const SourcePos pos = Pos();
        std::string out;
        ++m_i; // opening quote
        while (true) {
            if (m_i >= m_text.size() || m_text[m_i] == '\n') {
                throw ScriptError(pos, "unterminated string");
            }
            const char c = m_text[m_i++];
            if (c == '"') {
                if (Peek(0) == '"') { // "" stands for one quote, as in classic scripts
                    out += '"';
                    ++m_i;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_i >= m_text.size()) {
                throw ScriptError(pos, "unterminated string");
            }
            const char e = m_text[m_i++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case '\'':
                out += '\'';
                break;
            // Takes at most two hex digits, so \x414 is the character 41 followed by a plain '4'.
            // A value of zero is refused, which keeps this escape from putting a NUL into the
            // text. Values from 80 up are added as raw bytes and must form UTF-8 together with
            // their neighbours.
            case 'x': {
                int value = 0;
                int digits = 0;
                while (digits < 2 && std::isxdigit(static_cast<unsigned char>(Peek(0)))) {
                    const char h = m_text[m_i++];
                    value = value * 16 +
                            (std::isdigit(static_cast<unsigned char>(h))
                                 ? h - '0'
                                 : (std::tolower(static_cast<unsigned char>(h)) - 'a' + 10));
                    ++digits;
                }
                if (digits == 0 || value == 0) {
                    throw ScriptError(pos, "bad \\x escape in string");
                }
                out += static_cast<char>(value);
                break;
            }
            default:
                throw ScriptError(pos, std::string("unknown escape \\") + e + " in string");
            }
        }
        // The check has to come after decoding, because escapes can build or break a sequence:
        // \xE3\x81\x82 passes as one character, while \xE3 alone fails here.
        if (!IsValidUtf8(out)) {
            throw ScriptError(pos, "string is not valid UTF-8");
        }
        return out;
    }

    void Directive(std::vector<Token>& out);

    ScriptCompiler& m_compiler;
    std::string_view m_text;
    std::string m_file;
    std::string m_baseDir;
    bool m_headerOnly;
    size_t m_i = 0;
    int m_line = 1;
};

// Reads the tokens of one file into out, after the file's own directives.
static void LexFile(ScriptCompiler& compiler, std::string_view text, const std::string& file,
                    const std::string& baseDir, bool headerOnly, std::vector<Token>& out);

// A recursive-descent parser that decides by looking at the current token. Methods named Expect
// consume what they ask for or throw; the At methods only look. Finished definitions go to the
// compiler's m_script, and the first error ends the run by exception.
class Parser {
public:
    Parser(ScriptCompiler& compiler, std::vector<Token> tokens, std::string baseDir)
        : m_c(compiler), m_t(std::move(tokens)), m_baseDir(std::move(baseDir)) {
        // The closing End token borrows the position of the last real token, so a "missing END"
        // message points near the end of the text. With no tokens at all there is nothing to
        // borrow and a made-up position is used.
        SourcePos endPos = m_t.empty() ? SourcePos{"<input>", 1} : m_t.back().pos;
        m_t.push_back(Token{Tok::End, "end of file", 0, endPos});
    }

    void Run() {
        while (!At(Tok::End)) {
            Statement();
        }
    }

private:
    const Token& Cur() const { return m_t[m_p]; }
    bool At(Tok k) const { return Cur().kind == k; }
    bool AtIdent(std::string_view word) const { return At(Tok::Ident) && Cur().text == word; }
    bool AtPunct(char p) const {
        return At(Tok::Punct) && Cur().text.size() == 1 && Cur().text[0] == p;
    }
    // Does not step past the final End token, so Cur stays valid however often this is called. The
    // reference points into m_t, which does not change after construction.
    const Token& Take() { return m_p + 1 < m_t.size() ? m_t[m_p++] : m_t[m_p]; }

    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptError(Cur().pos, message);
    }

    std::string Describe(const Token& t) const {
        switch (t.kind) {
        case Tok::Ident:
            return "'" + t.text + "'";
        case Tok::Number:
            return "number " + std::to_string(t.number);
        case Tok::String:
            return "string \"" + t.text + "\"";
        case Tok::Punct:
            return "'" + t.text + "'";
        case Tok::End:
            return "end of file";
        }
        return "?";
    }

    void ExpectPunct(char p) {
        if (!AtPunct(p)) {
            Fail(std::string("expected '") + p + "' but found " + Describe(Cur()));
        }
        Take();
    }

    bool SkipComma() {
        if (AtPunct(',')) {
            Take();
            return true;
        }
        return false;
    }

    std::string ExpectString(const char* what) {
        if (!At(Tok::String)) {
            Fail(std::string("expected ") + what + " (a quoted string) but found " +
                 Describe(Cur()));
        }
        return Take().text;
    }

    void ExpectBegin() {
        if (AtIdent("BEGIN") || AtPunct('{')) {
            Take();
            return;
        }
        Fail("expected BEGIN but found " + Describe(Cur()));
    }

    bool AtEnd() const { return AtIdent("END") || AtPunct('}'); }

    // Loop condition for blocks. It throws at the end of the input, so a block without its END
    // cannot loop forever. The END or '}' itself is left in place, and the caller must Take it
    // after the loop.
    bool IsBlockEnd() {
        if (At(Tok::End)) {
            Fail("missing END");
        }
        return AtEnd();
    }

    // Value of a symbol: #define lines first, then the platform's flag names.
    int64_t Symbol(const Token& t) {
        int64_t value;
        // The set records the names being expanded in this one lookup, so it has to start empty
        // for each symbol.
        std::set<std::string> evaluating;
        if (m_c.EvaluateDefine(t.text, value, t.pos, evaluating)) {
            return value;
        }
        uint32_t flag;
        if (FindResourceFlag(t.text, flag)) {
            // The flag table is unsigned, so IDC_STATIC is given as a signed -1 here. That is the
            // value ControlId accepts and the duplicate check in Dialog leaves out.
            return t.text == "IDC_STATIC" ? -1 : static_cast<int64_t>(flag);
        }
        throw ScriptError(t.pos, "undefined symbol '" + t.text + "'");
    }

    // Unary operators bind to the single term after them, so -1 + 2 is 1. The complement is cut to
    // 32 bits because values are 64 bits wide: ~0 gives FFFFFFFF and not -1. NOT means the same
    // complement here, while Flags takes a leading NOT for itself and clears bits with it.
    int64_t Term() {
        if (At(Tok::Number)) {
            return Take().number;
        }
        if (AtPunct('-')) {
            Take();
            return -Term();
        }
        if (AtPunct('~') || AtIdent("NOT")) {
            Take();
            return ~Term() & 0xFFFFFFFFLL;
        }
        if (AtPunct('(')) {
            Take();
            const int64_t v = Expr();
            ExpectPunct(')');
            return v;
        }
        // Keywords are kept out so that a forgotten value is reported as such: in a line where
        // BEGIN follows a comma, the message names BEGIN as the unexpected word and does not call
        // it an undefined symbol.
        if (At(Tok::Ident) && !IsKeyword(Cur().text)) {
            return Symbol(Take());
        }
        Fail("expected a number or a symbol but found " + Describe(Cur()));
    }

    // The three operators have equal rank and run from left to right, unlike in C: 1 | 1 + 1 is (1
    // | 1) + 1 = 2, where C would give 3. Parentheses change the order.
    int64_t Expr() {
        int64_t v = Term();
        while (AtPunct('+') || AtPunct('-') || AtPunct('|')) {
            const char op = Take().text[0];
            const int64_t r = Term();
            v = op == '+' ? v + r : op == '-' ? v - r : (v | r);
        }
        return v;
    }

    // A flags expression: "A | B | NOT C" sets A and B and clears C from
    // the defaults, as classic scripts do.
    uint32_t Flags(uint32_t defaults) {
        // Reads one Term between bars, so a sum needs parentheses. Terms apply in the order
        // written: with defaults 5, the text "2 | NOT 4" first gives 7 and then 3. With defaults 0
        // a leading NOT has nothing to clear.
        uint32_t value = defaults;
        do {
            if (AtIdent("NOT")) {
                Take();
                value &= ~static_cast<uint32_t>(Term());
            } else {
                value |= static_cast<uint32_t>(Term());
            }
        } while (AtPunct('|') && (Take(), true));
        return value;
    }

    // Words that Term refuses as symbols. Control words such as LTEXT are not in the set; they are
    // matched in Control, where a control is expected.
    static bool IsKeyword(const std::string& w) {
        static const std::set<std::string> kWords = {
            "BEGIN",    "END",          "STRINGTABLE", "DIALOG",  "DIALOGEX", "MENU",
            "MENUEX",   "ACCELERATORS", "BITMAP",      "ICON",    "CURSOR",   "POPUP",
            "MENUITEM", "SEPARATOR",    "CONTROL",     "STYLE",   "EXSTYLE",  "CAPTION",
            "FONT",     "CLASS",        "ITEMS",       "TOOLBAR", "BUTTON"};
        return kWords.count(w) != 0;
    }

    // The position is saved before Expr moves on, so a range error points at the start of the
    // expression. Zero is refused, and the toolbar items rely on that, since they store 0 for a
    // separator.
    uint32_t ResourceId(const char* what) {
        const SourcePos pos = Cur().pos;
        const int64_t v = Expr();
        if (v < 1 || v > 0xFFFF) {
            throw ScriptError(pos, std::string(what) + " id " + std::to_string(v) +
                                       " is outside 1..65535");
        }
        return static_cast<uint32_t>(v);
    }

    // The limits are those of a signed 16-bit number. Negative positions are allowed.
    int Coordinate() {
        const SourcePos pos = Cur().pos;
        const int64_t v = Expr();
        if (v < -32768 || v > 32767) {
            throw ScriptError(pos, "coordinate " + std::to_string(v) + " out of range");
        }
        return static_cast<int>(v);
    }

    // Ids need to be unique within a table, not across tables: 1 is strings, 2 menus, 3 dialogs, 4
    // accelerators, 10 and up one table for each image kind, and 20 toolbars. A new resource type
    // needs a number of its own. The record lives in the compiler, so it also catches an id
    // repeated in a later ParseText call on the same compiler.
    void Remember(int table, const char* what, uint32_t id, const SourcePos& pos) {
        auto [it, inserted] = m_c.m_seen.emplace(std::make_pair(table, id), pos);
        if (!inserted) {
            throw ScriptError(pos, std::string("duplicate ") + what + " id " + std::to_string(id) +
                                       " (first defined at " + it->second.Describe() + ")");
        }
    }

    // These words are accepted for the sake of classic scripts and have no effect on the result.
    static void SkipLoadOptions(Parser& p) {
        static const std::set<std::string> kOptions = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                                       "PURE",        "IMPURE",   "PRELOAD",
                                                       "LOADONCALL",  "SHARED",   "NONSHARED"};
        while (p.At(Tok::Ident) && kOptions.count(p.Cur().text)) {
            p.Take();
        }
    }

    // STRINGTABLE is tested first because it is the one statement without an id in front. The
    // others read id, type, load options and then a body that depends on the type. The id may be
    // an expression, which is why an opening parenthesis can start a statement.
    void Statement() {
        if (AtIdent("STRINGTABLE")) {
            Take();
            StringTable();
            return;
        }
        const SourcePos pos = Cur().pos;
        if (!(At(Tok::Number) || At(Tok::Ident) || AtPunct('('))) {
            Fail("expected a resource statement but found " + Describe(Cur()));
        }
        // Without this test a stray END or BEGIN would be reported by Term as a bad number, which
        // hides that a whole statement was expected.
        if (At(Tok::Ident) && IsKeyword(Cur().text)) {
            Fail("expected a resource statement but found " + Describe(Cur()));
        }
        const uint32_t id = ResourceId("resource");
        if (!At(Tok::Ident)) {
            Fail("expected a resource type after the id but found " + Describe(Cur()));
        }
        const std::string type = Take().text;
        SkipLoadOptions(*this);
        if (type == "DIALOG" || type == "DIALOGEX") {
            Dialog(id, pos, type == "DIALOGEX");
        } else if (type == "MENU" || type == "MENUEX") {
            Remember(2, "menu", id, pos);
            MenuDef menu{id, pos, {}};
            ExpectBegin();
            MenuItems(menu.items);
            m_c.m_script.menus.push_back(std::move(menu));
        } else if (type == "ACCELERATORS") {
            Accelerators(id, pos);
        } else if (type == "TOOLBAR") {
            // id TOOLBAR width, height BEGIN BUTTON command ... SEPARATOR ... END
            Remember(20, "toolbar", id, pos);
            ToolbarDef bar{id, pos, 16, 15, {}};
            bar.buttonWidth = Coordinate();
            ExpectPunct(',');
            bar.buttonHeight = Coordinate();
            ExpectBegin();
            while (!IsBlockEnd()) {
                if (AtIdent("SEPARATOR")) {
                    Take();
                    // A zero marks the separator; button commands come from ResourceId and start
                    // at 1, so the two cannot be confused.
                    bar.items.push_back(0);
                } else if (AtIdent("BUTTON")) {
                    Take();
                    bar.items.push_back(ResourceId("button command"));
                } else {
                    Fail("expected BUTTON, SEPARATOR or END but found " + Describe(Cur()));
                }
            }
            Take();
            m_c.m_script.toolbars.push_back(std::move(bar));
        } else if (type == "BITMAP" || type == "ICON" || type == "CURSOR") {
            const ImageKind kind = type == "BITMAP" ? ImageKind::Bitmap
                                   : type == "ICON" ? ImageKind::Icon
                                                    : ImageKind::Cursor;
            // Each image kind has its own table, so a bitmap and an icon may share an id.
            Remember(10 + static_cast<int>(kind),
                     type == "BITMAP" ? "bitmap"
                     : type == "ICON" ? "icon"
                                      : "cursor",
                     id, pos);
            const std::string file = ExpectString("an image file name");
            namespace fs = std::filesystem;
            fs::path p = fs::path(file);
            // Relative names start from the directory given to the parser, which is that of the
            // top script, even when the statement came from an included file. Included files
            // themselves are looked up beside the file that includes them.
            if (p.is_relative()) {
                p = fs::path(m_baseDir) / p;
            }
            // Only the file's presence is tested, so that a wrong name is reported with its script
            // position. The image entry keeps both the name as written and the resolved path.
            if (!fs::is_regular_file(p)) {
                throw ScriptError(pos, "image file \"" + file + "\" not found");
            }
            m_c.m_script.dependencies.push_back(p.lexically_normal().string());
            m_c.m_script.images.push_back({id, kind, file, p.lexically_normal().string(), pos});
        } else {
            throw ScriptError(pos, "unknown resource type '" + type + "'");
        }
    }

    void StringTable() {
        SkipLoadOptions(*this);
        ExpectBegin();
        while (!IsBlockEnd()) {
            const SourcePos pos = Cur().pos;
            const uint32_t id = ResourceId("string");
            // The comma between id and text is optional, so both 100 "Open" and 100, "Open" are
            // read.
            SkipComma();
            std::string text = ExpectString("the string's text");
            Remember(1, "string", id, pos);
            m_c.m_script.strings.push_back({id, std::move(text), pos});
        }
        Take();
    }

    // Reads the position and size, then options in any order up to BEGIN, then the controls. The
    // style is put together after the options have been read, so it does not matter whether
    // CAPTION, FONT or STYLE comes first. The dialog is added to the script once its END has been
    // reached.
    void Dialog(uint32_t id, const SourcePos& pos, bool extended) {
        Remember(3, "dialog", id, pos);
        DialogDef d;
        d.id = id;
        d.pos = pos;
        d.x = Coordinate();
        ExpectPunct(',');
        d.y = Coordinate();
        ExpectPunct(',');
        d.cx = Coordinate();
        ExpectPunct(',');
        d.cy = Coordinate();
        if (extended && SkipComma()) {
            Expr(); // help id of an extended dialog: help goes by dialog id here
        }
        bool styleGiven = false;
        // Applies to a dialog without a STYLE line. A STYLE line replaces it entirely, because its
        // flags start from 0.
        uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool hasCaption = false;
        bool hasFont = false;
        while (!(AtIdent("BEGIN") || AtPunct('{'))) {
            if (AtIdent("STYLE")) {
                Take();
                style = Flags(0);
                styleGiven = true;
            } else if (AtIdent("EXSTYLE")) {
                Take();
                d.exStyle = Flags(0);
            } else if (AtIdent("CAPTION")) {
                Take();
                d.caption = ExpectString("the caption");
                hasCaption = true;
            } else if (AtIdent("FONT")) {
                Take();
                const int64_t size = Expr();
                if (size < 1 || size > 144) {
                    Fail("font size " + std::to_string(size) + " out of range");
                }
                d.fontSize = static_cast<int>(size);
                ExpectPunct(',');
                d.fontFace = ExpectString("the font face");
                // weight, italic and charset of extended dialogs
                while (SkipComma()) {
                    Expr();
                }
                hasFont = true;
            } else if (AtIdent("CLASS") || AtIdent("MENU")) {
                // The class or menu is parsed so that the script is accepted, and its value is
                // dropped.
                Take();
                if (At(Tok::String)) {
                    Take();
                } else {
                    Expr();
                }
            } else {
                Fail("expected a dialog option or BEGIN but found " + Describe(Cur()));
            }
        }
        // A caption brings its title bar along only when the script left the style open; an
        // explicit STYLE is taken at its word. The font flag below is added in both cases, since
        // the stored font goes with it.
        if (!styleGiven && hasCaption) {
            style |= WS_CAPTION;
        }
        if (hasFont) {
            style |= DS_SETFONT;
        }
        d.style = style;
        ExpectBegin();
        // Control ids must be unique within one dialog, so the map is local and other dialogs may
        // use the same numbers.
        std::map<int, SourcePos> controlIds;
        while (!IsBlockEnd()) {
            const SourcePos cpos = Cur().pos;
            ControlDef c = Control();
            // Combo and list boxes may carry their first items: ITEMS "a", "b".
            if (AtIdent("ITEMS")) {
                Take();
                do {
                    c.items.push_back(ExpectString("an item text"));
                } while (AtPunct(',') && (Take(), true));
            }
            // -1 is the shared id of controls that nobody addresses, such as plain labels, so it
            // may occur any number of times.
            if (c.id != -1) {
                auto [it, inserted] = controlIds.emplace(c.id, cpos);
                if (!inserted) {
                    throw ScriptError(cpos, "duplicate control id " + std::to_string(c.id) +
                                                " in dialog " + std::to_string(id) +
                                                " (first used at " + it->second.Describe() + ")");
                }
            }
            d.controls.push_back(std::move(c));
        }
        Take();
        m_c.m_script.dialogs.push_back(std::move(d));
    }

    int ControlId() {
        const SourcePos pos = Cur().pos;
        const int64_t v = Expr();
        if (v < -1 || v > 0xFFFF) {
            throw ScriptError(pos, "control id " + std::to_string(v) + " is outside -1..65535");
        }
        return static_cast<int>(v);
    }

    // With sizeOptional, text that stops after y leaves cx and cy as they were. A comma after y
    // commits the line to a full size, so styles cannot follow the position directly: "10, 10, 20,
    // 20, style" is the accepted order.
    void Rect(ControlDef& c, bool sizeOptional = false) {
        c.x = Coordinate();
        ExpectPunct(',');
        c.y = Coordinate();
        if (sizeOptional && !AtPunct(',')) {
            return;
        }
        ExpectPunct(',');
        if (sizeOptional && !(At(Tok::Number) || AtPunct('(') || AtPunct('-') ||
                              (At(Tok::Ident) && !IsKeyword(Cur().text)))) {
            Fail("expected the control's width");
        }
        c.cx = Coordinate();
        ExpectPunct(',');
        c.cy = Coordinate();
    }

    // Call this after the control's default style is set: the flags start from it, so NOT
    // WS_VISIBLE can hide a control that is visible by default. The extended style has no defaults
    // and starts from 0.
    void TrailingStyles(ControlDef& c) {
        if (SkipComma()) {
            c.style = Flags(c.style);
            if (SkipComma()) {
                c.exStyle = Flags(0);
            }
        }
    }

    // Handles three layouts. CONTROL names its class and gives the style before the rectangle;
    // ICON allows its size to be left out; the other words take class and default style from the
    // table, with optional styles after the rectangle.
    ControlDef Control() {
        struct Kind {
            const char* word;
            const char* className;
            uint32_t style;
            bool hasText;
        };
        static const Kind kKinds[] = {
            {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
            {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
            {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
            {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", "Button", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, true},
            {"STATE3", "Button", BS_3STATE | WS_TABSTOP, true},
            {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, true},
            {"GROUPBOX", "Button", BS_GROUPBOX, true},
            {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
            {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, false},
            {"SCROLLBAR", "ScrollBar", SBS_HORZ, false},
        };
        ControlDef c{};
        if (!At(Tok::Ident)) {
            Fail("expected a control or END but found " + Describe(Cur()));
        }
        const std::string word = Take().text;
        if (word == "CONTROL") {
            // A numeric text, such as the id of an image, is stored as its decimal digits, so 0x10
            // becomes "16". Afterwards it looks the same as the quoted string "16".
            c.text = At(Tok::String) ? Take().text : std::to_string(Expr());
            ExpectPunct(',');
            c.id = ControlId();
            ExpectPunct(',');
            c.className = ExpectString("the control's class name");
            ExpectPunct(',');
            c.style = Flags(WS_CHILD | WS_VISIBLE);
            ExpectPunct(',');
            Rect(c);
            if (SkipComma()) {
                c.exStyle = Flags(0);
            }
            return c;
        }
        if (word == "ICON") {
            c.text = At(Tok::String) ? Take().text : std::to_string(Expr());
            ExpectPunct(',');
            c.id = ControlId();
            ExpectPunct(',');
            c.className = "Static";
            c.style = WS_CHILD | WS_VISIBLE | SS_ICON;
            Rect(c, true);
            TrailingStyles(c);
            return c;
        }
        for (const auto& k : kKinds) {
            if (word != k.word) {
                continue;
            }
            // Edit, combo, list and scroll controls have no text, so their line starts with the
            // id.
            if (k.hasText) {
                c.text = ExpectString("the control's text");
                ExpectPunct(',');
            }
            c.id = ControlId();
            ExpectPunct(',');
            c.className = k.className;
            c.style = WS_CHILD | WS_VISIBLE | k.style;
            Rect(c);
            TrailingStyles(c);
            return c;
        }
        // The word was already taken, so the parser steps back one token to make Fail report the
        // position of the unknown word and not of what follows it.
        m_p--;
        Fail("unknown control type '" + word + "'");
    }

    // Collects option words until one does not match, and leaves that token for the caller. Commas
    // are optional, so "GRAYED, CHECKED" and "GRAYED CHECKED" mean the same.
    uint32_t MenuOptions() {
        uint32_t flags = 0;
        while (true) {
            SkipComma();
            if (AtIdent("GRAYED")) {
                flags |= MF_GRAYED;
            } else if (AtIdent("INACTIVE")) {
                flags |= MF_DISABLED;
            } else if (AtIdent("CHECKED")) {
                flags |= MF_CHECKED;
            } else if (AtIdent("MENUBARBREAK")) {
                flags |= MF_MENUBARBREAK;
            } else if (AtIdent("MENUBREAK")) {
                flags |= MF_MENUBREAK;
            } else if (AtIdent("HELP")) {
                flags |= MF_HELP;
            } else {
                return flags;
            }
            Take();
        }
    }

    // Expects its caller to have taken BEGIN, and takes the matching END itself, so callers must
    // not take it again. A popup calls this method for its own items, which allows menus nested to
    // any depth the stack permits.
    void MenuItems(std::vector<MenuItemDef>& items) {
        while (!IsBlockEnd()) {
            MenuItemDef item;
            if (AtIdent("POPUP")) {
                Take();
                item.text = ExpectString("the popup's text");
                item.flags = MF_POPUP | MenuOptions();
                ExpectBegin();
                MenuItems(item.items);
            } else if (AtIdent("MENUITEM")) {
                Take();
                if (AtIdent("SEPARATOR")) {
                    Take();
                    item.flags = MF_SEPARATOR;
                } else {
                    item.text = ExpectString("the item's text");
                    ExpectPunct(',');
                    const SourcePos pos = Cur().pos;
                    const int64_t id = Expr();
                    // Zero is allowed here, unlike for resource ids.
                    if (id < 0 || id > 0xFFFF) {
                        throw ScriptError(pos, "command id " + std::to_string(id) +
                                                   " is outside 0..65535");
                    }
                    item.id = static_cast<uint32_t>(id);
                    item.flags = MenuOptions();
                }
            } else {
                Fail("expected POPUP, MENUITEM or END but found " + Describe(Cur()));
            }
            items.push_back(std::move(item));
        }
        Take();
    }

    // Each entry is a key, a command and options. A key given as text cannot be converted at once,
    // because its meaning depends on VIRTKEY, which comes later on the line; keyText holds it
    // until the options are known.
    void Accelerators(uint32_t id, const SourcePos& pos) {
        Remember(4, "accelerator table", id, pos);
        AccelTableDef table{id, pos, {}};
        ExpectBegin();
        while (!IsBlockEnd()) {
            const SourcePos epos = Cur().pos;
            std::string keyText;
            int64_t key = 0;
            bool keyIsText = false;
            if (At(Tok::String)) {
                keyText = Take().text;
                keyIsText = true;
            } else {
                key = Expr();
            }
            ExpectPunct(',');
            const int64_t cmd = Expr();
            if (cmd < 0 || cmd > 0xFFFF) {
                throw ScriptError(epos,
                                  "command id " + std::to_string(cmd) + " is outside 0..65535");
            }
            uint8_t fVirt = 0;
            while (SkipComma()) {
                if (!At(Tok::Ident)) {
                    Fail("expected an accelerator option but found " + Describe(Cur()));
                }
                const std::string o = Take().text;
                // ASCII is accepted and sets no bit: an entry without FVIRTKEY already stands for
                // a character code.
                if (o == "VIRTKEY") {
                    fVirt |= FVIRTKEY;
                } else if (o == "ASCII") {
                } else if (o == "NOINVERT") {
                    fVirt |= FNOINVERT;
                } else if (o == "SHIFT") {
                    fVirt |= FSHIFT;
                } else if (o == "CONTROL") {
                    fVirt |= FCONTROL;
                } else if (o == "ALT") {
                    fVirt |= FALT;
                } else {
                    throw ScriptError(epos, "unknown accelerator option '" + o + "'");
                }
            }
            if (keyIsText) {
                // A caret and a letter give the control character: "^C" and "^c" are both 'C' -
                // '@' = 3. The range from '@' to '_' covers the codes 0 to 31.
                if (keyText.size() == 2 && keyText[0] == '^') {
                    if (fVirt & FVIRTKEY) {
                        throw ScriptError(epos, "a \"^x\" key cannot be VIRTKEY");
                    }
                    const char k =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(keyText[1])));
                    if (k < '@' || k > '_') {
                        throw ScriptError(epos, "bad control key \"" + keyText + "\"");
                    }
                    key = k - '@';
                } else if (keyText.size() == 1 && static_cast<unsigned char>(keyText[0]) < 0x80) {
                    key = static_cast<unsigned char>(keyText[0]);
                    // Virtual-key codes of letters equal their capital letters, so "a" with
                    // VIRTKEY becomes 65. Without VIRTKEY the case matters and it stays 97.
                    if (fVirt & FVIRTKEY) {
                        key = std::toupper(static_cast<int>(key));
                    }
                } else {
                    throw ScriptError(epos, "accelerator key \"" + keyText +
                                                "\" must be one ASCII character or \"^x\"");
                }
            }
            // Needed for keys given as numbers, which come from Expr unchecked; the casts below
            // would otherwise cut them to 16 bits without notice.
            if (key < 0 || key > 0xFFFF) {
                throw ScriptError(epos, "accelerator key out of range");
            }
            table.entries.push_back(
                {fVirt, static_cast<uint16_t>(key), static_cast<uint16_t>(cmd)});
        }
        Take();
        m_c.m_script.accelerators.push_back(std::move(table));
    }

    ScriptCompiler& m_c;
    std::vector<Token> m_t;
    size_t m_p = 0;
    std::string m_baseDir;
};

// Handles one line starting at '#'. The newline is left for Run to count. Includes are lexed at
// once, recursively, while defines are stored as text and worked out when they are used.
void Lexer::Directive(std::vector<Token>& out) {
    const SourcePos pos = Pos();
    const size_t start = m_i;
    SkipToEol();
    std::string line(m_text.substr(start + 1, m_i - start - 1));
    // Strip a trailing line comment (not inside quotes, which #define values never need).
    if (auto c = line.find("//"); c != std::string::npos && line.find('"') == std::string::npos) {
        line.erase(c);
    }
    // Removes the CR of files with CRLF line ends along with trailing blanks. The include test
    // looks at the last character of the line, and the redefinition test compares whole values, so
    // both depend on this.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return; // a lone '#'
    }
    size_t j = i;
    while (j < line.size() && IsIdentChar(line[j])) {
        ++j;
    }
    const std::string name = line.substr(i, j - i);
    const std::string rest = j < line.size()
                                 ? line.substr(line.find_first_not_of(" \t", j) == std::string::npos
                                                   ? line.size()
                                                   : line.find_first_not_of(" \t", j))
                                 : std::string();
    if (name == "include") {
        std::string file;
        // Quotes and angle brackets mean the same: there is no search path, and a relative name
        // starts from the directory of the including file.
        if (rest.size() >= 2 && ((rest.front() == '"' && rest.back() == '"') ||
                                 (rest.front() == '<' && rest.back() == '>'))) {
            file = rest.substr(1, rest.size() - 2);
        } else {
            throw ScriptError(pos, "expected #include \"file\"");
        }
        namespace fs = std::filesystem;
        fs::path p(file);
        if (p.is_relative()) {
            p = fs::path(m_baseDir) / p;
        }
        // Normalising gives different spellings of a path, such as a/../b.h and b.h, one form, so
        // that the check for open files can match them.
        const std::string full = p.lexically_normal().string();
        // The set holds the files being read at this moment, not those finished. A file may
        // therefore be included twice in turn, but not from within itself, which would recurse
        // without end.
        if (m_compiler.m_openFiles.count(full)) {
            throw ScriptError(pos, "\"" + file + "\" includes itself");
        }
        const std::string text = ReadWholeFile(full, &pos);
        m_compiler.m_script.dependencies.push_back(full);
        const bool header = p.extension() == ".h" || p.extension() == ".hpp";
        m_compiler.m_openFiles.insert(full);
        // The header mode is passed down, so whatever a header includes is also read for its
        // directives alone, whatever its extension.
        LexFile(m_compiler, text, full, p.parent_path().string(), header || m_headerOnly, out);
        m_compiler.m_openFiles.erase(full);
    } else if (name == "define") {
        size_t k = 0;
        while (k < rest.size() && IsIdentChar(rest[k])) {
            ++k;
        }
        if (k == 0 || !IsIdentStart(rest[0])) {
            throw ScriptError(pos, "expected #define NAME value");
        }
        // As in C, a parenthesis touching the name would start a parameter list, while "#define A
        // (1)" has a blank in between and is a plain value.
        if (k < rest.size() && rest[k] == '(') {
            throw ScriptError(pos, "macros with parameters are not supported");
        }
        const std::string symbol = rest.substr(0, k);
        std::string value = k < rest.size() ? rest.substr(k) : std::string();
        // When nothing but blanks follows the name, the search finds no character and the whole
        // value is erased. Include guards are stored this way, with an empty value.
        value.erase(0, value.find_first_not_of(" \t"));
        auto [it, inserted] =
            m_compiler.m_defines.emplace(symbol, ScriptCompiler::Define{value, pos});
        // Repeating a define is harmless if the text is the same, as happens when a header is read
        // twice. The text is compared and not the number, so 10 and 0xA count as a conflict. The
        // first definition stays in place.
        if (!inserted && it->second.value != value) {
            throw ScriptError(pos, "'" + symbol + "' redefined (first defined at " +
                                       it->second.pos.Describe() + ")");
        }
    } else if (name == "undef" || name == "pragma" || name == "ifdef" || name == "ifndef" ||
               name == "if" || name == "else" || name == "elif" || name == "endif") {
        // Headers shared with the C++ code carry include guards; all their
        // branches are read.
    } else {
        throw ScriptError(pos, "unknown directive #" + name);
    }
}

static void LexFile(ScriptCompiler& compiler, std::string_view text, const std::string& file,
                    const std::string& baseDir, bool headerOnly, std::vector<Token>& out) {
    Lexer lexer(compiler, text, file, baseDir, headerOnly);
    lexer.Run(out);
}

// Returns false only when the name has no #define, which lets callers go on to the platform's flag
// names; other failures throw. Inner symbols are replaced by their values, not their text: with A
// as 5 - 2, the value 10 - A is 7, whereas pasting the text would give 3.
bool ScriptCompiler::EvaluateDefine(const std::string& name, int64_t& value,
                                    const SourcePos& usedAt,
                                    std::set<std::string>& evaluating) const {
    auto it = m_defines.find(name);
    if (it == m_defines.end()) {
        return false;
    }
    if (it->second.value.empty()) {
        throw ScriptError(usedAt, "'" + name + "' has no value");
    }
    // The set holds the chain of names being expanded, so meeting one again means a cycle, such as
    // A using B and B using A.
    if (!evaluating.insert(name).second) {
        throw ScriptError(it->second.pos, "'" + name + "' is defined in terms of itself");
    }
    // A define's value is a small expression of numbers and other symbols.
    ScriptCompiler scratch;
    // Lexing needs a compiler it may change, and this method is const, so a throw-away one with a
    // copy of the defines takes that part.
    scratch.m_defines = m_defines;
    std::vector<Token> tokens;
    LexFile(scratch, it->second.value, it->second.pos.file, ".", false, tokens);
    for (auto& t : tokens) {
        // The value was lexed as a text of its own, with lines counted from 1, so its tokens are
        // given the position of the #define instead.
        t.pos = it->second.pos;
        if (t.kind == Tok::Ident) {
            int64_t v;
            // A name without a #define stays an Ident, and Eval below looks it up among the flag
            // names. Defines thus win over flags, as in the parser's Symbol.
            if (EvaluateDefine(t.text, v, it->second.pos, evaluating)) {
                t.kind = Tok::Number;
                t.number = v;
            }
        }
    }
    // Taking the name out again limits the check to the current chain. Without this a value such
    // as A + A would be reported as a cycle at the second A.
    evaluating.erase(name);
    // Parse "tokens" as one expression.
    struct Eval {
        // A reduced copy of the parser's expressions: numbers, flag names, minus, parentheses and
        // the same left-to-right operators. The complement sign ~ is refused here.
        std::vector<Token>& t;
        size_t p = 0;
        const SourcePos& pos;
        int64_t Term() {
            if (p >= t.size()) {
                throw ScriptError(pos, "incomplete value");
            }
            Token& k = t[p++];
            if (k.kind == Tok::Number) {
                return k.number;
            }
            if (k.kind == Tok::Punct && k.text == "-") {
                return -Term();
            }
            if (k.kind == Tok::Punct && k.text == "(") {
                int64_t v = Expr();
                if (p >= t.size() || t[p].text != ")") {
                    throw ScriptError(pos, "missing ')'");
                }
                ++p;
                return v;
            }
            if (k.kind == Tok::Ident) {
                uint32_t flag;
                if (FindResourceFlag(k.text, flag)) {
                    return k.text == "IDC_STATIC" ? -1 : static_cast<int64_t>(flag);
                }
                throw ScriptError(pos, "undefined symbol '" + k.text + "'");
            }
            throw ScriptError(pos, "unexpected '" + k.text + "' in value");
        }
        int64_t Expr() {
            int64_t v = Term();
            while (p < t.size() && t[p].kind == Tok::Punct &&
                   (t[p].text == "+" || t[p].text == "-" || t[p].text == "|")) {
                const char op = t[p++].text[0];
                const int64_t r = Term();
                v = op == '+' ? v + r : op == '-' ? v - r : (v | r);
            }
            return v;
        }
    } eval{tokens, 0, it->second.pos};
    value = eval.Expr();
    // Expr stops at the first token that does not continue the expression, so a value like "1 2"
    // would pass as 1 without this test.
    if (eval.p != tokens.size()) {
        throw ScriptError(it->second.pos, "unexpected text in the value of '" + name + "'");
    }
    return true;
}

// Finds #define names alone, not platform flags. An undefined name gives false; a define with an
// empty or malformed value throws.
bool ScriptCompiler::LookupSymbol(const std::string& name, int64_t& value) const {
    std::set<std::string> evaluating;
    return EvaluateDefine(name, value, SourcePos{"<lookup>", 0}, evaluating);
}

// Defines without a value, include guards among them, are left out, since evaluating one would
// throw. The rest must be numeric expressions: one define holding a string, for example, makes the
// whole call throw.
std::vector<ScriptCompiler::Symbol> ScriptCompiler::Symbols() const {
    std::vector<Symbol> out;
    for (const auto& [name, define] : m_defines) {
        if (define.value.empty()) {
            continue;
        }
        std::set<std::string> evaluating;
        int64_t value = 0;
        EvaluateDefine(name, value, define.pos, evaluating);
        out.push_back({name, value, define.pos});
    }
    // Puts the symbols in the order they were written within each file, with the files sorted by
    // path. Line numbers of different files are not comparable, so the file decides first.
    std::stable_sort(out.begin(), out.end(), [](const Symbol& a, const Symbol& b) {
        return a.pos.file != b.pos.file ? a.pos.file < b.pos.file : a.pos.line < b.pos.line;
    });
    return out;
}

// The name is entered among the open files, so an #include that leads back to this script under
// the same path is caught. Results are added to m_script, and defines and used ids are kept, so
// further calls build on earlier ones.
void ScriptCompiler::ParseText(std::string_view text, const std::string& name,
                               const std::string& baseDir) {
    std::vector<Token> tokens;
    m_openFiles.insert(name);
    LexFile(*this, text, name, baseDir, false, tokens);
    m_openFiles.erase(name);
    Parser parser(*this, std::move(tokens), baseDir);
    parser.Run();
}

void ScriptCompiler::ParseFile(const std::string& path) {
    const std::string text = ReadWholeFile(path, nullptr);
    m_script.dependencies.push_back(path);
    namespace fs = std::filesystem;
    // A path without a directory part gives an empty parent, and "." then stands for the current
    // directory. Includes and image files are both looked up from this base.
    std::string base = fs::path(path).parent_path().string();
    ParseText(text, path, base.empty() ? "." : base);
}

} // namespace rc
