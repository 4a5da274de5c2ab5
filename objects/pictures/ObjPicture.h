#pragma once
// A picture: its bitmap, the path of its source file and that file's bytes,
// kept in the document so that the picture survives without the file. The
// drawer, the turned-bitmap cache and the parameter copies build on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/model/ObjBase.h"
#include "platform/core/GlobalMemory.h"

class CVRNBitmap;
class CTextTable;

class CObjGraphic : public CObjBase {
    DECLARE_DYNCREATE(CObjGraphic)
public:
    explicit CObjGraphic(uint32_t id = 0, CTextTable* mergeContext = nullptr);
    // Path and file bytes are not copied: a copy has no file reference.
    CObjGraphic(const CObjGraphic& source);
    ~CObjGraphic() override;

    void SerializeRecord(CArchive& ar, BOOL withId) override;
    // The body without the picture: common record without id, options, path.
    void SerializeUpdate(CArchive& ar) override;
    BOOL IsLinkable() const override { return TRUE; }
    // Handles and bounds come from the picture's parameter copy.
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    RECT* GetBounds(RECT* out) override;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;
    // The full copy, with the picture.
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // The light copy of the editing panes: options and path, no picture.
    std::unique_ptr<CObjParaBase> CreateParaForEdit() override;

    // The bitmap to draw: the picture itself, or its cached copy turned,
    // mirrored or mapped for the current header and options. Null when a
    // cache was needed and could not be made.
    CVRNBitmap* GetTransformedBitmap();
    // A packed DIB (a clipboard picture) becomes the picture; the file bytes
    // are emptied, the path stays. FALSE for a null handle, and after message
    // 918 when the bitmap cannot be made.
    BOOL SetImageFromDIB(HGLOBAL dib);
    // The record body; the template form stores only the file's name and,
    // after asking, copies the file beside the template.
    void SerializeBody(CArchive& ar, BOOL templateForm, BOOL withId);

    CVRNBitmap& GetBitmap() { return *m_bitmap; }
    const CVRNBitmap& GetBitmap() const { return *m_bitmap; }
    // Copies the bitmap in and clears the cache key.
    void SetBitmap(const CVRNBitmap& bitmap);
    // Both option bytes: [0] pure white is transparent, [1] faint painting.
    const BYTE* GetOptions() const { return m_options; }
    void SetOptions(BYTE transparent, BYTE faint);
    // The path in its stored form (CP932 text as UTF-8, '\\').
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& storedPath) { m_path = storedPath; }
    // The stored path as a native one.
    std::string GetNativePath() const;
    const std::vector<BYTE>& GetFileData() const { return m_fileBytes; }
    void SetFileBytes(const std::vector<BYTE>& bytes) { m_fileBytes = bytes; }
    CTextTable* GetMergeContext() const { return m_mergeContext; }
    void ClearCache();

    // Options in the low two bytes; the bitmap copied out when asked.
    int GetPicture(CVRNBitmap* out) const;
    void SetPicture(int options, const CVRNBitmap* bitmap);
    // A picture without a file (pasted, made): no path, no file bytes.
    void SetImageNoFile(const CVRNBitmap& bitmap);
    // Decodes the file, sizes the rectangle to the pixels at the screen's
    // resolution (0.1 mm per pixel) and keeps the path and the file's bytes.
    BOOL LoadFile(const std::string& nativePath, int dpiX = 96, int dpiY = 96);

    // Decodes a picture file (native path) by its upper-case extension into a
    // bitmap; FALSE when it cannot. The image codecs install it at start-up;
    // without one, pictures stored as file bytes keep an empty bitmap.
    using Decoder =
        std::function<BOOL(const std::string& path, const std::string& upperExt, CVRNBitmap& out)>;
    static void SetDecoder(Decoder decoder);
    static BOOL Decode(const std::string& nativePath, CVRNBitmap& out);

protected:
    // Decodes file bytes through a private temporary file named like the path.
    void DecodeFileBytes();

    BYTE m_options[2] = {0, 0};
    std::unique_ptr<CVRNBitmap> m_bitmap;
    std::string m_path;
    std::vector<BYTE> m_fileBytes;
    CTextTable* m_mergeContext = nullptr;
    std::unique_ptr<CVRNBitmap> m_transformed;
    BYTE m_cacheKey[36 + 2] = {};
};

// Copies a file through a temporary file in the destination's folder and a
// rename, so the destination is either the old file or the whole new one.
// Nothing is copied (TRUE) when both name the same file.
BOOL CopyFileReplacing(const std::string& source, const std::string& destination);
