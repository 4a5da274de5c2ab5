#pragma once
// The small preview of the sheet-layout pane: whatever is on the clipboard,
// as a paste would put it on a label. It is a clipboard viewer: each change
// of the clipboard rebuilds the preview once into an off-screen picture,
// which every paint then copies to the screen.
#include <memory>

#include "framework/views/VRNView.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

class CVRNDoc;

class CVRNObjectView : public CVRNView {
    DECLARE_DYNCREATE(CVRNObjectView)
public:
    CVRNObjectView();
    ~CVRNObjectView() override;

    // The document whose paste is shown (borrowed; the view does not join it).
    void SetDocument(CVRNDoc* doc) { m_doc = doc; }
    void LeaveClipboardChain();
    const CRect& GetBounds() const { return m_bounds; }
    bool IsDirty() const { return m_dirty != 0; }
    HWND GetNextViewer() const { return m_nextViewer; }

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;
    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    void OnDraw(CDC* dc) override;
    void SetIsotropicMapping(CDC* dc, int width, int height, const RECT& client) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Rebuild(CDC* dc);
    void ReleaseOffscreen();

    CVRNDoc* m_doc = nullptr;
    std::unique_ptr<CDC> m_offscreen;
    CBitmap m_bitmap;
    CBitmap* m_previousBitmap = nullptr;
    SIZE m_offscreenSize{0, 0};
    CRect m_bounds{0, 0, 1, 1};
    BYTE m_dirty = 1;
    HWND m_nextViewer = nullptr;
};
