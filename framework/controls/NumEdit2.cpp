/*
 * Keeps the number in an edit within its range, whether typed, stepped by the up-down buddy or set
 * by code, and matches a percentage to the items of a combo box. The window text is the only store
 * of the value: GetValue parses and clamps it, SetValue clamps, formats and moves the buddy. A
 * text change restarts the delay, and when its timer fires the text is rewritten in normal form
 * before m_delay handles the timer.
 */
#include "framework/controls/NumEdit2.h"

#include "framework/controls/NumText.h"
#include "symbols/ObjBarcode.h"

#include <cstdio>
#include <cstdlib>

// ---- the buddy -----------------------------------------------------------------------
CSpinButtonCtrl2::CSpinButtonCtrl2() {
    MapNotifyReflect(UDN_DELTAPOS, [this](NMHDR* nm, LRESULT* result) { OnDeltaPos(nm, result); });
}

void CSpinButtonCtrl2::OnDeltaPos(NMHDR* nm, LRESULT* result) {
    auto* ud = reinterpret_cast<NMUPDOWN*>(nm);
    HWND buddy = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0));
    // A buddy that is not a CNumEdit2 fails the cast and is left alone. An up step arrives as
    // delta -1, so 5 becomes 5 - (-1) = 6.
    if (auto* edit = dynamic_cast<CNumEdit2*>(CWnd::FromHandlePermanent(buddy)))
        edit->SetValue(edit->GetValue() - ud->iDelta);
    *result = 0;
}

// ---- the edit --------------------------------------------------------------------------
CNumEdit2::CNumEdit2() {
    // The parent learns of changes only through the delayed report.
    MapReflect(EN_CHANGE, [this] { OnChangeReflect(); });
}

CNumEdit2::~CNumEdit2() {
    // The up-down window may outlive this object, so it must stop calling into m_spin first.
    if (m_spin.m_hWnd) m_spin.UnsubclassWindow();
}

int32_t CNumEdit2::ParseFixed(const std::string& text, int decimals) {
    return ParseFixedDigits(text, decimals);
}

int32_t CNumEdit2::GetValue() {
    int32_t v = 0;
    if (m_hWnd) {
        const std::string text = GetWindowText();
        if (!text.empty()) v = ParseFixed(text, m_decimals);
    }
    // No window or empty text counts as 0 and is clamped as well: a range of 10 to 50 gives 10, or
    // 50 when wrapping.
    Clamp(v);
    return v;
}

void CNumEdit2::SetValue(int32_t v) {
    Clamp(v);
    if (m_hWnd) SetWindowText(FormatScaled(v, m_decimals).c_str());
    SetSpinPos(v);
}

// Wrapping jumps to the opposite end without carrying the excess: in 0 to 359, both 360 and 365
// become 0, and -1 becomes 359.
void CNumEdit2::Clamp(int32_t& v) {
    if (v > m_max) {
        v = m_wrap ? m_min : m_max;
        if (m_wrap) SetSpinPos(v);
    } else if (v < m_min) {
        v = m_wrap ? m_max : m_min;
        if (m_wrap) SetSpinPos(v);
    }
}

void CNumEdit2::UpdateSpinRange() {
    if (m_spin.m_hWnd)
        m_spin.SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(m_max), static_cast<LPARAM>(m_min));
}

void CNumEdit2::SetSpinPos(int32_t v) {
    if (m_spin.m_hWnd) m_spin.SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(v), 0));
}

void CNumEdit2::SetAccel() {
    if (!m_spin.m_hWnd) return;
    UINT step = 1;
    for (int i = 0; i < m_accelExponent; ++i)
        step *= 10;
    // With exponent 1 the arrows step by 10, after two seconds by 100 and after four by 300.
    UDACCEL accel[3] = {{0, step}, {2, 10 * step}, {4, 30 * step}};
    m_spin.SendMessage(UDM_SETACCEL, 3, reinterpret_cast<LPARAM>(accel));
}

void CNumEdit2::AttachSpin(HWND spin) {
    if (m_spin.m_hWnd || !m_spin.SubclassWindow(spin)) return;
    SetAccel();
    m_spin.SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CNumEdit2::PreSubclassWindow() {
    CEdit::PreSubclassWindow();
    m_delay.AttachEdit(this);
    // An up-down control directly after the edit in window order is taken as its buddy.
    HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT);
    if (next && GetClassNameString(next) == "msctls_updown32") AttachSpin(next);
}

int CNumEdit2::OnCreate(CREATESTRUCT* cs) {
    const int r = CEdit::OnCreate(cs);
    if (r == -1) return r;
    m_delay.AttachEdit(this);
    SetAccel();
    return r;
}

void CNumEdit2::OnDestroy() {
    m_delay.Cancel();
    if (m_spin.m_hWnd) m_spin.UnsubclassWindow();
    CEdit::OnDestroy();
}

void CNumEdit2::OnChangeReflect() {
    if (m_inChange) return;
    // Clamping in GetValue can move the buddy when the value wraps; a change notice caused by that
    // is dropped here.
    m_inChange = true;
    GetValue();
    m_delay.Restart();
    m_inChange = false;
}

void CNumEdit2::OnTimer(UINT_PTR id) {
    if (id == m_delay.m_timerId) {
        int32_t v = GetValue();
        Clamp(v);
        // Rewriting the text restarts the delay; the report kills it again,
        // so a burst of typing gives exactly one report.
        SetValue(v);
        m_delay.OnTimer();
    }
    CEdit::OnTimer(id);
}

void CNumEdit3::SetAccel() {
    if (!m_spin.m_hWnd) return;
    // A single entry, so holding the arrow keeps stepping by a quarter turn.
    UDACCEL accel[1] = {{0, 90}};
    m_spin.SendMessage(UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(accel));
}

void CNumEdit3::Clamp(int32_t& v) {
    if (v < 0)
        v = v % 360 + 360;
    else if (v >= 360)
        v = v % 360;
    v = SnapAngleTo90(v);
    CNumEdit2::Clamp(v);
}

// ---- the rounding rate ---------------------------------------------------------------
void CRoundRateComboBox::WriteControl() {
    if (!m_hWnd) return;
    const long n = std::atol(m_value.c_str());
    for (int i = 0, count = GetCount(); i < count; ++i) {
        // Comparing the leading numbers lets "15" match an item reading "15%".
        if (std::atol(GetLBText(i).c_str()) == n) {
            SetCurSel(i);
            return;
        }
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%2ld%%", n);
    m_value = buf;
    // Clearing the selection also empties the edit field, so the text has to be set afterwards.
    SetCurSel(-1);
    SetWindowText(m_value.c_str());
}
