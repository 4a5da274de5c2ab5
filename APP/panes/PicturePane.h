#pragma once
// The picture pane: one page that chooses a picture file, shows it, puts it
// into the selected picture or pastes it as a new one, and sets the
// picture's options, mirroring, name and angle. The page base also carries
// the sample-shape page of the shape pane.
#include "framework/controls/NumEdit2.h"
#include "framework/dialogs/VRNFilePreviewPage.h"
#include "framework/views/VRNPropertyView.h"
#include "objects/pictures/VRNBitmap.h"
#include "resources/lumora/LumoraIds.h"

#include <memory>
#include <string>

class CObjParaGraph;
class CTwain;
class CVRNLabelView;

// A file-preview page with the angle edit: the picture pages and the
// sample-shape page. The preview lists the page kind's files; choosing one
// hands it to OnOK.
class CPictureBasePage : public CVRNFilePreviewPage {
public:
    CPictureBasePage(UINT templateId, UINT filterStringId);

    // What the page does with a chosen file.
    void OnOK() override {}

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;

    int GetColumns() override { return Columns(); }
    void SetColumns(int columns) override;
    std::string GetInitialPath() override;
    void SaveLastPath(const std::string& path) override;
    // Shows a folder in the preview with nothing selected.
    void ShowFolder(const std::string& folder);

    CNumEdit2 m_angleEdit;

protected:
    // A page without the preview list picks a file with the picture flow
    // instead; a chosen file is handed to OnOK.
    void OnOpenButton();
    void OnOpenFile();
    static BOOL IsExistingFile(const std::string& nativePath);
    // A folder of the application's data tree, named by a string resource
    // whose "%s" stands for the application folder; native.
    static std::string AppDataFolder(UINT formatStringId);

    UINT m_filterStringId;
    // The folder the preview shows next, for every page of the kind.
    virtual std::string& LastFolder() = 0;
    // The thumbnail columns, for every page of the kind.
    virtual int& Columns() {
        static int columns = 4;
        return columns;
    }
    void OnDestroy() override;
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
    int& Columns() override;
    // The application's picture materials ("サンプル画像"), native.
    static std::string MaterialsFolder();
    void OnOptionBox(int controlId);
    void OnMirror(BOOL horizontal);
    void OnTrimming();
    void OnLinkSettings();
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
