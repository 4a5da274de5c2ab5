#pragma once
// Small operations of the application that several places call: thumbnail
// size fitting, paths against the application folder, URL and text helpers,
// the pictures folder and opening a web address.
#include <string>

#include "platform/core/WinTypes.h"
#include "util/WebPath.h"

struct FitSize {
    int width = 0;
    int height = 0;
};

// Fits a source of w x h into a box of W x H keeping the aspect. With percent
// given: the scale (in percent) goes there; with cap set and the scale above
// the percent's value, the result is the source scaled by that value. The
// picture helpers have a function of this name with other rules, so the
// application's own lives in a namespace of its own.
namespace apputil {
FitSize FitSizeKeepAspect(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight,
                          double* percent = nullptr, BOOL cap = FALSE);
}

// The existing path as it is spelled on disk (letter case of each
// component); empty when it does not exist.
std::string GetLongPath(const std::string& path);
// The string-table entry, empty when absent.
std::string LoadResString(UINT id);
// ASCII letters to lower case in both texts.
void LowerCaseBoth(std::string& a, std::string& b);

// At least 2 characters and beginning with two backslashes or with a drive
// and colon, or any path beginning with "/".
BOOL IsAbsolutePath(const std::string& path);
BOOL IsRelativePath(const std::string& path);

// The pictures folder; when the system has none, the "My Pictures" value of
// the shell folders key.
std::string GetMyPicturesFolder();
