/*
 * Takes a PDF as it is being written and passes it on with stream lengths written straight into
 * their dictionaries, leaving out the separate length objects that held them. Written bytes gather
 * in m_in; TakeOne removes a complete header line or object from its front, and Put sends it on
 * while m_written counts the output position. Each object's new position goes into m_offsets. Once
 * the cross-reference table begins, the rest waits in m_in until Finish has WriteTail build a new
 * table from those offsets.
 */
#include "platform/print/CompactPdfFile.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr std::string_view kStreamStart = ">>\nstream\n";
constexpr std::string_view kEndObject = "\nendobj\n";
constexpr std::string_view kStreamEnd = "\nendstream\nendobj\n";

bool AllDigits(std::string_view s) {
    // Eighteen digits fit in a long long, so std::stoll can't overflow on text accepted here.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "N G obj\n" at the start of text: N, and where the object's body begins.
bool ObjectHeader(std::string_view text, int* number, size_t* bodyStart) {
    const size_t eol = text.find('\n');
    if (eol == std::string_view::npos || eol > 40) return false;
    const std::string_view line = text.substr(0, eol);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || !AllDigits(line.substr(0, space))) return false;
    const std::string_view rest = line.substr(space + 1);
    const size_t space2 = rest.find(' ');
    // The line must end right after the keyword: "12 0 obj" passes, "12 0 obj <<" doesn't.
    if (space2 == std::string_view::npos || !AllDigits(rest.substr(0, space2)) ||
        rest.substr(space2) != " obj")
        return false;
    *number = std::stoi(std::string(line.substr(0, space)));
    *bodyStart = eol + 1;
    return true;
}

} // namespace

// The file itself stays closed until the first write, so a job that writes nothing never truncates
// an existing one.
CompactPdfFile::CompactPdfFile(const QString& path) : m_file(path), m_sink(&m_file) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CompactPdfFile::CompactPdfFile(QIODevice* sink) : m_sink(sink) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CompactPdfFile::~CompactPdfFile() {
    if (isOpen()) close();
}

void CompactPdfFile::close() {
    Finish();
    QIODevice::close();
}

// Reports the full length as written even when part of it still waits in m_in for the rest of its
// object.
qint64 CompactPdfFile::writeData(const char* data, qint64 length) {
    if (m_failed || m_finished) return -1;
    if (m_sink == &m_file && !m_file.isOpen() &&
        !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_failed = true;
        return -1;
    }
    m_in.append(data, static_cast<size_t>(length));
    while (!m_inTail && TakeOne()) {
    }
    return m_failed ? -1 : length;
}

// The first failed or short write sets m_failed, and later calls then write nothing.
void CompactPdfFile::Put(std::string_view bytes) {
    if (m_failed || bytes.empty()) return;
    if (!m_sink || m_sink->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                       static_cast<qint64>(bytes.size()))
        m_failed = true;
    m_written += static_cast<int64_t>(bytes.size());
}

bool CompactPdfFile::TakeOne() {
    if (m_in.empty()) return false;
    constexpr std::string_view kXref = "xref\n";
    // Compares only as much as has arrived: with "xr" in the buffer it matches so far and waits,
    // rather than passing it on as a header line.
    if (m_in.compare(0, std::min(m_in.size(), kXref.size()), kXref.substr(0, m_in.size())) == 0) {
        if (m_in.size() < kXref.size()) return false;
        m_inTail = true;
        return false;
    }
    int number = 0;
    size_t bodyStart = 0;
    if (std::isdigit(static_cast<unsigned char>(m_in[0]))) {
        if (m_in.find('\n') == std::string::npos) return false;
        if (ObjectHeader(m_in, &number, &bodyStart)) return TakeObject(number, bodyStart);
    }
    // The file's head: its version and the comment of binary bytes.
    const size_t eol = m_in.find('\n');
    if (eol == std::string::npos) return false;
    Put(std::string_view(m_in).substr(0, eol + 1));
    m_in.erase(0, eol + 1);
    return true;
}

// False means the object is incomplete and m_in is untouched, to be tried again after the next
// write. The views point into m_in, so erasing comes after the last Put.
bool CompactPdfFile::TakeObject(int number, size_t bodyStart) {
    const std::string_view in(m_in);
    const size_t end = in.find(kEndObject, bodyStart);
    const size_t stream = in.find(kStreamStart, bodyStart);
    // An object end before the stream keyword means that keyword belongs to a later object.
    if (stream == std::string_view::npos || (end != std::string_view::npos && end < stream)) {
        if (end == std::string_view::npos) return false;
        // Taken before Put, which moves m_written past the object.
        m_offsets[number] = m_written;
        Put(in.substr(0, end + kEndObject.size()));
        m_in.erase(0, end + kEndObject.size());
        m_scanFrom = 0;
        return true;
    }
    // A stream: its data start after the dictionary's keyword. The writer
    // names the length object at the dictionary and writes that object
    // right after the stream.
    const size_t dataStart = stream + kStreamStart.size();
    const std::string_view dict = in.substr(bodyStart, stream - bodyStart);
    constexpr std::string_view kLength = "/Length ";
    const size_t key = dict.find(kLength);
    std::string lengthObject;
    size_t refEnd = 0;
    if (key != std::string_view::npos) {
        const size_t digits = key + kLength.size();
        size_t n = digits;
        while (n < dict.size() && std::isdigit(static_cast<unsigned char>(dict[n])))
            ++n;
        // Only a reference is replaced: "/Length 12 0 R" gives "12", while a direct "/Length 512"
        // leaves lengthObject empty and the stream goes through unchanged.
        if (n > digits && dict.substr(n, 4) == " 0 R") {
            lengthObject = std::string(dict.substr(digits, n - digits));
            refEnd = bodyStart + n + 4;
        }
    }
    // Including the length object's header makes it less likely that the same bytes inside binary
    // data are taken for the end.
    const std::string streamEnd = lengthObject.empty()
                                      ? std::string(kStreamEnd)
                                      : std::string(kStreamEnd) + lengthObject + " 0 obj\n";
    // With a 27-byte marker and 1000 bytes searched, the next search starts at 974, so a marker
    // split between two writes is still found. Erasing from m_in shifts its indexes, hence the
    // resets of m_scanFrom to 0.
    const size_t from = std::max(dataStart, m_scanFrom);
    const size_t found = in.find(streamEnd, from);
    if (found == std::string_view::npos) {
        // Searched once: the next piece is searched from where this ended.
        m_scanFrom = in.size() >= streamEnd.size() ? in.size() - streamEnd.size() + 1 : 0;
        return false;
    }
    // Stops before the length object's header, which must stay in m_in if that object is to go
    // through by itself.
    const size_t streamObjectEnd = found + kStreamEnd.size();
    if (!lengthObject.empty()) {
        const size_t valueStart = found + streamEnd.size();
        const size_t valueEnd = in.find(kEndObject, valueStart);
        if (valueEnd == std::string_view::npos) return false;
        const std::string_view value = in.substr(valueStart, valueEnd - valueStart);
        // The stated length must equal the bytes actually found. If it does, "/Length 12 0 R" over
        // 345 bytes becomes "/Length 345", and object 12 is erased along with the stream without
        // getting an offset.
        if (AllDigits(value) &&
            std::stoll(std::string(value)) == static_cast<long long>(found - dataStart)) {
            m_offsets[number] = m_written;
            Put(in.substr(0, bodyStart + key + kLength.size()));
            Put(value);
            Put(in.substr(refEnd, streamObjectEnd - refEnd));
            m_dropped.insert(std::stoi(lengthObject));
            m_in.erase(0, valueEnd + kEndObject.size());
            m_scanFrom = 0;
            return true;
        }
    }
    // Any other stream goes as it came; a length object after it goes
    // through as an object of its own.
    m_offsets[number] = m_written;
    Put(in.substr(0, streamObjectEnd));
    m_in.erase(0, streamObjectEnd);
    m_scanFrom = 0;
    return true;
}

// All checks come before the first Put, so on false nothing has been written and m_in is still
// whole for Finish to pass on.
bool CompactPdfFile::WriteTail() {
    // The writer's table is of its own offsets: a new one for the file's,
    // with the trailer's dictionary kept.
    const size_t trailer = m_in.find("trailer\n");
    const size_t startXref = m_in.find("startxref", trailer);
    if (!m_inTail || trailer == std::string::npos || startXref == std::string::npos) return false;
    const std::string dict = m_in.substr(trailer, startXref - trailer);
    const size_t sizeKey = dict.find("/Size ");
    if (sizeKey == std::string::npos) return false;
    const int size = std::atoi(dict.c_str() + sizeKey + 6);
    // Numbers run from 0 to size - 1, so the highest object written must be below size.
    if (size <= 0 || (!m_offsets.empty() && m_offsets.rbegin()->first >= size)) return false;
    const int64_t tableAt = m_written;
    std::string table = "xref\n0 " + std::to_string(size) + "\n";
    // Each entry is exactly 20 bytes, counting the space before its newline; readers rely on that
    // to find an entry by number.
    table.reserve(table.size() + static_cast<size_t>(size) * 20);
    // The free entries chain from entry 0 on, the last back to 0.
    const auto nextFree = [&](int after) {
        for (int n = after + 1; n < size; ++n)
            if (!m_offsets.count(n)) return n;
        return 0;
    };
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010d 65535 f \n", nextFree(0));
    table += entry;
    for (int n = 1; n < size; ++n) {
        const auto at = m_offsets.find(n);
        // Dropped length objects have no offset and become free entries, so the other objects keep
        // their numbers and the trailer's /Size still holds.
        if (at != m_offsets.end())
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                          static_cast<long long>(at->second));
        else
            std::snprintf(entry, sizeof entry, "%010d 00001 f \n", nextFree(n));
        table += entry;
    }
    Put(table);
    Put(dict);
    Put("startxref\n" + std::to_string(tableAt) + "\n%%EOF\n");
    m_in.clear();
    return true;
}

// Runs once; later calls only return the same result, so an explicit close and the destructor can
// both lead here.
bool CompactPdfFile::Finish() {
    if (m_finished) return !m_failed;
    m_finished = true;
    if (!m_sink || !m_sink->isOpen()) return !m_failed;
    // A job that drew nothing wrote nothing: no tail either.
    if (m_written == 0 && m_in.empty()) return !m_failed;
    if (!WriteTail()) {
        // Not the end the writer writes: what came is kept, and the job fails.
        Put(m_in);
        m_failed = true;
    }
    if (m_sink != &m_file) return !m_failed; // its owner closes it
    // QFile buffers writes, so a full disk may show only at the flush or close; the error is
    // therefore checked after both.
    if (!m_file.flush()) m_failed = true;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) m_failed = true;
    return !m_failed;
}
