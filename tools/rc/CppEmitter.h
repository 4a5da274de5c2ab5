#pragma once
#include "tools/rc/ResourceScript.h"

#include <string>

namespace rc {

// C++ source that defines the script's tables and one function returning
// the module: `const ResourceModule& <function>()`.
std::string EmitCpp(const Script& script, const std::string& moduleName,
                    const std::string& function);

// A make-style dependency file for the build: "output: dependencies...".
std::string EmitDepfile(const Script& script, const std::string& output);

} // namespace rc
