#pragma once
// The sample-shape drawer (type 111): clip art given as an enhanced metafile,
// whose silhouette is filled with the object's fill colour or pattern, turned
// and mirrored with the object.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjShapeSmpl;

class CDMDShapeObjDrawer {
public:
    CDMDShapeObjDrawer(CDC* dc, CObjShapeSmpl* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDShapeObjDrawer() = default;

    void Draw(CRgn* clip, const POINT* offset);
    // The metafile of the shape: the object's own path (relative ones under
    // the application folder), else built-in shape n + 1 of the mask folder.
    // "" when that is not a regular file: paths come from documents.
    std::string GetFileName(int shapeNumber) const;
    // A plain black-on-white rendering of shape n (previews).
    void DrawEmf(CDC* dc, const RECT& rect, int shapeNumber);

private:
    CDC* m_dc;
    CObjShapeSmpl* m_obj;
};
