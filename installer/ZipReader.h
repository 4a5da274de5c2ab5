#pragma once
// The package's zip archive, walked local header after local header from the
// stream position the reader was made at (the end of the Installer stub).
// Entries are checked before anything is written: names that could leave the
// target folder, sizes the file cannot hold, methods we cannot read and
// encrypted entries are errors; CRC-32 and size are verified after writing.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

class CEasyArc {
public:
    virtual ~CEasyArc() = default;

protected:
    std::istream* m_in = nullptr;
    uint8_t m_header[30] = {};
    std::string m_name; // raw bytes as stored
    std::streamoff m_initialOffset = 0;
    std::streamoff m_fileSize = 0;
};

class CEasyArchiveZip : public CEasyArc {
public:
    // The stream is borrowed; its current position is the archive's start.
    explicit CEasyArchiveZip(std::istream& in);
    ~CEasyArchiveZip() override;

    void Rewind();
    // Moves to the next entry; false at the end of the local headers. An entry
    // that cannot be read safely ends the walk with a std::runtime_error.
    bool NextEntry();
    // The name as stored (bytes) and as text (UTF-8 when flag bit 11 says so,
    // else Shift-JIS converted), with '\' turned into '/'.
    const std::string& Name() const { return m_name; }
    std::string NameText() const;
    uint32_t get_size() const;
    uint32_t GetUncompressedSize() const;
    uint16_t GetMethod() const;
    uint16_t GetFlags() const;
    uint32_t GetCrc() const;
    int HeaderLength() const;
    int NextOffset() const;
    void PeekHeader();

    // The entry's bytes into a stream, at most maxBytes of them; CRC and size
    // are checked. Returns the byte count.
    uint32_t extract_to(std::ostream& os, size_t maxBytes = SIZE_MAX);
    // The entry into the file `relative` below the folder `root`, which must
    // exist. Folders are created and opened one by one without following
    // links; the file is written beside its final name and renamed over it
    // once its CRC and size are right. An existing file that is not older
    // than the entry is kept (0 is returned); otherwise the uncompressed size.
    uint32_t ExtractInto(const std::string& root, const std::string& relative,
                         bool* written = nullptr);

    // The entry's time as local calendar time, or -1.
    long long EntryTime() const;

    // True for a name that stays inside any folder it is unpacked into.
    static bool IsSafeEntryName(const std::string& name);

private:
    uint64_t Inflate(std::ostream* os, int fd, size_t maxBytes, uint32_t& crc);
    void SeekToData();

    // Kept from entry to entry: a package holds thousands of files, and
    // fresh buffers and inflate states for each cost more than the inflating.
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
    std::vector<char> m_inBuf, m_outBuf;
};

// Installer errors carry a text of the Installer's string table.
std::runtime_error InstallerError(unsigned id, const std::string& detail = {});
