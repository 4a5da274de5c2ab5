#pragma once
// A flat button drawn from two pictures: the focus picture while it has the
// focus (hovering gives it the focus), the normal one otherwise.
#include "objects/pictures/VRNBitmap.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/controls/OwnerDraw.h"

#include <string>

// Loads a picture file by its extension into the bitmap; FALSE (and the
// bitmap cleared) when it cannot be read, or when memory runs out (then the
// out-of-memory message is shown).
BOOL LoadImageFileToBitmap(CVRNBitmap* bitmap, const std::string& path);

class CButtonFlat : public COwnerDrawn<CButton> {
public:
    CVRNBitmap m_normal;
    CVRNBitmap m_focus;

    BOOL Setup(CWnd* parent, UINT id, int x, int y, const std::string& normalFile,
               const std::string& focusFile);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(DRAWITEMSTRUCT* dis) override;

protected:
    void OnMouseMove(UINT flags, CPoint pt) override;
};
