#pragma once
// The parameter copies of the vector kinds and of the group. Lines and curves
// are defined by their points, so their bounds, flips, turns and zoom work on
// the points; the closed shapes keep the frame geometry of the base and only
// differ in their handles.
#include <string>

#include "objects/model/ObjParaBase.h"
#include "objects/shapes/ObjShape.h"

class CObjParaLine : public CObjParaBase {
public:
    CObjParaLine();
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // The points are scaled even when the answer is FALSE (longer side below 16).
    BOOL Zoom(int16_t percent) override;
    BOOL FlipHorizontal(const RECT* axis) override;
    BOOL FlipVertical(const RECT* axis) override;
    void Rotate(int16_t angle, BOOL recentre) override;
    // The span of the two points (one unit wide or high at least).
    RECT* GetBounds(RECT* out) override;
    // The frame becomes that span with the 2-unit minimum and an upright
    // rotor on it.
    void FitFrameToPoints() override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    LineData& Data() { return m_data; }
    const LineData& Data() const { return m_data; }

private:
    RECT Span() const;

    LineData m_data{};
};

class CObjParaRect : public CObjParaBase {
public:
    CObjParaRect();
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    RectData& Data() { return m_data; }
    const RectData& Data() const { return m_data; }

private:
    RectData m_data{};
};

class CObjParaEllipse : public CObjParaBase {
public:
    CObjParaEllipse();
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // The frame's bounds grown by half the line width (one more when odd).
    RECT* GetBounds(RECT* out) override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    EllipseData& Data() { return m_data; }
    const EllipseData& Data() const { return m_data; }

private:
    EllipseData m_data{};
};

class CObjParaCurve : public CObjParaBase {
public:
    CObjParaCurve();
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    BOOL Zoom(int16_t percent) override;
    BOOL FlipHorizontal(const RECT* axis) override;
    BOOL FlipVertical(const RECT* axis) override;
    void Rotate(int16_t angle, BOOL recentre) override;
    // The box of the four control points, as the frame takes it.
    RECT* GetBounds(RECT* out) override;
    // The frame becomes that box, with an upright rotor on it.
    void FitFrameToPoints() override;
    // The four control points.
    int GetPolygon(POINT* out) const override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    BezierData& Data() { return m_data; }
    const BezierData& Data() const { return m_data; }

private:
    RECT Frame() const;

    BezierData m_data{};
};

class CObjParaShapeSmpl : public CObjParaBase {
public:
    CObjParaShapeSmpl();
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // TRUE when the flip left the copy in corner mode.
    BOOL FlipHorizontal(const RECT* axis) override;
    BOOL FlipVertical(const RECT* axis) override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    // The shape file in its stored form.
    std::string GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& stored) { m_fileName = stored; }
    ShapeSmplData& Data() { return m_data; }
    const ShapeSmplData& Data() const { return m_data; }

private:
    // The angle a flip leaves: the mirror image of the old one.
    BOOL AfterFlip();

    ShapeSmplData m_data{};
    std::string m_fileName;
};

// A group's copy holds only the common part; its children are not copied.
class CObjParaGroup : public CObjParaBase {
public:
    CObjParaGroup();
    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // Corners and edge midpoints only: a group shows no rotation handles.
    int GetHandles(POINT* points, int* ids, CDC* dc) override;
};
