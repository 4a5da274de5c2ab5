// Writes the effect-text samples QXXXS001.ttx to QXXXS032.ttx with their
// grid pictures, and the pictures KIND01.bmp to KIND26.bmp of the kind
// buttons, into one folder. Every picture is the effect drawers' own
// drawing of a sample word.
//
//     xformgen OUTPUT_FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include "objects/effects/Text3D.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/model/ObjRecord.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/File.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"

namespace {

void Prepare(CObjTextTrf& obj, const char* word, DWORD kind) {
    const CRect frame(0, 0, 600, 200);
    obj.SetText(word);
    obj.Data().fontSize = 240;
    obj.Data().anchor = frame.TopLeft();
    obj.SetRect(frame);
    obj.SetEffectKindValue(kind);
    obj.SetTransform(CreateTextTrans(&obj, kind));
}

// The transform's extent fitted into the picture with a small margin.
bool Render(CObjTextTrf& obj, QImage& image) {
    image.fill(Qt::white);
    CImageDC dc(image);
    CTextTransBase* transform = obj.GetTransform();
    if (!obj.GetOutline(false) || !transform || !transform->Transform()) return false;
    RECT extent;
    transform->GetExtent(&extent);
    // Some kinds bend the letters past the frame: the picture holds them all.
    const RECT drawn = transform->GetConvertedExtent();
    if (drawn.left < drawn.right && drawn.top < drawn.bottom) {
        extent.left = std::min(extent.left, drawn.left);
        extent.top = std::min(extent.top, drawn.top);
        extent.right = std::max(extent.right, drawn.right);
        extent.bottom = std::max(extent.bottom, drawn.bottom);
    }
    const int w = extent.right - extent.left, h = extent.bottom - extent.top;
    if (w <= 0 || h <= 0) return false;
    transform->SetOrigin({-extent.left, -extent.top});
    const int margin = 2;
    const int vw = image.width() - 2 * margin, vh = image.height() - 2 * margin;
    // One scale for both axes.
    int ew = vw, eh = vh;
    if (static_cast<int64_t>(w) * vh > static_cast<int64_t>(h) * vw)
        eh = std::max(1, MulDiv(h, vw, w));
    else
        ew = std::max(1, MulDiv(w, vh, h));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(w, h);
    dc.SetViewportExt(ew, eh);
    dc.SetViewportOrg(margin + (vw - ew) / 2, margin + (vh - eh) / 2);
    transform->DrawPaths(&dc);
    return true;
}

bool SaveBmp(const QImage& image, const std::filesystem::path& path) {
    return image.convertToFormat(QImage::Format_RGB888)
        .save(QString::fromStdString(path.string()), "BMP");
}

// The decorations of the samples, one after another: colours, fills, a
// shadow of each kind and an edging line.
void Decorate(CObjTextTrf& obj, int n) {
    ObjHeader h = obj.GetHeader();
    static const COLORREF inks[8] = {0x0000C0, 0xC00000, 0x008000, 0x0080FF,
                                     0x800080, 0x404040, 0xA06000, 0x0060A0};
    h.color1 = inks[n % 8];
    h.color2 = inks[(n + 3) % 8];
    obj.SetHeader(h);
    TextTrfData& d = obj.TrfData();
    d.fillKind = static_cast<BYTE>(n % 3 == 2 ? 2 : 0);
    d.gradDirection = static_cast<BYTE>(d.fillKind == 2 ? 1 + n % 8 : 0);
    d.gradBothWays = static_cast<BYTE>(n % 2);
    if (n % 4 == 1) {
        obj.SetEffectKind(1);
        obj.SetEffectStyle(static_cast<BYTE>(1 + (n / 4) % 4));
        obj.SetEffectX(4);
        obj.SetEffectY(-4);
    }
    if (n % 5 == 3) {
        d.outlineFlag = 1;
        d.outlineWidth = 3;
        d.outlineColor = 0x000000;
    }
}

// The sample page reads a sample as the oldest records were laid out
// (schema 1), while the object model's writers always write the newest
// layout. So the record is written here in the old layout: no link column
// after the name, the text block with the size in whole points, and no
// spare string after the face. The record's first field, the type code, is
// the file's type code.
void StoreAtSchema1(CObjTextTrf& obj, CArchive& ar) {
    const ObjHeader h = obj.GetHeader();
    ar << h.type;
    WriteRaw(ar, h);
    obj.GetRotor().Serialize(ar);
    ar << obj.GetName();
    TextData d = obj.GetTextData();
    d.fontSize = static_cast<WORD>(d.fontSize / 10);
    d.align &= 0x0F;
    d.evenSpread = 0;
    WriteRaw(ar, d);
    ar << obj.GetText() << obj.GetFace();
    WriteRaw(ar, obj.TrfData());
    obj.GetTransform()->Serialize(ar);
    // A 3-D decoration promises its model after the transform.
    if (obj.TrfData().decoration == 2) {
        if (!obj.Get3DRecord()) obj.Set3DRecord(std::make_unique<C3DText>());
        obj.Get3DRecord()->Serialize(ar);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xformgen OUTPUT_FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (int kind = 1; kind <= 26; ++kind) {
        CObjTextTrf obj;
        Prepare(obj, "Ab", static_cast<DWORD>(kind));
        QImage image(32, 24, QImage::Format_RGB32);
        Render(obj, image);
        char name[32];
        std::snprintf(name, sizeof name, "KIND%02d.bmp", kind);
        if (!SaveBmp(image, folder / name)) return 1;
    }
    for (int n = 1; n <= 32; ++n) {
        CObjTextTrf obj;
        Prepare(obj, "Lumora", static_cast<DWORD>(1 + (n * 7) % 26));
        Decorate(obj, n);
        char name[32];
        std::snprintf(name, sizeof name, "QXXXS%03d.ttx", n);
        try {
            CFile file((folder / name).string(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            StoreAtSchema1(obj, ar);
            ar.Close();
        } catch (...) {
            std::fprintf(stderr, "xformgen: cannot write %s\n", name);
            return 1;
        }
        QImage image(64, 64, QImage::Format_RGB32);
        Render(obj, image);
        std::snprintf(name, sizeof name, "QXXXS%03d.bmp", n);
        if (!SaveBmp(image, folder / name)) return 1;
    }
    return 0;
}
