#pragma once
// The QR page of the shape pane: plain text or a phone payload, automatic or
// fixed size, version, module size and error-correction level, the merge
// column and the frame fit. Each change is applied to the selected QR code
// (or every selected one) at once as one undo step.
#include "framework/MfcCcT.h"
#include "framework/controls/FilterEdit.h"
#include "framework/controls/NumEdit2.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/QRContents.h"

#include <string>
#include <vector>

class CObjParaQRCode;
class QRParam;

// Accepts every character the code page holds, up to a maximum in bytes.
class CQRContentEditBase : public CFilterEdit {
public:
    uint32_t FilterChar(uint32_t code) override { return code; }
    void GetLengthRange(int* minimum, int* maximum) override;
    int m_limit = 7089;

protected:
    void PreSubclassWindow() override;
};

class CQRContentEdit : public CQRContentEditBase {
public:
    void SetLimit(int maxBytes);
    void SetLimitAndText(int maxBytes, const std::string& text);
};

class CQRECLevelCombobox : public CComboBox {
public:
    // The levels the set allows, the set's level selected (else the first).
    void Fill(const QRParam& set);
    int GetLevel() const;
    void SelectLevel(int level);

    std::vector<std::string> m_texts;

protected:
    void PreSubclassWindow() override;
};

class CQRCodePage : public CVRNMultiObjPropPage {
public:
    enum : int {
        IDC_KIND_TEXT = 1993,
        IDC_KIND_PHONE = 1994,
        IDC_PHONE_KIND = 2223,
        IDC_EDIT_CONTENT = 2224,
        IDC_CONTENT = 2003,
        IDC_SIZE_AUTO = 1995,
        IDC_SIZE_MANUAL = 1996,
        IDC_VERSION = 2226,
        IDC_MODULE_SIZE = 2227,
        IDC_EC_LEVEL = 2225,
        IDC_FIT_FRAME = 2218,
        IDC_LINK_SETTINGS = 2241,
        IDC_LINK_COLUMN = 2242,
    };

    CQRCodePage();

    // The one copy every QR page shares for the whole run.
    static CObjParaQRCode& QRPagePara();
    static int KindOfComboIndex(int index);
    static int ComboIndexOfKind(int kind);

    CObjParaBase* GetParaObject() override;
    void ReloadFromObject(CObjBase* obj) override;
    LRESULT OnDelayedChange(WPARAM wParam, LPARAM controlId) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnEditContent();
    void OnContentChanged();
    void OnFitFrame();
    void SetDefaultText();

    CQRContents m_contents;
    CQRContentEdit m_content;
    CComboBox m_phoneKind;
    CNumEdit2 m_version, m_moduleSize;
    CQRECLevelCombobox m_level;
    CMfcEdit m_linkColumn;

private:
    void SaveControls();
    void LoadControls();
    bool ApplyToSelection();
    // content: the payload or its kind changed, not only the size settings.
    void OnChange(bool content);
    bool m_loading = false;
    bool m_contentChanged = false;
};
