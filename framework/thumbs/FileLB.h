#pragma once
// The file lists: a CItemLB of file items filled from a shell folder, each
// drawn as a thumbnail with its title (or as a row with a small icon). The
// thumbnails of pictures are made on worker threads; a cell whose thumbnail
// is on its way stays empty until it arrives and is then repainted.
#include <memory>
#include <string>

#include "framework/controls/VRNControls.h"
#include "framework/thumbs/ItemLB.h"
#include "platform/sys/ShellNamespace.h"

class CFileItem;
class CThumbnailQueue;

class CFileLB : public CItemLB {
public:
    CFileLB();
    ~CFileLB() override;

    // Appends the folder's folders and the files matching the ';'-separated
    // patterns of the filter; an empty list shows the empty-list text.
    virtual BOOL Fill(LPCITEMIDLIST folder, const char* filter);
    virtual BOOL FillFromPath(const char* folder, const char* filter);

    void* CreateItem() override;
    void DeleteItemData(int index, void* item) override;
    void DrawItem(CDC* dc, int index) override;

    CFileItem* GetFileItem(int index) const { return static_cast<CFileItem*>(GetItem(index)); }
    // The first item whose title equals the text exactly; -1 when none.
    int FindItem(const std::string& title) const;

    // 0 thumbnails above centred labels, 1 rows with a small icon.
    void SetViewMode(int mode) { m_viewMode = mode; }
    int GetViewMode() const { return m_viewMode; }
    // 0 plain, 1 framed cell, 2 inset without frame.
    void SetThumbStyle(int style) { m_thumbStyle = style; }
    int GetThumbStyle() const { return m_thumbStyle; }
    void SetThumbSize(int width, int height) {
        m_thumbWidth = width;
        m_thumbHeight = height;
    }
    void SetLabelSize(int width, int height) {
        m_labelWidth = width;
        m_labelHeight = height;
    }
    void SetMargins(int left, int top, int right, int bottom) {
        m_margins = RECT{left, top, right, bottom};
    }
    void SetEmptyText(const std::string& text) { m_emptyText = text; }

    void GetThumbRect(int index, RECT* rect) const;
    void GetLabelRect(int index, RECT* rect) const;
    // Where a click counts: the thumbnail in the thumbnail view, the whole
    // cell in the row view.
    void GetHitRect(int index, RECT* rect) const;

    // Thumbnails from that many workers (0: the machine's choice); with
    // `workers` below 0 they are made at once while painting.
    void SetThumbnailWorkers(int workers);
    CThumbnailQueue* GetThumbnailQueue() const { return m_queue.get(); }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;

    // Adds the folder's items; the redraw switching is the caller's.
    BOOL FillItems(LPCITEMIDLIST folder, const char* filter);
    void OnThumbnailArrived(const std::string& key, const std::string& path, int width, int height,
                            HBITMAP bitmap);
    bool InHitRect(int index, CPoint pt) const;
    void CellParts(int index, RECT* thumb, RECT* label) const;

    int m_viewMode = 0;
    int m_thumbStyle = 1;
    RECT m_margins{2, 2, 2, 2};
    int m_thumbWidth = 102;
    int m_thumbHeight = 82;
    int m_labelWidth = 120;
    int m_labelHeight = 28;
    std::string m_emptyText;
    int m_workers = 0;
    std::unique_ptr<CThumbnailQueue> m_queue;
};

// With a tooltip that shows the title of the item under the cursor.
class CFileLB2 : public CFileLB {
public:
    CFileLB2();
    ~CFileLB2() override;
    BOOL Fill(LPCITEMIDLIST folder, const char* filter) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CVRNToolTipCtrl& GetToolTip() { return m_toolTip; }
    // The title the tooltip asks for at a point of the client area.
    std::string TipTextAt(CPoint pt) const;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CVRNToolTipCtrl m_toolTip;
};

// Columns follow the width: cells as wide as they are high.
class CFileLB3 : public CFileLB2 {
public:
    CFileLB3();

protected:
    void OnSize(UINT type, int cx, int cy) override;
};

// The list of the web selection dialogs.
class CFileLBWeb : public CFileLB3 {};
