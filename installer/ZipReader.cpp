/*
 * Reads a zip archive front to back through its local headers and writes entries to a stream or
 * below a folder. m_header holds the 30 raw bytes of the current entry, and sizes, flags, method,
 * CRC and time are decoded from it on demand. Between calls the stream stands at the start of the
 * current local header: NextEntry steps on from there, and a successful extraction goes to the
 * data and comes back. After construction or Rewind the header is zeroed, so the first NextEntry
 * moves by 0 and reads the first entry.
 */
#include "installer/ZipReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Widened before the shift, since a byte of 0x80 or more moved up by 24 would not fit a signed
    // int. The bytes 50 4B 03 04 give 0x04034b50.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kLocalSignature = 0x04034b50;

std::string TemporaryName() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".lmz";
    for (int i = 0; i < 10; ++i)
        name.push_back(digits[rng() % 36]);
    return name;
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

} // namespace

std::runtime_error InstallerError(unsigned id, const std::string& detail) {
    return std::runtime_error(LoadResourceString(id) + detail);
}

struct CEasyArchiveZip::Inflater {
    z_stream z{};
    // Set only after inflateInit2 has succeeded, so the destructor does not end a stream that was
    // never set up.
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

CEasyArchiveZip::~CEasyArchiveZip() = default;

CEasyArchiveZip::CEasyArchiveZip(std::istream& in) {
    m_in = &in;
    // The archive starts where the stream stands now, which need not be 0. The stream is only
    // borrowed and must outlive this object.
    m_initialOffset = in.tellg();
    if (m_initialOffset < 0) m_initialOffset = 0;
    in.seekg(0, std::ios::end);
    m_fileSize = in.tellg();
    if (m_fileSize < 0) m_fileSize = 0;
    in.clear();
    Rewind();
}

void CEasyArchiveZip::Rewind() {
    std::memset(m_header, 0, sizeof m_header);
    m_name.clear();
    m_in->clear();
    m_in->seekg(m_initialOffset);
}

uint32_t CEasyArchiveZip::get_size() const {
    return U32(m_header + 18);
}
uint32_t CEasyArchiveZip::GetUncompressedSize() const {
    return U32(m_header + 22);
}
uint16_t CEasyArchiveZip::GetMethod() const {
    return U16(m_header + 8);
}
uint16_t CEasyArchiveZip::GetFlags() const {
    return U16(m_header + 6);
}
uint32_t CEasyArchiveZip::GetCrc() const {
    return U32(m_header + 14);
}

int CEasyArchiveZip::HeaderLength() const {
    const uint16_t n = U16(m_header + 26);
    if (n == 0) return 0;
    return 30 + n + U16(m_header + 28);
}

int CEasyArchiveZip::NextOffset() const {
    long long sum = static_cast<long long>(HeaderLength()) + get_size();
    // The 16 bytes are a data descriptor with its signature, which follows the data when flag bit
    // 3 is set. With a name of 5 bytes, no extra field and 100 bytes of data the step is 30 + 5 +
    // 100 + 16 = 151.
    if ((GetFlags() & 0x0008) && sum != 0) sum += 16;
    return static_cast<int>(std::min<long long>(sum, INT32_MAX));
}

void CEasyArchiveZip::PeekHeader() {
    std::memset(m_header, 0, sizeof m_header);
    m_name.clear();
    const std::streamoff at = m_in->tellg();
    if (at < 0) return;
    uint8_t h[30];
    if (!m_in->read(reinterpret_cast<char*>(h), 30)) return;
    std::memcpy(m_header, h, 30);
    const uint16_t n = U16(h + 26);
    m_name.resize(n);
    if (n && !m_in->read(m_name.data(), n)) {
        m_name.clear();
        std::memset(m_header, 0, sizeof m_header);
        return;
    }
    m_in->clear();
    // Back to the header, because the offsets used by NextEntry and SeekToData count from there.
    m_in->seekg(at);
}

bool CEasyArchiveZip::NextEntry() {
    const std::streamoff at = m_in->tellg();
    if (at < 0) return false;
    const long long next = static_cast<long long>(at) + NextOffset();
    m_in->seekg(next);
    PeekHeader();
    // The central directory after the last entry has another signature, so the walk normally ends
    // here.
    if (!m_in->good() || U32(m_header) != kLocalSignature) return false;
    // Entries we cannot walk past or read are errors, not a quiet end.
    const std::string name = NameText();
    const uint16_t flags = GetFlags();
    if (flags & 0x0001) throw InstallerError(7, name + " (encrypted)");
    if (GetMethod() != 0 && GetMethod() != 8) throw InstallerError(7, name + " (method)");
    // Without a size in the header the next entry cannot be found. A folder, known by its trailing
    // /, has no data and may pass.
    if ((flags & 0x0008) && get_size() == 0 && (name.empty() || name.back() != '/'))
        throw InstallerError(7, name + " (sizes only in the data descriptor)");
    const long long end =
        next + 30 + U16(m_header + 26) + U16(m_header + 28) + static_cast<long long>(get_size());
    if (end > m_fileSize) throw InstallerError(7, name + " (past the end of the file)");
    return true;
}

std::string CEasyArchiveZip::NameText() const {
    std::string text = (GetFlags() & 0x0800) ? SanitizeUtf8(m_name) : Cp932ToUtf8(m_name);
    // '\' in a stored name is a separator (after conversion, so a trail byte is never one).
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

bool CEasyArchiveZip::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Later calls use c_str(), which would cut the name at a NUL and so open another name than the
    // one checked here.
    if (name.find('\0') != std::string::npos) return false;
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';
    if (n[0] == '/') return false;
    if (n.size() >= 2 && n[1] == ':') return false;
    size_t i = 0;
    while (i <= n.size()) {
        size_t j = n.find('/', i);
        if (j == std::string::npos) j = n.size();
        // Components are compared whole: a/../b is refused, a/..b is not.
        if (n.compare(i, j - i, "..") == 0 && j - i == 2) return false;
        i = j + 1;
    }
    return true;
}

// Unpacks the DOS date and time as local time, with seconds in steps of two: a time field of
// 0x6B2F holds 13, 25 and 15, so 13:25:30. Fields out of range, such as month 0, give -1.
long long CEasyArchiveZip::EntryTime() const {
    const uint16_t t = U16(m_header + 10), d = U16(m_header + 12);
    std::tm tm{};
    tm.tm_year = ((d >> 9) & 0x7F) + 80;
    tm.tm_mon = ((d >> 5) & 0x0F) - 1;
    tm.tm_mday = d & 0x1F;
    tm.tm_hour = (t >> 11) & 0x1F;
    tm.tm_min = (t >> 5) & 0x3F;
    tm.tm_sec = (t & 0x1F) * 2;
    tm.tm_isdst = 0;
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return -1;
    return static_cast<long long>(std::mktime(&tm));
}

void CEasyArchiveZip::SeekToData() {
    m_in->seekg(HeaderLength(), std::ios::cur);
}

// Writes the current entry to os, or to fd when os is null, and returns the byte count. The stream
// must stand at the data, so SeekToData comes first. A read, write or inflate error leaves it
// somewhere in the data, and Rewind is then needed before walking on.
uint64_t CEasyArchiveZip::Inflate(std::ostream* os, int fd, size_t maxBytes, uint32_t& crc) {
    const std::streamoff start = m_in->tellg();
    uint64_t produced = 0;
    crc = static_cast<uint32_t>(::crc32(0, nullptr, 0));
    auto emit = [&](const char* p, size_t n) {
        // Both limits are checked before the bytes go out, so the output cannot grow past the
        // declared size.
        if (produced + n > maxBytes)
            throw InstallerError(7, NameText() + " (over the limit of " + std::to_string(maxBytes) +
                                        " bytes)");
        if (produced + n > GetUncompressedSize())
            throw InstallerError(7, NameText() + " (larger than declared)");
        crc = static_cast<uint32_t>(
            ::crc32(crc, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(n)));
        if (os) {
            os->write(p, static_cast<std::streamsize>(n));
            if (!*os) throw InstallerError(7, NameText());
        } else {
            size_t done = 0;
            while (done < n) {
                const ssize_t w = ::write(fd, p + done, n - done);
                if (w <= 0) throw InstallerError(6, NameText());
                done += static_cast<size_t>(w);
            }
        }
        produced += n;
    };
    constexpr size_t kChunk = 256 * 1024;
    if (m_inBuf.size() != kChunk) m_inBuf.assign(kChunk, '\0');
    if (m_outBuf.size() != kChunk) m_outBuf.assign(kChunk, '\0');
    std::vector<char>& in = m_inBuf;
    std::vector<char>& out = m_outBuf;
    uint32_t remaining = get_size();
    if (GetMethod() == 0) {
        while (remaining) {
            const uint32_t n = std::min<uint32_t>(remaining, static_cast<uint32_t>(in.size()));
            if (!m_in->read(in.data(), n)) throw InstallerError(7, NameText());
            emit(in.data(), n);
            remaining -= n;
        }
    } else {
        if (!m_inflater) m_inflater = std::make_unique<Inflater>();
        z_stream& z = m_inflater->z;
        if (!m_inflater->ready) {
            z = z_stream{};
            // Negative window bits mean raw deflate data without the zlib header, which is how zip
            // stores it. Later entries only reset this state.
            if (inflateInit2(&z, -15) != Z_OK) throw InstallerError(7, NameText());
            m_inflater->ready = true;
        } else if (inflateReset(&z) != Z_OK) {
            throw InstallerError(7, NameText());
        }
        z.next_in = nullptr;
        z.avail_in = 0;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            if (z.avail_in == 0 && remaining > 0) {
                const uint32_t n = std::min<uint32_t>(remaining, static_cast<uint32_t>(in.size()));
                if (!m_in->read(in.data(), n)) throw InstallerError(7, NameText());
                remaining -= n;
                z.next_in = reinterpret_cast<Bytef*>(in.data());
                z.avail_in = n;
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress with the buffers at hand, so it is left to the
            // next round or to the break below.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw InstallerError(
                    7, NameText() + " (" +
                           (z.msg ? std::string(z.msg) : "inflate error " + std::to_string(rc)) +
                           ")");
            emit(out.data(), out.size() - z.avail_out);
            // The data is used up without an end marker; without this break the loop would not
            // end.
            if (rc == Z_BUF_ERROR && z.avail_in == 0 && remaining == 0) break;
        }
        if (rc != Z_STREAM_END) throw InstallerError(7, NameText() + " (truncated)");
    }
    m_in->clear();
    // Done before the check, so that NextEntry can go on even after a CRC error.
    m_in->seekg(start - HeaderLength());
    if (produced != GetUncompressedSize() || crc != GetCrc())
        throw InstallerError(7, NameText() + " (CRC or size)");
    return produced;
}

uint32_t CEasyArchiveZip::extract_to(std::ostream& os, size_t maxBytes) {
    if (GetMethod() == 0 && get_size() == 0) return 0;
    SeekToData();
    uint32_t crc = 0;
    // The cast loses nothing: Inflate throws above the declared size, which is a 32-bit field.
    return static_cast<uint32_t>(Inflate(&os, -1, maxBytes, crc));
}

// Returns the bytes written, but 0 also stands for an entry left out, so written tells the two
// apart.
uint32_t CEasyArchiveZip::ExtractInto(const std::string& root, const std::string& relative,
                                      bool* written) {
    if (written) *written = false;
    if (!IsSafeEntryName(relative)) throw InstallerError(7, relative);
    std::vector<std::string> parts;
    {
        size_t i = 0;
        while (i <= relative.size()) {
            size_t j = relative.find('/', i);
            if (j == std::string::npos) j = relative.size();
            if (j > i) parts.push_back(relative.substr(i, j - i));
            i = j + 1;
        }
    }
    // A folder entry, or a stored entry of no bytes: nothing to write.
    if (parts.empty() || relative.back() == '/') return 0;
    if (GetMethod() == 0 && get_size() == 0) return 0;
    const long long when = EntryTime();
    // A date that EntryTime refuses leaves the entry unwritten, without an error.
    if (when < 0) return 0;

    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) throw InstallerError(6, root + "/" + relative);
    Fd dirGuard(dir);
    // Each folder is opened relative to the one before and without following links, so a symbolic
    // link among them ends in an error. mkdirat may fail because the folder exists; openat
    // decides.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        ::mkdirat(dirGuard.fd, parts[i].c_str(), 0755);
        const int next = ::openat(dirGuard.fd, parts[i].c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) throw InstallerError(6, root + "/" + relative);
        ::close(dirGuard.fd);
        dirGuard.fd = next;
    }
    const std::string& leaf = parts.back();
    struct stat st;
    // Unpacking sets the file time to when, so a second run finds it equal and skips the entry. A
    // link here is not followed and not kept: the rename replaces it.
    if (::fstatat(dirGuard.fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && static_cast<long long>(st.st_mtime) >= when)
        return 0; // the file there is not older: kept

    // A short name of our own beside the final one: it can be as long as the
    // file system allows, and whatever is there already (a packaged or user
    // file) is never touched, since O_EXCL only ever takes a free name.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temp = TemporaryName();
        fd = ::openat(dirGuard.fd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw InstallerError(6, root + "/" + relative);
    Fd file(fd);
    uint64_t size = 0;
    // Half-written output is removed before the error goes on, and the guard closes the
    // descriptor.
    try {
        SeekToData();
        uint32_t crc = 0;
        size = Inflate(nullptr, fd, SIZE_MAX, crc);
    } catch (...) {
        ::unlinkat(dirGuard.fd, temp.c_str(), 0);
        throw;
    }
    // Programs and scripts may run; nothing gets set-id bits.
    char magic[4] = {};
    // pread looks at offset 0 whatever the write position is, and it needs the read access in
    // O_RDWR above.
    const ssize_t got = ::pread(fd, magic, 4, 0);
    const bool exec = (got == 4 && std::memcmp(magic,
                                               "\x7f"
                                               "ELF",
                                               4) == 0) ||
                      (got >= 2 && magic[0] == '#' && magic[1] == '!');
    ::fchmod(fd, exec ? 0755 : 0644);
    // Time and mode are set while the file still has its temporary name, so the rename puts a
    // finished file in place in one step.
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(when);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (::futimens(fd, times) != 0) {
        ::unlinkat(dirGuard.fd, temp.c_str(), 0);
        throw InstallerError(8, root + "/" + relative);
    }
    if (::renameat(dirGuard.fd, temp.c_str(), dirGuard.fd, leaf.c_str()) != 0) {
        ::unlinkat(dirGuard.fd, temp.c_str(), 0);
        throw InstallerError(6, root + "/" + relative);
    }
    if (written) *written = true;
    return static_cast<uint32_t>(size);
}
