#pragma once
// Reasoning about turned and mirrored parameter copies: the angle a picture
// or sample shape is really drawn at, and taking a copy back to an upright,
// unmirrored state for edits that only work on upright shapes (and putting
// the turn and the mirrors back afterwards).
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CObjParaBase;

// What the angle rule needs to know of a turned and mirrored thing.
class CRotateAndInvertInterface {
public:
    virtual ~CRotateAndInvertInterface() = default;
    virtual BOOL IsRotated() const = 0;
    virtual BOOL IsMirroredH() const = 0;
    virtual BOOL IsMirroredV() const = 0;
    virtual int GetAngle() const = 0;
    virtual BOOL IsPictureOrShape() const = 0;
};

template <class T> class CRotateAndInvertProxy;

// The interface over a parameter copy: its transform bits 4, 1 and 2, its
// header angle and whether it is a picture (109) or a sample shape (111).
template <> class CRotateAndInvertProxy<CObjParaBase> : public CRotateAndInvertInterface {
public:
    explicit CRotateAndInvertProxy(const CObjParaBase* para) : m_para(para) {}
    BOOL IsRotated() const override;
    BOOL IsMirroredH() const override;
    BOOL IsMirroredV() const override;
    int GetAngle() const override;
    BOOL IsPictureOrShape() const override;

private:
    const CObjParaBase* m_para;
};

class CRotateAndInvertAngle {
public:
    explicit CRotateAndInvertAngle(const CRotateAndInvertInterface* subject) : m_subject(subject) {}
    // The angle the subject is drawn at. Pictures and sample shapes mirrored
    // in exactly one direction carry a half turn in their stored angle.
    int Compute();
    int GetResult() const { return m_angle; }

private:
    const CRotateAndInvertInterface* m_subject;
    int m_angle = 0;
};

// For each flag that is set: the rotation-applied bit brought up to date,
// then the flip about the axis (the copy's own rectangle when null).
// Returns the last flip's result (FALSE when no flag is set).
BOOL ToggleParaMirrors(CObjParaBase* para, BOOL horizontal, BOOL vertical, const RECT* axis);

class CancelRotateAndInvert {
public:
    explicit CancelRotateAndInvert(CObjParaBase* para) : m_para(para) {}
    virtual ~CancelRotateAndInvert() = default;

    // Takes the copy back to upright and unmirrored, remembering how it was.
    void Cancel(const RECT* axis);
    // Puts back what Cancel took away.
    void Restore(const RECT* axis);

    int16_t GetEffectiveAngle() const { return m_effectiveAngle; }
    int16_t GetStartAngle() const { return m_startAngle; }

private:
    bool Mirrored() const { return m_mirrorV || m_mirrorH; }
    void SetCopyAngle(int angle);

    CObjParaBase* m_para;
    BYTE m_mirrorV = 0;
    BYTE m_mirrorH = 0;
    BYTE m_rotated = 0;
    int16_t m_effectiveAngle = 0;
    int16_t m_startAngle = 0;
};
