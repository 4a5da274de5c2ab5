// The model folders draw and talk to windows only through widget-free
// headers: no file there may reach a Qt Widgets header, directly or through
// the headers it includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = LUMORA_SOURCE_DIR;

// The header an #include line names ("x.h" or <x>), or empty. (<regex> trips
// a false may-be-uninitialized warning of GCC 12 under the sanitizers.)
std::string IncludedName(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
    const size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

// The chain of includes that leads to a widget header, or empty.
std::string WidgetChain(const fs::path& file, std::set<fs::path>& visited) {
    if (!visited.insert(file).second) return {};
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string name = IncludedName(line);
        if (name.empty()) continue;
        if (name.rfind("QtWidgets/", 0) == 0 || name == "QWidget" || name == "QApplication" ||
            name == "QDialog")
            return file.lexically_relative(kRoot).string() + " -> " + name;
        const fs::path local = kRoot / name;
        if (fs::exists(local)) {
            const std::string deeper = WidgetChain(local, visited);
            if (!deeper.empty()) return file.lexically_relative(kRoot).string() + " -> " + deeper;
        }
    }
    return {};
}

TEST(ModelIncludes, NoModelFileReachesAWidgetHeader) {
    int scanned = 0;
    for (const char* folder : {"objects", "document", "symbols", "images", "merge"}) {
        const fs::path dir = kRoot / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            std::set<fs::path> visited;
            ++scanned;
            EXPECT_EQ(WidgetChain(entry.path(), visited), "");
        }
    }
    EXPECT_GT(scanned, 0);
}

// The window headers meant for the model stay widget-free themselves.
TEST(ModelIncludes, WidgetFreeWindowHeadersStaySo) {
    for (const char* header :
         {"platform/ui/WinApi.h", "platform/ui/WinMessages.h", "platform/ui/Wnd.h",
          "platform/ui/CmdTarget.h", "platform/ui/docview/Document.h",
          "platform/ui/bars/ControlBar.h", "platform/ui/docview/FrameWnd.h",
          "platform/ui/dialogs/PrintDialog.h", "platform/ui/Cursors.h",
          "platform/ui/dialogs/Dialog.h", "platform/ui/dialogs/DataExchange.h"}) {
        std::set<fs::path> visited;
        EXPECT_EQ(WidgetChain(kRoot / header, visited), "") << header;
    }
}

} // namespace
