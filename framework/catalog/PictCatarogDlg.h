#pragma once
// The picture catalogue: the thumbnails of one folder's pictures with the
// folder box above them. The walk itself (OK into folders, Up, the folder
// box, the remembered title) is the model's; the dialog shows the model's
// state in its controls after every step.
#include <string>

#include "framework/catalog/PictCatarogModel.h"
#include "framework/dialogs/TabDialog.h"
#include "framework/thumbs/FileLB.h"
#include "framework/thumbs/FolderCB.h"

class CPictCatarogDlg : public CTabDialog {
public:
    enum : UINT {
        IDD = 7533,
        IDC_FOLDER = 16190,
        IDC_LIST = 16192,
        IDC_STANDARD = 16191,
        IDC_UP = 1985,
        IDC_HELPBUTTON = 1608,
    };

    explicit CPictCatarogDlg(CWnd* parent);
    ~CPictCatarogDlg() override;

    void SetFolder(const std::string& path);
    const std::string& GetFolder() const { return m_model.GetFolder(); }
    std::string GetSelectedPath() const { return m_model.GetSelectedPath(); }
    const std::string& GetRememberedName() const { return m_model.GetRememberedName(); }

    CFileLB& GetList() { return m_list; }
    CFolderCB& GetFolderBox() { return m_folderBox; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnHelpInfo(HELPINFO* info) override;

protected:
    void OnPaint() override;
    // The list, the folder box and the two buttons from the model.
    void ShowModel(bool refillList);
    void EndWithModelResult();
    void OnListSelChange();

    CPictCatarogModel m_model;
    CFolderCB m_folderBox;
    CFileLB m_list;
};
