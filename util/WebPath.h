#pragma once
// Paths against the application folder and web addresses: what the online
// services and the application's own pages both need.
#include <string>

#include "platform/core/WinTypes.h"

// The last piece after "/" when there are at least two pieces, else empty.
std::string GetLastUrlSegment(const std::string& text);

// Whether the path lies in the application folder: ASCII case ignored, whole
// components only ("/a/lumora2" is not inside "/a/lumora").
BOOL IsUnderAppDir(const std::string& path, const std::string& appDir);
// The path without the application folder in front (starting with the '/'
// that followed it), in the path's own letter case; otherwise unchanged.
std::string MakeRelativeToAppDir(const std::string& path, const std::string& appDir);

// Logs "Open URL: <address>" and hands http and https addresses to the
// desktop; FALSE for an empty or any other address.
BOOL OpenURL(const char* address);
