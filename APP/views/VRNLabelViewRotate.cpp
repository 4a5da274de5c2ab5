// Turning one object of the label by a number of degrees, as the angle
// fields of the panes ask. A turn that would leave the placeable area is
// put back and leaves no undo step.
#include <memory>

#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjVisitors.h"
#include "platform/ui/WinApi.h"

namespace {

// The area a turned copy must keep inside the label: its bounds, and for a
// text on a circle the whole circle.
CRect PlacementRect(CObjParaBase* para) {
    if (auto* circle = dynamic_cast<CObjParaTextCir*>(para)) {
        const TextCirData& c = circle->CirData();
        return CRect(c.centre.x - c.radius, c.centre.y - c.radius, c.centre.x + c.radius,
                     c.centre.y + c.radius);
    }
    RECT r;
    para->GetBounds(&r);
    CRect out(r);
    out.NormalizeRect();
    return out;
}

} // namespace

void CVRNLabelView::RotateObj(CObjBase* obj, int delta, BOOL recordUndo, BOOL validate) {
    if (!obj || obj->GetType() == OBJ_EDGE) return;
    EndTransformMode();
    int16_t newAngle = static_cast<int16_t>((obj->GetAngle() + delta) % 360);
    NormalizeAngle360(newAngle);
    std::unique_ptr<CObjParaBase> para = obj->CreatePara();
    if (!para) throw std::bad_alloc();

    bool accepted = true;
    {
        std::unique_ptr<CStUndoModifyRegister> reg;
        if (recordUndo) {
            reg = std::make_unique<CStUndoModifyRegister>(GetDoc(), 1, PACKET_OBJECT,
                                                          OPERATION_GROUP, obj->GetType(),
                                                          static_cast<int>(obj->GetId()));
            reg->SetView(this);
        }
        InvalidateObj(obj, TRUE);
        para->Header().angle = newAngle;
        if (auto* group = dynamic_cast<CObjGroup*>(obj)) {
            RotateGroupChildren(group, para.get(), static_cast<int16_t>(delta), nullptr);
            para->StoreToObject(group);
            if (validate && !CheckPlaceableRect(PlacementRect(para.get()), TRUE)) accepted = false;
        } else {
            const BYTE flags = para->GetShapeFlags();
            const bool freeForm = (flags & SHAPE_FREEFORM) != 0;
            int step = newAngle;
            if (freeForm) {
                POINT corners[4];
                para->GetCornerPolygon(corners);
                RECT bounds;
                para->GetBounds(&bounds);
                para->SetRect(bounds, TRUE);
                para->SetCorners(corners);
                step = delta;
            } else if (flags & (SHAPE_CORNERMODE | SHAPE_MIRRORH | SHAPE_MIRRORV)) {
                step = newAngle - obj->GetAngle();
            } else if (IsLineOrCurve(obj->GetType())) {
                step = delta;
            } else {
                para->SetRect(obj->GetRect(), TRUE);
            }
            para->Rotate(static_cast<int16_t>(step), freeForm ? FALSE : TRUE);
            if (IsLineOrCurve(obj->GetType())) para->Header().angle = 0;
            para->SetCornerMode(para->GetAngle() != 0 || freeForm);
            if (validate && !CheckPlaceableRect(PlacementRect(para.get()), TRUE)) {
                accepted = false;
            } else {
                if (freeForm) {
                    POINT corners[4];
                    para->GetCornerPolygon(corners);
                    para->Header().angle = 0;
                    RECT bounds;
                    para->GetBounds(&bounds);
                    para->SetRect(bounds, TRUE);
                    para->SetCorners(corners);
                }
                para->StoreToObject(obj);
            }
        }
        // A refused turn is put back at once and records nothing: an undone
        // step above the cursor would bring it back with redo.
        if (!accepted && reg) reg->Restore();
        InvalidateObj(obj, TRUE);
    }
    m_lastRotateRefused = !accepted;
}
