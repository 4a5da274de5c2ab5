#pragma once
// The notice that the chosen printer cannot use the printer extensions, with
// a text the caller may replace.
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

#include <string>

class CLumoraDialog : public CDialog {
public:
    explicit CLumoraDialog(CWnd* parent);
    std::string m_text;
    INT_PTR DoModalWithText(const std::string& text);
    BOOL OnInitDialog() override;
};
