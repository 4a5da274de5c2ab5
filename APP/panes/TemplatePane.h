#pragma once
// The template and background pane beside the label view: one page pastes a
// template onto the current label in front of, behind or instead of its
// design; the other sets the label's background (none, one colour, or a
// picture centred, stretched or tiled). Both browse their files with the
// thumbnail preview: templates, and the background pictures.
#include <memory>
#include <string>

#include "framework/dialogs/VRNFilePreviewPage.h"
#include "framework/views/VRNPropertyView.h"
#include "platform/ui/controls/CtrlWrappers.h"

class CObjEdge;
class CVRNDoc;
class IVRNDocView;

// What lives from program start to exit.
struct TemplatePaneState {
    int pasteMode = 2; // 0 behind, 1 in front, 2 after deleting
    std::string templateFolder;
    std::string backgroundFolder;
    COLORREF colour = RGB(255, 255, 255);
    int size = 100;
    int templateColumns = 4;
    int backgroundColumns = 4;
};
TemplatePaneState& GetTemplatePaneState();

class CTemplatePropPage : public CVRNFilePreviewPage {
public:
    enum : UINT {
        IDD = 127,
        IDC_FILES = 10102,
        IDC_FRONT = 2073,
        IDC_BEHIND = 2074,
        IDC_REPLACE = 2075,
        IDC_PASTE = 2010,
        IDC_GALLERY = 1986,
    };
    static constexpr UINT WM_VRN_TEMPLATE = 0x8067;
    CTemplatePropPage();
    BOOL OnInitDialog() override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;
    int GetColumns() override;
    void SetColumns(int columns) override;
    std::string GetInitialPath() override;
    void SaveLastPath(const std::string& path) override;
    // The folder's templates, listed again.
    void FillList();
    // The selected template file; empty for none or a folder.
    std::string GetSelectedFile() const;
    // Hands the selected template to the label view of the current label.
    void PasteSelected();

private:
    void OnModeChosen();
    // The web catalogue of templates; a downloaded one is shown chosen and pasted.
    void OnGallery();
};

class CTemplateBgPage : public CVRNFilePreviewPage {
public:
    enum : UINT {
        IDD = 7554,
        IDC_NONE = 1993,
        IDC_COLOUR = 1994,
        IDC_CENTRED = 1995,
        IDC_WHOLE = 1996,
        IDC_TILED = 1999,
        IDC_SIZE = 2003,
        IDC_SIZE_SPIN = 2083,
        IDC_COLOUR_BAR = 2081,
        IDC_COLOUR_DROP = 2082,
        IDC_TO_MATERIALS = 2078,
        IDC_FILES = 10102,
    };
    CTemplateBgPage();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // A picture chosen in the preview becomes the background's.
    void OnOK() override;
    int GetColumns() override;
    void SetColumns(int columns) override;
    std::string GetInitialPath() override;
    // The current label's background object, made (of kind 4, without an
    // undo step) when asked and there is none.
    static CObjEdge* GetBackground(bool make);
    // Controls from the label's background, and back as one undo step.
    void LoadFromBackground();
    void ApplyToBackground();
    void FillList(const std::string& folder);
    std::string GetSelectedFile() const;
    void SetColour(COLORREF colour);

private:
    void UpdateEnabling();
    int CheckedKind() const;
    bool m_loading = false;
};

class CTemplatePropDialog : public CVRNAutoSizeTabDialog {
public:
    static constexpr UINT IDD = 7558;
    CTemplatePropDialog();
    ~CTemplatePropDialog() override;
    CTemplatePropPage& GetTemplatePage() { return *m_templates; }
    CTemplateBgPage& GetBackgroundPage() { return *m_background; }
    // The active page's controls from the label.
    void Reload();

private:
    std::unique_ptr<CTemplatePropPage> m_templates;
    std::unique_ptr<CTemplateBgPage> m_background;
};

class CTemplatePropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CTemplatePropView)
public:
    std::unique_ptr<CDialog> CreateDialogObject() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    CTemplatePropDialog* GetTemplateDialog() const;
};
