/*
 * Turns the current payload into a module matrix and a one-bit picture, and keeps the settings
 * that decide both. The parameter block holds the stored values; the carrier sets are refilled
 * from it before use, so a new version, level or module size must reach the block to last.
 * BuildSymbolImage makes a picture through UpdateImage, BuildQRMatrix and RenderModules, then
 * attaches a CQRCacheKey that records what it was made from. IsStale later compares that key with
 * the object. In automatic size a build also writes its version and module size back to the block.
 */
#include "symbols/ObjQRCode.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/RectRotor.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/TextCodec.h"
#include "symbols/ObjParaQRCode.h"
#include "symbols/QRCodeObjDrawer.h"
#include "symbols/QREncode.h"

IMPLEMENT_DYNCREATE(CObjQRCode, CObjSymbolImg)

namespace {
constexpr int kCarrierOfKind[QRK_COUNT] = {0, 1, 2, 3, 1, 2, 3, 2};
constexpr UINT kFirstQRSchema = 128;
} // namespace

int QRCarrierOfKind(int kind) {
    return kind >= 0 && kind < QRK_COUNT ? kCarrierOfKind[kind] : 0;
}

// ---- parameter sets ----

void QRType2::Assign(const QRParam& other) {
    m_version = ClampVersion(other.m_version);
    m_level = ClampECLevel(other.m_level);
    m_cellSize = ClampCellSize(other.m_cellSize);
    m_mask = other.m_mask;
}

void QRType2::CopyTo(QRParam& other) const {
    other.m_version = m_version;
    other.m_level = m_level;
    other.m_cellSize = m_cellSize;
    other.m_mask = m_mask;
    other.m_carrier = m_carrier;
}

// ---- settings ----

CObjQRBase::CObjQRBase() = default;

QRType2& CObjQRBase::CarrierSet() {
    switch (QRCarrierOfKind(m_block.kind)) {
    case 1:
        return m_au;
    case 2:
        return m_docomo;
    case 3:
        return m_vodafone;
    default:
        return m_plain;
    }
}

// Refills the set from the block on each call, so a version left there by an earlier build is
// lost. The block itself stays unclamped until a setter writes back.
QRType2& CObjQRBase::GetEncoder() {
    QRType2& set = CarrierSet();
    set.m_version = set.ClampVersion(m_block.version);
    set.m_level = set.ClampECLevel(m_block.level);
    set.m_cellSize = set.ClampCellSize(m_block.moduleSize);
    return set;
}

// Nothing is clamped here: a build takes a stored version even beyond the carrier's limit, and
// BuildQRMatrix makes its own range checks.
QRType2& CObjQRBase::GetRawParam() {
    QRType2& set = CarrierSet();
    set.m_version = m_block.version;
    set.m_level = m_block.level;
    set.m_cellSize = m_block.moduleSize;
    return set;
}

void CObjQRBase::SetKind(int kind) {
    m_block.kind = static_cast<BYTE>(kind >= 0 && kind < QRK_COUNT ? kind : QRK_TEXT);
}

// The limits come from the current kind's carrier, so the kind has to be set first: level 0 stays
// 0 for a plain code but becomes 1 for Vodafone.
void CObjQRBase::SetECLevel(int level) {
    QRType2& set = GetEncoder();
    set.m_level = set.ClampECLevel(level);
    m_block.level = static_cast<BYTE>(set.m_level);
}

void CObjQRBase::SetVersion(int version) {
    QRType2& set = GetEncoder();
    set.m_version = set.ClampVersion(version);
    m_block.version = static_cast<BYTE>(set.m_version);
}

void CObjQRBase::SetModuleSize(int size) {
    QRType2& set = GetEncoder();
    set.m_cellSize = set.ClampCellSize(size);
    m_block.moduleSize = static_cast<WORD>(set.m_cellSize);
}

void CObjQRBase::CopyFrom(const CObjQRBase& other) {
    m_block = other.m_block;
    m_contents.Assign(other.m_contents);
    other.m_plain.CopyTo(m_plain);
    other.m_au.CopyTo(m_au);
    other.m_docomo.CopyTo(m_docomo);
    other.m_vodafone.CopyTo(m_vodafone);
}

void CObjQRBase::Clear() {
    m_block = QRBlock{};
    m_contents.ResetAll();
}

// ---- matrix ----

BYTE& QRMatrix::At(int x, int y) {
    const long long i = static_cast<long long>(x) + static_cast<long long>(y) * m_stride;
    if (x < 0 || y < 0 || i >= static_cast<long long>(m_bytes.size()))
        throw std::out_of_range("out_of_range");
    return m_bytes[static_cast<size_t>(i)];
}

BYTE QRMatrix::At(int x, int y) const {
    return const_cast<QRMatrix*>(this)->At(x, y);
}

// The stride changes only when storage grows. After a 177-module symbol, a 21-module one needs 441
// bytes, fits, and keeps stride 177. This relies on symbols being square: an area that fits then
// also has a width within the stride.
void QRMatrix::Resize() {
    const size_t need = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    if (need > m_bytes.size()) {
        m_bytes.resize(need, 0);
        m_stride = m_width;
        m_rows = m_height;
    }
}

int BuildQRMatrix(QRMatrix& matrix, QRParam& set, BOOL automatic, const std::string& cp932,
                  int length) {
    if (length == 0) length = static_cast<int>(std::strlen(cp932.c_str()));
    if (length == 0) return QR_NOTHING;
    length = std::min<int>(length, static_cast<int>(cp932.size()));
    // Never hand the encoder a level or version outside its tables.
    const int level = std::clamp(set.m_level, 0, 3);
    int low = 1, high = 40;
    set.GetVersionRange(low, high);
    const int version = automatic ? 0 : set.m_version;
    if (!automatic && (version < 1 || version > QR_VERSION_MAX)) return QR_TOO_LONG;
    auto encoder = std::make_unique<CQR_Encode2>();
    // Automatic passes version 0 with the carrier's highest version, so a text that fits a plain
    // code can be too long for DoCoMo, which stops at 10. A fixed version passes 40 instead,
    // leaving the carrier's limit out.
    if (!encoder->Encode(level, version, automatic ? high : 40, automatic, set.m_mask,
                         reinterpret_cast<const BYTE*>(cp932.data()), length))
        return QR_TOO_LONG;
    // Resize reads the new width and height, so they are set first. The loops then write every
    // module of the symbol, which matters because reused storage still holds the previous one.
    matrix.m_width = matrix.m_height = encoder->m_nSymbleSize;
    matrix.Resize();
    for (int x = 0; x < matrix.m_width; ++x)
        for (int y = 0; y < matrix.m_height; ++y)
            matrix.At(x, y) = encoder->m_byModuleData[x][y];
    if (automatic) set.m_version = set.ClampVersion(encoder->m_nVersion);
    return QR_BUILT;
}

// ---- the object ----

CObjQRCode::CObjQRCode() : CObjSymbolImg(0, OBJ_QRCODE) {
    ResetAttributes();
}

// The matrix and encoded text stay empty: a copy takes over settings, payloads and the last
// result, but has to build its own matrix.
CObjQRCode::CObjQRCode(const CObjQRCode& source) : CObjSymbolImg(source), CObjQRBase() {
    CopyFrom(source);
}

void CObjQRCode::CopyFrom(const CObjQRCode& source) {
    ResetAttributes();
    m_block = source.m_block;
    // The copy carries the payloads unchanged: no field is cut on the way.
    for (int k = 0; k < QRK_COUNT; ++k)
        m_contents.AssignKind(k, source.m_contents.GetContent(k));
    source.m_plain.CopyTo(m_plain);
    source.m_au.CopyTo(m_au);
    source.m_docomo.CopyTo(m_docomo);
    source.m_vodafone.CopyTo(m_vodafone);
    m_result = source.m_result;
}

// Clear goes first: it zeroes the kind, by which SetECLevel picks the carrier's limits, and it
// would wipe the level and automatic flag if it came later. Version and module size stay 0 until a
// build or a setter fills them.
void CObjQRCode::ResetAttributes() {
    Clear();
    m_result = QR_NOT_BUILT;
    SetECLevel(QR_LEVEL_M);
    m_block.autoSize = 1;
}

void CObjQRCode::SerializeRecord(CArchive& ar, BOOL withId) {
    const UINT schema = ar.GetObjectSchema();
    ar.SetObjectSchema(schema);
    if (ar.IsStoring()) {
        CObjBase::SerializeRecord(ar, withId);
        // The block is written as its six packed bytes, so its layout is the record format: a new
        // or reordered field would break reading of saved objects.
        ar.Write(&m_block, sizeof m_block);
        m_contents.Serialize(ar);
        return;
    }
    if (schema < kFirstQRSchema) return;
    ResetAttributes();
    CObjBase::SerializeRecord(ar, withId);
    ar.ReadExact(&m_block, sizeof m_block);
    // A damaged record must not reach the encoder's or the carrier tables
    // with values they do not have.
    if (m_block.kind >= QRK_COUNT) m_block.kind = QRK_TEXT;
    if (m_block.level > 3) m_block.level = 3;
    if (m_block.version > QR_VERSION_MAX) m_block.version = QR_VERSION_MAX;
    m_contents.Serialize(ar);
}

BOOL CObjQRCode::NormalizeAngle(int& angle) {
    // Integer division rounds to the nearest quarter turn: 44 gives 0, 45 gives 90, and 350 gives
    // 360 rather than 0.
    angle = (angle + 45) / 90 * 90;
    return TRUE;
}

BOOL CObjQRCode::HitTest(CDC*, POINT pt) {
    RECT bounds{};
    GetBounds(&bounds);
    if (!::PtInRect(&bounds, pt)) return FALSE;
    const CRect r = GetRect();
    // The area that reacts is the symbol with its quiet zone, centred in the frame, not the whole
    // frame: in a frame from 0 to 300, an extent of 250 runs from 25 to 275.
    const int side = GetQRCodeExtent(*this);
    // In 64 bits: a damaged frame may span more than an int.
    const int left = static_cast<int>(r.left + (int64_t{r.right} - r.left - side) / 2);
    const int top = static_cast<int>(r.top + (int64_t{r.bottom} - r.top - side) / 2);
    const RECT square{left, top, static_cast<int>(int64_t{left} + side),
                      static_cast<int>(int64_t{top} + side)};
    const CRectRotate turned(square, static_cast<int16_t>(GetAngle()));
    return IsPointInPolygon(turned.GetCorners(), 4, pt);
}

int CObjQRCode::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    CObjParaQRCode para;
    para.LoadFromObject(this);
    return para.GetHandles(points, ids, dc);
}

RECT* CObjQRCode::GetBounds(RECT* out) {
    CObjParaQRCode para;
    para.LoadFromObject(this);
    return para.GetBounds(out);
}

std::unique_ptr<CObjParaBase> CObjQRCode::CreatePara() {
    auto para = std::make_unique<CObjParaQRCode>();
    para->LoadFromObject(this);
    return para;
}

int CObjQRCode::ActiveMergeRow() const {
    const SDrawContext* context = GetDrawContext();
    if (!context || !context->linkMode || context->mergeRow < 0) return -1;
    const CTextTable* table = context->linkTable;
    if (!table || !table->GetLinkMode()) return -1;
    return context->mergeRow;
}

std::string CObjQRCode::GetEncodeText() const {
    const int row = ActiveMergeRow();
    if (row >= 0) {
        const char* cell = GetLink().GetCellText(GetDrawContext()->linkTable, row);
        if (cell && *cell) return cell;
    }
    return GetContent().BuildText();
}

void CObjQRCode::ClearImage() {
    m_encodedText.clear();
    m_matrix.Empty();
}

namespace {
long g_imageBuilds = 0;
} // namespace

long CObjQRCode::GetImageBuildCount() {
    return g_imageBuilds;
}

void CObjQRCode::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDQRCodeObjDrawer drawer(dc, this);
    drawer.Draw(clip, offset);
}

void CObjQRCode::UpdateImage(CVRNBitmap& bitmap) {
    ++g_imageBuilds;
    m_encodedText = GetContent().BuildText();
    QRType2& set = GetRawParam();
    const BOOL automatic = m_block.autoSize != 0;
    const int versionBefore = set.m_version;
    const int cellBefore = m_block.moduleSize;
    const std::string bytes = Utf8ToCp932(m_encodedText);
    m_result = BuildQRMatrix(m_matrix, set, automatic, bytes, static_cast<int>(bytes.size()));
    if (m_result != QR_BUILT) {
        ClearImage();
        bitmap.Clear();
        return;
    }
    if (automatic) {
        const int version = set.m_version;
        SetVersion(version);
        const CRect r = GetRect();
        const int side = std::min(r.Width(), r.Height());
        // The fitted size fills the object whatever its size: the carriers'
        // module-size limits apply to sizes the user types, not to this one.
        const int fitted = TruncToInt(side * 10.0 / (version * 4 + 21));
        m_block.moduleSize = static_cast<WORD>(std::clamp(fitted, 0, 0xFFFF));
        if (m_block.moduleSize != cellBefore || m_block.version != versionBefore) SetChanged();
    }
    RenderModules(bitmap);
}

void CObjQRCode::BuildSymbolImage(int index) {
    CImgCacheEntity* entry = GetCacheEntry(index);
    if (index <= 0) {
        UpdateImage(entry->GetBitmap());
        // The key is made after the build because it copies the fitted block and takes the encoded
        // text away from the object.
        entry->SetKey(std::make_unique<CQRCacheKey>(*this));
        // A document full of codes keeps only their pictures: the matrix is
        // made again when the picture is.
        m_matrix = QRMatrix();
        return;
    }
    // A merge row is built on a passing copy that holds the row's text, so
    // the object's own version and module size stay as they are.
    CObjQRCode copy(*this);
    CQRContents rowText;
    // GetEncodeText runs on this object and finds the row through the drawing context, not through
    // index, so both have to mean the same row.
    rowText.m_text.m_text = GetEncodeText();
    copy.SetContents(rowText);
    copy.UpdateImage(entry->GetBitmap());
    entry->SetKey(std::make_unique<CQRCacheKey>(copy));
}

// Moving the text avoids holding it twice, but leaves the object without it: a second key made
// from the same build would hold an empty text.
CQRCacheKey::CQRCacheKey(CObjQRCode& built)
    : m_block(built.GetBlock()), m_result(built.GetResult()), m_column(built.GetLink().GetColumn()),
      m_text(std::move(built.m_encodedText)) {
    const CRect r = built.GetRect();
    m_frameWidth = r.Width();
    m_frameHeight = r.Height();
    built.m_encodedText.clear();
}

size_t CQRCacheKey::GetBytes() const {
    // The text's own block only when it is too long to live inside the string.
    const size_t inline_capacity = std::string().capacity();
    return sizeof(CQRCacheKey) + (m_text.capacity() > inline_capacity ? m_text.capacity() + 1 : 0);
}

namespace {

size_t BitmapBytes(const CVRNBitmap& bitmap) {
    const CDib* dib = bitmap.GetDib();
    size_t bytes = static_cast<size_t>(std::max(bitmap.GetMaskSize(), 0));
    if (dib && dib->GetHeader()) bytes += DibFrontBytes(*dib->GetHeader()) + dib->GetImageSize();
    return bytes;
}

} // namespace

size_t CObjQRCode::GetCacheBytes() const {
    size_t bytes = m_matrix.GetStorageBytes() + BitmapBytes(m_entry.GetBitmap());
    if (const auto* key = dynamic_cast<const CQRCacheKey*>(m_entry.GetKey()))
        bytes += key->GetBytes();
    return bytes;
}

// The frame matters only in automatic size, where it decides the module size. A fixed module size
// is not compared at all, because the picture has one pixel per module and the drawer scales it by
// the object's current block.
BOOL CObjQRCode::IsStale(const CObject* entryKey) {
    const auto* key = dynamic_cast<const CQRCacheKey*>(entryKey);
    if (!key) return TRUE;
    const QRBlock& built = key->GetBlock();
    const CRect mine = GetRect();
    if (m_block.autoSize &&
        (mine.Width() != key->GetFrameWidth() || mine.Height() != key->GetFrameHeight()))
        return TRUE;
    if ((m_block.autoSize != 0) != (built.autoSize != 0) || m_block.kind != built.kind ||
        m_block.level != built.level)
        return TRUE;
    // With automatic size the version is what the build chose for the text it
    // encoded (a merge row's cell may need another one than the object's own
    // text): a result, not a setting, so it is not compared.
    if (!m_block.autoSize && m_block.version != built.version) return TRUE;
    if (GetLink().GetColumn() != key->GetLinkColumn()) return TRUE;
    // The comparison uses the text a build would encode now: the row's cell when a row is active
    // and a column is bound (-1 means none), else the payload.
    if (ActiveMergeRow() >= 0 && GetLink().GetColumn() != -1)
        return key->GetEncodedText() != GetEncodeText();
    return key->GetEncodedText() != GetContent().BuildText();
}

CImgCacheList& CObjQRCode::GetSharedEntries() {
    static CImgCacheList shared;
    return shared;
}

QRBlock CObjQRCode::AssignContents(CQRContents& target) const {
    target.Assign(m_contents);
    return m_block;
}

// Neither pointer may refer to this object's own block or contents, since the reset would empty
// them before they are copied. A null pointer leaves that part at its reset values.
void CObjQRCode::SetQRData(const QRBlock* block, const CQRContents* contents) {
    ResetAttributes();
    if (block) m_block = *block;
    if (contents) m_contents.Assign(*contents);
}

// The division drops its remainder before multiplying, so module size 25 counts as 2: version 1
// gives 2 * 21 = 42, and the extent with quiet zone is 42 + 8 = 50.
int GetQRSymbolSize(const QRBlock& b) {
    return (b.moduleSize / 10) * (b.version * 4 + 17);
}

int GetQRSymbolSize(const CObjQRCode& object) {
    return GetQRSymbolSize(object.GetBlock());
}

int GetQRCodeExtent(const QRBlock& b) {
    return GetQRSymbolSize(b) + 4 * (b.moduleSize / 10);
}

int GetQRCodeExtent(const CObjQRCode& object) {
    return GetQRCodeExtent(object.GetBlock());
}

void CObjQRCode::RenderModules(CVRNBitmap& bitmap) const {
    bitmap.Clear();
    const int width = m_matrix.m_width, height = m_matrix.m_height;
    CDib dib;
    if (!dib.CreateEmpty(CSize(width, height), 1)) return;
    RGBQUAD* colours = dib.GetColorTable();
    if (!colours) return;
    colours[0] = RGBQUAD{0, 0, 0, 0};       // dark modules
    colours[1] = RGBQUAD{255, 255, 255, 0}; // light modules
    const size_t stride = DibRowBytes(width, 1);
    BYTE* bits = dib.GetBits();
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + static_cast<size_t>(height - 1 - y) * stride; // bottom-up
        // Bits are set for light modules alone, so dark ones rely on the new DIB starting at zero.
        // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (!m_matrix.At(x, y)) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
    bitmap.KeepDib(dib);
}
