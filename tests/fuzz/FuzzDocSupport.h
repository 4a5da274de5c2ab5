// What the label document fuzz targets share: a silent responder, the
// program's strings, and a program folder holding the paper the seeds name
// ("FormData\product\G2X2.qvg": 2 x 2 labels with a back side).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "document/DocApp.h"
#include "document/papers/FormEditDoc.h"
#include "platform/core/TempFile.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace fuzz {

class SilentResponder : public ModalResponder {
public:
    // A request whose type has the MB_YESNO bit set gets IDNO and the rest get IDOK, so no dialog
    // waits for a user.
    int Respond(const ModalRequest& r) override { return r.type & MB_YESNO ? IDNO : IDOK; }
};

class FuzzDocumentApp : public IDocumentApp {
public:
    explicit FuzzDocumentApp(std::string dir) : m_dir(std::move(dir)) {}
    // m_dir is held without a trailing slash, so "/tmp/x" is handed out as "/tmp/x/". The user
    // data folder is the same one, which keeps both inside the folder removed at exit.
    std::string GetAppDir() override { return m_dir + "/"; }
    std::string GetUserDataDir() override { return m_dir + "/"; }
    UINT GetTemplateClipboardFormat() override { return 0xC123; }
    CDocument* GetActiveDocument() override { return nullptr; }
    void SendToMainFrame(UINT, WPARAM, LPARAM, bool) override {}
    void DrawMenuBar() override {}
    void ShowCurrentGuideStep() override {}

private:
    std::string m_dir;
};

// The first call does the whole setup and later calls return the same path, so each input reuses
// one saved paper. The responder and resources are registered before the paper is built and saved.
inline const std::string& DocumentAppDir() {
    static const std::string dir = [] {
        SetModalResponder(std::make_unique<SilentResponder>());
        RegisterResourceModule(LumoraResourceModule());
        // Static because the captureless exit handler needs it. It is constructed before the
        // handler is registered, so it is destroyed after the handler has run.
        static std::string folder = CreatePrivateTempFolder("lumora-fuzz-doc");
        if (folder.empty()) std::abort();
        std::atexit([] {
            // The error code overload keeps a failed removal from throwing out of the exit
            // handler, which would end in std::terminate.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        std::filesystem::create_directories(folder + "/FormData/product");
        CFormEditDoc paper;
        CLabelFormManager& m = paper.GetFormManager();
        m.m_formInfo.m_layoutKind = 1;
        m.m_formInfo.m_formFlag = 1;
        m.m_gridManager.SetColumns(2);
        m.m_gridManager.SetRows(2);
        m.m_gridManager.SetHGap(20);
        m.m_gridManager.SetVGap(30);
        // Left, top, right, bottom: an outline 600 wide and 400 high.
        m.m_gridManager.GetOutline()->SetRect(CRect(100, 150, 700, 550));
        m.m_gridManager.GetOutline()->SetBleed(10);
        if (!paper.OnSaveDocument(folder + "/FormData/product/G2X2.qvg")) std::abort();
        SetDocumentApp(std::make_unique<FuzzDocumentApp>(folder));
        return folder;
    }();
    return dir;
}

} // namespace fuzz
