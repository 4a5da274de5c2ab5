#pragma once
// The ten system field texts: edited in the dialog's own copy, written to
// the target only on OK, and every label redrawn with them.
#include "APP/settings/SysField.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

class CENVFldSysDlg : public CDialog {
public:
    static constexpr int IDC_FIELD_FIRST = 1721; // 1721 ... 1730
    static constexpr int kMaxFieldBytes = 64;

    // target: the fields to update on OK (borrowed; may be null). The
    // dialog starts from a copy of them.
    explicit CENVFldSysDlg(CWnd* parent = nullptr, CSysField* target = nullptr);

    const CSysField& GetFields() const { return m_fields; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSysField m_fields;
    CSysField* m_pTarget = nullptr;
};
