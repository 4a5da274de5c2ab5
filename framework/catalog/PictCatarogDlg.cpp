/*
 * Shows the catalogue model in dialog controls and passes user actions back to it. Each handler
 * calls one model step and then ShowModel, which copies folder, selection and button states into
 * the controls, or EndWithModelResult, which closes the dialog with the model's result. The model
 * keeps its own item list beside the one in the list control, and the two are tied together only
 * by index.
 */
#include "framework/catalog/PictCatarogDlg.h"

#include <algorithm>

#include "framework/AppHelp.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Images.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"

CPictCatarogDlg::CPictCatarogDlg(CWnd* parent) : CTabDialog(IDD, parent) {
    MapCommand(IDC_STANDARD, [this] {
        m_model.OnStandardView();
        EndWithModelResult();
    });
    MapControl(CBN_SELENDOK, IDC_FOLDER, [this] {
        // The box keeps this list, as no copy is asked for; the model makes its own.
        LPITEMIDLIST folder = m_folderBox.GetCurFolderPidl(false);
        if (!folder) return;
        m_model.OnFolderSelEndOk(folder);
        ShowModel(true);
    });
    // The file dialogs' shared help button.
    MapCommand(IDC_HELPBUTTON, [] { OnHelpButtonClicked(); });
    MapCommand(IDC_UP, [this] {
        m_model.OnUp();
        ShowModel(true);
    });
    MapControl(ILBN_SELCHANGE, IDC_LIST, [this] { OnListSelChange(); });
    // The selection goes to the model first, because the OK step acts on the model's current item
    // and not on the list control's.
    MapControl(ILBN_DBLCLK, IDC_LIST, [this] {
        OnListSelChange();
        SendMessage(WM_COMMAND, IDOK, 0);
    });
    MapControl(ILBN_BACK, IDC_LIST, [this] {
        m_model.OnUp();
        ShowModel(true);
    });
}

CPictCatarogDlg::~CPictCatarogDlg() = default;

void CPictCatarogDlg::SetFolder(const std::string& path) {
    m_model.SetFolder(path);
    // Before the window exists the path is only stored; OnInitDialog brings it to the controls.
    if (m_hWnd) ShowModel(true);
}

BOOL CPictCatarogDlg::OnInitDialog() {
    // The template's control only marks the place: the thumbnail list is created in its rectangle
    // and under its id, so the mapped list notifications reach it.
    if (HWND place = ::GetDlgItem(m_hWnd, IDC_LIST)) {
        RECT r;
        ::GetWindowRect(place, &r);
        ScreenToClient(&r);
        ::DestroyWindow(place);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, r, this,
                      IDC_LIST);
        m_list.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT, 0, 0), 0);
        RECT client;
        m_list.GetClientRect(&client);
        m_list.SetColumns(4);
        // Two rows in view.
        m_list.SetItemHeight(std::max<int>(1, (client.bottom - client.top) / 2));
        m_list.SetThumbStyle(2);
    }
    CTabDialog::OnInitDialog();
    if (::GetDlgItem(m_hWnd, IDC_FOLDER)) m_folderBox.SubclassDlgItem(IDC_FOLDER, this);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FOLDER), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_STANDARD), TRUE);
    if (m_folderBox.m_hWnd) m_folderBox.Init(m_model.GetFolder());
    // The model has to load its folder and items before ShowModel reads them.
    m_model.Show();
    ShowModel(true);
    SetHelpButtonPicture(m_hWnd, IDC_HELPBUTTON);
    return TRUE;
}

// The list control is filled from the model's folder and filter, and then gets the model's index.
// Both listings must therefore have the same order, or the highlighted picture would differ from
// the one OK returns.
void CPictCatarogDlg::ShowModel(bool refillList) {
    if (!m_hWnd) return;
    if (m_list.m_hWnd && refillList) {
        m_list.ResetContent();
        if (m_model.GetFolderPidl())
            m_list.Fill(m_model.GetFolderPidl(), m_model.GetFilter().c_str());
    }
    if (m_list.m_hWnd) m_list.SetCurSel(m_model.GetCurSel());
    if (m_folderBox.m_hWnd && m_model.GetFolderPidl())
        m_folderBox.SetCurFolder(m_model.GetFolderPidl(), true);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_model.IsOkEnabled());
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UP), m_model.IsUpEnabled());
}

void CPictCatarogDlg::OnListSelChange() {
    m_model.OnListSelChange(m_list.GetCurSel());
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_model.IsOkEnabled());
}

void CPictCatarogDlg::OnOK() {
    m_model.OnOK();
    // A result of 0 means the dialog goes on, for instance after a folder was opened, so the
    // controls are refilled instead.
    if (m_model.GetResult() != 0) {
        EndWithModelResult();
        return;
    }
    ShowModel(true);
}

void CPictCatarogDlg::OnCancel() {
    m_model.OnCancel();
    EndWithModelResult();
}

void CPictCatarogDlg::EndWithModelResult() {
    EndDialog(m_model.GetResult());
}

void CPictCatarogDlg::OnPaint() {
    // Nothing is drawn, but constructing the paint DC validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
}

BOOL CPictCatarogDlg::OnHelpInfo(HELPINFO* info) {
    if (info && (info->iCtrlId == -1 || info->iCtrlId == static_cast<int>(m_nTabId))) return TRUE;
    return RunContextHelp(m_hWnd, info, [this, info] { CTabDialog::OnHelpInfo(info); });
}
