// fuzz-deps: document resources_lumora
// Arbitrary bytes opened as a template file, then placed on a label of a
// document and written back in both forms.
#include <cstdint>
#include <string>

#include "document/VRNTemplateDoc.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzDocSupport.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::DocumentAppDir();
    const std::string& path = fuzz::WriteTemp(data, size);
    CVRNTemplateDoc templ;
    if (!templ.OnOpenDocument(path)) return 0;
    if (templ.GetLabelShape()) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        templ.m_fileForm = 0;
        templ.Serialize(ar);
        ar.Close();
    }
    CVRNDoc doc;
    if (!doc.LoadPaperInfo(dir + "/FormData/product/G2X2.qvg")) return 0;
    CDMObjArray target;
    try {
        templ.m_trailerMode = 1;
        doc.PlaceTemplate(templ, 1, target, 2, 90, FALSE);
    } catch (CUserException&) {
    }
    return 0;
}
