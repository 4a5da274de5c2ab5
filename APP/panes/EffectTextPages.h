#pragma once
// The effect-text page of the text pane and the pages of its own sheet:
// samples, kinds with the live preview, shadow, edging, letter colour and
// 3-D. Unlike the other text pages these change the effect object itself;
// the page brackets each change with one undo step of its own.
#include <functional>
#include <memory>

#include "APP/panes/FreeTextPreview.h"
#include "APP/panes/TextPages.h"
#include "APP/views/VRNLabelView.h"
#include "framework/catalog/SampleLists.h"
#include "framework/controls/AngleCtrl.h"
#include "framework/controls/OwnerButtons.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/text/ObjText.h"
#include "platform/ui/controls/Trackbar.h"
#include "resources/lumora/LumoraIds.h"

class CStUndoModifyRegister;
class CTextTrfPage;
class CTextTrfColorBasePage;

constexpr int kEffectKindCount = 26;
constexpr int kEffectSampleCount = 32;

// The sample file of sample n (1-32) in the application folder.
std::string EffectSamplePath(int n);
// The picture of kind k (1-26) on its button, made with the samples.
std::string EffectKindPicturePath(int kind);

class CTextTrfBasePage : public CVRNPropertyPage {
public:
    CTextTrfBasePage(CTextTrfPage* owner, UINT templateId);

    CVRNObjDialog* GetOwnerDialog() override;
    CObjParaBase* GetParaObject() override;
    CObjBase* GetTargetObject() override;
    void LoadFromObject() override;
    void ApplyToObject() override;
    BOOL OnSetActive() override;

    virtual void RefreshPreview() {}
    virtual void ShowObject(CObjBase*) {}
    void OnTextChanged();
    void RebuildTransform();
    int GetHelpTopic() { return 770; }

    CObjTextTrf* Effect();
    CTextTrfPage* Owner() { return m_owner; }

protected:
    // Opens the palette below the control for a colour row; the pick comes
    // back as the registered colour message with the drop button as tag.
    void OpenPalette(int belowId, int tag, COLORREF colour);
    virtual void OnColourPicked(int, COLORREF) {}
    int ItemInt(int id);
    void SetItemInt(int id, int value);
    // A picture of the program's resources as the pages' buttons show it:
    // a section with the 3-D greys mapped to the system colours. The caller
    // owns it.
    static HBITMAP LoadPagePicture(UINT id);
    // The standard colour dialog over the page, starting at `colour`; true
    // with the chosen one in `colour` on OK.
    bool ChooseColour(COLORREF& colour);
    // The effect's colour (the shadow's, the 3-D sides') from that dialog, as
    // one step; `shown` brings the page's own face along while it is open.
    void ChooseEffectColour(const std::function<void(COLORREF)>& shown);

    CTextTrfPage* m_owner;
    bool m_loading = false;
};

class CTextTrfSamplePage : public CTextTrfBasePage {
public:
    static constexpr UINT IDD = 7572;
    static constexpr int IDC_SAMPLES = 2049;
    explicit CTextTrfSamplePage(CTextTrfPage* owner);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Reads sample index + 1 over the effect object's effect and keeps its
    // text, font, size, name, frame and angle. One undo step.
    void ApplySample(int index);
    int GetSampleCount() const { return m_count; }
    CFreeTextSmplListCtrl& List() { return m_list; }

private:
    CFreeTextSmplListCtrl m_list;
    int m_count = 0;
};

class CTextTrfTrfmPage : public CTextTrfBasePage {
public:
    static constexpr UINT IDD = 7573;
    static constexpr int IDC_PREVIEW = 2095;
    static constexpr int IDC_RESET = 1468;
    static constexpr int IDC_FIRST_KIND = 1434;
    explicit CTextTrfTrfmPage(CTextTrfPage* owner);
    ~CTextTrfTrfmPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void RefreshPreview() override;
    void ShowObject(CObjBase* obj) override;

    void OnKind(int kind);
    void OnReset();
    void CheckKindButton();
    COMFreeTextPreview& Preview() { return m_preview; }

private:
    COMFreeTextPreview m_preview;
    std::vector<HBITMAP> m_pictures;
};

class CTextTrfShadowPage : public CTextTrfBasePage {
public:
    static constexpr UINT IDD = 7574;
    explicit CTextTrfShadowPage(CTextTrfPage* owner);
    ~CTextTrfShadowPage() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void Refresh();
    void OnShadow(bool on);
    void OnKind(int kind);
    void OnColour();
    CButtonGuideBar& KindButton(int kind) { return m_kinds[kind - 1]; }

protected:
    void OnColourPicked(int tag, COLORREF c) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    void ShowColour(COLORREF c);
    CButtonColorBar m_swatch;
    CButtonDropList m_drop;
    CButtonGuideBar m_kinds[4];
    CSliderCtrl m_offsetX;
    CSliderCtrl m_offsetY;
    // 338, 339, then each kind's picture and its pressed picture.
    HBITMAP m_pictures[10]{};
    COLORREF m_colour = 0;
};

class CTextTrfFramePage : public CTextTrfBasePage {
public:
    static constexpr UINT IDD = 7575;
    explicit CTextTrfFramePage(CTextTrfPage* owner);
    ~CTextTrfFramePage() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void Refresh();
    void OnFrame(bool on);
    void OnColour();

protected:
    void OnColourPicked(int tag, COLORREF c) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    void ShowColour(COLORREF c);
    CButtonColorBar m_swatch;
    CButtonDropList m_drop;
    CSliderCtrl m_width;
    HBITMAP m_pictures[2]{}; // 344, 345
    COLORREF m_colour = 0;
};

// The letter colour: three fill dialogs (solid, gradation, pattern) on top
// of each other, switched by three picture radios (TextTrfColorPages.cpp).
class CTextTrfColorPage : public CTextTrfBasePage {
public:
    static constexpr UINT IDD = 7576;
    static constexpr int IDC_PLACEHOLDER = 1535;
    explicit CTextTrfColorPage(CTextTrfPage* owner);
    ~CTextTrfColorPage() override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Shows fill dialog 0 solid, 1 gradation or 2 pattern.
    void ShowFill(int index);
    // The fill dialog of the effect object's fill kind.
    void SyncFill();
    void OnFillRadio(int index);
    int GetShownFill() const { return m_shown; }
    CTextTrfColorBasePage* GetFill(int index);

private:
    std::unique_ptr<CTextTrfColorBasePage> m_fills[3];
    int m_shown = 0;
    HBITMAP m_pictures[3]{}; // 346 solid, 347 gradation, 348 pattern
};

class CTextTrf3dPage : public CTextTrfBasePage {
public:
    static constexpr UINT IDD = 7577;
    explicit CTextTrf3dPage(CTextTrfPage* owner);
    ~CTextTrf3dPage() override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void RefreshPreview() override;
    void ShowObject(CObjBase* obj) override;
    void Refresh();
    void On3D(bool on);
    void OnValue(int editId);
    void OnColour();
    CAngleCtrl& Dial() { return m_dial; }

protected:
    void OnColourPicked(int tag, COLORREF c) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;

private:
    void EnableValues(bool on);
    void ShowColour(COLORREF c);
    void LoadPictures();
    CButtonColorBar m_swatch;
    CButtonDropList m_drop;
    CAngleCtrl m_dial;
    CSpinButtonCtrl m_lightSpin;
    CSliderCtrl m_sliders[4];
    HBITMAP m_pictures[2]{}; // 371, 372
    COLORREF m_colour = 0;
};

class CTextTrfPage : public CTextBasePage, public INewObjectPage {
public:
    static constexpr UINT IDD = 7571;
    static constexpr int IDC_SUBSHEET = 1919;

    CTextTrfPage();
    ~CTextTrfPage() override;

    CObjParaBase* GetParaObject() override;
    int GetHelpTopic() override { return 770; }
    void ShowObject(CObjBase* obj) override;
    void PrepareNewObject() override;
    void LoadFromObject() override;
    void ApplyToObject() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy() override;
    const CObjTextTrf* GetEffectSource() override { return EffectObject(); }

    static CObjParaTextTrf& Para();
    // The selected effect text, else the working object.
    CObjTextTrf* EffectObject();
    CObjTextTrf& WorkingObject() { return m_work; }
    void OnTextChanged();
    void RebuildTransform();

    void OnTextEdited();
    void OnFontSelected();
    void OnSizeSelected();

    CVRNPropertySheet& SubSheet() { return m_subSheet; }
    CTextTrfBasePage* ActiveSubPage();
    CTextTrfSamplePage& SamplePage() { return m_sample; }
    CTextTrfTrfmPage& KindPage() { return m_kind; }
    CTextTrfShadowPage& ShadowPage() { return m_shadow; }
    CTextTrfFramePage& FramePage() { return m_frame; }
    CTextTrfColorPage& ColorPage() { return m_color; }
    CTextTrf3dPage& ThreeDPage() { return m_3d; }

private:
    CObjTextTrf m_work;
    CVRNPropertySheet m_subSheet;
    CTextTrfSamplePage m_sample;
    CTextTrfTrfmPage m_kind;
    CTextTrfShadowPage m_shadow;
    CTextTrfFramePage m_frame;
    CTextTrfColorPage m_color;
    CTextTrf3dPage m_3d;
    std::unique_ptr<CStUndoModifyRegister> m_pending;
    CTextContentEdit m_textEdit;
    CMfcComboBox m_fontBox;
    CMfcComboBox m_sizeBox;
    bool m_loading = false;
};
