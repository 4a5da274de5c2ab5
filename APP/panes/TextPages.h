#pragma once
// The pages of the text pane: the common text page base, the plain-text
// page, the edit that takes the typed text, the two lists of the font and
// size boxes, and the scoped update through which every control change
// reaches the selected texts as one undo step.
#include <functional>
#include <string>
#include <vector>

#include "framework/MfcCcT.h"
#include "framework/controls/OwnerButtons.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "objects/model/ObjParaText.h"
#include "resources/lumora/LumoraIds.h"

class CTextBasePage;
class CVRNLabelView;
class CVRNDoc;

// Fixed-point conversion between decimals: multiplies or divides by ten to
// the difference, truncating.
int ConvertDecimals(int from, int to, int value);

// The face names a document may use, in list order: the Windows Japanese
// faces (which the shipped font configuration serves) head the list, then
// the system's faces. Only outline faces of the Latin or Japanese set, no
// vertical "@" variants.
std::vector<std::string> TextFontNames();
// The same list in any font box: the first entry that begins with the name
// is selected and the box shows the name.
void FillFontComboBox(CComboBox& box, const std::string& name);
// The text pages select only the entry equal to the name.
void FillTextFontList(CComboBox& box, const std::string& current);
// The common point sizes; the current size in whole points is selected.
void FillTextSizeList(CComboBox& box, int currentPoints);

// The multi-line text edit. Its text is kept in the Japanese code page when
// the document is saved, so a character without a form there is refused
// where it is typed, committed by the input method or pasted (message 3410),
// and the text never grows past 800 bytes of that code page; an input that
// does not fit is cut at the last whole character.
class CTextContentEdit : public CEdit {
public:
    CTextContentEdit();

    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    LRESULT OnImeChar(WPARAM ch, LPARAM flags);
    void OnPaste();
    // Inserts typed or committed text at the caret as the checks allow.
    void InsertChecked(const std::string& utf8);

private:
    int Room();
    void Refuse();
    char16_t m_highSurrogate = 0;
};

// The scoped update of one page: the copy follows the selected object when
// made, and when the scope ends the copy reaches the object (and the other
// selected texts of the kind) as one undo step, unless the page refuses it
// or the handler found nothing changed.
class CUpdateMan {
public:
    explicit CUpdateMan(CTextBasePage* page);
    ~CUpdateMan();
    CUpdateMan(const CUpdateMan&) = delete;
    CUpdateMan& operator=(const CUpdateMan&) = delete;
    void Disarm() { m_armed = false; }

private:
    CTextBasePage* m_page;
    bool m_armed = true;
    bool m_refresh = false;
};

class CTextBasePage : public CVRNMultiObjPropPage {
    DECLARE_DYNAMIC(CTextBasePage)
public:
    // A change of a copy's fields; FALSE when it changed nothing.
    using Change = std::function<bool(CObjParaText&)>;

    CTextBasePage(UINT templateId, UINT captionId);

    virtual std::string GetExtraText() { return {}; }
    virtual int GetHelpTopic() { return 0; }
    virtual void InitSizeRange() {}
    // The dialog hands the page its object (or none).
    virtual void ShowObject(CObjBase* obj);

    // The copy as a text copy.
    CObjParaText* TextPara() { return dynamic_cast<CObjParaText*>(GetParaObject()); }

    // Writes the copy into the target; every other selected object of the
    // page's kind gets the same change on its own settings. One undo step.
    void ApplyToObject() override;
    LRESULT OnDelayedChange(WPARAM wParam, LPARAM controlId) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Runs a change of the copy inside a scoped update; re-fits the size
    // afterwards when asked.
    void Edit(const Change& change, bool refit);
    // The label view of the current label and its document, or null.
    static CVRNLabelView* LabelView();

protected:
    // The auto-size fitting of a plain text copy to its frame on the label
    // view's screen DC; TRUE when the size changed.
    BOOL Refit(CObjParaText& para);
    virtual void OnRefitted() {}

    CDelayEdit m_angleEdit;
    Change m_pending; // the change the other selected objects get
};

class CTextNormalPage : public CTextBasePage {
    DECLARE_DYNAMIC(CTextNormalPage)
public:
    CTextNormalPage();
    static constexpr UINT IDD = 7569;

    CObjParaBase* GetParaObject() override;
    int GetHelpTopic() override { return 769; }
    void InitSizeRange() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT OnDelayedChange(WPARAM wParam, LPARAM controlId) override;

    // The process-wide copy of the plain pages.
    static CObjParaText& Para();

    // Handlers (also driven by tests through the controls).
    void OnTextChanged();
    void OnFontSelected();
    void OnFontEdited();
    void OnSizeSelected();
    // The size box's value into the copy: the selected item, or the typed
    // text after the box's delay; an unreadable or out-of-range value puts
    // the previous size back into the box.
    void ApplySize(bool typed);
    int32_t ReadSizeBox(bool typed);
    void OnAutoSize();
    void OnStyle(int id, BYTE bit);
    void OnHorizontalAlign(int id);
    void OnVerticalAlign(int id);
    void OnDirection();
    void OnSpacing(int id);
    void OnSwatch(int swatchId);
    void OnDropColour(int dropId);
    LRESULT OnColourPicked(WPARAM tag, LPARAM colour);
    // 均等割付 here, 内向き on the circle page.
    virtual void OnOptionButton() { OnHorizontalAlign(IDC_JUSTIFY); }

    // The copy's field a colour row sets; null for any other id.
    static COLORREF* ColourField(CObjParaText& para, int id);
    void RelabelAlignment();

protected:
    CTextNormalPage(UINT templateId, UINT captionId);
    void OnRefitted() override;
    void SetSizeBox(int tenths);

    CTextContentEdit m_textEdit;
    CMfcComboBox m_fontBox;
    CDelayNumComboBox m_sizeBox;
    CButtonColorBar m_swatches[4];
    CButtonDropList m_drops[4];
    CMfcEdit m_linkColumn;
    CButton m_linkButton;
    bool m_loading = false;

private:
    void MapHandlers();
};
