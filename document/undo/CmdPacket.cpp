/*
 * Moves the packet header through an archive, so that an undo or redo image starts with it.
 */
#include "document/undo/CmdPacket.h"

#include "platform/archive/Archive.h"

IMPLEMENT_DYNCREATE(CCmdPacket, CObject)

CCmdPacket::CCmdPacket(BYTE kind, BYTE type, WORD objectType, int32_t operation, int32_t target) {
    m_header = CmdPacketHeader{kind, type, objectType, operation, target};
}

CCmdPacket::~CCmdPacket() = default;

void CCmdPacket::Init() {
    m_header = CmdPacketHeader{};
}

// Fields go one by one in the same order both ways, 1 + 1 + 2 + 4 + 4 = 12 bytes; a change on one
// side needs the same on the other.
void CCmdPacket::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_header.kind << m_header.type << m_header.objectType << m_header.operation
           << m_header.target;
    } else {
        ar >> m_header.kind >> m_header.type >> m_header.objectType >> m_header.operation >>
            m_header.target;
    }
}
