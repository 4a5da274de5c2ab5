#pragma once
// The label document's undo packets and operations: loading an image
// restores the part of the document its header names (the whole document,
// all object sets, one label's objects or one object). A turned face is
// stored upright, followed by the face as it lies with its angle, which is
// what loading gives back.
#include "document/undo/CmdPacket.h"
#include "document/undo/CmdStack.h"

class CVRNDoc;
class CDMObjArray;

class CVRNCmdPacket : public CCmdPacket {
public:
    CVRNCmdPacket(CVRNDoc* doc, const CmdPacketHeader& header) : m_doc(doc) { m_header = header; }
    explicit CVRNCmdPacket(CVRNDoc* doc) : m_doc(doc) {}
    void Serialize(CArchive& ar) override;

    // A label image of a label that had no object set: loading it takes away
    // the set that was made since. The image itself cannot tell an absent set
    // from an empty one, so the operation keeps this beside its image.
    bool LabelWasAbsent() const { return m_labelAbsent; }
    void SetLabelWasAbsent(bool absent) { m_labelAbsent = absent; }

private:
    void SerializeLabel(CArchive& ar);
    void SerializeObject(CArchive& ar);

    CVRNDoc* m_doc;
    bool m_labelAbsent = false;
};

class CVRNCmdOperation : public CCmdOperation {
public:
    explicit CVRNCmdOperation(CVRNDoc* doc) : m_doc(doc) {}
    void StoreUndo(CCmdPacket& packet) override;
    void StoreRedo(CCmdPacket& packet) override;
    void Undo() override;
    void Redo() override;

private:
    CVRNDoc* m_doc;
    bool m_undoLabelAbsent = false;
    bool m_redoLabelAbsent = false;
};
