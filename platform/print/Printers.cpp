/*
 * Resolves a printer name to its papers, defaults and capabilities, and converts print settings to
 * and from the DEVMODE and DEVNAMES byte blocks. The built-in PDF name is tested first, then
 * installed recording printers, then Qt's system printers, and the later functions rely on that
 * order. DefaultPrinterSettings supplies the starting values, ReadDevMode lays a block's fields
 * over them and FillDevMode writes the result back; DocumentProperties chains the three. Names are
 * UTF-8 up to the point where a block is written, and are cut to its fixed fields there.
 */
#include "platform/print/Printers.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinterInfo>

#include <algorithm>
#include <cstring>

#include "platform/core/TextCodec.h"
#include "platform/print/RecordingPrinter.h"

// Comparisons with this go through std::string, so they test the text and not the pointer.
const char* const kPdfPrinterName = "PDF";

namespace {

// Qt's printer queries need an application object. Without one the callers fall back to the
// printers that do not come from Qt instead of calling into it.
bool QtPrintersUsable() {
    return QCoreApplication::instance() != nullptr;
}

// The 63 byte limit leaves room for the terminating zero in the 64 byte slots that DC_PAPERNAMES
// fills.
std::string PaperName(const QPageSize& ps) {
    std::string n = ps.name().toStdString();
    if (n.size() > 63) n.resize(63);
    return n;
}

// Converts millimetres to tenths, adding 0.5 so that the cast rounds instead of truncating: A4's
// 210 x 297 mm becomes 2100 x 2970. A size without a Windows number that fits a SHORT gets
// DMPAPER_USER, and then only its dimensions and name identify it.
PaperInfo FromQt(const QPageSize& ps) {
    QSizeF mm = ps.size(QPageSize::Millimeter);
    int wid = ps.windowsId();
    return PaperInfo{SHORT(wid > 0 && wid < 0x7FFF ? wid : DMPAPER_USER), PaperName(ps),
                     int(mm.width() * 10 + 0.5), int(mm.height() * 10 + 0.5)};
}

// Built on first use and kept for the life of the process, so the returned reference stays valid.
// It also serves recording printers and system printers that report no sizes.
const std::vector<PaperInfo>& PdfPapers() {
    static const std::vector<PaperInfo> papers = [] {
        std::vector<PaperInfo> v;
        for (QPageSize::PageSizeId id :
             {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::A6, QPageSize::B4,
              QPageSize::B5, QPageSize::JisB4, QPageSize::JisB5, QPageSize::Letter,
              QPageSize::Legal, QPageSize::Postcard})
            v.push_back(FromQt(QPageSize(id)));
        return v;
    }();
    return papers;
}

// Gives a null QPrinterInfo for the PDF name even if the system has a printer called that, so
// callers must check isNull before using the result.
QPrinterInfo QtPrinter(const std::string& name) {
    if (!QtPrintersUsable() || name == kPdfPrinterName) return QPrinterInfo();
    return QPrinterInfo::printerInfo(QString::fromStdString(name));
}

// Names travel in CP932 inside the blocks, cut at a whole character.
void CopyName(BYTE* dst, size_t cap, const std::string& utf8) {
    // Clearing the whole field first supplies the terminating zero and leaves no old bytes behind
    // a short name. The cut is measured in CP932 bytes but made before encoding, so a two-byte
    // character is not split. cap must be at least 1.
    std::memset(dst, 0, cap);
    std::string b = Utf8ToCp932(CutToCp932Bytes(utf8, cap - 1));
    std::memcpy(dst, b.data(), std::min(b.size(), cap - 1));
}

// Stops at cap as well as at a zero, because a name that fills its field has no terminator.
std::string ReadName(const BYTE* src, size_t cap) {
    size_t n = 0;
    while (n < cap && src[n])
        ++n;
    return Cp932ToUtf8(std::string_view(reinterpret_cast<const char*>(src), n));
}

// Here cap counts UTF-16 units, hence the doubled byte count in the clear. The copy stops at cap -
// 1 units so that the last one stays zero.
void NameToWide(const BYTE* src, size_t cap, char16_t* dst) {
    QString q = QString::fromStdString(ReadName(src, cap));
    std::memset(dst, 0, cap * 2);
    for (qsizetype i = 0; i < q.size() && size_t(i) < cap - 1; ++i)
        dst[i] = q[i].unicode();
}

// The length is counted here and passed on, since a full field has no terminator for fromUtf16 to
// find. CopyName then cuts again: 20 kanji fit 32 wide units but need 40 bytes in CP932.
void NameFromWide(const char16_t* src, size_t cap, BYTE* dst) {
    size_t n = 0;
    while (n < cap && src[n])
        ++n;
    CopyName(dst, cap, QString::fromUtf16(src, qsizetype(n)).toStdString());
}

} // namespace

// A system printer that is itself called "PDF" is left out, so that name appears once and means
// the built-in printer, as it does in the lookups. Installed recording printers are found by name
// but not listed here.
std::vector<std::string> EnumPrinterNames() {
    std::vector<std::string> v;
    if (QtPrintersUsable())
        for (const QString& n : QPrinterInfo::availablePrinterNames())
            if (n.toStdString() != kPdfPrinterName) v.push_back(n.toStdString());
    v.push_back(kPdfPrinterName);
    return v;
}

std::string GetDefaultPrinterName() {
    if (QtPrintersUsable()) {
        QString n = QPrinterInfo::defaultPrinterName();
        if (!n.isEmpty()) return n.toStdString();
    }
    return kPdfPrinterName;
}

bool PrinterExists(const std::string& name) {
    if (name == kPdfPrinterName || FindInstalledRecordingPrinter(name)) return true;
    return !QtPrinter(name).isNull();
}

// An empty result means the printer is unknown. A known printer that reports no sizes gets the PDF
// list instead, so callers can tell the two cases apart.
std::vector<PaperInfo> GetPrinterPapers(const std::string& name) {
    if (name == kPdfPrinterName || FindInstalledRecordingPrinter(name)) return PdfPapers();
    QPrinterInfo pi = QtPrinter(name);
    std::vector<PaperInfo> v;
    if (pi.isNull()) return v;
    for (const QPageSize& ps : pi.supportedPageSizes())
        v.push_back(FromQt(ps));
    if (v.empty()) v = PdfPapers();
    return v;
}

// Does not fail for an unknown name: the result then holds the struct's defaults under that name.
// Callers that must refuse unknown printers ask PrinterExists first.
PrinterSettings DefaultPrinterSettings(const std::string& name) {
    PrinterSettings s;
    s.printer = name;
    if (name == kPdfPrinterName) return s;
    if (auto rec = FindInstalledRecordingPrinter(name)) {
        s.dpi = SHORT(rec->dpi);
        return s;
    }
    QPrinterInfo pi = QtPrinter(name);
    if (pi.isNull()) return s;
    PaperInfo p = FromQt(pi.defaultPageSize());
    // A driver without a usable default page leaves the A4 values in place, so number and
    // dimensions change together or not at all.
    if (p.width > 0 && p.height > 0) {
        s.paper = p.id;
        s.paperWidth = p.width;
        s.paperHeight = p.height;
    }
    s.color = pi.defaultColorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    return s;
}

// The caller's structure is overwritten completely. dmFields has to name each setting that should
// survive a round trip, because ReadDevMode skips a field whose flag is missing.
void FillDevMode(const PrinterSettings& s, DEVMODEA* dm) {
    std::memset(dm, 0, sizeof *dm);
    CopyName(dm->dmDeviceName, CCHDEVICENAME, s.printer);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = sizeof(DEVMODEA);
    dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                   DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
    dm->dmOrientation = s.orientation;
    dm->dmPaperSize = s.paper;
    dm->dmPaperWidth = SHORT(s.paperWidth);
    dm->dmPaperLength = SHORT(s.paperHeight);
    dm->dmScale = 100;
    dm->dmCopies = s.copies;
    dm->dmDefaultSource = DMBIN_AUTO;
    dm->dmPrintQuality = s.dpi;
    dm->dmYResolution = s.dpi;
    dm->dmColor = s.color;
    dm->dmDuplex = s.duplex;
    dm->dmCollate = s.collate;
}

// Merges into s rather than replacing it: a field that is absent, unflagged or out of range keeps
// the value the caller put there. Both refusals come before the first write, so s is unchanged
// when the result is false.
bool ReadDevMode(const void* block, size_t bytes, PrinterSettings& s) {
    // The fields up to dmFields must be there; the rest only as far as dmSize
    // (and the block) reach.
    if (!block || bytes < offsetof(DEVMODEA, dmOrientation)) return false;
    // Working on a zeroed copy avoids alignment demands on the block and keeps reads inside it
    // when it is shorter than the structure.
    DEVMODEA dm{};
    std::memcpy(&dm, block, std::min(bytes, sizeof dm));
    // The smallest of the three lengths bounds what counts as present. In the standard layout
    // dmCopies sits at offset 54, so a dmSize of 54 still admits the paper fields but not the
    // copies, which would need 56.
    size_t have = std::min<size_t>({bytes, dm.dmSize, sizeof dm});
    if (have < offsetof(DEVMODEA, dmOrientation)) return false;
    auto has = [&](size_t off, size_t len, DWORD flag) {
        return (dm.dmFields & flag) && off + len <= have;
    };
    std::string name = ReadName(dm.dmDeviceName, CCHDEVICENAME);
    // An empty device name keeps the caller's printer.
    if (!name.empty()) s.printer = name;
    if (has(offsetof(DEVMODEA, dmOrientation), 2, DM_ORIENTATION) &&
        (dm.dmOrientation == DMORIENT_PORTRAIT || dm.dmOrientation == DMORIENT_LANDSCAPE))
        s.orientation = dm.dmOrientation;
    if (has(offsetof(DEVMODEA, dmPaperSize), 2, DM_PAPERSIZE) && dm.dmPaperSize > 0) {
        s.paper = dm.dmPaperSize;
        // Looks up the dimensions belonging to the paper number, so 9 gives 2100 x 2970. A number
        // Qt does not know is still stored, but the dimensions stay as they were unless the
        // explicit fields below set them.
        QPageSize ps(QPageSize::id(int(dm.dmPaperSize)));
        if (ps.isValid() && ps.id() != QPageSize::Custom) {
            QSizeF mm = ps.size(QPageSize::Millimeter);
            s.paperWidth = int(mm.width() * 10 + 0.5);
            s.paperHeight = int(mm.height() * 10 + 0.5);
        }
    }
    // Explicit dimensions override the paper number.
    if (has(offsetof(DEVMODEA, dmPaperWidth), 2, DM_PAPERWIDTH) && dm.dmPaperWidth > 0)
        s.paperWidth = dm.dmPaperWidth;
    if (has(offsetof(DEVMODEA, dmPaperLength), 2, DM_PAPERLENGTH) && dm.dmPaperLength > 0)
        s.paperHeight = dm.dmPaperLength;
    if (has(offsetof(DEVMODEA, dmCopies), 2, DM_COPIES) && dm.dmCopies > 0) s.copies = dm.dmCopies;
    // The range check also drops the negative codes, such as DMRES_HIGH, which DEVMODE allows here
    // in place of a resolution.
    if (has(offsetof(DEVMODEA, dmPrintQuality), 2, DM_PRINTQUALITY) && dm.dmPrintQuality >= 72 &&
        dm.dmPrintQuality <= 2400)
        s.dpi = dm.dmPrintQuality;
    if (has(offsetof(DEVMODEA, dmColor), 2, DM_COLOR) &&
        (dm.dmColor == DMCOLOR_COLOR || dm.dmColor == DMCOLOR_MONOCHROME))
        s.color = dm.dmColor;
    if (has(offsetof(DEVMODEA, dmDuplex), 2, DM_DUPLEX) && dm.dmDuplex >= 1 && dm.dmDuplex <= 3)
        s.duplex = dm.dmDuplex;
    if (has(offsetof(DEVMODEA, dmCollate), 2, DM_COLLATE)) s.collate = dm.dmCollate ? 1 : 0;
    return true;
}

void DevModeAToW(const DEVMODEA* a, DEVMODEW* w) {
    std::memset(w, 0, sizeof *w);
    // Names: ASCII passes unchanged; other bytes become '?' rather than guessing.
    NameToWide(a->dmDeviceName, CCHDEVICENAME, w->dmDeviceName);
    NameToWide(a->dmFormName, CCHFORMNAME, w->dmFormName);
    // The name fields have different sizes in the two structures, so the rest is copied in two
    // runs, between the names and after the form name. This relies on the members of each run
    // having the same layout in both.
    std::memcpy(&w->dmSpecVersion, &a->dmSpecVersion,
                offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
    std::memcpy(&w->dmLogPixels, &a->dmLogPixels,
                sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
    // Must follow the copies, which bring over the size of the other structure.
    w->dmSize = sizeof(DEVMODEW);
}

void DevModeWToA(const DEVMODEW* w, DEVMODEA* a) {
    std::memset(a, 0, sizeof *a);
    NameFromWide(w->dmDeviceName, CCHDEVICENAME, a->dmDeviceName);
    NameFromWide(w->dmFormName, CCHFORMNAME, a->dmFormName);
    std::memcpy(&a->dmSpecVersion, &w->dmSpecVersion,
                offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
    std::memcpy(&a->dmLogPixels, &w->dmLogPixels,
                sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
    a->dmSize = sizeof(DEVMODEA);
}

// Null when the printer is unknown or the allocation fails. Otherwise the handle comes back
// unlocked and the caller owns it.
HGLOBAL CreateDevModeBlock(const std::string& printer) {
    if (!PrinterExists(printer)) return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODEA));
    if (!h) return nullptr;
    FillDevMode(DefaultPrinterSettings(printer), static_cast<DEVMODEA*>(GlobalLock(h)));
    GlobalUnlock(h);
    return h;
}

HGLOBAL CreateDevNamesBlock(const std::string& deviceUtf8, const std::string& portUtf8,
                            bool isDefault) {
    const std::string driver = "winspool";
    const std::string device = Utf8ToCp932(deviceUtf8), port = Utf8ToCp932(portUtf8);
    size_t total = sizeof(DEVNAMES) + driver.size() + 1 + device.size() + 1 + port.size() + 1;
    // The offsets are 16-bit, so a block whose total fits a WORD also has offsets that fit.
    if (total > 0xFFFF) return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, total);
    if (!h) return nullptr;
    char* p = static_cast<char*>(GlobalLock(h));
    DEVNAMES dn;
    // Each offset follows the previous string and its zero. With the 8 byte header, "winspool"
    // starts at 8, device "PDF" at 17 and port "LPT1:" at 21, for 27 bytes in total.
    dn.wDriverOffset = WORD(sizeof(DEVNAMES));
    dn.wDeviceOffset = WORD(dn.wDriverOffset + driver.size() + 1);
    dn.wOutputOffset = WORD(dn.wDeviceOffset + device.size() + 1);
    dn.wDefault = isDefault ? DN_DEFAULTPRN : 0;
    std::memcpy(p, &dn, sizeof dn);
    std::memcpy(p + dn.wDriverOffset, driver.c_str(), driver.size() + 1);
    std::memcpy(p + dn.wDeviceOffset, device.c_str(), device.size() + 1);
    std::memcpy(p + dn.wOutputOffset, port.c_str(), port.size() + 1);
    GlobalUnlock(h);
    return h;
}

bool ReadDevNames(HGLOBAL block, std::string* driver, std::string* device, std::string* port) {
    size_t size = GlobalSize(block);
    if (!block || size < sizeof(DEVNAMES)) return false;
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p) return false;
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    // An offset must point past the header and inside the block, and a zero must follow before the
    // block ends; otherwise the string is refused. A null out checks the string without storing
    // it.
    auto str = [&](WORD off, std::string* out) {
        if (off < sizeof(DEVNAMES) || off >= size) return false;
        const char* s = p + off;
        const void* end = std::memchr(s, 0, size - off);
        if (!end) return false;
        if (out) *out = Cp932ToUtf8(std::string_view(s, size_t(static_cast<const char*>(end) - s)));
        return true;
    };
    // Checking stops at the first bad string, so strings before it may already have been stored
    // when the result is false.
    bool ok = str(dn.wDriverOffset, driver) && str(dn.wDeviceOffset, device) &&
              str(dn.wOutputOffset, port);
    GlobalUnlock(block);
    return ok;
}

int DeviceCapabilities(const char* device, const char*, WORD cap, void* out, const DEVMODEA*) {
    if (!device || !PrinterExists(device)) return -1;
    // The three paper queries walk this same list, so entry i of the numbers, sizes and names
    // describes one paper. With a null out they only return the count, from which the caller sizes
    // its buffer: 2 bytes, one POINT or 64 bytes per entry.
    std::vector<PaperInfo> papers = GetPrinterPapers(device);
    switch (cap) {
    case DC_FIELDS:
        return int(DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                   DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION |
                   DM_COLLATE);
    case DC_PAPERS:
        if (out)
            for (size_t i = 0; i < papers.size(); ++i) {
                WORD id = WORD(papers[i].id);
                std::memcpy(static_cast<char*>(out) + 2 * i, &id, 2);
            }
        return int(papers.size());
    case DC_PAPERSIZE:
        if (out)
            for (size_t i = 0; i < papers.size(); ++i) {
                POINT pt{papers[i].width, papers[i].height};
                std::memcpy(static_cast<char*>(out) + sizeof(POINT) * i, &pt, sizeof pt);
            }
        return int(papers.size());
    case DC_PAPERNAMES:
        if (out)
            for (size_t i = 0; i < papers.size(); ++i) {
                char* slot = static_cast<char*>(out) + 64 * i;
                std::memset(slot, 0, 64);
                std::memcpy(slot, papers[i].name.data(),
                            std::min<size_t>(papers[i].name.size(), 63));
            }
        return int(papers.size());
    case DC_COPIES:
        if (auto rec = FindInstalledRecordingPrinter(device)) return rec->copiesLimit;
        return 999;
    case DC_SIZE:
        return int(sizeof(DEVMODEA));
    case DC_EXTRA:
        return 0;
    case DC_VERSION:
        return DM_SPECVERSION;
    case DC_DUPLEX:
        return std::string(device) == kPdfPrinterName ? 0 : 1;
    case DC_ORIENTATION:
        return 90;
    case DC_COLORDEVICE:
        return 1;
    case DC_TRUETYPE:
        return 1;
    default:
        return -1;
    }
}

LONG DocumentProperties(void*, HANDLE, const char* device, DEVMODEA* out, const DEVMODEA* in,
                        DWORD mode) {
    if (!device || !PrinterExists(device)) return -1;
    if (mode == 0) return LONG(sizeof(DEVMODEA));
    PrinterSettings s = DefaultPrinterSettings(device);
    if ((mode & DM_IN_BUFFER) && in) {
        // A refused input block leaves the printer's defaults, so the result is not checked. The
        // length is not passed in, so in must point to a whole DEVMODEA.
        ReadDevMode(in, sizeof(DEVMODEA), s);
        // The input block may name another printer; the settings go out under the one asked for.
        s.printer = device;
    }
    if (mode & DM_OUT_BUFFER) {
        if (!out) return -1;
        FillDevMode(s, out);
    }
    return IDOK_PRINT;
}
