/*
 * Brackets an in-place change with two snapshots: the constructor stores the undo image, the
 * destructor the redo image before it pushes the operation. Both packets are built from the same
 * header values, so the images cover the same part. Without a document there is no operation and
 * nothing is pushed.
 */
#include "APP/views/StUndoRegister.h"

#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/undo/VRNCmdPacket.h"

CStUndoRegister::CStUndoRegister(CVRNDoc* doc, BYTE kind, BYTE type, int operation, WORD objectType,
                                 int target)
    : m_doc(doc), m_kind(kind), m_type(type), m_operation(operation), m_objectType(objectType),
      m_target(target) {
    if (!doc) return;
    m_op = std::make_unique<CVRNCmdOperation>(doc);
    CVRNCmdPacket packet(doc, CmdPacketHeader{kind, type, objectType, operation, target});
    m_op->StoreUndo(packet);
}

void CStUndoRegister::Restore() {
    if (m_op) m_op->Undo();
    m_op.reset();
    m_commit = false;
}

CStUndoRegister::~CStUndoRegister() {
    if (!m_commit || !m_op || !m_doc) return;
    m_doc->SetModifiedFlag();
    CVRNCmdPacket packet(m_doc,
                         CmdPacketHeader{m_kind, m_type, m_objectType, m_operation, m_target});
    m_op->StoreRedo(packet);
    m_doc->GetCmdStack().Push(std::move(m_op));
}

// Runs before the base destructor, so the views update while the redo image is still to be taken.
CStUndoModifyRegister::~CStUndoModifyRegister() {
    if (IsCommitted() && m_view && m_doc)
        m_doc->UpdateViews(m_sender ? static_cast<CView*>(m_view) : nullptr,
                           HINT_AFTER_CHANGE + m_view->GetLabelNo());
}
