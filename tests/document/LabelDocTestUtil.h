#pragma once
// A label document on a paper made for the test, and an object kind that
// paints its rectangle in one colour.
#include <memory>
#include <string>

#include "document/VRNDoc.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjSet.h"
#include "platform/gdi/DC.h"
#include "tests/document/DocumentTestUtil.h"

namespace doctest {

class CPaintRectObj : public CObjBase {
public:
    CPaintRectObj(const RECT& r, COLORREF colour) : CObjBase(0, OBJ_RECT), m_colour(colour) {
        ObjHeader h = GetHeader();
        h.rect = r;
        SetHeader(h);
    }
    void Draw(CDC* dc, CRgn*, const POINT* offset) override {
        CRect r = GetRect();
        if (offset) r.OffsetRect(*offset);
        dc->FillSolidRect(&r, m_colour);
    }

private:
    COLORREF m_colour;
};

// A grid paper of columns x rows labels of w x h at (x, y), saved under the
// test's folder and opened into the document.
inline void UseGridPaper(CVRNDoc& doc, const std::string& name, int columns, int rows, int x, int y,
                         int w, int h, int hGap = 0, int vGap = 0, int paperWidth = 2100,
                         int bleed = 0) {
    CFormEditDoc paper;
    CLabelFormManager& m = paper.GetFormManager();
    m.m_formInfo.m_layoutKind = 1;
    m.m_paperInfo.SetKind(0, 0);
    m.m_paperInfo.m_width = paperWidth;
    m.m_paperInfo.m_height = 2970;
    CTackObjManager& g = m.m_gridManager;
    g.SetColumns(columns);
    g.SetRows(rows);
    g.SetHGap(hGap);
    g.SetVGap(vGap);
    g.GetOutline()->SetRect(CRect(x, y, x + w, y + h));
    g.GetOutline()->SetBleed(bleed);
    const std::string path = MakeTempDir("paper-" + name) + "/" + name + ".qvg";
    ASSERT_TRUE(paper.OnSaveDocument(path));
    ASSERT_TRUE(doc.OpenPaper(path));
}

// Puts a painting object covering rect into the set of label number n.
inline void Paint(CVRNDoc& doc, int number, const RECT& rect, COLORREF colour) {
    CDMObjSet* set = doc.GetObjSetMgr().FindSet(number + 1);
    if (!set) set = doc.GetObjSetMgr().AddSet(number + 1);
    set->AddObject(std::make_unique<CPaintRectObj>(rect, colour), nullptr);
}

} // namespace doctest
