#pragma once
// The user-defined sheet editor: a label sheet that the catalogue does not
// have, described by its paper, its texts and purposes, and either one grid
// of identical labels or up to 256 freely placed ones, each with its outline
// kind and measures; drawn as it is edited (labels can be picked, moved and
// resized with the mouse) and saved as a new paper file.
#include <array>
#include <memory>
#include <string>

#include "document/papers/FormEditDoc.h"
#include "framework/controls/EditLometric.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

class CViewIsotropicChild;

class CUFUIConfigDlg : public CDialog {
public:
    // The length fields (edit ids; each edit's spin has the next id).
    static constexpr int kLengthIds[] = {IDC_UF_PAPER_WIDTH, IDC_UF_PAPER_HEIGHT, IDC_UF_WIDTH,
                                         IDC_UF_HEIGHT,      IDC_UF_LEFT,         IDC_UF_TOP,
                                         IDC_UF_HGAP,        IDC_UF_VGAP,         IDC_UF_BLEED,
                                         IDC_UF_CORNER,      IDC_UF_HOLE};
    static constexpr int kLengthCount = static_cast<int>(std::size(kLengthIds));
    // The outline kinds of the shape list's items.
    static constexpr int kShapeKinds[] = {0, 4, 5, 6, 7, 1, 2, 3};
    static constexpr size_t kMakerLimit = 64, kProductLimit = 64, kSummaryLimit = 256;

    explicit CUFUIConfigDlg(CWnd* parent = nullptr);
    ~CUFUIConfigDlg() override;

    // The application folder: the purposes are read below it and a new
    // sheet is offered to be saved in its "FormData" folder.
    void SetInitialDir(const std::string& folder) { m_appFolder = folder; }
    CFormEditDoc& GetDocument() { return m_doc; }
    CViewIsotropicChild* GetPreviewView() const { return m_view.get(); }

    BOOL OnInitDialog() override;
    // "保存": checks the texts and the sheet, asks for the file and writes it.
    void OnOK() override;
    // Turns a chosen form-definition file into paper files beside it, without
    // showing the editor; the number of forms made (0 when cancelled).
    int OnImportFormDefinition();
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The program's text pop-ups for the buttons and fields, as in its other
    // dialogs.
    BOOL OnHelpInfo(HELPINFO* info) override;

private:
    CLabelFormManager& Form() { return m_doc.GetFormManager(); }
    bool IsGrid() { return Form().IsGrid(); }
    CLabelObj* CurrentShape() { return Form().GetLabelShape(); }
    int LengthIndex(int editId) const;
    // A length field's spin value (0.1 mm).
    int Value(int editId) const;
    // Shows a value without applying it.
    void LoadValue(int editId, int value);
    // Shows a value and applies it as if typed.
    void WriteValue(int editId, int value);
    void SetRange(int editId, int lower, int upper);
    int ComboData(int id) const;
    void SelectComboData(int id, int data);
    void EnableField(int editId, BOOL enable);

    void LoadPaperFields();
    void LoadGridFields();
    void LoadFreeFields();
    void LoadLabelFields();
    void LoadHoleAndCorner(const CLabelObj* shape);
    void SetSpinRanges();
    void SetShapeDependentFields(int kind);
    void SetLayoutDependentFields();
    void ApplyLabelFields();
    void WriteShapeDefaults(int kind);

    void OnLengthChanged(int editId);
    void OnCountChanged(int editId);
    void OnPaperKind();
    void OnOrientation();
    void OnTextChanged(int editId);
    void OnPurposes();
    void OnLayoutKind();
    void OnShape();
    void OnAddLabel();
    void OnDeleteLabel();
    void OnLayoutDragged();
    // Marks the sheet changed, repaints it and sets "保存".
    void Changed();
    void RefreshPreviewAndSave();
    BOOL PlaceView();

    CFormEditDoc m_doc;
    std::string m_appFolder;
    int m_price = 0;
    int m_paperKind = 1;
    std::array<CEditLometric, kLengthCount> m_edits;
    std::array<CSpinLometric, kLengthCount> m_spins;
    std::unique_ptr<CViewIsotropicChild> m_view;
    int m_loading = 0; // field writes while loading are shown, not applied
    // The selected label as the fields last showed it, to tell a drag apart
    // from a click that only picked a label.
    int m_shownSlot = -1;
    CRect m_shownRect;
};
