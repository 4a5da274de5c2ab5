#pragma once
// A rectangle turned about its centre: the centre, the four turned corners and
// their bounding box. Every drawable object and every parameter copy keeps one;
// its 56-byte record travels inside each object record.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CArchive;

// The stored part of a rotor, laid out exactly as its record.
struct RotorRecord {
    POINT centre;
    // Images of the upright top-left, top-right, bottom-left and bottom-right
    // corners (not clockwise); the indices keep their identity through turns
    // and mirrors.
    POINT corner[4];
    RECT bounds;
};
static_assert(sizeof(RotorRecord) == 56, "the rotor record is 56 bytes");

class CRectRotor {
public:
    static constexpr size_t kRecordSize = 56;

    CRectRotor();
    explicit CRectRotor(const RECT& r);
    CRectRotor(const CRectRotor&) = default;
    CRectRotor& operator=(const CRectRotor&) = default;
    virtual ~CRectRotor() = default;

    virtual void Serialize(CArchive& ar);

    const RotorRecord* GetRecord() const { return &m_rec; }
    // Copies a record in; the working sine and cosine become zero.
    void SetRaw(const RotorRecord* rec);
    void Reset();

    // Bounds are taken as (topLeft, bottomRight) as given, not normalised.
    void SetCorners(POINT topLeft, POINT topRight, POINT bottomLeft, POINT bottomRight,
                    BOOL recentre);
    void SetRect(const RECT& r, BOOL recentre);
    // Takes the other rotor's geometry and working angle and recentres on its bounds.
    void Copy(const CRectRotor* other);

    void SetAngle(int degrees);
    POINT* TurnPoint(POINT* out, POINT in, double cx, double cy) const;
    // Turns the corners about the stored centre by a relative angle.
    void Rotate(int16_t degrees);
    RECT* CalcBounds(RECT* out);

    void MirrorH(const RECT& r);
    void MirrorV(const RECT& r);
    BOOL Zoom(int16_t percent);
    BOOL ScaleXY(int16_t percentX, int16_t percentY);
    void Offset(POINT d);

    POINT GetCenter() const { return m_rec.centre; }
    void SetCenter(POINT c) { m_rec.centre = c; }
    POINT GetCorner(int i) const { return m_rec.corner[i & 3]; }
    void SetCorner(int i, POINT p) { m_rec.corner[i & 3] = p; }
    RECT GetBounds() const { return m_rec.bounds; }
    double GetSine() const { return m_sine; }
    double GetCosine() const { return m_cosine; }

private:
    void Scale(int32_t px, int32_t py);

    RotorRecord m_rec;
    double m_sine = 0.0;
    double m_cosine = 0.0;
};

// The older one-step form: a rectangle's corners turned by an angle about its
// exact (fractional) centre, used to size off-screen work areas.
class CRectRotate {
public:
    CRectRotate(const RECT& r, int16_t angle);
    virtual ~CRectRotate() = default;

    // Right and bottom lie one past the largest corner coordinate.
    RECT* GetBounds(RECT* out) const;
    // Clockwise from the image of the top-left corner: top-left, top-right,
    // bottom-right, bottom-left.
    const POINT* GetCorners() const { return m_corner; }
    int16_t GetAngle() const { return m_angle; }

private:
    void RotateCorners();

    RECT m_rect;
    POINT m_corner[4];
    int16_t m_angle;
};
