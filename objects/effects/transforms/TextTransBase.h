#pragma once
// The transform of an effect text: fits the glyph outline of the text into the
// object's frame, walks every point through the kind's ConvertPoint, keeps the
// extent of the result and offers the handles the editing tools drag. The base
// class by itself is the plain kind; the 26 bent kinds derive from it.
//
// Three coordinate systems meet here:
//  - outline units, per character from x = 0, y down;
//  - frame units (0.1 mm), origin at the frame's top-left corner, y down;
//  - centred coordinates: frame units about mptTextCenter, y up. Every
//    ConvertPoint works in them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/TextOutline.h"
#include "platform/core/Geometry.h"
#include "platform/core/MulDiv.h"
#include "platform/core/WinTypes.h"

class CArchive;
class CDC;
class CObjTextTrf;
class CTextTransPathDrawer;

// Grows an extent by a point (saturated): the transforms and drawers do it
// for every outline point.
inline void GrowExtentBy(RECT& extent, int64_t x, int64_t y) {
    const int32_t cx = ClampToInt(x), cy = ClampToInt(y);
    if (cx < extent.left) extent.left = cx;
    if (cy < extent.top) extent.top = cy;
    if (cx > extent.right) extent.right = cx;
    if (cy > extent.bottom) extent.bottom = cy;
}
// v × percent / 100 in 64 bits, saturated (the kinds that scale in integers).
int32_t ScalePercent(int32_t v, int percent);

class CTextTransBase {
public:
    CTextTransBase(CObjTextTrf* object, DWORD effectKind);
    virtual ~CTextTransBase();
    CTextTransBase(const CTextTransBase&) = delete;
    CTextTransBase& operator=(const CTextTransBase&) = delete;

    // --- the kinds' operations --------------------------------------------
    virtual void GetExtent(RECT* out) const;
    virtual void DrawHandles(CDC* dc);
    virtual int HitTestHandle(int x, int y) const;
    virtual int HitTest(int x, int y);
    virtual int FindTrackPart(int x, int y);
    virtual void GetHandlePoint(POINT* out, int index) const;
    virtual void BeginTrack(int unused, POINT* p);
    virtual void DoTrack(CDC* dc, POINT* p);
    virtual void EndTrack(int unused, POINT* p);
    virtual bool BeginConvert(CTextOutline& outline);
    virtual bool BeginChar(int index, CCharOutline& ch, int xOffset);
    virtual bool ConvertPoint(POINT* p);
    virtual bool EndConvert(CTextOutline& outline);
    virtual void ScaleParams(int xPercent, int yPercent);
    virtual void DrawRubberSelf(CDC* dc);
    virtual void SerializeParams(CArchive& ar);

    // --- the common protocol ----------------------------------------------
    // Fits and converts. False when the object has no outline or a point was
    // rejected; `converted` tells whether a full conversion ran.
    bool Transform(bool* converted = nullptr);
    void SetOrigin(POINT origin) { m_origin = origin; }
    // Paints the converted outline at the origin: the shadow first, the text
    // over it. Nothing while no conversion is valid.
    void DrawPaths(CDC* dc, int unused = 0);
    // The shadow drawer for the object's decoration and shadow kind (none
    // without a shadow), made anew when either changed.
    CTextTransPathDrawer* MatchShadowDrawer();
    // Grows the converted extent by a shadow's extent (frame units).
    void UniteExtent(const RECT& r);
    POINT GetOrigin() const { return m_origin; }
    // A black cosmetic pen, then the kind's rubber band and handles. Without
    // a DC only the handles are recomputed.
    void DrawRubber(CDC* dc);
    // p in frame units: inside the converted extent once turned back by the
    // object's angle. Nothing hits while no conversion is valid.
    bool HitTestExtent(POINT p) const;
    // The parameter record: y scale, letter height, the kind's parameters.
    void Serialize(CArchive& ar);
    void ScaleBy(int xPercent, int yPercent);
    void SetHandles(const POINT* points, int count, CDC* dc);

    POINT ToCentred(POINT p) const {
        return {ClampToInt(static_cast<int64_t>(p.x) - mptTextCenter.x),
                ClampToInt(static_cast<int64_t>(mptTextCenter.y) - p.y)};
    }
    POINT FromCentred(POINT q) const {
        return {ClampToInt(static_cast<int64_t>(mptTextCenter.x) + q.x),
                ClampToInt(static_cast<int64_t>(mptTextCenter.y) - q.y)};
    }
    POINT MouseToCentred(int x, int y) const;
    POINT CentredToDevice(int x, int y) const;
    POINT AddOrigin(POINT p) const;

    // --- state for the drawers, the object and the tests ------------------
    DWORD GetEffectKind() const { return m_effectKind; }
    CObjTextTrf* GetObject() const { return m_object; }
    // The converted outline; meaningful only while IsValid().
    const CTextOutline* GetWorkingOutline() const { return m_working.get(); }
    CTextOutline* GetWorkingOutline() { return m_working.get(); }
    // True from a completed conversion until the next one starts.
    bool IsValid() const { return m_valid; }
    // The bounds of the converted outline in frame units; empty while no
    // conversion is valid.
    RECT GetConvertedExtent() const;
    int GetVerticalOffset() const { return m_verticalOffset; }
    SIZE GetFrameExtent() const { return mszExtent; }
    POINT GetTextCenter() const { return mptTextCenter; }
    SIZE GetScaledSize() const { return {m_scaledWidth, m_scaledHeight}; }
    double GetScaleX() const { return m_scaleX; }
    int GetShiftX() const { return m_shiftX; }
    int GetShiftY() const { return m_shiftY; }
    double GetScaleHeight() const { return mScaleHeight; }
    int32_t GetLetterHeight() const { return m_letterHeight; }
    bool IsFitToFont() const { return m_fitToFont; }
    bool IsSelfScaling() const { return m_selfScaling; }
    int GetHandleCount() const { return m_handleCount; }
    SIZE GetHandleHalfSize() const { return m_handleHalf; }
    void SetForce() { m_force = true; }

protected:
    // Scales a point of the working outline into the frame, converts it and
    // grows the extent by it.
    bool MapPoint(POINT* p, int xOffset);
    // The same for a rubber band: the point of the unscaled outline box goes
    // to drawing coordinates; the extent stays. A rejected point stays where
    // the scaling put it.
    POINT MapRubberPoint(int x, int y);
    // The outline columns a rubber band runs through, 0 to width: every one
    // for any text a label holds, evenly spread past that, so that a damaged
    // record's width of billions draws as quickly.
    static std::vector<int32_t> RubberColumns(int32_t width);
    static constexpr int32_t kMostRubberPoints = 8192;
    void GrowExtent(int64_t x, int64_t y) { GrowExtentBy(m_extent, x, y); }
    // Draws the points as a closed outline.
    static void DrawClosed(CDC* dc, const std::vector<POINT>& pts);
    // The corners of the unscaled outline box, mapped, as the default rubber band.
    std::vector<POINT> MappedBoxCorners();
    bool UpdateFrame();
    void ComputeScaledBox();
    // The unscaled outline's width and height (the working outline, else the
    // object's).
    int32_t OutlineWidth() const;
    int32_t OutlineHeight() const;
    // A dragged letter height: at least 10 and at most the frame height.
    void TakeLetterHeight(int64_t height);
    // Variant A: |2 × mouse y|. Variant B: from the half height and mouse y
    // remembered at BeginTrack.
    void DragHeightA(const POINT& mouseCentred);
    void DragHeightB(const POINT& mouseCentred, int part);
    void StartHeightDrag(const POINT& mouseCentred);
    // A centred point within a handle square around a centred target.
    bool NearCentred(POINT mouse, POINT target) const;
    // Drawing coordinates within a handle square around a drawing-coordinate target.
    bool NearPoint(POINT p, POINT target) const;

    std::unique_ptr<CTextOutline> m_working;
    const CTextOutline* m_source = nullptr;
    CObjTextTrf* m_object;
    DWORD m_effectKind;
    POINT m_origin{0, 0};
    int m_verticalOffset = 0;
    double m_scaleX = 0.0;

public:
    double mScaleHeight = 0.0;

protected:
    int m_shiftX = 0;
    int m_shiftY = 0;
    double m_previousScaleHeight = 0.0;
    SIZE mszExtent{0, 0};
    POINT mptTextCenter{0, 0};
    int m_scaledWidth = 0;
    int m_scaledHeight = 0;
    POINT m_handles[3]{};
    SIZE m_handleHalf{4, 4};
    int m_handleCount = 0;
    bool m_force = false;
    bool m_rotate = true;
    bool m_fitToFont = true;
    std::string m_cachedFace;
    int m_cachedFontSize = 0;

public:
    int32_t m_letterHeight = 0;

protected:
    RECT m_extent{32767, 32767, -32768, -32768};
    bool m_selfScaling = false;
    bool m_valid = false;
    std::unique_ptr<CTextTransPathDrawer> m_mainDrawer;
    std::unique_ptr<CTextTransPathDrawer> m_shadowDrawer;
    // The decoration and shadow kind the shadow drawer was made for.
    int m_shadowDecoration = -1;
    int m_shadowKind = -1;
    // Variant B's start: the half height and the mouse's centred y.
    int m_startHalfHeight = 0;
    POINT mptChangeSizeStart{0, 0};
};

// A new transform for the object's effect kind, owned by the caller.
std::unique_ptr<CTextTransBase> CreateTextTrans(CObjTextTrf* object);
std::unique_ptr<CTextTransBase> CreateTextTrans(CObjTextTrf* object, DWORD effectKind);
