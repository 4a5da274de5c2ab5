/*
 * Loads, saves and draws the design of a single label: one outline and a list of objects.
 * Serialize keeps the same order in both directions: header (file form only), outline, objects,
 * trailer. The object list may be on loan from another array, so DeleteContents and the destructor
 * return borrowed objects before anything is destroyed. Opening and saving set the document path
 * first, because Serialize passes it on with the objects in file form.
 */
#include "document/VRNTemplateDoc.h"

#include <algorithm>
#include <cstring>

#include "document/LabelObjDraw.h"
#include "document/papers/MirrorRepair.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjBase.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_DYNCREATE(CVRNTemplateDoc, CDocument)

const VRNFileHeader& GetTemplateHeaderTemplate() {
    static const VRNFileHeader header = MakeFileHeader("QVT", "LumoraTemplate");
    return header;
}

CVRNTemplateDoc::CVRNTemplateDoc(int fileForm, CTextTable* mergeTable, CFormField*)
    : m_fileForm(fileForm), m_objects(mergeTable) {}

// Objects still on loan go back first, or m_objects would destroy them with itself. The lender is
// held by raw pointer and must outlive the loan.
CVRNTemplateDoc::~CVRNTemplateDoc() {
    ReleaseBorrowed();
}

void CVRNTemplateDoc::DeleteContents() {
    ReleaseBorrowed();
    m_objects.DeleteAll();
    m_keptTrailer.clear();
}

void CVRNTemplateDoc::BorrowObjects(CDMObjArray& objects) {
    // The objects move in for the write and go back afterwards: no object
    // ever belongs to two lists, and nothing is copied.
    m_borrowedFrom = &objects;
    // The order is noted before AddObjects takes the objects out of the lender. One loan at a
    // time: a second call would overwrite both the lender and this order.
    m_borrowedOrder.clear();
    for (int i = 0; i < objects.GetSize(); ++i)
        m_borrowedOrder.push_back(objects.GetObjAt(i));
    m_objects.AddObjects(objects, nullptr);
}

// Takes every object out, then hands them back in the noted order: with A, B, C noted and C, A, B,
// D now held, the lender gets A, B, C, then D. The noted pointers are only compared, so an object
// deleted meanwhile is just not found. Without a loan the call does nothing.
void CVRNTemplateDoc::ReleaseBorrowed() {
    if (!m_borrowedFrom) return;
    CDMObjArray* owner = m_borrowedFrom;
    m_borrowedFrom = nullptr;
    std::vector<std::unique_ptr<CObjBase>> lent = m_objects.RemoveAll();
    for (CObjBase* raw : m_borrowedOrder)
        for (auto& obj : lent)
            if (obj.get() == raw) {
                owner->InsertObjAt(-1, std::move(obj));
                break;
            }
    // Whatever the template gained meanwhile follows.
    for (auto& obj : lent)
        if (obj) owner->InsertObjAt(-1, std::move(obj));
    m_borrowedOrder.clear();
}

void CVRNTemplateDoc::ReleaseObjectsTo(CDMObjArray& target) {
    target.AddObjects(m_objects, nullptr);
}

void CVRNTemplateDoc::SetLabelShape(const CLabelObj* outline) {
    m_outline.reset();
    if (!outline) return;
    m_outline = CLabelObj::Create(outline->GetKind(), outline);
    if (!m_outline) return;
    const CRect r = m_outline->GetRect();
    m_outline->SetRect(CRect(0, 0, r.Width(), r.Height()));
}

CRect CVRNTemplateDoc::GetShapeRect() const {
    return m_outline ? m_outline->GetBleedRect() : CRect();
}

void CVRNTemplateDoc::SerializeOutline(CArchive& ar) {
    const UINT schema = ar.PeekObjectSchema();
    if (ar.IsStoring()) {
        // The kind goes first, as the loader needs it to create the right outline before reading
        // its data. Storing needs an outline to be set.
        ar << static_cast<WORD>(m_outline->GetKind());
        m_outline->Serialize(ar);
        ar.SetObjectSchema(schema);
        return;
    }
    m_outline.reset();
    WORD kind = 0;
    ar >> kind;
    m_outline = CLabelObj::Create(kind);
    if (m_outline) m_outline->Serialize(ar);
    ar.SetObjectSchema(schema);
}

// Mode 0 leaves the fields alone and only carries six raw bytes (WORD mode, DWORD angle) from an
// opened file to the next save. To have the trailer read into the fields, the caller sets a
// non-zero mode before loading, and the stream's value then replaces it.
void CVRNTemplateDoc::SerializeTrailer(CArchive& ar) {
    constexpr ULONGLONG kTrailerBytes = 6;
    if (m_trailerMode == 0) {
        if (ar.IsStoring()) {
            if (!m_keptTrailer.empty())
                ar.Write(m_keptTrailer.data(), static_cast<UINT>(m_keptTrailer.size()));
        } else if (m_keepTrailer && ar.GetBytesRemaining() >= kTrailerBytes) {
            m_keptTrailer.resize(kTrailerBytes);
            ar.ReadExact(m_keptTrailer.data(), static_cast<UINT>(kTrailerBytes));
        }
        return;
    }
    if (ar.IsStoring()) {
        ar << m_trailerMode << static_cast<DWORD>(m_faceAngle);
        return;
    }
    DWORD angle = 0;
    ar >> m_trailerMode >> angle;
    // The cast restores the sign: -90 is stored as 4294967206 and comes back as -90.
    m_faceAngle = static_cast<int32_t>(angle);
}

void CVRNTemplateDoc::Serialize(CArchive& ar) {
    if (m_fileForm) {
        const VRNFileHeader& templ = GetTemplateHeaderTemplate();
        if (ar.IsStoring()) {
            ar.Write(&templ, sizeof templ);
        } else {
            VRNFileHeader header;
            ar.ReadExact(&header, sizeof header);
            m_readHeader = header;
            ar.SetObjectSchema(static_cast<UINT>(header.version));
            // The unsigned cast makes a negative version huge, so -1 is refused like one that is
            // too new; older versions pass.
            if (std::memcmp(header.magic, templ.magic, sizeof header.magic) != 0 ||
                std::memcmp(header.name, templ.name, sizeof header.name) != 0 ||
                static_cast<uint32_t>(header.version) > kDocumentVersion) {
                FileMessageBox(IDP_FILE_VERSION_DIFFERS,
                               ar.GetFile() ? ar.GetFile()->GetFilePath() : std::string(),
                               MB_ICONWARNING);
                AfxThrowUserException();
            }
            if (ar.GetFile() && !ar.GetFile()->GetFilePath().empty())
                SetPathName(ar.GetFile()->GetFilePath(), FALSE);
        }
    }
    const UINT schema = ar.PeekObjectSchema();
    SerializeOutline(ar);
    ar.SetObjectSchema(schema);
    if (m_fileForm) {
        STemplateContext context;
        context.filePath = GetPathName();
        context.quiet = m_quiet;
        m_objects.SerializeTemplate(ar, &context);
    } else {
        m_objects.Serialize(ar, FALSE);
    }
    ar.SetObjectSchema(schema);
    if (ar.IsLoading()) {
        InvalidMirrorCollectFunctor repair;
        m_objects.Accept(repair);
    }
    // Must stay last: with mode 0, a trailer is recognised only by the number of bytes left in the
    // archive.
    SerializeTrailer(ar);
}

BOOL CVRNTemplateDoc::OnOpenDocument(const std::string& path) {
    m_fileForm = 1;
    SetPathName(path, FALSE);
    // Set just for this read, so that other loads with mode 0 leave any bytes after the objects
    // alone.
    m_keepTrailer = true;
    const BOOL opened = CDocument::OnOpenDocument(path);
    m_keepTrailer = false;
    return opened;
}

BOOL CVRNTemplateDoc::OnSaveDocument(const std::string& path) {
    SetPathName(path, FALSE);
    if (!CDocument::OnSaveDocument(path)) return FALSE;
    if (m_fileForm) {
        std::string text = "テンプレートファイル\"" + GetPathName() + "\"を保存しました。";
        AfxMessageBox(text, MB_ICONINFORMATION);
    }
    return TRUE;
}

BOOL CVRNTemplateDoc::RenderThumbnail(CBitmap* bitmap, int cx, int cy, CDC* referenceDC) {
    CDC mem;
    if (!bitmap || !mem.CreateCompatibleDC(referenceDC)) return FALSE;
    if (!bitmap->CreateCompatibleBitmap(referenceDC, cx, cy)) return FALSE;
    CBitmap* oldBitmap = mem.SelectObject(bitmap);
    // The outline is drawn in the middle of a canvas three times as large, so
    // that objects reaching out of it are cut by the copy, not squeezed in.
    CDC large;
    CBitmap largeBitmap;
    if (!large.CreateCompatibleDC(referenceDC) ||
        !largeBitmap.CreateCompatibleBitmap(referenceDC, 3 * cx, 3 * cy)) {
        mem.SelectObject(oldBitmap);
        return TRUE;
    }
    CBitmap* oldLarge = large.SelectObject(&largeBitmap);
    large.FillSolidRect(0, 0, 3 * cx, 3 * cy, GetSysColor(COLOR_WINDOW));
    const CRect shape = GetShapeRect();
    const int oldMode = large.SetMapMode(MM_ISOTROPIC);
    large.SetWindowOrg(shape.left, shape.top);
    large.SetWindowExt(std::max(1, shape.Width()), std::max(1, shape.Height()));
    large.SetViewportExt(cx, cy);
    const CSize settled = large.GetViewportExt();
    // The extra cx and cy move the drawing to the middle tile: for a 100 x 100 thumbnail and a
    // settled size of 100 x 50, the origin is (100, 125).
    large.SetViewportOrg((cx - settled.cx) / 2 + cx, (cy - settled.cy) / 2 + cy);
    large.FillSolidRect(&shape, RGB(255, 255, 255));
    if (m_outline) {
        CLabelObjDraw outlineDraw;
        CRgn region;
        outlineDraw.CreateOutlineRegion(&region, m_outline.get(), &large);
        SIZE hundred{100, 0};
        large.LPtoDP(&hundred);
        SDrawContext context;
        context.Init(large.GetDeviceCaps(LOGPIXELSX), large.GetDeviceCaps(LOGPIXELSY));
        const POINT offset{-m_outline->GetBleed(), -m_outline->GetBleed()};
        context.dc = &large;
        context.clip = &region;
        context.zoom = hundred.cx;
        context.printing = large.IsPrinting() ? 1 : 0;
        context.offset = &offset;
        context.labelWidth = shape.Width();
        context.labelHeight = shape.Height();
        CDMObjDrawer drawer(&context);
        m_objects.Accept(drawer);
        large.SelectClipRgn(nullptr);
        outlineDraw.DrawOutline(&large, m_outline.get(), nullptr);
    }
    for (CDC* dc : {&mem, &large}) {
        // BitBlt takes logical units, so both DCs return to plain pixels; then (cx, cy) in the
        // large canvas is the corner of the middle tile.
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
    }
    mem.BitBlt(0, 0, cx, cy, &large, cx, cy, SRCCOPY);
    // largeBitmap is destroyed before large, and GDI does not delete a bitmap that is still
    // selected.
    large.SelectObject(oldLarge);
    large.SetMapMode(oldMode);
    mem.SelectObject(oldBitmap);
    return TRUE;
}
