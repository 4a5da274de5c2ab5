#pragma once
// The transform of an effect text as its record keeps it: the y scale, the
// letter height and the parameters of the effect kind. The geometry of the
// 26 kinds builds on this class; the parameters travel as data.
#include <cstdint>
#include <memory>

#include "platform/core/WinTypes.h"

class CArchive;

// How one effect kind lays its parameters out after the two common values.
struct STextTransLayout {
    enum Lead : BYTE { kNone, kInt32, kInt16, kByte };
    Lead lead;    // a sign or mode value before the numbers
    BYTE numbers; // int32 values that follow
    bool slope;   // a float after the numbers
};
// The layout of an effect kind; kinds outside 1..26 have no parameters.
STextTransLayout GetTextTransLayout(DWORD effectKind);

class CTextTransBase {
public:
    explicit CTextTransBase(DWORD effectKind = 0);
    virtual ~CTextTransBase();
    CTextTransBase(const CTextTransBase&) = default;
    CTextTransBase& operator=(const CTextTransBase&) = default;

    DWORD GetEffectKind() const { return m_effectKind; }

    // The parameter record: y scale (double), letter height (int32), then
    // the kind's parameters.
    void Serialize(CArchive& ar);
    virtual void SerializeParams(CArchive& ar);

    double mScaleHeight = 0.0;
    int32_t m_letterHeight = 0;
    // The kind's sign or mode, its numbers in record order and its slope.
    int32_t m_lead = 0;
    int32_t m_numbers[4] = {0, 0, 0, 0};
    float m_slope = 0.0f;

protected:
    DWORD m_effectKind;
};

// A transform for the effect kind, owned by the caller.
std::unique_ptr<CTextTransBase> CreateTextTrans(DWORD effectKind);
