/*
 * Keeps the one application object that document code asks for folders, the clipboard format and
 * its frame. SetDocumentApp swaps the object held in Installed(), and GetDocumentApp hands out
 * that object or, while none is set, a static default whose frame calls do nothing.
 * PromptSaveFileName is a shared dialog that takes its start folder from the object's own
 * GetUserDataDir.
 */
#include "document/DocApp.h"

#include "objects/shapes/ObjShape.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/ModalResponder.h"

const char* const kTemplateClipboardFormatName = "LUMORA TEMPLATE";

int IDocumentApp::RunLinkEnableWarning() {
    ModalRequest request;
    request.kind = ModalKind::Dialog;
    request.id = kLinkEnableWarningDialog;
    return RunModal(request);
}

namespace {

class CDefaultDocumentApp : public IDocumentApp {
public:
    std::string GetAppDir() override {
        std::string dir = CObjShapeSmpl::GetAppFolder();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        return dir;
    }
    std::string GetUserDataDir() override { return GetAppDir(); }
    UINT GetTemplateClipboardFormat() override {
        // Registered on the first call and kept in the static, so later calls answer with the same
        // id.
        static const UINT format = RegisterClipboardFormat(kTemplateClipboardFormatName);
        return format;
    }
    CDocument* GetActiveDocument() override { return nullptr; }
    void SendToMainFrame(UINT, WPARAM, LPARAM, bool) override {}
    void DrawMenuBar() override {}
    void ShowCurrentGuideStep() override {}
};

std::unique_ptr<IDocumentApp>& Installed() {
    static std::unique_ptr<IDocumentApp> app;
    return app;
}

} // namespace

bool IDocumentApp::PromptSaveFileName(CDocument&, std::string& fileName, UINT titleId) {
    CFileDialog dialog(FALSE, "qvd", fileName.c_str(),
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
    dialog.m_title = LoadResourceString(titleId);
    dialog.m_initialDir = GetUserDataDir();
    if (dialog.DoModal() != IDOK) return false;
    fileName = dialog.GetPathName();
    // An empty path counts as cancelled even after OK, though fileName has been overwritten by
    // then.
    return !fileName.empty();
}

IDocumentApp& GetDocumentApp() {
    static CDefaultDocumentApp fallback;
    IDocumentApp* app = Installed().get();
    return app ? *app : fallback;
}

std::unique_ptr<IDocumentApp> SetDocumentApp(std::unique_ptr<IDocumentApp> app) {
    // Ownership of the old object goes to the caller; references taken from GetDocumentApp die
    // with it.
    std::unique_ptr<IDocumentApp> previous = std::move(Installed());
    Installed() = std::move(app);
    return previous;
}
