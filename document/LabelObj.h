#pragma once
// Label outlines: the die-cut shape of one label on a sheet (rectangle,
// rounded rectangle, ellipse, discs with a centre hole, the cask), with the
// bleed by which printing may pass the cut line. Lengths in 0.1 mm.
#include <cstdint>
#include <memory>

#include "platform/archive/Object.h"
#include "platform/core/Geometry.h"

class CArchive;

// What a label background's parameter copy takes of an outline; the copy
// implements it.
class ILabelShapeTarget {
public:
    virtual ~ILabelShapeTarget() = default;
    virtual void SetShapeRect(const RECT& rect, BOOL flag) = 0;
    virtual void SetShapeKind(int kind) = 0;
    virtual void SetShapeBleed(int bleed) = 0;
    virtual void SetShapeCorner(int radius) = 0;
    virtual void SetShapeHoleRect(const RECT& hole) = 0;
};

enum LabelOutlineKind : int16_t {
    LABEL_CD = 0,
    LABEL_RECT = 1,
    LABEL_ROUNDRECT = 2,
    LABEL_ELLIPSE = 3,
    LABEL_CDRECT = 4,
    LABEL_CDROUNDRECT = 5,
    LABEL_CDCASK = 6,
    LABEL_CDEIGHT = 7,
};
constexpr int kLabelOutlineKinds = 8;

// Paper files keep every coordinate within 10 m either way, so that no sum
// of cells, gaps and bleeds can leave 32 bits.
constexpr int32_t kMaxPaperCoordinate = 100000;
bool IsPaperCoordinate(int64_t v);

class CLabelObj : public CObject {
    DECLARE_DYNAMIC(CLabelObj)
public:
    ~CLabelObj() override;

    // A new outline of the kind with its defaults, or null for a kind outside
    // 0-7. With a source, its bleed and rectangle and the extra fields the
    // two kinds share are copied (the kind stays the one asked for).
    static std::unique_ptr<CLabelObj> Create(int kind, const CLabelObj* source = nullptr);
    static bool IsValidKind(int kind) { return kind >= 0 && kind < kLabelOutlineKinds; }

    // The outline record; a loaded coordinate beyond the paper limit ends
    // the load with an archive error.
    void Serialize(CArchive& ar) override;
    // Kind, bleed and rectangle.
    virtual void CopyFrom(const CLabelObj& other);
    virtual void Rotate(int angle, int paperWidth, int paperHeight);

    int GetKind() const { return m_kind; }
    int GetBleed() const { return m_bleed; }
    void SetBleed(int bleed) { m_bleed = static_cast<int16_t>(bleed); }
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const RECT& r) { m_rect = r; }
    CRect& Rect() { return m_rect; }
    CRect GetBleedRect() const;
    CRect GetHoleRect() const;
    CRect GetPrintableHoleRect() const;
    bool IsCdKind() const { return IsCdKind(m_kind); }
    static bool IsCdKind(int kind) { return kind == 0 || (kind >= 4 && kind <= 7); }

    // Hole diameter (disc kinds) and corner radius (kinds 2 and 5); the
    // setters do nothing on kinds without the field, the getters answer 0.
    virtual bool HasHole() const { return false; }
    virtual bool HasCorner() const { return false; }
    virtual int GetHole() const { return 0; }
    virtual void SetHole(int) {}
    virtual int GetCorner() const { return 0; }
    virtual void SetCorner(int) {}
    // The record's extra fields as the layouts copy them between kinds: the
    // first is the hole of a disc kind or the corner of kind 2, the second
    // the corner of kind 5.
    bool HasFirstExtra() const { return m_kind != LABEL_RECT && m_kind != LABEL_ELLIPSE; }
    int GetFirstExtra() const { return m_kind == LABEL_ROUNDRECT ? GetCorner() : GetHole(); }
    void SetFirstExtra(int v);
    // Both extra fields that the kinds share, as Create and the layouts'
    // copies take them.
    void CopyExtrasFrom(const CLabelObj& source);

    // The empty rectangle unless a disc kind overrides it.
    virtual CRect FindChordBand(int requiredWidth) const;

    // Gives a label background's parameter copy this outline's shape.
    static void ApplyLabelShape(const CLabelObj* outline, ILabelShapeTarget* target);

protected:
    CLabelObj(int16_t kind, const RECT& rect, int bleed);
    void SerializeBase(CArchive& ar);

    int16_t m_kind;
    int16_t m_bleed;
    CRect m_rect;
};

class CLabelObjRect : public CLabelObj {
    DECLARE_DYNCREATE(CLabelObjRect)
public:
    CLabelObjRect();
    CLabelObjRect(const RECT& rect, int bleed);
};

class CLabelObjRoundRect : public CLabelObj {
    DECLARE_DYNCREATE(CLabelObjRoundRect)
public:
    CLabelObjRoundRect();
    CLabelObjRoundRect(const RECT& rect, int corner, int bleed);
    void Serialize(CArchive& ar) override;
    bool HasCorner() const override { return true; }
    int GetCorner() const override { return m_corner; }
    void SetCorner(int r) override { m_corner = static_cast<int16_t>(r); }

protected:
    int16_t m_corner = 50;
};

class CLabelObjEllipse : public CLabelObj {
    DECLARE_DYNCREATE(CLabelObjEllipse)
public:
    CLabelObjEllipse();
    CLabelObjEllipse(const RECT& rect, int bleed);
};

// The disc kinds: every outline with a centre hole.
class CLabelObjCd : public CLabelObj {
    DECLARE_DYNCREATE(CLabelObjCd)
public:
    CLabelObjCd();
    CLabelObjCd(const RECT& rect, int hole, int bleed);
    void Serialize(CArchive& ar) override;
    bool HasHole() const override { return true; }
    int GetHole() const override { return m_hole; }
    void SetHole(int d) override { m_hole = static_cast<int16_t>(d); }
    CRect FindChordBand(int requiredWidth) const override;

protected:
    CLabelObjCd(int16_t kind, const RECT& rect, int hole, int bleed);
    int16_t m_hole;
};

class CLabelObjCdRect : public CLabelObjCd {
    DECLARE_DYNCREATE(CLabelObjCdRect)
public:
    CLabelObjCdRect();
    CLabelObjCdRect(const RECT& rect, int hole, int bleed);
    // The record holds no hole: a loaded outline keeps the hole it had.
    void Serialize(CArchive& ar) override;
};

class CLabelObjCdRoundRect : public CLabelObjCd {
    DECLARE_DYNCREATE(CLabelObjCdRoundRect)
public:
    CLabelObjCdRoundRect();
    CLabelObjCdRoundRect(const RECT& rect, int hole, int corner, int bleed);
    void Serialize(CArchive& ar) override;
    bool HasCorner() const override { return true; }
    int GetCorner() const override { return m_corner; }
    void SetCorner(int r) override { m_corner = static_cast<int16_t>(r); }

protected:
    int16_t m_corner = 50;
};

class CLabelObjCdCask : public CLabelObjCd {
    DECLARE_DYNCREATE(CLabelObjCdCask)
public:
    CLabelObjCdCask();
    CLabelObjCdCask(const RECT& rect, int hole, int bleed);
};

class CLabelObjCdEight : public CLabelObjCd {
    DECLARE_DYNCREATE(CLabelObjCdEight)
public:
    CLabelObjCdEight();
    CLabelObjCdEight(const RECT& rect, int hole, int bleed);
};

// The rectangle (L, T, R, B) turned by 90, 180 or 270 degrees in a paper of
// width W and height H; other angles only normalise it.
CRect RotateRectInPaper(const RECT& r, int angle, int paperWidth, int paperHeight);
