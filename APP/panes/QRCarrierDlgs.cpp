/*
 * Moves a phone payload's texts into a dialog's edits and back, pairing field n of the payload
 * with entry n of the dialog's id table. CreateCarrierDialog picks the dialog for a kind,
 * SetContent fills its payload before it opens, OnInitDialog shows the texts, and OnOK reads them
 * back for the caller to fetch through GetContent.
 */
#include "APP/panes/QRCarrierDlgs.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "resources/lumora/LumoraIds.h"

#include <cstring>
#include <strings.h>

// The position in a table is the field number, so the order must match the payload's GetFields.
// Field 4 is control 2227 here but 2230 in the DoCoMo table, which has fewer fields.
const int kQRAddrAuIds[10] = {2220, 2221, 2223, 2225, 2227, 2230, 2232, 2234, 2236, 2238};
const int kQRAddrDocomoIds[6] = {2220, 2221, 2223, 2225, 2230, 2236};
const int kQRAddrVodafoneIds[9] = {2220, 2221, 2223, 2225, 2227, 2230, 2232, 2234, 2236};
const int kQRMailIds[3] = {2245, 2247, 2249};
const int kQRBookmarkIds[2] = {2220, 2251};

CQRCellularPhoneDlg::CQRCellularPhoneDlg(UINT templateId, CWnd* parent)
    : CVRNDialog(templateId, parent) {}

// Copies by position through the text pointers, up to the shorter list; surplus fields of the
// dialog's payload keep their text. It must run before the dialog opens, since OnInitDialog is
// what fills the edits.
void CQRCellularPhoneDlg::SetContent(const CQRContentBase& content) {
    CQRContentBase* own = GetContent();
    if (!own) return;
    const std::vector<QRContentField> from = content.GetFields();
    const std::vector<QRContentField> to = own->GetFields();
    for (size_t i = 0; i < to.size() && i < from.size(); ++i)
        *to[i].text = *from[i].text;
}

// Null for a field outside the id table or the edit array, which InitField and ReadField take as
// nothing to do.
CQRContentEdit* CQRCellularPhoneDlg::FieldEdit(int field) {
    int count = 0;
    FieldIds(&count);
    return field >= 0 && field < count && field < static_cast<int>(m_edits.size())
               ? &m_edits[static_cast<size_t>(field)]
               : nullptr;
}

void CQRCellularPhoneDlg::InitField(int field, const std::string& text, int maxBytes) {
    if (CQRContentEdit* edit = FieldEdit(field)) edit->SetLimitAndText(maxBytes, text);
}

void CQRCellularPhoneDlg::ReadField(int field, std::string& text) {
    // An edit without a window leaves the text as it was, rather than emptying it.
    if (CQRContentEdit* edit = FieldEdit(field); edit && edit->m_hWnd) text = edit->GetWindowText();
}

void CQRCellularPhoneDlg::RegisterLayout() {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = GetClassNameString(child);
        BYTE flags = 0;
        // The class name is compared without regard to case. Statics are added with flags 0, and
        // children of other classes stay out of the layout.
        if (strcasecmp(cls.c_str(), "edit") == 0)
            flags = ::GetDlgCtrlID(child) == IDC_MAIL_BODY ? 3 : 2;
        else if (strcasecmp(cls.c_str(), "button") == 0)
            flags = 15;
        else if (strcasecmp(cls.c_str(), "static") != 0)
            continue;
        m_layout.AddControl(m_hWnd, child, flags);
    }
}

BOOL CQRCellularPhoneDlg::OnInitDialog() {
    int count = 0;
    const int* ids = FieldIds(&count);
    // The edits need their windows before InitField below, because SetLimitAndText writes text
    // only to an existing window.
    for (int i = 0; i < count && i < static_cast<int>(m_edits.size()); ++i)
        m_edits[static_cast<size_t>(i)].SubclassDlgItem(ids[i], this);
    RegisterLayout();
    CVRNDialog::OnInitDialog();
    if (CQRContentBase* content = GetContent()) {
        const std::vector<QRContentField> fields = content->GetFields();
        for (size_t n = 0; n < fields.size(); ++n)
            InitField(static_cast<int>(n), *fields[n].text, fields[n].maxBytes);
    }
    return TRUE;
}

void CQRCellularPhoneDlg::OnOK() {
    UpdateData(TRUE);
    // The fields are read while the edits still exist, before the base class ends the dialog.
    if (CQRContentBase* content = GetContent()) {
        const std::vector<QRContentField> fields = content->GetFields();
        for (size_t n = 0; n < fields.size(); ++n)
            ReadField(static_cast<int>(n), *fields[n].text);
    }
    CVRNDialog::OnOK();
}

void CQRCellularPhoneDlg::OnSize(UINT type, int cx, int cy) {
    CVRNDialog::OnSize(type, cx, cy);
    m_layout.Relayout(m_hWnd);
}

// The caller owns the dialog and must test for null, as the page does when its kind has no dialog.
std::unique_ptr<CQRCellularPhoneDlg> CreateCarrierDialog(int kind) {
    switch (kind) {
    case QRK_AU_ADDR:
        return std::make_unique<CQRAuAddrDlg>();
    case QRK_DOCOMO_ADDR:
        return std::make_unique<CQRDocomoAddrDlg>();
    case QRK_VODAFONE_ADDR:
        return std::make_unique<CQRVodafoneAddrDlg>();
    case QRK_AU_MAIL:
        return std::make_unique<CQRAuMailDlg>();
    case QRK_DOCOMO_MAIL:
        return std::make_unique<CQRDocomoMailDlg>();
    case QRK_VODAFONE_MAIL:
        return std::make_unique<CQRVodafoneMailDlg>();
    case QRK_DOCOMO_BOOKMARK:
        return std::make_unique<CQRDocomoBookmarkDlg>();
    default:
        return nullptr;
    }
}
