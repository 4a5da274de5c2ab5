/*
 * Writes one log line in the located form, cutting the source path to its last component and
 * letting a null file or class name count as empty text.
 */
#include "online/OnlineLog.h"

#include <cstring>

#include "util/Log.h"

void LogLocatedLine(const char* sourceFile, int line, const char* className, std::string_view text,
                    int level) {
    const char* base = sourceFile ? std::strrchr(sourceFile, '/') : nullptr;
    base = base ? base + 1 : (sourceFile ? sourceFile : "");
    CLog& log = GetLog();
    log.BeginLine(level) << ":" << base << ":" << line << ":" << (className ? className : "") << ":"
                         << text;
    log.EndLine(level);
}
