#pragma once
// The glyph outline of a text: per character a set of closed polygons in the
// units of the DC it was made on (y down, the character cell's top-left at the
// origin), with the GDI path type of every point. The text effects bend these
// points; the circle text lays characters out with their widths.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

// Point types as the outline keeps them (GDI path types).
enum : BYTE {
    OUTLINE_PT_MOVE = 6,   // first point of a polygon
    OUTLINE_PT_LINE = 2,   // point on a straight segment
    OUTLINE_PT_BEZIER = 4, // control or end point of a cubic Bezier
    OUTLINE_PT_CLOSE = 3,  // the polygon's first point once more
};

class CCharOutline {
public:
    std::unique_ptr<CCharOutline> Clone() const;

    int GetPolygonCount() const { return static_cast<int>(m_polygons.size()); }
    std::vector<POINT>& Polygon(int j) { return m_polygons[j]; }
    const std::vector<POINT>& Polygon(int j) const { return m_polygons[j]; }
    std::vector<BYTE>& Types(int j) { return m_types[j]; }
    const std::vector<BYTE>& Types(int j) const { return m_types[j]; }
    // Takes a closed polygon and its type bytes (as many as points).
    void AddPolygon(std::vector<POINT> points, std::vector<BYTE> types);
    size_t GetPointCount() const;

    int32_t m_width = 0;
    int32_t m_height = 0;

private:
    std::vector<std::vector<POINT>> m_polygons;
    std::vector<std::vector<BYTE>> m_types;
};

class CTextOutlineVisitor;
class CTextPathVisitor;

class CTextOutline {
public:
    // A deep copy of every point, type, width, height and descent; the copy's
    // text is empty.
    std::unique_ptr<CTextOutline> Clone() const;

    int GetCharCount() const { return static_cast<int>(m_chars.size()); }
    CCharOutline& Char(int i) { return *m_chars[i]; }
    const CCharOutline& Char(int i) const { return *m_chars[i]; }
    void AddChar(std::unique_ptr<CCharOutline> ch) { m_chars.push_back(std::move(ch)); }
    size_t GetPointCount() const;

    // The walks over every character, polygon and point; both return the
    // visitor's EndOutline.
    bool Accept(CTextOutlineVisitor& visitor);
    bool AcceptPath(CTextPathVisitor& visitor);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_descent = 0;
    std::string m_text;

private:
    std::vector<std::unique_ptr<CCharOutline>> m_chars;
};

// A Begin operation that answers false skips what it opens; an End operation
// that answers false stops the walk of the enclosing level. EndOutline always
// runs.
class CTextOutlineVisitor {
public:
    virtual ~CTextOutlineVisitor() = default;
    virtual bool BeginOutline(CTextOutline&) { return true; }
    virtual bool BeginChar(int, CCharOutline&) { return true; }
    virtual bool BeginPolygon(int, CCharOutline&, int, std::vector<POINT>&) { return true; }
    // The point may be changed in place; false ends the polygon.
    virtual bool VisitPoint(int i, int j, int k, POINT* point) = 0;
    virtual bool EndPolygon(int, CCharOutline&, int, std::vector<POINT>&) { return true; }
    virtual bool EndChar(int, CCharOutline&) { return true; }
    virtual bool EndOutline(CTextOutline&) { return true; }
};

class CTextPathVisitor {
public:
    virtual ~CTextPathVisitor() = default;
    virtual bool BeginOutline(CTextOutline&) { return true; }
    virtual bool BeginChar(int, CCharOutline&) { return true; }
    virtual bool BeginPolygon(int, CCharOutline&, int, std::vector<POINT>&, std::vector<BYTE>&) {
        return true;
    }
    virtual bool VisitPoint(int i, int j, int k, POINT* point, BYTE type) = 0;
    virtual bool EndPolygon(int, CCharOutline&, int, std::vector<POINT>&, std::vector<BYTE>&) {
        return true;
    }
    virtual bool EndChar(int, CCharOutline&) { return true; }
    virtual bool EndOutline(CTextOutline&) { return true; }
};
