/*
 * Builds, copies and archives an edge object made of a raw settings block, m_data, and an embedded
 * picture, whose record follows that block in the archive only when HasPicture() answers true.
 */
#include "objects/ObjBackground.h"

#include "objects/ObjRecord.h"
#include "objects/VRNBitmap.h"

IMPLEMENT_DYNCREATE(CObjEdge, CObjBase)

CObjEdge::CObjEdge(uint32_t id) : CObjBase(id, OBJ_EDGE), m_picture(0, nullptr) {
    m_data.outline = 0xFFFF;
    m_data.lineWidth = 1;
    m_data.kind = 4;
    m_data.option = 1;
    m_data.scale = 100;
    m_picture.ClearCache();
}

CObjEdge::CObjEdge(const CObjEdge& source)
    : CObjBase(source), m_picture(0, nullptr), m_data(source.m_data) {
    // The embedded picture keeps its own id; only its picture is taken over.
    const CObjGraphic& from = source.m_picture;
    m_picture.SetOptions(from.GetOptions()[0], from.GetOptions()[1]);
    m_picture.SetBitmap(from.GetBitmap());
    m_picture.SetPath(from.GetPath());
    m_picture.SetFileBytes(from.GetFileData());
}

CObjEdge::~CObjEdge() = default;

void CObjEdge::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring()) {
        WriteRaw(ar, m_data);
        if (HasPicture()) m_picture.SerializeRecord(ar, withId);
        return;
    }
    ReadRaw(ar, m_data);
    // Records older than kSchema112 get the constructor's default of 100, whatever scale the raw
    // read left.
    if (RecordSchema(ar) < kSchema112) m_data.scale = 100;
    if (!HasPicture()) return;
    // This word has to come off the archive before the picture's record, or the reads after it
    // would start two bytes early.
    WORD type = 0;
    ar >> type; // always a picture's; the embedded object is one already
    m_picture.SerializeRecord(ar, withId);
    if (m_picture.GetType() != OBJ_GRAPHIC) AfxThrowArchiveException(CArchiveException::badFormat);
}
