/*
 * The dialog shows the environment settings as check boxes, radio buttons and a spin control, and
 * OK writes them straight back into the same settings object. While writing, it compares the grid
 * and shading values with the old ones and notes in m_bChanged whether labels will look different,
 * which the caller reads after DoModal. A null settings pointer is filled in when the dialog
 * opens, so the controls can't be read or set before that.
 */
#include "APP/frame/ENVSetupDlg.h"

#include "APP/app/VRNApp.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/ENVObject.h"
#include "online/OnlineServices.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/DataExchange.h"

CENVSetupDlg::CENVSetupDlg(CWnd* parent, CENVObject* env)
    : CVRNDialog2(IDD_ENV_SETUP, parent), m_pEnv(env) {
    MapCommand(IDC_GRID_ENABLE,
               [this] { EnableGridControls(IsDlgButtonChecked(IDC_GRID_ENABLE) == BST_CHECKED); });
    MapCommand(IDC_CLEAR_CACHE, [] {
        if (CVRNApp* app = GetVRNApp())
            if (COnlineServices* online = app->GetOnline()) online->ClearCache();
    });
}

int CENVSetupDlg::ReadDriverChoiceFlag() {
    return static_cast<int>(AppGetAppKeyInt("UniDrv", 0));
}

void CENVSetupDlg::DoDataExchange(CDataExchange* dx) {
    CVRNDialog2::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRID_WIDTH, m_gridEdit);
    DDX_Control(dx, IDC_GRID_SPIN, m_gridSpin);
}

void CENVSetupDlg::EnableGridControls(BOOL enable) {
    if (m_gridEdit.m_hWnd) m_gridEdit.EnableWindow(enable);
    if (m_gridSpin.m_hWnd) m_gridSpin.EnableWindow(enable);
}

BOOL CENVSetupDlg::OnInitDialog() {
    CVRNDialog2::OnInitDialog();
    if (!m_pEnv)
        if (CVRNApp* app = GetVRNApp()) m_pEnv = app->GetEnv();
    // With no settings to edit the dialog closes as cancelled, before a control is touched.
    if (!m_pEnv) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CENVObject& env = *m_pEnv;
    CheckDlgButton(IDC_GRID_ENABLE, env.m_bGridEnable ? BST_CHECKED : BST_UNCHECKED);
    m_gridSpin.SetRange(CENVObject::kMinGridWidth, CENVObject::kMaxGridWidth);
    m_gridSpin.SetPos(env.m_nGridWidth);
    EnableGridControls(env.m_bGridEnable != 0);
    CheckRadioButton(IDC_NET, IDC_THICK, env.m_bNetOrThick ? IDC_NET : IDC_THICK);
    CheckDlgButton(IDC_EASY_PRINT, env.m_bEasyPrint ? BST_CHECKED : BST_UNCHECKED);
    // The profile flag decides whether the driver radio buttons are enabled and shown; the stored
    // choice is checked below in either case, so OK reads it back unchanged.
    if (ReadDriverChoiceFlag() != 0) {
        for (int id : {IDC_DRIVER_NORMAL, IDC_DRIVER_UNIDRV, IDC_DRIVER_OTHER}) {
            if (CWnd* radio = GetDlgItem(id)) {
                radio->EnableWindow(TRUE);
                radio->ShowWindow(SW_SHOW);
            }
        }
    }
    // A stored value other than 1 or 2 shows as the normal driver and is saved as 0 on OK.
    const int driver = env.m_nUniDrv == 1   ? IDC_DRIVER_UNIDRV
                       : env.m_nUniDrv == 2 ? IDC_DRIVER_OTHER
                                            : IDC_DRIVER_NORMAL;
    CheckRadioButton(IDC_DRIVER_NORMAL, IDC_DRIVER_OTHER, driver);
    CheckDlgButton(IDC_DPI_FIX, env.m_bDpiFix ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AUTO_UPDATE, env.m_bAutoUpdate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RSS_ENABLE, env.m_bRssEnable ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CENVSetupDlg::OnOK() {
    if (!m_pEnv) {
        CVRNDialog2::OnOK();
        return;
    }
    CENVObject& env = *m_pEnv;
    auto checked = [this](int id) -> BYTE { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
    // The old grid state is kept before it is overwritten, because the width test below needs both
    // states.
    const BYTE gridWasOn = env.m_bGridEnable;
    const BYTE grid = checked(IDC_GRID_ENABLE);
    if (grid != env.m_bGridEnable) m_bChanged = TRUE;
    env.m_bGridEnable = grid;
    // UDM_GETPOS returns the position in the low word, and the cast keeps its sign: 0xFFFF becomes
    // -1, which the clamp then brings into the allowed range.
    const int width = m_gridSpin.ClampToRange(
        static_cast<int16_t>(LOWORD(static_cast<DWORD>(m_gridSpin.SendMessage(UDM_GETPOS)))));
    // A spacing nobody sees (grid off before and after) changes no drawing.
    if (width != env.m_nGridWidth && (grid || gridWasOn)) m_bChanged = TRUE;
    env.m_nGridWidth = static_cast<WORD>(width);
    const BYTE net = checked(IDC_NET);
    if (net != env.m_bNetOrThick) m_bChanged = TRUE;
    env.m_bNetOrThick = net;
    // From here on the settings don't affect the drawing of labels, so m_bChanged is left alone.
    env.m_bEasyPrint = checked(IDC_EASY_PRINT);
    env.m_nUniDrv = checked(IDC_DRIVER_NORMAL)   ? 0
                    : checked(IDC_DRIVER_UNIDRV) ? 1
                    : checked(IDC_DRIVER_OTHER)  ? 2
                                                 : 0;
    env.m_bDpiFix = checked(IDC_DPI_FIX);
    env.m_bAutoUpdate = checked(IDC_AUTO_UPDATE);
    env.m_bRssEnable = checked(IDC_RSS_ENABLE);
    EndDialog(IDOK);
}
