#pragma once
// Hands a web address to the desktop's browser. Only http and https are ever
// opened: any other scheme (file, javascript, a program's own) is refused, so
// a text from a feed or a setting can never start something local.
#include <string_view>

bool IsWebAddress(std::string_view url);
// False for anything but a well-formed http or https address, or when the
// desktop could not open it.
bool ShellOpenUrl(std::string_view url);
