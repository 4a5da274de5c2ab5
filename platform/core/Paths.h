#pragma once
// Paths in memory are native: UTF-8 with '/' between components. Paths stored
// in files are CP932 with '\\', often relative to the application folder.
// Conversion between the two happens here and nowhere else.
#include <string>
#include <string_view>

// Stored form to native. '\\' becomes '/' only where it is a character of its
// own: the trail byte 0x5C of a double-byte character (表 is 95 5C) stays
// part of that character. A drive prefix ("C:") is dropped, leaving the path
// absolute. A relative path is joined onto appDir when one is given.
std::string StoredPathToNative(std::string_view cp932, std::string_view appDir = {});

// Native form to stored. With appDir given, a path inside that folder is
// stored relative to it. A character CP932 cannot hold becomes '?': callers
// refuse such names where they enter (IsCp932Representable).
std::string NativePathToStored(std::string_view native, std::string_view appDir = {});

// The path relative to dir when it lies inside dir (whole components only:
// "/a/bc" is not inside "/a/b"), else the path unchanged.
std::string MakeRelativeTo(std::string_view path, std::string_view dir);

// True for a native path beginning with '/'.
bool IsAbsoluteNativePath(std::string_view path);

// The existing file or folder whose name matches the path when ASCII letters
// are compared without case, component by component, with the names as they
// are on disk; an exact name is preferred. Empty when nothing matches.
std::string FindPathCaseInsensitive(std::string_view path);

// Like FindPathCaseInsensitive for the leading components that exist; the
// rest is kept as given. For creating a file with a fixed name in a folder
// whose spelling may differ.
std::string ResolvePathCaseInsensitive(std::string_view path);
