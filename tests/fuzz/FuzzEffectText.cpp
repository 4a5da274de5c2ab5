// fuzz-deps: objects images
// Arbitrary bytes read as one effect-text or circle-text record. The first
// byte chooses what one run does, so that each input costs milliseconds and
// the fuzzer still reaches every branch across inputs:
//   bits 0-1  the schema the record is read at (0, 80, 128 or 144);
//   bit 2     drawn at 300 DPI in 0.1 mm rather than at 96 DPI in pixels;
//   bits 3-5  all set: drawn as it stands rather than fitted into the small
//             surface (one input in eight, as it costs what the frame holds).
// Then the type WORD (107 reads a circle text, anything else an effect text)
// and the record. Whatever loads is measured, hit-tested at a few points,
// drawn once on a 48 x 48 surface, and written and read back. Every failure
// must be an exception of the class library, never a crash, a leak or a
// runaway allocation.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/DMDTextCirDrawer.h"
#include "objects/effects/Text3D.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/ImageDC.h"

namespace {

const UINT kSchemas[] = {0, 80, 128, 144};
constexpr int kSurface = 48;

std::unique_ptr<CObjText> Make(WORD type) {
    if (type == 107) return std::make_unique<CObjTextCir>(1);
    return std::make_unique<CObjTextTrf>(1);
}

// Fitted, the whole object lands on the surface at a few dozen pixels, so
// every part of the drawing runs without building pictures of its full size.
void Draw(CObjText& obj, const RECT& bounds, bool lometric, bool fitted) {
    const int dpi = lometric ? 300 : 96;
    COwnedImageDC dc(kSurface, kSurface, dpi);
    if (fitted) {
        const int64_t w = int64_t{bounds.right} - bounds.left;
        const int64_t h = int64_t{bounds.bottom} - bounds.top;
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(bounds.left, bounds.top);
        dc.SetWindowExt(static_cast<int>(std::clamp<int64_t>(w, 1, INT32_MAX)),
                        static_cast<int>(std::clamp<int64_t>(h, 1, INT32_MAX)));
        dc.SetViewportExt(kSurface, kSurface);
    } else if (lometric) {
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

void Exercise(CObjText& obj, BYTE mode) {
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
    Draw(obj, b, (mode & 4) != 0, (mode & 0x38) != 0x38);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const BYTE mode = data[0];
    const WORD type = static_cast<WORD>(data[1] | (data[2] << 8));
    std::vector<BYTE> bytes(data + 3, data + size);
    std::unique_ptr<CObjText> obj = Make(type);
    try {
        CMemFile file;
        file.Attach(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        ar.SetObjectSchema(kSchemas[mode & 3]);
        obj->SerializeRecord(ar, TRUE);
    } catch (CException&) {
        return 0;
    }
    try {
        Exercise(*obj, mode);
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
    return 0;
}
