#pragma once
// The label view's fixture with the shape and line step chosen, and the
// ways a user works the pane's controls.
#include "../views/ViewFixture.h"

#include "APP/panes/FigurePane.h"
#include "framework/pickers/PaletteWnd.h"

class FigurePaneFixture : public LabelViewFixture {
protected:
    static constexpr UINT kFigureStep = 1997;

    void SetUp() override {
        LabelViewFixture::SetUp();
        if (HasFatalFailure()) return;
        frame->SendCommand(kFigureStep);
        Pump();
        pane = dynamic_cast<CFigurePropView*>(frame->GetLeftPane());
        ASSERT_NE(pane, nullptr);
        dialog = pane->GetFigureDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->m_hWnd, nullptr);
    }

    // Selects the object as a click would, and lets the pane follow.
    void Select(CObjBase* obj) {
        view->SelectObj(obj, FALSE);
        view->UpdatePropertyPane(obj, FALSE);
        Pump();
    }
    CFigureBasePage* ActivePage() {
        return dynamic_cast<CFigureBasePage*>(dialog->GetActivePage());
    }
    void Click(CWnd* page, int id) {
        HWND button = ::GetDlgItem(page->m_hWnd, id);
        ASSERT_NE(button, nullptr) << id;
        ::SendMessage(button, BM_CLICK, 0, 0);
        Pump();
    }
    // The colour popup that a drop button opened: a press and release on
    // the table entry.
    void PickFromPalette(int entry) {
        auto* popup = dynamic_cast<CPaletteWnd*>(CWnd::FromHandlePermanent(::GetCapture()));
        ASSERT_NE(popup, nullptr);
        const RECT r = popup->CellRect(entry);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(popup->m_hWnd, WM_LBUTTONUP, 0, at);
        Pump();
    }
    int Steps() { return doc->GetCmdStack().GetCount(); }

    CFigurePropView* pane = nullptr;
    CFigurePropDialog* dialog = nullptr;
};
