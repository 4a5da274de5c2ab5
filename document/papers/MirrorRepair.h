#pragma once
// Older versions stored a mirrored rectangle or ellipse as a flag that the
// drawing no longer honours: loading turns such mirroring into the
// equivalent rotation. The visitor never stops a walk.
#include "objects/model/ObjVisitor.h"

class InvalidMirrorCollectFunctor : public CDMObjVisitor {
public:
    BOOL Visit(CObjBase* obj) override;
};
