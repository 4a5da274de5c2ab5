// fuzz-deps: installer resources_installer
// Any bytes as a setup script's plain text: lexing, parsing and evaluating
// over built-ins that only record, end with a result or an error.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "installer/SetupScript.h"

namespace {
class Echo : public CScriptBuiltins {
public:
    bool Call(const std::string&, size_t argc, const std::function<std::string(size_t)>& arg,
              std::string& result) override {
        for (size_t i = 0; i < argc && i < 8; ++i)
            result += arg(i);
        if (result.size() > 4096) result.resize(4096);
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    ScriptVariables vars;
    SetupScript script(vars);
    Echo echo;
    script.SetBuiltins(&echo);
    try {
        script.runText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
