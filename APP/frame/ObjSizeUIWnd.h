#pragma once
// The position and size bar in the status bar: the selected object's X, Y,
// W and H in millimetres with one decimal, typed by the user. When a field
// loses the focus the four values go as one rectangle (message 0x806D) to
// every window of the main window; the label view applies it.
#include <array>
#include <memory>

#include "framework/MfcCcT.h"
#include "framework/VRNEvent.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"

// A value in 0.1 mm shown in millimetres.
class CObjSizeEdit : public CNumMfcCtrl<CEdit> {
public:
    CObjSizeEdit();
    // FALSE for an empty field, one that does not start with a number, or
    // one longer than 10 characters.
    BOOL GetValue(int32_t& value);
    void SetValue(int32_t value) { CNumMfcCtrl<CEdit>::SetValue(value); }
    void OnSetFocus(CWnd* old) override;
};

class CObjSizeUIWnd : public CDialog, public CVRNEventHandler {
public:
    static constexpr UINT IDD_OBJSIZE = 678;
    static constexpr UINT WM_VRN_OBJECT_RECT = 0x806D;
    enum : UINT { IDC_X = 2003, IDC_Y, IDC_W, IDC_H, IDC_POS_ICON, IDC_SIZE_ICON };
    // The flags of the message: which pair was typed.
    enum : LPARAM { RECT_POSITION = 1, RECT_SIZE = 2 };

    CObjSizeUIWnd();
    ~CObjSizeUIWnd() override;
    BOOL Create(CWnd* parent, UINT id);
    void MoveTo(const RECT& rect);
    void ShowRect(int left, int top, int right, int bottom);
    void ShowPosition(int x, int y);
    BOOL ReadRect(RECT& rect);
    void SendRect(const RECT& rect, LPARAM flags);
    CObjSizeEdit& Edit(int index) { return *m_edits[size_t(index)]; }
    // The fields serve the document in front, or none: another document
    // clears them, none also disables them.
    void FollowDocument(const void* document);
    // The pane width the icons and the four fields take.
    int WantedWidth();

    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnEvent() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int FieldWidth();

    const void* m_document = nullptr;
    std::array<std::unique_ptr<CObjSizeEdit>, 4> m_edits;
    std::array<std::unique_ptr<CStatic>, 2> m_icons;
};
