#pragma once
// The label view's fixture started from a program folder of the test's own:
// the build's application folder entry by entry, but with its own picture
// materials, templates and caches, so that what a test downloads or lays out
// there stays with it.
#include "../views/ViewFixture.h"

#include <filesystem>
#include <string>

#include "APP/panes/PicturePane.h"
#include "objects/pictures/ObjPicture.h"
#include "platform/ui/WindowGrab.h"

class CatalogFixture : public LabelViewFixture {
protected:
    static constexpr UINT kPictureStep = 1996;
    static constexpr UINT kTemplateStep = 1994;

    void SetUp() override {
        namespace fs = std::filesystem;
        program = fs::path(LUMORA_TEST_TMPDIR) / "program";
        fs::remove_all(program);
        fs::create_directories(program);
        for (const auto& entry : fs::directory_iterator(LUMORA_APPDIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "cache" || name == "テンプレート" || name == "サンプル画像") continue;
            fs::create_directory_symlink(entry.path(), program / name);
        }
        fs::create_directories(program / "サンプル画像");
        fs::create_directories(program / "テンプレート");
        app.exePath = (program / "Lumora").string();
        LabelViewFixture::SetUp();
    }

    CPictureSelectPage* ShowPicturePane() {
        frame->SendCommand(kPictureStep);
        Pump();
        auto* pane = dynamic_cast<CPicturePropView*>(frame->GetLeftPane());
        if (!pane || !pane->GetPictureDialog()) return nullptr;
        return &pane->GetPictureDialog()->m_selectPage;
    }
    // The pane's "新規に貼り付ける=>"; the picture it placed, or null.
    CObjGraphic* PasteNew() {
        auto* pane = dynamic_cast<CPicturePropView*>(frame->GetLeftPane());
        if (!pane || !pane->GetPictureDialog()) return nullptr;
        ::SendMessage(::GetDlgItem(pane->GetPictureDialog()->m_hWnd, 2006), BM_CLICK, 0, 0);
        Pump();
        return dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
    }
    static void Click(CWnd* page, int id) {
        HWND button = ::GetDlgItem(page->m_hWnd, id);
        ASSERT_NE(button, nullptr) << id;
        ::SendMessage(button, BM_CLICK, 0, 0);
        Pump();
    }
    template <class Dialog> static Dialog* DialogOf(const ModalRequest& r) {
        return dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(WindowOfWidget(r.widget)));
    }
    int Steps() { return doc->GetCmdStack().GetCount(); }

    std::filesystem::path program;
};
