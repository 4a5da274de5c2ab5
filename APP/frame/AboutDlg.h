#pragma once
// The About box and the start-up splash: bitmap 121 as the whole window with
// the product version over it. The splash carries "<program>を起動中･･･" as
// its window text and closes itself 3 seconds after it was shown.
#include <string>

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    INT_PTR DoModal() override;
    // Modeless, as the splash.
    BOOL CreateSplash(CWnd* parent);
    bool IsSplash() const { return m_modal == 0; }
    // The version text drawn over the picture ("バージョン " and the
    // executable's product version).
    std::string GetVersionText() const;
    // Where the version comes from; without one only "バージョン " shows.
    static void SetProductVersion(const std::string& version);

    void OnSetFont(HFONT font) override;
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;

private:
    // Loads the picture, sizes the box to it and centres it on the work
    // area; the splash also takes its caption and its closing timer.
    void FitToPicture(BOOL show);
    HBITMAP m_bitmap = nullptr; // owned
    CFont m_font;
    int m_modal = 1;
};
