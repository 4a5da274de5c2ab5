#pragma once
// How the dialogs and property pages reach the label document and its view
// without knowing them: the document side implements this small interface,
// and the window layer asks for the one belonging to the main window's
// active document.
#include "platform/core/WinTypes.h"

#include <functional>
#include <string>

class CObjBase;
class CObjParaBase;

class CLabelEditAccess {
public:
    virtual ~CLabelEditAccess() = default;
    // Whether the document has a label view for its current label.
    virtual bool HasLabelView() = 0;
    // The first selected object of that view, or null; and the number selected.
    virtual CObjBase* GetFirstSelectedObj() = 0;
    virtual int GetSelectedCount() = 0;
    virtual void ClearSelection() = 0;
    // Turns the object by a difference in degrees, recording undo and
    // checking its placement when asked.
    virtual void RotateObj(CObjBase* obj, int difference, BOOL recordUndo, BOOL checkPlacement) = 0;
    virtual void InvalidateObj(CObjBase* obj, BOOL erase) = 0;
    // Renames without an undo step.
    virtual void RenameObj(CObjBase* obj, const std::string& name) = 0;
    virtual int GetCurrentLabelNo() = 0;
    // Writes the parameter copy into the object with that id on that label,
    // recording undo; the document sends hint 0x60000 + label before and
    // 0x70000 + label after.
    virtual void ModifyObject(const CObjParaBase& para, int labelNo, uint32_t objId,
                              BOOL recordUndo) = 0;

    // ---- the form bar's calls (a document without views answers nothing) ----
    // Sends the message to the document's views one after another until one
    // answers nonzero; that answer, or 0 when none does.
    virtual LRESULT SendToViews(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return 0;
    }
    // The side being edited, one value for the whole program: 0 front, 1 back.
    virtual int GetEditedSide() { return 0; }
    virtual void SetEditedSide(int /*side*/) {}
    // Moves the current label number onto the edited side.
    virtual void MapCurrentLabelToSide() {}
    virtual void UpdateAllViews(LPARAM /*hint*/) {}
    // Whether the document's paper has a back side.
    virtual bool HasBackSide() { return false; }
    // The product number of the document's paper.
    virtual std::string GetProductNumber() { return {}; }

    // ---- the object list's calls ----
    // The current label's objects in drawing order (the last drawn on top).
    // A document without a label view has none.
    virtual int GetLabelObjectCount() { return 0; }
    virtual CObjBase* GetLabelObject(int) { return nullptr; }
    // Selects the object in the label view, adding it to the selection when
    // asked (else it replaces the selection).
    virtual void SelectObj(CObjBase*, BOOL) {}
};

// The access of the main window's active document, or null when there is
// no document. The application installs the provider.
CLabelEditAccess* GetMainActiveDocument();
void SetMainActiveDocumentProvider(std::function<CLabelEditAccess*()> provider);
