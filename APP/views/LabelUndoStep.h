#pragma once
// One undo step around a change of objects that adds, removes or reorders
// them: the undo image when it is opened, the redo image and the push on
// Commit. Dropped without a commit it records nothing; Restore puts back
// what it captured, so a change refused half-way leaves neither a trace
// nor a step.
#include <memory>

#include "document/VRNDoc.h"
#include "document/undo/VRNCmdPacket.h"

class CLabelUndoStep {
public:
    CLabelUndoStep(CVRNDoc* doc, const CmdPacketHeader& header) : m_doc(doc), m_header(header) {
        m_op = std::make_unique<CVRNCmdOperation>(doc);
        CVRNCmdPacket packet(doc, header);
        m_op->StoreUndo(packet);
    }
    void Commit() {
        if (!m_op) return;
        CVRNCmdPacket packet(m_doc, m_header);
        m_op->StoreRedo(packet);
        m_doc->GetCmdStack().Push(std::move(m_op));
        m_doc->SetModifiedFlag();
    }
    void Restore() {
        if (m_op) m_op->Undo();
        m_op.reset();
    }

private:
    CVRNDoc* m_doc;
    CmdPacketHeader m_header;
    std::unique_ptr<CCmdOperation> m_op;
};
