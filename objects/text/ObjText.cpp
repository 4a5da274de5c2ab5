/*
 * Keeps the state of the plain, effect and circle texts: defaults, copying, archive records,
 * moving, scaling and the effect setters. Each SerializeRecord lets its base class go first and
 * then appends its own block, so storing and loading must keep the same order. The plain text's
 * anchor follows the top-left of the frame whenever the frame is set, moved or scaled. An effect
 * text holds its values in m_trf, which must be filled before a transform is created from the
 * object; its setters also pass 3-D values on to the model when there is one.
 */
#include "objects/text/ObjText.h"

#include <algorithm>

#include "objects/model/ObjRecord.h"
#include "objects/shapes/GeometryArith.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/core/TextCodec.h"

IMPLEMENT_DYNCREATE(CObjText, CObjBase)
IMPLEMENT_DYNCREATE(CObjTextTrf, CObjText)
IMPLEMENT_DYNCREATE(CObjTextCir, CObjText)

const char* const kDefaultTextFace = "ＭＳ ゴシック";

namespace {
const char* const kDummyString = "test";

// One part's record written to an archive in memory and read into another.
template <class T> void CopyThroughRecord(T& from, T& to) {
    // The storing archive is closed before the file is rewound, because until then part of the
    // record may still sit in its buffer. T's Serialize has to read exactly what it writes.
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        from.Serialize(out);
        out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    to.Serialize(in);
    in.Close();
}
} // namespace

// --- plain text --------------------------------------------------------------------

CObjText::CObjText(uint32_t id, WORD type) : CObjBase(id, type), m_face(kDefaultTextFace) {
    m_header.color1 = 0x000000;
    m_header.color2 = 0xFFFFFF;
    // Tenths of a point, so 24 pt.
    m_textData.fontSize = 240;
    m_textData.shadowColor = 0x808080;
    m_textData.autoFit = 1;
}

CObjText::CObjText(const CObjText& source)
    : CObjBase(source), m_textData(source.m_textData), m_text(source.m_text),
      m_face(source.m_face) {}

void CObjText::Assign(const CObjText& other) {
    if (&other == this) return;
    AssignBase(other);
    m_textData = other.m_textData;
    m_text = other.m_text;
    m_face = other.m_face;
}

void CObjText::SetText(const std::string& text) {
    // The limit counts code page bytes, not UTF-8 bytes: 400 double-byte characters make exactly
    // 800 and pass uncut, although they take 1200 bytes in UTF-8.
    m_text = Cp932Length(text) > kMaxTextBytes ? CutToCp932Bytes(text, kMaxTextBytes) : text;
}

const TextData& CObjText::GetTextData(std::string* face, std::string* text) const {
    if (face) *face = m_face;
    if (text) *text = m_text;
    return m_textData;
}

void CObjText::SetTextData(const TextData& data, const std::string* face, const std::string* text) {
    m_textData = data;
    if (face) m_face = *face;
    // Going through SetText keeps the length limit in force here too; a null face or text leaves
    // that string unchanged.
    if (text) SetText(*text);
}

void CObjText::SerializeText(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteRaw(ar, m_textData);
        // The third string carries no data, but loading at the current schema reads three strings,
        // so dropping it would shift everything stored after it.
        ar << m_text << m_face << kDummyString;
        return;
    }
    const UINT schema = RecordSchema(ar);
    // Everything is read into locals first, so an archive exception part way leaves the object's
    // text, face and data as they were.
    TextData data;
    ReadRaw(ar, data);
    std::string text, face;
    ar >> text >> face;
    if (schema >= kSchemaDummyString) {
        // Read and dropped; its length is checked like any other string's.
        ar.ReadCp932String();
    }
    if (schema < kSchemaCurrent) {
        // Older files kept the size in whole points and had no even spread.
        data.evenSpread = 0;
        // A stored 24 becomes 240.
        data.fontSize = static_cast<WORD>(data.fontSize * 10);
    }
    // Before this schema only the low four bits count, so the alignment across the lines is
    // cleared: 0x21 becomes 0x01.
    if (schema < kSchemaAlignFull) data.align &= 0x0F;
    m_textData = data;
    m_face = face;
    // A text longer than any editor lets the user type is cut like one typed.
    SetText(text);
}

void CObjText::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    SerializeText(ar);
}

void CObjText::SetRect(const RECT& r) {
    CObjBase::SetRect(r);
    m_textData.anchor = {r.left, r.top};
}

void CObjText::OffsetBy(POINT delta) {
    CObjBase::OffsetBy(delta);
    // Taken from the moved frame rather than shifted by delta, so anchor and frame cannot drift
    // apart.
    m_textData.anchor = {m_header.rect.left, m_header.rect.top};
}

RECT CObjText::ScaleBy(SIZE num, SIZE den) {
    RECT r = CObjBase::ScaleBy(num, den);
    // Only the horizontal ratio changes the font size: 240 scaled by 3/2 gives 360. The product is
    // formed in 64 bits and clamped to 10 (1 pt) through 65535 so that it fits the WORD. A zero in
    // either denominator leaves the size alone.
    if (den.cx != 0 && den.cy != 0) {
        const int64_t size = static_cast<int64_t>(m_textData.fontSize) * num.cx / den.cx;
        m_textData.fontSize = static_cast<WORD>(std::clamp<int64_t>(size, 10, 65535));
    }
    m_textData.anchor = {m_header.rect.left, m_header.rect.top};
    return r;
}

BOOL CObjText::IsLinkable() const {
    return TRUE;
}

// --- effect text ----------------------------------------------------------------------

CObjTextTrf::CObjTextTrf(uint32_t id) : CObjText(id, OBJ_TEXTTRF) {
    m_textData.fontSize = 400;
    m_textData.autoFit = 0;
    m_trf.pattern = 1;
    m_trf.depth = 50;
    m_trf.angle3d = 315;
    m_trf.thickness = 30;
    m_trf.shadowColor = 0x808080;
    m_trf.outlineWidth = 3;
    m_trf.outlineColor = 0x808080;
    // Comes after the block's defaults, since the transform is made from this object.
    m_transform = CreateTextTrans(this);
}

CObjTextTrf::CObjTextTrf(const CObjTextTrf& source) : CObjText(source), m_trf(source.m_trf) {
    CopyEffects(source);
}

CObjTextTrf::~CObjTextTrf() = default;

void CObjTextTrf::Assign(const CObjTextTrf& other) {
    if (&other == this) return;
    CObjText::Assign(other);
    m_trf = other.m_trf;
    CopyEffects(other);
}

// Rebuilds the owned parts for this object instead of sharing the other's pointers. The copy
// constructor and Assign both copy m_trf beforehand, so the new transform is made from the copied
// block. The transform is filled and run before the 3-D model is rebuilt.
void CObjTextTrf::CopyEffects(const CObjTextTrf& other) {
    m_3d.reset();
    m_transform.reset();
    m_outline.reset();
    m_outlineDirty = 1;
    if (&other != this) {
        m_text = other.m_text;
        m_face = other.m_face;
    }
    if (other.m_outline) {
        // The copy stands for the same text, so it serves until the text changes.
        m_outline = other.m_outline->Clone();
        m_outline->m_text = other.m_outline->m_text;
    }
    std::unique_ptr<CTextTransBase> transform = CreateTextTrans(this);
    if (!transform) AfxThrowMemoryException();
    // The parameters travel through their record; a record of another kind
    // has another layout and is not read.
    if (other.m_transform && other.m_transform->GetEffectKind() == transform->GetEffectKind())
        CopyThroughRecord(*other.m_transform, *transform);
    m_transform = std::move(transform);
    m_transform->Transform();
    if (other.m_3d) {
        // The model travels through its record too and is rebuilt here.
        m_3d = std::make_unique<C3DText>();
        CopyThroughRecord(*other.m_3d, *m_3d);
        Build3D();
    }
}

void CObjTextTrf::SetTransform(std::unique_ptr<CTextTransBase> transform) {
    m_transform = std::move(transform);
}

void CObjTextTrf::Set3DRecord(std::unique_ptr<C3DText> model) {
    // The model has to be in place before the setters below run, because they forward to m_3d only
    // when it is set. They also clamp the block's values and store them back. A null model just
    // removes the current one.
    m_3d = std::move(model);
    if (!m_3d) return;
    const RECT& r = m_header.rect;
    m_3d->SetScreen(WrapSub(r.right, r.left), WrapSub(r.bottom, r.top));
    SetEffectFlag(static_cast<BYTE>(m_trf.option3d));
    SetEffectX(m_trf.dx);
    SetEffectY(m_trf.dy);
    SetEffectDepth(m_trf.depth);
    SetEffectAngle(m_trf.angle3d);
    SetEffectAmount(static_cast<BYTE>(m_trf.thickness));
    m_3d->SetSideColor(m_trf.shadowColor);
}

void CObjTextTrf::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjText::SerializeRecord(ar, withId);
    if (ar.IsStoring()) {
        WriteRaw(ar, m_trf);
        // Loading always reads a transform record after the block, so one is created here if the
        // object has none.
        if (!m_transform) m_transform = CreateTextTrans(this);
        m_transform->Serialize(ar);
        if (m_trf.decoration == 2) {
            // The record promises a model after a 3-D decoration.
            if (!m_3d) m_3d = std::make_unique<C3DText>();
            m_3d->Serialize(ar);
        }
        return;
    }
    m_transform.reset();
    // The block is read before the transform is created, so that CreateTextTrans sees the loaded
    // values and the record that follows meets its matching reader.
    ReadRaw(ar, m_trf);
    m_transform = CreateTextTrans(this);
    if (!m_transform) AfxThrowMemoryException();
    m_transform->Serialize(ar);
    m_outlineDirty = 1;
    m_transform->Transform();
    if (m_trf.decoration == 2) {
        if (!m_3d) m_3d = std::make_unique<C3DText>();
        Build3D();
        m_3d->Serialize(ar);
    } else {
        // An object loaded over earlier contents may still hold a model, which must not outlive
        // the decoration.
        m_3d.reset();
    }
}

// Stores the number and marks the outline dirty; the transform object itself stays until
// SetTransform replaces it. A 3-D decoration is taken off first, which also drops the model.
void CObjTextTrf::SetEffectKindValue(DWORD kind) {
    if (m_trf.decoration == 2) SetEffectKind(0);
    m_outlineDirty = 1;
    m_trf.effectKind = kind;
}

// Shadow and 3-D share dx, dy, shadowColor and shadowKind with different meanings, so switching
// directly between them loads defaults: going from 2 to 1 sets dx 5 and dy 4. Coming from 0 keeps
// the stored values, and setting the same decoration again changes nothing. No model is created
// here for decoration 2; Set3DRecord takes one.
void CObjTextTrf::SetEffectKind(BYTE decoration) {
    const BYTE previous = m_trf.decoration;
    if (decoration == previous) return;
    if (decoration == 0) {
        m_3d.reset();
    } else if (decoration == 1) {
        if (previous != 0) {
            m_trf.dx = 5;
            m_trf.dy = 4;
            m_trf.shadowColor = 0x808080;
            SetEffectStyle(1);
        }
        m_3d.reset();
    } else if (decoration == 2 && previous != 0) {
        m_trf.dx = 0;
        m_trf.dy = 0;
        m_trf.depth = 50;
        m_trf.thickness = 30;
        m_trf.shadowColor = 0x808080;
        m_trf.shadowKind = 5;
    }
    m_trf.decoration = decoration;
}

void CObjTextTrf::SetEffectStyle(BYTE shadowKind) {
    m_trf.shadowKind = shadowKind;
}

void CObjTextTrf::SetEffectFlag(BYTE flag) {
    // Kept in the block even without a model, so that Set3DRecord can apply it later.
    m_trf.option3d = flag;
    if (m_3d) m_3d->SetWireFrame(flag != 0);
}

void CObjTextTrf::SetEffectOption(BYTE outline) {
    if (m_trf.outlineFlag != outline) m_trf.outlineFlag = outline;
}

void CObjTextTrf::SetEffectX(int value) {
    // Clamped before the narrowing to int8_t: 200 becomes 90, where a bare cast would give -56.
    // The model takes hundredths, so 45 arrives as 0.45, and its other eye coordinate is read back
    // and passed unchanged.
    m_trf.dx = static_cast<int8_t>(std::clamp(value, -90, 90));
    if (m_3d) m_3d->SetEye(m_trf.dx / 100.0, m_3d->GetEyeQ());
}

void CObjTextTrf::SetEffectY(int value) {
    m_trf.dy = static_cast<int8_t>(std::clamp(value, -90, 90));
    if (m_3d) m_3d->SetEye(m_3d->GetEyeP(), m_trf.dy / 100.0);
}

void CObjTextTrf::SetEffectDepth(int value) {
    m_trf.depth = static_cast<WORD>(std::clamp(value, 0, 100));
    // Depth 0 to 100 maps to a distance of 300 to 1300; the default 50 gives 800.
    if (m_3d) m_3d->SetDistance(m_trf.depth * 10 + 300);
}

void CObjTextTrf::SetEffectAngle(int value) {
    // Angles are clamped, not wrapped: 360 becomes 359 and -10 becomes 0.
    m_trf.angle3d = static_cast<WORD>(std::clamp(value, 0, 359));
    if (m_3d) m_3d->SetLightAngle(m_trf.angle3d);
}

void CObjTextTrf::SetEffectAmount(int value) {
    m_trf.thickness = static_cast<DWORD>(std::clamp(value, 0, 100));
    if (m_3d) m_3d->SetThickness(static_cast<int>(m_trf.thickness));
}

// --- circle text -------------------------------------------------------------------------

CObjTextCir::CObjTextCir(uint32_t id) : CObjText(id, OBJ_TEXTCIR) {
    // Clears the alignment along the line and keeps the bits for the alignment across the lines.
    m_textData.align &= 0xF0;
    m_textData.autoFit = 0;
}

CObjTextCir::CObjTextCir(const CObjTextCir& source) : CObjText(source), m_cir(source.m_cir) {}

void CObjTextCir::Assign(const CObjTextCir& other) {
    if (&other == this) return;
    CObjText::Assign(other);
    m_cir = other.m_cir;
}

void CObjTextCir::SerializeRecord(CArchive& ar, BOOL withId) {
    // The circle's 16 bytes follow the complete plain text record, in both directions.
    CObjText::SerializeRecord(ar, withId);
    if (ar.IsStoring())
        WriteRaw(ar, m_cir);
    else
        ReadRaw(ar, m_cir);
}
