#pragma once
// The small dialog in which the user types a new name for the selected
// object; the label view opens it and applies the name.
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

class CObjRenameDlg : public CDialog {
public:
    explicit CObjRenameDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnHelpInfo(HELPINFO* info) override;

    // Set before DoModal, read after IDOK; the dialog checks nothing.
    std::string m_name;
};
