#pragma once
// The barcode page of the shape pane: symbology, data, NW-7 start and stop
// characters, sizes, the human-readable line, the merge column and the frame
// fit. Every change goes through the shared parameter copy into the selected
// barcode (or every selected barcode) as one undo step.
#include "framework/MfcCcT.h"
#include "framework/controls/FilterEdit.h"
#include "framework/controls/NumEdit2.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "resources/lumora/LumoraIds.h"

class CObjBarcodeBase;
class CObjParaBarcode;

// The data edit: each typed or pasted character is put to the symbology's
// filter, so a character the symbology cannot carry never enters the text.
class CBarcodeContentEdit : public CFilterEdit {
public:
    CObjBarcodeBase* m_barcode = nullptr;

    uint32_t FilterChar(uint32_t code) override;
    void GetLengthRange(int* minimum, int* maximum) override;
};

class CStartStopComboBox : public CComboBox {
public:
    // One entry per character from first to last, both included.
    void FillRange(int first, int last);
};

class CBarcodePage : public CVRNMultiObjPropPage {
public:
    enum : int {
        IDC_SYMBOLOGY = 2229,
        IDC_DATA = 2003,
        IDC_START_STOP_GROUP = 2240,
        IDC_START_CHAR = 2238,
        IDC_STOP_CHAR = 2239,
        IDC_BAR_HEIGHT = 2230,
        IDC_MODULE_WIDTH = 2231,
        IDC_QUIET_ZONE = 2233,
        IDC_RATIO = 2234,
        IDC_FIT_FRAME = 2218,
        IDC_SHOW_TEXT = 2235,
        IDC_FONT = 2023,
        IDC_FONT_SIZE = 2024,
        IDC_LINK_SETTINGS = 2241,
        IDC_LINK_COLUMN = 2242,
    };

    CBarcodePage();

    // The one copy every barcode page shares for the whole run.
    static CObjParaBarcode& BarcodePagePara();

    CObjParaBase* GetParaObject() override;
    void ReloadFromObject(CObjBase* obj) override;
    LRESULT OnDelayedChange(WPARAM wParam, LPARAM controlId) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnControlChanged();
    // Fits the selected barcode's frame to its drawn symbol.
    void OnAdjustFrame();

    CMfcComboBox m_symbology;
    CBarcodeContentEdit m_data;
    CStartStopComboBox m_start, m_stop;
    CNumEdit2 m_barHeight, m_moduleWidth;
    CNumMfcComboBox m_ratio;
    CDelayComboBox m_font;
    CDelayNumComboBox m_fontSize;
    CMfcEdit m_linkColumn;
    CNumEdit3 m_angle;
    int m_symbologyIndex = -1;

private:
    void SaveControls();
    void LoadControls();
    // The settings of the copy into every other selected barcode.
    bool ApplyToSelection();
    bool m_loading = false;
    bool m_dataTyped = false;
};
