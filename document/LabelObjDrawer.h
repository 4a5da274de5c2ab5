#pragma once
#include <memory>
// Label walks that draw each label's objects: every label goes into an
// off-screen bitmap at the target's resolution (or the forced printing
// resolution), is mirrored or turned there, and is copied into its place,
// clipped to the label.
#include "document/print/LabelDrawer.h"

class CDMObjArray;
class CDMObjSet;
class CDMObjSetMgr;
class CRgn;

class CLabelObjDrawer : public CLabelDrawer {
public:
    CLabelObjDrawer(CVRNDoc* doc, CDC* dc, BOOL clipToOutline, int page,
                    const POINT* origin = nullptr, int zoom = 100);
    void VisitLabel(int position, int number, int cell, CLabelObj* outline,
                    const CRect& rect) override;
    // Draws one label's design into the rectangle; design >= 0 puts that
    // label's design in place of the label's own.
    virtual void DrawLabel(CDC* dc, int position, int number, CLabelObj* outline, const CRect& rect,
                           CRgn* region, BOOL turned, int design);
    virtual void DrawObjects(CDC* dc, int position, int setId, const CRect& rect, CRgn* region);

    BYTE m_applyMerge = 0;

protected:
    // Scales a device size to the forced printing resolution when that
    // applies to the DC.
    void ApplyForcedResolution(CDC* dc, CSize& size) const;
    // The design label's outline (grid: the grid's; free: slot design).
    const CLabelObj* DesignOutline(int design) const;
    // A set stored turned is drawn through a turned copy made by the
    // orientation change (kept until the next copy); null draws the set as
    // it is stored.
    virtual CDMObjArray* TurnedCopy(CDMObjSet& set, int setId, int fromAngle, int toAngle);
    void DrawList(CDC* dc, CDMObjArray& list, int position, const CRect& rect, CRgn* region,
                  BYTE merge);
    // The label's clip: its outline's region or its rectangle's, in device units.
    void MakeClipRegion(CRgn& region, const CLabelObj* outline, const CRect& rect);
    // The set of a set id, or null (and null for an id outside the tables).
    CDMObjSet* FindDrawableSet(int setId) const;

    BOOL m_clipToOutline;
    int m_zoom;
    int m_dpiX = 96;
    int m_dpiY = 96;
    std::unique_ptr<CDMObjSetMgr> m_turned;
};

class CLabelObjPrintDrawer : public CLabelObjDrawer {
public:
    CLabelObjPrintDrawer(ICellPrintView* printView, ICellPrintView* configView, CVRNDoc* doc,
                         CDC* dc, BOOL clipToOutline, int page, const POINT* origin = nullptr,
                         int zoom = 100);
    void VisitLabel(int position, int number, int cell, CLabelObj* outline,
                    const CRect& rect) override;

    BOOL m_drawContents = TRUE;

protected:
    ICellPrintView* m_printView;
    ICellPrintView* m_configView;
};

// Each label rendered into a 24-bit DIB and handed to the printer as
// device-independent bits, for drivers that need them.
class CLabelObjPrintDIB : public CLabelObjPrintDrawer {
public:
    CLabelObjPrintDIB(ICellPrintView* printView, CVRNDoc* doc, CDC* dc, BOOL clipToOutline,
                      int page, const POINT* origin = nullptr, int zoom = 100);
    void VisitLabel(int position, int number, int cell, CLabelObj* outline,
                    const CRect& rect) override;
    void DrawLabel(CDC* dc, int position, int number, CLabelObj* outline, const CRect& rect,
                   CRgn* region, BOOL turned, int design) override;
    virtual void DrawObjectsDIB(CDC* dc, int position, int setId, const CRect& rect, CRgn* region,
                                BOOL printing);
};
