#pragma once
// Paints the converted outline of an effect text: every polygon goes into one
// GDI path, which is filled with the object's fill (colour, pattern or
// gradation) and stroked with its outline pen. The shadow drawers derive
// from it and paint the shadow under the text; called without a DC they
// only measure the shadow into the transform's extent.
#include <cstdint>
#include <vector>

#include "objects/effects/TextOutline.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CGdiObject;
class CObjTextTrf;

class CTextTransPathDrawer : public CTextPathVisitor {
public:
    CTextTransPathDrawer();
    ~CTextTransPathDrawer() override;
    CTextTransPathDrawer(const CTextTransPathDrawer&) = delete;
    CTextTransPathDrawer& operator=(const CTextTransPathDrawer&) = delete;

    // Before each walk: the DC (may be null: measure only), the object, the
    // origin added to every point and the transform's vertical offset.
    void Setup(CDC* dc, CObjTextTrf* object, POINT origin, int verticalOffset, bool rotate);

    bool BeginOutline(CTextOutline& outline) override;
    bool BeginPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly,
                      std::vector<BYTE>& types) override;
    bool VisitPoint(int i, int j, int k, POINT* point, BYTE type) override;
    bool EndPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly,
                    std::vector<BYTE>& types) override;
    bool EndOutline(CTextOutline& outline) override;

    // The points this drawer placed (before turning), frame units; empty
    // (left above right) when none.
    RECT GetExtent() const { return m_extent; }

protected:
    // The stock null pen and an open path, when there is a DC.
    void StartPath();
    // Closes the path bracket and puts the pen found at StartPath back.
    void FinishPath();
    // The point at the origin, grown into the extent, turned by the object's
    // angle about the frame's centre.
    POINT Place(int64_t x, int64_t y);
    POINT Turn(POINT p) const;
    void Store(POINT p, BYTE type);
    // The stored polygon into the path.
    void Replay(const std::vector<POINT>& points, const std::vector<BYTE>& types);
    void ResetExtent();
    void GrowExtent(int64_t x, int64_t y) { GrowExtentBy(m_extent, x, y); }
    // The closed path filled and stroked in one colour with a one-wide pen
    // (the shadows), fill mode and objects put back.
    void StrokeAndFillIn(COLORREF color);
    // The transform's extent takes this drawer's, grown by `grow`.
    void UniteIntoTransform(int grow);
    // The end of a shadow's walk: with a DC the path filled and stroked in
    // the shadow colour and the pen found put back; the extent united.
    void FinishShadow(int grow);

    CDC* m_dc = nullptr;
    CObjTextTrf* m_object = nullptr;
    POINT m_origin{0, 0};
    int32_t m_originY = 0;
    bool m_rotate = true;
    std::vector<POINT> m_points;
    std::vector<BYTE> m_types;
    size_t m_pointCount = 0;
    size_t m_stored = 0;
    POINT m_centre{0, 0};
    double m_angle = 0.0;
    PointTurn m_turn; // of m_angle
    RECT m_extent{32767, 32767, -32768, -32768};
    bool m_pathOpen = false;
    CGdiObject* m_oldPen = nullptr;

private:
    // Fill and stroke of the text itself.
    void FillAndStroke();
};
