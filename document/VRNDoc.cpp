/*
 * Holds the part of the label document that answers questions about labels and changes their
 * objects: paper, current label, sheet geometry, views, naming, undoable edits and command
 * routing. An edit finds the label's object set, opens a step with BeginStep, changes the set,
 * tells the views and closes the step with EndStep, which puts it on the command stack; undo and
 * redo take it from there and refresh the views. Labels count from 1 here and from 0 in the form
 * manager, so the calls between them subtract 1. Which sheet side is edited is one value shared by
 * the whole program, not kept per document.
 */
#include "document/VRNDoc.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "document/undo/VRNCmdPacket.h"
#include "images/PictureLoaders.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/SymbolKinds.h"

IMPLEMENT_DYNCREATE(CVRNDoc, CDocument)

namespace {
// Atomic, so a thread that reads the side while another sets it gets either the old or the new
// value.
std::atomic<int> g_editedSide{0};
} // namespace

int GetEditedSide() {
    return g_editedSide.load();
}
void SetEditedSide(int side) {
    g_editedSide.store(side);
}

CVRNDoc::CVRNDoc()
    : m_formDoc(std::make_unique<CFormEditDoc>()), m_cmdStack(std::make_unique<CVRNCmdStack>()) {
    // The object sets keep the addresses of these two members, so both contexts live inside the
    // document itself.
    m_objSets.SetFormFieldContext(&m_formFields);
    m_objSets.SetMergeContext(&m_mergeTable);
    // The side is shared by the program, so creating a document puts the others back on the front
    // too.
    SetEditedSide(0);
    // Documents hold barcodes and QR codes, and pictures kept as their files'
    // bytes: their kinds and the picture codecs must be known before any
    // record is read.
    static const bool registered = (RegisterSymbolObjectKinds(), InstallPictureDecoder(), true);
    (void)registered;
}

CVRNDoc::~CVRNDoc() = default;

BOOL CVRNDoc::OpenPaper(const std::string& path, std::string* failure) {
    // The new paper is read into a separate document and swapped in only at the end; if the read
    // fails, the current paper stays in use.
    auto paper = std::make_unique<CFormEditDoc>();
    paper->SetReportsFailures(failure == nullptr);
    if (!paper->OnOpenDocument(path)) {
        if (failure) *failure = paper->GetLoadFailure();
        return FALSE;
    }
    // The path must be set, as HasPaper goes by it; the mapped form is stored, not the path as
    // passed in.
    paper->SetPathName(CFormEditDoc::MapFormPath(path), FALSE);
    paper->SetRotation(m_stat.rotation);
    // The old paper document is destroyed here, so pointers got earlier from GetFormManager or
    // GetLabelShape must not be kept across this call.
    m_formDoc = std::move(paper);
    return TRUE;
}

BOOL CVRNDoc::HasPaper() const {
    // The constructor already makes a paper document, so its existence proves nothing; only one
    // opened through OpenPaper has been given a path.
    return m_formDoc && !m_formDoc->GetPathName().empty();
}

CLabelFormManager* CVRNDoc::GetFormManager() const {
    // Null only without a paper document. A document with no paper file still gives a manager, so
    // callers that need labels test HasPaper first.
    return m_formDoc ? &m_formDoc->GetFormManager() : nullptr;
}

int CVRNDoc::GetCurrentLabelNo() {
    // 0 means that no label was chosen yet; the first query settles on label 1 and stores it,
    // which is why the method is not const.
    if (m_currentLabel == 0) m_currentLabel = 1;
    return m_currentLabel;
}

int CVRNDoc::SetCurrentLabelNo(int n) {
    const int previous = m_currentLabel;
    // Stored before the views are told, so a view that asks for the current label while handling
    // the hint gets the new one. The returned previous number may be 0 when none was set.
    m_currentLabel = static_cast<WORD>(n);
    if (!m_formDoc) return 0;
    GetFormManager()->SelectLabel(n - 1);
    if (previous != n) UpdateViews(nullptr, HINT_CURRENT_LABEL);
    return previous;
}

int CVRNDoc::MapLabelToSide(int n) const {
    const CLabelFormManager* m = GetFormManager();
    if (!m) return n;
    return GetEditedSide() == 1 ? m->ToBackIndex(n) : m->ToFrontIndex(n);
}

void CVRNDoc::MapCurrentLabelToSide() {
    const int n = GetLabelCount();
    if (n <= 0) return;
    int a = GetCurrentLabelNo();
    // A number beyond both sides can remain from a paper with more labels; it starts again at 1
    // before the side is applied.
    if (a > 2 * n) a = 1;
    // Moves the number by whole sides until it lies on the edited one. With 10 labels, label 3
    // becomes 13 on the back, and 13 becomes 3 on the front; a number already on the right side
    // stays.
    if (GetEditedSide() == 1) {
        while (a - 1 < n)
            a += n;
    } else {
        while (a - 1 >= n)
            a -= n;
    }
    SetCurrentLabelNo(a);
}

int CVRNDoc::GetLabelCount() const {
    return HasPaper() ? GetFormManager()->GetLabelCount() : 0;
}

CRect CVRNDoc::GetLabelRect(int n, BOOL withBleed) {
    if (!HasPaper()) return CRect();
    if (n <= 0) n = GetCurrentLabelNo();
    return GetFormManager()->GetLabelRect(n - 1, withBleed);
}

// The label's rectangle with bleed, moved to the origin and widened on all four sides by its
// longer side. A label of 900 x 500 gives (0, 0, 900, 500), then (-900, -900, 1800, 1400), so
// objects may lie well outside the outline.
CRect CVRNDoc::GetLabelWorkArea(int n) {
    CRect r = GetLabelRect(n, TRUE);
    r.OffsetRect(-r.left, -r.top);
    const int grow = std::max(r.Width(), r.Height());
    r.InflateRect(grow, grow);
    return r;
}

CSize CVRNDoc::GetPaperSize() const {
    if (!HasPaper()) return CSize(0, 0);
    const CLblPaperInfo& p = GetFormManager()->m_paperInfo;
    return CSize(p.GetWidth(), p.GetHeight());
}

CLabelObj* CVRNDoc::GetLabelShape() const {
    return m_formDoc ? GetFormManager()->GetLabelShape() : nullptr;
}

BOOL CVRNDoc::IsGridLayout() const {
    return m_formDoc && GetFormManager()->IsGrid();
}

int CVRNDoc::GetFormFlag() const {
    return m_formDoc ? GetFormManager()->m_formInfo.m_formFlag : 0;
}

int CVRNDoc::GetPageCount() {
    // Pages come in pairs, front and back, one pair per sheet. With 10 labels, 25 rows, one copy
    // per row and start 0, 24 / 10 gives 2, so 2 * 2 + 2 = 6 pages. No labels give 0 pages, which
    // also keeps the division from dividing by zero.
    const int64_t labels = GetLabelCount();
    if (labels == 0) return 0;
    const int64_t rows = IsLinkMode() ? m_mergeTable.BuildPrintRows() : labels;
    const int64_t perRow = m_printConfig.GetCopiesPerRow();
    const int64_t start = m_printConfig.GetStartPosition();
    // In 64 bits so that no product wraps; the division truncates toward
    // zero. The print run numbers pages in 16 bits: more cannot be printed.
    const int64_t pages = 2 * ((rows * perRow + start - 1) / labels) + 2;
    return static_cast<int>(std::clamp<int64_t>(pages, 0, 0xFFFF));
}

// ---- look-ups ---------------------------------------------------------------

CDMObjSet* CVRNDoc::GetLabelObjects(int n) {
    // 0 stands for the current label. The result is null when the label has no set yet; unlike
    // CreateObject, a look-up adds none.
    if (n == 0) n = GetCurrentLabelNo();
    return m_objSets.FindSet(n);
}

CObjBase* CVRNDoc::FindObject(int n, uint32_t id) {
    CDMObjSet* set = GetLabelObjects(n);
    return set ? set->FindById(id) : nullptr;
}

IVRNDocView* CVRNDoc::FindLabelView(int n) {
    if (n == 0) n = GetCurrentLabelNo();
    for (IDocumentView* v : GetViews())
        if (auto* view = dynamic_cast<IVRNDocView*>(v))
            if (view->GetDocViewKind() == IVRNDocView::LabelView && view->GetLabelNo() == n)
                return view;
    return nullptr;
}

IVRNDocView* CVRNDoc::FindFormView() {
    for (IDocumentView* v : GetViews())
        if (auto* view = dynamic_cast<IVRNDocView*>(v))
            if (view->GetDocViewKind() == IVRNDocView::FormView) return view;
    return nullptr;
}

IVRNDocView* CVRNDoc::FindPrintView() {
    for (IDocumentView* v : GetViews())
        if (auto* view = dynamic_cast<IVRNDocView*>(v))
            if (view->GetDocViewKind() == IVRNDocView::PrintView) return view;
    return nullptr;
}

LRESULT CVRNDoc::SendToViews(UINT message, WPARAM wParam, LPARAM lParam) {
    // Loops over a copy, since a view handling the message may change the document's view list.
    // The first view that answers nonzero ends the round, and later views do not get the message.
    const std::vector<IDocumentView*> views = GetViews();
    for (IDocumentView* v : views)
        if (auto* view = dynamic_cast<IVRNDocView*>(v))
            if (view->SendViewMessage(message, wParam, lParam) != 0) return 1;
    return 0;
}

// ---- names and the work area --------------------------------------------------

std::string CVRNDoc::MakeObjectName(WORD type, int start) const {
    const std::string kind = GetObjKindName(type);
    // Counts up until a name is free in all sets, so gaps are not filled: with numbers 1, 3 and 4
    // in use, a new object starts at 3 + 1 = 4, finds it taken and becomes 5.
    for (int number = start;; ++number) {
        std::string name = kind + " " + std::to_string(number);
        if (!m_objSets.FindObjectByName(name)) return name;
    }
}

std::string CVRNDoc::MakeObjectName(const CObjBase* obj) const {
    return MakeObjectName(obj->GetType(), m_objSets.CountOfType(obj->GetType()));
}

std::string CVRNDoc::MakeObjectName(WORD type) const {
    return MakeObjectName(type, m_objSets.CountOfType(type) + 1);
}

BOOL CVRNDoc::CheckInLabel(CObjParaBase* para, BOOL showMessage, int n) {
    RECT r{};
    // Text on a circle is tested by the square around its full circle, not by the bounds the other
    // kinds report.
    if (para->GetType() == OBJ_TEXTCIR) {
        const TextCirData& c = static_cast<CObjParaTextCir*>(para)->CirData();
        r = RECT{c.centre.x - c.radius, c.centre.y - c.radius, c.centre.x + c.radius,
                 c.centre.y + c.radius};
    } else {
        para->GetBounds(&r);
    }
    CRect area = GetLabelWorkArea(n);
    // PtInRect leaves out the right and bottom edges, so the area grows by 1 to let an object
    // touch them: with the right edge at 1800, x = 1800 passes and 1801 does not.
    area.InflateRect(1, 1);
    const bool inside =
        area.PtInRect(CPoint(r.left, r.top)) && area.PtInRect(CPoint(r.right, r.bottom));
    if (inside) return TRUE;
    if (showMessage) AfxMessageBox(IDP_OUT_OF_PLACEABLE_AREA, MB_OK);
    return FALSE;
}

// ---- recorded steps and object operations ------------------------------------------

std::unique_ptr<CCmdOperation> CVRNDoc::BeginStep(BOOL record, const CmdPacketHeader& header) {
    // A null step means "not recorded"; EndStep accepts it and does nothing, so callers need no
    // test of their own.
    if (!record) return nullptr;
    auto op = std::make_unique<CVRNCmdOperation>(this);
    CVRNCmdPacket packet(this, header);
    // Captures the state as it is now, so BeginStep must run before the change and after the
    // checks that can still refuse it.
    op->StoreUndo(packet);
    return op;
}

void CVRNDoc::EndStep(std::unique_ptr<CCmdOperation> op, const CmdPacketHeader& header) {
    if (!op) return;
    CVRNCmdPacket packet(this, header);
    // Captures the state after the change. The header must be the one given to BeginStep, so that
    // both images describe the same label or object. The stack then owns the step.
    op->StoreRedo(packet);
    m_cmdStack->Push(std::move(op));
}

CObjBase* CVRNDoc::CreateObject(IDocumentView*, WORD type, int n) {
    CDMObjSet* set = m_objSets.FindSet(n);
    // A label gets its set only when its first object is created.
    if (!set) set = m_objSets.AddSet(n);
    CObjBase* obj = set ? set->CreateObject(type, nullptr) : nullptr;
    if (!obj) {
        AfxMessageBox("オブジェクトを作成できません。", MB_OK);
        return nullptr;
    }
    // Named after creation, because the numbering counts the object as already in its set.
    obj->SetName(MakeObjectName(obj));
    return obj;
}

uint32_t CVRNDoc::AddObject(IDocumentView* sender, CObjParaBase* para, int n, BOOL record,
                            BOOL notify) {
    // The packet names the label, not an object: the new object has no id until it is created.
    const CmdPacketHeader header{1, PACKET_LABEL, para->GetType(), OPERATION_ADD, n};
    auto op = BeginStep(record, header);
    CObjBase* obj = CreateObject(sender, para->GetType(), n);
    if (obj) {
        para->StoreToObject(obj);
        SetModifiedFlag();
        // The label number rides in the low part of the hint: label 3 sends 0x70003.
        if (notify) UpdateViews(sender, HINT_AFTER_CHANGE + n);
    }
    EndStep(std::move(op), header);
    return obj ? obj->GetId() : 0;
}

BOOL CVRNDoc::RemoveObject(IDocumentView* sender, int n, uint32_t id, BOOL record) {
    CDMObjSet* set = m_objSets.FindSet(n);
    CObjBase* obj = set ? set->FindById(id) : nullptr;
    if (!obj) return FALSE;
    const CmdPacketHeader header{1, PACKET_LABEL, 0, OPERATION_REMOVE_OR_ORDER, n};
    auto op = BeginStep(record, header);
    set->DeleteObject(obj);
    // Views are told only for a recorded removal; a caller that passes record as FALSE has to
    // refresh them itself.
    if (op) UpdateViews(sender, HINT_AFTER_CHANGE + n);
    EndStep(std::move(op), header);
    return TRUE;
}

BOOL CVRNDoc::ModifyObject(IDocumentView* sender, CObjParaBase* para, int n, uint32_t id,
                           BOOL record) {
    CDMObjSet* set = m_objSets.FindSet(n);
    // A label without a set answers TRUE with nothing changed; only an id missing from an existing
    // set answers FALSE.
    if (!set) return TRUE;
    CObjBase* obj = set->FindById(id);
    if (!obj) return FALSE;
    const CmdPacketHeader header{1, PACKET_OBJECT, obj->GetType(), OPERATION_MODIFY,
                                 static_cast<int32_t>(id)};
    auto op = BeginStep(record, header);
    // Sent while the object still holds its old values, so a view can deal with the place it is
    // about to leave; the second hint follows once the new values are in.
    UpdateViews(sender, HINT_BEFORE_CHANGE + n, obj);
    para->StoreToObject(obj);
    SetModifiedFlag();
    UpdateViews(sender, HINT_AFTER_CHANGE + n, obj);
    EndStep(std::move(op), header);
    return TRUE;
}

int CVRNDoc::OffsetObject(IDocumentView* sender, int dx, int dy, int n, CObjBase* obj,
                          BOOL record) {
    CDMObjSet* set = m_objSets.FindSet(n);
    // The result is 0 on success and 1 without a set, the reverse of the BOOL methods around it.
    if (!set) return 1;
    // obj may be null: the header then carries type 0 and id 0, and the null goes on to the set.
    const CmdPacketHeader header{1, PACKET_OBJECT, obj ? obj->GetType() : WORD(0), OPERATION_MOVE,
                                 obj ? static_cast<int32_t>(obj->GetId()) : 0};
    auto op = BeginStep(record, header);
    set->OffsetObjects(POINT{dx, dy}, obj);
    SetModifiedFlag();
    UpdateViews(sender, HINT_AFTER_CHANGE + n);
    EndStep(std::move(op), header);
    return 0;
}

CObjBase* CVRNDoc::ReorderObject(uint32_t id, int n, BOOL record, ZOrderMove move) {
    CDMObjSet* set = m_objSets.FindSet(n);
    CObjBase* obj = set ? set->FindById(id) : nullptr;
    if (!obj) return nullptr;
    // A locked object keeps its place and no step is recorded, yet it is returned, so a non-null
    // result does not prove a move. Null means that the object was not found.
    if (obj->IsLocked()) return obj;
    const CmdPacketHeader header{1, PACKET_LABEL, 0, OPERATION_REMOVE_OR_ORDER, n};
    auto op = BeginStep(record, header);
    (set->*move)(obj);
    EndStep(std::move(op), header);
    return obj;
}

CObjBase* CVRNDoc::BringObjectToFront(uint32_t id, int n, BOOL record) {
    return ReorderObject(id, n, record, &CDMObjArray::MoveToTop);
}

CObjBase* CVRNDoc::SendObjectToBack(uint32_t id, int n, BOOL record) {
    return ReorderObject(id, n, record, &CDMObjArray::MoveToBottom);
}

CObjBase* CVRNDoc::BringObjectForward(uint32_t id, int n, BOOL record) {
    return ReorderObject(id, n, record, &CDMObjArray::MoveUp);
}

CObjBase* CVRNDoc::SendObjectBackward(uint32_t id, int n, BOOL record) {
    return ReorderObject(id, n, record, &CDMObjArray::MoveDown);
}

void CVRNDoc::MoveObjectAfter(uint32_t anchorId, uint32_t id, int n, BOOL record) {
    CDMObjSet* set = m_objSets.FindSet(n);
    CObjBase* obj = set ? set->FindById(id) : nullptr;
    if (!obj || obj->IsLocked()) return;
    const CmdPacketHeader header{1, PACKET_LABEL, 0, OPERATION_REMOVE_OR_ORDER, n};
    auto op = BeginStep(record, header);
    // An anchor id that the set does not hold is passed on as null.
    set->MoveObjectAfter(set->FindById(anchorId), obj);
    EndStep(std::move(op), header);
}

// ---- commands -------------------------------------------------------------------

void CVRNDoc::AfterUndoRedo() {
    // Undoing an add takes its object away, so the selection is dropped before the views are shown
    // again.
    if (IVRNDocView* view = FindLabelView(GetCurrentLabelNo())) view->ClearSelection();
    const int n = GetLabelCount();
    for (int k = 1; k <= n; ++k)
        if (IVRNDocView* view = FindLabelView(k)) view->ShowLabel();
    UpdateViews(nullptr, HINT_FULL);
}

void CVRNDoc::OnEditUndo() {
    // With nothing to undo, the views keep their selection and are not redrawn.
    if (m_cmdStack->CannotUndo()) return;
    if (CCmdOperation* op = m_cmdStack->TakeUndo()) op->Undo();
    AfterUndoRedo();
}

void CVRNDoc::OnEditRedo() {
    if (m_cmdStack->CannotRedo()) return;
    if (CCmdOperation* op = m_cmdStack->TakeRedo()) op->Redo();
    AfterUndoRedo();
}

BOOL CVRNDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // With info set, the class library only asks who handles the command, so nothing may run; the
    // question goes on to the base class.
    if (nCode == CN_COMMAND && !info && OnCommand(nID)) return TRUE;
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (OnUpdateCommand(nID, ui)) return TRUE;
        // Saving has a handler and no state of its own: always offered.
        if (nID == ID_FILE_SAVE || nID == ID_FILE_SAVE_AS) {
            ui->Enable(TRUE);
            return TRUE;
        }
    }
    return CDocument::OnCmdMsg(nID, nCode, pExtra, info);
}

BOOL CVRNDoc::OnCommand(UINT id) {
    switch (id) {
    case ID_EDIT_UNDO:
        OnEditUndo();
        return TRUE;
    case ID_EDIT_REDO:
        OnEditRedo();
        return TRUE;
    case ID_FILE_REVERT:
        OnFileRevert();
        return TRUE;
    case ID_FILE_SAVE:
        DoFileSave();
        return TRUE;
    case ID_FILE_SAVE_AS:
        DoSave(std::string());
        return TRUE;
    case ID_VIEW_CLIP_TO_OUTLINE:
        m_stat.clipToOutline = m_stat.clipToOutline == 0 ? 1 : 0;
        UpdateViews(nullptr, HINT_FULL);
        return TRUE;
    case ID_LINK_MODE:
        ToggleLinkMode(TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CVRNDoc::OnUpdateCommand(UINT id, CCmdUI* ui) {
    switch (id) {
    case ID_EDIT_UNDO:
        ui->Enable(!m_cmdStack->CannotUndo());
        return TRUE;
    case ID_EDIT_REDO:
        ui->Enable(!m_cmdStack->CannotRedo());
        return TRUE;
    case ID_FILE_REVERT:
        ui->Enable(CanRevert());
        return TRUE;
    case ID_VIEW_CLIP_TO_OUTLINE:
        ui->Enable(TRUE);
        ui->SetCheck(m_stat.clipToOutline != 0 ? 1 : 0);
        return TRUE;
    case ID_LINK_MODE:
        // Link mode is offered for grid layouts only; for others the item is disabled and its
        // check mark left untouched.
        ui->Enable(IsGridLayout());
        if (IsGridLayout()) ui->SetCheck(IsLinkMode() ? 1 : 0);
        return TRUE;
    default:
        return FALSE;
    }
}
