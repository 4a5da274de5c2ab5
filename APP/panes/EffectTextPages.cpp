/*
 * Lets the user shape effect text through a page that hosts a tab sheet of sub-pages, among them
 * samples, outline kinds, shadow, frame and 3-D. The sub-pages ask the owner page for the selected
 * effect object, or for its private working object when none is selected, and change that
 * directly. User edits run between LoadFromObject, which opens an undo register, and
 * ApplyToObject, which closes it; an edit that changes nothing is disarmed. The m_loading flags
 * keep values written by the code from coming back as user edits.
 */
#include "APP/panes/EffectTextPages.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>

#include "APP/views/StUndoRegister.h"
#include "document/VRNDoc.h"
#include "document/undo/CmdPacket.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "objects/effects/Text3D.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/model/ObjRecord.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/ColorDialog.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

// A slash is added only when the folder lacks one, and the name is looked up without regard to
// case, so a sample file spelled in small letters is still found.
std::string AppFile(const char* name) {
    std::string folder = CObjShapeSmpl::GetAppFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return FindPathCaseInsensitive(folder + "XformSmpl/" + name);
}

// Opening the file is the test, so one that exists but cannot be read counts as absent. An empty
// path gives false.
bool FileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return !path.empty() && in.good();
}

// A missing file yields no bytes and therefore null, as does one of 14 bytes or fewer or one
// without the BM mark. The caller owns the bitmap and must delete it.
HBITMAP LoadBitmapFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The file header before the packed picture.
    if (bytes.size() <= 14 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    return CreateBitmapFromPackedDib(reinterpret_cast<const BYTE*>(bytes.data()) + 14,
                                     bytes.size() - 14, 0);
}

// The value rows of the 3-D page: edit, spin, range.
struct ValueRow {
    int edit, spin, min, max;
};
// The order is fixed: horizontal tilt, vertical tilt, depth, thickness, light angle. Refresh fills
// its value array in the same order, and the slider and tick tables match the first four rows by
// index.
constexpr ValueRow k3dRows[5] = {{2164, 2165, -90, 90},
                                 {2172, 2173, -90, 90},
                                 {2180, 2181, 0, 100},
                                 {2188, 2192, 1, 100},
                                 {2155, 2156, 0, 359}};
// These are enabled only while the decoration is 2. The radio buttons 2151 and 2152 are left out,
// since a page with 3-D off must still let the user switch it on.
constexpr int k3dIds[] = {2154, 2190, 2191, 2172, 2164, 2180, 2155, 2188, 2173, 2165,
                          2181, 2156, 2192, 2163, 2168, 2179, 2187, 2158, 2182, 2153,
                          2162, 2167, 2175, 2186, 2189, 2161, 2160, 2159, 2171, 2170,
                          2169, 2176, 2177, 2178, 2166, 2174, 2157, 2183, 2184, 2185};
constexpr int kShadowIds[] = {2098, 2099, 2100, 2101, 2102, 2103, 2106, 2107,
                              2104, 2105, 2113, 2108, 2109, 2110, 2111, 2112};
constexpr int kFrameIds[] = {2122, 2123, 2118, 2117, 2119, 2120, 2121};

} // namespace

// The number is padded to three digits, so sample 7 is QXXXS007.ttx.
std::string EffectSamplePath(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "QXXXS%03d.ttx", n);
    return AppFile(name);
}

// Kinds are padded to two digits, so kind 7 is KIND07.bmp.
std::string EffectKindPicturePath(int kind) {
    char name[32];
    std::snprintf(name, sizeof name, "KIND%02d.bmp", kind);
    return AppFile(name);
}

// ---- CTextTrfBasePage ----------------------------------------------------------------
CTextTrfBasePage::CTextTrfBasePage(CTextTrfPage* owner, UINT templateId)
    : CVRNPropertyPage(templateId, 0), m_owner(owner) {
    // The palette answers with a message rather than a return value: the tag given to OpenPalette
    // comes back in wParam and the colour in lParam. Each page then checks the tag before it takes
    // the colour.
    MapMessage(ColorChangedMessage(), [this](WPARAM tag, LPARAM colour) -> LRESULT {
        OnColourPicked(static_cast<int>(tag), static_cast<COLORREF>(colour));
        return 0;
    });
}

CVRNObjDialog* CTextTrfBasePage::GetOwnerDialog() {
    return m_owner->GetOwnerDialog();
}

CObjParaBase* CTextTrfBasePage::GetParaObject() {
    return m_owner->GetParaObject();
}

// The target is the owner's effect object, so a sub-page also has something to work on when no
// effect text is selected.
CObjBase* CTextTrfBasePage::GetTargetObject() {
    return m_owner->EffectObject();
}

void CTextTrfBasePage::LoadFromObject() {
    m_owner->LoadFromObject();
}

void CTextTrfBasePage::ApplyToObject() {
    m_owner->ApplyToObject();
}

// Writing the controls fires their change notifications; the flag makes the handlers that test it
// ignore them while the page is filled.
BOOL CTextTrfBasePage::OnSetActive() {
    m_loading = true;
    UpdateData(FALSE);
    m_loading = false;
    return TRUE;
}

CObjTextTrf* CTextTrfBasePage::Effect() {
    return m_owner->EffectObject();
}

void CTextTrfBasePage::OnTextChanged() {
    m_owner->OnTextChanged();
}

void CTextTrfBasePage::RebuildTransform() {
    m_owner->RebuildTransform();
}

// The palette opens flush under the given control, at its left edge in screen coordinates. The
// call does not hand back a colour; the choice arrives later through OnColourPicked.
void CTextTrfBasePage::OpenPalette(int belowId, int tag, COLORREF colour) {
    HWND below = ::GetDlgItem(m_hWnd, belowId);
    if (!below) return;
    RECT r;
    ::GetWindowRect(below, &r);
    CPaletteWnd::Popup(r.left, r.bottom, colour, this, tag);
}

// Text that is not a number, such as an emptied edit, counts as 0.
int CTextTrfBasePage::ItemInt(int id) {
    BOOL ok = FALSE;
    const int v = static_cast<int>(GetDlgItemInt(id, &ok, TRUE));
    return ok ? v : 0;
}

void CTextTrfBasePage::SetItemInt(int id, int value) {
    if (::GetDlgItem(m_hWnd, id)) SetDlgItemInt(id, static_cast<UINT>(value), TRUE);
}

// The bitmap is loaded without LR_SHARED, so it belongs to the page, and the page destructors
// delete it.
HBITMAP CTextTrfBasePage::LoadPagePicture(UINT id) {
    return static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), id, IMAGE_BITMAP, 0, 0,
                                            LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS |
                                                LR_DEFAULTSIZE | LR_LOADTRANSPARENT));
}

// The colour is written only on OK; after a cancel the caller's value is unchanged.
bool CTextTrfBasePage::ChooseColour(COLORREF& colour) {
    CColorDialog dialog(colour, 0, this);
    if (dialog.DoModal() != IDOK) return false;
    colour = dialog.GetColor();
    return true;
}

// The shadow and 3-D pages share this because both draw with shadowColor. The callback lets each
// page update its own display, and it runs only when a different colour was chosen.
void CTextTrfBasePage::ChooseEffectColour(const std::function<void(COLORREF)>& shown) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    // The update is opened before the dialog, so the state before the change is what the undo step
    // starts from. Cancelling or picking the same colour disarms it.
    CUpdateMan update(m_owner);
    COLORREF c = obj->TrfData().shadowColor;
    if (!ChooseColour(c) || c == obj->TrfData().shadowColor) {
        update.Disarm();
        return;
    }
    obj->SetEffectColor(c);
    shown(c);
}

// ---- CTextTrfSamplePage --------------------------------------------------------------
CTextTrfSamplePage::CTextTrfSamplePage(CTextTrfPage* owner) : CTextTrfBasePage(owner, IDD) {
    MapCommand(IDC_SAMPLES, [this] {
        const int item = m_list.GetCurSel();
        if (item >= 0) ApplySample(item);
    });
}

BOOL CTextTrfSamplePage::OnInitDialog() {
    CTextTrfBasePage::OnInitDialog();
    // Every number is tried: a missing one does not end the count.
    m_count = 0;
    for (int n = 1; n <= kEffectSampleCount; ++n)
        if (FileExists(EffectSamplePath(n))) ++m_count;
    // The template's control only marks the place. Its rectangle is taken over in client
    // coordinates, then it is destroyed and the grid is created with the same id, so the command
    // mapped in the constructor reaches the grid.
    if (HWND holder = ::GetDlgItem(m_hWnd, IDC_SAMPLES)) {
        RECT r;
        ::GetWindowRect(holder, &r);
        ScreenToClient(&r);
        ::DestroyWindow(holder);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, r, this,
                      IDC_SAMPLES);
        m_list.SetColumnCount(4);
        m_list.SetItemCount(kEffectSampleCount);
        // Square cells across the grid's width: the pictures at a size one reads.
        m_list.FitCellsToWidth();
        m_list.SetCurSel(-1);
    }
    return TRUE;
}

// A sample is an action and not a lasting state, so the grid shows no selection whenever the page
// is refreshed.
void CTextTrfSamplePage::DoDataExchange(CDataExchange* dx) {
    CTextTrfBasePage::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate && m_list.m_hWnd) m_list.SetCurSel(-1);
}

// Takes the look of a sample but keeps the user's own text, font, size, name, frame and angle. The
// file is read completely before the undo bracket opens, so a failed read leaves no step.
void CTextTrfSamplePage::ApplySample(int index) {
    const int n = index + 1;
    if (n < 1 || n > m_count) return;
    CWaitCursor wait;
    const std::string path = EffectSamplePath(n);
    if (!FileExists(path)) {
        AfxMessageBox(IDS_EFFECT_SAMPLE_MISSING, MB_OK);
        return;
    }
    // The record is read into a fresh object first: a damaged file leaves the
    // effect text as it was.
    CObjTextTrf sample;
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load, 4096);
        ar.SetObjectSchema(1);
        // The file begins with a type word, which has to be read past before the record itself.
        WORD type = 0;
        ar >> type;
        sample.SerializeRecord(ar, FALSE);
        ar.Close();
    } catch (CException& e) {
        std::string message;
        e.GetErrorMessage(message);
        AfxMessageBox(CutToCp932Bytes(message, 256), MB_OK);
        return;
    }
    CObjTextTrf* obj = Effect();
    if (!obj) return;
    CUpdateMan update(m_owner);
    // Everything that must survive is saved before Assign overwrites the object with the sample.
    const CRect frame = obj->GetRect();
    std::string face, text;
    const TextData kept = obj->GetTextData(&face, &text);
    const std::string name = obj->GetName();
    const int angle = obj->GetAngle();
    obj->Assign(sample);
    // The style is read back after Assign, so the sample's other text settings stay while size and
    // anchor return to the user's. The face and text go back in the same call.
    TextData now = obj->GetTextData();
    now.fontSize = kept.fontSize;
    now.anchor = kept.anchor;
    obj->SetTextData(now, &face, &text);
    obj->SetName(name);
    // The frame is put back at angle 0, on the object and on its rotor alike, and only then is the
    // old angle applied. Rotating first would set an upright frame on an object that is already
    // turned.
    obj->SetAngle(0);
    obj->SetRect(frame);
    obj->GetRotor().SetRect(frame, TRUE);
    // An object on the label is turned through the view. The working object is not on a label, so
    // it just stores the angle.
    CVRNLabelView* view = CTextBasePage::LabelView();
    if (view && obj != &m_owner->WorkingObject())
        view->RotateObj(obj, angle, FALSE, FALSE);
    else
        obj->SetAngle(angle);
    OnTextChanged();
}

// ---- CTextTrfTrfmPage ----------------------------------------------------------------
CTextTrfTrfmPage::CTextTrfTrfmPage(CTextTrfPage* owner) : CTextTrfBasePage(owner, IDD) {
    // Button ids run on from IDC_FIRST_KIND, so kind 1 is the first id and kind 3 is
    // IDC_FIRST_KIND + 2.
    for (int kind = 1; kind <= kEffectKindCount; ++kind)
        MapControl(BN_CLICKED, IDC_FIRST_KIND + kind - 1, [this, kind] { OnKind(kind); });
    MapControl(BN_CLICKED, IDC_RESET, [this] { OnReset(); });
    // A drag in the preview makes one undo step: the register opens when the drag begins and
    // closes when it ends.
    m_preview.m_onDragBegin = [this] { LoadFromObject(); };
    m_preview.m_onDragEnd = [this] { ApplyToObject(); };
}

CTextTrfTrfmPage::~CTextTrfTrfmPage() {
    for (HBITMAP b : m_pictures)
        if (b) ::DeleteObject(b);
}

BOOL CTextTrfTrfmPage::OnInitDialog() {
    CTextTrfBasePage::OnInitDialog();
    // The bitmaps outlive the dialog window and are freed in the destructor, so a window created a
    // second time uses the ones already loaded.
    if (m_pictures.empty()) {
        for (int kind = 1; kind <= kEffectKindCount; ++kind)
            m_pictures.push_back(LoadBitmapFile(EffectKindPicturePath(kind)));
    }
    for (int kind = 1; kind <= kEffectKindCount; ++kind)
        if (HWND button = ::GetDlgItem(m_hWnd, IDC_FIRST_KIND + kind - 1)) {
            HBITMAP picture = m_pictures[static_cast<size_t>(kind - 1)];
            // A kind whose picture could not be loaded shows its number, so the button can still
            // be told from its neighbours.
            if (picture)
                ::SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
            else
                ::SetWindowText(button, std::to_string(kind).c_str());
        }
    return TRUE;
}

// The preview control is attached on the first activation only; the handle test prevents a second
// subclassing. Object, flags and target view are set again each time because OnKillActive clears
// some of them and the selection may have changed.
BOOL CTextTrfTrfmPage::OnSetActive() {
    CTextTrfBasePage::OnSetActive();
    if (!m_preview.m_hWnd) m_preview.SubclassDlgItem(IDC_PREVIEW, this);
    CObjTextTrf* obj = Effect();
    m_preview.SetObjects(obj, obj);
    m_preview.m_mouse = true;
    m_preview.m_handles = true;
    m_preview.m_grey = true;
    m_preview.m_applyOnRelease = true;
    m_preview.SetTargetView(CTextBasePage::LabelView());
    CheckKindButton();
    m_preview.Invalidate();
    return TRUE;
}

// Mouse handling and handles are switched off while the page is hidden and come back in
// OnSetActive.
BOOL CTextTrfTrfmPage::OnKillActive() {
    m_preview.m_mouse = false;
    m_preview.m_handles = false;
    m_preview.m_grey = false;
    return TRUE;
}

void CTextTrfTrfmPage::DoDataExchange(CDataExchange* dx) {
    CTextTrfBasePage::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate) CheckKindButton();
}

// The button of the current kind is checked and the others are cleared. With 3-D on, checked is 0,
// which matches no id in the loop, so no kind appears chosen.
void CTextTrfTrfmPage::CheckKindButton() {
    CObjTextTrf* obj = Effect();
    if (!m_hWnd || !obj) return;
    const int checked = obj->TrfData().decoration == 2
                            ? 0
                            : IDC_FIRST_KIND - 1 + static_cast<int>(obj->TrfData().effectKind);
    for (int id = IDC_FIRST_KIND; id <= 1463; ++id)
        if (::GetDlgItem(m_hWnd, id))
            CheckDlgButton(id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

// The kind is stored first because RebuildTransform reads it from the object to decide which
// transform to create.
void CTextTrfTrfmPage::OnKind(int kind) {
    CObjTextTrf* obj = Effect();
    if (!obj) return;
    CUpdateMan update(m_owner);
    obj->SetEffectKindValue(static_cast<DWORD>(kind));
    RebuildTransform();
    CheckKindButton();
}

// Setting the kind to its present value and rebuilding replaces the transform with a new one of
// the same kind.
void CTextTrfTrfmPage::OnReset() {
    CObjTextTrf* obj = Effect();
    if (!obj) return;
    CUpdateMan update(m_owner);
    obj->SetEffectKindValue(obj->TrfData().effectKind);
    RebuildTransform();
}

void CTextTrfTrfmPage::RefreshPreview() {
    m_preview.Repaint();
}

// The preview is pointed at a new effect object only when it shows another one; the redraw happens
// in both cases, since the same object may have changed.
void CTextTrfTrfmPage::ShowObject(CObjBase* obj) {
    auto* effect = dynamic_cast<CObjTextTrf*>(obj);
    if (effect && m_preview.GetObject() != effect) m_preview.SetObjects(effect, effect);
    if (m_preview.m_hWnd) m_preview.Invalidate();
}

// ---- CTextTrfShadowPage --------------------------------------------------------------
namespace {
// The four shadow kinds' pictures and their pressed pictures.
constexpr UINT kShadowKindPictures[4][2] = {{340, 359}, {341, 360}, {342, 361}, {343, 362}};

// The codes on which a slider's position is a value the user chose: steps
// and the released thumb, not the drag itself nor the jumps to the ends.
bool IsChosenPosition(UINT code) {
    return code == TB_LINEUP || code == TB_LINEDOWN || code == TB_PAGEUP || code == TB_PAGEDOWN ||
           code == TB_THUMBPOSITION;
}
} // namespace

// Kinds 1 to 4 belong to buttons 2098 to 2101. The drop button passes its own id, 2105, as the
// palette tag, which OnColourPicked looks for.
CTextTrfShadowPage::CTextTrfShadowPage(CTextTrfPage* owner) : CTextTrfBasePage(owner, IDD) {
    MapControl(BN_CLICKED, 2096, [this] { OnShadow(false); });
    MapControl(BN_CLICKED, 2097, [this] { OnShadow(true); });
    for (int kind = 1; kind <= 4; ++kind)
        MapControl(BN_CLICKED, 2097 + kind, [this, kind] { OnKind(kind); });
    MapControl(BN_CLICKED, 2104, [this] { OnColour(); });
    MapControl(BN_CLICKED, 2105,
               [this] { OpenPalette(2104, 2105, Effect()->TrfData().shadowColor); });
}

CTextTrfShadowPage::~CTextTrfShadowPage() {
    for (HBITMAP b : m_pictures)
        if (b) ::DeleteObject(b);
}

BOOL CTextTrfShadowPage::OnInitDialog() {
    // The controls are attached before the base initialisation, so they are ready if that call
    // already fills the page.
    m_swatch.SubclassDlgItem(2104, this);
    m_drop.SubclassDlgItem(2105, this);
    m_offsetX.SubclassDlgItem(2102, this);
    m_offsetY.SubclassDlgItem(2103, this);
    if (!m_pictures[0]) {
        m_pictures[0] = LoadPagePicture(338);
        m_pictures[1] = LoadPagePicture(339);
        // Slots 0 and 1 hold the off and on pictures. Each kind then takes a pair, normal and
        // pressed: k = 0 uses slots 2 and 3, k = 3 uses 8 and 9.
        for (int k = 0; k < 4; ++k) {
            m_pictures[2 + 2 * k] = LoadPagePicture(kShadowKindPictures[k][0]);
            m_pictures[3 + 2 * k] = LoadPagePicture(kShadowKindPictures[k][1]);
        }
    }
    for (int i = 0; i < 2; ++i)
        SendDlgItemMessage(2096 + i, BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_pictures[i]));
    for (int k = 0; k < 4; ++k) {
        m_kinds[k].SubclassDlgItem(2098 + k, this);
        m_kinds[k].SendMessage(BM_SETIMAGE, IMAGE_BITMAP,
                               reinterpret_cast<LPARAM>(m_pictures[2 + 2 * k]));
        m_kinds[k].SetPushedBitmap(m_pictures[3 + 2 * k]);
    }
    return CTextTrfBasePage::OnInitDialog();
}

void CTextTrfShadowPage::DoDataExchange(CDataExchange* dx) {
    CTextTrfBasePage::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate) Refresh();
}

void CTextTrfShadowPage::ShowColour(COLORREF c) {
    // The swatch is given the address of m_colour, so the colour is kept in a member and not in a
    // local.
    m_colour = c;
    m_swatch.SetColor(&m_colour);
    m_swatch.Invalidate();
}

// Shows the object's state in the controls. The controls other than the two radio buttons are
// enabled only while the decoration is 1.
void CTextTrfShadowPage::Refresh() {
    CObjTextTrf* obj = Effect();
    if (!obj || !m_hWnd) return;
    // The old flag is restored at the end rather than cleared, so a call made during a wider load
    // does not end that load early.
    const bool was = m_loading;
    m_loading = true;
    const TextTrfData& d = obj->TrfData();
    const bool on = d.decoration == 1;
    CheckRadioButton(2096, 2097, on ? 2097 : 2096);
    for (int id : kShadowIds)
        EnableItem(id, on);
    if (on) {
        // A stored kind outside 1 to 4 is shown as the first one; a value of 0, for example,
        // presses the button of kind 1.
        const int shown = d.shadowKind >= 1 && d.shadowKind <= 4 ? d.shadowKind : 1;
        for (int kind = 1; kind <= 4; ++kind)
            m_kinds[kind - 1].SetState(kind == shown ? 1 : 0);
        for (CSliderCtrl* slider : {&m_offsetY, &m_offsetX}) {
            slider->SetRange(-20, 20, TRUE);
            slider->SetTicFreq(4);
        }
        m_offsetY.SetPos(d.dy);
        m_offsetX.SetPos(d.dx);
        ShowColour(d.shadowColor);
        // The stored values pass the setters again, which keep them in range.
        obj->SetEffectStyle(d.shadowKind);
        obj->SetEffectX(d.dx);
        obj->SetEffectY(d.dy);
    }
    m_loading = was;
}

// The decoration is a single value: 0 for none, 1 for shadow, 2 for 3-D. Turning the shadow on
// therefore replaces 3-D, and turning it off from either leaves none.
void CTextTrfShadowPage::OnShadow(bool on) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    CUpdateMan update(m_owner);
    if (!on) {
        if (obj->TrfData().decoration == 0) update.Disarm();
        obj->SetEffectKind(0);
    } else if (obj->TrfData().decoration == 1) {
        // A second click brings the flat shadow back.
        obj->SetEffectStyle(1);
    } else {
        obj->SetEffectKind(1);
        // An object that never had a shadow kind starts with kind 1; an earlier choice is kept.
        if (obj->TrfData().shadowKind == 0) obj->SetEffectStyle(1);
    }
    Refresh();
}

// Refresh runs even when the kind is unchanged, so the four buttons again show exactly one pressed
// after the click.
void CTextTrfShadowPage::OnKind(int kind) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    CUpdateMan update(m_owner);
    if (obj->TrfData().shadowKind == kind)
        update.Disarm();
    else
        obj->SetEffectStyle(static_cast<BYTE>(kind));
    Refresh();
}

void CTextTrfShadowPage::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CTextTrfBasePage::OnHScroll(code, pos, bar);
    CObjTextTrf* obj = Effect();
    if (!obj || !bar || m_loading || obj->TrfData().decoration != 1) return;
    if (!IsChosenPosition(code)) return;
    // Both sliders send the same message, so the window handle decides which offset is meant. Any
    // other sender is ignored.
    const bool across = bar->m_hWnd == m_offsetX.m_hWnd;
    if (!across && bar->m_hWnd != m_offsetY.m_hWnd) return;
    CUpdateMan update(m_owner);
    const int value = (across ? m_offsetX : m_offsetY).GetPos();
    // The released thumb may stand where it started; then no undo step is made.
    if (value == (across ? obj->TrfData().dx : obj->TrfData().dy)) {
        update.Disarm();
        return;
    }
    if (across)
        obj->SetEffectX(value);
    else
        obj->SetEffectY(value);
}

void CTextTrfShadowPage::OnColour() {
    ChooseEffectColour([this](COLORREF c) { ShowColour(c); });
}

// The tag must be this page's drop button. Refresh then reads the stored colour back, so the
// swatch shows what the object really holds.
void CTextTrfShadowPage::OnColourPicked(int tag, COLORREF c) {
    CObjTextTrf* obj = Effect();
    if (!obj || tag != 2105) return;
    CUpdateMan update(m_owner);
    if (obj->TrfData().shadowColor == c) update.Disarm();
    obj->SetEffectColor(c);
    Refresh();
}

// ---- CTextTrfFramePage ---------------------------------------------------------------
CTextTrfFramePage::CTextTrfFramePage(CTextTrfPage* owner) : CTextTrfBasePage(owner, IDD) {
    MapControl(BN_CLICKED, 2114, [this] { OnFrame(false); });
    MapControl(BN_CLICKED, 2115, [this] { OnFrame(true); });
    MapControl(BN_CLICKED, 2122, [this] { OnColour(); });
    MapControl(BN_CLICKED, 2123,
               [this] { OpenPalette(2122, 2123, Effect()->TrfData().outlineColor); });
}

CTextTrfFramePage::~CTextTrfFramePage() {
    for (HBITMAP b : m_pictures)
        if (b) ::DeleteObject(b);
}

BOOL CTextTrfFramePage::OnInitDialog() {
    m_swatch.SubclassDlgItem(2122, this);
    m_drop.SubclassDlgItem(2123, this);
    m_width.SubclassDlgItem(2118, this);
    BOOL result = CTextTrfBasePage::OnInitDialog();
    // The pictures are loaded once per page object, and slot 0 stands for both. They are sent to
    // the buttons again for each new window.
    if (!m_pictures[0]) {
        m_pictures[0] = LoadPagePicture(344);
        m_pictures[1] = LoadPagePicture(345);
    }
    for (int i = 0; i < 2; ++i)
        SendDlgItemMessage(2114 + i, BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_pictures[i]));
    return result;
}

void CTextTrfFramePage::DoDataExchange(CDataExchange* dx) {
    CTextTrfBasePage::DoDataExchange(dx);
    if (dx->m_bSaveAndValidate) return;
    if (CObjTextTrf* obj = Effect()) ShowColour(obj->TrfData().outlineColor);
    Refresh();
}

void CTextTrfFramePage::ShowColour(COLORREF c) {
    m_colour = c;
    m_swatch.SetColor(&m_colour);
    m_swatch.Invalidate();
}

// The frame has its own flag, separate from the decoration, so it can be combined with a shadow or
// with 3-D. The width slider covers 2 to 12.
void CTextTrfFramePage::Refresh() {
    CObjTextTrf* obj = Effect();
    if (!obj || !m_hWnd) return;
    const bool was = m_loading;
    m_loading = true;
    const bool on = obj->TrfData().outlineFlag != 0;
    CheckRadioButton(2114, 2115, on ? 2115 : 2114);
    for (int id : kFrameIds)
        EnableItem(id, on);
    if (on) {
        m_width.SetRange(2, 12, TRUE);
        m_width.SetTicFreq(1);
        m_width.SetPos(obj->TrfData().outlineWidth);
    }
    m_loading = was;
}

// Clicking the button that already matches the state changes nothing and makes no step.
void CTextTrfFramePage::OnFrame(bool on) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    CUpdateMan update(m_owner);
    TextTrfData& d = obj->TrfData();
    if ((d.outlineFlag != 0) == on) {
        update.Disarm();
        return;
    }
    d.outlineFlag = on ? 1 : 0;
    // A frame that never had a width gets 2, the lowest position of the slider; a width from an
    // earlier use is kept.
    if (on && d.outlineWidth == 0) d.outlineWidth = 2;
    Refresh();
}

// The update is opened before the code is tested, so drag positions and unchanged widths are
// disarmed, and just the chosen position is stored.
void CTextTrfFramePage::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CObjTextTrf* obj = Effect();
    if (obj && bar && bar->m_hWnd == m_width.m_hWnd && !m_loading && obj->TrfData().outlineFlag) {
        CUpdateMan update(m_owner);
        const int width = m_width.GetPos();
        if (!IsChosenPosition(code) || width == obj->TrfData().outlineWidth)
            update.Disarm();
        else
            obj->TrfData().outlineWidth = static_cast<BYTE>(width);
    }
    CTextTrfBasePage::OnHScroll(code, pos, bar);
}

void CTextTrfFramePage::OnColour() {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    CUpdateMan update(m_owner);
    COLORREF c = obj->TrfData().outlineColor;
    if (!ChooseColour(c) || c == obj->TrfData().outlineColor) {
        update.Disarm();
        return;
    }
    obj->TrfData().outlineColor = c;
    ShowColour(c);
}

// Swatch and object take the colour together. Picking the present colour disarms the step, and the
// assignment that follows then writes the same value.
void CTextTrfFramePage::OnColourPicked(int tag, COLORREF c) {
    CObjTextTrf* obj = Effect();
    if (!obj || tag != 2123) return;
    CUpdateMan update(m_owner);
    if (obj->TrfData().outlineColor == c) update.Disarm();
    obj->TrfData().outlineColor = c;
    ShowColour(c);
}

// ---- CTextTrf3dPage ------------------------------------------------------------------
namespace {
// The sliders of the first four value rows and their tick spacing.
constexpr int k3dSliders[4] = {2163, 2168, 2179, 2187};
constexpr int k3dTicks[4] = {18, 18, 10, 10};
constexpr int kLightEdit = 2155, kLightSpin = 2156, kDial = 2154;
} // namespace

// The edits are the single entrance for the five values: sliders, spins and the light dial write
// into them, and OnValue applies the result.
CTextTrf3dPage::CTextTrf3dPage(CTextTrfPage* owner) : CTextTrfBasePage(owner, IDD) {
    MapControl(BN_CLICKED, 2151, [this] { On3D(false); });
    MapControl(BN_CLICKED, 2152, [this] { On3D(true); });
    for (const ValueRow& row : k3dRows)
        MapControl(EN_CHANGE, row.edit, [this, id = row.edit] { OnValue(id); });
    MapControl(BN_CLICKED, 2190, [this] { OnColour(); });
    MapControl(BN_CLICKED, 2191,
               [this] { OpenPalette(2190, 2191, Effect()->TrfData().shadowColor); });
}

CTextTrf3dPage::~CTextTrf3dPage() {
    for (HBITMAP b : m_pictures)
        if (b) ::DeleteObject(b);
}

BOOL CTextTrf3dPage::OnInitDialog() {
    m_swatch.SubclassDlgItem(2190, this);
    m_drop.SubclassDlgItem(2191, this);
    m_dial.SubclassDlgItem(kDial, this);
    m_lightSpin.SubclassDlgItem(kLightSpin, this);
    // The dial reads its angle from the light spin, so the spin must hold the value before
    // SyncFromBuddy is called.
    m_dial.m_buddy = &m_lightSpin;
    for (int i = 0; i < 4; ++i)
        m_sliders[i].SubclassDlgItem(k3dSliders[i], this);
    CTextTrfBasePage::OnInitDialog();
    for (const ValueRow& row : k3dRows)
        if (HWND spin = ::GetDlgItem(m_hWnd, row.spin))
            ::SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(row.min), row.max);
    LoadPictures();
    return TRUE;
}

void CTextTrf3dPage::LoadPictures() {
    if (!m_pictures[0]) {
        m_pictures[0] = LoadPagePicture(371);
        m_pictures[1] = LoadPagePicture(372);
    }
    for (int i = 0; i < 2; ++i)
        SendDlgItemMessage(2151 + i, BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_pictures[i]));
}

BOOL CTextTrf3dPage::OnSetActive() {
    ShowObject(Effect());
    return CTextTrfBasePage::OnSetActive();
}

void CTextTrf3dPage::EnableValues(bool on) {
    for (int id : k3dIds)
        EnableItem(id, on);
}

// The enabled state is set after Refresh and depends on the object shown, so switching to a text
// without 3-D greys the value controls.
void CTextTrf3dPage::ShowObject(CObjBase* obj) {
    auto* effect = dynamic_cast<CObjTextTrf*>(obj);
    if (!effect || !m_hWnd) return;
    Refresh();
    EnableValues(effect->TrfData().decoration == 2);
}

void CTextTrf3dPage::ShowColour(COLORREF c) {
    m_colour = c;
    m_swatch.SetColor(&m_colour);
    m_swatch.Invalidate();
}

// Writes each value to its spin, edit and slider and then turns the dial to the spin. The loading
// flag is set throughout because changing an edit calls OnValue, which would otherwise apply
// half-filled values.
void CTextTrf3dPage::Refresh() {
    CObjTextTrf* obj = Effect();
    if (!obj || !m_hWnd) return;
    const bool was = m_loading;
    m_loading = true;
    LoadPictures();
    const TextTrfData& d = obj->TrfData();
    CheckRadioButton(2151, 2152, d.decoration == 2 ? 2152 : 2151);
    // Only the low byte of thickness is the value shown; OnValue masks it the same way before
    // comparing.
    const int values[5] = {d.dx, d.dy, d.depth, static_cast<int>(d.thickness & 0xFF), d.angle3d};
    for (int i = 0; i < 5; ++i) {
        const ValueRow& row = k3dRows[i];
        if (HWND spin = ::GetDlgItem(m_hWnd, row.spin)) {
            ::SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(row.min), row.max);
            ::SendMessage(spin, UDM_SETPOS32, 0, values[i]);
        }
        SetItemInt(row.edit, values[i]);
        // The fifth row, the light angle, has the dial in place of a slider.
        if (i < 4 && m_sliders[i].m_hWnd) {
            m_sliders[i].SetRange(row.min, row.max, TRUE);
            m_sliders[i].SetTicFreq(k3dTicks[i]);
            m_sliders[i].SetPos(values[i]);
        }
    }
    if (m_dial.m_hWnd) m_dial.SyncFromBuddy();
    ShowColour(d.shadowColor);
    m_loading = was;
}

void CTextTrf3dPage::DoDataExchange(CDataExchange* dx) {
    CTextTrfBasePage::DoDataExchange(dx);
    CObjTextTrf* obj = Effect();
    if (dx->m_bSaveAndValidate || !obj) return;
    Refresh();
    EnableValues(obj->TrfData().decoration == 2);
}

// This page has no preview of its own: the label view shows the result. The working object is not
// in the document, so no update is sent for it.
void CTextTrf3dPage::RefreshPreview() {
    CVRNLabelView* view = CTextBasePage::LabelView();
    CObjTextTrf* obj = Effect();
    if (view && view->GetDoc() && obj != &m_owner->WorkingObject())
        view->GetDoc()->UpdateViews(nullptr, HINT_AFTER_CHANGE + view->GetLabelNo(), obj);
}

// Switching 3-D on sets decoration 2, makes sure a model record exists, runs the transform and
// builds the model. Switching it off sets the decoration to 0.
void CTextTrf3dPage::On3D(bool on) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading) return;
    CUpdateMan update(m_owner);
    if ((obj->TrfData().decoration == 2) == on) {
        update.Disarm();
        return;
    }
    if (on) {
        CWaitCursor wait;
        obj->SetEffectKind(2);
        // A record that is already present is reused; only an object without one gets a new model.
        if (!obj->Get3DRecord()) {
            auto model = std::make_unique<C3DText>();
            obj->Set3DRecord(std::move(model));
        }
        if (CTextTransBase* transform = obj->GetTransform()) transform->Transform();
        obj->Build3D();
    } else {
        obj->SetEffectKind(0);
    }
    // The exchange runs Refresh and then enables or greys the value controls for the new state.
    UpdateData(FALSE);
    RefreshPreview();
}

// Applies one edited value. The matching slider follows first, and setting its position sends no
// scroll message, so the slider, spin and edit do not chase each other in a loop.
void CTextTrf3dPage::OnValue(int editId) {
    CObjTextTrf* obj = Effect();
    if (!obj || m_loading || obj->TrfData().decoration != 2) return;
    const int value = ItemInt(editId);
    for (int i = 0; i < 4; ++i)
        if (k3dRows[i].edit == editId && m_sliders[i].m_hWnd) m_sliders[i].SetPos(value);
    if (editId == kLightEdit) {
        if (m_dial.m_hWnd) m_dial.SyncFromBuddy();
        // While the knob is dragged the angle is applied once, on release.
        if (m_dial.m_hWnd && ::GetCapture() == m_dial.m_hWnd) return;
    }
    CUpdateMan update(m_owner);
    // The reference sees changes made by the setters, so the angle passed after a tilt is the one
    // the object holds at that moment.
    TextTrfData& d = obj->TrfData();
    const int current = editId == 2164   ? d.dx
                        : editId == 2172 ? d.dy
                        : editId == 2180 ? d.depth
                        : editId == 2188 ? static_cast<int>(d.thickness & 0xFF)
                                         : d.angle3d;
    // The spin and its edit can report the same number more than once; an equal value must not add
    // an undo step.
    if (value == current) {
        update.Disarm();
        return;
    }
    switch (editId) {
    case 2164:
        obj->SetEffectX(value);
        obj->SetEffectAngle(d.angle3d);
        break;
    case 2172:
        obj->SetEffectY(value);
        obj->SetEffectAngle(d.angle3d);
        break;
    case 2180:
        obj->SetEffectDepth(value);
        break;
    case 2188:
        obj->SetEffectAmount(value);
        break;
    default:
        obj->SetEffectAngle(value);
        break;
    }
    RefreshPreview();
}

// A slider's move is passed on as spin, then edit, then OnValue, so the value is applied in one
// place. The dial is left out because it is handled on mouse move and button release.
void CTextTrf3dPage::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CObjTextTrf* obj = Effect();
    HWND from = bar ? bar->m_hWnd : nullptr;
    if (obj && from && from != m_dial.m_hWnd && !m_loading && obj->TrfData().decoration == 2) {
        if (::GetCapture() == from) {
            // The model draws coarsely while a thumb is dragged.
            obj->SetEffectFlag(code == TB_ENDTRACK ? 0 : 1);
            if (code == TB_ENDTRACK) RefreshPreview();
        }
        // Unlike on the shadow page, the dragged thumb counts here, so the 3-D text follows the
        // drag. Home and End, sent as TB_TOP and TB_BOTTOM, count too.
        const bool moves = code == TB_LINEUP || code == TB_LINEDOWN || code == TB_PAGEUP ||
                           code == TB_PAGEDOWN || code == TB_THUMBTRACK || code == TB_TOP ||
                           code == TB_BOTTOM;
        for (int i = 0; i < 4 && moves; ++i) {
            if (m_sliders[i].m_hWnd != from) continue;
            // The spin updates its edit, which applies the value.
            if (HWND spin = ::GetDlgItem(m_hWnd, k3dRows[i].spin))
                ::SendMessage(spin, UDM_SETPOS32, 0, m_sliders[i].GetPos());
        }
    }
    CTextTrfBasePage::OnHScroll(code, pos, bar);
}

// Moving the spin changes the edit and so reaches OnValue, which returns early while the dial
// holds the capture.
void CTextTrf3dPage::OnMouseMove(UINT flags, CPoint pt) {
    // The dial forwards its drag: the edit follows the knob without applying.
    if ((flags & MK_LBUTTON) && m_dial.m_hWnd && ::GetCapture() == m_dial.m_hWnd)
        m_lightSpin.SetPos(m_dial.GetAngle());
    CTextTrfBasePage::OnMouseMove(flags, pt);
}

void CTextTrf3dPage::OnLButtonUp(UINT flags, CPoint pt) {
    CObjTextTrf* obj = Effect();
    if (obj && m_dial.m_hWnd && obj->TrfData().decoration == 2) {
        // The high word of a spin's answer reports errors, so only the low 16 bits are taken as
        // the angle.
        const int angle = m_lightSpin.GetPos() & 0xFFFF;
        obj->SetEffectFlag(0);
        if (angle != obj->TrfData().angle3d) {
            // The update lives in the inner block, so it is finished before the view and the
            // controls are refreshed.
            CUpdateMan update(m_owner);
            obj->SetEffectAngle(angle);
        }
        RefreshPreview();
        Refresh();
    }
    CTextTrfBasePage::OnLButtonUp(flags, pt);
}

void CTextTrf3dPage::OnColour() {
    ChooseEffectColour([this](COLORREF c) {
        ShowColour(c);
        RefreshPreview();
    });
}

void CTextTrf3dPage::OnColourPicked(int tag, COLORREF c) {
    CObjTextTrf* obj = Effect();
    if (!obj || tag != 2191) return;
    CUpdateMan update(m_owner);
    if (obj->TrfData().shadowColor == c) update.Disarm();
    obj->SetEffectColor(c);
    ShowColour(c);
    RefreshPreview();
}

// ---- CTextTrfPage --------------------------------------------------------------------
CTextTrfPage::CTextTrfPage()
    : CTextBasePage(IDD, 0), m_subSheet("", nullptr, 0), m_sample(this), m_kind(this),
      m_shadow(this), m_frame(this), m_color(this), m_3d(this) {
    // The shared copy starts from the default working object, so it is filled before anything is
    // selected.
    Para().LoadFromObject(&m_work);
    MapControl(EN_CHANGE, IDC_TEXT_EDIT, [this] { OnTextEdited(); });
    MapControl(CBN_SELCHANGE, IDC_TEXT_FONT, [this] { OnFontSelected(); });
    MapControl(CBN_SELCHANGE, IDC_TEXT_SIZE, [this] { OnSizeSelected(); });
}

// An open register would take its undo step when destroyed, so a page that goes away in the middle
// of an edit cancels it.
CTextTrfPage::~CTextTrfPage() {
    if (m_pending) m_pending->Cancel();
}

// One copy for the whole run, created at the first call and shared by all instances of the page.
CObjParaTextTrf& CTextTrfPage::Para() {
    static CObjParaTextTrf para;
    return para;
}

CObjParaBase* CTextTrfPage::GetParaObject() {
    return &Para();
}

// The result is never null: without a selected effect text it is the working object, which belongs
// to this page. Callers must not keep the pointer across a change of selection.
CObjTextTrf* CTextTrfPage::EffectObject() {
    auto* target = dynamic_cast<CObjTextTrf*>(CVRNPropertyPage::GetTargetObject());
    return target ? target : &m_work;
}

// Null until the sheet window exists, and also when the active page is not one of the effect
// sub-pages.
CTextTrfBasePage* CTextTrfPage::ActiveSubPage() {
    return m_subSheet.m_hWnd ? dynamic_cast<CTextTrfBasePage*>(GetActivePageIfAny(&m_subSheet))
                             : nullptr;
}

void CTextTrfPage::ShowObject(CObjBase* obj) {
    CTextBasePage::ShowObject(obj);
    // The working object takes over the look of each effect text shown, so it carries those
    // settings on once the selection is gone.
    if (auto* effect = dynamic_cast<CObjTextTrf*>(obj)) m_work.Assign(*effect);
    CTextTrfBasePage* sub = ActiveSubPage();
    if (!sub) return;
    // With nothing selected the working text is emptied while its other settings stay.
    // DoDataExchange later fills the empty text with the prompt.
    if (!obj) m_work.SetText("");
    CObjBase* shown = obj ? obj : &m_work;
    for (CTextTrfBasePage* page : std::initializer_list<CTextTrfBasePage*>{&m_kind, &m_3d})
        page->ShowObject(shown);
}

void CTextTrfPage::PrepareNewObject() {
    Para().LoadFromObject(EffectObject());
}

// Opens the undo bracket and must run before the object is changed. Without a target or document
// no register is made, so edits to the working object leave no undo step.
void CTextTrfPage::LoadFromObject() {
    // A bracket left open by an earlier call is cancelled first; merely replacing it would record
    // a step.
    if (m_pending) {
        m_pending->Cancel();
        m_pending.reset();
    }
    CObjBase* target = CVRNPropertyPage::GetTargetObject();
    CVRNLabelView* view = LabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    if (!target || !doc) return;
    Para().LoadFromObject(target);
    m_pending = std::make_unique<CStUndoModifyRegister>(doc, 1, PACKET_OBJECT, OPERATION_MODIFY,
                                                        target->GetType(),
                                                        static_cast<int>(target->GetId()));
    // The pane is not the view: the label view must hear of the change too.
    m_pending->SetView(view, false);
}

// Closes the bracket after the change. The object was edited directly, so the shared copy is
// brought up to date from it, and not the other way round.
void CTextTrfPage::ApplyToObject() {
    if (!m_pending) return;
    CObjBase* target = CVRNPropertyPage::GetTargetObject();
    if (target) Para().LoadFromObject(target);
    // The register marks the document, tells the views and takes the step.
    m_pending.reset();
}

BOOL CTextTrfPage::OnInitDialog() {
    m_loading = true;
    CTextBasePage::OnInitDialog();
    if (HWND holder = ::GetDlgItem(m_hWnd, IDC_SUBSHEET)) {
        // The pages are added only once, since the sheet object can outlive its window.
        if (m_subSheet.GetPageCount() == 0) {
            m_subSheet.AddPage(&m_sample);
            m_subSheet.AddPage(&m_kind);
            m_subSheet.AddPage(&m_shadow);
            m_subSheet.AddPage(&m_frame);
            m_subSheet.AddPage(&m_color);
            m_subSheet.AddPage(&m_3d);
        }
        RECT place;
        ::GetWindowRect(holder, &place);
        // The sheet becomes a child window, so its place is needed in this page's client
        // coordinates.
        ScreenToClient(&place);
        m_subSheet.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                          WS_EX_CONTROLPARENT);
        if (m_subSheet.m_hWnd) {
            const int w = place.right - place.left, h = place.bottom - place.top;
            if (CTabCtrl* tab = m_subSheet.GetTabControl())
                tab->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
            m_subSheet.SetWindowPos(nullptr, place.left, place.top, w, h,
                                    SWP_NOZORDER | SWP_SHOWWINDOW);
            m_subSheet.SetActivePage(&m_sample);
        }
    }
    m_textEdit.SubclassDlgItem(IDC_TEXT_EDIT, this);
    m_fontBox.SubclassDlgItem(IDC_TEXT_FONT, this);
    m_sizeBox.SubclassDlgItem(IDC_TEXT_SIZE, this);
    CObjTextTrf* obj = EffectObject();
    std::string face;
    const TextData& d = obj->GetTextData(&face);
    FillTextFontList(m_fontBox, face);
    // The font size is stored in tenths of a point: 240 is listed as 24, and 105 is cut to 10.
    FillTextSizeList(m_sizeBox, d.fontSize / 10);
    // An object without text gets a starting anchor and a frame of 300 by 300 units.
    if (obj->GetText().empty()) {
        obj->SetText("");
        obj->Data().anchor = {300, 300};
        obj->SetRect(CRect(300, 300, 600, 600));
    }
    UpdateData(FALSE);
    m_loading = false;
    return TRUE;
}

// The sheet window is taken down first, while its parent page still exists.
void CTextTrfPage::OnDestroy() {
    if (m_subSheet.m_hWnd) m_subSheet.DestroyWindow();
    CTextBasePage::OnDestroy();
}

// Fills the controls from the effect object and passes the exchange on to the active sub-page in
// the same direction. The loading flag is restored at the end, so nested calls keep the outer
// state.
void CTextTrfPage::DoDataExchange(CDataExchange* dx) {
    const bool was = m_loading;
    m_loading = true;
    CTextBasePage::DoDataExchange(dx);
    CObjTextTrf* obj = EffectObject();
    if (!dx->m_bSaveAndValidate && obj) {
        if (::GetDlgItem(m_hWnd, IDC_OBJECT_NAME))
            SetDlgItemText(IDC_OBJECT_NAME, obj->GetName().c_str());
        std::string face;
        const TextData& d = obj->GetTextData(&face);
        if (m_fontBox.m_hWnd) {
            const int i =
                static_cast<int>(m_fontBox.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(face.c_str())));
            // A face missing from the list gives -1, which clears the selection; the face name is
            // then written as the box's text.
            m_fontBox.SetCurSel(i);
            m_fontBox.SetWindowText(face.c_str());
        }
        if (m_sizeBox.m_hWnd) {
            char size[16];
            std::snprintf(size, sizeof size, "%d", d.fontSize / 10);
            const int i = static_cast<int>(m_sizeBox.SendMessage(
                CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(size)));
            if (i >= 0) m_sizeBox.SetCurSel(i);
        }
        // The prompt is stored in the object itself, not just shown, so the effect has letters to
        // draw.
        if (obj->GetText().empty()) obj->SetText(LoadResourceString(IDS_TEXT_PROMPT));
        // The edit is rewritten only when it differs, because setting the text would move the
        // caret while the user types.
        if (m_textEdit.m_hWnd && m_textEdit.GetWindowText() != obj->GetText())
            m_textEdit.SetWindowText(obj->GetText().c_str());
        if (::GetDlgItem(m_hWnd, IDC_ANGLE))
            SetDlgItemInt(IDC_ANGLE, static_cast<UINT>(obj->GetAngle()), TRUE);
    }
    if (CTextTrfBasePage* sub = ActiveSubPage(); sub && sub->m_hWnd)
        sub->UpdateData(dx->m_bSaveAndValidate);
    m_loading = was;
}

// Renews what depends on the letters, in order: the outline, then the 3-D model's dirty mark, then
// the preview that draws them.
void CTextTrfPage::OnTextChanged() {
    CObjTextTrf* obj = EffectObject();
    obj->GetOutline(true);
    if (C3DText* model = obj->Get3DRecord()) model->SetDirty();
    if (CTextTrfBasePage* sub = ActiveSubPage()) sub->RefreshPreview();
}

// The new transform is created before the old one is replaced, so when none can be made the
// exception leaves the object with its old one.
void CTextTrfPage::RebuildTransform() {
    CObjTextTrf* obj = EffectObject();
    auto transform = CreateTextTrans(obj, obj->TrfData().effectKind);
    if (!transform) throw std::bad_alloc();
    obj->SetTransform(std::move(transform));
    if (CTextTrfBasePage* sub = ActiveSubPage()) sub->RefreshPreview();
}

void CTextTrfPage::OnTextEdited() {
    if (m_loading) return;
    CObjTextTrf* obj = EffectObject();
    CUpdateMan update(this);
    // The limit counts code page 932 bytes, where a kanji takes two. A character typed at the end
    // of a full text is cut off again, so the text compares equal and no step is made.
    const std::string text = CutToCp932Bytes(m_textEdit.GetWindowText(), kMaxTextBytes);
    if (text == obj->GetText()) {
        update.Disarm();
        return;
    }
    obj->SetText(text);
    OnTextChanged();
}

void CTextTrfPage::OnFontSelected() {
    if (m_loading) return;
    CObjTextTrf* obj = EffectObject();
    CUpdateMan update(this);
    const int i = m_fontBox.GetCurSel();
    std::string face;
    // The style is copied and handed back unchanged; only the face differs.
    TextData d = obj->GetTextData(&face);
    const std::string chosen = i >= 0 ? m_fontBox.GetLBText(i) : std::string();
    if (chosen.empty() || chosen == face) {
        update.Disarm();
        return;
    }
    obj->SetTextData(d, &chosen);
    OnTextChanged();
}

void CTextTrfPage::OnSizeSelected() {
    if (m_loading) return;
    CObjTextTrf* obj = EffectObject();
    CUpdateMan update(this);
    const int i = m_sizeBox.GetCurSel();
    // With no selection or an entry that is not a number the size becomes 0, which is refused
    // below. An entry of 24 is stored as 240.
    const int points = i >= 0 ? std::atoi(m_sizeBox.GetLBText(i).c_str()) : 0;
    if (points <= 0 || points * 10 == obj->Data().fontSize) {
        update.Disarm();
        return;
    }
    obj->Data().fontSize = static_cast<WORD>(points * 10);
    OnTextChanged();
}
