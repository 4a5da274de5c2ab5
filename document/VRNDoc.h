#pragma once
// The label document: its paper (through the paper document), one object
// set per label, the merge table, the form fields and the print settings,
// with the label numbering of the two sheet sides and the geometry queries
// the sheet drawing needs. Labels are numbered from 1: with n labels on a
// side, 1..n are the front and n+1..2n the back; the set of label k has
// set id k.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/papers/FormEditDoc.h"
#include "document/papers/FormField.h"
#include "document/print/PrintConfig.h"
#include "document/undo/CmdPacket.h"
#include "document/undo/CmdStack.h"
#include "merge/TextTable.h"
#include "objects/model/ObjSet.h"
#include "platform/print/PrintTypes.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/docview/Document.h"
#include "resources/lumora/LumoraIds.h"

// The document's small state record.
struct CVRNDocStat {
    DWORD clipToOutline = 0;
    WORD rotation = 0; // the paper's turn in degrees
};

// The side being edited, one value for the whole program: 0 front, 1 back.
int GetEditedSide();
void SetEditedSide(int side);

// Update hints the document sends.
constexpr LPARAM HINT_FULL = 0;
constexpr LPARAM HINT_STORED = 0x20000;
constexpr LPARAM HINT_BEFORE_CHANGE = 0x60000; // + label
constexpr LPARAM HINT_AFTER_CHANGE = 0x70000;  // + label
constexpr LPARAM HINT_LINK = 0x80000;
constexpr LPARAM HINT_CURRENT_LABEL = 0xC0000;

// Strings of the class library's save flow.
constexpr UINT AFX_IDS_SAVEFILE = 61440;
constexpr UINT AFX_IDS_SAVEFILECOPY = 61441;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;
constexpr UINT AFX_IDS_UNTITLED = 61443;

// The 40-byte header of document and template files.
struct VRNFileHeader {
    char magic[4];
    int32_t version;
    char name[32];
};
static_assert(sizeof(VRNFileHeader) == 40);
constexpr int32_t kDocumentVersion = 144;

class CCmdUI;
class CDC;
class CBitmap;
class CObjBase;
class CObjParaBase;
class CVRNTemplateDoc;
class CArchive;

// What the document asks of its editing views (the views implement it).
class IVRNDocView : public IDocumentView {
public:
    enum Kind { OtherView, LabelView, FormView, PrintView };
    virtual Kind GetDocViewKind() const = 0;
    // The label a label view shows.
    virtual int GetLabelNo() const { return 0; }
    virtual void ClearSelection() {}
    virtual void ShowLabel() {}
    virtual LRESULT SendViewMessage(UINT, WPARAM, LPARAM) { return 0; }
    // A client DC of the view's window for measuring texts (null: none).
    virtual CDC* GetMeasureDC() { return nullptr; }
    // The view's window (clipboard owner).
    virtual HWND GetViewWindow() const { return nullptr; }
};

// Fits a DEVMODE's paper to a sheet of w x h (0.1 mm) from the driver's
// paper sizes and codes: the first size within 20 units both ways; else a
// user size when the driver takes one, else A4. TRUE when a size matched.
BOOL FitDevModePaper(DEVMODEA& dm, DWORD fields, const std::vector<POINT>& sizes,
                     const std::vector<WORD>& papers, int w, int h, BOOL landscape);

// A header with the magic and name, NUL-padded, and the version written.
VRNFileHeader MakeFileHeader(const char* magic, const char* name);
// The header every document writes.
const VRNFileHeader& GetDocumentHeaderTemplate();

class CVRNDoc : public CDocument {
    DECLARE_DYNCREATE(CVRNDoc)
public:
    CVRNDoc();
    ~CVRNDoc() override;

    // Opens the paper file into the paper document and turns it by the
    // document's stored rotation; FALSE when the file does not open. With a
    // place for the reason, a failure shows nothing and leaves its reason
    // there; else the paper's read reports it.
    BOOL OpenPaper(const std::string& path, std::string* failure = nullptr);
    BOOL HasPaper() const;

    // ---- class-library overrides ----
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const std::string& path) override;
    BOOL OnSaveDocument(const std::string& path) override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;
    // The save flow: without a path the name is asked for (through the file
    // dialog's responder); a path that another open document holds: 916.
    virtual BOOL DoSave(const std::string& path, BOOL replace = TRUE);
    // A read-only or missing file goes through the save-as prompt.
    BOOL DoFileSave();
    // 61699 with the title; Yes saves, Cancel answers FALSE.
    BOOL SaveModified() override;
    BOOL CanCloseFrame(CFrameWnd*) override { return SaveModified(); }
    void PreCloseFrame() {}
    // Which open document holds a path (the document manager answers; none
    // here until it exists). Set by the application.
    using OpenDocumentLookup = std::function<CDocument*(const std::string& path)>;
    static void SetOpenDocumentLookup(OpenDocumentLookup lookup);

    // ---- document file ----
    // Opens the paper file and fits the printer's paper to it (a failure
    // told or kept as OpenPaper says).
    BOOL LoadPaperInfo(const std::string& path, std::string* failure = nullptr);
    // Revert: 833, then the file read over the document (into fresh
    // contents: the document stays as it was when the read fails).
    void OnFileRevert();
    BOOL CanRevert() const;
    // The paper path as the file stores it (CP932 text as UTF-8, '\\'):
    // relative when the paper lies inside the application folder.
    std::string StoredPaperPath() const;

    // ---- commands ----
    // The commands below reach the document through its views.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    BOOL OnCommand(UINT id);
    // Sets the item's enabling and check; FALSE for a command not ours.
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui);
    void OnEditUndo();
    void OnEditRedo();
    CVRNCmdStack& GetCmdStack() { return *m_cmdStack; }

    // ---- object operations ----
    CObjBase* CreateObject(IDocumentView* sender, WORD type, int n);
    uint32_t AddObject(IDocumentView* sender, CObjParaBase* para, int n, BOOL record,
                       BOOL notify = TRUE);
    BOOL RemoveObject(IDocumentView* sender, int n, uint32_t id, BOOL record);
    BOOL ModifyObject(IDocumentView* sender, CObjParaBase* para, int n, uint32_t id, BOOL record);
    int OffsetObject(IDocumentView* sender, int dx, int dy, int n, CObjBase* obj, BOOL record);
    CObjBase* BringObjectToFront(uint32_t id, int n, BOOL record);
    CObjBase* SendObjectToBack(uint32_t id, int n, BOOL record);
    CObjBase* BringObjectForward(uint32_t id, int n, BOOL record);
    CObjBase* SendObjectBackward(uint32_t id, int n, BOOL record);
    void MoveObjectAfter(uint32_t anchorId, uint32_t id, int n, BOOL record);
    // "<kind name> <number>": the first number no object of any set bears,
    // starting at the count of the kind (an object already in a set) or
    // that count plus one (a kind about to be created).
    std::string MakeObjectName(const CObjBase* obj) const;
    std::string MakeObjectName(WORD type) const;
    // Whether the copy lies within the label's work area (both corners, the
    // edges included); 917 when asked. n = 0: the current label.
    BOOL CheckInLabel(CObjParaBase* para, BOOL showMessage, int n);

    // ---- look-ups ----
    CDMObjSet* GetLabelObjects(int n);
    CObjBase* FindObject(int n, uint32_t id);
    CObjBase* FindObjectById(uint32_t id) const { return m_objSets.FindObjectById(id); }
    CObjBase* FindObjectByName(const std::string& name) const {
        return m_objSets.FindObjectByName(name);
    }
    IVRNDocView* FindLabelView(int n);
    IVRNDocView* FindFormView();
    IVRNDocView* FindPrintView();
    LRESULT SendToViews(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL AcceptName(const std::string&, const std::string&) { return TRUE; }

    // ---- link mode ----
    BOOL ToggleLinkMode(BOOL interactive);
    BOOL SetLinkTableCursor(int column, int row);
    int RelinkByTitles();
    // After the merge table's titles were rearranged in that order (new
    // column i took its title from column titleOrder[i]), every object bound
    // to a column follows that column's title; a partial order moves nothing.
    void MoveLinksWithTitles(const std::vector<int32_t>& titleOrder);
    void LoadColumnTitles(const std::string& path);
    int GetLinkGridColumn() const { return m_linkGridColumn; }
    int GetLinkGridRow() const { return m_linkGridRow; }
    // The linkable objects of label 1 and then of label n + 1; with
    // withoutPhoneQR the QR codes with a phone payload are left out. front
    // receives the count of label 1's.
    std::vector<CObjBase*> CollectLinkable(BOOL withoutPhoneQR, int* front = nullptr);

    // ---- sheet thumbnail ----
    BOOL RenderThumbnail(CBitmap* bitmap, int cx, int cy, CDC* referenceDC);

    // ---- templates, placement and the clipboard ----
    // A template image of the objects (borrowed) in a global block; null
    // when none could be made.
    HGLOBAL CopyLabelAsTemplate(CDMObjArray& objects, int mode, int faceAngle);
    BOOL CopyToClipboard(IVRNDocView* view, CDMObjArray& objects, int mode, int faceAngle);
    static BOOL IsPasteFormat(UINT format);
    int CanPaste(IVRNDocView* view, CCmdUI* ui);
    void PasteFromClipboard(IVRNDocView* view, CDMObjArray& target, int label, int kind, int angle);
    int PasteTemplateMemory(CDMObjArray& target, HGLOBAL block, int label, int kind, int angle);
    int PlaceTemplateImage(CDMObjArray& target, CArchive& ar, int label, int kind, int angle);
    void PlaceTemplate(CVRNTemplateDoc& templ, int label, CDMObjArray& target, int kind,
                       int targetAngle, BOOL fitWithBleed);
    void PastePicture(IVRNDocView* view, CDMObjArray& target, int label, int kind, int angle);
    static CRect FitPictureRect(const RECT& target, SIZE size, SIZE minimum);
    // The source and target rectangles of a placement transposed for the
    // trailer mode m, the kind k and the face angles a (template) and b
    // (target); TRUE when the target was transposed.
    static BOOL TurnPlacementRects(int m, int k, int a, int b, RECT& source, RECT& dest);

    // ---- label numbering and the current label ----
    int GetCurrentLabelNo();
    int SetCurrentLabelNo(int n);
    int MapLabelToSide(int n) const;
    int GetFirstLabelOfSide() const { return MapLabelToSide(1); }
    void MapCurrentLabelToSide();

    // ---- geometry (0.1 mm) ----
    int GetLabelCount() const;
    CRect GetLabelRect(int n, BOOL withBleed);
    CRect GetLabelWorkArea(int n);
    CSize GetPaperSize() const;
    CLabelObj* GetLabelShape() const;
    CLabelFormManager* GetFormManager() const;
    BOOL IsGridLayout() const;
    int GetFormFlag() const;
    void SetLabelSize(int n, int width, int height) { m_objSets.SetSetPair(n, width, height); }
    void SetFormRotation(int degrees) { m_stat.rotation = static_cast<WORD>(degrees); }
    int GetFormRotation() const { return m_stat.rotation; }
    BOOL IsLinkMode() const { return m_mergeTable.GetLinkMode() != 0; }
    int GetPageCount();

    void UpdateViews(IDocumentView* sender, LPARAM hint, CObject* hintObject = nullptr) {
        UpdateAllViews(sender, hint, hintObject);
    }

    CPrintConfig& GetPrintConfig() { return m_printConfig; }
    CDMObjSetMgr& GetObjSetMgr() { return m_objSets; }
    CTextTable& GetMergeTable() { return m_mergeTable; }
    CFormField& GetFormFields() { return m_formFields; }
    CVRNDocStat& GetStat() { return m_stat; }
    // The header this document's last read left behind; its version is the
    // schema a save writes with.
    const VRNFileHeader& GetReadHeader() const { return m_readHeader; }
    CFormEditDoc* GetFormDoc() const { return m_formDoc.get(); }
    BOOL IsClipToOutline() const { return m_stat.clipToOutline != 0; }

protected:
    // Records one step around a change: the undo image before, the redo
    // image after, then the push.
    std::unique_ptr<CCmdOperation> BeginStep(BOOL record, const CmdPacketHeader& header);
    void EndStep(std::unique_ptr<CCmdOperation> op, const CmdPacketHeader& header);
    using ZOrderMove = CObjBase* (CDMObjArray::*)(CObjBase*);
    CObjBase* ReorderObject(uint32_t id, int n, BOOL record, ZOrderMove move);
    std::string MakeObjectName(WORD type, int start) const;
    void AfterUndoRedo();
    // The body of the file after the header (shared by load and store).
    void SerializeBody(CArchive& ar);
    void RecordLabelSizes();
    // A document whose objects lie far beyond the paper is damaged: refused
    // with an archive error.
    void RefuseFarObjects();
    void RepairMirroredShapes();
    void AskAutoSize();
    void AutoAssignColumns(std::vector<CObjBase*>& objects, int front);
    void FitTemplateObjects(CDMObjArray& objects, int label, const RECT& dest, BOOL swapped, int m,
                            int k, int a, int b, const RECT& allowed);

    CFormField m_formFields;
    CVRNDocStat m_stat;
    CPrintConfig m_printConfig;
    CDMObjSetMgr m_objSets;
    CTextTable m_mergeTable;
    int m_linkGridColumn = -1;
    int m_linkGridRow = -1;
    std::unique_ptr<CFormEditDoc> m_formDoc;
    std::unique_ptr<CVRNCmdStack> m_cmdStack;
    WORD m_currentLabel = 0;
    VRNFileHeader m_readHeader{};
};
