#pragma once
// An edit that changes objects in place is made undoable by a register that
// lives on the stack around the change: it captures the part of the
// document the change touches when it is made, captures it again when it
// goes out of scope and pushes the pair as one undo step. Additions and
// removals of objects go through the document's own operations instead.
#include <memory>

#include "platform/core/WinTypes.h"

class CVRNDoc;
class CVRNLabelView;
class CCmdOperation;

class CStUndoRegister {
public:
    // type 3 captures one label's objects (target = label number), type 4
    // one object (target = object id, objectType its kind).
    CStUndoRegister(CVRNDoc* doc, BYTE kind, BYTE type, int operation, WORD objectType, int target);
    virtual ~CStUndoRegister();
    CStUndoRegister(const CStUndoRegister&) = delete;
    CStUndoRegister& operator=(const CStUndoRegister&) = delete;

    // A cancelled register pushes nothing and sends no hint; the caller has
    // put the objects back itself.
    void Cancel() { m_commit = false; }
    // Puts back what the register captured and cancels it: a change refused
    // after it was made leaves neither a trace nor a step.
    void Restore();
    bool IsCommitted() const { return m_commit; }

protected:
    CVRNDoc* m_doc;

private:
    BYTE m_kind;
    BYTE m_type;
    int m_operation;
    WORD m_objectType;
    int m_target;
    std::unique_ptr<CCmdOperation> m_op;
    bool m_commit = true;
};

// The same, and the views hear that the view's label changed once the step
// is taken (before it is pushed).
class CStUndoModifyRegister : public CStUndoRegister {
public:
    using CStUndoRegister::CStUndoRegister;
    ~CStUndoModifyRegister() override;
    // The label view of the changed label. A change the view makes itself
    // names it as the sender, which repaints itself and is not told; a
    // pane's change names the view only for its label, and every view,
    // that one too, hears of the change.
    void SetView(CVRNLabelView* view, bool sender = true) {
        m_view = view;
        m_sender = sender;
    }

private:
    CVRNLabelView* m_view = nullptr;
    bool m_sender = true;
};

// For a change of one label's object array; behaves as the one above.
class CStUndoMultiModifyRegister : public CStUndoModifyRegister {
public:
    using CStUndoModifyRegister::CStUndoModifyRegister;
};
