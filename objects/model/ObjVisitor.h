#pragma once
// The one-operation interface through which lists and sets hand their objects
// to drawers, collectors and editing operations. Visitors only borrow the
// objects they are shown.
#include "platform/core/WinTypes.h"

class CObjBase;

class CDMObjVisitor {
public:
    virtual ~CDMObjVisitor() = default;
    // TRUE stops the walk.
    virtual BOOL Visit(CObjBase* obj) = 0;
};
