#pragma once
// The notice that the chosen printer cannot use the printer extensions, with
// a text the caller may replace.
#include "platform/ui/dialogs/Dialog.h"

#include <string>

constexpr UINT IDD_PRINTER_NOTICE = 7551;
constexpr int IDC_PRINTER_NOTICE_TEXT = 1970;

class CLumoraDialog : public CDialog {
public:
    explicit CLumoraDialog(CWnd* parent);
    std::string m_text;
    INT_PTR DoModalWithText(const std::string& text);
    BOOL OnInitDialog() override;
};
