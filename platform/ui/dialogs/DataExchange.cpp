/*
 * Moves values between variables and dialog controls, in the direction given by
 * m_bSaveAndValidate: control to variable when set, variable to control otherwise. Each DDX
 * function first has the CDataExchange look up its control, which also records it as the last one
 * used. A DDV check relies on that record, so it must follow the DDX call for the same control. A
 * rejected value brings up a message box and then Fail, whose exception abandons the rest of the
 * exchange.
 */
#include "platform/ui/dialogs/DataExchange.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The class library's own prompts on a Japanese system.
constexpr const char* kParseInt = "整数を入力してください。";
constexpr const char* kParseUInt = "正の整数を入力してください。";
constexpr const char* kParseReal = "数値を入力してください。";

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

// Accepts a whole decimal number with blanks around it: " 42 " gives 42, while "12a" and "-" leave
// text at end and are refused. The output may be written even on failure, so callers pass a local.
bool ParseLong(const std::string& text, long long& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old error must be cleared before overflow can
    // be told from it.
    errno = 0;
    out = std::strtoll(t.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_idLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

// The edit mark is set after PrepareCtrl, which clears it; Fail reads it to decide whether to
// select the text.
HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return h;
}

// Focus moves only when saving, as loading has no user input to correct. It never returns, so
// callers may store their value after the check without an else.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl) {
        ::SetFocus(m_idLastControl);
        if (m_bEditLastControl) ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
    }
    throw CDataExchangeFailure{};
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = GetWindowTextUtf8(h);
    else
        ::SetWindowText(h, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        // long can be 64 bits wide, so the range is held to 32 bits explicitly. The int overload
        // depends on this for its narrowing cast.
        if (!ParseLong(GetWindowTextUtf8(h), v) || v < INT32_MIN || v > INT32_MAX) {
            AfxMessageBox(std::string(kParseInt), MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = static_cast<long>(v);
    } else {
        ::SetWindowText(h, std::to_string(value).c_str());
    }
}

// Goes through the long overload; when that throws, value keeps its old content.
void DDX_Text(CDataExchange* dx, int id, int& value) {
    long v = value;
    DDX_Text(dx, id, v);
    value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        // Parsing into a wider signed type lets 4294967295 through and still shows -1 as negative.
        if (!ParseLong(GetWindowTextUtf8(h), v) || v < 0 || v > UINT32_MAX) {
            AfxMessageBox(std::string(kParseUInt), MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = static_cast<UINT>(v);
    } else {
        ::SetWindowText(h, std::to_string(value).c_str());
    }
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        const std::string t = Trim(GetWindowTextUtf8(h));
        char* end = nullptr;
        const double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
        // For empty text end stays null, so emptiness is tested first. For "1.5x" end stops at the
        // x and the text is refused.
        if (t.empty() || !end || *end) {
            AfxMessageBox(std::string(kParseReal), MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = v;
    } else {
        char buf[64];
        // Fifteen significant digits show 0.1 as "0.1" and not as 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.*g", 15, value);
        ::SetWindowText(h, buf);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    // Stays -1 if no button of the group turns out to be checked. When loading, a value of -1
    // matches no index, so every radio button is cleared.
    if (dx->m_bSaveAndValidate) value = -1;
    // The group runs from this button to the next control with WS_GROUP.
    int index = 0;
    // index counts radio buttons only. For the order radio, edit, radio, the edit's decrement
    // cancels the loop's increment, so the buttons get 0 and 1.
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT), ++index) {
        if (c != h && (c->style & WS_GROUP)) break;
        const bool radio =
            GetClassNameString(c) == "Button" && ((c->style & BS_TYPEMASK) == BS_RADIOBUTTON ||
                                                  (c->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
        if (!radio) {
            --index;
            continue;
        }
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// An index of -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // When loading, the search starts from the top of the list (-1); text that matches no
        // entry is written into the control directly.
        value = GetWindowTextUtf8(h);
    } else if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(value.c_str())) == CB_ERR) {
        ::SetWindowText(h, value.c_str());
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Attaches in either direction, but once: later exchanges find m_hWnd set and leave the control
// alone.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (h) control.SubclassWindow(h);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
    if (!dx->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    AfxMessageBox(std::to_string(minVal) + " から " + std::to_string(maxVal) +
                      " までの整数を入力してください。",
                  MB_ICONEXCLAMATION);
    dx->Fail();
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal) {
    if (!dx->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    AfxMessageBox(std::to_string(minVal) + " から " + std::to_string(maxVal) +
                      " までの整数を入力してください。",
                  MB_ICONEXCLAMATION);
    dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count) {
    // Loading checks nothing and passes the limit to the control recorded by the preceding DDX
    // call.
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_idLastControl)
            ::SendMessage(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        return;
    }
    if (static_cast<int>(value.size()) <= count) return;
    AfxMessageBox(std::to_string(count) + " 文字以内で入力してください。", MB_ICONEXCLAMATION);
    dx->Fail();
}
