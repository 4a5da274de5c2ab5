// The PDF printer's file: the writer's bytes come out with their lengths in
// the stream dictionaries and a table of the file's own offsets, however the
// writer cuts its writes, and poppler reads the same pages from both.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <string>

#include "platform/print/CompactPdfFile.h"

namespace {

std::string TmpPath(const std::string& name) {
    return std::string(LUMORA_TEST_TMPDIR) + "/" + name;
}

struct Tool {
    std::string out, err;
};
// A program that cannot start also makes waitForFinished return false, so a missing tool shows as
// a non-empty err instead of passing for one that printed nothing.
Tool RunPoppler(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {"", "did not finish"};
    return {p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// What the writer writes for two pages of what labels hold: text, a 1-bit
// picture (a QR code's), a colour picture, filled rectangles.
QByteArray WritersBytes() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: the painter, declared last, goes first and ends the document,
        // so the table and trailer are in the buffer before its bytes are returned.
        QPdfWriter writer(&buffer);
        // Set before the painter begins, so the coordinates below are dots at 600 DPI: 100 x 60 mm
        // is about 2362 x 1417 dots.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(100, 60), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        QImage mono(25, 25, QImage::Format_Mono);
        mono.fill(1);
        // Clears two of every five pixels in a row: for y = 0, x = 0 gives 0 and x = 3 gives 21 %
        // 5 = 1, both cleared, while x = 1 gives 2 and stays set.
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x)
                if ((x * 7 + y * 3) % 5 < 2) mono.setPixel(x, y, 0);
        QImage colour(40, 30, QImage::Format_RGB32);
        // The factors keep the channels below 256: 39 * 6 = 234 and 29 * 8 = 232.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                colour.setPixel(x, y, qRgb(x * 6, y * 8, 128));
        for (int page = 0; page < 2; ++page) {
            if (page) writer.newPage();
            p.setFont(QFont("IPAPGothic", 12));
            p.drawText(QPointF(100, 200), QString("Label %1 山田 太郎 様").arg(page));
            p.drawImage(QRectF(100, 300, 400, 400), mono);
            p.drawImage(QRectF(600, 300, 400, 300), colour);
            p.fillRect(QRectF(1100, 300, 50, 400), Qt::black);
        }
    }
    return buffer.data();
}

// Feeds the bytes in pieces and returns the finished file, or a text naming the step that failed.
// The last piece may be shorter: 20 bytes in sevens go as 7, 7 and 6. The piece must be above zero
// or the loop would not end.
std::string Compacted(const QByteArray& bytes, qsizetype piece, const std::string& path) {
    CompactPdfFile file(QString::fromStdString(path));
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        if (file.write(bytes.constData() + at, std::min(piece, bytes.size() - at)) < 0)
            return "write failed";
    return file.Finish() ? ReadAll(path) : "finish failed";
}

TEST(CompactPdfFile, LengthsGoInlineAndTheTableIsTheFilesWhateverTheWritesAre) {
    const QByteArray raw = WritersBytes();
    const std::string rawPath = TmpPath("compact-raw.pdf");
    {
        QFile f(QString::fromStdString(rawPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(raw);
    }
    const std::string whole = Compacted(raw, raw.size(), TmpPath("compact.pdf"));
    // One-byte writes split every keyword and number. The pieces get a file of their own because
    // poppler reads compact.pdf below.
    for (qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(4093)})
        EXPECT_EQ(Compacted(raw, piece, TmpPath("compact-pieces.pdf")), whole) << piece;

    static const QRegularExpression indirect("/Length \\d+ 0 R");
    // Without this check the next one would prove nothing if the writer had no indirect lengths.
    EXPECT_TRUE(QString::fromLatin1(raw).contains(indirect)) << "the writer still names them";
    EXPECT_FALSE(QString::fromLatin1(QByteArray::fromStdString(whole)).contains(indirect));
    EXPECT_LT(whole.size(), size_t(raw.size()));

    // Every entry in use points at its object, and a reader needs no repair.
    const size_t table = std::stoul(whole.substr(whole.rfind("startxref\n") + 10));
    ASSERT_EQ(whole.compare(table, 5, "xref\n"), 0);
    // Skips "xref\n" and the "0 " of the section's header, leaving the entry count.
    const int size = std::stoi(whole.substr(table + 7));
    size_t entry = whole.find('\n', table + 5) + 1;
    int used = 0;
    // An entry is 20 bytes: a ten-digit offset, a space, a five-digit generation, a space, the
    // letter n or f at index 17 and a two-byte line end. The section starts at 0, so n is also the
    // object number.
    for (int n = 0; n < size; ++n, entry += 20) {
        const std::string line = whole.substr(entry, 20);
        if (line[17] != 'n') continue;
        ++used;
        const size_t at = std::stoul(line.substr(0, 10));
        // " 0 obj\n" has 7 characters, so object 12 compares 9 bytes.
        EXPECT_EQ(whole.compare(at, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"),
                  0)
            << "object " << n;
    }
    EXPECT_GT(used, 10);
    const QString path = QString::fromStdString(TmpPath("compact.pdf"));
    const QString rawFile = QString::fromStdString(rawPath);
    const Tool info = RunPoppler("pdfinfo", {path});
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
    const Tool text = RunPoppler("pdftotext", {"-enc", "UTF-8", path, "-"});
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("山田 太郎 様"), std::string::npos) << text.out;
    EXPECT_EQ(text.out, RunPoppler("pdftotext", {"-enc", "UTF-8", rawFile, "-"}).out);
    // pdffonts also lists object numbers, so these must be kept too.
    EXPECT_EQ(RunPoppler("pdffonts", {path}).out, RunPoppler("pdffonts", {rawFile}).out);
    const Tool pixels = RunPoppler("pdftoppm", {"-r", "150", "-gray", path});
    EXPECT_EQ(pixels.err, "");
    // Two pages of roughly 590 x 354 grey bytes make over 400,000, so this rules out two empty
    // outputs comparing equal.
    EXPECT_GT(pixels.out.size(), 100000u);
    EXPECT_EQ(pixels.out, RunPoppler("pdftoppm", {"-r", "150", "-gray", rawFile}).out);
}

TEST(CompactPdfFile, AFileThatCannotBeWrittenOrEndsUnfinishedFails) {
    const QByteArray raw = WritersBytes();
    EXPECT_EQ(Compacted(raw, 4096, TmpPath("no-such-folder/out.pdf")), "write failed");
    // Cut before the writer's trailer: the table cannot be made.
    const QByteArray cut = raw.left(raw.lastIndexOf("trailer"));
    // The writes themselves must succeed here; only Finish may report the failure.
    EXPECT_EQ(Compacted(cut, 4096, TmpPath("cut.pdf")), "finish failed");
    // A job that drew nothing makes no file.
    const std::string none = TmpPath("none.pdf");
    // A file left by an earlier run would fail the check at the end.
    QFile::remove(QString::fromStdString(none));
    {
        CompactPdfFile file(QString::fromStdString(none));
        EXPECT_TRUE(file.Finish());
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(none)));
}

} // namespace
