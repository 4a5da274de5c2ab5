#include "document/DocumentThumbnails.h"

#include "document/VRNDoc.h"
#include "document/VRNTemplateDoc.h"
#include "images/PictureLoaders.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "util/PathUtil.h"

namespace {

// Drawing a cell of a file list asks nobody anything: a question the read
// would ask (an unknown version, a missing paper) is taken as dismissed.
class SilentResponder : public ModalResponder {
public:
    int Respond(const ModalRequest& request) override {
        if (request.kind != ModalKind::MessageBox) return IDCANCEL;
        const MessageBoxButtons buttons = GetMessageBoxButtons(request.type);
        return buttons.escapeId ? buttons.escapeId : buttons.defaultId;
    }
};

// The file read through an archive into the document, then drawn; a file
// that cannot be read gives no bitmap. The document goes in every case.
template <class Doc>
HBITMAP Render(Doc& doc, const std::string& path, int width, int height, CDC* dc) {
    if (!dc || width <= 0 || height <= 0) return nullptr;
    SilentResponder silent;
    ScopedModalResponder quiet(silent);
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return nullptr;
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
        CBitmap bitmap;
        if (!doc.RenderThumbnail(&bitmap, width, height, dc)) return nullptr;
        return static_cast<HBITMAP>(bitmap.Detach());
    } catch (CException&) {
        return nullptr;
    }
}

} // namespace

HBITMAP RenderDocumentThumbnail(const std::string& path, int width, int height, CDC* dc) {
    // The read marks the document's side like an opened one; it must not
    // move the side the user edits.
    const int side = GetEditedSide();
    HBITMAP out = nullptr;
    {
        CVRNDoc doc;
        out = Render(doc, path, width, height, dc);
    }
    SetEditedSide(side);
    return out;
}

HBITMAP RenderTemplateThumbnail(const std::string& path, int width, int height, CDC* dc) {
    CVRNTemplateDoc doc(1, nullptr, nullptr);
    return Render(doc, path, width, height, dc);
}

void RegisterDocumentThumbnailRenderers() {
    RegisterThumbnailRenderer(PackStringCode("QVD"), &RenderDocumentThumbnail);
    RegisterThumbnailRenderer(PackStringCode("QVT"), &RenderTemplateThumbnail);
}
