#pragma once
// The drawing visitor: every caller that puts objects on a device fills an
// SDrawContext, builds one drawer over it and lets a list or set visit its
// objects with it. Each object is drawn plainly (with its frame picture) or
// masked: off screen, copied back only inside the shape of a mask metafile.
#include <functional>
#include <memory>
#include <string>

#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjVisitor.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjBase;

// Hears each object that could not be drawn (a crossed box stands in its
// place), with the failure's text; the log has every one already. May be
// called on a print worker.
using DrawFailureListener = std::function<void(const std::string& text)>;
void SetDrawFailureListener(DrawFailureListener listener);

class CDMObjDrawer : public CDMObjVisitor {
public:
    // The context and its clip region must outlive the drawer.
    explicit CDMObjDrawer(SDrawContext* context);
    ~CDMObjDrawer() override;
    CDMObjDrawer(const CDMObjDrawer&) = delete;
    CDMObjDrawer& operator=(const CDMObjDrawer&) = delete;

    // Draws one object; never stops the walk.
    BOOL Visit(CObjBase* obj) override;
    virtual void DrawMasked(CDC* dc, CObjBase* obj, CRgn* clip, const POINT* offset);

    // The native path of mask n in the application folder ("" when the
    // folder holds no such file).
    static std::string MaskFilePath(int maskNumber);

private:
    void DrawOne(CDC* dc, CObjBase* obj);

    SDrawContext* m_context;
    std::unique_ptr<CRgn> m_clipCopy;
    BYTE m_noClip = 1;
};
