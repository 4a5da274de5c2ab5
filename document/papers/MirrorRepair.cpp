/*
 * Replaces the mirror flags of rectangles and ellipses by an angle. A matching object is unpacked
 * into a parameter object, changed there and written back with StoreToObject; objects of other
 * types or without a mirror flag are left untouched.
 */
#include "document/papers/MirrorRepair.h"

#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjVisitors.h"

BOOL InvalidMirrorCollectFunctor::Visit(CObjBase* obj) {
    if (obj->GetType() != OBJ_RECT && obj->GetType() != OBJ_ELLIPSE) return FALSE;
    if ((obj->GetShapeFlags() & (SHAPE_MIRRORH | SHAPE_MIRRORV)) == 0) return FALSE;
    std::unique_ptr<CObjParaBase> para = obj->CreatePara();
    if (!para) return FALSE;
    int16_t a = static_cast<int16_t>(obj->GetAngle());
    // A copy taken before the flips, so the vertical test below still sees the original flags.
    // With both flags set, the angle passes through MirrorAngle twice.
    const BYTE flags = para->GetShapeFlags();
    if (flags & SHAPE_ROTATED) {
        if (flags & SHAPE_MIRRORH) {
            para->FlipHorizontal(nullptr);
            a = MirrorAngle(a);
        }
        if (flags & SHAPE_MIRRORV) {
            para->FlipVertical(nullptr);
            a = MirrorAngle(a);
        }
        NormalizeAngle360(a);
        para->Header().angle = a;
        para->SetRect(para->GetUprightRect(), TRUE);
        para->Rotate(a, TRUE);
    } else {
        if (flags & SHAPE_MIRRORH) para->SetMirrorH(FALSE);
        if (flags & SHAPE_MIRRORV) para->SetMirrorV(FALSE);
        para->SetRect(para->GetUprightRect(), TRUE);
        para->SetCornerMode(FALSE);
        para->Rotate(a, TRUE);
        NormalizeAngle360(a);
        para->Header().angle = a;
    }
    if (a != 0) para->SetCornerMode(TRUE);
    para->StoreToObject(obj);
    return FALSE;
}
