#pragma once
// The QR-code object (type code 113): a parameter block, the eight payloads,
// one parameter set per carrier, and the module image built on demand through
// the image cache (one entry per merge row).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/pictures/ObjImgCache.h"
#include "symbols/QRContents.h"

// Version, level and module size of one carrier, with that carrier's limits.
class QRParam {
public:
    QRParam() = default;
    virtual ~QRParam() = default;
    virtual int ClampECLevel(int level) const { return level; }
    virtual int ClampVersion(int version) const { return version; }
    virtual int ClampCellSize(int size) const { return size; }
    virtual void GetVersionRange(int& low, int& high) const { low = 1, high = 40; }
    virtual void GetECLevelRange(int& low, int& high) const { low = 0, high = 3; }
    virtual void GetCellSizeRange(int& low, int& high) const { low = 25, high = 100; }

    int m_level = 0;
    int m_version = 0;
    int m_mask = -1;             // -1: chosen by the encoder
    int m_cellSize = 0x7FFFFFFF; // 0.01 mm; unset until first stored
    int m_carrier = 0;
};

class QRType2 : public QRParam {
public:
    // Version, level and module size through this set's clamps; the mask as is.
    void Assign(const QRParam& other);
    void CopyTo(QRParam& other) const;
};

struct qr_traits {
    static constexpr int versionMax = 40, levelMin = 0, cellClampMin = 25;
};
struct qr_au_traits {
    static constexpr int versionMax = 15, levelMin = 0, cellClampMin = 25;
};
struct qr_docomo_traits {
    static constexpr int versionMax = 10, levelMin = 0, cellClampMin = 28;
};
struct qr_vodafone_traits {
    static constexpr int versionMax = 15, levelMin = 1, cellClampMin = 25;
};

template <class Traits, int Carrier> class QRTypeT : public QRType2 {
public:
    QRTypeT() { m_carrier = Carrier; }
    int ClampECLevel(int level) const override {
        return level < Traits::levelMin ? Traits::levelMin : level > 3 ? 3 : level;
    }
    int ClampVersion(int version) const override {
        return version <= 0 ? 1 : version > Traits::versionMax ? Traits::versionMax : version;
    }
    int ClampCellSize(int size) const override {
        return size < Traits::cellClampMin ? Traits::cellClampMin : size > 100 ? 100 : size;
    }
    void GetVersionRange(int& low, int& high) const override {
        low = 1;
        high = Traits::versionMax;
    }
    void GetECLevelRange(int& low, int& high) const override {
        low = Traits::levelMin;
        high = 3;
    }
};

#pragma pack(push, 1)
struct QRBlock {
    WORD moduleSize; // 0.01 mm
    BYTE version;
    BYTE level;
    BYTE autoSize;
    BYTE kind;
};
#pragma pack(pop)
static_assert(sizeof(QRBlock) == 6);

// Carrier number of a payload kind: 0 plain, 1 au, 2 DoCoMo, 3 Vodafone.
int QRCarrierOfKind(int kind);

class CObjQRBase {
public:
    CObjQRBase();
    virtual ~CObjQRBase() = default;

    CQRContentBase& GetContent() { return m_contents.GetContent(m_block.kind); }
    const CQRContentBase& GetContent() const { return m_contents.GetContent(m_block.kind); }
    CQRContents& GetContents() { return m_contents; }
    const CQRContents& GetContents() const { return m_contents; }
    void SetContents(const CQRContents& other) { m_contents.Assign(other); }
    void SetKind(int kind);
    int GetKind() const { return m_block.kind; }
    void SetECLevel(int level);
    void SetVersion(int version);
    void SetModuleSize(int size);
    void SetAutoSize(BOOL on) { m_block.autoSize = on ? 1 : 0; }
    BOOL IsAutoSize() const { return m_block.autoSize != 0; }
    const QRBlock& GetBlock() const { return m_block; }
    void SetBlock(const QRBlock& block) { m_block = block; }
    // The current carrier's set with the block's values through its clamps.
    QRType2& GetEncoder();
    // The same set with the block's values as they are.
    QRType2& GetRawParam();
    void CopyFrom(const CObjQRBase& other);
    // Block zeroed, kind 0, payloads emptied.
    void Clear();

protected:
    QRType2& CarrierSet();

    QRBlock m_block{};
    CQRContents m_contents;
    QRTypeT<qr_traits, 0> m_plain;
    QRTypeT<qr_au_traits, 1> m_au;
    QRTypeT<qr_docomo_traits, 2> m_docomo;
    QRTypeT<qr_vodafone_traits, 3> m_vodafone;
};

// The module matrix: storage only grows, so the largest matrix built so far
// keeps its stride for smaller ones.
class QRMatrix {
public:
    BYTE& At(int x, int y);
    BYTE At(int x, int y) const;
    void Resize();
    void Empty() { m_width = m_height = 0; }
    size_t GetStorageBytes() const { return m_bytes.capacity(); }
    int m_width = 0, m_height = 0, m_stride = 0, m_rows = 0;

private:
    std::vector<BYTE> m_bytes;
};

enum QRResult { QR_NOT_BUILT = 0, QR_NOTHING = 1, QR_TOO_LONG = 2, QR_BUILT = 3 };

// Encodes `cp932` (length 0: up to the first NUL) into the matrix with the
// set's level and version; with `automatic` the set's version becomes the one
// chosen. Returns a QRResult.
int BuildQRMatrix(QRMatrix& matrix, QRParam& set, BOOL automatic, const std::string& cp932,
                  int length);

class CObjQRCode;

// What a cache entry's picture was made from: the settings, the frame an
// automatic size was fitted to, the bound column and the text encoded, with
// the outcome. That is all that decides whether the picture still shows the
// object, and the size it is drawn at; a whole copy of the object would weigh
// more than the picture.
class CQRCacheKey : public CObject {
public:
    // Takes the object's last build: its block, result and encoded text.
    explicit CQRCacheKey(CObjQRCode& built);
    const QRBlock& GetBlock() const { return m_block; }
    int GetResult() const { return m_result; }
    const std::string& GetEncodedText() const { return m_text; }
    LONG GetFrameWidth() const { return m_frameWidth; }
    LONG GetFrameHeight() const { return m_frameHeight; }
    int GetLinkColumn() const { return m_column; }
    size_t GetBytes() const;

private:
    QRBlock m_block{};
    int m_result = 0;
    int m_column = -1;
    LONG m_frameWidth = 0, m_frameHeight = 0;
    std::string m_text;
};

class CObjQRCode : public CObjSymbolImg, public CObjQRBase {
    DECLARE_DYNCREATE(CObjQRCode)
public:
    CObjQRCode();
    CObjQRCode(const CObjQRCode& source);
    void CopyFrom(const CObjQRCode& source);

    void ResetAttributes() override;
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    BOOL CanRotateTo(int) override { return FALSE; }
    BOOL NormalizeAngle(int& angle) override;
    BOOL IsLinkable() const override { return TRUE; }
    BOOL IsResizable() const override { return TRUE; }
    BOOL HitTest(CDC* dc, POINT pt) override;
    // Handles and bounds are those of a parameter copy of the object.
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    RECT* GetBounds(RECT* out) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // Through the QR drawer, from the image cache entry of the merge row.
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;

    void BuildSymbolImage(int index) override;
    BOOL IsStale(const CObject* key) override;
    CImgCacheList& GetSharedEntries() override;

    // Encodes the current payload and renders one pixel per module into the
    // bitmap (black dark, white light), one bit a pixel.
    void UpdateImage(CVRNBitmap& bitmap);
    void ClearImage();
    // The text a build encodes now: in link mode with a merge row, the
    // row's cell of the bound column when it has text; else the payload.
    std::string GetEncodeText() const;
    // The set takes the object's payloads; returns the block to copy.
    QRBlock AssignContents(CQRContents& target) const;
    void SetQRData(const QRBlock* block, const CQRContents* contents);

    int GetResult() const { return m_result; }
    // The text of the last UpdateImage, until a cache key takes it over.
    const std::string& GetEncodedText() const { return m_encodedText; }
    const QRMatrix& GetMatrix() const { return m_matrix; }

    // The merge row of the drawing in progress, or -1.
    int ActiveMergeRow() const;
    // Bytes the object's caches hold beyond the object itself: its module
    // matrix, its cache entry's picture and that entry's key.
    size_t GetCacheBytes() const;
    // Module images built by any QR object so far in this process: the
    // measure of how well the caches serve a merge print.
    static long GetImageBuildCount();

private:
    friend class CQRCacheKey;
    void RenderModules(CVRNBitmap& bitmap) const;

    QRMatrix m_matrix;
    std::string m_encodedText;
    int m_result = QR_NOT_BUILT;
};

// Side of the symbol without quiet zone, 0.1 mm: the module side is cut to
// whole 0.1 mm first.
int GetQRSymbolSize(const CObjQRCode& object);
int GetQRSymbolSize(const QRBlock& block);
// The symbol with two modules of quiet zone on each side.
int GetQRCodeExtent(const CObjQRCode& object);
int GetQRCodeExtent(const QRBlock& block);
