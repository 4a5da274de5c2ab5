#pragma once
// The web catalogues' dialogs: the file dialog's thumbnail face over the
// catalogue's local cache. Entering a folder first fetches the thumbnails
// its items lack and makes the folders of the categories below it, so the
// list shows what the catalogue offers there.
#include <string>

#include "framework/BitmapManager.h"
#include "framework/dialogs/FileSelectDlg.h"

class CWebCatalogue;

class CWebSelectDlg : public CFileSelectDlg {
public:
    // The catalogue stays the caller's; the dialog works on it.
    CWebSelectDlg(CWnd* parent, UINT templateId, CWebCatalogue& catalogue);

    BOOL OnInitDialog() override;
    // The catalogue's side of entering a folder.
    virtual void SyncFolder(const std::string& folder);

protected:
    void OnFolderShown(const std::string& folder) override;

    CBitmapManager m_bitmaps;
    CWebCatalogue& m_catalogue;
};

class CTemplateSelectDlg : public CWebSelectDlg {
public:
    enum : UINT { IDD = 7590 };
    CTemplateSelectDlg(CWnd* parent, CWebCatalogue& catalogue);
};

class CMaterialSelectDlg : public CWebSelectDlg {
public:
    enum : UINT { IDD = 7591 };
    CMaterialSelectDlg(CWnd* parent, CWebCatalogue& catalogue);
};

// The catalogue dialog of the catalogue's kind, run modally at the
// catalogue's folder; IDOK with the chosen file's path.
int RunWebCatalogueDialog(CWebCatalogue& catalogue, std::string& selectedPath);

// The application's catalogue requests: the path of the downloaded template
// (".qvt") or picture, empty when nothing was chosen or fetched. Without an
// address the user is told that the catalogue is not set.
std::string SelectWebTemplate(const std::string& startFolder);
std::string SelectWebMaterial(const std::string& startFolder);
