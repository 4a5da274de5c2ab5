// rc: compiles a resource script into C++ tables.
//   rc --name Lumora --function LumoraResourceModule --output out.cpp
//      [--depfile out.d] [--ids ids.h] script.rc
#include "tools/rc/CppEmitter.h"
#include "tools/rc/ResourceScript.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

int Usage() {
    std::cerr << "usage: rc --name NAME --function FUNCTION --output FILE.cpp "
                 "[--depfile FILE.d] [--ids FILE.h] SCRIPT.rc\n";
    return 2;
}

// Rewrites the file only when its text changes, so an unchanged script
// leaves the generated source and its object file alone.
bool WriteIfChanged(const std::string& path, const std::string& text) {
    {
        // A file that does not exist yet fails this test and goes on to be written. The block
        // closes the reader before the rename below replaces the file.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            if (ss.str() == text) {
                return true;
            }
        }
    }
    // The text goes to a neighbouring file first, so a failed write leaves the old output whole.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings out a write error that buffering would hide, while the rename can still
        // be skipped.
        if (!out.flush()) {
            return false;
        }
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace

// Exits with 2 for a bad command line, 1 for a script error or a failed write, and 0 otherwise.
int main(int argc, char** argv) {
    std::string name, function, output, depfile, ids, script;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            // Moves the loop's own index: for "--name Lumora" at 1 and 2, the loop resumes at 3.
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--name") {
            ok = value(name);
        } else if (a == "--function") {
            ok = value(function);
        } else if (a == "--output") {
            ok = value(output);
        } else if (a == "--depfile") {
            ok = value(depfile);
        } else if (a == "--ids") {
            ok = value(ids);
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            // A second bare argument finds script already set and ends in the usage text.
            script = a;
        } else {
            ok = false;
        }
        if (!ok) {
            return Usage();
        }
    }
    if (name.empty() || function.empty() || output.empty() || script.empty()) {
        return Usage();
    }
    try {
        rc::ScriptCompiler compiler;
        compiler.ParseFile(script);
        // The whole text is built before the output is touched, so a script error leaves the
        // earlier file in place.
        const std::string cpp = rc::EmitCpp(compiler.Result(), name, function);
        if (!WriteIfChanged(output, cpp)) {
            std::cerr << "rc: cannot write " << output << "\n";
            return 1;
        }
        if (!ids.empty()) {
            // Without a slash, npos + 1 wraps to 0 and the whole name is kept; "res/app.rc" gives
            // "app.rc".
            const std::string scriptName = script.substr(script.find_last_of('/') + 1);
            if (!WriteIfChanged(ids, rc::EmitIdHeader(compiler.Symbols(), scriptName))) {
                std::cerr << "rc: cannot write " << ids << "\n";
                return 1;
            }
        }
        if (!depfile.empty() &&
            !WriteIfChanged(depfile, rc::EmitDepfile(compiler.Result(), output))) {
            std::cerr << "rc: cannot write " << depfile << "\n";
            return 1;
        }
    } catch (const rc::ScriptError& e) {
        // The message already starts with the script's file and line, so it gets no "rc:" prefix.
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
