/*
 * Turns typed C++ calls into window messages for the standard and common controls, so callers need
 * not pack WPARAM and LPARAM or cast results by hand. The wrappers declare no fields of their own:
 * text, selection, range and position live in the control and are asked for again on each call.
 * Const methods send to m_hWnd through the global ::SendMessage, while the modifying ones use the
 * inherited SendMessage. The control's window must therefore exist before these messages mean
 * anything. Results come back mostly raw, so error codes such as -1 reach the caller as ordinary
 * ints.
 */
#pragma once
// The class library's control wrappers: thin objects that speak the control
// messages to their window.
#include "platform/ui/Wnd.h"

#include <string>

class CStatic : public CWnd {
public:
    // Labels created with the default id all share 0xFFFF, so pass a distinct id for one that has
    // to be found by id later.
    BOOL Create(const char* text, DWORD style, const RECT& r, CWnd* parent, UINT id = 0xFFFF) {
        return CWnd::Create("Static", text, style, r, parent, id);
    }
    // Returns the bitmap handle the control held before, or null if there was none, so the caller
    // can dispose of the old image after the swap.
    HANDLE SetBitmap(HANDLE bmp) {
        return reinterpret_cast<HANDLE>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)));
    }
    HANDLE GetBitmap() const {
        return reinterpret_cast<HANDLE>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
};

class CButton : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& r, CWnd* parent, UINT id) {
        return CWnd::Create("Button", text, style, r, parent, id);
    }
    int GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0); }
    // Gives a bit mask, not just the check value: a checked button that is also held down has
    // BST_CHECKED (1) and BST_PUSHED (4) set, which makes 5. Test bits here and use GetCheck for
    // the check state alone.
    UINT GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
    // Changes only the pushed look; no click notification reaches the parent.
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, pushed, 0); }
    HANDLE SetBitmap(HANDLE bmp) {
        return reinterpret_cast<HANDLE>(
            SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)));
    }
    HANDLE GetBitmap() const {
        return reinterpret_cast<HANDLE>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
        return CWnd::Create("Edit", "", style, r, parent, id);
    }
    // Positions are zero-based and end is exclusive: 2 and 5 select three characters. 0 and -1
    // select everything, and a start of -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        (void)noScroll;
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    }
    void GetSel(int& start, int& end) const {
        // The control writes full 32-bit values through these pointers. The packed return value of
        // EM_GETSEL holds only 16 bits per position, so it is ignored.
        DWORD a = 0, b = 0;
        ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a),
                      reinterpret_cast<LPARAM>(&b));
        start = static_cast<int>(a);
        end = static_cast<int>(b);
    }
    // Inserts at the caret when nothing is selected. The zero WPARAM means the replacement cannot
    // be undone by the user.
    void ReplaceSel(const char* text) {
        SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    }
    // Restricts what the user can type, not text set by the program or text already present. Zero
    // lifts the limit to the control's maximum.
    void LimitText(int bytes = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(bytes), 0); }
    BOOL SetReadOnly(BOOL on = TRUE) {
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, on, 0));
    }
    BOOL GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
    void SetModify(BOOL on = TRUE) { SendMessage(EM_SETMODIFY, on, 0); }
};

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
        return CWnd::Create("ComboBox", "", style, r, parent, id);
    }
    // Returns the index where the string landed, which in a sorted list need not be the last one,
    // or a negative code on failure. Use that index for a following SetItemData.
    int AddString(const char* s) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)));
    }
    // An index of -1 appends. Unlike AddString, this does not sort, even when the control has the
    // sort style.
    int InsertString(int i, const char* s) {
        return static_cast<int>(
            SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
    }
    int DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i, 0)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
    int GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
    int GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
    // Passing -1 clears the selection, and the control then returns CB_ERR although nothing
    // failed. The parent gets no selection-change notification from this call.
    int SetCurSel(int i) {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i), 0));
    }
    // Failure is reported as CB_ERR (-1) cast to DWORD_PTR, so a stored value of -1 cannot be told
    // from a bad index.
    DWORD_PTR GetItemData(int i) const {
        return static_cast<DWORD_PTR>(
            ::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    int SetItemData(int i, DWORD_PTR d) {
        return static_cast<int>(
            SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
    }
    std::string GetLBText(int i) const {
        const LRESULT n = ::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // A bad index yields CB_ERR (-1); leaving here keeps it from becoming a buffer size.
        if (n < 0) return std::string();
        // The reported length excludes the terminator that the control writes too. For "abc", n is
        // 3, the buffer takes 4 bytes, and the resize below drops the extra one.
        std::string s(static_cast<size_t>(n) + 1, '\0');
        ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(n));
        return s;
    }
    // The search begins after start and wraps round, so -1 covers the list from the top. Case is
    // ignored, but the whole string must match.
    int FindStringExact(int start, const char* s) const {
        return static_cast<int>(::SendMessage(
            m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
    }
    // Matches on a prefix, unlike FindStringExact, and selects the item found. Without a match the
    // selection stays as it was.
    int SelectString(int start, const char* s) {
        return static_cast<int>(
            SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
    }
    void LimitText(int n) { SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(n), 0); }
};

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
        return CWnd::Create("ListBox", "", style, r, parent, id);
    }
    int AddString(const char* s) {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)));
    }
    int InsertString(int i, const char* s) {
        return static_cast<int>(
            SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
    }
    int DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i, 0)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }
    int GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0)); }
    int GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0)); }
    // Meant for single-selection lists; -1 clears the selection and returns LB_ERR even so.
    int SetCurSel(int i) {
        return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i), 0));
    }
    DWORD_PTR GetItemData(int i) const {
        return static_cast<DWORD_PTR>(
            ::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    int SetItemData(int i, DWORD_PTR d) {
        return static_cast<int>(
            SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
    }
    // Asks for the length first, then copies into a buffer with one spare byte for the terminator;
    // a bad index gives an empty string.
    std::string GetText(int i) const {
        const LRESULT n = ::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n < 0) return std::string();
        std::string s(static_cast<size_t>(n) + 1, '\0');
        ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(n));
        return s;
    }
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) {
        // The message wants the upper bound in the low word and the lower in the high word, so 0
        // to 100 is sent as 0x00000064. Swapping them would reverse the arrow direction.
        SendMessage(UDM_SETRANGE, 0,
                    MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
    }
    void SetRange32(int lower, int upper) {
        SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    void GetRange32(int& lower, int& upper) const {
        ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                      reinterpret_cast<LPARAM>(&upper));
    }
    int SetPos(int pos) {
        // Just the low 16 bits travel: 70000 would arrive as 4464. Ranges beyond a short need
        // SetRange32 with SetPos32.
        return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0)));
    }
    int GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS, 0, 0)); }
    int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    // If error is given, the control sets it to nonzero when the position could not be read, and
    // to zero on success.
    int GetPos32(BOOL* error = nullptr) const {
        return static_cast<int>(
            ::SendMessage(m_hWnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    // The result wraps the previous buddy window, not the new one.
    CWnd* SetBuddy(CWnd* buddy) {
        return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(
            UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr), 0)));
    }
    CWnd* GetBuddy() const {
        return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)));
    }
};

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
        return CWnd::Create("SysTabControl32", "", style, r, parent, id);
    }
    int GetItemCount() const {
        return static_cast<int>(::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    }
    int GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0)); }
    // Returns the previously selected index, or -1 if there was none. No TCN_SELCHANGE is sent, so
    // the caller must switch pages itself.
    int SetCurSel(int i) {
        return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(i), 0));
    }
    LONG InsertItem(UINT mask, int i, const char* text, int image, LPARAM param) {
        // The control reads only the fields named in mask, and it copies the text on insertion
        // without writing to it, which is why casting away const works here.
        TCITEM item{mask, 0, 0, const_cast<char*>(text), 0, image, param};
        return static_cast<LONG>(
            SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
    }
    // With TCIF_TEXT alone, the -1 image and zero param are placeholders the control ignores.
    LONG InsertItem(int i, const char* text) { return InsertItem(TCIF_TEXT, i, text, -1, 0); }
    BOOL DeleteItem(int i) {
        return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(i), 0));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS, 0, 0)); }
    // Converts r in place: TRUE turns a display area into the window rectangle needed around it,
    // FALSE turns a window rectangle into the area left for page content.
    void AdjustRect(BOOL larger, RECT* r) {
        SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(r));
    }
    int GetRowCount() const {
        return static_cast<int>(::SendMessage(m_hWnd, TCM_GETROWCOUNT, 0, 0));
    }
    std::string GetItemText(int i) const {
        // Zero-filled so that a failed query returns an empty string.
        char buf[256] = {};
        TCITEM item{TCIF_TEXT, 0, 0, buf, sizeof buf, 0, 0};
        ::SendMessage(m_hWnd, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        return buf;
    }
};

class CProgressCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper) {
        SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    // Returns the previous position, not the one just set.
    int SetPos(int pos) {
        return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0));
    }
    int GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)); }
};

// Adds nothing to CWnd but a distinct type for scroll bar controls.
class CScrollBar : public CWnd {};
