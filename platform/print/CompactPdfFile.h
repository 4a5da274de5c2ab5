#pragma once
// The file the PDF printer's writer writes through. The writer gives every
// stream its length as an object of its own, written after the stream: a
// label job of a thousand QR pictures carries a thousand such objects. On the
// way to the file each stream whose length object follows it gets its length
// in its dictionary, the length object is left out, and the cross-reference
// table is made again for the objects as they lie in the file. Objects of
// another shape go through as they come.
#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include <cstdint>
#include <map>
#include <set>
#include <string>

class CompactPdfFile : public QIODevice {
public:
    // Open for writing at once; the file itself is made by the first bytes,
    // so a job that draws no page leaves none.
    explicit CompactPdfFile(const QString& path);
    // The same onto a device opened for writing that the caller owns and
    // closes (one that sees the system's write errors); it outlives this.
    explicit CompactPdfFile(QIODevice* sink);
    ~CompactPdfFile() override;

    void close() override;
    bool isSequential() const override { return true; }
    // Writes what is held back (the table and the trailer) and closes the
    // file; false when a write failed or the writer's end was not understood.
    bool Finish();
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    // Takes what can be taken from the front of m_in; false to wait for more.
    bool TakeOne();
    bool TakeObject(int number, size_t headerEnd);
    bool WriteTail();
    void Put(std::string_view bytes);

    QFile m_file;
    QIODevice* m_sink;     // m_file, or the caller's device
    std::string m_in;      // received, not yet written
    size_t m_scanFrom = 0; // where the search for the held stream's end goes on
    int64_t m_written = 0; // bytes in the file
    bool m_inTail = false; // the writer's table and trailer have begun
    bool m_failed = false;
    bool m_finished = false;
    std::map<int, int64_t> m_offsets; // object number -> its place in the file
    std::set<int> m_dropped;          // length objects left out
};
