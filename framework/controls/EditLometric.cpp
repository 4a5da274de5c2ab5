/*
 * Keeps three things in step: the edit's text, the tenths in its user-data word and the up-down
 * position. Typed text reaches SetValueTenths through EN_UPDATE, which limits it to the range,
 * stores it and moves the up-down control. Arrow clicks go the other way: SetPos writes text, and
 * the edit parses it. Both directions stop when the stored value already matches, which ends the
 * loop between them. The up-down control must directly follow the edit in window order.
 */
#include "framework/controls/EditLometric.h"

#include "framework/controls/NumText.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(CSpinLometric, CWnd)
IMPLEMENT_DYNAMIC(CEditLometric, CWnd)

int16_t LometricValueOf(HWND edit) {
    return static_cast<int16_t>(GetWindowLongPtr(edit, GWLP_USERDATA) & 0xFFFF);
}

// ---- the up-down control -------------------------------------------------------
CSpinLometric::CSpinLometric() {
    MapNotifyReflect(UDN_DELTAPOS, [this](NMHDR* nm, LRESULT* r) { OnDeltaPos(nm, r); });
}

int CSpinLometric::ClampToRange(int pos) const {
    const auto range = static_cast<DWORD>(::SendMessage(m_hWnd, UDM_GETRANGE, 0, 0));
    const int upper = static_cast<int16_t>(LOWORD(range));
    const int lower = static_cast<int16_t>(HIWORD(range));
    // An up-down control may have its upper end below its lower one, so the ends are sorted first.
    return std::clamp(pos, std::min(lower, upper), std::max(lower, upper));
}

void CSpinLometric::SetPos(int pos) {
    pos = ClampToRange(static_cast<int16_t>(pos & 0xFFFF));
    ::SendMessage(m_hWnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0));
    HWND edit = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0));
    // When the call comes from SetValueTenths the value is already stored, so the text being typed
    // is left as it is.
    if (!edit || GetWindowLongPtr(edit, GWLP_USERDATA) == static_cast<LONG_PTR>(pos)) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", pos * 0.1);
    // The edit's own parsing stores it.
    ::SetWindowText(edit, buf);
}

void CSpinLometric::OnDeltaPos(NMHDR* nm, LRESULT* result) {
    const auto* ud = reinterpret_cast<NMUPDOWN*>(nm);
    SetPos(ClampToRange(ud->iPos + ud->iDelta));
    *result = 1; // the control does not move by itself
}

// ---- the edit ------------------------------------------------------------------------
CEditLometric::CEditLometric() {
    MapReflect(EN_UPDATE, [this] { OnUpdateReflect(); });
}

void CEditLometric::PreSubclassWindow() {
    CEdit::PreSubclassWindow();
    // As a full word this is 32768, which no sign-extended 16-bit value equals, so the first value
    // set is not mistaken for an unchanged one.
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, kNoValue);
}

int16_t CEditLometric::StoredTenths() const {
    return LometricValueOf(m_hWnd);
}

double CEditLometric::GetValueMM() const {
    return StoredTenths() * 0.1;
}

void CEditLometric::SetValue(double mm) {
    // Limited before the cast, because converting a double outside the int range is undefined.
    // 2.37 mm becomes 23.7 and is stored as 23.
    const double tenths = std::clamp(mm * 10.0, -32768.0, 32767.0);
    SetValueTenths(static_cast<int>(std::trunc(tenths)));
}

void CEditLometric::SetValueTenths(int value) {
    int v = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    if (GetWindowLongPtr(m_hWnd, GWLP_USERDATA) == static_cast<LONG_PTR>(v)) return;
    auto* spin =
        dynamic_cast<CSpinLometric*>(CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_HWNDNEXT)));
    // Without its up-down control there is no range, so nothing is stored.
    if (!spin || !spin->m_hWnd) return;
    const int pos = static_cast<int16_t>(LOWORD(static_cast<DWORD>(spin->SendMessage(UDM_GETPOS))));
    const auto range = static_cast<DWORD>(spin->SendMessage(UDM_GETRANGE));
    const int upper = static_cast<int16_t>(LOWORD(range));
    const int lower = static_cast<int16_t>(HIWORD(range));
    m_outOfRange = FALSE;
    if (v > upper) {
        v = upper;
        m_outOfRange = TRUE;
    } else if (v < lower) {
        v = lower;
        m_outOfRange = TRUE;
    }
    // With an upper end of 1000, typing "150.0" stores 1000 at once but leaves the text alone; the
    // timer later rewrites it as "100.0". The delay lets the user finish typing.
    if (m_outOfRange) {
        // The correction comes 500 ms after the last out-of-range value.
        KillTimer(kCorrectionTimer);
        CWnd::SetTimer(kCorrectionTimer, 500, nullptr);
    }
    // Must come before SetPos, which would otherwise see a different value and rewrite the text
    // under the caret.
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(v));
    if (v != pos) spin->SetPos(v);
}

void CEditLometric::WriteTenths(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v * 0.1);
    SetWindowText(buf);
}

void CEditLometric::SetValueMM(double mm) {
    SetValue(mm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", mm);
    // The text has the last word: 2.37 is first stored as 23, then "2.4" is written and its
    // EN_UPDATE stores 24, range permitting.
    SetWindowText(buf);
}

void CEditLometric::OnUpdateReflect() {
    // The typed decimal digits are scaled exactly: "2.3" is 23 tenths.
    int32_t tenths = 0;
    switch (ReadScaledNumber(GetWindowText(), 1, ScaledRounding::TowardZero, &tenths)) {
    case ScaledRead::Above:
        // Numbers too large for the parser become the 16-bit limits, and SetValueTenths then pulls
        // them into the range.
        tenths = 32767;
        break;
    case ScaledRead::Below:
        tenths = -32768;
        break;
    case ScaledRead::Number:
        break;
    }
    SetValueTenths(std::clamp<int32_t>(tenths, -32768, 32767));
}

void CEditLometric::OnTimer(UINT_PTR id) {
    if (id != kCorrectionTimer) {
        CEdit::OnTimer(id);
        return;
    }
    if (m_outOfRange) {
        m_outOfRange = FALSE;
        WriteTenths(StoredTenths());
    }
    KillTimer(kCorrectionTimer);
}

void CEditLometric::OnClose() {
    KillTimer(kCorrectionTimer);
    CEdit::OnClose();
}

void CEditLometric::OnLButtonDown(UINT flags, CPoint pt) {
    CEdit::OnLButtonDown(flags, pt);
    // After a click the whole text is selected, so the next character starts a new number.
    SetSel(0, -1);
}

void CEditLometric::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Typing always replaces whatever stands right of the caret. The edit
    // does the insertion itself so that the text is final when EN_UPDATE
    // parses it.
    int s = 0, e = 0;
    GetSel(s, e);
    if (ch == VK_BACK) {
        // In "12.5" with the caret after "12", this deletes from position 1 to the end and leaves
        // "1". With the caret at 0 the whole text goes.
        const int from = s == e ? std::max(0, s - 1) : std::min(s, e);
        SetSel(from, -1);
        ReplaceSel("");
        return;
    }
    if (ch < 32 || ch == 127) {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    // In "12.5" with the caret after "12", typing 3 gives "123".
    SetSel(std::min(s, e), -1);
    ReplaceSel(Utf8Encode(static_cast<char32_t>(ch)).c_str());
}
