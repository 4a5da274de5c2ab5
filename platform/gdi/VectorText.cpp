// Text on devices that keep text as text (the PDF printer): the glyphs of the
// font file are placed where the device layout put them, so the font goes
// into the document (as a subset) and the text can be found and copied. The
// page shadow gets the same outlines that a raster page gets.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QVarLengthArray>
#include <QtGui/QFontDatabase>
#include <QtGui/QGlyphRun>
#include <QtGui/QGuiApplication>
#include <QtGui/QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCInternal.h"
#include "platform/gdi/FontEngine.h"

namespace gdi {

namespace {

constexpr unsigned long Tag(char a, char b, char c, char d) {
    return (static_cast<unsigned long>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<unsigned long>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<unsigned long>(static_cast<unsigned char>(c)) << 8) |
           static_cast<unsigned long>(static_cast<unsigned char>(d));
}

// A text engine's font for the file the font engine uses. Qt embeds only
// fonts it knows by their file, so the file is registered with the font
// database and the registered face whose tables equal the file's is taken;
// an invalid font when none does (the text then goes in as outlines).
QRawFont FindFileFont(const FontInstance& font) {
    QRawFont found;
    const FontSource& src = font.Source();
    const std::string head = font.SfntTable(Tag('h', 'e', 'a', 'd'));
    const std::string name = font.SfntTable(Tag('n', 'a', 'm', 'e'));
    const int id = head.empty() ? -1
                                : QFontDatabase::addApplicationFont(
                                      QFile::decodeName(QByteArray::fromStdString(src.file)));
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    for (const QString& family : families) {
        for (int style = 0; style < 4 && !found.isValid(); ++style) {
            QFont f(family);
            f.setStyleStrategy(QFont::NoFontMerging);
            f.setPixelSize(64);
            f.setWeight((style & 1) ? QFont::Bold : QFont::Normal);
            f.setItalic((style & 2) != 0);
            QRawFont raw = QRawFont::fromFont(f);
            if (raw.isValid() && raw.fontTable("head").toStdString() == head &&
                raw.fontTable("name").toStdString() == name)
                found = raw;
        }
        if (found.isValid()) break;
    }
    return found;
}

// The box of every glyph of the font, per unit of the em (y down), from its
// head table; empty when the file has none.
QRectF UnitGlyphBox(const QRawFont& raw) {
    const QByteArray head = raw.fontTable("head");
    if (head.size() < 54) return QRectF();
    const auto be16 = [&](int at) {
        return static_cast<int16_t>((static_cast<uint8_t>(head[at]) << 8) |
                                    static_cast<uint8_t>(head[at + 1]));
    };
    const double em = static_cast<uint16_t>(be16(18));
    if (em <= 0) return QRectF();
    return QRectF(QPointF(be16(36) / em, -be16(42) / em), QPointF(be16(40) / em, -be16(38) / em));
}

// One font file as the text engine holds it. Kept for the process, as the
// application font registered for it is.
struct FileFont {
    std::string key; // file and face index
    QRawFont raw;    // invalid when the text engine has no face for the file
    QRectF unitBox;
    // The font at the sizes asked for: a text engine's font changes its size
    // by cloning its engine, and a line drawn a character a call asks for the
    // same size for every character, a merge print for the same few sizes on
    // every label.
    std::map<double, QRawFont> sized;
    // Each glyph's box per unit of the em (y down), a little grown: what a
    // line of text inks decides whether it needs its clip, and the font's
    // box for every glyph reaches well past what most glyphs ink.
    std::unordered_map<quint32, QRectF> glyphBoxes;

    // Under FileFontMutex().
    QRectF UnitBoxOf(quint32 glyph) {
        auto it = glyphBoxes.find(glyph);
        if (it != glyphBoxes.end()) return it->second;
        const double em = raw.pixelSize();
        QRectF box = raw.boundingRect(glyph);
        // The engine's box of a hinted glyph: a pixel of the engine's size
        // more on every side covers what hinting moved.
        if (!box.isEmpty() && em > 0)
            box = QRectF((box.x() - 1) / em, (box.y() - 1) / em, (box.width() + 2) / em,
                         (box.height() + 2) / em);
        else
            box = unitBox; // nothing known: the font's box
        if (glyphBoxes.size() >= 65536) glyphBoxes.clear();
        glyphBoxes.emplace(glyph, box);
        return box;
    }

    // Under FileFontMutex().
    QRawFont AtSize(double pixelSize) {
        auto it = sized.find(pixelSize);
        if (it != sized.end()) return it->second;
        // Fitted texts try many sizes; the engines of a few hundred stay small.
        if (sized.size() >= 256) sized.clear();
        QRawFont font = raw;
        font.setPixelSize(pixelSize);
        sized.emplace(pixelSize, font);
        return font;
    }
};

std::mutex& FileFontMutex() {
    static std::mutex mutex;
    return mutex;
}

// The file font of a font instance, under FileFontMutex(); null without an
// application (the text then goes in as outlines). Never freed: the pointer
// stays good after the lock.
FileFont* FileFontOf(const FontInstance& font) {
    // Text arrives a character a call, and a label's lines and a barcode's
    // digits take turns between two files: the few files used last serve
    // again without a key being built.
    struct Recent {
        FileFont* font = nullptr;
        int index = 0;
        std::string file;
    };
    static std::array<Recent, 4> recent;
    static const QCoreApplication* lastApp = nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    const FontSource& src = font.Source();
    if (app == lastApp)
        for (const Recent& r : recent)
            if (r.font && r.index == src.index && r.file == src.file) return r.font;
    if (!qobject_cast<const QGuiApplication*>(app)) return nullptr;
    if (src.file.empty()) return nullptr;
    static std::map<std::pair<std::string, int>, std::unique_ptr<FileFont>> fonts;
    auto it = fonts.find(std::make_pair(src.file, src.index));
    if (it == fonts.end()) {
        auto made = std::make_unique<FileFont>();
        made->key = src.file + '\n' + std::to_string(src.index);
        made->raw = FindFileFont(font);
        if (made->raw.isValid()) made->unitBox = UnitGlyphBox(made->raw);
        it = fonts.emplace(std::make_pair(src.file, src.index), std::move(made)).first;
    }
    if (app != lastApp) recent = {};
    lastApp = app;
    std::rotate(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = Recent{it->second.get(), src.index, src.file};
    return it->second.get();
}

} // namespace

bool VectorText(HDC__& d, const FontInstance& font, const TextRun& run,
                const QTransform& runToDevice, const QPainterPath& outline, QRgb color) {
    // Printers keep text as text; other vector targets get outlines.
    if (!d.device || !d.device->IsPrinting() || !d.device->Vector()) return false;
    const double pixelSize = font.FilePixelSize();
    // Sizes a text engine cannot hold go in as outlines.
    if (!(pixelSize >= 0.5 && pixelSize <= 20000.0)) return false;
    std::unique_lock fileLock(FileFontMutex());
    FileFont* file = FileFontOf(font);
    if (!file || !file->raw.isValid()) return false;
    fileLock.unlock();
    const auto atSize = [file](double size) {
        std::lock_guard lock(FileFontMutex());
        return file->AtSize(size);
    };
    const auto glyphUnitBox = [file](quint32 glyph) {
        std::lock_guard lock(FileFontMutex());
        return file->UnitBoxOf(glyph);
    };
    const std::string& fontKey = file->key;
    const QRectF unitBox = file->unitBox;

    // Runs of glyphs that share one linear map onto the run: the upright
    // glyphs of a line, the turned ones of a vertical face.
    // A line comes a character a call: the groups and their glyphs stay on
    // the stack.
    struct Group {
        QTransform linear;
        QVarLengthArray<quint32, 8> glyphs;
        QVarLengthArray<QPointF, 8> positions;
    };
    QVarLengthArray<Group, 1> groups;
    // Without the caller's outlines the ink's box comes from the font's
    // box for every glyph, mapped as the glyph is: no glyph reaches past it.
    const QRectF glyphBox = outline.isEmpty()
                                ? QRectF(unitBox.x() * pixelSize, unitBox.y() * pixelSize,
                                         unitBox.width() * pixelSize, unitBox.height() * pixelSize)
                                : QRectF();
    QRectF ink;
    int pen = 0;
    for (size_t i = 0; i < run.chars.size(); ++i) {
        const char32_t ch = run.chars[i];
        if (ch != ' ' && ch != 0x3000) {
            const FontInstance::FileGlyph g = font.GlyphInFile(ch);
            if (!glyphBox.isEmpty()) {
                const QRectF unit = glyphUnitBox(g.index);
                const QRectF box(unit.x() * pixelSize, unit.y() * pixelSize,
                                 unit.width() * pixelSize, unit.height() * pixelSize);
                ink |= g.toShape.mapRect(box).translated(pen, 0);
            }
            const QTransform linear(g.toShape.m11(), g.toShape.m12(), g.toShape.m21(),
                                    g.toShape.m22(), 0, 0);
            if (groups.empty() || groups.back().linear != linear)
                groups.push_back(Group{linear, {}, {}});
            Group& group = groups.back();
            // Where the glyph's origin goes in the group's coordinates: the
            // glyph's own offset plus the pen, taken back through the map.
            group.glyphs.push_back(g.index);
            group.positions.push_back(
                linear.inverted().map(QPointF(pen + g.toShape.dx(), g.toShape.dy())));
        }
        pen += i < run.advances.size() ? run.advances[i] : 0;
    }
    const QPainterPath bars = runToDevice.map(TextDecorations(font, run));
    const QColor qcolor = QColor::fromRgb(color);

    // Upright glyphs at one scale: the scale goes into the size and the
    // glyphs sit at their device positions, so the painter's transform stays
    // the page's. Such glyphs wait on the device for their neighbours: a
    // line whose characters come one call each goes in as one text object.
    const auto uprightScale = [&](const Group& group) {
        const QTransform toDevice = group.linear * runToDevice;
        const double scale = toDevice.m11();
        const bool upright = toDevice.type() <= QTransform::TxScale && scale > 0 &&
                             std::abs(toDevice.m22() - scale) <= 1e-9 * scale &&
                             pixelSize * scale <= 20000.0;
        return upright ? scale : 0.0;
    };
    GdiDevice& device = *d.device;
    if (groups.size() <= 1 && !font.Emboldened() && bars.isEmpty() &&
        (groups.empty() || uprightScale(groups.front()) > 0)) {
        if (groups.empty()) return true;
        const Group& group = groups.front();
        const QTransform toDevice = group.linear * runToDevice;
        const double size = pixelSize * toDevice.m11();
        VectorBatch& b = DeviceBatch(device);
        const QRectF bounds =
            outline.isEmpty() ? runToDevice.mapRect(ink) : outline.controlPointRect();
        const bool joins = b.kind == VectorBatch::Kind::Text && b.fontKey == fontKey &&
                           b.pixelSize == size && b.color == color && HeldClipServes(d, bounds);
        if (!joins) {
            FlushVectorBatch(device);
            SyncVectorClip(d, *device.Vector(), &bounds);
            b.kind = VectorBatch::Kind::Text;
            b.fontKey = fontKey;
            b.pixelSize = size;
            b.color = color;
            b.font = atSize(size);
        }
        for (const quint32 glyph : group.glyphs)
            b.glyphs.push_back(glyph);
        // Whole device units, as a printer driver places glyphs: at printer
        // resolutions the half unit is out of sight, and the file's numbers
        // stay short.
        for (const QPointF& q : group.positions) {
            const QPointF at = toDevice.map(q);
            b.positions.push_back(QPointF(std::round(at.x()), std::round(at.y())));
        }
        if (QPainter* shadow = device.Shadow()) {
            shadow->save();
            if (d.s.clip) shadow->setClipRegion(*d.s.clip);
            shadow->fillPath(outline, qcolor);
            shadow->restore();
        }
        return true;
    }
    ForVectorPainters(d, [&](QPainter* p, bool shadow) {
        if (shadow) {
            p->fillPath(outline, qcolor);
            return;
        }
        const QTransform base = p->transform();
        UseVectorPen(*p, qcolor);
        for (const Group& group : groups) {
            const QTransform toDevice = group.linear * runToDevice;
            QGlyphRun glyphRun;
            glyphRun.setGlyphIndexes(QList<quint32>(group.glyphs.begin(), group.glyphs.end()));
            if (const double scale = uprightScale(group); scale > 0) {
                glyphRun.setRawFont(atSize(pixelSize * scale));
                QList<QPointF> at;
                at.reserve(group.positions.size());
                for (const QPointF& q : group.positions)
                    at.push_back(toDevice.map(q));
                glyphRun.setPositions(at);
                p->drawGlyphRun(QPointF(0, 0), glyphRun);
                continue;
            }
            glyphRun.setRawFont(atSize(pixelSize));
            glyphRun.setPositions(QList<QPointF>(group.positions.begin(), group.positions.end()));
            p->setTransform(toDevice * base);
            p->drawGlyphRun(QPointF(0, 0), glyphRun);
            p->setTransform(base);
        }
        // Synthetic bold widens the glyphs: the widened outlines go over the
        // text, which they cover, so the page looks as a raster page does.
        UseVectorPen(*p, Qt::NoPen);
        UseVectorBrush(*p, qcolor);
        if (font.Emboldened()) p->drawPath(outline);
        if (!bars.isEmpty()) p->drawPath(bars);
    });
    return true;
}

} // namespace gdi
