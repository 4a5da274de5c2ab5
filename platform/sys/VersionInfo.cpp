/*
 * Gets a version block for a program file and looks up strings in it by path. GetFileVersionInfo
 * copies the block out of a PE image, or builds one when the file is an ELF program in the
 * module's own folder; VerQueryString then walks that block. Writer and reader share one node
 * layout: six bytes of length, value length and type, a zero-ended UTF-16 key, the value, then
 * child nodes, with padding to four bytes between the parts. The system version GetVersionExA
 * answers is separate state, held in atomics.
 */
#include "platform/sys/VersionInfo.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/TextCodec.h"
#include "platform/sys/Module.h"
#include "platform/sys/RegFile.h"

namespace {

// Joins the bytes low first, so p needs no alignment and the host's byte order plays no part. The
// caller makes sure that two bytes are there.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Overwrites in place: at + 1 must already lie inside out.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Pads by offset from the start of the block, the same base ReadNode rounds from.
void Align4(std::vector<uint8_t>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

void AppendUtf16z(std::vector<uint8_t>& out, std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        char32_t c = Utf8Decode(utf8, i, &len);
        i += len;
        auto unit = [&](uint16_t u) {
            out.push_back(static_cast<uint8_t>(u));
            out.push_back(static_cast<uint8_t>(u >> 8));
        };
        if (c >= 0x10000) {
            // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose
            // lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            unit(static_cast<uint16_t>(0xD800 + (c >> 10)));
            unit(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            unit(static_cast<uint16_t>(c));
        }
    }
    out.push_back(0);
    out.push_back(0);
}

// The ending zero counts too: a six-letter ASCII text makes 14 bytes, so 7 units.
size_t Utf16Units(std::string_view utf8) {
    std::vector<uint8_t> tmp;
    AppendUtf16z(tmp, utf8);
    return tmp.size() / 2;
}

// Writes one node header (length patched by the caller); returns its start.
size_t BeginNode(std::vector<uint8_t>& out, std::string_view key, uint16_t valueLength,
                 uint16_t type) {
    // Padding comes before the start is taken, so it counts towards the parent's length but not
    // this node's.
    Align4(out);
    size_t start = out.size();
    out.resize(start + 6);
    Put16(out, start + 2, valueLength);
    Put16(out, start + 4, type);
    AppendUtf16z(out, key);
    Align4(out);
    return start;
}

// The length runs to the current end of out, so children must be ended before their parent and
// nothing of the node may be appended later. It is stored in 16 bits, which limits a node to 65535
// bytes.
void EndNode(std::vector<uint8_t>& out, size_t start) {
    Put16(out, start, static_cast<uint16_t>(out.size() - start));
}

std::string Utf16ToUtf8(const uint8_t* p, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        char32_t c = U16(p + 2 * i);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            char32_t low = U16(p + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        Utf8Append(out, c);
    }
    return out;
}

// One node of a block: [start, end) with its key, value and children.
struct Node {
    size_t start = 0, end = 0;
    std::string key;
    size_t valueStart = 0;
    // Counted in UTF-16 units when type is 1, in bytes otherwise.
    uint16_t valueLength = 0;
    uint16_t type = 0;
    size_t childrenStart = 0;
};

// Fails when the header, the stated length or the key's ending zero does not fit below limit. The
// value and children offsets are clamped to the node's end instead, so a node may have neither.
bool ReadNode(const std::vector<uint8_t>& b, size_t start, size_t limit, Node& n) {
    if (start + 6 > limit) return false;
    size_t length = U16(&b[start]);
    // The minimum of 6 also keeps the sibling loop in VerQueryString moving forward.
    if (length < 6 || start + length > limit) return false;
    n.start = start;
    n.end = start + length;
    n.valueLength = U16(&b[start + 2]);
    n.type = U16(&b[start + 4]);
    size_t p = start + 6;
    size_t keyStart = p;
    while (p + 1 < n.end && U16(&b[p]) != 0)
        p += 2;
    if (p + 1 >= n.end) return false;
    n.key = Utf16ToUtf8(&b[keyStart], (p - keyStart) / 2);
    p += 2;
    p = (p + 3) & ~size_t(3);
    n.valueStart = std::min(p, n.end);
    size_t valueBytes = n.type == 1 ? size_t(n.valueLength) * 2 : n.valueLength;
    // With an 11-letter key in a node at 0, the key ends at 30 and the value starts at 32. Seven
    // units end at 46, which rounds to 48 and is cut back to an end of 46: no children.
    n.childrenStart = std::min((n.valueStart + valueBytes + 3) & ~size_t(3), n.end);
    return true;
}

std::string OwnFolder() {
    return GetModuleFolder();
}

// Both folders go through realpath, so a relative path or a linked folder still matches. A bare
// file name is taken to be in the current folder.
bool IsOwnProgram(const char* path) {
    std::string p = path;
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : p.substr(0, slash);
    char real[4096], own[4096];
    std::string ownFolder = OwnFolder();
    if (ownFolder.empty() || !realpath(folder.c_str(), real) || !realpath(ownFolder.c_str(), own) ||
        strcmp(real, own) != 0)
        return false;
    // Only programs (ELF files) of our folder; data files have no block.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    bool elf = read(fd, magic, 4) == 4 && memcmp(magic,
                                                 "\x7f"
                                                 "ELF",
                                                 4) == 0;
    close(fd);
    return elf;
}

std::atomic<DWORD> g_major{5}, g_minor{1}, g_build{2600}, g_platform{VER_PLATFORM_WIN32_NT};

} // namespace

std::vector<std::pair<std::string, std::string>> OwnVersionStrings(std::string_view fileName) {
    return {
        {"CompanyName", "Korvex"},
        {"FileDescription", "Lumora"},
        {"FileVersion", "8.2.0.0"},
        {"InternalName", std::string(fileName)},
        {"LegalCopyright", "Copyright (C) Korvex"},
        {"OriginalFilename", std::string(fileName)},
        {"ProductName", "Lumora"},
        {"ProductVersion", "8.2.0.0"},
    };
}

// Nesting follows the order of calls: what is appended between a node's BeginNode and its EndNode
// belongs to it. The strings keep the order they are given in.
std::vector<uint8_t>
BuildVersionBlock(const std::vector<std::pair<std::string, std::string>>& strings, WORD language,
                  WORD codePage) {
    std::vector<uint8_t> out;
    size_t root = BeginNode(out, "VS_VERSION_INFO", 52, 0);
    // VS_FIXEDFILEINFO: signature and structure version, the rest zero.
    size_t fixed = out.size();
    out.resize(fixed + 52);
    // Low half first: the two words read as 0xFEEF04BD, and the 1 at offset 6 makes the next value
    // 0x00010000.
    Put16(out, fixed, 0x04BD);
    Put16(out, fixed + 2, 0xFEEF);
    Put16(out, fixed + 6, 1);
    size_t sfi = BeginNode(out, "StringFileInfo", 0, 1);
    char table[16];
    // Language 0x0411 and code page 932 give the key "041103a4", which a query has to name.
    snprintf(table, sizeof table, "%04x%04x", language, codePage);
    size_t st = BeginNode(out, table, 0, 1);
    for (const auto& [key, value] : strings) {
        size_t s = BeginNode(out, key, static_cast<uint16_t>(Utf16Units(value)), 1);
        AppendUtf16z(out, value);
        EndNode(out, s);
    }
    EndNode(out, st);
    EndNode(out, sfi);
    size_t vfi = BeginNode(out, "VarFileInfo", 0, 1);
    size_t tr = BeginNode(out, "Translation", 4, 0);
    // The same pair as binary, language first: 11 04 A4 03. The node has type 0, so its value
    // length of 4 means bytes.
    out.push_back(static_cast<uint8_t>(language));
    out.push_back(static_cast<uint8_t>(language >> 8));
    out.push_back(static_cast<uint8_t>(codePage));
    out.push_back(static_cast<uint8_t>(codePage >> 8));
    EndNode(out, tr);
    EndNode(out, vfi);
    EndNode(out, root);
    return out;
}

// Walks from the DOS header to the PE header, the resource directory and its three levels, then
// copies the data out. An offset or size that does not fit the image gives an empty result.
std::vector<uint8_t> ReadPeVersionResource(const uint8_t* image, size_t size) {
    // Subtracting from size instead of adding to off keeps a huge offset from wrapping round.
    auto fits = [&](size_t off, size_t len) { return off <= size && len <= size - off; };
    if (!image || !fits(0, 0x40) || image[0] != 'M' || image[1] != 'Z') return {};
    size_t pe = U32(image + 0x3C);
    if (!fits(pe, 24) || memcmp(image + pe, "PE\0\0", 4) != 0) return {};
    size_t sections = U16(image + pe + 6);
    size_t optSize = U16(image + pe + 20);
    size_t opt = pe + 24;
    if (!fits(opt, optSize) || optSize < 2) return {};
    uint16_t magic = U16(image + opt);
    // The directory count sits at 92 in a 32-bit optional header and at 108 in a 64-bit one; with
    // another magic the 0 ends the read.
    size_t countAt = magic == 0x20b ? 108 : magic == 0x10b ? 92 : 0;
    if (!countAt || optSize < countAt + 4) return {};
    size_t dirs = U32(image + opt + countAt);
    // The resource table is directory 2.
    if (dirs < 3 || optSize < countAt + 4 + 3 * 8) return {};
    uint32_t rsrcRva = U32(image + opt + countAt + 4 + 16);
    size_t table = opt + optSize;
    if (!fits(table, sections * 40)) return {};
    // File offset and bytes available at an RVA, through the section table.
    auto locate = [&](uint32_t rva, size_t& offset, size_t& avail) {
        for (size_t i = 0; i < sections; ++i) {
            const uint8_t* s = image + table + i * 40;
            uint32_t va = U32(s + 12), raw = U32(s + 16), ptr = U32(s + 20);
            // Testing rva < va first keeps the subtraction from wrapping. For a section at 0x3000
            // with 0x200 raw bytes stored at 0x1000, RVA 0x3010 gives offset 0x1010 with 0x1F0
            // bytes available.
            if (rva < va || rva - va >= raw) continue;
            size_t off = size_t(ptr) + (rva - va);
            if (!fits(off, 0)) return false;
            offset = off;
            avail = std::min<size_t>(raw - (rva - va), size - off);
            return true;
        }
        return false;
    };
    size_t rsrc = 0, rsrcAvail = 0;
    if (!rsrcRva || !locate(rsrcRva, rsrc, rsrcAvail)) return {};
    // Entry of a resource directory at dirOffset (relative to the table):
    // the wanted id, or the first entry when id is 0.
    auto findEntry = [&](size_t dirOffset, uint32_t id, uint32_t& target) {
        if (dirOffset > rsrcAvail || rsrcAvail - dirOffset < 16) return false;
        const uint8_t* d = image + rsrc + dirOffset;
        size_t count = size_t(U16(d + 12)) + U16(d + 14);
        // The whole entry array must fit, at eight bytes an entry after the 16-byte header, before
        // one is read.
        if ((rsrcAvail - dirOffset - 16) / 8 < count) return false;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = d + 16 + i * 8;
            uint32_t name = U32(e);
            // The high bit marks an entry named by a string, which cannot match a numeric id.
            if (id && ((name & 0x80000000u) || name != id)) continue;
            target = U32(e + 4);
            return true;
        }
        return false;
    };
    uint32_t entry = 0;
    // The levels are type, name and language; 16 is the version type, and the first name and
    // language are taken. A set high bit leads to another directory, so it must be set twice and
    // then clear for the data entry.
    if (!findEntry(0, 16, entry) || !(entry & 0x80000000u)) return {};
    if (!findEntry(entry & 0x7FFFFFFFu, 0, entry) || !(entry & 0x80000000u)) return {};
    if (!findEntry(entry & 0x7FFFFFFFu, 0, entry) || (entry & 0x80000000u)) return {};
    if (entry > rsrcAvail || rsrcAvail - entry < 16) return {};
    const uint8_t* leaf = image + rsrc + entry;
    size_t dataOffset = 0, dataAvail = 0;
    uint32_t dataSize = U32(leaf + 4);
    // The data entry holds an RVA, not an offset into the resource table, so it goes through the
    // sections again.
    if (!locate(U32(leaf), dataOffset, dataAvail) || dataSize > dataAvail) return {};
    return std::vector<uint8_t>(image + dataOffset, image + dataOffset + dataSize);
}

// On false the block is left empty. A file that begins with MZ but yields no resource fails
// without being tried as one of our own programs.
bool GetFileVersionInfo(const char* path, std::vector<uint8_t>& block) {
    block.clear();
    if (!path || !*path) return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::vector<uint8_t> bytes;
    // Only Windows images carry the resource: the others (our own programs,
    // tens of megabytes) are told by their first two bytes, not read whole.
    char magic[2] = {};
    // pread leaves the file position at 0, so the loop below still reads from the first byte.
    const bool windowsImage = pread(fd, magic, 2, 0) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    // Version resources sit in small files; anything past 64 MiB is not read.
    if (windowsImage && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        st.st_size <= (64 << 20)) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // After an early end or a read error only the bytes that arrived remain, and the parser
        // checks its offsets against that size.
        bytes.resize(done);
    }
    close(fd);
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        block = ReadPeVersionResource(bytes.data(), bytes.size());
        return !block.empty();
    }
    if (IsOwnProgram(path)) {
        std::string name = path;
        // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
        name = name.substr(name.rfind('/') + 1);
        block = BuildVersionBlock(OwnVersionStrings(name), 0x0411, 932);
        return true;
    }
    return false;
}

bool VerQueryString(const std::vector<uint8_t>& block, std::string_view subBlock,
                    std::string& value) {
    Node node;
    if (!ReadNode(block, 0, block.size(), node)) return false;
    size_t pos = 0;
    while (pos < subBlock.size()) {
        while (pos < subBlock.size() && subBlock[pos] == '\\')
            ++pos;
        if (pos >= subBlock.size()) break;
        size_t next = subBlock.find('\\', pos);
        if (next == std::string_view::npos) next = subBlock.size();
        std::string_view want = subBlock.substr(pos, next - pos);
        pos = next;
        Node child;
        bool found = false;
        for (size_t c = node.childrenStart; c < node.end;) {
            if (!ReadNode(block, c, node.end, child)) break;
            if (RegNamesEqual(child.key, want)) {
                found = true;
                break;
            }
            // A node's length leaves out the padding after it, so the next sibling starts at the
            // rounded offset.
            c = (child.end + 3) & ~size_t(3);
        }
        if (!found) return false;
        node = child;
    }
    // Start 0 is the root, reached when the path is empty or only backslashes. Binary values such
    // as Translation are refused as well.
    if (node.type != 1 || node.start == 0) return false;
    // Some writers give the length in bytes: the text stops at its zero anyway.
    size_t units = std::min<size_t>(node.valueLength, (node.end - node.valueStart) / 2);
    value = Utf16ToUtf8(&block[node.valueStart], units);
    return true;
}

// The caller sets dwOSVersionInfoSize beforehand; a smaller size is refused and nothing is
// written.
BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) return FALSE;
    info->dwMajorVersion = g_major;
    info->dwMinorVersion = g_minor;
    info->dwBuildNumber = g_build;
    info->dwPlatformId = g_platform;
    memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

// The values are stored one by one, so call this while no other thread is asking for the version.
void SetVersionRecord(DWORD major, DWORD minor, DWORD build, DWORD platformId) {
    g_major = major;
    g_minor = minor;
    g_build = build;
    g_platform = platformId;
}
