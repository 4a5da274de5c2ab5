/*
 * Runs the undo history as one list split by a cursor. TakeUndo and TakeRedo move the cursor and
 * hand out the operation; the caller then runs it.
 */
#include "document/undo/CmdStack.h"

#include "document/undo/CmdPacket.h"

CCmdOperation::~CCmdOperation() = default;

void CCmdOperation::Undo() {
    CCmdPacket packet;
    m_undo.Load(packet);
}

void CCmdOperation::Redo() {
    CCmdPacket packet;
    m_redo.Load(packet);
}

CCmdStack::~CCmdStack() {
    Clear();
}

void CCmdStack::Push(std::unique_ptr<CCmdOperation> operation) {
    // With 5 operations and the cursor at 3, the last two go and the new one lands at index 3.
    while (static_cast<int>(m_operations.size()) > m_cursor)
        m_operations.pop_back();
    m_operations.push_back(std::move(operation));
    ++m_cursor;
}

CCmdOperation* CCmdStack::TakeUndo() {
    if (m_cursor == 0) return nullptr;
    --m_cursor;
    // The stack keeps ownership; the pointer holds until a Push or Clear drops the operation.
    return m_operations[m_cursor].get();
}

CCmdOperation* CCmdStack::TakeRedo() {
    if (m_operations.empty() || m_cursor >= static_cast<int>(m_operations.size())) return nullptr;
    return m_operations[m_cursor++].get();
}

void CCmdStack::Clear() {
    // Oldest first, as the list is walked from its head.
    for (auto& op : m_operations)
        op.reset();
    m_operations.clear();
    m_cursor = 0;
}
