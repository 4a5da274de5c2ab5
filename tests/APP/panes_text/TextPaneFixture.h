#pragma once
// The text step of the real frame: the text pane on the left, the label
// view of label 1 on the right. Controls are driven as a user drives them.
#include "../views/ViewFixture.h"

#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>

#include "APP/panes/PropViews.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"

class TextPaneFixture : public LabelViewFixture {
public:
    void SetUp() override {
        LabelViewFixture::SetUp();
        if (HasFatalFailure()) return;
        pane = dynamic_cast<CTextPropView*>(frame->GetLeftPane());
        ASSERT_NE(pane, nullptr);
        dialog = pane->GetTextDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->m_hWnd, nullptr);
    }

    CTextNormalPage& Plain() { return dialog->GetNormalPage(); }
    CTextCirclePage& Circle() { return dialog->GetCirclePage(); }
    CTextBasePage* Active() { return dialog->GetActiveTextPage(); }

    static HWND Item(CWnd& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }
    static QWidget* Widget(CWnd& page, int id) { return WidgetOfWindow(Item(page, id)); }

    void Click(CWnd& page, int id) {
        QWidget* w = Widget(page, id);
        ASSERT_NE(w, nullptr) << id;
        QTest::mouseClick(w, Qt::LeftButton);
        Pump(1);
    }
    // Clicks "新規に貼り付ける=>" and answers the new object.
    CObjText* PasteNew() {
        QWidget* w = WidgetOfWindow(::GetDlgItem(dialog->m_hWnd, CTextPropDialog::IDC_PASTE_NEW));
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        QTest::mouseClick(w, Qt::LeftButton);
        Pump(1);
        return dynamic_cast<CObjText*>(view->GetFirstSelectedObj());
    }
    // The characters committed by an input method into the focused edit.
    void Commit(QWidget* w, const QString& text) {
        w->setFocus();
        QInputMethodEvent ev;
        ev.setCommitString(text);
        QCoreApplication::sendEvent(w, &ev);
        Pump(1);
    }
    // A text object of the plain kind, placed by the document.
    CObjText* AddText(RECT r, const std::string& text) {
        auto* obj =
            static_cast<CObjText*>(doc->CreateObject(nullptr, OBJ_TEXT, view->GetLabelNo()));
        auto para = obj->CreatePara();
        para->SetRect(r, TRUE);
        para->StoreToObject(obj);
        obj->SetText(text);
        obj->Data().autoFit = 0;
        return obj;
    }
    // Selects as a click in the view does: the pane hears of it.
    void Select(CObjBase* obj, bool add = false) {
        view->SelectObj(obj, add ? TRUE : FALSE);
        view->UpdatePropertyPane(view->GetFirstSelectedObj(), FALSE);
        Pump(1);
    }
    int Steps() { return doc->GetCmdStack().GetCursor(); }

    CTextPropView* pane = nullptr;
    CTextPropDialog* dialog = nullptr;
};
