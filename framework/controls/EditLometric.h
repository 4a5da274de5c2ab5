#pragma once
// Lengths typed in millimetres with one decimal and stored as whole units of
// 0.1 mm: the edit shows and parses the value, the up-down control after it
// holds the range and steps by 0.1 mm. The value lives in the edit window's
// user-data word (signed 16 bits, sign-extended), so any code holding the
// window can read it.
#include "platform/ui/controls/CtrlWrappers.h"

#include <cstdint>

class CSpinLometric : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CSpinLometric)
public:
    CSpinLometric();
    // Pulls the position into the range, sets it and, when the edit holds
    // another value, writes the position into the edit as "%.1f".
    void SetPos(int pos);
    // The smaller of the two range ends is the minimum.
    int ClampToRange(int pos) const;

protected:
    void OnDeltaPos(NMHDR* nm, LRESULT* result);
};

class CEditLometric : public CEdit {
    DECLARE_DYNAMIC(CEditLometric)
public:
    static constexpr UINT_PTR kCorrectionTimer = 32700;
    // The user-data word before the first value: equal to no 16-bit value.
    static constexpr LONG_PTR kNoValue = 0x8000;

    CEditLometric();

    BOOL m_outOfRange = FALSE;

    double GetValueMM() const;
    void SetValueMM(double mm);
    // Stores a value in millimetres (truncated to 0.1 mm, pulled into the range).
    void SetValue(double mm);
    void SetValueTenths(int v);
    int16_t StoredTenths() const;

protected:
    void PreSubclassWindow() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
    void OnUpdateReflect();
    void WriteTenths(int v);
};

// The stored value of a length edit window.
int16_t LometricValueOf(HWND edit);
