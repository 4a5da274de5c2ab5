#pragma once
// The environment settings (Ctrl+K): grid, the shading of the chosen label,
// printing, the internet options and the cache. The dialog changes the
// settings object in memory; the profile gets them when the program ends.
#include "framework/controls/EditLometric.h"
#include "framework/dialogs/VRNDialog2.h"
#include "resources/lumora/LumoraIds.h"

class CENVObject;

class CENVSetupDlg : public CVRNDialog2 {
public:
    enum : int {
        IDC_GRID_ENABLE = 1732,
        IDC_GRID_WIDTH = 1733,
        IDC_GRID_SPIN = 1734,
        IDC_NET = 1918,
        IDC_THICK = 1919,
        IDC_EASY_PRINT = 1969,
        IDC_DPI_FIX = 1970,
        IDC_DRIVER_NORMAL = 1971,
        IDC_DRIVER_UNIDRV = 1972,
        IDC_DRIVER_OTHER = 1973,
        IDC_AUTO_UPDATE = 2197,
        IDC_RSS_ENABLE = 2198,
        IDC_CLEAR_CACHE = 3,
    };

    // env: the settings to edit; null for the application's.
    explicit CENVSetupDlg(CWnd* parent = nullptr, CENVObject* env = nullptr);

    // Whether anything that changes how labels are drawn was changed.
    BOOL IsChanged() const { return m_bChanged; }
    // The integer "UniDrv" of the application's own profile key (not of a
    // section): not 0 offers the driver choice.
    static int ReadDriverChoiceFlag();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void EnableGridControls(BOOL enable);

    CENVObject* m_pEnv = nullptr;
    BOOL m_bChanged = FALSE;
    CEditLometric m_gridEdit;
    CSpinLometric m_gridSpin;
};
