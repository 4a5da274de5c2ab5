#pragma once
// The shape pane with barcodes and QR codes on the label, and the ways a
// user works the two symbol pages.
#include "../panes_shapes/PaneFixture.h"

#include <QtWidgets/QLineEdit>

#include "APP/panes/BarcodePage.h"
#include "APP/panes/QRCodePage.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjParaBarcode.h"
#include "symbols/ObjParaQRCode.h"
#include "symbols/ObjQRCode.h"

class SymbolPaneFixture : public FigurePaneFixture {
protected:
    CObjBarcode* AddBarcode(RECT r, int symbology, const char* text) {
        auto* obj =
            static_cast<CObjBarcode*>(doc->CreateObject(nullptr, OBJ_BARCODE, view->GetLabelNo()));
        CObjParaBarcode para;
        para.LoadFromObject(obj);
        para.SetRect(r, TRUE);
        para.SetSymbology(static_cast<BYTE>(symbology));
        para.ApplySymbologyDefaults();
        para.SetText(text);
        para.StoreToObject(obj);
        return obj;
    }
    CObjQRCode* AddQRCode(RECT r, const char* text, int kind = QRK_TEXT) {
        auto* obj =
            static_cast<CObjQRCode*>(doc->CreateObject(nullptr, OBJ_QRCODE, view->GetLabelNo()));
        CObjParaQRCode para;
        para.LoadFromObject(obj);
        para.SetRect(r, TRUE);
        para.SetAutoSize(TRUE);
        para.SetModuleSize(25);
        para.SetECLevel(1);
        para.GetContents().m_text.m_text = text;
        para.SetKind(kind);
        para.StoreToObject(obj);
        return obj;
    }
    // The object as the document holds it now (an undo step may replace it).
    CObjBarcode* BarcodeNow(uint32_t id) {
        return dynamic_cast<CObjBarcode*>(doc->FindObject(view->GetLabelNo(), id));
    }
    CObjQRCode* QRNow(uint32_t id) {
        return dynamic_cast<CObjQRCode*>(doc->FindObject(view->GetLabelNo(), id));
    }
    CBarcodePage* BarcodePage() { return dynamic_cast<CBarcodePage*>(dialog->GetActivePage()); }
    CQRCodePage* QRPage() { return dynamic_cast<CQRCodePage*>(dialog->GetActivePage()); }

    // A user's pick in a drop-down list.
    void Choose(CWnd* page, int id, int index) {
        HWND box = ::GetDlgItem(page->m_hWnd, id);
        ASSERT_NE(box, nullptr) << id;
        ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(box));
        Pump();
    }
    // Characters typed at the end of an edit (or over its whole text), as
    // the key messages bring them.
    void TypeKeys(CWnd* page, int id, const char* utf8, bool replace = false) {
        HWND edit = ::GetDlgItem(page->m_hWnd, id);
        ASSERT_NE(edit, nullptr) << id;
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, replace ? 0 : 0x7FFF, 0x7FFF);
        if (dynamic_cast<CFilterEdit*>(CWnd::FromHandlePermanent(edit))) {
            for (const char32_t ch : QString::fromUtf8(utf8).toStdU32String())
                ::SendMessage(edit, WM_CHAR, static_cast<WPARAM>(ch), 1);
        } else {
            QTest::keyClicks(WidgetOfWindow(edit), utf8);
        }
        AdvanceTimerClock(800);
        Pump();
    }
    // Types over the text of an editable combo box and lets its delay run out.
    void TypeIntoCombo(CWnd* page, int id, const char* text) {
        QWidget* box = WidgetOfWindow(::GetDlgItem(page->m_hWnd, id));
        auto* edit = box ? box->findChild<QLineEdit*>() : nullptr;
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        AdvanceTimerClock(800);
        Pump();
    }
    std::string Text(CWnd* page, int id) { return GetDlgItemTextUtf8(page->m_hWnd, id); }
    bool Enabled(CWnd* page, int id) {
        return ::IsWindowEnabled(::GetDlgItem(page->m_hWnd, id)) != FALSE;
    }
    bool Shown(CWnd* page, int id) {
        return ::IsWindowVisible(::GetDlgItem(page->m_hWnd, id)) != FALSE;
    }
    std::vector<std::string> Items(CWnd* page, int id) {
        HWND box = ::GetDlgItem(page->m_hWnd, id);
        std::vector<std::string> out;
        const int n = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<CComboBox*>(CWnd::FromHandle(box))->GetLBText(i));
        return out;
    }
};
