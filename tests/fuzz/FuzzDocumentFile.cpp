// fuzz-deps: document resources_lumora
// Arbitrary bytes opened as a label document whose paper is present. What
// opens is counted, switched into link mode and back, edited with an undo
// step, undone, and saved and read back; a bad file must end in the open's
// failure, never in a crash, a leak or a runaway allocation.
#include <cstdint>
#include <string>

#include "document/VRNDoc.h"
#include "objects/model/ObjBase.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzDocSupport.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::DocumentAppDir();
    const std::string path = dir + "/input.qvd";
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CVRNDoc doc;
    if (!doc.OnOpenDocument(path)) return 0;
    doc.GetPageCount();
    const int n = doc.GetLabelCount();
    for (int k = 0; k <= 2 * n + 1; ++k) {
        doc.GetLabelRect(k, TRUE);
        doc.GetLabelWorkArea(k);
    }
    doc.ToggleLinkMode(FALSE);
    doc.GetPageCount();
    doc.ToggleLinkMode(FALSE);
    if (CDMObjSet* set = doc.GetLabelObjects(1))
        if (CObjBase* obj = set->GetObjAt(set->GetSize() - 1)) {
            doc.OffsetObject(nullptr, 3, 4, 1, obj, TRUE);
            doc.RemoveObject(nullptr, 1, obj->GetId(), TRUE);
            doc.OnEditUndo();
            doc.OnEditUndo();
            doc.OnEditRedo();
        }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CVRNDoc back;
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
    return 0;
}
