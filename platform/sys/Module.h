#pragma once
// The running program's own file and folder, %VARIABLE% expansion, and
// libraries loaded by absolute path.
#include <string>
#include <string_view>

typedef void* HMODULE;
typedef void* HINSTANCE;

// The program's file (a null module means the program itself); empty when
// the system does not say.
std::string GetModuleFileName(HMODULE module = nullptr);
// Its folder, with a trailing '/' when asked for.
std::string GetModuleFolder(HMODULE module = nullptr, bool trailingSeparator = false);

// Replaces each %NAME% whose variable is set; names compare without ASCII
// case when no variable has the exact name. The Windows folder variables
// without a counterpart here stand for the XDG folders: ProgramFiles and
// CommonProgramFiles (the "ProgramFilesDir" and "CommonFilesDir" registry
// values), APPDATA ($XDG_DATA_HOME), USERPROFILE ($HOME). A reference to
// anything else stays as written, like an unmatched '%'.
std::string ExpandEnvironmentPath(std::string_view text);

// Loads a shared library; only absolute paths are accepted, so nothing is
// ever picked up from a search path or the current folder. Null on failure.
HMODULE LoadLibrary(const char* absolutePath);
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);
