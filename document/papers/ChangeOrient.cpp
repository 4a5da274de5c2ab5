/*
 * Moves the objects of one label's set to where they belong after the label turns. Apply settles
 * the label size, and RelayArray sends each object through RelayObject, which picks a handler by
 * type. With m_targetManager set, the handlers change clones in another set and leave the source
 * alone; without it they change the objects in place. Except for backgrounds, whose picture goes
 * through RelayObject again, a handler takes a para from the object and changes the result only
 * after the label check, which RelayOther skips for label -1.
 */
#include "document/papers/ChangeOrient.h"

#include <cmath>

#include "document/VRNDoc.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitors.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Exception.h"
#include "platform/core/Pi.h"

namespace {

// Hostile files can hold any coordinates: the sums are taken in 64 bits and
// the differences wrap as 32-bit arithmetic does.
POINT Centre(const RECT& r) {
    return POINT{static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                 static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)};
}

POINT Between(POINT to, POINT from) {
    return POINT{WrapSub(to.x, from.x), WrapSub(to.y, from.y)};
}

// Into 0..359: a negative value takes the remainder plus 360, 360 or more
// the remainder.
int16_t Fold360(int angle) {
    // -90 becomes 270. -360 gives 0 + 360, which the second test brings back to 0.
    if (angle < 0) angle = angle % 360 + 360;
    if (angle >= 360) angle %= 360;
    return static_cast<int16_t>(angle);
}

std::unique_ptr<CObjParaBase> TakePara(CObjBase* obj) {
    std::unique_ptr<CObjParaBase> para = obj->CreatePara();
    if (!para) AfxThrowMemoryException();
    return para;
}

} // namespace

CChangeOrient::~CChangeOrient() = default;

// length is the label's extent, before the turn, along the axis that gets reversed. With length
// 100 and b (10, 20, 30, 50), d 90 gives (50, 10, 80, 30); any other d is taken as the opposite
// turn and gives (20, 70, 50, 90).
RECT CChangeOrient::TurnRect(const RECT& b, int length, int16_t d) {
    if (d == 90) return RECT{WrapSub(length, b.bottom), b.left, WrapSub(length, b.top), b.right};
    return RECT{b.top, WrapSub(length, b.right), b.bottom, WrapSub(length, b.left)};
}

BOOL CChangeOrient::CheckInLabel(CObjParaBase* para) const {
    return m_doc && m_doc->CheckInLabel(para, FALSE, m_label);
}

CDMObjArray* CChangeOrient::Apply(CVRNDoc* doc) {
    m_doc = doc;
    CDMObjSet* set = doc->GetObjSetMgr().FindSet(m_label);
    if (m_width == 0 && m_height == 0) {
        const CRect r = doc->GetLabelRect(m_label, TRUE);
        m_width = r.Width();
        m_height = r.Height();
    }
    // Set before the objects are relayed, so CheckInLabel asks a document that already has the new
    // angle. It is left alone when the result goes to another manager.
    if (!m_targetManager) doc->GetObjSetMgr().SetSetAngle(m_label, m_toAngle);
    if (!set) return nullptr;
    return RelayArray(*set);
}

CDMObjArray* CChangeOrient::RelayArray(CDMObjArray& array) {
    CDMObjArray* target = m_targetManager ? m_targetManager->AddSet(m_label) : nullptr;
    const int count = array.GetSize();
    for (int i = 0; i < count; ++i)
        if (CObjBase* obj = array.GetObjAt(i)) RelayObject(obj, target, FALSE);
    return m_targetManager ? target : &array;
}

CObjBase* CChangeOrient::RelayObject(CObjBase* obj, CDMObjArray* target, BOOL placeAtOrigin) {
    // A zero turn does nothing, so no clone is made either.
    if (!obj || Difference() == 0) return nullptr;
    switch (obj->GetType()) {
    case OBJ_TEXTCIR:
        return RelayCircleText(obj, target);
    case OBJ_GROUP:
        return RelayGroup(obj, target);
    case OBJ_EDGE:
        return RelayBackground(obj, target);
    default:
        return RelayOther(obj, target, placeAtOrigin);
    }
}

CObjBase* CChangeOrient::RelayCircleText(CObjBase* obj, CDMObjArray* target) {
    CObjBase* clone = (m_targetManager && target) ? target->CloneObject(*obj) : nullptr;
    std::unique_ptr<CObjParaBase> para = TakePara(obj);
    para->LoadFromObject(obj);
    auto* circle = static_cast<CObjTextCir*>(obj);
    const RECT r = obj->GetHeader().rect;
    const int16_t d = Difference();
    const double theta = (circle->CirData().startAngle + d) * kRadiansPerDegree;
    const int radius = circle->CirData().radius;
    // m_width and m_height belong to the label at angle 0, so they swap for a turned label.
    const POINT centre =
        m_toAngle != 0 ? POINT{m_height / 2, m_width / 2} : POINT{m_width / 2, m_height / 2};
    // dx and dy lead from the frame's corner to the text's start point on the circle, with angle 0
    // at the top and running clockwise. For centre (100, 60), radius 50, angle 90 and corner (100,
    // 10), the point is (150, 60) and the offset (50, 50).
    const int dx =
        WrapAdd(WrapSub(static_cast<int>(std::trunc(std::sin(theta) * radius)), r.left), centre.x);
    const int dy =
        WrapSub(WrapSub(centre.y, static_cast<int>(std::trunc(std::cos(theta) * radius))), r.top);
    // When the check below fails, the object or its clone is returned as it was.
    CObjBase* result = m_targetManager ? clone : obj;
    if (CheckInLabel(para.get())) {
        if (m_targetManager) {
            if (clone) {
                para->StoreToObject(clone);
                auto* c = static_cast<CObjTextCir*>(clone);
                c->CirData().centre = centre;
                c->OffsetBy(POINT{dx, dy});
                c->CirData().radius = static_cast<WORD>(radius);
            }
        } else {
            circle->CirData().centre = centre;
            circle->SetRotateCenter(centre);
            circle->OffsetBy(POINT{dx, dy});
            circle->CirData().radius = static_cast<WORD>(radius);
        }
        if (result) static_cast<CObjTextCir*>(result)->PlaceFrameOnArc(nullptr);
    }
    return result;
}

CObjBase* CChangeOrient::RelayGroup(CObjBase* obj, CDMObjArray* target) {
    CObjBase* clone = (m_targetManager && target) ? target->CloneObject(*obj) : nullptr;
    std::unique_ptr<CObjParaBase> para = TakePara(obj);
    const int16_t d = Difference();
    para->Header().angle = Fold360(obj->GetAngle() + d);
    CObjBase* result = m_targetManager ? clone : obj;
    if (result && CheckInLabel(para.get())) {
        const RECT b = para->GetUprightRect();
        const RECT n = TurnRect(b, m_height, d);
        RotateGroupChildren(static_cast<CObjGroup*>(result), para.get(), d, nullptr);
        result->OffsetBy(Between(Centre(n), Centre(b)));
    }
    return result;
}

CObjBase* CChangeOrient::RelayBackground(CObjBase* obj, CDMObjArray* target) {
    auto* edge = static_cast<CObjEdge*>(obj);
    if (m_targetManager) {
        CObjBase* clone = target ? target->CloneObject(*obj) : nullptr;
        auto* edgeClone = static_cast<CObjEdge*>(clone);
        if (edgeClone && edgeClone->HasPicture()) {
            // This second instance gets no target manager, so it turns the clone's picture in
            // place rather than cloning it again.
            CChangeOrient picture;
            picture.m_label = m_label;
            picture.m_width = m_width;
            picture.m_height = m_height;
            picture.m_doc = m_doc;
            picture.m_fromAngle = 0;
            picture.m_toAngle = -90;
            picture.RelayObject(&edgeClone->GetPicture(), nullptr, TRUE);
        }
        return clone;
    }
    if (edge->HasPicture()) RelayObject(&edge->GetPicture(), target, TRUE);
    return obj;
}

CObjBase* CChangeOrient::RelayOther(CObjBase* obj, CDMObjArray* target, BOOL placeAtOrigin) {
    CObjBase* clone = (m_targetManager && target) ? target->CloneObject(*obj) : nullptr;
    std::unique_ptr<CObjParaBase> para = TakePara(obj);
    const int16_t d = Difference();
    const int16_t angle = Fold360(NormalizeAngle(static_cast<int16_t>(obj->GetAngle() + d)));
    para->Header().angle = angle;
    const BOOL freeForm = (para->GetShapeFlags() & SHAPE_FREEFORM) != 0;
    POINT corners[4];
    RECT bounds;
    if (freeForm) {
        // The corners are taken before SetRect changes the box and put back after it, so the free
        // shape is kept.
        para->GetCornerPolygon(corners);
        para->SetRect(*para->GetBounds(&bounds), FALSE);
        para->SetCorners(corners);
    }
    para->Rotate(d, !freeForm);
    if (angle != 0 || freeForm) para->SetCornerMode(TRUE);
    const RECT b = para->GetUprightRect();
    // The side of the label before the turn is needed. For a 200 x 100 label, d 90 towards a
    // non-zero angle uses the height 100; d 90 back to angle 0 starts from a label standing 100 x
    // 200 and uses 200.
    int length;
    if (d == 90)
        length = m_toAngle != 0 ? m_height : m_width;
    else
        length = m_fromAngle != 0 ? m_height : m_width;
    const RECT n = TurnRect(b, length, d);
    POINT offset = Between(Centre(n), Centre(b));
    if (placeAtOrigin) {
        RECT turned;
        para->GetRotatedBounds(&turned);
        offset = Between(POINT{0, 0}, POINT{turned.left, turned.top});
    }
    para->Offset(offset);
    CObjBase* result = m_targetManager ? clone : obj;
    if (m_label == -1 || CheckInLabel(para.get())) {
        // The offset was for the check alone. It is taken back because OffsetBy moves the stored
        // object below, and the shift would otherwise count twice.
        para->Offset(Between(POINT{0, 0}, offset));
        if (freeForm) {
            para->GetCornerPolygon(corners);
            // The corners just read already hold the turn, so the angle goes to 0.
            para->Header().angle = 0;
            para->SetRect(*para->GetBounds(&bounds), FALSE);
            para->SetCorners(corners);
        }
        if (result) {
            para->StoreToObject(result);
            result->OffsetBy(offset);
        }
    }
    return result;
}
