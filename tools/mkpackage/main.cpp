// mkpackage --stub FILE --script FILE --dir FOLDER -o PACKAGE [--sign SEEDFILE
//           [--version VERSION]]
// mkpackage --pad-stub PROGRAM --size BYTES (--exact | --grow)
// Builds an Installer package: the stub, then a zip archive holding the
// enciphered script as top-level "ev.ini" and every file of the folder
// (deflated, '/' in names, flag bit 11 for names that are not ASCII).
// With --sign the package becomes an update package: the Ed25519 signature
// of every byte (made from the 32-byte seed in SEEDFILE) and "LMSIG001" are
// appended, and the public key to build the program with is printed. With
// --version (the update list's "<year>-<month>-<day>-<sequence>" of the
// package) the version and its length byte are signed with the bytes and the
// magic is "LMSIG002": the updater runs the package only under that entry.
#include <sodium.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/Blowfish.h"

namespace fs = std::filesystem;

namespace {

// Returns the raw bytes, zeros included, in a string. An empty file gives an empty string; only a
// file that cannot be opened throws.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Zip fields are little-endian, so the low byte goes first whatever the host's byte order: 0x0800
// is written as 00 08.
void Put16(std::string& o, uint16_t v) {
    o.push_back(static_cast<char>(v & 0xFF));
    o.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string Deflate(const std::string& data) {
    z_stream z{};
    // The negative window size asks for a raw deflate stream without the zlib header and checksum,
    // as zip method 8 expects.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    // The bound depends on the settings made by deflateInit2, so it is asked for afterwards. With
    // that much room a single Z_FINISH call can complete the stream, and anything but Z_STREAM_END
    // is a failure.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    // Cuts the buffer from the bound to the bytes really produced; the size of this string is
    // later written as the packed size.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One file of the archive. The name, data and times are set when files are gathered; crc, packed
// and offset are filled while the local headers are written and used again for the central
// directory. The offset counts from the start of the archive, not of the package.
struct Entry {
    std::string name, data;
    uint32_t crc = 0, offset = 0;
    uint16_t time = 0, date = 0, flags = 0;
    std::string packed;
};

// Packs local time into the two 16-bit fields of zip. Seconds are halved to fit five bits, so
// 14:30:10 becomes 14 << 11 | 30 << 5 | 5 = 0x73C5, and odd seconds are lost.
void DosTime(std::time_t t, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // The year is stored as a count from 1980, so an earlier time would go negative; it is
    // replaced by the first day that can be stored.
    if (tm.tm_year < 80) tm = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// The signature of the bytes and the magic; prints the public key.
std::string SignatureTrailer(std::string bytes, const std::string& seedFile,
                             const std::string& version) {
    // The bytes arrive as a copy, so adding the version here does not change the caller's package.
    // The result is the version and its length byte, if any, then the 64-byte signature and the
    // 8-byte magic: 72 bytes without a version, 82 with one of nine characters. The magic itself
    // is not signed.
    std::string head;
    if (!version.empty()) {
        if (version.size() > 64) throw std::runtime_error("a version has at most 64 bytes");
        head = version + static_cast<char>(version.size());
        bytes += head;
    }
    const std::string seed = ReadFile(seedFile);
    // The key function reads a fixed 32 bytes whatever the string holds, so the length is checked
    // first. Even a trailing newline in the file makes it fail.
    if (seed.size() != crypto_sign_SEEDBYTES)
        throw std::runtime_error(seedFile + " must hold exactly 32 bytes");
    // A positive result means that the library was already initialised; only a negative one is an
    // error.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    // The same seed gives the same key pair each time, so the printed public key stays the same
    // from package to package.
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char*>(seed.data()));
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size(), sk);
    sodium_memzero(sk, sizeof sk);
    // Two digits for each byte, and one more place for the terminating zero.
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, pk, sizeof pk);
    std::printf("public key: %s\n", hex);
    return head + std::string(reinterpret_cast<const char*>(sig), sizeof sig) +
           (version.empty() ? "LMSIG001" : "LMSIG002");
}

// The linked Installer becomes the stub: its size is written behind the mark
// the program reads it from, and the file is padded with zeros to that size.
// --exact holds the program to the size; --grow lets a build too large for it
// (sanitizers, no optimisation) take the next multiple of 4 KiB instead.
int PadStub(const std::string& program, unsigned long long size, bool grow) {
    static const char kMark[] = "LUMORA-STUB-SIZE";
    // Leaves out the terminating zero of the literal, so the size field is found directly behind
    // the mark's last letter.
    const size_t markLength = sizeof kMark - 1;
    std::string bytes = ReadFile(program);
    const size_t at = bytes.find(kMark, 0, markLength);
    // The mark must occur exactly once, or the size could land in unrelated bytes. The eight bytes
    // behind it must also lie inside the file.
    if (at == std::string::npos || bytes.find(kMark, at + 1, markLength) != std::string::npos ||
        at + markLength + 8 > bytes.size()) {
        std::fprintf(stderr, "mkpackage: %s holds no single stub mark\n", program.c_str());
        return 1;
    }
    // A program padded before is cut back to its linked size first.
    const unsigned long long recorded = [&] {
        // Reads the eight bytes as a little-endian number. The cast to unsigned char keeps bytes
        // from 0x80 up from being sign-extended into the higher ones.
        unsigned long long v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<unsigned long long>(
                     static_cast<unsigned char>(bytes[at + markLength + static_cast<size_t>(i)]))
                 << (8 * i);
        return v;
    }();
    // A recorded size equal to the file's own length marks a program padded earlier. Its trailing
    // zeros are dropped, but never the mark or the size field, so the program can be padded again
    // to a different size.
    if (recorded != 0 && recorded == bytes.size()) {
        size_t end = bytes.size();
        while (end > at + markLength + 8 && bytes[end - 1] == '\0')
            --end;
        bytes.resize(end);
    }
    if (bytes.size() > size) {
        if (!grow) {
            std::fprintf(stderr, "mkpackage: %s is %zu bytes, more than the stub size %llu\n",
                         program.c_str(), bytes.size(), size);
            return 1;
        }
        const unsigned long long fixed = size;
        // Rounds up to a multiple of 4096: 5000 bytes give 9095 / 4096 = 2 blocks, or 8192, while
        // exactly 8192 bytes stay at 8192.
        size = (bytes.size() + 4095) / 4096 * 4096;
        std::fprintf(stderr, "mkpackage: note: %s grew to %llu bytes (stub size %llu)\n",
                     program.c_str(), size, fixed);
    }
    // Must come after the growing above, since the field has to hold the final size. It overwrites
    // eight existing bytes, so nothing in the program moves.
    for (int i = 0; i < 8; ++i)
        bytes[at + markLength + static_cast<size_t>(i)] =
            static_cast<char>((size >> (8 * i)) & 0xFF);
    bytes.resize(size, '\0');
    struct stat st;
    // The temporary file is created with default permissions, so the program's own are read now
    // and given to it; otherwise it would stop being executable.
    const mode_t mode = ::stat(program.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
    const std::string temp = program + ".pad";
    {
        // The new bytes go to a file beside the program, which stays whole if writing throws. The
        // inner block closes the stream before the rename puts the file in place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + temp);
    }
    ::chmod(temp.c_str(), mode);
    if (std::rename(temp.c_str(), program.c_str()) != 0)
        throw std::runtime_error("cannot replace " + program);
    return 0;
}

// Returns the exit code so that callers can return it directly: 2 stands for wrong arguments, 1
// for work that failed.
int Usage() {
    std::fprintf(stderr, "usage: mkpackage --stub FILE --script FILE --dir FOLDER -o PACKAGE "
                         "[--sign SEEDFILE [--version VERSION]]\n"
                         "       mkpackage --pad-stub PROGRAM --size BYTES (--exact | --grow)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Padding takes its arguments in this fixed order; packaging, below, takes pairs of option and
    // value in any order, and the last value of a repeated option counts.
    if (argc == 6 && std::string(argv[1]) == "--pad-stub" && std::string(argv[3]) == "--size") {
        const std::string mode = argv[5];
        if (mode != "--exact" && mode != "--grow") return Usage();
        try {
            return PadStub(argv[2], std::stoull(argv[4]), mode == "--grow");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mkpackage: %s\n", e.what());
            return 1;
        }
    }
    std::string stub, script, dir, output, seedFile, version;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--stub")
            stub = argv[i + 1];
        else if (a == "--script")
            script = argv[i + 1];
        else if (a == "--dir")
            dir = argv[i + 1];
        else if (a == "-o")
            output = argv[i + 1];
        else if (a == "--sign")
            seedFile = argv[i + 1];
        else if (a == "--version")
            version = argv[i + 1];
        else
            return Usage();
    }
    // The folder and the seed are optional: without a folder the archive holds only the script,
    // and without a seed no trailer is added.
    if (stub.empty() || script.empty() || output.empty()) return Usage();
    try {
        std::vector<Entry> entries;
        std::string text = ReadFile(script);
        // The script is enciphered in place before anything else is done with it, so the checksum
        // and the compression below both work on the enciphered bytes.
        ScriptCipherPass(reinterpret_cast<uint8_t*>(text.data()), text.size());
        entries.emplace_back();
        entries.back().name = "ev.ini";
        entries.back().data = text;
        DosTime(std::time(nullptr), entries.back().time, entries.back().date);
        if (!dir.empty()) {
            std::vector<fs::path> files;
            // Only regular files are collected, so an empty folder leaves no trace in the archive.
            for (const auto& e : fs::recursive_directory_iterator(dir))
                if (e.is_regular_file()) files.push_back(e.path());
            // Directory iteration has no defined order; sorting gives the same tree the same order
            // of entries on each run.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                Entry e;
                // Names are relative to the given folder: with --dir data, the file data/img/a.png
                // is stored as img/a.png.
                e.name = fs::relative(f, dir).generic_string();
                e.data = ReadFile(f);
                struct stat st;
                DosTime(::stat(f.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr), e.time,
                        e.date);
                entries.push_back(std::move(e));
            }
        }
        std::string zip;
        for (Entry& e : entries) {
            // The loop variable is unsigned because a signed char could never reach 0x80, and the
            // flag would not be set.
            for (unsigned char c : e.name)
                if (c >= 0x80) e.flags |= 0x0800; // the name is UTF-8
            // Zip wants the checksum of the unpacked data, so it is taken from data and not from
            // packed.
            e.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                static_cast<uInt>(e.data.size())));
            e.packed = Deflate(e.data);
            // Taken before the header is appended, so it points at the header's first byte.
            e.offset = static_cast<uint32_t>(zip.size());
            // The local header. The data is packed in memory beforehand, so the checksum and both
            // sizes can stand here directly, with no descriptor behind the data.
            Put32(zip, 0x04034b50);
            Put16(zip, 20);
            Put16(zip, e.flags);
            Put16(zip, 8);
            Put16(zip, e.time);
            Put16(zip, e.date);
            Put32(zip, e.crc);
            Put32(zip, static_cast<uint32_t>(e.packed.size()));
            Put32(zip, static_cast<uint32_t>(e.data.size()));
            Put16(zip, static_cast<uint16_t>(e.name.size()));
            Put16(zip, 0);
            zip += e.name;
            zip += e.packed;
        }
        const std::string stubBytes = ReadFile(stub);
        // Offsets in the directory count from the start of the package, so the stub's length is
        // added to each: with a stub of 1000 bytes, an entry at 300 is recorded at 1300. The stub
        // must keep its length once the package is built.
        const uint32_t base = static_cast<uint32_t>(stubBytes.size());
        const uint32_t central = static_cast<uint32_t>(zip.size());
        for (const Entry& e : entries) {
            // The central header repeats the local fields, which must agree. The zeros after the
            // name length stand for no extra data, no comment, disk 0 and no attributes.
            Put32(zip, 0x02014b50);
            Put16(zip, 20);
            Put16(zip, 20);
            Put16(zip, e.flags);
            Put16(zip, 8);
            Put16(zip, e.time);
            Put16(zip, e.date);
            Put32(zip, e.crc);
            Put32(zip, static_cast<uint32_t>(e.packed.size()));
            Put32(zip, static_cast<uint32_t>(e.data.size()));
            Put16(zip, static_cast<uint16_t>(e.name.size()));
            Put16(zip, 0);
            Put16(zip, 0);
            Put16(zip, 0);
            Put16(zip, 0);
            Put32(zip, 0);
            Put32(zip, base + e.offset);
            zip += e.name;
        }
        // Measured before the end record is appended, which does not belong to the directory's
        // size.
        const uint32_t centralSize = static_cast<uint32_t>(zip.size()) - central;
        // The end record, by which readers find the directory. The number of entries appears
        // twice, for this disk and for the whole archive, and the last zero says that no comment
        // follows.
        Put32(zip, 0x06054b50);
        Put16(zip, 0);
        Put16(zip, 0);
        Put16(zip, static_cast<uint16_t>(entries.size()));
        Put16(zip, static_cast<uint16_t>(entries.size()));
        Put32(zip, centralSize);
        Put32(zip, base + central);
        Put16(zip, 0);
        std::string package = stubBytes + zip;
        // The signature covers the stub and the finished archive, so this must be the last change
        // to the package.
        if (!seedFile.empty()) package += SignatureTrailer(package, seedFile, version);
        // The output is opened only when the whole package is ready, so an earlier failure leaves
        // an existing file untouched.
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << package;
        if (!out) throw std::runtime_error("cannot write " + output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkpackage: %s\n", e.what());
        return 1;
    }
    return 0;
}
