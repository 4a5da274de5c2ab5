/*
 * Each edit control is filled from a private copy of the system fields, and OK reads the controls
 * back through a length and character check. The target changes after the last field has passed,
 * so a refused text or a cancelled dialog leaves it as it was.
 */
#include "APP/frame/ENVFldSysDlg.h"

#include "APP/app/VRNApp.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

CENVFldSysDlg::CENVFldSysDlg(CWnd* parent, CSysField* target)
    : CDialog(IDD_ENV_FLD_SYS, parent), m_pTarget(target) {
    if (m_pTarget) m_fields.CopyFrom(*m_pTarget);
}

BOOL CENVFldSysDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < CSysField::kCount; ++i)
        SetDlgItemText(IDC_FIELD_FIRST + i, m_fields.m_texts[i].c_str());
    return TRUE;
}

void CENVFldSysDlg::OnOK() {
    // The loop stops at the first refused field and the dialog stays open with the focus there;
    // fields already passed sit in m_fields and are read again on the next OK.
    for (int i = 0; i < CSysField::kCount; ++i) {
        const int id = IDC_FIELD_FIRST + i;
        const std::string text = GetDlgItemText(id);
        // The fields are stored as Shift-JIS: a character it cannot hold
        // would be lost, so it is refused here like an overlong text.
        const bool tooLong = Cp932Length(text) > static_cast<size_t>(kMaxFieldBytes);
        const bool foreign = !IsCp932Representable(text);
        if (tooLong || foreign) {
            if (tooLong) {
                std::string message = LoadResourceString(IDS_TOO_MANY_CHARACTERS);
                // The limit takes the place of the two characters "%1"; a message without that
                // mark is shown as it stands.
                const size_t at = message.find("%1");
                if (at != std::string::npos)
                    message = message.substr(0, at) + std::to_string(kMaxFieldBytes) +
                              message.substr(at + 2);
                AfxMessageBox(message, MB_OK | MB_ICONERROR);
            } else {
                AfxMessageBox(IDS_NOT_SHIFT_JIS, MB_OK | MB_ICONERROR);
            }
            if (CWnd* edit = GetDlgItem(id)) GotoDlgCtrl(edit);
            return;
        }
        m_fields.m_texts[i] = text;
    }
    if (m_pTarget) m_pTarget->CopyFrom(m_fields);
    if (CVRNApp* app = GetVRNApp()) app->BroadcastHint(0, 0);
    EndDialog(IDOK);
}
