#pragma once
// Edits for integers and fixed-point numbers with a range, an up-down buddy
// and the delayed change report; the angle variant snaps to quarter turns;
// the corner-rounding rate's delayed numeric combo box.
#include "framework/MfcCcT.h"
#include "framework/controls/DelayCtrl.h"
#include "platform/ui/controls/CtrlWrappers.h"

#include <cstdint>

class CNumEdit2;

// Steps its buddy edit: the range is sent as (maximum, minimum) and the
// delta is subtracted, so the up arrow raises the value.
class CSpinButtonCtrl2 : public CSpinButtonCtrl {
public:
    CSpinButtonCtrl2();

protected:
    void OnDeltaPos(NMHDR* nm, LRESULT* result);
};

class CNumEdit2 : public CEdit {
public:
    CNumEdit2();
    ~CNumEdit2() override;

    int32_t m_min = INT32_MIN;
    int32_t m_max = INT32_MAX;
    bool m_wrap = false;
    CDelayCtrl m_delay;
    int32_t m_decimals = 0;
    int32_t m_accelExponent = 0;
    bool m_inChange = false;
    CSpinButtonCtrl2 m_spin;

    virtual void SetAccel();
    virtual void Clamp(int32_t& v);

    int32_t GetValue();
    void SetValue(int32_t v);
    void Reformat() { SetValue(GetValue()); }
    void UpdateSpinRange();
    void SetSpinPos(int32_t v);
    static int32_t ParseFixed(const std::string& text, int decimals);

protected:
    void PreSubclassWindow() override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnChangeReflect();
    void AttachSpin(HWND spin);
};

// Angles: normalised into 0-359, then snapped to the nearest quarter turn.
class CNumEdit3 : public CNumEdit2 {
public:
    void SetAccel() override;
    void Clamp(int32_t& v) override;
};

class CRoundRateComboBox : public CMfcComboBoxT<CMfcCtrlDelay<CNumMfcCtrl<CComboBox>>> {
public:
    // The item whose number equals the buffer's is selected; otherwise the
    // text becomes "%2d%%" of it with nothing selected.
    void WriteControl() override;
};
