#pragma once
// The dialog bases of the program: the same context help, the remembered
// position per caption ("DialogSize") and bitmaps on push buttons for every
// dialog; the object dialogs that live as panes on top.
#include "framework/BitmapManager.h"
#include "framework/dialogs/DialogSizeStore.h"
#include "objects/model/DocumentMessages.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"

#include <functional>
#include <utility>

class CObjBase;

// A (control id, bitmap id) pair of a dialog's button-bitmap table.
using ButtonBitmap = std::pair<UINT, UINT>;

// Puts the bitmaps of a button-bitmap table on the window's buttons: entries
// 0, 1, ... until FALSE or a zero id; missing controls and bitmaps are skipped.
void LoadButtonBitmapTable(HWND window, CBitmapManager& bitmaps,
                           const std::function<BOOL(int, ButtonBitmap*)>& entry);

class CVRNDialog : public CDialog {
    DECLARE_DYNCREATE(CVRNDialog)
public:
    CVRNDialog();
    CVRNDialog(UINT templateId, CWnd* parent);

    // The rectangle a view hosting the dialog must at least give it; empty here.
    virtual void GetLayoutRect(RECT* out);
    virtual BOOL IsChildWindow(HWND hwnd);
    // Entry index of the button-bitmap table; FALSE past its end.
    virtual BOOL GetButtonBitmap(int index, ButtonBitmap* out);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DoDataExchange(CDataExchange*) override {}
    BOOL OnHelpInfo(HELPINFO* info) override;
    void OnDestroy() override;

    void SaveWindowRect();
    void RestoreWindowRect();
    void LoadButtonBitmaps();

    BOOL m_bInitialized = FALSE;
    CBitmapManager m_bitmaps;
};

// Static text on the pane's background colour (the tooltip colour).
class CBGStatic : public CStatic {
public:
    ~CBGStatic() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CVRNObjDialog : public CVRNDialog {
    DECLARE_DYNCREATE(CVRNObjDialog)
public:
    CVRNObjDialog();
    CVRNObjDialog(UINT templateId, CWnd* parent);

    virtual void SetObject(CObjBase* obj);
    // The first selected object of the active document's label view, or null.
    virtual CObjBase* GetObject();
    virtual void RefreshFromDocument() {}
    virtual void OnDocumentEmptied() {}

    // Enter and Escape never close an object dialog: it lives as a pane.
    void OnOK() override {}
    void OnCancel() override {}
    void DoDataExchange(CDataExchange*) override {}
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    // The room the template made the dialog with: a pane narrower or shorter
    // than that scrolls over it rather than cutting controls off.
    void GetLayoutRect(RECT* out) override;
    // A page shown later (a tab the user turns to) may be taller than the
    // first: its controls lengthen the room. TRUE when it grew.
    BOOL GrowLayoutRect();

    CBGStatic m_bgStatic;
    CObjBase* m_pObject = nullptr; // borrowed
    RECT m_initialLayout{0, 0, 0, 0};
    bool m_layoutTaken = false;
};
