/*
 * Runs an installer script: run deciphers the bytes in place, LexScript cuts the text into tokens,
 * Parser builds a tree of CNode objects, and the tree evaluates itself against a table of named
 * strings. An empty string counts as false. Function calls go to the object given through
 * SetBuiltins; without one they yield an empty string. init empties the table before it fills in
 * the presets, so it belongs before the script, and SetPresetSource before init. The result for
 * the installer is read back from the variable RETURNCODE.
 */
#include "installer/SetupScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "installer/Blowfish.h"
#include "installer/ZipReader.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "util/RegKey.h"

namespace {

// CNode::Evaluate looks at the code alone, without the token's kind, so two entries must not share
// a value. The lexer gives identifiers and string literals code 0; the parser sets kVariable,
// kFunction or kLiteral.
enum Code {
    kCaret = 101,
    kAssign = 102,
    kPlus = 103,
    kEqual = 106,
    kNotEqual = 107,
    kNot = 601,
    kComma = 301,
    kOpen = 302,
    kClose = 303,
    kSemicolon = 304,
    kIf = 401,
    kBlockOpen = 402,
    kBlockClose = 403,
    kElse = 404,
    kString = 501,
    kVariable = 2,
    kFunction = 3,
    kLiteral = 201,
};

std::runtime_error LexError(int line) {
    std::string text = InstallerError(9).what();
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(line));
    if (text.size() > 256) text.resize(256);
    return std::runtime_error(text);
}

bool StartsWith(const std::string& s, size_t i, const char* what) {
    return s.compare(i, std::char_traits<char>::length(what), what) == 0;
}

TokenHandle Make(int kind, int code, std::string text) {
    auto t = std::make_shared<Token>();
    t->kind = kind;
    t->code = code;
    t->text = std::move(text);
    return t;
}

// Incoming and Stacked together hold precedence and grouping: Expression pushes an operator whose
// incoming value is above the stacked value on top, and reduces while it is below. A second =
// comes in at 2 over a stacked 1, so a = b = c groups from the right; a second + comes in at 9
// under a stacked 10, so a + b + c groups from the left.
int Incoming(const Token& t) {
    if (t.kind == 2) {
        switch (t.code) {
        case kAssign:
            return 2;
        case kNotEqual:
            return 4;
        case kEqual:
            return 5;
        case kCaret:
            return 7;
        case kPlus:
            return 9;
        case kNot:
            return 12;
        default:
            return 0;
        }
    }
    if (t.kind == 5 && t.code == kOpen) return 14;
    return 0;
}

// An open bracket comes in at 14 but counts 0 once stacked, so the operators after it pile on top
// until a token with incoming value 0 arrives. == comes in at 5 over a stacked != at 3, so a != b
// == c means a != (b == c).
int Stacked(const Token& t) {
    if (t.kind == 2) {
        switch (t.code) {
        case kAssign:
            return 1;
        case kNotEqual:
            return 3;
        case kEqual:
            return 6;
        case kCaret:
            return 8;
        case kPlus:
            return 10;
        case kNot:
            return 11;
        default:
            return 0;
        }
    }
    if (t.kind == 5 && t.code == kClose) return 13;
    return 0;
}

// No script needs more: a deeper nesting or a bigger value is an attack on
// the stack or on memory, and ends the script with its error instead.
constexpr int kMaxDepth = 1000;

[[noreturn]] void ValueTooLarge() {
    throw InstallerError(11, " (a value over " + std::to_string(kMaxScriptValue >> 20) + " MiB)");
}

std::string Checked(std::string value) {
    if (value.size() > kMaxScriptValue) ValueTooLarge();
    return value;
}

} // namespace

// --- the syntax tree ------------------------------------------------------------

class CNode {
public:
    virtual ~CNode() = default;
    virtual std::string Evaluate(ScriptVariables& vars, CScriptBuiltins* builtins) {
        if (m_token->code == kLiteral) return m_token->text;
        // The map's operator[] adds a missing name, so reading an unset variable gives an empty
        // string and leaves an entry behind.
        if (m_token->code == kVariable) return vars[m_token->text];
        // An operator node: the right operand first, then the left.
        const std::string right = m_right ? m_right->Evaluate(vars, builtins) : std::string();
        if (m_token->code == kAssign) {
            // Only the left node's token text is used, as the variable name; the left side is not
            // evaluated. The stored value is also the result, so in a = b = "x" the inner
            // assignment sets b and hands "x" on to a.
            vars[m_left ? m_left->m_token->text : std::string()] = right;
            return right;
        }
        const std::string left = m_left ? m_left->Evaluate(vars, builtins) : std::string();
        switch (m_token->code) {
        case kPlus:
            if (left.size() + right.size() > kMaxScriptValue) ValueTooLarge();
            return left + right;
        case kCaret:
            // The extra 1 is for the separator that JoinScriptPath may put between the parts.
            if (left.size() + right.size() + 1 > kMaxScriptValue) ValueTooLarge();
            return JoinScriptPath(left, right);
        // Comparisons are byte for byte. The words returned matter to an if only because they are
        // not empty.
        case kEqual:
            return left == right ? "equal" : "";
        case kNotEqual:
            return left != right ? "not equal" : "";
        case kNot:
            return right.empty() ? "empty" : "";
        default:
            return std::string();
        }
    }
    TokenHandle m_token;
    std::unique_ptr<CNode> m_left, m_right;
    int m_depth = 1; // of the tree below, this node included
};

class CProgramNode : public CNode {
public:
    std::string Evaluate(ScriptVariables& vars, CScriptBuiltins* builtins) override {
        std::string value;
        for (auto& s : m_statements)
            value = s->Evaluate(vars, builtins);
        return value;
    }
    std::vector<std::unique_ptr<CNode>> m_statements;
};

class CIfNode : public CNode {
public:
    std::string Evaluate(ScriptVariables& vars, CScriptBuiltins* builtins) override {
        const std::string cond =
            m_condition ? m_condition->Evaluate(vars, builtins) : std::string();
        // Only the chosen branch is evaluated, and its value becomes that of the if. A false
        // condition without an else gives an empty string.
        if (!cond.empty()) return m_then ? m_then->Evaluate(vars, builtins) : cond;
        if (m_else) return m_else->Evaluate(vars, builtins);
        return cond;
    }
    std::unique_ptr<CNode> m_condition, m_then, m_else;
};

class CDecNode : public CNode {
public:
    std::string Evaluate(ScriptVariables&, CScriptBuiltins*) override { return std::string(); }
};

class CFunctionNode : public CNode {
public:
    std::string Evaluate(ScriptVariables& vars, CScriptBuiltins* builtins) override {
        std::string result;
        if (!builtins) return result;
        // Each call of arg evaluates the argument anew, so a built-in that asks for the same one
        // twice repeats any assignment inside it. A blank argument, as in f(, "x"), is a null
        // entry: argc is 2 there and arg(0) gives an empty string.
        auto arg = [&](size_t i) {
            return i < m_args.size() && m_args[i] ? m_args[i]->Evaluate(vars, builtins)
                                                  : std::string();
        };
        if (!builtins->Call(m_token->text, m_args.size(), arg, result)) result.clear();
        return Checked(std::move(result));
    }
    std::vector<std::unique_ptr<CNode>> m_args;
};

// --- lexing ------------------------------------------------------------------------

std::vector<TokenHandle> LexScript(const std::string& s) {
    // The order of the tests below matters. Keywords are matched by their letters alone and before
    // identifiers, so iffy comes out as if and fy.
    std::vector<TokenHandle> out;
    int line = 1;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
            ++line;
        } else if (c == '/') {
            if (i + 1 < s.size() && s[i + 1] == '/') {
                while (i < s.size() && s[i] != '\r' && s[i] != '\n')
                    ++i;
            } else {
                ++i;
            }
        } else if (StartsWith(s, i, "string")) {
            out.push_back(Make(7, kString, "string"));
            i += 6;
        } else if (StartsWith(s, i, "if")) {
            out.push_back(Make(6, kIf, "if"));
            i += 2;
        } else if (c == '{') {
            out.push_back(Make(6, kBlockOpen, "{"));
            ++i;
        } else if (c == '}') {
            out.push_back(Make(6, kBlockClose, "}"));
            ++i;
        } else if (StartsWith(s, i, "else")) {
            out.push_back(Make(6, kElse, "else"));
            i += 4;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t j = i + 1;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            out.push_back(Make(1, 0, s.substr(i, j - i)));
            i = j;
        } else if (StartsWith(s, i, "==")) {
            // Both two-character operators have to be tried before = and !, or == would come out
            // as two assignments.
            out.push_back(Make(2, kEqual, "=="));
            i += 2;
        } else if (StartsWith(s, i, "!=")) {
            out.push_back(Make(2, kNotEqual, "!="));
            i += 2;
        } else if (c == '=') {
            out.push_back(Make(2, kAssign, "="));
            ++i;
        } else if (c == '^') {
            out.push_back(Make(2, kCaret, "^"));
            ++i;
        } else if (c == '+') {
            out.push_back(Make(2, kPlus, "+"));
            ++i;
        } else if (c == '!') {
            out.push_back(Make(2, kNot, "!"));
            ++i;
        } else if (c == '"') {
            const int startLine = line;
            std::string text;
            size_t j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                // The second byte of a CP932 character can have the value of a backslash, so
                // two-byte characters are copied whole before quotes and escapes are looked at.
                const size_t n = Cp932CharLength(s, j);
                if (n == 2) {
                    text.append(s, j, 2);
                    j += 2;
                    continue;
                }
                const char ch = s[j];
                if (ch == '"') {
                    closed = true;
                    ++j;
                    break;
                }
                if (ch == '\n') ++line;
                if (ch == '\\' && j + 1 < s.size()) {
                    const char e = s[j + 1];
                    // \n gives a line feed; a backslash before another character stands for that
                    // character, so C:\\a in the script becomes C:\a and \" puts a quote in the
                    // text.
                    text.push_back(e == 'n' ? '\n' : e);
                    j += 2;
                    continue;
                }
                text.push_back(ch);
                ++j;
            }
            // A literal still open at the end of the script is a lexical error.
            if (!closed) throw LexError(startLine);
            out.push_back(Make(3, 0, std::move(text)));
            i = j;
        } else if (c == '(' || c == ')' || c == ';' || c == ',') {
            const int code = c == '(' ? kOpen : c == ')' ? kClose : c == ';' ? kSemicolon : kComma;
            out.push_back(Make(5, code, std::string(1, c)));
            ++i;
        } else {
            throw LexError(line);
        }
    }
    return out;
}

// --- parsing -------------------------------------------------------------------------

namespace {

class Parser {
public:
    explicit Parser(std::vector<TokenHandle> tokens) : m_tokens(std::move(tokens)) {}

    std::unique_ptr<CProgramNode> Script() {
        auto root = std::make_unique<CProgramNode>();
        root->m_token = Make(0, 0, "");
        while (Peek()->kind != 0)
            root->m_statements.push_back(Statement());
        return root;
    }

private:
    const TokenHandle& Peek() {
        if (m_pos < m_tokens.size()) return m_tokens[m_pos];
        static const TokenHandle end = Make(0, 0, "");
        return end;
    }
    TokenHandle Take() {
        TokenHandle t = Peek();
        // At the end Take does not move and keeps giving the end token, so a loop that skips
        // tokens must test for kind 0 itself.
        if (m_pos < m_tokens.size()) ++m_pos;
        return t;
    }
    [[noreturn]] static void ParseError() { throw InstallerError(11); }

    // Statements and expressions nest by recursion: bounded, so that a hostile
    // script ends with the parse error rather than the stack.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(d) {
            if (++depth > kMaxDepth) {
                // A constructor that throws gets no destructor call, so the count is taken back
                // here by hand.
                --depth;
                ParseError();
            }
        }
        ~Nesting() { --depth; }
    };
    int m_depth = 0;
    // Nesting bounds the parser's recursion, but a chain such as a + b + c is built in a loop and
    // still deepens the tree: a + b has depth 2, adding c makes 3. Evaluating and freeing the
    // nodes recurse over that depth.
    static void CheckDepth(const CNode& node) {
        if (node.m_depth > kMaxDepth) ParseError();
    }

    std::unique_ptr<CNode> Statement() {
        const Nesting nesting(m_depth);
        const TokenHandle& t = Peek();
        if (t->kind == 6 && t->code == kIf) {
            auto node = std::make_unique<CIfNode>();
            node->m_token = Take();
            Take(); // "(" (not checked)
            node->m_condition = Expression();
            if (!node->m_condition) ParseError();
            Take(); // ")" (not checked)
            node->m_then = Statement();
            // The inner Statement has already looked for an else, so in nested ifs an else belongs
            // to the nearest one.
            if (Peek()->kind == 6 && Peek()->code == kElse) {
                Take();
                node->m_else = Statement();
            }
            return node;
        }
        if (t->kind == 6 && t->code == kBlockOpen) {
            auto block = std::make_unique<CProgramNode>();
            block->m_token = Take();
            while (!(Peek()->kind == 6 && Peek()->code == kBlockClose)) {
                // A block still open at the end of the script.
                if (Peek()->kind == 0) ParseError();
                block->m_statements.push_back(Statement());
            }
            Take();
            return block;
        }
        if (t->kind == 7) {
            auto dec = std::make_unique<CDecNode>();
            dec->m_token = Take();
            Take(); // the declared name
            Take(); // the terminator
            return dec;
        }
        std::unique_ptr<CNode> e = Expression();
        // A statement without an expression (";", "}" or "else" here).
        if (!e) ParseError();
        Take(); // the terminator (not checked)
        return e;
    }

    // Operator precedence parsing with two stacks, ops and operands. It stops before the token
    // that ends the expression. Null means no operand was found: an error to Statement, a blank
    // argument to a call.
    std::unique_ptr<CNode> Expression() {
        const Nesting nesting(m_depth);
        // The sentinel's stacked value is 0 and no incoming value is lower, so it is never reduced
        // and ops.back() stays valid.
        std::vector<TokenHandle> ops{Make(2, 0, "$")};
        std::vector<std::unique_ptr<CNode>> operands;
        auto reduce = [&] {
            TokenHandle op = ops.back();
            ops.pop_back();
            if (operands.size() < 2) ParseError();
            auto node = std::make_unique<CNode>();
            node->m_token = op;
            node->m_right = std::move(operands.back());
            operands.pop_back();
            node->m_left = std::move(operands.back());
            operands.pop_back();
            node->m_depth = 1 + std::max(node->m_left ? node->m_left->m_depth : 0,
                                         node->m_right ? node->m_right->m_depth : 0);
            CheckDepth(*node);
            operands.push_back(std::move(node));
        };
        for (;;) {
            const TokenHandle t = Peek();
            if (t->kind == 0) break;
            if (t->kind == 1) {
                Take();
                if (Peek()->kind == 5 && Peek()->code == kOpen) {
                    Take();
                    auto call = std::make_unique<CFunctionNode>();
                    t->code = kFunction;
                    call->m_token = t;
                    if (!(Peek()->kind == 5 && Peek()->code == kClose)) {
                        call->m_args.push_back(Expression());
                        while (!(Peek()->kind == 5 && Peek()->code == kClose)) {
                            // Neither Expression nor Take moves at the end of the script, so an
                            // unclosed call would add null arguments without end.
                            if (Peek()->kind == 0) ParseError();
                            Take(); // the separator (not checked)
                            call->m_args.push_back(Expression());
                        }
                    }
                    Take(); // ")"
                    for (const auto& a : call->m_args)
                        if (a) call->m_depth = std::max(call->m_depth, 1 + a->m_depth);
                    CheckDepth(*call);
                    operands.push_back(std::move(call));
                } else {
                    t->code = kVariable;
                    auto leaf = std::make_unique<CNode>();
                    leaf->m_token = t;
                    operands.push_back(std::move(leaf));
                }
                continue;
            }
            if (t->kind == 3) {
                t->code = kLiteral;
                auto leaf = std::make_unique<CNode>();
                leaf->m_token = Take();
                operands.push_back(std::move(leaf));
                continue;
            }
            // For a = b + "x"; the + comes in at 9 over a stacked 1 and is pushed; the ; comes in
            // at 0, which reduces the + and then the =, down to the sentinel.
            while (Incoming(*t) < Stacked(*ops.back()))
                reduce();
            const Token& top = *ops.back();
            // The top is now either lower, and t is pushed, or equal, which happens only at 0: an
            // open bracket or the sentinel. The closing bracket of an if or a call meets the
            // sentinel, as the caller took the opening one.
            if (Stacked(top) < Incoming(*t)) {
                ops.push_back(Take());
            } else if (top.kind == 5 && top.code == kOpen) {
                ops.pop_back();
                Take();
            } else {
                break; // the sentinel: the expression ends before t
            }
        }
        if (operands.empty()) return nullptr;
        // More than one operand left means a missing operator, as in a b, or a script that ended
        // before a terminator forced the reductions, as in a = "x" with nothing after it.
        if (operands.size() > 1) ParseError();
        return std::move(operands.back());
    }

    std::vector<TokenHandle> m_tokens;
    size_t m_pos = 0;
};

SetupScript::PresetSource& Presets() {
    static SetupScript::PresetSource source;
    return source;
}

// A native path in the script's stored form; one CP932 cannot hold fails.
std::string StoredPreset(const std::string& native) {
    if (!IsCp932Representable(native)) throw InstallerError(13, " " + native);
    return NativePathToStored(native);
}

} // namespace

ScriptVariables& GetScriptVariables() {
    static ScriptVariables vars;
    return vars;
}

long AtolText(const std::string& text) {
    return std::atol(text.c_str());
}

std::string JoinScriptPath(const std::string& left, const std::string& right) {
    if (left.empty()) return right;
    // Does the left part end with a '\' that is a character of its own?
    bool endsWithSep = false;
    for (size_t i = 0; i < left.size();) {
        // At least 1, so that the loop moves on whatever Cp932CharLength answers. Walking from the
        // start is what tells a backslash from the second byte of a two-byte character.
        const size_t n = std::max<size_t>(1, Cp932CharLength(left, i));
        endsWithSep = n == 1 && left[i] == '\\' && i + 1 == left.size();
        i += n;
    }
    std::string out = left;
    if (!endsWithSep) out.push_back('\\');
    out += (!right.empty() && right[0] == '\\') ? right.substr(1) : right;
    return out;
}

SetupScript::SetupScript(ScriptVariables& variables) : m_vars(variables) {}
SetupScript::~SetupScript() = default;

void SetupScript::SetPresetSource(PresetSource source) {
    Presets() = std::move(source);
}

bool SetupScript::init(const std::string& thisFile, const std::string& tempDir,
                       const std::string& thisExe, const std::string& srcDir) {
    // Clears whatever earlier scripts left. The fixed names are set after the presets, so they win
    // over a source that sets the same ones.
    m_vars.clear();
    if (Presets()) {
        Presets()(m_vars);
    } else {
        const RegKey hklm(HKEY_LOCAL_MACHINE), hkcu(HKEY_CURRENT_USER);
        const char* cv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
        const char* sf = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        m_vars["PROGRAMFILESDIR"] = StoredPreset(hklm.GetString(cv, "ProgramFilesDir"));
        m_vars["COMMONFILESDIR"] = StoredPreset(hklm.GetString(cv, "CommonFilesDir"));
        // There is no system folder here: SYSTEMDIR stays unset.
        m_vars["USERDESKTOPDIR"] = StoredPreset(hkcu.GetString(sf, "Desktop"));
        m_vars["USERPROGRAMSDIR"] = StoredPreset(hkcu.GetString(sf, "Programs"));
    }
    m_vars["Q"] = "\"";
    m_vars["RETURNCODE"] = "";
    m_vars["THISFILE"] = thisFile;
    const size_t sep = thisExe.find_last_of("\\/");
    m_vars["THISDIR"] = sep == std::string::npos ? std::string() : thisExe.substr(0, sep);
    m_vars["THISEXE"] = thisExe;
    m_vars["TEMPDIR"] = tempDir;
    m_vars["SRCDIR"] = srcDir;
    return true;
}

std::string SetupScript::Evaluate(const std::string& text) {
    // The whole text is parsed before anything is evaluated, so a syntax error leaves the
    // variables untouched.
    Parser parser(LexScript(text));
    std::unique_ptr<CProgramNode> root = parser.Script();
    if (!root) throw InstallerError(10);
    return root->Evaluate(m_vars, m_builtins);
}

int SetupScript::runText(const std::string& text) {
    Evaluate(text);
    // init sets RETURNCODE to an empty string, which reads as 0. It is not reset here, so a second
    // script without a new init starts with the value the first one left.
    return static_cast<int>(AtolText(m_vars["RETURNCODE"]));
}

int SetupScript::run(std::vector<uint8_t>& bytes) {
    // The caller's bytes are deciphered afterwards, so the same vector must not be given to run
    // again.
    ScriptCipherPass(bytes.data(), bytes.size());
    return runText(std::string(bytes.begin(), bytes.end()));
}
