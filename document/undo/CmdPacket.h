#pragma once
// The 12-byte header at the head of every undo or redo image: which part of
// the document the image holds, so that loading the image knows by itself
// what to restore.
#include <cstdint>

#include "platform/archive/Object.h"
#include "platform/core/WinTypes.h"

// Packet types: the part an image holds.
enum : BYTE {
    PACKET_DOCUMENT = 1,
    PACKET_ALL_SETS = 2,
    PACKET_LABEL = 3,
    PACKET_OBJECT = 4,
};

// What the recorded step did.
enum : int32_t {
    OPERATION_MODIFY = 1,
    OPERATION_ADD = 2,
    OPERATION_REMOVE_OR_ORDER = 3,
    OPERATION_TEMPLATE = 4,
    OPERATION_MOVE = 5,
    OPERATION_GROUP = 6,
};

#pragma pack(push, 1)
struct CmdPacketHeader {
    BYTE kind;
    BYTE type;
    WORD objectType;
    int32_t operation;
    int32_t target;
};
#pragma pack(pop)
static_assert(sizeof(CmdPacketHeader) == 12);

class CCmdPacket : public CObject {
    DECLARE_DYNCREATE(CCmdPacket)
public:
    CCmdPacket() { Init(); }
    CCmdPacket(BYTE kind, BYTE type, WORD objectType, int32_t operation, int32_t target);
    ~CCmdPacket() override;

    // Reads or writes the 12 header bytes.
    void Serialize(CArchive& ar) override;
    virtual void Init();

    CmdPacketHeader m_header{};
};
