#pragma once
// The main frame's status bar: the frame's prompts in pane 0, the paper's
// product number, the edited side, the mouse position, the object-size bar,
// the selected object's angle and the selection texts. It listens to the
// application's status events from creation to destruction.
#include "framework/VRNEvent.h"
#include "platform/ui/bars/StatusBar.h"

#include <functional>
#include <memory>
#include <string>

class CVRNStatusBar : public CStatusBar, public CVRNEventHandler {
    DECLARE_DYNCREATE(CVRNStatusBar)
public:
    // Pane ids; each names the string whose extent gives the pane's width.
    enum : UINT {
        ID_PANE_PRODUCT = 49144,
        ID_PANE_SIDE = 49148,
        ID_PANE_POSITION = 49143,
        ID_PANE_OBJSIZE = 49146,
        ID_PANE_ANGLE = 49147,
    };
    enum : int {
        PANE_PROMPT = 0,
        PANE_PRODUCT = 1,
        PANE_SIDE = 2,
        PANE_POSITION = 3,
        PANE_OBJSIZE = 4,
        PANE_ANGLE = 5,
        PANE_STATUS = 6,
        PANE_COUNT = 7,
    };
    // Asked of the object-size bar: the width its fields take, in pixels.
    static UINT PaneWidthMessage();
    static constexpr UINT IDI_ANGLE = 429;
    static constexpr UINT IDI_MOUSE = 430;

    // Makes the object-size bar as a child of the status bar with that id;
    // the application shell installs it. Without one pane 4 stays empty.
    using ObjSizeBarMaker = std::function<std::unique_ptr<CWnd>(CWnd* statusBar, UINT id)>;
    static void SetObjSizeBarMaker(ObjSizeBarMaker maker);

    CVRNStatusBar();
    ~CVRNStatusBar() override;

    // Seven panes with the ids, widths and icons of the table; TRUE.
    BOOL SetupPanes();
    void SetSidePaneText(const char* text);
    // Pane 6's text; the pane takes the room the text needs, the prompts
    // the rest.
    void SetStatusText(const std::string& text);
    CWnd* GetObjSizeBar() const { return m_objSizeBar.get(); }

    // Status events: 0x08 puts the number in pane 5, 0x80 clears it, 0x01
    // and 0x10 put the text in pane 6, in that order.
    BOOL OnEvent() override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    // Puts the object-size bar onto pane 4.
    void PlaceObjSizeBar();

    std::unique_ptr<CWnd> m_objSizeBar;
};
