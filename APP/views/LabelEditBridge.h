#pragma once
// The label document and its label view as the window layer's dialogs and
// pages reach them: the provider the application installs answers with the
// bridge of the main window's active document.
#include "framework/LabelEditAccess.h"

class CVRNDoc;
class CVRNLabelView;

class CLabelEditBridge : public CLabelEditAccess {
public:
    // The view may be null (the document shows no label view now).
    CLabelEditBridge(CVRNDoc* doc, CVRNLabelView* view) : m_doc(doc), m_view(view) {}

    bool HasLabelView() override { return m_view != nullptr; }
    CObjBase* GetFirstSelectedObj() override;
    int GetSelectedCount() override;
    void ClearSelection() override;
    void RotateObj(CObjBase* obj, int difference, BOOL recordUndo, BOOL checkPlacement) override;
    void InvalidateObj(CObjBase* obj, BOOL erase) override;
    void RenameObj(CObjBase* obj, const std::string& name) override;
    int GetCurrentLabelNo() override;
    void ModifyObject(const CObjParaBase& para, int labelNo, uint32_t objId,
                      BOOL recordUndo) override;
    LRESULT SendToViews(UINT message, WPARAM wParam, LPARAM lParam) override;
    int GetEditedSide() override;
    void SetEditedSide(int side) override;
    void MapCurrentLabelToSide() override;
    void UpdateAllViews(LPARAM hint) override;
    bool HasBackSide() override;
    std::string GetProductNumber() override;
    int GetLabelObjectCount() override;
    CObjBase* GetLabelObject(int index) override;
    void SelectObj(CObjBase* obj, BOOL add) override;

    CVRNDoc* GetDoc() const { return m_doc; }
    CVRNLabelView* GetView() const { return m_view; }

private:
    CVRNDoc* m_doc;
    CVRNLabelView* m_view;
};

// The bridge of the main frame's active label document (null without one).
// The object is rebuilt on each call, so callers keep it no longer than the
// call that asked for it.
CLabelEditAccess* MainFrameLabelAccess();
