#pragma once
// File-name patterns, kept with the folder helpers that list by them.
#include <string_view>

#include "platform/core/WinTypes.h"

// "*" and "?" each take one character of the name (none at its end); a star
// then goes on taking characters up to the name's last '.' or its end. ASCII
// letters match without case.
BOOL MatchWildcard(std::string_view name, std::string_view pattern);
