/*
 * Works out the angle at which a turned and mirrored parameter copy is drawn, and takes such a
 * copy upright and back. The proxy reads flags, angle and type from the copy at each call and
 * stores none of them. Cancel keeps the mirrors, the turn flag and the angles in its object, and
 * Restore works from these, so both must be called on the same object, Cancel first.
 */
#include "objects/pictures/RotateAndInvert.h"

#include "objects/model/ObjParaBase.h"
#include "objects/shapes/GeometryFunctions.h"

namespace {

int16_t Fold(int angle) {
    return NormalizeAngle(static_cast<int16_t>(angle));
}

} // namespace

BOOL CRotateAndInvertProxy<CObjParaBase>::IsRotated() const {
    return (m_para->GetShapeFlags() & SHAPE_ROTATED) != 0;
}

BOOL CRotateAndInvertProxy<CObjParaBase>::IsMirroredH() const {
    return (m_para->GetShapeFlags() & SHAPE_MIRRORH) != 0;
}

BOOL CRotateAndInvertProxy<CObjParaBase>::IsMirroredV() const {
    return (m_para->GetShapeFlags() & SHAPE_MIRRORV) != 0;
}

int CRotateAndInvertProxy<CObjParaBase>::GetAngle() const {
    return m_para->GetAngle();
}

BOOL CRotateAndInvertProxy<CObjParaBase>::IsPictureOrShape() const {
    const WORD type = m_para->GetType();
    return type == OBJ_GRAPHIC || type == OBJ_SHAPESMPL;
}

int CRotateAndInvertAngle::Compute() {
    if (!m_subject) return m_angle = 0;
    const int a = m_subject->GetAngle();
    m_angle = a;
    const bool oneMirror = (m_subject->IsMirroredH() != 0) != (m_subject->IsMirroredV() != 0);
    // Both mirrors together, or neither, leave the stored angle as it is.
    if (m_subject->IsPictureOrShape() && oneMirror) {
        // For angles 0 to 359 the rotated case stays in that range: 30 gives 150 and 270 gives
        // 270. The other case can go negative, 30 giving -150, so a caller that stores the result
        // must fold it first.
        if (m_subject->IsRotated())
            m_angle = a > 180 ? 540 - a : 180 - a;
        else
            m_angle = a - 180;
    }
    return m_angle;
}

BOOL ToggleParaMirrors(CObjParaBase* para, BOOL horizontal, BOOL vertical, const RECT* axis) {
    if (!para) return FALSE;
    BOOL result = FALSE;
    if (horizontal) {
        para->UpdateRotatedFlag();
        result = para->FlipHorizontal(axis);
    }
    if (vertical) {
        para->UpdateRotatedFlag();
        result = para->FlipVertical(axis);
    }
    return result;
}

void CancelRotateAndInvert::SetCopyAngle(int angle) {
    m_para->Header().angle = Fold(angle);
}

void CancelRotateAndInvert::Cancel(const RECT* axis) {
    if (!m_para) return;
    const BYTE flags = m_para->GetShapeFlags();
    m_mirrorV = (flags & SHAPE_MIRRORV) ? 1 : 0;
    m_mirrorH = (flags & SHAPE_MIRRORH) ? 1 : 0;
    m_rotated = (flags & SHAPE_ROTATED) ? 1 : 0;
    m_effectiveAngle = m_startAngle = static_cast<int16_t>(m_para->GetAngle());

    if (!Mirrored()) {
        // The geometry stays as it is: only the angle is forgotten.
        m_para->Header().angle = 0;
        m_para->SetCornerMode(FALSE);
        return;
    }
    // With the turn flag set the mirrors come off first, and the angle is read again afterwards
    // because the flips may change it. Both angle fields then hold that later value.
    if (m_rotated) {
        ToggleParaMirrors(m_para, m_mirrorH, m_mirrorV, axis);
        m_effectiveAngle = m_startAngle = static_cast<int16_t>(m_para->GetAngle());
        if (m_effectiveAngle != 0) {
            m_para->Rotate(static_cast<int16_t>(-m_effectiveAngle), FALSE);
            SetCopyAngle(m_para->GetAngle() - m_effectiveAngle);
            m_para->SetCornerMode(m_para->GetAngle() != 0);
        }
        return;
    }
    CRotateAndInvertProxy<CObjParaBase> proxy(m_para);
    // Same half-turn rule as in Compute: a picture with one mirror and angle 210 is turned back by
    // 30, leaving 180 in the header until the mirrors are toggled.
    if (proxy.IsPictureOrShape() && m_mirrorH != m_mirrorV)
        m_effectiveAngle = static_cast<int16_t>(m_startAngle - 180);
    if (m_effectiveAngle != 0) {
        m_para->Rotate(static_cast<int16_t>(-m_effectiveAngle), FALSE);
        SetCopyAngle(m_startAngle - m_effectiveAngle);
        m_para->SetCornerMode(m_startAngle != m_effectiveAngle);
    }
    ToggleParaMirrors(m_para, m_mirrorH, m_mirrorV, axis);
}

void CancelRotateAndInvert::Restore(const RECT* axis) {
    if (!m_para) return;
    if (!Mirrored()) {
        SetCopyAngle(m_effectiveAngle);
        m_para->SetCornerMode(m_effectiveAngle != 0);
        m_para->Rotate(m_effectiveAngle, FALSE);
        return;
    }
    // The steps run in the reverse order of Cancel: here the turn and then the mirrors, below the
    // mirrors and then the turn.
    if (m_rotated) {
        if (m_effectiveAngle != 0) {
            m_para->Rotate(m_effectiveAngle, FALSE);
            SetCopyAngle(m_effectiveAngle);
            m_para->SetCornerMode(TRUE);
        }
        ToggleParaMirrors(m_para, m_mirrorH, m_mirrorV, axis);
        return;
    }
    ToggleParaMirrors(m_para, m_mirrorH, m_mirrorV, axis);
    if (m_effectiveAngle != 0) {
        SetCopyAngle(m_para->GetAngle() + m_effectiveAngle);
        m_para->Rotate(m_effectiveAngle, FALSE);
        m_para->SetCornerMode(TRUE);
    }
}
