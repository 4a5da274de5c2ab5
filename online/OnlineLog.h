#pragma once
// Log lines of the online services in the located form:
// "<time>::<source file>:<line>:<class>:<text>".
#include <string>
#include <string_view>

void LogLocatedLine(const char* sourceFile, int line, const char* className, std::string_view text,
                    int level = 0);

#define ONLINE_LOG(className, text) LogLocatedLine(__FILE__, __LINE__, className, text)
