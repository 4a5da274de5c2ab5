#pragma once
// Argument texts as Windows programs read them: arguments are separated by
// blanks and tabs; double quotes group and are removed; 2n backslashes before
// a quote give n backslashes and the quote groups, 2n+1 give n backslashes and
// a literal quote; other backslashes are literal; "" inside quotes is a quote.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitCommandLine(std::string_view text);

// The text SplitCommandLine turns back into exactly this list.
std::string JoinCommandLine(const std::vector<std::string>& args);
