/*
 * Runs the pane that picks a picture file, puts it into the selected picture or pastes it as a new
 * one, and edits that picture's options. The page works through one shared paragraph copy: a
 * handler refreshes the copy from the selected object, changes it and applies it back, while
 * pasting hands the same copy to the view to build an object from. The folder last shown is shared
 * in the same way and outlives the page. Scans and catalogue pictures fill the copy first and then
 * send the paste command to the dialog that owns the page, so the copy must be complete before
 * that command goes out. Replacing or trimming a picture runs under an undo register, which is
 * cancelled when nothing came of it.
 */
#include "APP/panes/PicturePane.h"

#include "APP/app/AppUtil.h"
#include "APP/app/OpenFiles.h"
#include "APP/app/VRNApp.h"
#include "APP/catalogs/AppScanner.h"
#include "APP/catalogs/WebSelectDlg.h"
#include "APP/panes/FigurePane.h"
#include "APP/panes/GraphTrimDlg.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/undo/CmdPacket.h"
#include "images/PictureLoaders.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjVisitors.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/ObjPicture.h"
#include "online/OnlineServices.h"
#include "platform/core/BitmapTypes.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

IMPLEMENT_DYNCREATE(CPicturePropView, CVRNPropertyView)

namespace {

// Why a picture file gives no picture: too large to hold (its header says
// so, and the codecs refuse it before allocating), else unreadable.
UINT PictureRefusal(const std::string& path) {
    // A header that can't be read falls through to the general message, so a file is called too
    // large only when its size is known and refused.
    int64_t width = 0, height = 0;
    if (ReadPictureHeaderSize(path.c_str(), width, height) && !PictureSizeSane(width, height, 24))
        return IDS_PICTURE_TOO_LARGE;
    return IDP_PICTURE_UNREADABLE;
}

constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;

// A scanned picture has this in place of a path.
constexpr const char* kScannedPath = ".TWAIN";

// Paths held by the copy and by objects are UTF-8, while the stored form comes out in code page
// 932, hence the second conversion. NativeOf undoes the two steps in reverse order.
std::string StoredOf(const std::string& nativePath) {
    return Cp932ToUtf8(NativePathToStored(nativePath));
}
// An empty path stays empty, so a picture without a file compares equal to an empty selection and
// fails IsExistingFile.
std::string NativeOf(const std::string& storedPath) {
    return storedPath.empty() ? std::string() : StoredPathToNative(Utf8ToCp932(storedPath));
}
bool SameFolder(const std::string& a, const std::string& b) {
    const std::string fa = std::filesystem::path(a).parent_path().string();
    const std::string fb = std::filesystem::path(b).parent_path().string();
    return AsciiCompareNoCase(fa, fb) == 0;
}

} // namespace

// ---- CPictureBasePage -----------------------------------------------------------------------

CPictureBasePage::CPictureBasePage(UINT templateId, UINT filterStringId)
    : CVRNFilePreviewPage(templateId, 0), m_filterStringId(filterStringId) {
    MapCommand(IDC_FILE_OPEN, [this] { OnOpenButton(); });
}

// The error_code overload keeps an unreachable path from throwing; it just counts as not existing.
// A folder gives FALSE too, which matters because the preview is also handed folder paths.
BOOL CPictureBasePage::IsExistingFile(const std::string& nativePath) {
    std::error_code ec;
    return !nativePath.empty() && std::filesystem::is_regular_file(nativePath, ec);
}

// The format's "%s" is filled with nothing, which leaves a relative path that is then resolved
// against the program's own folder. Without an application object the result is empty.
std::string CPictureBasePage::AppDataFolder(UINT formatStringId) {
    CVRNApp* app = GetVRNApp();
    if (!app) return {};
    char text[1024];
    std::snprintf(text, sizeof text, LoadResourceString(formatStringId).c_str(), "");
    return StoredPathToNative(Utf8ToCp932(text), app->GetExeDir());
}

// The count goes into the store shared by the page kind as well as into this page, so that the
// next page asking GetColumns starts with it.
void CPictureBasePage::SetColumns(int columns) {
    Columns() = columns;
    CVRNFilePreviewPage::SetColumns(columns);
}

// The added "." stands where a file name would: the parent of "Pics/." is "Pics", so the preview
// opens that folder with no file selected. With no folder remembered the path is empty.
std::string CPictureBasePage::GetInitialPath() {
    const std::string& folder = LastFolder();
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / ".").string();
}

void CPictureBasePage::SaveLastPath(const std::string&) {
    // The folder shown, not the file's: the next page opens where this one was.
    if (!GetLastPath().empty()) LastFolder() = GetLastPath();
}

// Uses the same "." ending as GetInitialPath. An empty folder, as AppDataFolder gives without an
// application, leaves the preview as it is.
void CPictureBasePage::ShowFolder(const std::string& folder) {
    if (folder.empty()) return;
    SelectFile((std::filesystem::path(folder) / ".").string());
}

void CPictureBasePage::OnOpenButton() {
    if (GetPreviewList().m_hWnd)
        OpenIfFolder();
    else
        OnOpenFile();
}

void CPictureBasePage::OnOpenFile() {
    const std::string patterns = LoadResourceString(m_filterStringId);
    // The pattern string doubles as its own description: "*.bmp" becomes "*.bmp|*.bmp||", where
    // the double bar ends the list.
    const std::string filter = patterns + "|" + patterns + "||";
    // Taken by reference, so the fallback to the selected file's folder is remembered for later
    // pages too.
    std::string& folder = LastFolder();
    if (folder.empty() && !GetSelectedPath().empty())
        folder = std::filesystem::path(GetSelectedPath()).parent_path().string();
    std::string chosen;
    if (COpenGrpFile::DoModal(chosen, filter, folder, this) != IDOK || chosen.empty()) return;
    // The selection must come first, because the picture page's OnOK takes its file from
    // GetSelectedPath.
    SelectFile(chosen);
    OnOK();
}

void CPictureBasePage::OnDestroy() {
    CVRNFilePreviewPage::OnDestroy();
}

// The filter is set ahead of the base's set-up so that the preview has it from the start.
// UpdateData comes last because the picture page fills the angle only once the edit has its
// window.
BOOL CPictureBasePage::OnInitDialog() {
    SetFilter(LoadResourceString(m_filterStringId));
    CVRNFilePreviewPage::OnInitDialog();
    // 360 degrees is 0 again, so the range ends at 359 and wraps.
    m_angleEdit.m_min = 0;
    m_angleEdit.m_max = 359;
    m_angleEdit.m_wrap = true;
    // Templates without an angle field leave m_angleEdit with no window; the other methods test
    // for that before using it.
    if (::GetDlgItem(m_hWnd, IDC_ANGLE)) m_angleEdit.SubclassDlgItem(IDC_ANGLE, this);
    UpdateData(FALSE);
    return TRUE;
}

// The object's angle may have changed while another page was in front, so range and value are set
// anew on each activation. With no paragraph object the field shows 0.
BOOL CPictureBasePage::OnSetActive() {
    CVRNFilePreviewPage::OnSetActive();
    m_angleEdit.m_min = 0;
    m_angleEdit.m_max = 359;
    if (m_angleEdit.m_hWnd) {
        m_angleEdit.UpdateSpinRange();
        CObjParaBase* para = GetParaObject();
        m_angleEdit.SetValue(para ? para->GetAngle() : 0);
    }
    return TRUE;
}

void CPictureBasePage::DoDataExchange(CDataExchange* dx) {
    CVRNFilePreviewPage::DoDataExchange(dx);
}

// ---- CPictureSelectPage -----------------------------------------------------------------------

CPictureSelectPage::CPictureSelectPage()
    : CPictureBasePage(IDD_PICTURE_SELECT, IDS_PICTURE_FILTER) {
    // The three boxes share one handler, which gets the control's id because ticking keep-aspect
    // also resizes the picture.
    for (int id : {IDC_KEEP_ASPECT, IDC_TRANSPARENT, IDC_FAINT})
        MapCommand(static_cast<UINT>(id), [this, id] { OnOptionBox(id); });
    MapCommand(IDC_MIRROR_H, [this] { OnMirror(TRUE); });
    MapCommand(IDC_MIRROR_V, [this] { OnMirror(FALSE); });
    MapCommand(IDC_TRIMMING, [this] { OnTrimming(); });
    MapCommand(IDC_MATERIALS, [this] { ShowFolder(MaterialsFolder()); });
    MapCommand(IDC_MY_PICTURES, [this] { ShowFolder(GetMyPicturesFolder()); });
    MapCommand(IDC_PICTURE_LINK_SETTINGS, [this] { OnLinkSettings(); });
    // Sets the starting folder for the first page only; later ones find the folder the user left.
    // It can't be done in the base constructor, where LastFolder is still pure virtual.
    if (LastFolder().empty()) LastFolder() = MaterialsFolder();
    MapCommand(IDC_SCAN, [this] { OnScan(); });
    MapCommand(IDC_MATERIAL_CATALOGUE, [this] { OnMaterialCatalogue(); });
    // OnScan tests m_scanned straight after Acquire, so this message has to arrive while Acquire
    // is running for the scan to be pasted.
    MapMessage(WM_TWAIN_IMAGE, [this](WPARAM wParam, LPARAM) {
        OnScannedImage(reinterpret_cast<HGLOBAL>(wParam));
        return LRESULT{0};
    });
}

// Defined here because the header only declares CTwain, and the unique_ptr needs the full type to
// delete it.
CPictureSelectPage::~CPictureSelectPage() = default;

std::string CPictureSelectPage::MaterialsFolder() {
    return AppDataFolder(IDS_MATERIALS_FOLDER);
}

// One copy serves the page's handlers, the scanner and PasteNew, and it outlives the page. Its
// content may stem from an object selected earlier, so handlers call LoadFromObject before they
// rely on it.
CObjParaGraph& CPictureSelectPage::Copy() {
    static CObjParaGraph copy;
    return copy;
}

CObjParaBase* CPictureSelectPage::GetParaObject() {
    return &Copy();
}

std::string& CPictureSelectPage::LastFolder() {
    static std::string folder;
    return folder;
}

// A store separate from the base's, so the picture page and other page kinds don't change each
// other's column count.
int& CPictureSelectPage::Columns() {
    static int columns = 4;
    return columns;
}

// Works in one direction, from the copy to the controls. The option boxes and mirror boxes write
// through their own handlers, so the saving pass ends early.
void CPictureSelectPage::DoDataExchange(CDataExchange* dx) {
    CPictureBasePage::DoDataExchange(dx);
    CVRNLabelView* view = ActiveLabelView();
    if (!view) return;
    CObjParaGraph& copy = Copy();
    CObjBase* target = GetTargetObject();
    if (dx->m_bSaveAndValidate) return;
    LoadFromObject();
    const BYTE flags = copy.GetShapeFlags();
    CheckDlgButton(IDC_MIRROR_H, (flags & SHAPE_MIRRORH) != 0);
    CheckDlgButton(IDC_MIRROR_V, (flags & SHAPE_MIRRORV) != 0);
    CheckDlgButton(IDC_KEEP_ASPECT, (copy.GetHeader().lockFlags & LOCK_KEEPASPECT) != 0);
    // Option 0 is transparent and option 1 is faint, the same order in which OnOptionBox passes
    // them to SetOptions.
    CheckDlgButton(IDC_TRANSPARENT, copy.GetOptions()[0] != 0);
    CheckDlgButton(IDC_FAINT, copy.GetOptions()[1] != 0);
    if (::GetDlgItem(m_hWnd, IDC_OBJECT_NAME))
        SetDlgItemText(IDC_OBJECT_NAME, copy.GetName().c_str());
    if (m_angleEdit.m_hWnd) m_angleEdit.SetValue(copy.GetAngle());
    // Only a placed picture of a document in link mode can feed from a column.
    CVRNDoc* doc = view->GetDoc();
    const BOOL link = doc && doc->IsLinkMode() && target;
    EnableItem(IDC_PICTURE_LINK_SETTINGS, link);
    EnableItem(IDC_PICTURE_LINK_COLUMN, link);
    if (::GetDlgItem(m_hWnd, IDC_PICTURE_LINK_COLUMN)) {
        const char* title = target && copy.GetLink().IsLinked()
                                ? copy.GetLink().GetColumnTitle(LinkTableOfActiveView())
                                : "";
        SetDlgItemText(IDC_PICTURE_LINK_COLUMN, title ? title : "");
    }
    // The preview follows the selected picture's own file.
    if (target && copy.GetPath() != kScannedPath) {
        const std::string file = NativeOf(copy.GetPath());
        // A file already selected is not selected again, and a picture whose file has gone leaves
        // the preview where it was.
        if (file != GetSelectedPath() && IsExistingFile(file)) SelectFile(file);
    }
}

void CPictureSelectPage::OnLinkSettings() {
    CVRNLabelView* view = ActiveLabelView();
    if (!view || !RunLinkSettingsFor(this, view->GetDoc(), GetTargetObject())) return;
    // The binding went straight into the object, and the document's notice
    // of new bindings has cleared the selection: the controls follow.
    UpdateData(FALSE);
}

// The copy is tested for a placeable position before anything is written. If it is refused, the
// object is only redrawn and keeps its values.
void CPictureSelectPage::ApplyToObject() {
    CVRNLabelView* view = ActiveLabelView();
    CObjBase* target = GetTargetObject();
    if (!view || !target) return;
    if (!view->CheckPlaceablePara(&Copy(), TRUE)) {
        view->InvalidateObj(target, TRUE);
        return;
    }
    CPictureBasePage::ApplyToObject();
}

void CPictureSelectPage::OnOptionBox(int controlId) {
    CVRNLabelView* view = ActiveLabelView();
    if (!view) return;
    CObjParaGraph& copy = Copy();
    CObjBase* target = GetTargetObject();
    LoadFromObject();
    // Has to be read before SetKeepAspect overwrites the flag: the picture is refitted only when
    // the box goes from clear to ticked, not when another option changes.
    const bool wasKept = (copy.GetHeader().lockFlags & LOCK_KEEPASPECT) != 0;
    const bool keep = IsDlgButtonChecked(IDC_KEEP_ASPECT) != 0;
    copy.SetKeepAspect(keep);
    copy.SetOptions(IsDlgButtonChecked(IDC_TRANSPARENT) ? 1 : 0,
                    IsDlgButtonChecked(IDC_FAINT) ? 1 : 0);
    if (controlId == IDC_KEEP_ASPECT && keep && !wasKept && target) {
        // The picture's own proportions, about as large as the frame it had.
        view->InvalidateObj(target, TRUE);
        const CSize px = copy.GetPicture().GetSize();
        if (px.cx > 0 && px.cy > 0) {
            SIZE fitted;
            // The sides are cut to 65535 before they are narrowed to WORD. A width of 70000 would
            // otherwise wrap round to 4464 and give quite wrong proportions.
            FitSizeRatio(&fitted, static_cast<WORD>(std::min<LONG>(px.cx, 0xFFFF)),
                         static_cast<WORD>(std::min<LONG>(px.cy, 0xFFFF)), target->GetRect());
            SetParaSize(&copy, fitted);
        }
    }
    ApplyToObject();
    // The refit changes the size, and ApplyToObject may have turned it down. Reloading shows what
    // the object really has.
    if (controlId == IDC_KEEP_ASPECT) UpdateData(FALSE);
}

void CPictureSelectPage::OnMirror(BOOL horizontal) {
    CVRNLabelView* view = ActiveLabelView();
    if (!view) return;
    CObjParaGraph& copy = Copy();
    LoadFromObject();
    const BYTE bit = horizontal ? SHAPE_MIRRORH : SHAPE_MIRRORV;
    const bool ticked = IsDlgButtonChecked(horizontal ? IDC_MIRROR_H : IDC_MIRROR_V) != 0;
    // Flipping is relative to the present state, so it runs only when box and flag disagree.
    // Flipping a picture whose flag already matches the box would undo the mirroring.
    if (((copy.GetShapeFlags() & bit) != 0) == ticked) return;
    copy.UpdateRotatedFlag();
    if (horizontal)
        copy.FlipHorizontal(nullptr);
    else
        copy.FlipVertical(nullptr);
    ApplyToObject();
    UpdateData(FALSE);
}

// Takes the file selected in the preview. Nothing happens for an empty path, for the file the copy
// already names, or for a path that is a folder.
void CPictureSelectPage::OnOK() {
    const std::string path = GetSelectedPath();
    CObjParaGraph& copy = Copy();
    LoadFromObject();
    if (path.empty() || path == NativeOf(copy.GetPath()) || !IsExistingFile(path)) return;
    // Set even when no picture is selected: PrepareNewPicture reads this path when the user then
    // pastes a new picture.
    copy.SetPath(StoredOf(path));
    auto* target = dynamic_cast<CObjGraphic*>(GetTargetObject());
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    if (!target || !doc) return;
    // Opened before the object is touched, so that the changes below can be undone as one step.
    CStUndoModifyRegister reg(doc, 1, PACKET_OBJECT, OPERATION_GROUP, target->GetType(),
                              static_cast<int>(target->GetId()));
    reg.SetView(view);
    // Loaded into an object of its own first, so a file that fails leaves the target untouched.
    CObjGraphic loaded;
    if (!loaded.LoadFile(path)) {
        // The picture keeps what it showed; an unchanged step is not recorded.
        reg.Cancel();
        AfxMessageBox(PictureRefusal(path), MB_ICONERROR);
        return;
    }
    target->SetBitmap(loaded.GetBitmap());
    // The file's bytes go in along with the pixels; if only one of them changed, the object would
    // show one picture and carry the file of another.
    target->SetFileBytes(loaded.GetFileData());
    if (target->GetHeader().lockFlags & LOCK_KEEPASPECT) {
        // The old frame is marked for redrawing before the resize, because a smaller new frame
        // would leave its edges on the screen.
        view->InvalidateObj(target, TRUE);
        const CSize px = loaded.GetBitmap().GetSize();
        std::unique_ptr<CObjParaBase> para = target->CreatePara();
        if (para && px.cx > 0 && px.cy > 0) {
            SIZE fitted;
            FitSizeRatio(&fitted, static_cast<WORD>(std::min<LONG>(px.cx, 0xFFFF)),
                         static_cast<WORD>(std::min<LONG>(px.cy, 0xFFFF)), target->GetRect());
            SetParaSize(para.get(), fitted);
            para->StoreToObject(target);
        }
    }
    // Comes after StoreToObject, since the paragraph was made while the object still had its old
    // path.
    target->SetPath(StoredOf(path));
    view->InvalidateObj(target, TRUE);
}

// Makes the copy ready for a new object. A scan already holds its pixels and needs only its flags
// cleared, while a file is loaded again from disk.
BOOL CPictureSelectPage::PrepareNewPicture() {
    CObjParaGraph& copy = Copy();
    const bool scanned = copy.GetPath() == kScannedPath;
    const std::string file = NativeOf(copy.GetPath());
    // The copy may still name a file from a folder the preview has since left. Such a leftover is
    // not pasted: with a file from folder A in the copy and folder B shown, the answer is FALSE.
    if (!scanned && (!IsExistingFile(file) || GetSelectedPath().empty() ||
                     !SameFolder(file, GetSelectedPath())))
        return FALSE;
    // Flags left over from the object last loaded into the copy are not meant for the new one.
    copy.ClearFlags();
    if (scanned) return TRUE;
    CObjGraphic loaded;
    if (!loaded.LoadFile(file)) {
        AfxMessageBox(PictureRefusal(file), MB_ICONERROR);
        return FALSE;
    }
    copy.GetPicture().Copy(&loaded.GetBitmap(), FALSE);
    const CSize px = loaded.GetBitmap().GetSize();
    // The frame starts at the picture's pixel size: 640 by 480 pixels give the rectangle 0, 0,
    // 640, 480.
    copy.SetRect(RECT{0, 0, px.cx, px.cy}, TRUE);
    copy.CopyFileBytes(loaded.GetFileData());
    return TRUE;
}

void CPictureSelectPage::OnTrimming() {
    auto* target = dynamic_cast<CObjGraphic*>(GetTargetObject());
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    if (!target || !doc) return;
    CStUndoModifyRegister reg(doc, 1, PACKET_OBJECT, OPERATION_GROUP, target->GetType(),
                              static_cast<int>(target->GetId()));
    reg.SetView(view);
    COMGraphTrimDlg trim(this);
    trim.SetPicture(target->GetBitmap());
    // Leaving the dialog with OK but without a cut counts as cancelling, so no empty undo step is
    // left behind.
    if (trim.DoModal() != IDOK || !trim.m_bCut) {
        reg.Cancel();
        return;
    }
    view->InvalidateObj(target, TRUE);
    target->SetImageNoFile(trim.GetPicture());
    view->InvalidateObj(target, TRUE);
    SetModified(TRUE);
}

namespace {

// The page sits some levels below the dialog, so the parents are climbed one at a time.
// FromHandlePermanent gives just the windows that have a lasting object, which is what lets the
// cast find the real type.
CPicturePropDialog* OwnerDialog(HWND page) {
    for (HWND h = ::GetParent(page); h; h = ::GetParent(h))
        if (auto* dialog = dynamic_cast<CPicturePropDialog*>(CWnd::FromHandlePermanent(h)))
            return dialog;
    return nullptr;
}

} // namespace

void CPictureSelectPage::OnScan() {
    CWnd* main = AfxGetMainWnd();
    const HWND mainWnd = main ? main->m_hWnd : nullptr;
    // The main window stays disabled during the scan. There must be no early return between here
    // and the enabling at the end, or the program would stay locked.
    if (mainWnd) ::EnableWindow(mainWnd, FALSE);
    if (CVRNLabelView* view = ActiveLabelView()) view->ClearSelection();
    if (!m_twain) m_twain = std::make_unique<CTwain>(&GetAppTwainHost());
    m_twain->SetParentWnd(m_hWnd);
    // Cleared so that the test after Acquire sees this scan's result and not an earlier one.
    m_scanned = false;
    if (!m_twain->HasDefaultSource()) {
        AfxMessageBox(IDP_NO_SCANNER, MB_ICONINFORMATION);
    } else if (m_twain->SelectSource()) {
        SetFocus();
        CWaitCursor wait;
        m_twain->Acquire();
    }
    if (m_scanned) {
        if (CVRNLabelView* view = ActiveLabelView()) view->ClearSelection();
        // No file stands behind a scan, so none is selected. PrepareNewPicture accepts that
        // because the copy's path is the scan marker.
        SelectFile(std::string());
        if (CPicturePropDialog* dialog = OwnerDialog(m_hWnd))
            dialog->SendMessage(WM_COMMAND, IDC_PASTE_NEW, 0);
    }
    if (mainWnd && ::IsWindow(mainWnd)) ::EnableWindow(mainWnd, TRUE);
    m_scanned = false;
}

void CPictureSelectPage::OnScannedImage(HGLOBAL image) {
    // Stays false on each failure path below, which tells OnScan that there is nothing to paste.
    m_scanned = false;
    if (!image) return;
    CWaitCursor wait;
    CObjParaGraph& copy = Copy();
    // The block stays the scanner's: the copy takes its own pixels now.
    GlobalLockGuard lock(image);
    auto* header = lock.as<BITMAPINFOHEADER>();
    CDib dib;
    // A block shorter than the 40-byte header is turned down before the DIB reads it. Here, as on
    // a failed copy, the picture is emptied so that no half-taken scan stays behind.
    if (!header || lock.size() < sizeof(BITMAPINFOHEADER) || !dib.Attach(header, FALSE, nullptr) ||
        !copy.GetPicture().CopyFromDib(&dib)) {
        copy.GetPicture().Clear();
        AfxMessageBox(IDP_OUT_OF_MEMORY, MB_ICONEXCLAMATION);
        return;
    }
    const CSize px = copy.GetPicture().GetSize();
    copy.SetRect(RECT{0, 0, px.cx, px.cy}, TRUE);
    copy.SetPath(kScannedPath);
    // Drops the bytes of a file loaded earlier, which would otherwise go along with the scan's
    // pixels.
    copy.CopyFileBytes({});
    m_scanned = true;
}

void CPictureSelectPage::OnMaterialCatalogue() {
    CVRNApp* app = GetVRNApp();
    const std::string shown = m_selectedPath.empty()
                                  ? LastFolder()
                                  : std::filesystem::path(m_selectedPath).parent_path().string();
    const std::string start =
        MakeRelativeFolder(app ? app->GetExeDir() : std::string(), "サンプル画像", shown);
    const std::string path = SelectWebMaterial(start);
    CVRNLabelView* view = ActiveLabelView();
    if (path.empty() || !view) return;
    // With the selection cleared, OnOK finds no target and only notes the path in the copy. The
    // picture then comes in as a new one and replaces nothing.
    view->ClearSelection();
    LastFolder() = std::filesystem::path(path).parent_path().string();
    SelectFile(path);
    OnOK();
    if (CPicturePropDialog* dialog = OwnerDialog(m_hWnd))
        dialog->SendMessage(WM_COMMAND, IDC_PASTE_NEW, 0);
}

void CPictureSelectPage::OnDestroy() {
    CPictureBasePage::OnDestroy();
    if (m_twain) {
        // The source manager is closed while its library is still loaded; the reverse order would
        // leave nothing to close it with.
        m_twain->CloseDSM();
        m_twain->UnloadDSM();
        m_twain->SetImage(nullptr);
    }
    // Done after the base's own clean-up, so the selected file's folder is the one remembered.
    if (!m_selectedPath.empty())
        LastFolder() = std::filesystem::path(m_selectedPath).parent_path().string();
}

// ---- CPicturePropDialog -----------------------------------------------------------------------

CPicturePropDialog::CPicturePropDialog() : CVRNAutoSizeTabDialog(IDD_PICTURE_PANE, nullptr) {
    AddPage(&m_selectPage);
    MapCommand(IDC_PASTE_NEW, [this] { PasteNew(); });
    MapMessage(WM_VRN_HELP_QUERY, [this](WPARAM, LPARAM) {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_VRN_HELP_TOPIC, 1024, GetDlgCtrlID());
        return LRESULT{1};
    });
}

BOOL CPicturePropDialog::OnInitDialog() {
    CVRNAutoSizeTabDialog::OnInitDialog();
    // An object set before the window existed could not reach the controls, so it is set once more
    // now that they are there.
    SetObject(GetObject());
    return TRUE;
}

void CPicturePropDialog::SetObject(CObjBase* obj) {
    CVRNAutoSizeTabDialog::SetObject(obj);
    // Objects of other kinds leave the page alone. A null object goes on, so that the controls
    // also follow a cleared selection.
    if (obj && obj->GetType() != OBJ_GRAPHIC) return;
    if (m_sheet.m_hWnd && m_sheet.GetActiveIndex() != 0) {
        // Switching pages can move the keyboard focus, so it is handed back to the window the user
        // was working in.
        HWND focus = ::GetFocus();
        m_sheet.SetActivePage(0);
        if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    }
    if (m_selectPage.m_hWnd) m_selectPage.UpdateData(FALSE);
}

void CPicturePropDialog::PasteNew() {
    CVRNLabelView* view = ActiveLabelView();
    if (!view || !m_selectPage.PrepareNewPicture()) return;
    view->CreateObjectFromPara(&CPictureSelectPage::Copy(), &m_selectPage, 1);
}

std::unique_ptr<CDialog> CPicturePropView::CreateDialogObject() {
    return std::make_unique<CPicturePropDialog>();
}
