// fuzz-deps: document resources_lumora
// Arbitrary bytes taken as a template image from the clipboard and placed
// on labels of a document, as the label view (kind 2) and the sheet view
// (kind 1) paste it.
#include <cstdint>
#include <string>

#include "document/VRNTemplateDoc.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzDocSupport.h"

// Each paste builds and frees the faces of effect texts in large blocks; the
// sanitizer's default quarantine of freed blocks (256 MB) keeps the process
// paging through them, which halved the inputs a second. A smaller one still
// catches a use after free within an input.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::DocumentAppDir();
    static CVRNDoc* doc = [&] {
        auto* d = new CVRNDoc;
        if (!d->LoadPaperInfo(dir + "/FormData/product/G2X2.qvg")) std::abort();
        return d;
    }();
    struct Paste {
        int label, kind, angle;
    } pastes[] = {{1, 2, 0}, {2, 1, 90}, {5, 1, -90}, {0, 2, 0}};
    for (const Paste& p : pastes) {
        CDMObjArray target;
        try {
            std::vector<BYTE> bytes(data, data + size);
            CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
            CArchive ar(&file, CArchive::load);
            doc->PlaceTemplateImage(target, ar, p.label, p.kind, p.angle);
        } catch (CException&) {
        }
    }
    doc->GetObjSetMgr().SetSetAngle(2, 0);
    doc->GetObjSetMgr().SetSetAngle(5, 0);
    return 0;
}
