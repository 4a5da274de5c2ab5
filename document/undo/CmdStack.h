#pragma once
// The undo stack: recorded operations, oldest first, and a cursor that
// counts the operations done. Operations at the cursor and above are undone
// ones that redo can bring back; a new push drops them.
#include <memory>
#include <vector>

#include "document/undo/MemArchive.h"

class CCmdPacket;

class CCmdOperation {
public:
    CCmdOperation() = default;
    virtual ~CCmdOperation();
    CCmdOperation(const CCmdOperation&) = delete;
    CCmdOperation& operator=(const CCmdOperation&) = delete;

    virtual void StoreUndo(CCmdPacket& packet) { m_undo.Store(packet); }
    virtual void StoreRedo(CCmdPacket& packet) { m_redo.Store(packet); }
    // Load the image into a plain packet (a derived operation restores its
    // document from it).
    virtual void Undo();
    virtual void Redo();

    CMemArchive& GetUndoImage() { return m_undo; }
    CMemArchive& GetRedoImage() { return m_redo; }

protected:
    CMemArchive m_undo;
    CMemArchive m_redo;
};

class CCmdStack {
public:
    CCmdStack() = default;
    virtual ~CCmdStack();
    CCmdStack(const CCmdStack&) = delete;
    CCmdStack& operator=(const CCmdStack&) = delete;

    // Drops every undone operation, then appends this one as done.
    void Push(std::unique_ptr<CCmdOperation> operation);
    // The operation to undo (the cursor steps down to it), or null.
    CCmdOperation* TakeUndo();
    // The operation to redo (the cursor steps past it), or null.
    CCmdOperation* TakeRedo();
    void Clear();
    BOOL CannotUndo() const { return m_operations.empty() || m_cursor == 0; }
    BOOL CannotRedo() const {
        return m_operations.empty() || m_cursor == static_cast<int>(m_operations.size());
    }
    int GetCount() const { return static_cast<int>(m_operations.size()); }
    int GetCursor() const { return m_cursor; }
    CCmdOperation* GetAt(int index) const {
        return index >= 0 && index < GetCount() ? m_operations[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CCmdOperation>> m_operations;
    int m_cursor = 0;
};

class CVRNCmdStack : public CCmdStack {};
