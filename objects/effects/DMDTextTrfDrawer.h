#pragma once
// Draws an effect text: flat and shadowed effects through the object's
// transform, the 3-D decoration through its 3-D model, both with the
// viewport origin moved to the object's anchor.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjTextTrf;

class CDMDTextTrfDrawer {
public:
    CDMDTextTrfDrawer(CDC* dc, CObjTextTrf* object) : m_dc(dc), m_object(object) {}

    void Draw(CRgn* clip, const POINT* offset);
    void DrawFlat(const POINT* offset);
    void Draw3D(const POINT* offset);

private:
    // The viewport origin moved to the anchor plus the offset; the old
    // origin is answered.
    POINT MoveOrigin(const POINT* offset);

    CDC* m_dc;
    CObjTextTrf* m_object;
};
