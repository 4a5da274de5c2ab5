// fuzz-deps: document resources_lumora
// Arbitrary bytes opened as a paper file; whatever opens is drawn, walked,
// turned, saved and read back. A bad file must end in the open's failure,
// never in a crash, a leak or a runaway allocation. A turned layout may lie
// beyond the coordinates a paper file may hold; reading it back then fails
// with the archive error, as any reader of such a file must.
#include <cstdint>
#include <string>

#include "document/papers/FormEditDoc.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraResources.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class SilentResponder : public ModalResponder {
public:
    int Respond(const ModalRequest&) override { return IDOK; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        SetModalResponder(std::make_unique<SilentResponder>());
        RegisterResourceModule(LumoraResourceModule());
        return true;
    }();
    (void)installed;
    const std::string& path = fuzz::WriteTemp(data, size);
    CFormEditDoc doc;
    if (!doc.OnOpenDocument(path)) return 0;
    CLabelFormManager& m = doc.GetFormManager();
    const int count = m.GetLabelCount();
    for (int i = -1; i <= count * 2; ++i) {
        m.GetLabelRect(i, TRUE);
        m.ToBackIndex(i);
        m.CloneLabelShape(i);
    }
    CRecordingDC dc(64, 64);
    m.Draw(&dc, 0, nullptr);
    m.Draw(&dc, 1, nullptr);
    m.HitTest(TRUE, 10, 10);
    doc.SetRotation(90);
    doc.SetRotation(180);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CFormEditDoc back;
    try {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    } catch (CArchiveException&) {
    }
    return 0;
}
