/*
 * Lets the user fill the letters of an effect text with a solid colour, a gradation or a pattern.
 * The colour page owns three child dialogs and shows one at a time over a placeholder; the
 * object's fillKind decides which, and a radio click writes fillKind before the dialogs change.
 * The child dialogs write a choice straight into the object: colours go to color1 and color2 of
 * its header, pattern and direction to its TrfData. Writes made by the user's choices in them run
 * under a CUpdateMan, which is disarmed when nothing was chosen or the value stays the same.
 */
#include "APP/panes/TextTrfColorPages.h"

#include <algorithm>
#include <iterator>

#include "objects/drawing/Gradation.h"
#include "objects/model/ObjRecord.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/ColorDialog.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// The radios in fill-dialog order, and the fill kind of each dialog.
constexpr int kFillRadios[3] = {2124, 2125, 2126};
// The position is the dialog's index, the value is the kind stored in the object: the second radio
// is the gradation and stores 2, the third is the pattern and stores 1. FillIndexOfKind is the
// inverse, so the two must change together.
constexpr BYTE kFillKinds[3] = {0, 2, 1};
constexpr UINT kFillPictures[3] = {346, 347, 348};

int FillIndexOfKind(int kind) {
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        // An unknown kind has no dialog; SyncFill then leaves the one on screen.
        return -1;
    }
}

// A control's rectangle in its dialog's client coordinates.
RECT ItemRect(CWnd* dialog, int id) {
    // A control that does not exist gives an empty rectangle at the origin.
    RECT r{};
    if (HWND item = ::GetDlgItem(dialog->m_hWnd, id)) {
        ::GetWindowRect(item, &r);
        dialog->ScreenToClient(&r);
    }
    return r;
}

// A table view takes over its placeholder: same place, same id.
template <typename View> bool TakeOverPlaceholder(View& view, CWnd* dialog, int id) {
    if (view.m_hWnd) return true;
    // The rectangle has to be read before the placeholder is destroyed, and the placeholder has to
    // go before the table is created, or two children would share the id that GetDlgItem and
    // OnCommand go by.
    const RECT r = ItemRect(dialog, id);
    if (HWND placeholder = ::GetDlgItem(dialog->m_hWnd, id)) ::DestroyWindow(placeholder);
    if (!view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left, r.top,
                       r.right - r.left, r.bottom - r.top, dialog->m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
        return false;
    view.OnInitialUpdate();
    return true;
}

// The reference points into the caller's own header, so a write through it reaches the object only
// with the SetHeader that follows. Every value of which other than 1 means color2.
COLORREF& HeaderColour(ObjHeader& h, int which) {
    return which == 1 ? h.color1 : h.color2;
}

} // namespace

// ---- CTextTrfColorPage ---------------------------------------------------------------
CTextTrfColorPage::CTextTrfColorPage(CTextTrfPage* owner) : CTextTrfBasePage(owner, IDD) {
    for (int i = 0; i < 3; ++i)
        MapControl(BN_CLICKED, kFillRadios[i], [this, i] { OnFillRadio(i); });
}

CTextTrfColorPage::~CTextTrfColorPage() {
    // BM_SETIMAGE does not pass ownership of a bitmap to the button, so the page frees its
    // pictures itself.
    for (HBITMAP b : m_pictures)
        if (b) ::DeleteObject(b);
}

CTextTrfColorBasePage* CTextTrfColorPage::GetFill(int index) {
    // Null for an index out of range and also before OnInitDialog has made the dialogs; callers
    // test for both in one go.
    return index >= 0 && index < 3 ? m_fills[index].get() : nullptr;
}

BOOL CTextTrfColorPage::OnInitDialog() {
    // The fill dialogs are made before the base class initialises the page, so that a data
    // exchange run from there can already reach them through SyncFill.
    if (!m_fills[0]) {
        m_fills[0] = std::make_unique<CTextTrfColorSolidPage>(this);
        m_fills[1] = std::make_unique<CTextTrfColorGradPage>(this);
        m_fills[2] = std::make_unique<CTextTrfColorPatPage>(this);
        for (auto& fill : m_fills)
            fill->CreateIn(this);
    }
    CTextTrfBasePage::OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        // Pictures already loaded are used again when the dialog is initialised once more, so no
        // handle is lost.
        if (!m_pictures[i]) m_pictures[i] = LoadPagePicture(kFillPictures[i]);
        SendDlgItemMessage(kFillRadios[i], BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_pictures[i]));
    }
    ShowFill(0);
    return TRUE;
}

// Switches in a fixed order: save the dialog on screen, activate the new one, then hide the old
// and place the new. When index is already shown, the saving and hiding are skipped, but the
// dialog is still activated and placed, which is how SyncFill refreshes it for another object.
void CTextTrfColorPage::ShowFill(int index) {
    CTextTrfColorBasePage* next = GetFill(index);
    if (!next || !next->m_hWnd) return;
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(kFillRadios[i], i == index ? BST_CHECKED : BST_UNCHECKED);
    CTextTrfColorBasePage* shown = GetFill(m_shown);
    // The dialog going away keeps what was typed in it, or the page stays.
    if (index != m_shown && shown && shown->m_hWnd && !shown->UpdateData(TRUE)) {
        SyncFill();
        return;
    }
    const int previous = m_shown;
    // m_shown already names the new dialog while it is being activated, and goes back to the
    // previous one if the activation is refused.
    m_shown = index;
    if (!next->OnSetActive()) {
        m_shown = previous;
        return;
    }
    // The old dialog is hidden only after the new one has accepted, so a refusal leaves it on
    // screen.
    if (previous != index && shown && shown->m_hWnd) shown->ShowWindow(SW_HIDE);
    const RECT place = ItemRect(this, IDC_PLACEHOLDER);
    // Only place and stacking order change, the size stays as created. The dialog lies 12 pixels
    // up and left of the placeholder: one at (20, 40) puts it at (8, 28).
    next->SetWindowPos(CWnd::FromHandle(::GetDlgItem(m_hWnd, IDC_PLACEHOLDER)), place.left - 12,
                       place.top - 12, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    next->ShowWindow(SW_SHOW);
}

void CTextTrfColorPage::SyncFill() {
    CObjTextTrf* obj = Effect();
    if (!obj || !m_hWnd) return;
    // The stored kind is turned into a dialog index first: fillKind 2 gives index 1, the
    // gradation.
    const int index = FillIndexOfKind(obj->TrfData().fillKind);
    if (index >= 0) ShowFill(index);
}

void CTextTrfColorPage::OnFillRadio(int index) {
    CObjTextTrf* obj = Effect();
    // Radio changes made while the page is loading, and a click on the radio already in force,
    // must not write to the object.
    if (!obj || m_loading || index == m_shown) return;
    // The undo step comes from the fill dialog's activation.
    obj->TrfData().fillKind = kFillKinds[index];
    ShowFill(index);
}

BOOL CTextTrfColorPage::OnSetActive() {
    return CTextTrfBasePage::OnSetActive();
}

BOOL CTextTrfColorPage::OnKillActive() {
    CTextTrfColorBasePage* shown = GetFill(m_shown);
    // The dialog on screen must save and then agree to be left. If saving fails, its OnKillActive
    // is not called and the user stays on the page.
    if (shown && shown->m_hWnd && (!shown->UpdateData(TRUE) || !shown->OnKillActive()))
        return FALSE;
    return CTextTrfBasePage::OnKillActive();
}

void CTextTrfColorPage::DoDataExchange(CDataExchange* dx) {
    CTextTrfBasePage::DoDataExchange(dx);
    if (dx->m_bSaveAndValidate) {
        if (CTextTrfColorBasePage* shown = GetFill(m_shown); shown && shown->m_hWnd)
            shown->UpdateData(TRUE);
        return;
    }
    // Loading may change the dialog on screen, since the object now shown can have another fill
    // kind than the last one.
    SyncFill();
}

// ---- CTextTrfColorBasePage -----------------------------------------------------------
CTextTrfColorBasePage::CTextTrfColorBasePage(CTextTrfColorPage* parent, UINT templateId)
    : CTextTrfBasePage(parent->Owner(), templateId), m_parent(parent) {}

BOOL CTextTrfColorBasePage::CreateIn(CWnd* page) {
    if (!CreatePage(page->m_hWnd)) return FALSE;
    // Created hidden, because all three lie in the same place; ShowFill brings out the one needed.
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CTextTrfColorBasePage::OpenColourPalette(int swatchId, int which, COLORREF colour) {
    // Set before the palette opens, as OnColourPicked has nothing else to tell colour 1 from
    // colour 2.
    m_paletteFor = which;
    OpenPalette(swatchId, 0, colour);
}

// ---- CTextTrfColorSolidPage ----------------------------------------------------------
CTextTrfColorSolidPage::CTextTrfColorSolidPage(CTextTrfColorPage* parent)
    : CTextTrfColorBasePage(parent, IDD) {}

BOOL CTextTrfColorSolidPage::OnInitDialog() {
    CTextTrfColorBasePage::OnInitDialog();
    // The table can only be created once the dialog and its placeholder exist, hence after the
    // base call.
    TakeOverPlaceholder(m_table, this, IDC_TABLE);
    return TRUE;
}

BOOL CTextTrfColorSolidPage::OnSetActive() {
    CObjTextTrf* obj = Effect();
    if (obj && m_table.m_hWnd) {
        CUpdateMan update(m_owner);
        m_table.EnableWindow(TRUE);
        m_table.SelectColor(obj->GetHeader().color1);
        m_table.Invalidate();
    }
    return CTextTrfColorBasePage::OnSetActive();
}

BOOL CTextTrfColorSolidPage::OnKillActive() {
    // The counterpart of the EnableWindow(TRUE) in OnSetActive.
    if (m_table.m_hWnd) m_table.EnableWindow(FALSE);
    return CTextTrfColorBasePage::OnKillActive();
}

BOOL CTextTrfColorSolidPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    CObjTextTrf* obj = Effect();
    if (LOWORD(wParam) != IDC_TABLE || !obj)
        return CTextTrfColorBasePage::OnCommand(wParam, lParam);
    // The guard is opened ahead of the write so that its scope covers the change; the way out
    // without a change disarms it.
    CUpdateMan update(m_owner);
    // A click beside the colours chooses nothing.
    if (HIWORD(wParam) != CTVN_CLICKED || m_table.m_selection < 0) {
        update.Disarm();
        return TRUE;
    }
    // Choosing a colour here also makes the fill solid, whatever kind was stored before.
    obj->TrfData().fillKind = 0;
    ObjHeader h = obj->GetHeader();
    h.color1 = m_table.GetSelColor();
    obj->SetHeader(h);
    return TRUE;
}

// ---- CTextTrfColorPatPage ------------------------------------------------------------
CTextTrfColorPatPage::CTextTrfColorPatPage(CTextTrfColorPage* parent)
    : CTextTrfColorBasePage(parent, IDD) {
    MapControl(BN_CLICKED, 2142, [this] { ChooseColour(1); });
    MapControl(BN_CLICKED, 2144, [this] { ChooseColour(2); });
    MapControl(BN_CLICKED, 2143, [this] {
        // The swatch's id is passed, not that of the button clicked, so that the palette opens
        // below the swatch.
        if (CObjTextTrf* obj = Effect()) OpenColourPalette(2142, 1, obj->GetHeader().color1);
    });
    MapControl(BN_CLICKED, 2145, [this] {
        if (CObjTextTrf* obj = Effect()) OpenColourPalette(2144, 2, obj->GetHeader().color2);
    });
}

BOOL CTextTrfColorPatPage::OnInitDialog() {
    // The swatches and drop buttons are attached before ShowColours needs them further down.
    m_swatches[0].SubclassDlgItem(2142, this);
    m_drops[0].SubclassDlgItem(2143, this);
    m_swatches[1].SubclassDlgItem(2144, this);
    m_drops[1].SubclassDlgItem(2145, this);
    CTextTrfColorBasePage::OnInitDialog();
    TakeOverPlaceholder(m_table, this, IDC_TABLE);
    ShowColours();
    return TRUE;
}

void CTextTrfColorPatPage::ShowColours() {
    CObjTextTrf* obj = Effect();
    if (!obj || !m_hWnd) return;
    m_colours[0] = obj->GetHeader().color1;
    m_colours[1] = obj->GetHeader().color2;
    for (int i = 0; i < 2; ++i) {
        // The swatch is given an address, so the colours are kept in a member that outlives this
        // call; a local variable would not do.
        m_swatches[i].SetColor(&m_colours[i]);
        m_swatches[i].Invalidate();
    }
    if (m_table.m_hWnd) {
        // The pattern number is the position in the table, both here and when OnCommand stores it.
        m_table.SetCurSel(obj->TrfData().pattern);
        m_table.Invalidate();
    }
}

BOOL CTextTrfColorPatPage::OnSetActive() {
    if (Effect()) {
        CUpdateMan update(m_owner);
        ShowColours();
    }
    return CTextTrfColorBasePage::OnSetActive();
}

BOOL CTextTrfColorPatPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    CObjTextTrf* obj = Effect();
    if (LOWORD(wParam) != IDC_TABLE || !obj)
        return CTextTrfColorBasePage::OnCommand(wParam, lParam);
    CUpdateMan update(m_owner);
    // A negative selection means that no pattern was hit.
    if (HIWORD(wParam) != BTVN_CLICKED || m_table.m_selection < 0) {
        update.Disarm();
        return TRUE;
    }
    // The position is stored in one byte, so the table may hold at most 256 patterns.
    obj->TrfData().pattern = static_cast<BYTE>(m_table.m_selection);
    return TRUE;
}

void CTextTrfColorPatPage::ChooseColour(int which) {
    CObjTextTrf* obj = Effect();
    if (!obj) return;
    CUpdateMan update(m_owner);
    ObjHeader h = obj->GetHeader();
    COLORREF c = HeaderColour(h, which);
    // The class name is needed: this method hides the base one of the same name, and a plain
    // ChooseColour(c) would convert the colour to int and call this method again.
    if (!CTextTrfBasePage::ChooseColour(c)) {
        update.Disarm();
        return;
    }
    HeaderColour(h, which) = c;
    obj->SetHeader(h);
    ShowColours();
}

void CTextTrfColorPatPage::OnColourPicked(int tag, COLORREF c) {
    CObjTextTrf* obj = Effect();
    // Picks with another tag, or before a palette was opened from this dialog, are not for these
    // colours.
    if (!obj || tag != 0 || m_paletteFor == 0) return;
    CUpdateMan update(m_owner);
    ObjHeader h = obj->GetHeader();
    // Picking the colour already in force disarms the guard first; the write after it then changes
    // nothing.
    if (HeaderColour(h, m_paletteFor) == c) update.Disarm();
    HeaderColour(h, m_paletteFor) = c;
    obj->SetHeader(h);
    ShowColours();
}

// ---- CTextTrfColorGradPage -----------------------------------------------------------
CTextTrfColorGradPage::CTextTrfColorGradPage(CTextTrfColorPage* parent)
    : CTextTrfColorBasePage(parent, IDD) {
    // The nine direction radios share one handler, which looks up for itself which of them is
    // checked.
    for (int id : kDirectionIds)
        MapControl(BN_CLICKED, id, [this] { ApplyDirection(); });
    MapControl(BN_CLICKED, 2129, [this] { OnShape(false); });
    MapControl(BN_CLICKED, 2131, [this] { OnShape(true); });
    MapControl(BN_CLICKED, 2127, [this] { ChooseColour(1); });
    MapControl(BN_CLICKED, 2150, [this] { ChooseColour(2); });
    // Both drop buttons open the palette below the start colour.
    MapControl(BN_CLICKED, 2128, [this] {
        if (CObjTextTrf* obj = Effect()) OpenColourPalette(2127, 1, obj->GetHeader().color1);
    });
    MapControl(BN_CLICKED, 2149, [this] {
        if (CObjTextTrf* obj = Effect()) OpenColourPalette(2127, 2, obj->GetHeader().color2);
    });
}

CTextTrfColorGradPage::~CTextTrfColorGradPage() {
    for (HBITMAP b : m_pictures)
        if (b) ::DeleteObject(b);
}

BOOL CTextTrfColorGradPage::OnInitDialog() {
    m_swatches[0].SubclassDlgItem(2127, this);
    m_drops[0].SubclassDlgItem(2128, this);
    m_swatches[1].SubclassDlgItem(2150, this);
    m_drops[1].SubclassDlgItem(2149, this);
    m_samples[0].SubclassDlgItem(2130, this);
    m_samples[1].SubclassDlgItem(2132, this);
    m_samples[0].SetStyle(8, FALSE);
    m_samples[1].SetStyle(8, TRUE);
    return CTextTrfColorBasePage::OnInitDialog();
}

void CTextTrfColorGradPage::ShowColours() {
    CObjTextTrf* obj = Effect();
    if (!obj) return;
    m_colours[0] = obj->GetHeader().color1;
    m_colours[1] = obj->GetHeader().color2;
    for (int i = 0; i < 2; ++i) {
        m_swatches[i].SetColor(&m_colours[i]);
        m_swatches[i].Invalidate();
    }
}

// Only loads the controls. Nothing is written when saving, since the handlers put each choice into
// the object at once.
void CTextTrfColorGradPage::DoDataExchange(CDataExchange* dx) {
    CTextTrfColorBasePage::DoDataExchange(dx);
    CObjTextTrf* obj = Effect();
    if (dx->m_bSaveAndValidate || !obj) return;
    // While m_loading is set, ApplyDirection and OnShape return without writing. The former value
    // is put back at the end instead of false, so that a load inside another one does not lift the
    // outer guard.
    const bool was = m_loading;
    m_loading = true;
    ShowColours();
    const TextTrfData& d = obj->TrfData();
    CheckRadioButton(2129, 2131, d.gradBothWays ? 2131 : 2129);
    // Values are matched, not positions: gradDirection 8 is found at index 3 and checks 2136. A
    // value outside the table leaves all nine unchecked.
    for (int i = 0; i < 9; ++i)
        CheckDlgButton(kDirectionIds[i],
                       kDirectionValues[i] == d.gradDirection ? BST_CHECKED : BST_UNCHECKED);
    // Has to follow CheckRadioButton, because the pictures take the shape from radio 2131 and not
    // from the object.
    DrawDirectionPictures();
    m_loading = was;
}

BOOL CTextTrfColorGradPage::OnSetActive() {
    // Activation writes the checked direction into the object and so sets its fill kind as well.
    if (Effect()) ApplyDirection();
    return CTextTrfColorBasePage::OnSetActive();
}

void CTextTrfColorGradPage::ApplyDirection() {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    for (int i = 0; i < 9; ++i) {
        if (IsDlgButtonChecked(kDirectionIds[i]) != BST_CHECKED) continue;
        CUpdateMan update(m_owner);
        TextTrfData& d = obj->TrfData();
        d.gradDirection = kDirectionValues[i];
        // Direction 0 means no gradation and makes the fill solid. Radio 2136 at index 3 gives
        // direction 8 and kind 2; radio 2137 at index 4 gives direction 0 and kind 0.
        d.fillKind = d.gradDirection != 0 ? 2 : 0;
        return;
    }
}

void CTextTrfColorGradPage::OnShape(bool twoWay) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    for (CStaticGrad& sample : m_samples)
        sample.Invalidate();
    {
        // The block ends the guard right after the write, which leaves the redrawing below outside
        // it.
        CUpdateMan update(m_owner);
        if ((obj->TrfData().gradBothWays != 0) == twoWay) update.Disarm();
        obj->TrfData().gradBothWays = twoWay ? 1 : 0;
    }
    // The radios must be right before the pictures are drawn, as DrawDirectionPictures reads the
    // shape from them.
    CheckRadioButton(2129, 2131, twoWay ? 2131 : 2129);
    DrawDirectionPictures();
}

void CTextTrfColorGradPage::ChooseColour(int which) {
    CObjTextTrf* obj = Effect();
    if (!obj) return;
    ObjHeader h = obj->GetHeader();
    COLORREF c = HeaderColour(h, which);
    // The colour dialog runs before a guard exists, so cancelling needs no Disarm, unlike on the
    // pattern page.
    if (!CTextTrfBasePage::ChooseColour(c)) return;
    {
        CUpdateMan update(m_owner);
        HeaderColour(h, which) = c;
        obj->SetHeader(h);
    }
    ShowColours();
    DrawDirectionPictures();
}

void CTextTrfColorGradPage::OnColourPicked(int tag, COLORREF c) {
    CObjTextTrf* obj = Effect();
    if (!obj || tag != 0 || m_paletteFor == 0) return;
    {
        CUpdateMan update(m_owner);
        ObjHeader h = obj->GetHeader();
        if (HeaderColour(h, m_paletteFor) == c) update.Disarm();
        HeaderColour(h, m_paletteFor) = c;
        obj->SetHeader(h);
    }
    ShowColours();
    DrawDirectionPictures();
}

void CTextTrfColorGradPage::DrawDirectionPictures() {
    CObjTextTrf* obj = Effect();
    HWND first = ::GetDlgItem(m_hWnd, kDirectionIds[0]);
    if (!obj || !first) return;
    RECT client;
    ::GetClientRect(first, &client);
    // The first button's size serves for all nine, less 10 pixels each way: a client area of 40 by
    // 40 gives pictures of 30 by 30. Buttons too small for that get none.
    const int w = client.right - 10, h = client.bottom - 10;
    if (w <= 0 || h <= 0) return;
    // Keeps the three colour bytes and clears the top byte of the COLORREF.
    const COLORREF start = obj->GetHeader().color1 & 0xFFFFFF;
    const COLORREF end = obj->GetHeader().color2 & 0xFFFFFF;
    const BOOL twoWay = IsDlgButtonChecked(2131) == BST_CHECKED;
    CClientDC screen(this);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    for (int i = 0; i < 9; ++i) {
        // A bitmap is created once, at the size found then, and drawn over on later calls; the
        // destructor frees it. If creation fails, only that button goes without a picture.
        if (!m_pictures[i]) m_pictures[i] = ::CreateCompatibleBitmap(screen.m_hDC, w, h);
        if (!m_pictures[i]) continue;
        HGDIOBJ old = mem.SelectObject(m_pictures[i]);
        CDMDObjGradation gradation;
        gradation.Draw(&mem, RECT{0, 0, w, h}, start, end, kDirectionValues[i], twoWay);
        // The bitmap must leave the memory DC before the button draws it, since a bitmap can be
        // selected into only one DC at a time.
        mem.SelectObject(old);
        SendDlgItemMessage(kDirectionIds[i], BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_pictures[i]));
    }
    for (CStaticGrad& sample : m_samples) {
        sample.SetColors(start, end);
        if (sample.m_hWnd) sample.Invalidate();
    }
}
