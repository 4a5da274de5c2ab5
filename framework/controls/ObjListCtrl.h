#pragma once
// The list of the current label's objects in the layout pane: one row per
// object, the topmost first, with its name, a lock mark and an icon for its
// kind. Choosing rows selects objects in the label view; names are edited in
// place.
#include "framework/controls/VRNControls.h"
#include "resources/lumora/LumoraIds.h"

#include <memory>

class CLabelEditAccess;
class CObjBase;

// The lock column's mark of a locked object.
inline constexpr const char* kObjListLockMark = "丸";

class CObjListCtrl : public CVRNListCtrl {
public:
    explicit CObjListCtrl(CLabelEditAccess* doc = nullptr);
    ~CObjListCtrl() override;

    CLabelEditAccess* m_doc;
    int m_marquee = 0;
    std::unique_ptr<CVRNImageList> m_imageList;

    void SetDocument(CLabelEditAccess* doc) { m_doc = doc; }
    // The icon of an object kind in bitmap 602, or -1 (kinds without one).
    static int IconOfType(int type);
    // The object a row shows, or null.
    CObjBase* ObjectOfRow(int row) const;

    void PreSubclassWindow() override;

protected:
    void OnGetDispInfo(NMHDR* nm, LRESULT* result);
    void OnBeginLabelEdit(NMHDR* nm, LRESULT* result);
    void OnEndLabelEdit(NMHDR* nm, LRESULT* result);
    void OnCustomDraw(NMHDR* nm, LRESULT* result);
    void OnMarqueeBegin(NMHDR* nm, LRESULT* result);
    void OnListKeyDown(NMHDR* nm, LRESULT* result);
    void OnClick(NMHDR* nm, LRESULT* result);
    void OnLButtonDown(UINT flags, CPoint pt) override;
    // Selects a row's object in the label view, adding to the selection while
    // Ctrl is held.
    void SelectRow(int row);
};
