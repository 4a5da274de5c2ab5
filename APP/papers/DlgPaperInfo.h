#pragma once
// The paper information dialog: the paper of a label document, read-only.
#include <string>

#include "framework/dialogs/VRNDialog.h"
#include "resources/lumora/LumoraIds.h"

class CFormEditDoc;

class CDlgPaperInfo : public CVRNDialog {
public:
    explicit CDlgPaperInfo(CWnd* parent = nullptr) : CVRNDialog(IDD_PAPER_INFO, parent) {}
    BOOL OnInitDialog() override;

    CFormEditDoc* m_formDoc = nullptr; // not owned; may be null
    std::string m_appFolder;           // the purpose names are read below it
};
