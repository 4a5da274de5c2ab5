/*
 * Turns text about its centre by a whole number of degrees. SetAngle keeps the angle, sine and
 * cosine in step, and BeginConvert calls it again so that ConvertPoint does not use values from an
 * older angle. Drawing the rubber outline stores the handle position, which FindTrackPart needs to
 * tell an edge, for a height drag, from a turn.
 */
#include "objects/effects/transforms/TextTransRotate.h"

#include <cmath>

#include "objects/shapes/GeometryFunctions.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"

namespace {}

CTextTransRotate::CTextTransRotate(CObjTextTrf* object, DWORD kind, int angle)
    : CTextTransBase(object, kind) {
    SetAngle(angle);
}

void CTextTransRotate::SetAngle(int angle) {
    // One fold is enough for the sine and cosine, which repeat every 360 degrees; -400 is merely
    // kept as -40.
    if (angle < 0)
        angle += 360;
    else if (angle > 360)
        angle -= 360;
    m_angle = angle;
    const double a = angle * kPi / 180.0;
    m_sine = std::sin(a);
    m_cosine = std::cos(a);
}

bool CTextTransRotate::BeginConvert(CTextOutline&) {
    SetAngle(m_angle);
    return true;
}

bool CTextTransRotate::ConvertPoint(POINT* p) {
    const POINT r = ToCentred(*p);
    // Both results use the unturned r, so neither coordinate spoils the other. At 20 degrees (100,
    // 0) becomes (93, 34).
    const POINT q = {TruncToInt(r.x * m_cosine - r.y * m_sine),
                     TruncToInt(r.y * m_cosine + r.x * m_sine)};
    *p = FromCentred(q);
    return true;
}

void CTextTransRotate::DrawRubberSelf(CDC* dc) {
    DrawClosed(dc, MappedBoxCorners());
    m_handle = MapRubberPoint(0, OutlineHeight() / 2);
    SetHandles(&m_handle, 1, dc);
}

int CTextTransRotate::HitTest(int x, int y) {
    return HitTestHandle(x, y) == 0 ? 0 : -1;
}

int CTextTransRotate::FindTrackPart(int x, int y) {
    if (HitTestHandle(x, y) != -1) return -1;
    const POINT m = MouseToCentred(x, y);
    const POINT h = MouseToCentred(m_handle.x, m_handle.y);
    // A handle straight above or below the centre has no slope to follow.
    const int c = h.x != 0 ? TruncToInt(static_cast<double>(h.y) / h.x * m.x) : 0;
    if (NearCentred(m, {m.x, ClampToInt(static_cast<int64_t>(c) - mptTextCenter.y)})) return 2;
    if (NearCentred(m, {m.x, ClampToInt(static_cast<int64_t>(c) + mptTextCenter.y)})) return 1;
    return -1;
}

void CTextTransRotate::BeginTrack(int, POINT* p) {
    m_part = FindTrackPart(p->x, p->y);
    // A grab on the handle or away from both edges gives -1, and DoTrack then turns the text.
    m_sizeDrag = m_part == 1 || m_part == 2;
    if (m_sizeDrag) StartHeightDrag(MouseToCentred(p->x, p->y));
}

void CTextTransRotate::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag)
        DragHeightB(m, m_part);
    else
        SetAngle(TruncToInt(GetAngleDeg(m.x, m.y, 0, 0)));
    DrawRubber(dc);
}

void CTextTransRotate::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    m_force = true;
}

void CTextTransRotate::SerializeParams(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_angle);
    } else {
        // Kept as stored; the next conversion folds it.
        int32_t angle = 0;
        ar >> angle;
        // The sine and cosine still belong to the previous angle here, so BeginConvert must run
        // before points are converted.
        m_angle = angle;
    }
}
