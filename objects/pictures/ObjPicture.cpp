/*
 * Holds a picture object's pixels together with the path and bytes of the file they came from, and
 * turns, stores and reloads them. Files are decoded by one installed decoder function; bytes read
 * from an archive reach it through a temporary file. Drawing variants are rendered on demand and
 * kept under a key made of the object header and the options. A full record carries the pixels or
 * the file bytes, while a template record carries just a file name, which ResolveTemplateImage
 * later turns back into a picture.
 */
#include "objects/pictures/ObjPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "objects/model/ObjArray.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjRecord.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/PictureDrawer.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/core/Paths.h"
#include "platform/core/TempFile.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "util/PathUtil.h"

IMPLEMENT_DYNCREATE(CObjGraphic, CObjBase)

namespace {

constexpr UINT kTemplateFileMissing = 912;

// One slot shared by all picture objects, created on first use and empty until SetDecoder fills
// it.
CObjGraphic::Decoder& DecoderSlot() {
    static CObjGraphic::Decoder decoder;
    return decoder;
}

// The last component of a native path.
std::string BaseName(const std::string& native) {
    const size_t slash = native.find_last_of('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

// The result can always be followed by a slash and a name: "/a/b" gives "/a", a bare name gives
// "." and a file in the root gives "/".
std::string FolderOf(const std::string& native) {
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

std::string UpperExtension(const std::string& path) {
    return AsciiToUpper(GetExtension(path));
}

// A stored template picture name may only name a file in the template's own
// folder: no folders, no drive, nothing that climbs out of it.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos;
}

// An empty file counts as success with no bytes; out is left alone if the file cannot be opened.
bool ReadWholeFile(const std::string& path, std::vector<BYTE>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Splices the text in at the first %s instead of using printf, so percent signs in a file name
// have no effect. A pattern without %s comes back unchanged.
std::string FormatWithString(const std::string& pattern, const std::string& arg) {
    std::string out;
    const size_t at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    out = pattern.substr(0, at) + arg + pattern.substr(at + 2);
    return out;
}

void CopyBitmap(const CVRNBitmap& from, CVRNBitmap& to) {
    if (&from == &to) return;
    to.Copy(&from, FALSE);
}

} // namespace

// Writes a temporary file and renames it over the destination, so a failed copy leaves an existing
// destination as it was. If both paths name the same file there is nothing to do, and the result
// is TRUE.
BOOL CopyFileReplacing(const std::string& source, const std::string& destination) {
    std::error_code ec;
    if (std::filesystem::equivalent(source, destination, ec) && !ec) return TRUE;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(source, bytes)) return FALSE;
    int fd = -1;
    // The temporary file goes into the destination's folder because rename cannot cross file
    // systems.
    const std::string temp = CreatePrivateTempFile("vrn", {}, &fd, FolderOf(destination));
    if (temp.empty()) return FALSE;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // One write may take only part of the data, so done advances by what was accepted; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // A picture beside a template is an ordinary file, readable like its template.
    if (ok) ok = ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // Closing can report a late write error, so it is checked before the rename.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), destination.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok ? TRUE : FALSE;
}

// --- construction ------------------------------------------------------------------------

CObjGraphic::CObjGraphic(uint32_t id, CTextTable* mergeContext)
    : CObjBase(id, OBJ_GRAPHIC), m_bitmap(std::make_unique<CVRNBitmap>()),
      m_mergeContext(mergeContext) {}

CObjGraphic::CObjGraphic(const CObjGraphic& source)
    : CObjBase(source), m_bitmap(std::make_unique<CVRNBitmap>()),
      m_mergeContext(source.m_mergeContext) {
    m_options[0] = source.m_options[0];
    m_options[1] = source.m_options[1];
    CopyBitmap(*source.m_bitmap, *m_bitmap);
    // The key and the rendered bitmap belong together: copied as a pair, they spare the copy a new
    // rendering while its header stays the same.
    std::memcpy(m_cacheKey, source.m_cacheKey, sizeof m_cacheKey);
    if (source.m_transformed) {
        m_transformed = std::make_unique<CVRNBitmap>();
        CopyBitmap(*source.m_transformed, *m_transformed);
    }
}

CObjGraphic::~CObjGraphic() = default;

void CObjGraphic::SetDecoder(Decoder decoder) {
    DecoderSlot() = std::move(decoder);
}

// The extension is taken from the last path component, so a dot in a folder name is not mistaken
// for one. Without an installed decoder the result is FALSE.
BOOL CObjGraphic::Decode(const std::string& nativePath, CVRNBitmap& out) {
    const Decoder& decoder = DecoderSlot();
    if (!decoder) return FALSE;
    return decoder(nativePath, UpperExtension(BaseName(nativePath)), out);
}

// The cache key does not cover the pixels, so new pixels must drop it explicitly or
// GetTransformedBitmap could return the old picture.
void CObjGraphic::SetBitmap(const CVRNBitmap& bitmap) {
    CopyBitmap(bitmap, *m_bitmap);
    ClearCache();
}

void CObjGraphic::SetOptions(BYTE transparent, BYTE faint) {
    m_options[0] = transparent;
    m_options[1] = faint;
}

std::string CObjGraphic::GetNativePath() const {
    if (m_path.empty()) return {};
    return StoredPathToNative(Utf8ToCp932(m_path));
}

// Only the key is wiped; the rendered bitmap stays allocated so that the next rendering can reuse
// it.
void CObjGraphic::ClearCache() {
    std::memset(m_cacheKey, 0, sizeof m_cacheKey);
}

// Packs the options as SetPicture unpacks them, transparent in the low byte and faint in the next:
// 1 and 2 give 0x0201. The pixels are copied only if out is given.
int CObjGraphic::GetPicture(CVRNBitmap* out) const {
    if (out) CopyBitmap(*m_bitmap, *out);
    return m_options[0] | (m_options[1] << 8);
}

void CObjGraphic::SetPicture(int options, const CVRNBitmap* bitmap) {
    if (bitmap) SetBitmap(*bitmap);
    SetOptions(static_cast<BYTE>(options & 0xFF), static_cast<BYTE>((options >> 8) & 0xFF));
}

// With the path empty, SerializeBody stores the pixels themselves instead of file bytes.
void CObjGraphic::SetImageNoFile(const CVRNBitmap& bitmap) {
    m_fileBytes.clear();
    m_path.clear();
    SetBitmap(bitmap);
}

// Options and cache are reset even on failure, but pixels, rectangle, path and bytes change only
// after the file has been both decoded and read.
BOOL CObjGraphic::LoadFile(const std::string& nativePath, int dpiX, int dpiY) {
    SetOptions(0, 0);
    ClearCache();
    if (dpiX <= 0 || dpiY <= 0) return FALSE;
    auto bitmap = std::make_unique<CVRNBitmap>();
    if (!Decode(nativePath, *bitmap)) return FALSE;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(nativePath, bytes)) return FALSE;
    const CSize px = bitmap->GetSize();
    m_bitmap = std::move(bitmap);
    // Pixels become tenths of a millimetre, 254 to the inch: 600 pixels at 300 dpi give 508. The
    // product is taken in 64 bits so that a large pixel count cannot overflow, and fractions are
    // cut off.
    SetRect(RECT{0, 0, static_cast<LONG>(int64_t{px.cx} * 254 / dpiX),
                 static_cast<LONG>(int64_t{px.cy} * 254 / dpiY)});
    m_path = Cp932ToUtf8(NativePathToStored(nativePath));
    m_fileBytes = std::move(bytes);
    return TRUE;
}

// A failed decoding leaves an empty bitmap but keeps the path and bytes, so the picture can still
// be stored with its file contents.
void CObjGraphic::DecodeFileBytes() {
    m_bitmap->Clear();
    if (m_fileBytes.empty() || !DecoderSlot()) return;
    // The codecs read files: the bytes go through a private temporary file
    // with the stored extension, removed again whatever happens.
    const std::string ext = UpperExtension(BaseName(GetNativePath()));
    CTempFile temp("vrn", ext.empty() ? std::string() : "." + ext);
    if (!temp.IsValid() || !temp.WriteAll(m_fileBytes.data(), m_fileBytes.size())) return;
    try {
        if (!Decode(temp.GetPath(), *m_bitmap)) m_bitmap->Clear();
    } catch (CFileException&) {
        m_bitmap->Clear();
    }
}

// --- geometry, drawing and copies ------------------------------------------------------------

int CObjGraphic::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    CObjParaGraph para;
    para.LoadGeometry(this);
    return para.GetHandles(points, ids, dc);
}

RECT* CObjGraphic::GetBounds(RECT* out) {
    CObjParaGraph para;
    para.LoadGeometry(this);
    return para.GetBounds(out);
}

void CObjGraphic::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDGraphicObjDrawer drawer(dc, this);
    drawer.Draw(clip, offset, FALSE);
}

std::unique_ptr<CObjParaBase> CObjGraphic::CreatePara() {
    auto para = std::make_unique<CObjParaGraph>();
    para->LoadFromObject(this);
    return para;
}

std::unique_ptr<CObjParaBase> CObjGraphic::CreateParaForEdit() {
    auto para = std::make_unique<CObjParaGraph>();
    para->LoadFromObjectNoPicture(this);
    return para;
}

// Returns the original bitmap when it is empty or needs no turning, mirroring or corner mapping,
// otherwise the cached rendering, made again if the key differs. The object owns the result, and
// callers must expect null when rendering fails.
CVRNBitmap* CObjGraphic::GetTransformedBitmap() {
    const CSize size = m_bitmap->GetSize();
    const BYTE flags = m_header.shapeFlags;
    if (size.cx == 0 || size.cy == 0 ||
        (!(flags & (SHAPE_CORNERMODE | SHAPE_MIRRORH | SHAPE_MIRRORV)) && m_header.angle == 0))
        return m_bitmap.get();
    BYTE key[sizeof m_cacheKey];
    // The whole header is compared, so any change in it causes a new rendering. The option bytes
    // sit right behind it at 36 and 37; these indices and the size of m_cacheKey depend on the
    // header's size.
    std::memcpy(key, &m_header, sizeof(ObjHeader));
    key[36] = m_options[0];
    key[37] = m_options[1];
    if (m_transformed && std::memcmp(key, m_cacheKey, sizeof key) == 0) return m_transformed.get();

    // Dropped before rendering, so that an attempt that stops halfway cannot leave a valid key on
    // a spoilt bitmap.
    ClearCache();
    CObjParaGraph para;
    para.LoadGeometry(this);
    para.Recalc();
    RECT bounds = para.GetRotor().GetBounds();
    // A cache of the same size is made again in place.
    if (!m_transformed) m_transformed = std::make_unique<CVRNBitmap>();
    const int angle = m_header.angle;
    BOOL made;
    // Plain quarter turns have their own routine. Everything else, such as 45 degrees or a
    // mirrored 90, is mapped onto four corners passed clockwise from the top left.
    if (!(flags & (SHAPE_MIRRORH | SHAPE_MIRRORV | SHAPE_FREEFORM)) &&
        (angle == 90 || angle == 180 || angle == 270)) {
        made = m_bitmap->QuarterTurnInto(*m_transformed, para.GetUprightRect(), angle);
    } else {
        POINT corners[4];
        para.GetTopLeft(&corners[0]);
        para.GetTopRight(&corners[1]);
        para.GetBottomRight(&corners[2]);
        para.GetBottomLeft(&corners[3]);
        made = m_bitmap->MappedInto(*m_transformed, bounds, corners);
    }
    if (!made) {
        m_transformed.reset();
        return nullptr;
    }
    std::memcpy(m_cacheKey, key, sizeof key);
    return m_transformed.get();
}

// The caller keeps ownership of the block. A null handle changes nothing; any later failure
// empties the bitmap and shows a message.
BOOL CObjGraphic::SetImageFromDIB(HGLOBAL dib) {
    if (!dib) return FALSE;
    BOOL ok = FALSE;
    {
        GlobalLockGuard lock(dib);
        const size_t size = lock.get() ? lock.size() : 0;
        // The 40 header bytes must be present before they are copied out. Blocks with a longer
        // header, such as the V4 and V5 forms, are refused by the biSize test.
        if (size >= 40) {
            BITMAPINFOHEADER bih;
            std::memcpy(&bih, lock.get(), 40);
            // The block comes from the clipboard: its header must describe
            // what the block really holds before anything reads the rows.
            if (bih.biSize == 40 && DibBlockHolds(bih, size)) {
                CDib view;
                view.Attach(lock.as<BITMAPINFOHEADER>(), FALSE, nullptr);
                ok = m_bitmap->CopyFromDib(&view);
            }
        }
    }
    ClearCache();
    m_fileBytes.clear();
    if (!ok) {
        m_bitmap->Clear();
        ShowOutOfMemoryMessage();
        return FALSE;
    }
    return TRUE;
}

// --- records ------------------------------------------------------------------------------

void CObjGraphic::SerializeRecord(CArchive& ar, BOOL withId) {
    SerializeBody(ar, FALSE, withId);
}

// Carries only the base record, options and path. Loading it leaves the pixels and file bytes
// already in the object untouched.
void CObjGraphic::SerializeUpdate(CArchive& ar) {
    CObjBase::SerializeRecord(ar, FALSE);
    if (ar.IsStoring()) {
        ar.Write(m_options, 2);
        ar << m_path;
        return;
    }
    ar.ReadExact(m_options, 2);
    ar >> m_path;
    ClearCache();
}

// The full form ends with the pixels if the path is empty and with the file bytes otherwise, so
// the path must come first and both directions must make the same choice. The template form stops
// after the name, and loading it leaves the pixels to ResolveTemplateImage.
void CObjGraphic::SerializeBody(CArchive& ar, BOOL templateForm, BOOL withId) {
    if (ar.IsLoading()) {
        CObjBase::SerializeRecord(ar, templateForm ? FALSE : withId);
        ar.ReadExact(m_options, 2);
        ar >> m_path;
        ClearCache();
        if (templateForm) return;
        if (m_path.empty()) {
            m_fileBytes.clear();
            m_bitmap->Serialize(ar);
        } else {
            m_fileBytes = ar.ReadByteArray();
            DecodeFileBytes();
        }
        return;
    }
    if (!templateForm) {
        CObjBase::SerializeRecord(ar, withId);
        ar.Write(m_options, 2);
        ar << m_path;
        if (m_path.empty())
            m_bitmap->Serialize(ar);
        else
            ar.WriteByteArray(m_fileBytes);
        return;
    }
    CObjBase::SerializeRecord(ar, FALSE);
    ar.Write(m_options, 2);
    const std::string nativeName = BaseName(GetNativePath());
    ar << nativeName;
    // The empty name is already written, so the record stays complete and can be read back; the
    // user is only told about it.
    if (nativeName.empty()) {
        AfxMessageBox(std::string("参照ファイル名が無効です。\n") +
                          "コピー、自動分割配置、編集されたグラフィックオブジェクトは\n" +
                          "ロード時にファイルの参照先を要求されます。\n",
                      MB_ICONERROR);
        return;
    }
    const std::string question = FormatWithString(
        "参照ファイル\"%s\"    \nこのファイルをテンプレートフォルダにコピーしますか？", nativeName);
    // From here on the record is finished: declining, an archive without a file path or a failed
    // copy affects only the picture beside the template.
    if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    CFile* file = ar.GetFile();
    if (!file || file->GetFilePath().empty()) return;
    const std::string destination = FolderOf(file->GetFilePath()) + "/" + nativeName;
    if (!CopyFileReplacing(GetNativePath(), destination))
        AfxMessageBox("参照ファイルのコピーに失敗しました。", MB_ICONINFORMATION);
}

// --- template pictures of a list ------------------------------------------------------------

BOOL CDMObjArray::ResolveTemplateImage(CObjGraphic* picture, STemplateContext* context) {
    if (!picture || !context || context->filePath.empty()) return FALSE;
    const std::string name = picture->GetPath();
    if (!IsPlainFileName(name)) return FALSE;
    std::string candidate = FolderOf(context->filePath) + "/" + name;
    const std::string found = FindPathCaseInsensitive(candidate);
    if (!found.empty()) candidate = found;
    for (;;) {
        if (std::ifstream(candidate, std::ios::binary).is_open()) {
            CVRNBitmap bitmap;
            // Decoded into a local bitmap, so a file that fails here leaves the picture object
            // unchanged.
            if (!CObjGraphic::Decode(candidate, bitmap)) return FALSE;
            picture->SetBitmap(bitmap);
            picture->SetPath(Cp932ToUtf8(NativePathToStored(candidate)));
            std::vector<BYTE> bytes;
            if (!ReadWholeFile(candidate, bytes))
                AfxThrowArchiveException(CArchiveException::genericException,
                                         "テンプレート：グラフィックオブジェクト");
            picture->SetFileBytes(bytes);
            return TRUE;
        }
        // In quiet mode a missing file ends the search without a dialog.
        if (context->quiet) return FALSE;
        const int answer =
            AfxMessageBox(FormatWithString(LoadResourceString(kTemplateFileMissing), candidate),
                          MB_ICONWARNING | MB_YESNOCANCEL);
        if (answer == IDCANCEL) return FALSE;
        // No tries the same path again, for instance after the file has been put there. Yes calls
        // choosePicture, and the loop then tests candidate again.
        if (answer == IDNO) continue;
        if (!context->choosePicture || !context->choosePicture(candidate)) return FALSE;
    }
}
