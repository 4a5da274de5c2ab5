// fuzz-deps: objects images
// Arbitrary bytes read as one effect-text or circle-text record (the type
// WORD first: 107 reads a circle text, anything else an effect text) at each
// schema the readers branch on. Whatever loads is measured, hit-tested at a
// few points, drawn at 96 DPI in pixels and at 300 DPI in 0.1 mm, and
// written and read back. Every failure must be an exception of the class
// library, never a crash, a leak or a runaway allocation.
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/text/ObjText.h"
#include "objects/effects/Text3D.h"
#include "objects/effects/DMDTextCirDrawer.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/ImageDC.h"

namespace {

const UINT kSchemas[] = {0, 80, 128, 144};

std::unique_ptr<CObjText> Make(WORD type) {
    if (type == 107) return std::make_unique<CObjTextCir>(1);
    return std::make_unique<CObjTextTrf>(1);
}

void Draw(CObjText& obj, int dpi, bool lometric) {
    COwnedImageDC dc(48, 48, dpi);
    if (lometric) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dpi, dpi);
    }
    SDrawContext context{};
    context.Init(dpi, dpi);
    context.dc = &dc;
    CDMObjDrawer drawer(&context);
    drawer.Visit(&obj);
}

void Exercise(CObjText& obj) {
    RECT b{};
    obj.GetBounds(&b);
    if (dynamic_cast<CObjTextCir*>(&obj)) MeasureTextObject(&obj);
    const CRect r = obj.GetRect();
    const POINT points[] = {{Midpoint(r.left, r.right), Midpoint(r.top, r.bottom)},
                            {b.left, b.top},
                            {Midpoint(b.left, b.right), Midpoint(b.top, b.bottom)}};
    for (const POINT& p : points)
        obj.HitTest(nullptr, p);
    std::string info;
    obj.AppendDebugInfo(info);
    Draw(obj, 96, false);
    Draw(obj, 300, true);
}

std::vector<BYTE> Store(CObjText& obj) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        obj.SerializeRecord(ar, TRUE);
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

void Load(const uint8_t* data, size_t size, UINT schema) {
    if (size < 2) return;
    const WORD type = static_cast<WORD>(data[0] | (data[1] << 8));
    std::vector<BYTE> bytes(data + 2, data + size);
    std::unique_ptr<CObjText> obj = Make(type);
    try {
        CMemFile file;
        file.Attach(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        ar.SetObjectSchema(schema);
        obj->SerializeRecord(ar, TRUE);
    } catch (CException&) {
        return;
    }
    try {
        Exercise(*obj);
    } catch (CException&) {
    }
    // Written again (its type WORD first), it reads back as the current schema.
    std::vector<BYTE> again = Store(*obj);
    if (again.size() < 2) __builtin_trap();
    std::unique_ptr<CObjText> copy = Make(type);
    CMemFile file;
    file.Attach(again.data() + 2, static_cast<UINT>(again.size() - 2));
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(144);
    copy->SerializeRecord(ar, TRUE);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (UINT schema : kSchemas)
        Load(data, size, schema);
    return 0;
}
