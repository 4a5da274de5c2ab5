// The two layout panes as the guide steps show them: the sheet-layout
// pane's buttons reach the sheet view, the label-layout pane's reach the
// label view of the current label, and its list follows the label.
#include "SheetFixture.h"

#include <vector>

#include "APP/panes/PropViews.h"
#include "APP/views/VRNObjectView.h"
#include "platform/ui/Clipboard.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Records the commands that reach a window, then lets them go on.
struct CommandSpy {
    // Static because a window procedure is a plain function with no object to reach. So one spy at
    // a time: a second would overwrite the saved procedure and the first window could no longer be
    // reached through it.
    static inline std::vector<UINT> commands;
    static inline WNDPROC previous = nullptr;
    HWND hwnd;
    static LRESULT Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
        // The low word of wParam is the command id; the high word carries the notification code
        // and would spoil the comparison.
        if (message == WM_COMMAND) commands.push_back(LOWORD(w));
        return ::CallWindowProc(previous, h, message, w, l);
    }
    explicit CommandSpy(HWND h) : hwnd(h) {
        commands.clear();
        previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~CommandSpy() {
        // The window may have been destroyed before the spy, and then there is no procedure left
        // to put back.
        if (::IsWindow(hwnd))
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
};

// Clicks the button with a real mouse event, so the dialog's own handling is exercised and not
// just the command. A failed assertion here returns from this helper only; the calling test goes
// on.
void Press(CDialog* dialog, UINT id) {
    CWnd* button = dialog->GetDlgItem(static_cast<int>(id));
    ASSERT_NE(button, nullptr) << id;
    QWidget* w = WidgetOfWindow(button->m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    Pump(1);
}

} // namespace

using LayoutPanes = SheetFixture;

TEST_F(LayoutPanes, TheSheetPanesButtonsDriveTheSheetView) {
    auto* pane = dynamic_cast<CLayoutPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CDialog* dialog = pane->GetDialog();
    ASSERT_TRUE(dialog && dialog->m_hWnd);
    // The buttons carry their pictures.
    for (UINT id : {2009u, 2010u, 2011u, 57634u, 57637u})
        EXPECT_NE(dialog->SendDlgItemMessage(id, BM_GETIMAGE, IMAGE_BITMAP, 0), 0) << id;
    // Every button sends its sheet command to the sheet view.
    {
        // The spy passes the commands on, so they act on the sheet as well. It lives in its own
        // block so that the window has its own procedure back before the next part.
        CommandSpy spy(sheet->m_hWnd);
        for (UINT id : {2009u, 2010u, 2011u, 57634u, 57637u, 1853u, 1855u, 1854u})
            Press(dialog, id);
        // One command per press, in the order pressed. The ids do not run in parallel: button 2010
        // sends 32885 and button 2011 sends 32884.
        EXPECT_EQ(CommandSpy::commands,
                  (std::vector<UINT>{32883, 32885, 32884, 32886, 32887, 32888, 130, 32889}));
    }
    // And the sheet view acts: label 4's design to all, then the others gone.
    AddRect(4, {100, 100, 300, 200});
    // The copy takes the current label as its source, so label 4 has to be picked first.
    Click(4);
    Press(dialog, 2009);
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(Objects(k), 1) << k;
    // Read after the copy, which may have added steps of its own; only the delete is measured.
    const int steps = Steps();
    Press(dialog, 1855);
    EXPECT_EQ(Objects(4), 1);
    EXPECT_EQ(Objects(5), 0);
    EXPECT_EQ(Steps(), steps + 1);
    // The clipboard preview sits on its control and is in the chain.
    CVRNObjectView* preview = pane->GetObjectView();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetDlgCtrlID(), 2194);
    // The system returns the first window of the viewer chain, so the preview must have joined it
    // and be at its head.
    EXPECT_EQ(::GetClipboardViewer(), preview->m_hWnd);
    Press(dialog, 57634);
    EXPECT_FALSE(preview->IsDirty());
}

TEST_F(LayoutPanes, HelpTopicsOfBothPanes) {
    std::vector<std::string> opened;
    // The opener keeps a reference to a local vector and is reset below, before that vector goes.
    CMainFrame::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    AppWriteProfileString("ENVObject", "HelpUrl", "help.example");
    frame->SendCommand(ID_HELP_BUTTON);
    frame->SendCommand(ID_STEP_LAYOUT);
    Pump();
    frame->SendCommand(ID_HELP_BUTTON);
    CMainFrame::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    // The "&" ends the number, so id=2560 would not pass for id=256. The same button opens a
    // different topic once the step has changed.
    EXPECT_NE(opened[0].find("id=256&"), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("id=1536&"), std::string::npos) << opened[1];
}

TEST_F(LayoutPanes, TheLabelPanesButtonsReachTheLabelView) {
    AddRect(1, {100, 100, 300, 200});
    AddRect(1, {400, 100, 500, 200});
    frame->SendCommand(ID_STEP_LAYOUT);
    Pump();
    auto* pane = dynamic_cast<CLayoutLabelPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CLayoutLabelPropDialog* dialog = pane->GetLayoutDialog();
    ASSERT_TRUE(dialog && dialog->m_hWnd);
    auto* label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(dialog->GetList().GetItemCount(), 2);

    std::vector<std::pair<bool, int>> arranged;
    // Stands in for the arranging itself, so the test sees which view and which values the buttons
    // hand over without any object moving.
    CLayoutLabelPropDialog::SetArranger([&](CWnd* view, bool distribute, int value) {
        EXPECT_EQ(view->m_hWnd, label->m_hWnd);
        arranged.emplace_back(distribute, value);
    });
    {
        CommandSpy spy(label->m_hWnd);
        using D = CLayoutLabelPropDialog;
        // The first eight buttons go to the arranger and the other eight arrive as commands at the
        // label view. The two lists checked below split in the same way.
        for (UINT id :
             {UINT(D::IDC_ALIGN_LEFT), UINT(D::IDC_ALIGN_HCENTRE), UINT(D::IDC_ALIGN_RIGHT),
              UINT(D::IDC_ALIGN_TOP), UINT(D::IDC_ALIGN_VCENTRE), UINT(D::IDC_ALIGN_BOTTOM),
              UINT(D::IDC_DISTRIBUTE_H), UINT(D::IDC_DISTRIBUTE_V), UINT(D::IDC_TO_FRONT),
              UINT(D::IDC_FORWARD), UINT(D::IDC_BACKWARD), UINT(D::IDC_TO_BACK), ID_GROUP,
              ID_UNGROUP, ID_LOCK, ID_UNLOCK_ALL})
            Press(dialog, id);
        // Unlock is sent straight to the dialog instead of through a button press, and must still
        // be passed on to the label view.
        dialog->SendMessage(WM_COMMAND, ID_UNLOCK, 0);
        EXPECT_EQ(CommandSpy::commands,
                  (std::vector<UINT>{ID_TO_FRONT, ID_FORWARD, ID_BACKWARD, ID_TO_BACK, ID_GROUP,
                                     ID_UNGROUP, ID_LOCK, ID_UNLOCK_ALL, ID_UNLOCK}));
    }
    CLayoutLabelPropDialog::SetArranger(nullptr);
    // The values do not follow the button order: left, centre and right give 0, 4 and 1, while
    // top, centre and bottom give 2, 5 and 3. For distribute the value is a flag, TRUE for
    // horizontal.
    EXPECT_EQ(arranged, (std::vector<std::pair<bool, int>>{{false, 0},
                                                           {false, 4},
                                                           {false, 1},
                                                           {false, 2},
                                                           {false, 5},
                                                           {false, 3},
                                                           {true, TRUE},
                                                           {true, FALSE}}));

    // A new object on the label shows in the list at the next update.
    AddRect(1, {10, 10, 40, 40});
    // Adding the object this way does not refresh the list, so the views are told explicitly.
    doc->UpdateViews(nullptr, HINT_AFTER_CHANGE + 1);
    EXPECT_EQ(dialog->GetList().GetItemCount(), 3);
    // The list's rows select objects in the label view.
    CObjBase* top = dialog->GetList().ObjectOfRow(0);
    ASSERT_NE(top, nullptr);
    // Row 0 is the newest of three objects, index 2 in the set: the list runs from the top of the
    // drawing order down.
    EXPECT_EQ(top, doc->GetObjSetMgr().FindSet(1)->GetObjAt(2));
}

TEST_F(LayoutPanes, TheAlignButtonsMoveTheLabelsSelectionAsOneStep) {
    AddRect(1, {100, 100, 300, 200});
    AddRect(1, {400, 150, 500, 250});
    frame->SendCommand(ID_STEP_LAYOUT);
    Pump();
    auto* pane = dynamic_cast<CLayoutLabelPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    auto* label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    ASSERT_NE(label, nullptr);
    CDMObjSet* set = doc->GetObjSetMgr().FindSet(1);
    ASSERT_NE(set, nullptr);
    // The ids are kept because the command and the undo may replace the objects. The set is looked
    // up again after each for the same reason.
    const uint32_t a = set->GetObjAt(0)->GetId(), b = set->GetObjAt(1)->GetId();
    label->SelectObjById(a, FALSE);
    // TRUE adds to the selection; FALSE in the call before starts a new one.
    label->SelectObjById(b, TRUE);
    const int steps = doc->GetCmdStack().GetCount();
    Press(pane->GetLayoutDialog(), 2007); // the top edges
    set = doc->GetObjSetMgr().FindSet(1);
    EXPECT_EQ(set->FindById(a)->GetRect().top, set->FindById(b)->GetRect().top);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), steps + 1);
    doc->OnEditUndo();
    set = doc->GetObjSetMgr().FindSet(1);
    // The second object began at 150, so this shows that undoing the single step brings back its
    // own top edge.
    EXPECT_EQ(set->FindById(b)->GetRect().top, 150);
}

TEST_F(LayoutPanes, WithoutALabelViewTheLabelButtonsDoNothing) {
    // The sheet step shows no label view: a label-layout dialog made there
    // finds none for the current label.
    CLayoutLabelPropDialog dialog;
    ASSERT_TRUE(dialog.Create(CLayoutLabelPropDialog::IDD, frame));
    int calls = 0;
    CLayoutLabelPropDialog::SetArranger([&](CWnd*, bool, int) { ++calls; });
    // Watches the sheet view to show that the commands do not land there when no label view is
    // found.
    CommandSpy spy(sheet->m_hWnd);
    Press(&dialog, 2004);
    Press(&dialog, 2012);
    Press(&dialog, 32865);
    CLayoutLabelPropDialog::SetArranger(nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(CommandSpy::commands.empty());
    EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
    dialog.DestroyWindow();
}
