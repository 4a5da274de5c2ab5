#pragma once
// The news list of the start menu: one line per headline ("MM/DD title"),
// or the loading / no-news line. The lines are a snapshot that the list's
// model takes; news events come on the news thread, so the window follows
// the snapshot only on the GUI thread. A click opens the headline's link.
#include <memory>

#include "framework/controls/VRNControls.h"
#include "online/RssListModel.h"
#include "platform/gdi/Font.h"

class CRssManager;

class CRssListBox : public CVRNListBox {
public:
    CRssListBox();
    ~CRssListBox() override;

    // The list shows that store (borrowed). The list does not listen on its
    // own: its owner hands the news events on (OnRssEvent).
    void SetManager(CRssManager* store);
    // Rebuilds the lines from the store (the loading line while the news
    // thread holds it).
    void Refill();
    // 869 or 868 become the only line; 0 refills. Callable on any thread.
    BOOL OnRssEvent(const CRssEventObj& event);

    const CRssListModel& GetModel() const { return m_model; }
    // The line under a client point (top index + y / item height); -1 past the lines.
    int LineAt(CPoint pt) const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    // The window takes the model's lines (GUI thread).
    void ShowLines();
    // ShowLines now on the GUI thread, or queued to it from another thread.
    void ShowLinesOnGuiThread();

    CRssListModel m_model;
    CFont m_font;
    // Queued calls check it, so that a list destroyed meanwhile is left alone.
    std::shared_ptr<CRssListBox*> m_alive;
};
