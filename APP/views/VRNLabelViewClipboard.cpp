// Copy, cut, paste and delete in the label view, templates placed on the
// label at the template pane's request, and picture files dropped from the
// desktop. Each change is one undo step. What comes from outside (the
// clipboard, a dropped file) is checked before anything on the label moves.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "APP/views/LabelUndoStep.h"
#include "APP/views/VRNLabelView.h"
#include "document/DocApp.h"
#include "document/VRNTemplateDoc.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/model/ObjSet.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"
#include "util/Log.h"

using namespace LabelCmd;

namespace {

constexpr const char* kTemplateReadFailed = "テンプレートの読み込みに失敗しました。";

// Limits for what comes from outside: a block or file beyond them is not
// what its format says it is.
constexpr size_t kMinTemplateBlock = sizeof(VRNFileHeader) / 4;
constexpr size_t kMaxClipboardBlock = 256u << 20;
constexpr long long kMaxPictureFile = 256ll << 20;

// The drop's trace in the program's log (level 1), one line per step.
void TraceDrop(int line, const std::string& text) {
    GetLog().WriteLine("APP/VRNLabelView:" + std::to_string(line), 1);
    GetLog().WriteLine(text, 1);
}

CmdPacketHeader Header(int operation, WORD type, int label) {
    return CmdPacketHeader{1, PACKET_LABEL, type, operation, label};
}

std::vector<BYTE> ClipboardBytes(UINT format, HWND owner, bool* present) {
    std::vector<BYTE> bytes;
    *present = false;
    if (!OpenClipboard(owner)) return bytes;
    if (HANDLE data = GetClipboardData(format)) {
        *present = true;
        auto block = static_cast<HGLOBAL>(data);
        const size_t size = GlobalSize(block);
        if (size <= kMaxClipboardBlock)
            if (const void* p = GlobalLock(block)) {
                bytes.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + size);
                GlobalUnlock(block);
            }
    }
    CloseClipboard();
    return bytes;
}

// A packed DIB whose header, palette and bits lie inside the block.
bool IsSoundDib(const std::vector<BYTE>& bytes) {
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.biSize < sizeof h || h.biSize > bytes.size() || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biPlanes != 1)
        return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    const long long stride = ((static_cast<long long>(h.biWidth) * bits + 31) / 32) * 4;
    long long colours = h.biClrUsed ? h.biClrUsed : (bits <= 8 ? (1ll << bits) : 0);
    if (h.biCompression == 3) colours += 3; // the three masks
    if (colours > 4096) return false;
    const long long need = h.biSize + colours * 4 +
                           (h.biCompression == 0 || h.biCompression == 3 ? stride * height : 0);
    return need <= static_cast<long long>(bytes.size());
}

// Whether a template block reads as a template image, tried on a scratch
// template so that nothing of the document is touched.
bool IsReadableTemplate(CVRNDoc* doc, std::vector<BYTE>& bytes) {
    if (bytes.size() < kMinTemplateBlock) return false;
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 4096);
        CVRNTemplateDoc probe(0, &doc->GetMergeTable(), &doc->GetFormFields());
        probe.Serialize(ar);
        return probe.GetLabelShape() != nullptr;
    } catch (CException&) {
        return false;
    }
}

} // namespace

void CVRNLabelView::MapClipboardCommands() {
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapUpdateUI(ID_EDIT_COPY, [this](CCmdUI* ui) { ui->Enable(GetSelectedCount() > 0); });
    MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    MapUpdateUI(ID_EDIT_CUT, [this](CCmdUI* ui) { ui->Enable(CanRemoveSelection()); });
    MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    MapUpdateUI(ID_EDIT_PASTE, [this](CCmdUI* ui) {
        CVRNDoc* doc = GetDoc();
        if (doc)
            doc->CanPaste(this, ui);
        else
            ui->Enable(FALSE);
    });
    MapCommand(ID_EDIT_DELETE, [this] { OnEditDelete(); });
    MapUpdateUI(ID_EDIT_DELETE, [this](CCmdUI* ui) { ui->Enable(CanRemoveSelection()); });
}

// ---- copy, cut, delete --------------------------------------------------------------

void CVRNLabelView::OnEditCopy() {
    CWaitCursor wait;
    EndTransformMode();
    CVRNDoc* doc = GetDoc();
    if (!doc || !m_selection) return;
    CDMObjArray clones(&doc->GetMergeTable());
    std::string text;
    HGLOBAL picture = nullptr;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        clones.CloneObject(*o);
        // The desktop gets the first picture as an image and the texts as text.
        // Packing empties a DIB: a copy of the picture is packed, not the picture.
        if (auto* graphic = dynamic_cast<CObjGraphic*>(o); graphic && !picture) {
            CVRNBitmap copy;
            if (graphic->GetBitmap().GetDib() && copy.Copy(&graphic->GetBitmap(), FALSE))
                if (CDib* dib = copy.GetDib()) picture = dib->CreatePackedDib();
        }
        if (auto* t = dynamic_cast<CObjText*>(o)) {
            if (!text.empty()) text += "\r\n";
            text += t->GetText();
        }
    }
    if (!clones.HasObjects()) return;
    HGLOBAL block = nullptr;
    try {
        block = doc->CopyLabelAsTemplate(clones, 2, GetFaceAngle());
    } catch (CException& e) {
        if (picture) GlobalFree(picture);
        ReportException(e);
        return;
    }
    if (!block || !OpenClipboard(m_hWnd)) {
        if (block) GlobalFree(block);
        if (picture) GlobalFree(picture);
        return;
    }
    EmptyClipboard();
    SetClipboardData(GetDocumentApp().GetTemplateClipboardFormat(), block);
    if (picture) SetClipboardData(CF_DIB, picture);
    if (!text.empty()) {
        const std::string bytes = Utf8ToCp932(text);
        BYTE* p = nullptr;
        if (HGLOBAL h = NewLockedGlobal(bytes.size() + 1, &p)) {
            std::memcpy(p, bytes.c_str(), bytes.size() + 1);
            GlobalUnlock(h);
            SetClipboardData(CF_TEXT, h);
        }
    }
    CloseClipboard();
}

void CVRNLabelView::OnEditCut() {
    EndTransformMode();
    OnEditCopy();
    OnEditDelete();
}

void CVRNLabelView::OnEditDelete() {
    CWaitCursor wait;
    EndTransformMode();
    CVRNDoc* doc = GetDoc();
    if (!doc || !m_selection || GetSelectedCount() == 0) return;
    CLabelUndoStep step(doc, Header(OPERATION_REMOVE_OR_ORDER, 0, m_labelNo));
    if (GetSelectedCount() > 1) InvalidateSelectionGroup(TRUE);
    std::vector<uint32_t> doomed;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        if (o->IsLocked()) continue;
        InvalidateObj(o, TRUE);
        doomed.push_back(o->GetId());
    }
    ClearSelection();
    for (uint32_t id : doomed)
        doc->RemoveObject(Sender(), m_labelNo, id, FALSE);
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    if (!doomed.empty()) step.Commit();
}

// ---- paste ------------------------------------------------------------------------------

void CVRNLabelView::AddAllToSelection(const std::vector<CObjBase*>& objects) {
    if (!m_selection) return;
    for (CObjBase* obj : objects) {
        if (!obj) continue;
        m_selection->Add(obj->GetId());
        if (obj->GetType() == OBJ_EDGE)
            Invalidate(TRUE);
        else
            ShowHandles(obj, 1);
    }
    CObjBase* first = m_selection->GetFirst();
    m_currentId = first ? first->GetId() : 0;
    RebuildSelectionGroup(TRUE);
}

void CVRNLabelView::OnEditPaste() {
    CWaitCursor wait;
    EndTransformMode();
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0) return;
    // What another program left there is checked before the label changes.
    // Our own objects come first: a copied picture also leaves its image for
    // the desktop, which must not turn the paste into a bare picture.
    bool dibPresent = false, templatePresent = false;
    std::vector<BYTE> block =
        ClipboardBytes(GetDocumentApp().GetTemplateClipboardFormat(), m_hWnd, &templatePresent);
    bool sound = false;
    if (templatePresent) {
        sound = IsReadableTemplate(doc, block);
    } else {
        const std::vector<BYTE> dib = ClipboardBytes(CF_DIB, m_hWnd, &dibPresent);
        sound = dibPresent && IsSoundDib(dib);
    }
    if (!dibPresent && !templatePresent) return;
    if (!sound) {
        AfxMessageBox(IDS_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CLabelUndoStep step(doc, Header(OPERATION_TEMPLATE, 0, m_labelNo));
    ClearSelection();
    CDMObjArray pasted(&doc->GetMergeTable());
    if (templatePresent) {
        BYTE* p = nullptr;
        HGLOBAL copy = NewLockedGlobal(block.size(), &p);
        if (!copy) {
            step.Restore();
            return;
        }
        std::memcpy(p, block.data(), block.size());
        GlobalUnlock(copy);
        try {
            doc->PasteTemplateMemory(pasted, copy, m_labelNo, 2, GetFaceAngle());
        } catch (CException&) {
            pasted.DeleteAll();
        }
        GlobalFree(copy);
    } else {
        doc->PasteFromClipboard(this, pasted, m_labelNo, 2, GetFaceAngle());
    }
    std::vector<uint32_t> ids;
    for (int i = 0; i < pasted.GetSize(); ++i)
        if (CObjBase* obj = pasted.GetObjAt(i)) ids.push_back(obj->GetId());
    if (ids.empty()) {
        step.Restore();
        return;
    }
    CDMObjSet* set = GetObjSet();
    if (!set) set = doc->GetObjSetMgr().AddSet(m_labelNo);
    if (!set) {
        step.Restore();
        return;
    }
    // A face keeps its one background: a pasted second one is dropped.
    set->AddObjects(pasted, nullptr);
    std::vector<CObjBase*> added;
    for (uint32_t id : ids)
        if (CObjBase* obj = set->FindById(id)) added.push_back(obj);
    if (added.empty()) {
        step.Restore();
        return;
    }
    AddAllToSelection(added);
    InvalidateSelectionGroup(TRUE);
    UpdateWindow();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    step.Commit();
    UpdatePropertyPane(GetFirstSelectedObj(), TRUE);
}

// ---- templates --------------------------------------------------------------------------

LRESULT CVRNLabelView::PlaceTemplateFile(const std::string& path, int mode) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0) return -1;
    EndTransformMode();
    CWaitCursor wait;
    auto templ = std::make_unique<CVRNTemplateDoc>(1, &doc->GetMergeTable(), &doc->GetFormFields());
    try {
        if (!templ->OnOpenDocument(path)) return 0;
        // Placed aside first: the label changes only once the template is in.
        CDMObjArray placed(&doc->GetMergeTable());
        doc->PlaceTemplate(*templ, m_labelNo, placed, 2, GetFaceAngle(), FALSE);
        ClearSelection();
        CLabelUndoStep step(doc, Header(OPERATION_TEMPLATE, 0, m_labelNo));
        CDMObjSet* set = GetObjSet();
        if (!set) set = doc->GetObjSetMgr().AddSet(m_labelNo);
        if (!set) return -1;
        std::vector<std::unique_ptr<CObjBase>> aside;
        if (mode == 2)
            set->DeleteAll();
        else if (mode == 0)
            aside = set->RemoveAll();
        set->AddObjects(placed, nullptr);
        for (auto& obj : aside)
            if (obj) set->AddObject(std::move(obj), nullptr);
        step.Commit();
        Invalidate(TRUE);
        CVRNDoc* const document = doc;
        const int label = m_labelNo;
        document->UpdateViews(Sender(), HINT_AFTER_CHANGE + label);
        if (label == 1) {
            // The titles beside the template; reading them switches link mode
            // on, and the frame may then trade this view for another, so
            // nothing of the view is touched after.
            std::string titles = path;
            const size_t dot = titles.find_last_of('.');
            const size_t slash = titles.find_last_of('/');
            if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                titles.erase(dot);
            titles += ".qvl";
            if (::stat(titles.c_str(), &st) == 0) document->LoadColumnTitles(titles);
        }
        return 0;
    } catch (CUserException&) {
        // Already told (no outline in the template).
        return -1;
    } catch (CException&) {
        AfxMessageBox(kTemplateReadFailed, MB_OK | MB_ICONERROR);
        return -1;
    }
}

// ---- dropped files -----------------------------------------------------------------------

void CVRNLabelView::OnDropFiles(HANDLE drop) {
    auto files = static_cast<HDROP>(drop);
    std::string path;
    const UINT count = DragQueryFile(files, 0xFFFFFFFF, nullptr, 0);
    TraceDrop(__LINE__, "DragQueryFile(hdrop, (UINT)-1, NULL, 0):\t" + std::to_string(count));
    if (count > 0) {
        path.assign(DragQueryFile(files, 0, nullptr, 0) + 1, '\0');
        path.resize(DragQueryFile(files, 0, path.data(), static_cast<UINT>(path.size())));
    }
    TraceDrop(__LINE__,
              "GetFirstDropFile( pDataObject, str )\t" + (path.empty() ? "\t失敗" : path));
    POINT at{0, 0};
    DragQueryPoint(files, &at);
    DragFinish(files);
    if (!path.empty()) DropPictureFile(path, at);
}

BOOL CVRNLabelView::DropPictureFile(const std::string& path, POINT clientPoint) {
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0) return FALSE;
    EndTransformMode();
    // Only a regular file of a sane size is read at all.
    struct stat st {};
    const bool readable = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                          st.st_size <= kMaxPictureFile;
    CLabelUndoStep step(doc, Header(OPERATION_ADD, OBJ_GRAPHIC, m_labelNo));
    auto* picture =
        readable ? dynamic_cast<CObjGraphic*>(doc->CreateObject(Sender(), OBJ_GRAPHIC, m_labelNo))
                 : nullptr;
    const bool loaded = picture && picture->LoadFile(path) && picture->GetBitmap().GetDib();
    TraceDrop(__LINE__, "pObj->LoadGraphic( str ):\t" + path + (loaded ? "\t成功" : "\t失敗"));
    if (!loaded) {
        // Nothing stays of the attempt, not even a label set made for it.
        step.Restore();
        AfxMessageBox(IDS_PICTURE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The shorter side becomes the default size; a side of 0 counts as 1.
    const CRect r = DefaultObjectRect(m_outline.get(), 30, 30);
    CRect sides = picture->GetRect();
    sides.NormalizeRect();
    const int shorter = std::max(1, std::min(sides.Width(), sides.Height()));
    picture->ScaleBy(SIZE{r.Width(), r.Height()}, SIZE{shorter, shorter});
    const CPoint target = DeviceToLogical(clientPoint);
    CRect now = picture->GetRect();
    now.NormalizeRect();
    picture->OffsetBy(POINT{target.x - now.CenterPoint().x, target.y - now.CenterPoint().y});
    picture->SetName(doc->MakeObjectName(picture));
    SelectObj(picture, FALSE);
    UpdatePropertyPane(picture, TRUE);
    InvalidateObj(picture, TRUE);
    if (m_hWnd) SetFocus();
    step.Commit();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo, picture);
    return TRUE;
}
