// The tool the label view hands its mouse to. Until the select tool with
// its moving and resizing handles exists, a rubber band that selects: a
// click picks the object under the pointer by the pixel-exact click test
// (Ctrl adds or removes it), a drag selects every object the band touches.
#include <memory>

#include "APP/tools/OMUIObjCreat.h"
#include "APP/views/VRNLabelView.h"
#include "platform/ui/WinApi.h"

namespace {

class COMUIBandSelect : public COMUIObjCreat {
public:
    void OnLButtonUp(CWnd* view, UINT flags, POINT& pt) override {
        if (!HoldsCapture(view)) return;
        const POINT client = pt;
        COMUIObjCreat::OnLButtonUp(view, flags, pt);
        auto* label = dynamic_cast<CVRNLabelView*>(view);
        if (!label) return;
        if (m_current.x == m_anchor.x && m_current.y == m_anchor.y) {
            CObjBase* hit = label->HitObjectAt(client);
            const bool add = (flags & MK_CONTROL) != 0;
            if (hit)
                label->SelectObj(hit, add ? TRUE : FALSE);
            else if (!add)
                label->ClearSelection();
        } else {
            label->SelectInRect(RECT{m_anchor.x, m_anchor.y, m_current.x, m_current.y});
        }
        label->UpdatePropertyPane(label->GetFirstSelectedObj(), FALSE);
    }
};

} // namespace

COMUIObjCreat* GetMouseTool(int, BOOL reset) {
    static std::unique_ptr<COMUIObjCreat> tool;
    if (!tool || reset) tool = std::make_unique<COMUIBandSelect>();
    return tool.get();
}
