#pragma once
// Views: windows that show a document and paint themselves through OnDraw
// into their back buffer; the scroll view adds scroll sizes and positions.
#include "platform/ui/Wnd.h"
#include "platform/ui/docview/Document.h"

class CDC;

// Sent to a view after its frame made it (the initial update).
class CView : public CWnd, public IDocumentView {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* dc);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnPrepareDC(CDC* dc, void* info = nullptr);
    // Joins a document (or leaves it with null).
    void SetDocument(CDocument* doc);
    // The frame made this view the active one (or another one instead).
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    // Commands reach the view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void PostNcDestroy() override;
    // Views a frame made delete themselves with their window.
    BOOL m_bAutoDelete = FALSE;

    void OnPaint() override;
    void OnDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDocumentAttached(CDocument* doc) override { m_pDocument = doc; }
    void OnDocumentTitleChanged() override;

    CDocument* m_pDocument = nullptr;
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault;
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault,
                        const SIZE& line = sizeDefault);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    SIZE GetTotalSize() const { return m_totalLog; }
    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    // Shows or hides the bars for the client size and keeps positions in range.
    void UpdateBars();

    int m_nMapMode = 0;
    SIZE m_totalLog{0, 0};
    SIZE m_totalDev{0, 0};
    SIZE m_pageDev{0, 0};
    SIZE m_lineDev{0, 0};

protected:
    void ScrollBy(int bar, int delta);
};
