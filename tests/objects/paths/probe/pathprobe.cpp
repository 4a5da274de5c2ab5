// pathprobe: the path, wildcard, drive and namespace functions from the
// command line, for checks against programs we did not write. Errors of
// enum and ns are answered as JSON with exit status 0.
//   pathprobe parts PATH...       {"root","folder","folderSep","name","title","ext"} a line each
//   pathprobe match NAME PATTERN  1 or 0 (more pairs: a line each)
//   pathprobe drive PATH          the drive type
//   pathprobe enum FOLDER         [[in-folder name, attributes], ...] (hidden left out)
//   pathprobe ns PATH             {"names": [...], "parsing": ...} or {"error": text}
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "objects/text/TextUtil.h"
#include "util/FolderUtil.h"
#include "util/PathUtil.h"
#include "util/PidlUtil.h"

namespace {

// Quotes a string byte by byte. Bytes of 0x80 and above pass unchanged, so the output is UTF-8
// JSON only when the input is UTF-8. The loop variable must stay unsigned: as a signed char, such
// a byte could be negative and fall into the control-character branch.
std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// HRESULT_CODE keeps the low 16 bits, which undoes HRESULT_FROM_WIN32: ERROR_PATH_NOT_FOUND
// arrives as 0x80070003 and is looked up as 3. Without a message text, the whole value is shown in
// hex, so the facility is not lost.
std::string ErrorJson(HRESULT hr) {
    std::string text = FormatMessageText(HRESULT_CODE(hr), nullptr);
    if (text.empty()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
        text = buffer;
    }
    return "{\"error\": " + Json(text) + "}";
}

// An empty path stands for the desktop; another path must parse to an item list first.
int Enumerate(const std::string& path) {
    LPITEMIDLIST list = nullptr;
    if (!path.empty()) {
        list = ParseDisplayNameToPidl(path);
        if (!list) {
            std::cout << ErrorJson(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) << "\n";
            return 0;
        }
    } else {
        SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list);
    }
    ShellFolderPtr folder(BindToPidlFolder(list));
    ShellFree(list);
    IEnumIDList* items = nullptr;
    // A folder that could not be bound becomes E_FAIL here, so both failures leave through the one
    // error branch below.
    const HRESULT hr =
        folder ? folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items)
               : E_FAIL;
    if (FAILED(hr)) {
        std::cout << ErrorJson(hr) << "\n";
        return 0;
    }
    std::string out = "[";
    LPITEMIDLIST item = nullptr;
    bool first = true;
    while (items->Next(1, &item, nullptr) == S_OK) {
        STRRET name{};
        folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &name);
        // The mask names the attributes asked for, and the call leaves only those the item has.
        // SFGAO_VALIDATE is left out because it asks the folder to check the item again instead of
        // describing it.
        ULONG attributes = ~SFGAO_VALIDATE;
        LPCITEMIDLIST one = item;
        folder->GetAttributesOf(1, &one, &attributes);
        out += first ? "" : ", ";
        // The name must be converted while the item is alive, because a STRRET may hold just an
        // offset into it.
        out += "[" + Json(StrRetToString(item, &name)) + ", " + std::to_string(attributes) + "]";
        first = false;
        ShellFree(item);
    }
    items->Release();
    std::cout << out << "]\n";
    return 0;
}

int Namespace(const std::string& path) {
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    LPITEMIDLIST list = nullptr;
    const HRESULT hr =
        desktop->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &list, nullptr);
    desktop->Release();
    if (FAILED(hr)) {
        std::cout << ErrorJson(hr) << "\n";
        return 0;
    }
    std::string names = "[";
    const UINT count = GetPidlItemCount(list);
    // Each pass names the last item of a longer prefix, so a list of three items gives three names
    // from the outermost folder down to the path itself.
    for (UINT i = 1; i <= count; ++i) {
        LPITEMIDLIST leading = CopyLeadingPidlItems(list, i);
        names += (i > 1 ? ", " : "") + Json(GetPidlDisplayName(leading, SHGDN_INFOLDER));
        ShellFree(leading);
    }
    std::cout << "{\"names\": " << names << "], \"parsing\": " << Json(GetPidlPath(list)) << "}\n";
    ShellFree(list);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "parts" && argc >= 3) {
        for (int i = 2; i < argc; ++i) {
            const std::string path = argv[i];
            std::cout << "{\"root\": " << Json(GetRootPart(path))
                      << ", \"folder\": " << Json(GetFolderPart(path))
                      << ", \"folderSep\": " << Json(GetFolderPart(path, true))
                      << ", \"name\": " << Json(GetFileNamePart(path))
                      << ", \"title\": " << Json(GetFileTitlePart(path))
                      << ", \"ext\": " << Json(GetExtension(path)) << "}\n";
        }
        return 0;
    }
    // The program name and the command take two arguments and each pair two more, so a complete
    // call has an even count: two pairs make argc 6.
    if (command == "match" && argc >= 4 && argc % 2 == 0) {
        for (int i = 2; i + 1 < argc; i += 2)
            std::cout << (MatchWildcard(argv[i], argv[i + 1]) ? 1 : 0) << "\n";
        return 0;
    }
    if (command == "drive" && argc == 3) {
        std::cout << GetDriveTypeOfRoot(argv[2]) << "\n";
        return 0;
    }
    if (command == "enum" && argc == 3) return Enumerate(argv[2]);
    if (command == "ns" && argc == 3) return Namespace(argv[2]);
    // A known command with the wrong number of arguments also ends here.
    std::cerr << "usage: pathprobe parts PATH | match NAME PATTERN | drive PATH | enum FOLDER | ns "
                 "PATH\n";
    return 2;
}
