#pragma once
// The paper information dialog: the paper of a label document, read-only.
#include <string>

#include "framework/dialogs/VRNDialog.h"

class CFormEditDoc;

enum : UINT {
    IDD_PAPER_INFO = 370,
    IDC_PINFO_WIDTH = 1877,
    IDC_PINFO_HEIGHT = 1878,
    IDC_PINFO_MAKER = 1879,
    IDC_PINFO_NAME = 1880,
    IDC_PINFO_SUMMARY = 1881,
    IDC_PINFO_SIZE = 1882,
    IDC_PINFO_PURPOSES = 1883,
    IDC_PINFO_LAYOUT = 1884,
    IDC_PINFO_ORIENTATION = 1885,
};

class CDlgPaperInfo : public CVRNDialog {
public:
    explicit CDlgPaperInfo(CWnd* parent = nullptr) : CVRNDialog(IDD_PAPER_INFO, parent) {}
    BOOL OnInitDialog() override;

    CFormEditDoc* m_formDoc = nullptr; // not owned; may be null
    std::string m_appFolder;           // the purpose names are read below it
};
