#pragma once
// Operations over the children of a group (locking, turning, mirroring) and
// turning or resizing one object through its parameter copy, with the small
// angle, size and kind functions the views, panes and document use.
// Angles are whole degrees, clockwise on the page.
#include <cstdint>

#include "objects/model/ObjVisitor.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CObjBase;
class CObjGroup;
class CObjParaBase;

class CDMObjLocker : public CDMObjVisitor {
public:
    explicit CDMObjLocker(BOOL lock) : m_lock(lock) {}
    BOOL Visit(CObjBase* obj) override;

private:
    BOOL m_lock;
};

// Turns every child of a group about one centre.
class CGroupChildRotateVistor : public CDMObjVisitor {
public:
    CGroupChildRotateVistor(int16_t angle, POINT centre) : m_angle(angle), m_centre(centre) {}
    BOOL Visit(CObjBase* obj) override;

private:
    int16_t m_angle;
    POINT m_centre;
};

// Mirrors every child of a group about the vertical (horizontal flag set)
// or horizontal line through the centre. Texts and backgrounds stay.
class CGroupChildMirrorVistor : public CDMObjVisitor {
public:
    CGroupChildMirrorVistor(POINT centre, BOOL horizontal)
        : m_centre(centre), m_horizontal(horizontal) {}
    BOOL Visit(CObjBase* obj) override;

private:
    POINT m_centre;
    BOOL m_horizontal;
};

// Turns the children by angle about the centre (the group's middle when
// null) and rebuilds the group's copy; the caller stores the copy.
void RotateGroupChildren(CObjGroup* group, CObjParaBase* para, int16_t angle, const POINT* centre);
void MirrorGroupChildren(CObjGroup* group, BOOL horizontal);
// FALSE for null, a background and a kind without a parameter copy.
BOOL RotateObjectTo(CObjBase* obj, int angle);
// FALSE only for a group's copy.
BOOL RotateParaTo(CObjParaBase* para, int angle);
// A copy whose width or height is what no percentage can scale is left as it is.
void SetParaSize(CObjParaBase* para, SIZE size);

// Into 0..359; returns the number of whole turns taken off.
int NormalizeAngle360(int16_t& angle);
int16_t MirrorAngle(int angle);
// A size of aspect a : b (0 counts as 1) with about the rectangle's area.
SIZE* FitSizeRatio(SIZE* out, WORD a, WORD b, const RECT& rect);

BOOL IsLineOrCurve(int type);
BOOL IsNotLineOrCurve(int type);
BOOL IsNotLineOrCurve(const CObjBase* obj);
BOOL IsNotLineOrCurve(const CObjParaBase* para);
BOOL IsImageOrSampleShape(int type);
BOOL IsImageOrSampleShape(const CObjBase* obj);
BOOL IsImageOrSampleShape(const CObjParaBase* para);
// The fill-kind word of rectangles, ellipses and sample shapes; 0 otherwise.
WORD GetShapeAttrWord(const CObjBase* obj);
// The line width of lines, rectangles, ellipses and curves; 0 otherwise.
WORD GetLineWidthOfShape(const CObjBase* obj);
