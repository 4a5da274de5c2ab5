#pragma once
// The phone-payload dialogs the QR page opens: one per payload kind, each
// moving its payload's fields into its edits and back by the field table.
#include "APP/panes/QRCodePage.h"
#include "framework/WndPosMan.h"
#include "framework/dialogs/VRNDialog.h"

#include <array>
#include <memory>

class CQRCellularPhoneDlg : public CVRNDialog {
public:
    CQRCellularPhoneDlg(UINT templateId, CWnd* parent);

    virtual CQRContentBase* GetContent() { return nullptr; }
    // The dialog's payload takes every field text of the given one.
    virtual void SetContent(const CQRContentBase& content);
    virtual void InitField(int field, const std::string& text, int maxBytes);
    virtual void ReadField(int field, std::string& text);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    CWndPosMan m_layout;

protected:
    // The edit ids in field order.
    virtual const int* FieldIds(int* count) const = 0;
    CQRContentEdit* FieldEdit(int field);
    void RegisterLayout();

    std::array<CQRContentEdit, 10> m_edits;
};

template <class Content, UINT Template, const int* Ids, int Count>
class CQRCarrierDlgT : public CQRCellularPhoneDlg {
public:
    CQRCarrierDlgT() : CQRCellularPhoneDlg(Template, nullptr) {}
    CQRContentBase* GetContent() override { return &m_payload; }
    Content m_payload;

protected:
    const int* FieldIds(int* count) const override {
        *count = Count;
        return Ids;
    }
};

extern const int kQRAddrAuIds[10];
extern const int kQRAddrDocomoIds[6];
extern const int kQRAddrVodafoneIds[9];
extern const int kQRMailIds[3];
extern const int kQRBookmarkIds[2];

class CQRAuAddrDlg : public CQRCarrierDlgT<CQRContentAuAddr, 7596, kQRAddrAuIds, 10> {};
class CQRDocomoAddrDlg : public CQRCarrierDlgT<CQRContentDocomoAddr, 7595, kQRAddrDocomoIds, 6> {};
class CQRVodafoneAddrDlg
    : public CQRCarrierDlgT<CQRContentVodafoneAddr, 7593, kQRAddrVodafoneIds, 9> {};
class CQRVodafoneMailDlg : public CQRCarrierDlgT<CQRContentVodafoneMail, 7597, kQRMailIds, 3> {};
class CQRAuMailDlg : public CQRCarrierDlgT<CQRContentAuMail, 7599, kQRMailIds, 3> {};
class CQRDocomoMailDlg : public CQRCarrierDlgT<CQRContentDocomoMail, 7598, kQRMailIds, 3> {};
class CQRDocomoBookmarkDlg
    : public CQRCarrierDlgT<CQRContentDocomoBookmark, 7600, kQRBookmarkIds, 2> {};

// The dialog of a phone payload kind (1-7); null for any other.
std::unique_ptr<CQRCellularPhoneDlg> CreateCarrierDialog(int kind);
