#pragma once
// The editable parameter copy of one drawable object: header, name, merge
// column and rotated frame, with the geometry operations that tools, panes
// and commands apply before the copy is written back into its object.
// One subclass per kind adds the kind's own data.
#include <cstdint>
#include <string>

#include "merge/LinkType.h"
#include "objects/model/ObjBase.h"
#include "objects/shapes/RectRotor.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;

class CObjParaBase {
public:
    // Left unset: only for a copy that is loaded at once.
    CObjParaBase();
    explicit CObjParaBase(WORD type);
    CObjParaBase(const CObjParaBase&) = default;
    CObjParaBase& operator=(const CObjParaBase&) = default;
    virtual ~CObjParaBase();

    // --- virtual operations, in the order of the original table -----------
    virtual void Reset();
    virtual void LoadFromObject(const CObjBase* obj);
    virtual void StoreToObject(CObjBase* obj);
    // FALSE (nothing changed) for a percentage outside 1..1000 unless free-form.
    virtual BOOL ScaleXY(int16_t percentX, int16_t percentY);
    // FALSE for a percentage outside 1..1000 or a side leaving 16..6553.
    virtual BOOL Zoom(int16_t percent);
    // Through truncated percentages: the size reached may fall short of the
    // one asked for. FALSE for a zero size (unless free-form) and for a copy
    // without width or height, which no percentage can scale.
    virtual BOOL SetSize(int32_t width, int32_t height);
    virtual void SetRect(const RECT& r, BOOL recentre);
    virtual BOOL FlipHorizontal(const RECT* axis);
    virtual BOOL FlipVertical(const RECT* axis);
    virtual void UpdateRotatedFlag();
    virtual void SetMirrorH(BOOL on);
    virtual void SetMirrorV(BOOL on);
    virtual void Rotate(int16_t angle, BOOL recentre);
    virtual void Recalc();
    virtual RECT* GetBounds(RECT* out);
    virtual POINT* GetBoundsPolygon(POINT out[4]);
    virtual RECT* GetRect(RECT* out);
    virtual void Offset(POINT d);
    virtual RECT* GetRotatedBounds(RECT* out) const;
    virtual POINT* GetTopLeft(POINT* out) const;
    virtual POINT* GetTopRight(POINT* out) const;
    virtual POINT* GetBottomLeft(POINT* out) const;
    virtual POINT* GetBottomRight(POINT* out) const;
    virtual POINT* GetCornerPolygon(POINT out[4]) const;
    // The number of points written.
    virtual int GetPolygon(POINT* out) const;
    // The number of handles written (at most 12); the base has none.
    virtual int GetHandles(POINT* points, int* ids, CDC* dc);
    // Lines and curves are their points: this brings the frame and the
    // rotation ring to where the points are, once they have moved. The other
    // kinds' frames are their own, and it changes nothing.
    virtual void FitFrameToPoints() {}

    // --- non-virtual ------------------------------------------------------------
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void CopyCommonFrom(const CObjParaBase& other);
    void SetCornerMode(BOOL on);
    void SetFreeForm() { m_header.shapeFlags |= SHAPE_FREEFORM; }
    void ClearFlags() { m_header.shapeFlags = 0; }
    void SetRotated(BOOL on);
    // Top-left, top-right, bottom-right, bottom-left into rotor corners 0, 1, 3, 2.
    void SetCorners(const POINT corners[4]);
    void SetAngle(int degrees) { m_rotor.SetAngle(degrees); }
    POINT* TurnPoint(POINT* out, POINT in, double cx, double cy) const {
        return m_rotor.TurnPoint(out, in, cx, cy);
    }
    // out 0-3 = the inputs (top-left, top-right, bottom-right, bottom-left),
    // 4-7 the midpoints of the left, right, top and bottom edges. out may be in.
    static void GetEdgeMidpoints(POINT out[8], const POINT in[4]);

    WORD GetType() const { return m_header.type; }
    const ObjHeader& GetHeader() const { return m_header; }
    ObjHeader& Header() { return m_header; }
    CRect GetUprightRect() const { return CRect(m_header.rect); }
    int GetAngle() const { return m_header.angle; }
    BYTE GetShapeFlags() const { return m_header.shapeFlags; }
    const CRectRotor& GetRotor() const { return m_rotor; }
    CRectRotor& GetRotor() { return m_rotor; }
    CLinkType& GetLink() { return m_link; }
    const CLinkType& GetLink() const { return m_link; }

protected:
    // The standard twelve handles: corners, edge midpoints and the rotation
    // ring 14 device pixels outside the upright rectangle.
    int GetStandardHandles(POINT* points, int* ids, CDC* dc);
    // The same with the ring turned by ringAngle instead of the header angle.
    int GetStandardHandles(POINT* points, int* ids, CDC* dc, int ringAngle);
    // The standard twelve handles around the given corners (top-left,
    // top-right, bottom-right, bottom-left) with the ring turned by ringAngle.
    int GetHandlesAround(const POINT corners[4], POINT* points, int* ids, CDC* dc,
                         int ringAngle) const;
    // Entries 0-7 of the standard list (corners and edge midpoints): 8.
    int GetCornerHandles(POINT* points, int* ids, CDC* dc);
    // The four rotation handles of the standard list (ids 8, 9, 11, 10): the
    // upright rectangle inflated by the ring distance, turned by ringAngle.
    void GetRotateRingHandles(POINT* points, int* ids, CDC* dc, int ringAngle) const;
    // Scales the upright width and height, keeping left and top.
    void ScaleUpright(int32_t px, int32_t py);
    // The frame SetRect makes of the rectangle: two units wide and high at least.
    static RECT MinimumFrame(const RECT& r);

    CLinkType m_link;
    ObjHeader m_header{};
    std::string m_name;
    CRectRotor m_rotor;
};
