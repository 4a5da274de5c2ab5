/*
 * Drives a scanner through the TWAIN source manager, with m_state following the session from 1,
 * nothing loaded, to 7, a transfer waiting to be ended. Calls go through CallManager or
 * CallSource, which keep the return code in m_rc and let AfterCall move the state; loading and
 * unloading the library set it directly. Acquire climbs to state 5, runs a message loop that hands
 * events to the source, fetches images in state 6 and steps back to the starting state with
 * RestoreState. The opening and closing steps report success by the state reached, so their order
 * matters.
 */
#include "images/Twain.h"

#include <cstring>
#include <exception>

#include "platform/scan/TwainManager.h"

namespace {

// The source identity is one record for every client: one acquisition at a time.
TW_IDENTITY g_source{};
// Read when a CTwain is constructed without a host; changing it later does not affect objects that
// already exist.
CTwainHost* g_defaultHost = nullptr;

// The array is passed by reference, so sizeof covers all of it. Clearing it and copying one
// character less keeps the text terminated even when it is cut.
void Str(TW_STR32& out, const char* text) {
    std::memset(out, 0, sizeof(out));
    std::strncpy(out, text, sizeof(out) - 1);
}

} // namespace

CTwainHost* GetDefaultTwainHost() {
    return g_defaultHost;
}

void SetDefaultTwainHost(CTwainHost* host) {
    g_defaultHost = host;
}

CTwain::CTwain(CTwainHost* host) : m_host(host ? host : g_defaultHost) {
    SetState(1);
    m_appId.Id = 0;
    m_appId.Version.MajorNum = 1;
    m_appId.Version.MinorNum = 0;
    m_appId.Version.Language = TWLG_USA;
    m_appId.Version.Country = TWCY_USA;
    Str(m_appId.Version.Info, "<?>");
    m_appId.ProtocolMajor = 1;
    m_appId.ProtocolMinor = 8;
    m_appId.SupportedGroups = DG_CONTROL | DG_IMAGE;
    Str(m_appId.Manufacturer, "<?>");
    Str(m_appId.ProductFamily, "<?>");
    Str(m_appId.ProductName, "<?>");
}

// The order is fixed: the manager must be closed before UnloadDSM can free its library, which it
// does in state 2 alone.
CTwain::~CTwain() {
    CloseDSM();
    UnloadDSM();
    SetImage(nullptr);
}

void CTwain::SetState(int state) {
    m_state = state;
    OnStateChange(state);
}

HWND CTwain::GetWindowOrMain(HWND window) {
    if (window) return window;
    if (m_parent) return m_parent;
    return m_host ? m_host->GetMainWindow() : nullptr;
}

// Takes ownership of the handle and frees the one held before, so passing nullptr just frees.
void CTwain::SetImage(HGLOBAL image) {
    if (m_image) GlobalFree(m_image);
    m_image = image;
}

BOOL CTwain::LoadDSM() {
    if (m_state > 1) return TRUE;
    void* module = LoadTwainManager();
    if (!module) return FALSE;
    DSMENTRYPROC entry = GetTwainManagerEntry(module);
    if (!entry) {
        // Without an entry point the library is of no use, so it is freed and the state stays at
        // 1.
        FreeTwainManager(module);
        return FALSE;
    }
    m_module = module;
    m_entry = entry;
    m_available = 1;
    SetState(2);
    return TRUE;
}

// Tries to load once and keeps the answer: m_available is 0 before the first try, then 1 or -1. A
// successful try leaves the library loaded, in state 2.
BOOL CTwain::IsDSMAvailable() {
    if (m_entry) return TRUE;
    if (m_available == 0) m_available = LoadDSM() ? 1 : -1;
    return m_available == 1;
}

// Must run right after the call, while m_rc still belongs to it. It goes by the message alone, so
// data has to be the structure that message is sent with here.
void CTwain::AfterCall(TW_UINT16 msg, TW_MEMREF data) {
    const bool ok = m_rc == TWRC_SUCCESS;
    switch (msg) {
    case MSG_OPENDSM:
        if (ok) SetState(3);
        break;
    case MSG_CLOSEDSM:
        if (ok) SetState(2);
        break;
    case MSG_OPENDS:
        if (ok) SetState(4);
        break;
    case MSG_CLOSEDS:
        if (ok) SetState(3);
        break;
    case MSG_ENABLEDS:
        if (ok) SetState(5);
        break;
    case MSG_DISABLEDS:
        if (ok) SetState(4);
        break;
    case MSG_PROCESSEVENT: {
        // Read whatever the return code is, because the source reports a ready image or a close
        // request in this field.
        const TW_UINT16 what = static_cast<TW_EVENT*>(data)->TWMessage;
        if (what == MSG_XFERREADY) SetState(6);
        if (what == MSG_CLOSEDSREQ) SetState(5);
        break;
    }
    case MSG_GET:
        // A finished or cancelled transfer still has to be acknowledged, hence state 7. After any
        // other result there is nothing to end, and the state is 6.
        SetState(m_rc == TWRC_XFERDONE || m_rc == TWRC_CANCEL ? 7 : 6);
        break;
    case MSG_ENDXFER:
        // Images still waiting keep the session in state 6; a count of 0 takes it back to 5.
        if (ok) SetState(static_cast<TW_PENDINGXFERS*>(data)->Count != 0 ? 6 : 5);
        break;
    case MSG_RESET:
        if (ok) SetState(5);
        break;
    default:
        break;
    }
}

// Passes no destination, which addresses the manager itself; CallSource names the open source
// instead.
BOOL CTwain::CallManager(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    if (!m_entry) return FALSE;
    m_rc = m_entry(&m_appId, nullptr, group, dat, msg, data);
    AfterCall(msg, data);
    return m_rc == TWRC_SUCCESS;
}

BOOL CTwain::CallSource(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    if (!m_entry) return FALSE;
    m_rc = m_entry(&m_appId, &g_source, group, dat, msg, data);
    AfterCall(msg, data);
    return m_rc == TWRC_SUCCESS;
}

BOOL CTwain::OpenDSM(HWND window) {
    try {
        if (m_state < 2 && !LoadDSM()) return FALSE;
        if (m_state == 2) {
            HWND w = GetWindowOrMain(window);
            CallManager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &w);
        }
    } catch (const std::exception&) {
        return FALSE;
    }
    return m_state >= 3;
}

BOOL CTwain::OpenSource(HWND) {
    if (m_state == 3) {
        // An empty identity makes the manager open the user's default source.
        g_source.Id = 0;
        g_source.ProductName[0] = '\0';
        CallManager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &g_source);
    }
    return m_state == 4;
}

// Works in state 4, after opening and before enabling. The value travels in a global block that is
// freed here whether or not the source accepts it.
BOOL CTwain::SetXferMech(TW_UINT16 mechanism) {
    if (m_state != 4) return FALSE;
    TW_CAPABILITY cap{};
    cap.Cap = ICAP_XFERMECH;
    cap.ConType = TWON_ONEVALUE;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    if (!block) return FALSE;
    TW_ONEVALUE v{TWTY_UINT16, mechanism};
    std::memcpy(GlobalLock(block), &v, sizeof(v));
    GlobalUnlock(block);
    cap.hContainer = block;
    const BOOL ok = CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    GlobalFree(block);
    return ok;
}

BOOL CTwain::EnableSource(HWND window) {
    if (m_state == 4) {
        m_ui.ShowUI = static_cast<TW_BOOL>(m_showUI);
        m_ui.hParent = GetWindowOrMain(window);
        CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &m_ui);
    }
    return m_state == 5;
}

// Without a transfer to end it makes no call and still succeeds, so callers need not check the
// state first.
BOOL CTwain::EndXfer() {
    if (m_state == 7) CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &m_pending);
    return m_state < 7;
}

// Ends the current transfer first, then drops the waiting images. If none were waiting, EndXfer
// has already reached state 5 and no reset is sent.
BOOL CTwain::ResetXfers() {
    EndXfer();
    if (m_state == 6) CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &m_pending);
    return m_state < 6;
}

BOOL CTwain::DisableSource() {
    if (m_state == 5) CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &m_ui);
    return m_state < 5;
}

BOOL CTwain::CloseSource() {
    m_rc = TWRC_SUCCESS;
    if (m_state == 5) DisableSource();
    if (m_state == 4) CallSource(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &g_source);
    return m_state < 4;
}

BOOL CTwain::CloseDSM(HWND window) {
    CloseSource();
    if (m_state > 2) {
        HWND w = GetWindowOrMain(window);
        CallManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &w);
    }
    return m_state < 3;
}

BOOL CTwain::UnloadDSM() {
    m_rc = TWRC_SUCCESS;
    if (m_state == 2) {
        FreeTwainManager(m_module);
        m_module = nullptr;
        m_entry = nullptr;
        SetState(1);
    }
    return m_state == 1;
}

// Goes down one step at a time until the target is reached. A step returns true only if the state
// has dropped, so the loop cannot spin; a refusal stops it where it is. From 7 it may land
// directly on 5.
BOOL CTwain::RestoreState(int target, HWND window) {
    while (m_state > target) {
        BOOL ok = FALSE;
        switch (m_state) {
        case 7:
            ok = EndXfer();
            break;
        case 6:
            ok = ResetXfers();
            break;
        case 5:
            ok = DisableSource();
            break;
        case 4:
            ok = CloseSource();
            break;
        case 3:
            ok = CloseDSM(window);
            break;
        case 2:
            ok = UnloadDSM();
            break;
        default:
            return FALSE;
        }
        if (!ok) return FALSE;
    }
    return TRUE;
}

BOOL CTwain::HasDefaultSource(HWND window) {
    const int start = m_state;
    BOOL found = FALSE;
    try {
        if (OpenDSM(window)) {
            // A local identity is used so that the question does not overwrite g_source.
            TW_IDENTITY scratch{};
            found = CallManager(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &scratch);
        }
    } catch (const std::exception&) {
        found = FALSE;
    }
    RestoreState(start, window);
    return found;
}

BOOL CTwain::SelectSource(HWND window) {
    const int start = m_state;
    if (!OpenDSM(window)) {
        ShowError(0);
        RestoreState(start, window);
        return FALSE;
    }
    TW_IDENTITY scratch{};
    // Fetches the current default first, so the selection dialog starts from it.
    CallManager(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &scratch);
    const BOOL chosen = CallManager(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &scratch);
    RestoreState(start, window);
    return chosen;
}

void CTwain::ShowError(int) {
    if (m_host) m_host->MessageBox("TWAIN機器にエラーが発生しました。");
}

// Enters at whatever state the session is in and climbs to 5, skipping steps already done. On
// failure it reports, returns to the saved state and gives false.
BOOL CTwain::PrepareAcquire(HWND window) {
    m_savedState = m_state;
    int code = -1;
    if (m_state <= 2 && !OpenDSM(window))
        code = 0;
    else if (m_state <= 3 && !OpenSource(window))
        code = 1;
    else if ((m_state == 4 && !SetXferMech(TWSX_NATIVE)) || (m_state <= 4 && !EnableSource(window)))
        code = 2;
    if (code < 0) return TRUE;
    ShowError(code);
    RestoreState(m_savedState, window);
    return FALSE;
}

void CTwain::Acquire(HWND window) {
    try {
        if (!PrepareAcquire(window)) return;
        HWND w = GetWindowOrMain(window);
        if (m_host) m_host->EnableWindow(w, FALSE);
        ModalLoop();
        if (m_host) m_host->EnableWindow(w, TRUE);
        RestoreState(m_savedState);
    } catch (const std::exception& e) {
        if (m_host) m_host->MessageBox(e.what());
        RestoreState(m_savedState);
    }
}

// Offers the message to the source. True means the source used it up, so it must not be dispatched
// again; twMessage is separate and may carry news either way.
BOOL CTwain::ProcessSourceMessage(const MSG& msg, TW_UINT16& twMessage) {
    TW_EVENT ev{};
    ev.pEvent = const_cast<MSG*>(&msg);
    ev.TWMessage = MSG_NULL;
    CallSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
    twMessage = ev.TWMessage;
    return m_rc == TWRC_DSEVENT;
}

void CTwain::ModalLoop() {
    if (!m_host) return;
    MSG msg{};
    // Closing the source drops the state to 3 and so ends the loop. After the last image the state
    // is 5, so the loop goes on until a close request arrives.
    while (m_state > 4) {
        if (!m_host->GetMessage(&msg)) break;
        TW_UINT16 what = MSG_NULL;
        const BOOL sourceEvent = ProcessSourceMessage(msg, what);
        if (what == MSG_XFERREADY) OnXferReady(what);
        if (what == MSG_CLOSEDSREQ) OnCloseRequest();
        if (!sourceEvent) {
            m_host->TranslateMessage(&msg);
            m_host->DispatchMessage(&msg);
        }
    }
}

void CTwain::OnXferReady(TW_UINT16) {
    // Runs once per waiting image, as EndXfer leaves the state at 6 while more remain.
    while (m_state == 6) {
        TW_HANDLE handle = nullptr;
        CallSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
        HGLOBAL image = nullptr;
        bool failed = false;
        if (m_rc == TWRC_XFERDONE)
            image = static_cast<HGLOBAL>(handle);
        else if (m_rc != TWRC_CANCEL)
            failed = true;
        // The transfer is ended before the image is handed on, so the receiver does not run with
        // one still open.
        EndXfer();
        if (image) OnImage(image);
        if (failed) {
            // A failed transfer leaves state 6; the waiting images are dropped first, then the
            // source is closed.
            ResetXfers();
            OnCloseRequest();
            return;
        }
    }
}

// The image is stored before the window is told. The handle in the message still belongs to this
// object, which frees it when the next image arrives or on destruction, so the receiver must copy
// what it wants to keep.
void CTwain::OnImage(HGLOBAL image) {
    SetImage(image);
    if (m_parent && m_host) {
        m_host->SendMessage(m_parent, WM_TWAIN_IMAGE, reinterpret_cast<WPARAM>(image), 0);
        m_host->SetFocus(m_parent);
    }
}

void CTwain::OnCloseRequest() {
    RestoreState(3);
}
