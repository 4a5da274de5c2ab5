#pragma once
// The label document: its paper (through the paper document), one object
// set per label, the merge table, the form fields and the print settings,
// with the label numbering of the two sheet sides and the geometry queries
// the sheet drawing needs. Labels are numbered from 1: with n labels on a
// side, 1..n are the front and n+1..2n the back; the set of label k has
// set id k.
#include <memory>
#include <string>

#include "document/FormEditDoc.h"
#include "document/FormField.h"
#include "document/PrintConfig.h"
#include "merge/TextTable.h"
#include "objects/ObjSet.h"
#include "platform/ui/Document.h"

// The document's small state record.
struct CVRNDocStat {
    DWORD clipToOutline = 0;
    WORD rotation = 0; // the paper's turn in degrees
};

// The side being edited, one value for the whole program: 0 front, 1 back.
int GetEditedSide();
void SetEditedSide(int side);

constexpr LPARAM HINT_CURRENT_LABEL = 0xC0000;

class CVRNDoc : public CDocument {
    DECLARE_DYNCREATE(CVRNDoc)
public:
    CVRNDoc();
    ~CVRNDoc() override;

    // Opens the paper file into the paper document and turns it by the
    // document's stored rotation; FALSE when the file does not open.
    BOOL OpenPaper(const std::string& path);
    BOOL HasPaper() const;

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
    CFormEditDoc* GetFormDoc() const { return m_formDoc.get(); }

protected:
    CFormField m_formFields;
    CVRNDocStat m_stat;
    CPrintConfig m_printConfig;
    CDMObjSetMgr m_objSets;
    CTextTable m_mergeTable;
    int m_linkGridColumn = -1;
    int m_linkGridRow = -1;
    std::unique_ptr<CFormEditDoc> m_formDoc;
    WORD m_currentLabel = 0;
};
