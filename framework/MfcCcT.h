#pragma once
// The stack of control templates the pages and panes wrap their edits and
// combo boxes in. Each layer adds one thing:
//   CMfcCcT<T>        a text value buffer with read and write operations;
//   CMfcComboBoxT<T>  selection-aware reading and writing for combo boxes;
//   CNumMfcCtrl<T>    a numeric value with range, decimals and range errors;
//   CMfcCtrlMap<T>    the message map of the delayed change report, working on
//   CMfcCtrlDelay<T>  the CDelayCtrl record it supplies.
#include "framework/controls/DelayCtrl.h"
#include "framework/controls/NumText.h"
#include "platform/ui/controls/CtrlWrappers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <type_traits>

template <class T> class CMfcCcT : public T {
public:
    std::string m_value;

    // The control's window text into the value buffer.
    virtual void ReadControl() { m_value = this->m_hWnd ? this->GetWindowText() : std::string(); }
    virtual void WriteControl() {
        if (this->m_hWnd) this->SetWindowText(m_value.c_str());
    }
    virtual double ToDouble(const std::string& text) { return std::atof(text.c_str()); }
    virtual double ToLong(const std::string& text) {
        return static_cast<double>(std::atol(text.c_str()));
    }

    std::string GetValueText() {
        ReadControl();
        return m_value;
    }
    void SetValueText(const char* text) {
        m_value = text ? text : "";
        WriteControl();
    }
    void SetValueText(const std::string& text) { SetValueText(text.c_str()); }
};

template <class T> class CMfcComboBoxT : public T {
public:
    // The selected item's text, or the window text when nothing is selected.
    void ReadControl() override {
        const int sel = this->GetCurSel();
        if (sel >= 0)
            this->m_value = this->GetLBText(sel);
        else
            T::ReadControl();
    }
    // The first item beginning with the buffer's text is selected; otherwise
    // the selection is cleared and the text goes into the edit field.
    void WriteControl() override {
        if (!this->m_hWnd) return;
        const int i = FindPrefix(this->m_value);
        if (i >= 0) {
            this->SetCurSel(i);
            return;
        }
        this->SetCurSel(-1);
        this->SetWindowText(this->m_value.c_str());
    }

    int SelectString(const char* text) {
        if (!this->m_hWnd) return 0;
        const int i = FindPrefix(text ? text : "");
        this->SetCurSel(i);
        return i;
    }
    int SelectValue() {
        const int i = FindPrefix(this->m_value);
        if (i >= 0)
            this->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(this->m_value.c_str()));
        return i;
    }
    // With nothing selected, tries the edit text as a value; when no item
    // matches, selects item 0 (flag 1) or the whole edit text.
    int ReadOrSelect(int flag) {
        const int before = this->GetCurSel();
        if (before < 0) {
            T::ReadControl();
            if (SelectValue() < 0) {
                if (flag == 1)
                    this->SetCurSel(0);
                else
                    this->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
            }
        }
        return before;
    }

private:
    int FindPrefix(const std::string& text) const {
        return static_cast<int>(::SendMessage(this->m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str())));
    }
};

// Thrown by a numeric control whose owner asked for range errors.
class numctrl_rangeerror : public std::range_error {
public:
    explicit numctrl_rangeerror(int32_t value) : std::range_error(""), m_value(value) {}
    int32_t m_value;
    int32_t m_code = 1;
};

template <class T> class CNumMfcCtrl : public CMfcCcT<T> {
public:
    int32_t m_min = 0;
    int32_t m_max = 2147483647;
    int32_t m_decimals = 0;
    int32_t m_reserved = 0;
    bool m_wrap = false;
    int32_t m_scale = 1;
    bool m_throw = false;

    // The text as a number in units of 10^-decimals, floored. The decimal
    // digits are scaled exactly: "4.35" with 2 decimals is 435.
    int32_t GetValue() {
        this->ReadControl();
        int32_t v = 0;
        switch (ReadScaledNumber(this->m_value, m_decimals, ScaledRounding::Floor, &v)) {
        case ScaledRead::Above:
            v = m_max;
            break;
        case ScaledRead::Below:
            v = m_min;
            break;
        case ScaledRead::Number:
            break;
        }
        ClampToRange(v);
        return v;
    }
    void SetValue(int32_t v) {
        ClampToRange(v);
        this->m_value = FormatValue(v);
        this->WriteControl();
    }
    void ClampToRange(int32_t& v) const {
        if (v > m_max) {
            if (m_throw) throw numctrl_rangeerror(v);
            v = m_wrap ? m_min : m_max;
        } else if (v < m_min) {
            if (m_throw) throw numctrl_rangeerror(v);
            v = m_wrap ? m_max : m_min;
        }
    }
    std::string FormatValue(int32_t v) const { return FormatScaled(v, m_decimals); }
    void SetDecimals(int decimals) {
        m_decimals = decimals;
        m_scale = static_cast<int32_t>(std::lround(std::pow(10.0, decimals)));
    }
};

template <class T> class CMfcCtrlMap : public T {
public:
    static constexpr bool kIsCombo = std::is_base_of_v<CComboBox, T>;

    CMfcCtrlMap() {
        this->MapReflect(kIsCombo ? static_cast<UINT>(CBN_EDITUPDATE)
                                  : static_cast<UINT>(EN_UPDATE),
                         [this] { DelayRecord().Restart(); });
    }

protected:
    virtual CDelayCtrl& DelayRecord() = 0;

    void BindDelay() {
        if (kIsCombo)
            DelayRecord().AttachCombo(this);
        else
            DelayRecord().AttachEdit(this);
    }
    int OnCreate(CREATESTRUCT* cs) override {
        const int r = T::OnCreate(cs);
        if (r != -1) BindDelay();
        return r;
    }
    void OnTimer(UINT_PTR id) override {
        DelayRecord().OnTimer();
        T::OnTimer(id);
    }
    // A change typed just before the window closes is not reported.
    void OnDestroy() override {
        T::OnDestroy();
        DelayRecord().Cancel();
    }
};

template <class T> class CMfcCtrlDelay : public CMfcCtrlMap<T> {
public:
    CDelayCtrl m_delay;

protected:
    CDelayCtrl& DelayRecord() override { return m_delay; }
    // Controls from a dialog template are bound when they are subclassed.
    void PreSubclassWindow() override {
        CMfcCtrlMap<T>::PreSubclassWindow();
        this->BindDelay();
    }
};

// The instances the panes use.
using CMfcEdit = CMfcCcT<CEdit>;
using CMfcComboBox = CMfcComboBoxT<CMfcCcT<CComboBox>>;
using CNumMfcEdit = CNumMfcCtrl<CEdit>;
using CNumMfcComboBox = CMfcComboBoxT<CNumMfcCtrl<CComboBox>>;
using CDelayEdit = CMfcCtrlDelay<CMfcCcT<CEdit>>;
using CDelayComboBox = CMfcComboBoxT<CMfcCtrlDelay<CMfcCcT<CComboBox>>>;
using CDelayNumComboBox = CMfcComboBoxT<CMfcCtrlDelay<CNumMfcCtrl<CComboBox>>>;
