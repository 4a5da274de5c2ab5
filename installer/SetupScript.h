#pragma once
// The setup-script language: every value is a string (Shift-JIS bytes, paths
// with '\'), statements are expressions, if/else, blocks and declarations;
// the work is done by built-in functions. The script hands its result back
// through RETURNCODE.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ScriptVariables = std::map<std::string, std::string>;

// The largest value a script may build or a built-in may hand back.
inline constexpr size_t kMaxScriptValue = size_t{16} << 20;
// The one variable table of the program run.
ScriptVariables& GetScriptVariables();

struct Token {
    int kind = 0; // 0 end, 1 identifier, 2 operator, 3 string, 5 punctuation, 6 keyword, 7 type
    int code = 0;
    std::string text;
};
using TokenHandle = std::shared_ptr<Token>;

// Splits deciphered script bytes into tokens; std::runtime_error (string 9
// with the line) on a character no rule takes.
std::vector<TokenHandle> LexScript(const std::string& text);

// Built-in functions: the name and its arguments, evaluated on demand
// (arg(i) gives "" for an argument the call does not have). Answers false for
// a name it does not know; the call then yields "".
class CScriptBuiltins {
public:
    virtual ~CScriptBuiltins() = default;
    virtual bool Call(const std::string& name, size_t argc,
                      const std::function<std::string(size_t)>& arg, std::string& result) = 0;
};

class CNode;

class SetupScript {
public:
    explicit SetupScript(ScriptVariables& variables = GetScriptVariables());
    ~SetupScript();

    void SetBuiltins(CScriptBuiltins* builtins) { m_builtins = builtins; }

    // Empties the table and sets the preset variables; the registry-backed
    // ones come through the preset hook (tests give their own).
    bool init(const std::string& thisFile, const std::string& tempDir, const std::string& thisExe,
              const std::string& srcDir);
    using PresetSource = std::function<void(ScriptVariables&)>;
    static void SetPresetSource(PresetSource source);

    // Deciphers (in place) and runs; RETURNCODE as a number.
    int run(std::vector<uint8_t>& bytes);
    // Runs plain text (no cipher).
    int runText(const std::string& text);

    // Parses and evaluates; the value of the last statement.
    std::string Evaluate(const std::string& text);

private:
    ScriptVariables& m_vars;
    CScriptBuiltins* m_builtins = nullptr;
};

// atol's reading: leading blanks, a sign, digits up to the first other character.
long AtolText(const std::string& text);

// Path join of the script's "^": exactly one '\' between the parts (none
// when the left part is empty), walking Shift-JIS characters.
std::string JoinScriptPath(const std::string& left, const std::string& right);
