#include "platform/print/PrinterDC.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include "platform/core/Listener.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/GdiDevices.h"
#include "platform/print/CompactPdfFile.h"
#include "platform/print/RecordingPrinter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

std::mutex& NextJobLock() {
    static std::mutex m;
    return m;
}
std::string& NextJobOutput() {
    static std::string path;
    return path;
}

CListener<const std::string&>& WrittenListener() {
    static CListener<const std::string&> listener;
    return listener;
}

std::mutex& FailureLock() {
    static std::mutex m;
    return m;
}
PrintOutputFailure& LastFailure() {
    static PrintOutputFailure failure;
    return failure;
}

void NoteOutputFailure(const QString& path, const QString& reason) {
    std::lock_guard guard(FailureLock());
    LastFailure() = {path.toStdString(), reason.toStdString()};
}

void ReportPdfWritten(const std::string& path) {
    WrittenListener()(path);
}

// The default name, or "<name> (2).pdf" and on when a file is there: a job
// never replaces an earlier one silently. The file is created here, so that
// two jobs started together cannot pick the same name.
QString ClaimFreePdfName(const QString& wanted) {
    const QFileInfo info(wanted);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? wanted : stem + QStringLiteral(" (%1).pdf").arg(n);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        if (!file.exists()) return name; // not creatable: let the writer report it
    }
    return wanted;
}

std::string TakePdfOutputForNextJob() {
    std::lock_guard guard(NextJobLock());
    return std::exchange(NextJobOutput(), std::string());
}

// A job's output goes when the job failed, if it is a file: a device or a
// pipe named as the output is not ours to remove.
void RemoveOutput(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        QFile::remove(path);
}

// The PDF printer's file. The writer does not look at what its writes
// return, and the toolkit's file counts a short write (a size limit, a full
// disk) as done: this one keeps the first failure and the system's reason.
class OutputFile : public QIODevice {
public:
    ~OutputFile() override { Close(); }
    bool Open(const QString& path) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                      0666);
        if (m_fd < 0) {
            m_errno = errno;
            return false;
        }
        return QIODevice::open(QIODevice::WriteOnly);
    }
    // Writes what is held and closes; false when any write failed.
    bool Close() {
        if (m_fd < 0) return !Failed();
        Drain();
        if (::close(m_fd) != 0 && !m_errno) m_errno = errno;
        m_fd = -1;
        QIODevice::close();
        return !Failed();
    }
    bool Failed() const { return m_errno != 0; }
    QString Reason() const { return QString::fromLocal8Bit(std::strerror(m_errno)); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (m_errno) return -1;
        m_held.append(data, static_cast<size_t>(len));
        if (m_held.size() >= kChunk) Drain();
        return m_errno ? -1 : len;
    }

private:
    // As large as the toolkit file's buffer: done pages reach the disk while
    // later ones are drawn.
    static constexpr size_t kChunk = 1 << 14;
    void Drain() {
        size_t done = 0;
        while (!m_errno && done < m_held.size()) {
            const ssize_t n = ::write(m_fd, m_held.data() + done, m_held.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                m_errno = n < 0 ? errno : EIO;
            else
                done += static_cast<size_t>(n);
        }
        m_held.clear();
    }

    int m_fd = -1;
    int m_errno = 0;
    std::string m_held;
};

QSize PaperDots(const PrinterSettings& s) {
    int w = MulDiv(s.paperWidth, s.dpi, 254), h = MulDiv(s.paperHeight, s.dpi, 254);
    if (s.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
    return QSize(std::max(w, 1), std::max(h, 1));
}

QSizeF PaperMm(const PrinterSettings& s) {
    QSizeF mm(s.paperWidth / 10.0, s.paperHeight / 10.0);
    if (s.orientation == DMORIENT_LANDSCAPE) mm.transpose();
    return mm;
}

class PrinterDevice : public GdiDevice {
public:
    PrinterDevice(const PrinterSettings& s, std::string output)
        : m_s(s), m_output(std::move(output)) {
        if (m_s.dpi < 72 || m_s.dpi > 2400) m_s.dpi = 600;
        m_paper = PaperDots(m_s);
        m_area = m_paper;
        if (m_s.printer != kPdfPrinterName) {
            // The system printer's unprintable border.
            QPrinter probe(QPrinter::HighResolution);
            probe.setPrinterName(QString::fromStdString(m_s.printer));
            probe.setResolution(m_s.dpi);
            probe.setPageSize(QPageSize(PaperMm(m_s), QPageSize::Millimeter));
            QRect full = probe.pageLayout().fullRectPixels(m_s.dpi);
            QRect paint = probe.pageLayout().paintRectPixels(m_s.dpi);
            if (!full.isEmpty() && full.contains(paint)) {
                m_offset = paint.topLeft() - full.topLeft();
                m_area = paint.size();
            }
        }
    }
    ~PrinterDevice() override {
        if (m_painter.isActive()) AbortDoc();
    }
    int Technology() const override { return DT_RASPRINTER; }
    int DpiX() const override { return m_s.dpi; }
    int DpiY() const override { return m_s.dpi; }
    QSize Size() const override { return m_area; }
    QSize PhysicalSize() const override { return m_paper; }
    QPoint PhysicalOffset() const override { return m_offset; }
    BitmapData* Raster() override { return nullptr; }
    QPainter* Vector() override { return m_pageOpen ? &m_painter : nullptr; }
    QPainter* Shadow() override {
        return m_pageOpen && m_shadowPainter.isActive() ? &m_shadowPainter : nullptr;
    }
    QImage ReadBack(const QRect& r) override {
        if (!m_pageOpen || m_shadow.isNull() || r.isEmpty()) return QImage();
        // Nearest shadow pixel for every device pixel; outside the page reads white.
        QImage out(r.size(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y) {
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            int sy = int((r.top() + y + 0.5) * m_shadowScale);
            for (int x = 0; x < r.width(); ++x) {
                int sx = int((r.left() + x + 0.5) * m_shadowScale);
                o[x] = m_shadow.valid(sx, sy) ? m_shadow.pixel(sx, sy) : 0xFFFFFFFFu;
            }
        }
        return out;
    }
    bool IsPrinting() const override { return true; }

    int StartDoc(const DOCINFO* di) override {
        if (m_inDoc) return SP_ERROR;
        std::string job = di && di->lpszDocName ? di->lpszDocName : "Lumora";
        std::string out = di && di->lpszOutput && *di->lpszOutput ? di->lpszOutput : m_output;
        QString title = QString::fromStdString(job);
        m_file.clear();
        m_claimed = false;
        if (m_s.printer == kPdfPrinterName || !out.empty()) {
            if (out.empty()) out = TakePdfOutputForNextJob();
            m_claimed = out.empty();
            m_file = m_claimed ? ClaimFreePdfName(QString::fromStdString(DefaultPdfOutput(job)))
                               : QString::fromStdString(out);
            // The writer writes through the compacting file into a file of
            // ours: its write errors (a full disk, a size limit) are seen,
            // which the writer itself keeps quiet.
            m_out = std::make_unique<OutputFile>();
            if (!m_out->Open(m_file)) {
                NoteOutputFailure(m_file, m_out->Reason());
                m_out.reset();
                if (m_claimed) QFile::remove(m_file);
                m_file.clear();
                return SP_ERROR;
            }
            m_pdfFile = std::make_unique<CompactPdfFile>(m_out.get());
            auto w = std::make_unique<QPdfWriter>(m_pdfFile.get());
            w->setResolution(m_s.dpi);
            w->setTitle(title);
            w->setCreator(QStringLiteral("Lumora"));
            w->setPageLayout(QPageLayout(QPageSize(PaperMm(m_s), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            m_target = std::move(w);
        } else {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setPrinterName(QString::fromStdString(m_s.printer));
            p->setResolution(m_s.dpi);
            p->setFullPage(true);
            p->setPageSize(QPageSize(PaperMm(m_s), QPageSize::Millimeter));
            p->setCopyCount(m_s.copies);
            p->setCollateCopies(m_s.collate != 0);
            p->setColorMode(m_s.color == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                            : QPrinter::Color);
            p->setDocName(title);
            m_printer = p.get();
            m_target = std::move(p);
        }
        m_inDoc = true;
        m_failureNoted = false;
        m_pages = 0;
        return 1;
    }
    void KeepPageShadow(bool keep) override { m_keepShadow = keep; }
    int StartPage() override {
        if (!m_inDoc || m_pageOpen) return SP_ERROR;
        if (m_pages == 0) {
            if (!m_painter.begin(m_target.get())) return SP_ERROR;
        } else {
            auto* paged = static_cast<QPagedPaintDevice*>(m_target.get());
            if (!paged->newPage()) return SP_ERROR;
        }
        m_painter.resetTransform();
        m_painter.translate(m_offset);
        m_painter.setClipping(false);
        vectorClip = {};
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        // The page shadow at no more than 150 DPI.
        m_shadowScale = std::min(1.0, 150.0 / m_s.dpi);
        QSize shadowSize(std::max(1, int(m_area.width() * m_shadowScale + 0.5)),
                         std::max(1, int(m_area.height() * m_shadowScale + 0.5)));
        if (m_shadowPainter.isActive()) m_shadowPainter.end();
        // The same picture serves every page of the job: only whitened again.
        if (!m_keepShadow)
            m_shadow = QImage();
        else if (m_shadow.size() != shadowSize)
            m_shadow = QImage(shadowSize, QImage::Format_RGB32);
        if (!m_shadow.isNull()) {
            m_shadow.fill(0xFFFFFFFFu);
            m_shadowPainter.begin(&m_shadow);
            m_shadowPainter.scale(m_shadowScale, m_shadowScale);
        }
        m_pageOpen = true;
        ++m_pages;
        return 1;
    }
    int EndPage() override {
        if (!m_pageOpen) return SP_ERROR;
        m_pageOpen = false;
        if (m_shadowPainter.isActive()) m_shadowPainter.end();
        return OutputFailed() ? SP_ERROR : 1;
    }
    int EndDoc() override {
        if (!m_inDoc) return SP_ERROR;
        m_pageOpen = false;
        if (m_shadowPainter.isActive()) m_shadowPainter.end();
        bool ok = !m_painter.isActive() || m_painter.end();
        m_inDoc = false;
        m_target.reset();
        if (m_pdfFile) ok = m_pdfFile->Finish() && ok;
        m_pdfFile.reset();
        m_printer = nullptr;
        if (m_out) {
            if (!m_out->Close()) OutputFailed();
            if (m_out->Failed()) ok = false;
            if (!ok) {
                // Half a PDF is no PDF: nothing is left to be taken for one.
                m_out.reset();
                RemoveOutput(m_file);
                return SP_ERROR;
            }
            m_out.reset();
        }
        if (ok && !m_file.isEmpty() && QFileInfo(m_file).size() > 0)
            ReportPdfWritten(m_file.toStdString());
        else if (m_claimed && QFileInfo(m_file).size() == 0)
            QFile::remove(m_file); // a job without pages leaves no empty name behind
        return ok ? 1 : SP_ERROR;
    }
    int AbortDoc() override {
        if (!m_inDoc) return SP_ERROR;
        if (m_printer) m_printer->abort();
        if (m_painter.isActive()) m_painter.end();
        if (m_shadowPainter.isActive()) m_shadowPainter.end();
        m_target.reset();
        m_pdfFile.reset();
        m_printer = nullptr;
        m_out.reset();
        if (!m_file.isEmpty()) RemoveOutput(m_file);
        m_inDoc = m_pageOpen = false;
        return 1;
    }

private:
    // Whether the output file has failed a write; the first failure is noted.
    bool OutputFailed() {
        if (!m_out || !m_out->Failed()) return false;
        if (!m_failureNoted) NoteOutputFailure(m_file, m_out->Reason());
        m_failureNoted = true;
        return true;
    }

    PrinterSettings m_s;
    std::string m_output;
    QSize m_paper, m_area;
    QPoint m_offset;
    // Declared before the writer, which they outlive; the output file
    // outlives the compacting file that writes into it.
    std::unique_ptr<OutputFile> m_out;
    bool m_failureNoted = false;
    std::unique_ptr<CompactPdfFile> m_pdfFile;
    std::unique_ptr<QPaintDevice> m_target;
    QPrinter* m_printer = nullptr;
    QPainter m_painter;
    QImage m_shadow;
    bool m_keepShadow = true;
    QPainter m_shadowPainter;
    double m_shadowScale = 1.0;
    QString m_file;
    bool m_claimed = false;
    bool m_inDoc = false, m_pageOpen = false;
    int m_pages = 0;
};

} // namespace

void SetPdfWrittenListener(std::function<void(const std::string& path)> listener) {
    WrittenListener().Set(std::move(listener));
}

PrintOutputFailure TakePrintOutputFailure() {
    std::lock_guard guard(FailureLock());
    return std::exchange(LastFailure(), PrintOutputFailure());
}

void SetPdfOutputForNextJob(const std::string& path) {
    std::lock_guard guard(NextJobLock());
    NextJobOutput() = path;
}

std::string DefaultPdfFolder(bool* homeForDocuments) {
    // Nothing is made for it: without a documents folder the home folder
    // takes the file, as it takes the user's files when no folder is named.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool missing = dir.isEmpty() || !QDir(dir).exists();
    if (missing) dir = QDir::homePath();
    if (homeForDocuments) *homeForDocuments = missing;
    return dir.toStdString();
}

std::string DefaultPdfOutput(const std::string& jobName) {
    const QString dir = QString::fromStdString(DefaultPdfFolder());
    QString name = QString::fromStdString(jobName);
    // The job is named after the document's file: its extension gives way
    // to the PDF's.
    // A figure after the dot ("Price 1.5") is no extension.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0 && name.size() - dot - 1 <= 4) {
        bool letters = false, extension = true;
        for (qsizetype i = dot + 1; i < name.size(); ++i) {
            if (name[i].unicode() > 0x7F || !name[i].isLetterOrNumber()) extension = false;
            if (name[i].isLetter()) letters = true;
        }
        if (extension && letters) name.truncate(dot);
    }
    // A job name is not a path: keep it inside the folder.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) c = u'_';
    if (name.isEmpty() || name == u"." || name == u"..") name = QStringLiteral("Lumora");
    return (dir + u'/' + name + QStringLiteral(".pdf")).toStdString();
}

bool IsDefaultPdfOutputOf(const std::string& path, const std::string& jobName) {
    const QFileInfo wanted(QString::fromStdString(DefaultPdfOutput(jobName)));
    const QFileInfo file(QString::fromStdString(path));
    if (file.absolutePath() != wanted.absolutePath()) return false;
    if (file.fileName() == wanted.fileName()) return true;
    // The names ClaimFreePdfName takes beside it.
    static const QRegularExpression taken(QStringLiteral("^ \\([0-9]+\\)\\.pdf$"));
    const QString stem = wanted.completeBaseName(), name = file.fileName();
    return name.startsWith(stem) && taken.match(name.mid(stem.size())).hasMatch();
}

BOOL CPrinterDC::Create(const PrinterSettings& settings, const std::string& output) {
    if (m_hDC || !PrinterExists(settings.printer)) return FALSE;
    if (auto rec = FindInstalledRecordingPrinter(settings.printer)) {
        AdoptHdc(NewHdc(MakeInstalledRecordingDevice(std::move(rec), settings)));
        return TRUE;
    }
    AdoptHdc(NewHdc(std::make_unique<PrinterDevice>(settings, output)));
    return TRUE;
}

BOOL CDC::CreateDC(const char*, const char* device, const char* output, const void* devMode) {
    if (m_hDC || !device || !PrinterExists(device)) return FALSE;
    PrinterSettings s = DefaultPrinterSettings(device);
    if (devMode) {
        ReadDevMode(devMode, sizeof(DEVMODEA), s);
        s.printer = device;
    }
    if (auto rec = FindInstalledRecordingPrinter(device)) {
        AdoptHdc(NewHdc(MakeInstalledRecordingDevice(std::move(rec), s)));
        return TRUE;
    }
    // Ports such as "FILE:" or "LPT1:" are not files.
    std::string out =
        output && *output && std::string(output).find(':') == std::string::npos ? output : "";
    AdoptHdc(NewHdc(std::make_unique<PrinterDevice>(s, out)));
    return TRUE;
}
