// fuzz-deps: objects symbols images
// Arbitrary bytes read as an object list or as a set manager; whatever loads
// is either written again and read back, or drawn, hit-tested and measured.
// Every failure must be an exception of the class library, never a crash, a
// leak or a runaway allocation. The first byte chooses what one run
// does, so that each input costs one reading and the fuzzer still reaches
// every branch across inputs:
//   bits 0-3  the schema, one of the eleven the readers branch on (modulo);
//   bit 4     the record form without ids;
//   bit 5     read as a set manager (bit 6: at schema 96, else 144) instead;
//   bit 6     for a list: written and read back rather than drawn, probed and
//             transformed (each is a second pass over every object, and an
//             effect text's second pass costs as much as its reading).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "images/PictureLoaders.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjArray.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitor.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "symbols/BarcodeLib.h"
#include "symbols/SymbolKinds.h"

namespace {

// Damaged pictures announce themselves in message boxes; nobody reads them here.
class SilentResponder : public ModalResponder {
public:
    int Respond(const ModalRequest&) override { return IDOK; }
};

const UINT kSchemas[] = {0, 79, 80, 100, 111, 112, 113, 127, 128, 143, 144};

// Every text read is laid out, drawn and measured, whatever its frame, size,
// spacings and style bits say.
class TextExerciser : public CDMObjVisitor {
public:
    BOOL Visit(CObjBase* obj) override {
        auto* text = dynamic_cast<CObjText*>(obj);
        if (!text) return FALSE;
        COwnedImageDC dc(32, 32);
        CDMDTextObjDrawer2 drawer(&dc, text);
        const POINT offset{3, -4};
        drawer.Draw(nullptr, &offset);
        drawer.MeasureText();
        // The cells a click at the middle of the frame meets.
        const CRect frame = text->GetRect();
        const POINT middle{Midpoint(frame.left, frame.right), Midpoint(frame.top, frame.bottom)};
        CRgn cells;
        drawer.BuildCharRegion(&cells, &middle);
        RECT bounds;
        text->GetBounds(&bounds);
        text->DrawHandles(&dc);
        return FALSE;
    }
};

std::vector<BYTE> Store(CDMObjArray& list, BOOL withId) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar, withId);
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Every object read is also hit-tested and asked for its handles and
// bounds on a small picture.
class Probe : public CDMObjVisitor {
public:
    explicit Probe(CDC* dc) : m_dc(dc) {}
    BOOL Visit(CObjBase* obj) override {
        try {
            POINT pts[kMaxHandles];
            int ids[kMaxHandles];
            obj->GetShapeHandles(pts, ids, m_dc);
            RECT bounds;
            obj->GetBounds(&bounds);
            obj->HitTest(m_dc, {10, 10});
            obj->HitTest(m_dc, {bounds.left, bounds.top});
        } catch (CException&) {
        }
        return FALSE;
    }

private:
    CDC* m_dc;
};

// An effect text read was transformed at once; its bounds, hit test and a
// drag over its handles run the transform again on whatever the record held.
void ExerciseEffectTexts(CDMObjArray& list) {
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* text = dynamic_cast<CObjTextTrf*>(list.GetObjAt(i));
        if (!text || !text->GetTransform()) continue;
        RECT bounds;
        text->GetBounds(&bounds);
        const CRect r = text->GetRect();
        text->HitTest(nullptr, {Midpoint(r.left, r.right), Midpoint(r.top, r.bottom)});
        CTextTransBase& t = *text->GetTransform();
        t.DrawRubber(nullptr);
        POINT p{};
        t.GetHandlePoint(&p, 0);
        t.BeginTrack(0, &p);
        // A step off the handle, wherever the record put it.
        auto step = [](LONG v, int by) {
            return static_cast<LONG>(std::clamp<int64_t>(int64_t(v) + by, INT32_MIN, INT32_MAX));
        };
        POINT to = {step(p.x, 7), step(p.y, -5)};
        t.DoTrack(nullptr, &to);
        t.EndTrack(0, &to);
        t.Transform();
    }
}

void LoadList(const uint8_t* data, size_t size, UINT schema, BOOL withId, bool roundTrip) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file;
    file.Attach(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(schema);
    CDMObjArray list;
    try {
        list.Serialize(ar, withId);
    } catch (CException&) {
        return;
    }
    if (roundTrip) {
        // Whatever was read is written and reads again.
        std::vector<BYTE> again = Store(list, withId);
        CMemFile file2;
        file2.Attach(again.data(), static_cast<UINT>(again.size()));
        CArchive ar2(&file2, CArchive::load);
        CDMObjArray back;
        back.Serialize(ar2, withId);
        return;
    }
    // Whatever was read can be drawn (pictures decoded from their bytes,
    // backgrounds tiled, frames and sample shapes played), hit-tested and
    // measured.
    {
        COwnedImageDC dc(64, 64);
        SDrawContext context{};
        context.Init(96, 96);
        context.dc = &dc;
        CDMObjDrawer drawer(&context);
        try {
            list.Accept(drawer);
        } catch (CException&) {
        }
        Probe probe(&dc);
        list.Accept(probe);
    }
    ExerciseEffectTexts(list);
    if (schema == 144) {
        TextExerciser texts;
        list.Accept(texts);
    }
}

void LoadSets(const uint8_t* data, size_t size, UINT schema) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file;
    file.Attach(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(schema);
    CDMObjSetMgr mgr;
    try {
        mgr.Serialize(ar, TRUE);
    } catch (CException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static SilentResponder silent;
    static ScopedModalResponder scope(silent);
    // Barcodes are drawn with the encoder library of the program folder.
    static const bool registered = (RegisterSymbolObjectKinds(), InstallPictureDecoder(),
                                    SetEncoderLibraryFolder(LUMORA_APPDIR), true);
    (void)registered;
    const uint8_t mode = data[0];
    ++data;
    --size;
    // Schemas 97-111 would ask the user; the manager's own branches are 96 and 112.
    if (mode & 0x20) {
        LoadSets(data, size, (mode & 0x40) ? 96 : 144);
        return 0;
    }
    const UINT schema = kSchemas[(mode & 0x0F) % (sizeof kSchemas / sizeof kSchemas[0])];
    LoadList(data, size, schema, (mode & 0x10) ? FALSE : TRUE, (mode & 0x40) != 0);
    return 0;
}
