#pragma once
// The start menu: a window drawn from the pictures of the application
// folder's "USES" folder, with a picture button per purpose of use, buttons
// to open a file, to pick a paper, to search papers by a word, to open the
// how-to page, the help and to quit, and the news headlines. It only tells
// the frame what the user chose; the frame's start-menu loop acts on it.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/MfcCcT.h"
#include "framework/controls/ButtonFlat.h"
#include "objects/pictures/VRNBitmap.h"
#include "online/RssElements.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"
#include "util/EventManage.h"
#include "util/InterLock.h"

class CRssListBox;

// One planned picture button, kept only while the buttons are built.
struct ButtonHelper {
    int x = 0;
    int y = 0;
    std::string normalPath;
    std::string focusPath;
    UINT command = 0;
};

class CTopMenuDlg2 : public CDialog, public EventHandler<CRssEventObj, InterLock<int>> {
public:
    // The commands of the buttons.
    enum : UINT {
        ID_PURPOSE_FIRST = 2224, // purpose n is 2223 + n
        ID_PURPOSE_LAST = 2255,
        ID_OPEN = 2256,
        ID_HOWTO = 2257,
        ID_HELP = 2258,
        ID_QUIT = 2259,
        ID_PAPER = 2260,
        ID_SEARCH = 2261,
        ID_LAST = 2262,
    };
    struct ButtonPlace {
        UINT command;
        const char* baseName;
        int x;
        int y;
    };
    // The buttons in creation order (purpose 12 and 15-32 have none).
    static const std::vector<ButtonPlace>& GetButtonTable();

    // appFolder: where "USES" lies; empty for the application's folder.
    explicit CTopMenuDlg2(CWnd* parent = nullptr, std::string appFolder = {});
    ~CTopMenuDlg2() override;

    // The purpose, paper and search buttons lead to the paper dialog; while
    // the program has none they are shown disabled.
    bool m_bPaperChoice = true;
    // The how-to page (string 802).
    std::string m_strHowToUrl;

    std::string m_strSearch;
    int m_nPurpose = 0;
    int m_bQuit = 0;
    int m_bNewFromPaper = 0;
    int m_bSearch = 0;
    int m_bOpen = 0;
    int m_bPageFailed = 0;
    int m_bPurposeChosen = 0;

    const CVRNBitmap& GetBackground() const { return *m_pBackground; }
    const std::vector<std::unique_ptr<CMfcCcT<CButtonFlat>>>& GetButtons() const {
        return m_buttons;
    }
    CRssListBox* GetNewsList() const { return m_pNewsList.get(); }
    // The path of a picture of the "USES" folder ("bg", "01", "01_", ...).
    std::string PicturePath(const std::string& baseName) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    int OnCreate(CREATESTRUCT* cs) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void OnDestroy() override;
    BOOL DestroyWindow() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The news listener: FALSE while the list has no window.
    BOOL OnEvent() override;

private:
    // Leaves the news store's listeners (the window's Detach is another).
    void StopListening();
    void ClearChoice();
    void ReadSearchBox();
    void BuildControls();
    void OnButton(UINT id);

    std::string m_appFolder;
    std::vector<std::unique_ptr<CMfcCcT<CButtonFlat>>> m_buttons;
    std::unique_ptr<CVRNBitmap> m_pBackground;
    std::unique_ptr<CRssListBox> m_pNewsList;
    std::unique_ptr<CMfcCcT<CEdit>> m_pSearchEdit;
    // Whether the news list has its window: the news thread asks, the GUI
    // thread makes and destroys the window.
    std::atomic<bool> m_newsListShown{false};
};
