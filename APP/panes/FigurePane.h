#pragma once
// The shape and line pane: a sheet of pages for lines and curves, ellipses,
// rectangles, sample shapes, barcodes and QR codes. Each page keeps one parameter copy per kind
// for the whole run: every edit refreshes it from the selected object,
// changes one value and writes it back as one undo step, and the copy that
// remains is the template of the next object pasted from the pane.
#include "APP/panes/BarcodePage.h"
#include "APP/panes/QRCodePage.h"
#include "APP/panes/SampleShapePage.h"
#include "framework/controls/NumEdit2.h"
#include "framework/controls/OwnerButtons.h"
#include "framework/dialogs/VRNFilePreviewPage.h"
#include "framework/pickers/BrushPicker.h"
#include "framework/pickers/LineWidthPicker.h"
#include "framework/views/VRNPropertyView.h"
#include "objects/model/ObjBase.h"
#include "resources/lumora/LumoraIds.h"

#include <functional>
#include <memory>
#include <vector>

class CObjParaLine;
class CObjParaCurve;
class CObjParaEllipse;
class CObjParaRect;
class CVRNDoc;
class CVRNLabelView;

// The values the figure pages edit, read and written on a copy of any kind;
// a kind without the value reads 0 and refuses the write.
enum class ShapeValue { FillKind, LineWidth, LineColor, FillColor, LinePattern, RoundRate, Arrow };
int GetShapeValue(const CObjParaBase& para, ShapeValue what);
BOOL SetShapeValue(CObjParaBase& para, ShapeValue what, int value);

// A change while several objects are selected, as one undo step for all:
// each selected object of the kind (0: of any kind) lends a parameter copy
// to the edit, and a copy the edit changed (it returns true) is stored back.
// FALSE (nothing done) unless several objects are selected and one at least
// is of the kind; no step remains when the edit changed none.
BOOL EditSelection(WORD kind, const std::function<bool(CObjParaBase&)>& edit);
// The same for one value, which goes into each selected object that has it.
BOOL EditSelectedShapes(ShapeValue what, int value);

// The label view showing the current label of the main window's document,
// and that document; null without them.
CVRNLabelView* ActiveLabelView();
// The merge table of that document, whose titles a pane shows; null without one.
const CTextTable* LinkTableOfActiveView();

class CFigureBasePage : public CVRNFilePreviewPage {
public:
    CFigureBasePage(UINT templateId);

    // The setters write the page's copy (the line page also its other
    // copy); the getters read it.
    virtual void SetFillKind(int kind) { SetOwn(ShapeValue::FillKind, kind); }
    virtual void SetLineWidth(int width) { SetOwn(ShapeValue::LineWidth, width); }
    virtual void SetLineColor(COLORREF color) { SetOwn(ShapeValue::LineColor, int(color)); }
    virtual void SetFillColor(COLORREF color) { SetOwn(ShapeValue::FillColor, int(color)); }
    virtual void SetLinePattern(int pattern) { SetOwn(ShapeValue::LinePattern, pattern); }
    virtual void SetRoundRate(int rate) { SetOwn(ShapeValue::RoundRate, rate); }
    virtual void SetArrow(int arrow) { SetOwn(ShapeValue::Arrow, arrow); }
    int GetValue(ShapeValue what);
    std::string GetName();
    int GetAngle();
    virtual BOOL IsRoundingLocked() { return FALSE; }
    virtual int ChangeKind(WORD) { return 0; }

    // The owning dialog hands the page its object (the copy loads from it).
    virtual void ShowObject(CObjBase* obj);
    // Any selected object is the target; load and apply still need the
    // copy's kind.
    CObjBase* GetTargetObject() override;
    void ReloadFromObject(CObjBase*) override { LoadFromObject(); }
    // A page opened by its tab over an object of another kind names only its copy.
    BOOL RenameObject(const std::string& oldName, const std::string& newName) override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // One edit: with several objects selected the value goes into each that
    // has it (one undo step for all); else the copy is refreshed from the
    // target, changed and stored as one undo step. The copy keeps the value.
    void Edit(ShapeValue what, int value);

    CLineStatic m_lineWidthView;
    CStaticBrushKind m_fillKindView;
    CButtonDropList m_lineWidthDrop, m_fillKindDrop, m_lineColorDrop, m_fillColorDrop;
    CComboLinePattern m_patternCombo;
    CButtonColorBar m_lineColorBar, m_fillColorBar;
    CNumEdit2 m_angleEdit;
    int m_paletteOpener = 0;

protected:
    void SetOwn(ShapeValue what, int value);
    // Through the page's own setters.
    void SetOwnValue(ShapeValue what, int value);
    BOOL Has(int controlId) const { return ::GetDlgItem(m_hWnd, controlId) != nullptr; }
    POINT BelowControl(int controlId) const;
    void OnLineWidthButton();
    void OnFillKindButton();
    void OnColorButton(int controlId);
    void OnColorDrop(int controlId);
    LRESULT OnPaletteColor(WPARAM tag, LPARAM color);
    void OnNoFill();
    void OnLinePatternChange();
};

class CFigureLinePage : public CFigureBasePage {
public:
    CFigureLinePage();
    CObjParaBase* GetParaObject() override;
    void SetLineWidth(int width) override;
    void SetLinePattern(int pattern) override;
    void ShowObject(CObjBase* obj) override;
    int ChangeKind(WORD type) override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    static CObjParaLine& LineCopy();
    static CObjParaCurve& CurveCopy();
    WORD m_kind = OBJ_LINE;

private:
    // The common values of one copy into the other; from the curve also its
    // frame and end points.
    void CopyBetweenCopies(WORD to);
    void ConvertSelected(WORD to);
    void EnableArrows();
};

class CFigureCirclePage : public CFigureBasePage {
public:
    CFigureCirclePage();
    CObjParaBase* GetParaObject() override;
    static CObjParaEllipse& Copy();
};

class CFigureSquarePage : public CFigureBasePage {
public:
    CFigureSquarePage();
    CObjParaBase* GetParaObject() override;
    BOOL IsRoundingLocked() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    LRESULT OnDelayedChange(WPARAM timer, LPARAM controlId) override;
    static CObjParaRect& Copy();

    CRoundRateComboBox m_roundCombo;

private:
    void OnRoundRate(bool typed);
};

class CFigurePropDialog : public CVRNAutoSizeTabDialog {
public:
    CFigurePropDialog();
    ~CFigurePropDialog() override;

    void SetObject(CObjBase* obj) override;
    void PasteNew();
    CPropertyPage* GetActivePage() { return GetActivePageIfAny(&m_sheet); }
    // The page of a kind, or -1 for a kind the pane does not edit.
    static int PageOfType(WORD type);
    BOOL OnInitDialog() override;

    CFigureLinePage m_linePage;
    CFigureCirclePage m_circlePage;
    CFigureSquarePage m_squarePage;
    CPictureSamplePage m_samplePage;
    CBarcodePage m_barcodePage;
    CQRCodePage m_qrPage;
};

class CFigurePropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CFigurePropView)
public:
    CFigurePropView() = default;
    std::unique_ptr<CDialog> CreateDialogObject() override;
    CFigurePropDialog* GetFigureDialog() { return dynamic_cast<CFigurePropDialog*>(GetDialog()); }
};
