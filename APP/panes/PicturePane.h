#pragma once
// The picture pane: one page that chooses a picture file, shows it, puts it
// into the selected picture or pastes it as a new one, and sets the
// picture's options, mirroring, name and angle. The page base also carries
// the sample-shape page of the shape pane.
#include "framework/controls/NumEdit2.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "framework/views/VRNPropertyView.h"
#include "objects/pictures/VRNBitmap.h"

#include <memory>
#include <string>

class CObjParaGraph;
class CTwain;
class CVRNLabelView;

constexpr UINT IDD_PICTURE_PANE = 7557;
constexpr UINT IDD_PICTURE_SELECT = 7555;
constexpr int IDC_FILE_OPEN = 2022;
constexpr int IDC_FILE_PREVIEW = 10102;

// Shows one picture file's own picture, fitted into the control and centred.
class CPicturePreview : public CStatic {
public:
    // FALSE (and an empty preview) when the file does not decode.
    BOOL ShowFile(const std::string& nativePath);
    const CVRNBitmap& GetPicture() const { return m_picture; }

protected:
    void OnPaint() override;
    CVRNBitmap m_picture;
};

class CPictureBasePage : public CVRNPropertyPage {
public:
    CPictureBasePage(UINT templateId, UINT filterStringId);

    // The chosen file (native), empty when none; choosing shows it.
    const std::string& GetSelectedPath() const { return m_selectedPath; }
    void SelectFile(const std::string& nativePath);
    // What the page does with a chosen file.
    void OnOK() override {}

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;

    CNumEdit2 m_angleEdit;
    CPicturePreview m_preview;

protected:
    // The plain file dialog over the page's file kinds; a chosen file is
    // shown and handed to OnOK.
    void OnOpenFile();
    static BOOL IsExistingFile(const std::string& nativePath);

    UINT m_filterStringId;
    std::string m_selectedPath;
    // The folder the file dialog opens next, for every page of the kind.
    virtual std::string& LastFolder() = 0;
};

class CPictureSelectPage : public CPictureBasePage {
public:
    CPictureSelectPage();
    ~CPictureSelectPage() override;
    static CObjParaGraph& Copy();
    CObjParaBase* GetParaObject() override;
    void ApplyToObject() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The copy as it goes to a new object; FALSE when there is nothing to paste.
    BOOL PrepareNewPicture();

protected:
    std::string& LastFolder() override;
    // The application's picture materials ("サンプル画像"), native.
    static std::string MaterialsFolder();
    // The file dialog, opened in the folder.
    void OpenIn(const std::string& folder);
    void OnOptionBox(int controlId);
    void OnMirror(BOOL horizontal);
    void OnTrimming();
    // A picture from a scanner, pasted as a new picture.
    void OnScan();
    // A scanned page (message 2024): the copy takes a copy of it.
    void OnScannedImage(HGLOBAL image);
    // A picture from the web catalogue of materials, pasted as a new picture.
    void OnMaterialCatalogue();
    void OnDestroy() override;

    std::unique_ptr<CTwain> m_twain;
    bool m_scanned = false;
};

class CPicturePropDialog : public CVRNAutoSizeTabDialog {
public:
    CPicturePropDialog();
    void SetObject(CObjBase* obj) override;
    BOOL OnInitDialog() override;
    void PasteNew();

    CPictureSelectPage m_selectPage;
};

class CPicturePropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CPicturePropView)
public:
    CPicturePropView() = default;
    std::unique_ptr<CDialog> CreateDialogObject() override;
    CPicturePropDialog* GetPictureDialog() {
        return dynamic_cast<CPicturePropDialog*>(GetDialog());
    }
};
