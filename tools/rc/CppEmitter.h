#pragma once
#include "tools/rc/ResourceScript.h"

#include <string>

namespace rc {

// C++ source that defines the script's tables and one function returning
// the module: `const ResourceModule& <function>()`.
std::string EmitCpp(const Script& script, const std::string& moduleName,
                    const std::string& function);

// The C++ header of every symbol the script's #define lines give: the one
// place code takes resource ids from.
std::string EmitIdHeader(const std::vector<ScriptCompiler::Symbol>& symbols,
                         const std::string& scriptName);

// A make-style dependency file for the build: "output: dependencies...".
std::string EmitDepfile(const Script& script, const std::string& output);

} // namespace rc
