#pragma once
// The image-filter plug-ins installed in the application folder's "PLUGIN"
// folder: libraries whose version block names the filter product. The list
// is only shown; no plug-in is ever loaded.
#include <string>
#include <vector>

struct FilterPluginEntry {
    // "plugin\" and the library's file name, relative to the application folder.
    std::string path;
    // The library's "Comments".
    std::string name;
};

// Frees any previous list and lists the plug-ins of appDir/PLUGIN (the
// folder's name in any letter case), in ascending order of their paths.
void ScanFilterPlugins(const std::string& appDir);
void FreeFilterPlugins();
// The current list; null when none was scanned or it was freed.
const std::vector<FilterPluginEntry>* GetFilterPlugins();
