// Symbol objects drawn the way labels are: through the drawing road into a
// DC whose logical unit is 0.1 mm, and pictures of the result for the
// outside readers.
#pragma once

#include <QtGui/QImage>

#include <memory>
#include <string>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "platform/gdi/DC.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"
#include "tests/barcodelib/BarRenderer.h"

namespace drawtest {

inline const bool kLibraryFolderSet = (SetEncoderLibraryFolder(LUMORA_APPDIR), true);

// 0.1 mm logical units at the DC's resolution, y down.
inline void MapLometric(CDC& dc, int dpi) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpi, dpi);
}

// One object through a drawer of the drawing road.
inline void DrawThroughRoad(CDC& dc, CObjBase& obj, int dpi, int mergeRow = -1,
                            const POINT* offset = nullptr, const CTextTable* table = nullptr) {
    SDrawContext context;
    context.Init(dpi, dpi);
    context.dc = &dc;
    context.offset = offset;
    context.printing = dc.IsPrinting() ? 1 : 0;
    if (mergeRow >= 0) {
        context.linkMode = 1;
        context.linkTable = table;
        context.mergeRow = mergeRow;
    }
    CDMObjDrawer drawer(&context);
    drawer.Visit(&obj);
}

inline std::unique_ptr<CObjBarcode> MakeBarcode(int symbology, const std::string& text, RECT rect,
                                                int angle = 0) {
    auto obj = std::make_unique<CObjBarcode>();
    obj->SetSymbology(static_cast<BYTE>(symbology));
    obj->ApplySymbologyDefaults();
    obj->SetText(text);
    obj->SetRect(rect);
    if (angle) obj->SetAngle(angle);
    return obj;
}

// Dark pixels (below mid grey) as a bilevel picture for zbarimg.
inline bartest::BarImage Bilevel(const QImage& image) {
    bartest::BarImage out;
    out.width = image.width();
    out.height = image.height();
    out.dark.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.dark[static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                     static_cast<size_t>(x)] = qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return out;
}

inline std::vector<std::string> ReadWithZbar(const QImage& image, const std::string& path,
                                             const std::vector<std::string>& options = {}) {
    if (!bartest::WritePbm(Bilevel(image), path)) return {};
    return bartest::DecodeWithZbar(path, options);
}

} // namespace drawtest
