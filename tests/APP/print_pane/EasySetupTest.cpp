// The makers' easy setup from the pane's button, over a recording stand-in
// that plays a printer the makers' side knows: the lists show what the
// printer offers, the choices reach the stand-in, and OK makes its DEVMODE
// the application's and the document's printer setting.
#include "PrintFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "APP/panes/PrintPaneEasy.h"

namespace {

struct Recording {
    std::vector<std::string> calls;
};

class CRecordingEasyPrint : public CEasyPrintBase {
public:
    explicit CRecordingEasyPrint(Recording& r) : m_r(r) {}
    bool Open(const std::string& printer) override {
        m_r.calls.push_back("Open " + printer);
        return CEasyPrintBase::Open(printer);
    }
    int Reload() override { return 3; }
    bool Apply() override {
        m_r.calls.push_back("Apply");
        return true;
    }
    // A DEVMODE is a public part of dmSize bytes followed by dmDriverExtra bytes of the driver's
    // own data, so both lengths are needed for a whole copy. The call isn't logged, which keeps it
    // out of the sequence the test compares.
    bool SetDevMode(const DEVMODEA* dm) override {
        m_dm.assign(reinterpret_cast<const BYTE*>(dm),
                    reinterpret_cast<const BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra);
        return true;
    }
    // Stamps the current paper into the stored copy on every call, so a choice made after
    // SetDevMode still shows in the result. The pointer leads into m_dm: it holds only until the
    // next SetDevMode or the end of this object.
    bool GetDevMode(const DEVMODEA** out) override {
        auto* dm = reinterpret_cast<DEVMODEA*>(m_dm.data());
        // dmPaperSize counts only while its bit in dmFields is set.
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmPaperSize = static_cast<SHORT>(m_paper);
        *out = dm;
        return !m_dm.empty();
    }
    bool IsAvailable() override { return true; }
    bool SetMediaType(const EasyPrintItem& item) override {
        m_r.calls.push_back("Media " + std::to_string(item.id));
        m_media = item.id;
        return true;
    }
    bool GetMediaType(EasyPrintItem* item) override { return Find(kMedia, m_media, item); }
    bool EnumMediaType(int i, EasyPrintItem* item) override { return At(kMedia, i, item); }
    bool SetPaperSize(const EasyPrintItem& item) override {
        m_r.calls.push_back("Paper " + std::to_string(item.id));
        m_paper = item.id;
        return true;
    }
    // With the initial 99 this returns false; after SetPaperSize has stored 9 or 11 it finds the
    // entry.
    bool GetPaperSize(EasyPrintItem* item) override { return Find(kPapers, m_paper, item); }
    bool EnumPaperSize(int i, EasyPrintItem* item) override { return At(kPapers, i, item); }
    bool IsBorderlessSupported() override { return true; }
    bool SetBordered(bool flag) override {
        m_r.calls.push_back(flag ? "Bordered" : "Borderless");
        m_bordered = flag;
        return true;
    }
    bool IsBordered() override { return m_bordered; }

private:
    struct Entry {
        int id;
        const char* name;
        bool enabled;
    };
    // The disabled middle entry makes ids and list rows differ: id 3 is the third entry here but
    // the second row once id 2 is left out.
    static constexpr Entry kMedia[] = {
        {1, "普通紙", true}, {2, "写真用紙", false}, {3, "はがき", true}};
    static constexpr Entry kPapers[] = {{9, "A4", true}, {11, "A5", true}};
    // The index counts disabled entries too and passes their flag on, leaving the caller to skip
    // them. For kMedia 0 to 2 succeed and 3 returns false, which marks the end.
    template <size_t N> static bool At(const Entry (&list)[N], int i, EasyPrintItem* item) {
        if (i < 0 || i >= int(N)) return false;
        *item = EasyPrintItem{list[i].id, list[i].name, list[i].enabled};
        return true;
    }
    // A disabled entry counts as not found, and on failure the item stays untouched.
    template <size_t N> static bool Find(const Entry (&list)[N], int id, EasyPrintItem* item) {
        for (const Entry& e : list)
            if (e.id == id && e.enabled) {
                *item = EasyPrintItem{e.id, e.name, true};
                return true;
            }
        return false;
    }
    Recording& m_r;
    std::vector<BYTE> m_dm;
    int m_media = 3;
    int m_paper = 99; // a size the printer's list lacks
    bool m_bordered = true;
};

class EasySetup : public PrintFixture {
protected:
    void SetUp() override {
        CEasyPrintFactory::SetMakerOverride([this](const std::string& printer) {
            auto easy = std::make_unique<CRecordingEasyPrint>(recording);
            easy->Open(printer);
            return std::unique_ptr<CEasyPrintBase>(std::move(easy));
        });
        PrintFixture::SetUp();
    }
    // The override's lambda captures this fixture, so it must be gone before the fixture is.
    void TearDown() override {
        CEasyPrintFactory::SetMakerOverride(nullptr);
        PrintFixture::TearDown();
    }
    Recording recording;
};

TEST_F(EasySetup, ChoicesBecomeThePrinterSetting) {
    doc->SetModifiedFlag(FALSE);
    bool shown = false;
    responses.responder->AnswerDialog(CPRUIEasyPrintDlg::IDD, [&](const ModalRequest& request) {
        // FromHandlePermanent returns only the object already attached to the window, never a
        // temporary wrapper, so the cast sees the dialog's real class.
        auto* dialog = dynamic_cast<CPRUIEasyPrintDlg*>(
            CWnd::FromHandlePermanent(WindowOfWidget(request.widget)));
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return IDCANCEL;
        shown = true;
        EXPECT_EQ(dialog->GetWindowText(), "かんたん設定の設定");
        // Only the enabled media; the current one selected.
        EXPECT_EQ(dialog->SendDlgItemMessage(CPRUIEasyPrintDlg::IDC_MEDIA, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(dialog->SendDlgItemMessage(CPRUIEasyPrintDlg::IDC_MEDIA, CB_GETCURSEL, 0, 0), 1);
        // The unknown current size gave way to the first, at once.
        EXPECT_EQ(dialog->SendDlgItemMessage(CPRUIEasyPrintDlg::IDC_PAPER, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(recording.calls.back(), "Paper 9");
        // A5, plain paper, no border.
        dialog->SendDlgItemMessage(CPRUIEasyPrintDlg::IDC_PAPER, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL moves the selection without notifying the parent, so the test sends
        // CBN_SELCHANGE itself; without it the dialog wouldn't learn of the choice.
        dialog->SendMessage(
            WM_COMMAND, MAKEWPARAM(CPRUIEasyPrintDlg::IDC_PAPER, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(dialog->GetDlgItem(CPRUIEasyPrintDlg::IDC_PAPER)->m_hWnd));
        dialog->SendDlgItemMessage(CPRUIEasyPrintDlg::IDC_MEDIA, CB_SETCURSEL, 0, 0);
        dialog->SendMessage(
            WM_COMMAND, MAKEWPARAM(CPRUIEasyPrintDlg::IDC_MEDIA, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(dialog->GetDlgItem(CPRUIEasyPrintDlg::IDC_MEDIA)->m_hWnd));
        Press(dialog, CPRUIEasyPrintDlg::IDC_BORDERLESS);
        EXPECT_TRUE(dialog->IsDlgButtonChecked(CPRUIEasyPrintDlg::IDC_BORDERLESS));
        dialog->GetDlgItem(IDOK)->SendMessage(BM_CLICK, 0, 0);
        return IDOK;
    });
    ClickButton(pane, CPrintPropDialog::IDC_EASY_SETUP);
    // The checks inside the handler run only if the dialog opened; this catches the case where it
    // never did.
    ASSERT_TRUE(shown);
    // Only the last four entries are compared, because the log starts with the Open call and the
    // automatic "Paper 9".
    const std::vector<std::string> tail(recording.calls.end() - 4, recording.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Paper 11", "Media 1", "Borderless", "Apply"}));
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(Config().GetDevMode()));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmPaperSize, 11);
    GlobalUnlock(Config().GetDevMode());
    const auto* app = static_cast<const DEVMODEA*>(GlobalLock(GetAppDevMode()));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->dmPaperSize, 11);
    GlobalUnlock(GetAppDevMode());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EasySetup, CancelKeepsThePrinterSetting) {
    doc->SetModifiedFlag(FALSE);
    responses.responder->AnswerDialog(CPRUIEasyPrintDlg::IDD, IDCANCEL);
    ClickButton(pane, CPrintPropDialog::IDC_EASY_SETUP);
    EXPECT_TRUE(responses.responder->Problems().empty());
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
