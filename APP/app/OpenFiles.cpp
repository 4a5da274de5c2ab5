/*
 * Runs the file requests as loops over two dialogs, a standard one and a catalogue. Each pass
 * shows one of them, takes over the folder it ended in and looks at its result: OK or Cancel ends
 * the loop, and a switch button's id selects the dialog for the next pass. The folder is handed
 * from one dialog to the other, so the user stays in place when switching. It is stored after a
 * cancel as well, while the caller's path changes only on OK.
 */
#include "APP/app/OpenFiles.h"

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "framework/catalog/PictCatarogDlg.h"
#include "framework/dialogs/FileOpenDlg.h"
#include "framework/dialogs/FileSelectDlg.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Resources.h"
#include "platform/ui/docview/Document.h"
#include "resources/lumora/LumoraIds.h"

#include <cstdio>
#include <filesystem>

namespace {

// A folder string of the resources ("%sサンプル画像") under the program's folder.
std::string ExeSubfolder(UINT stringId) {
    // Without an application object there is no program folder to build on, and callers get empty
    // text.
    CVRNApp* app = GetVRNApp();
    if (!app) return {};
    char text[1024];
    std::snprintf(text, sizeof text, LoadResourceString(stringId).c_str(), "");
    return StoredPathToNative(Utf8ToCp932(text), app->GetExeDir());
}

// The patterns of one filter entry, ";"-separated, for the catalogue.
std::string PatternsOf(const std::string& filter, int index) {
    const auto entries = ParseFileFilter(filter);
    // The index counts from 1, as in the file dialog. Checking it first keeps the subtraction
    // below in range, and an index outside the list shows all files.
    if (index < 1 || index > static_cast<int>(entries.size())) return "*.*";
    std::string joined;
    for (const std::string& p : entries[static_cast<size_t>(index - 1)].second)
        joined += (joined.empty() ? "" : ";") + p;
    return joined.empty() ? "*.*" : joined;
}

// The dialogs return the id of the button that closed them; these two ask for the other dialog
// instead of giving an answer.
bool IsFace(INT_PTR result) {
    return result == IDC_FOD_CATALOGUE || result == IDC_FOD_STANDARD;
}

void PostToMain(UINT command) {
    // Posted rather than sent, so the command runs from the message loop after the request has
    // returned and not inside it. Without a main window it is dropped.
    if (CWnd* main = AfxGetMainWnd()) ::PostMessage(main->m_hWnd, WM_COMMAND, command, 0);
}

} // namespace

// ---- documents -----------------------------------------------------------------------------

std::string& COpenDocFile::LastFolder() {
    static std::string folder;
    return folder;
}

std::string COpenDocFile::StartFolder() {
    // The folder of the document in front, where its neighbours are; else
    // where the user last went; else the documents folder. Only folders that
    // are there: a dialog opening on a missing one would show the root.
    std::error_code ec;
    // The overload with an error code makes a folder that cannot be examined count as missing
    // instead of throwing.
    auto there = [&ec](const std::string& folder) {
        return !folder.empty() && std::filesystem::is_directory(folder, ec);
    };
    if (CVRNApp* app = GetVRNApp())
        if (IAppFrame* frame = app->GetAppFrame())
            if (CDocument* doc = frame->GetActiveDocument(); doc && !doc->GetPathName().empty()) {
                const std::string folder =
                    std::filesystem::path(doc->GetPathName()).parent_path().string();
                if (there(folder)) return folder;
            }
    if (there(LastFolder())) return LastFolder();
    const std::string documents = GetSpecialFolderPath(CSIDL_PERSONAL);
    // The home folder is the last resort and is returned without a test.
    return there(documents) ? documents : GetHomeFolder();
}

INT_PTR COpenDocFile::DoModal(std::string& fileName, DWORD flags, BOOL openDialog,
                              const std::string& filter, int& filterIndex) {
    CWnd* main = AfxGetMainWnd();
    // A name typed without its extension gets the first type's when saving.
    std::string extension;
    if (const auto entries = ParseFileFilter(filter);
        !openDialog && !entries.empty() && !entries.front().second.empty()) {
        const std::string& pattern = entries.front().second.front();
        // Only a plain pattern yields an extension: "*.abc" gives "abc", while "*.*" and "*.ab?"
        // give none. The search starts at 2 to pass over the leading "*.".
        if (pattern.rfind("*.", 0) == 0 && pattern.find_first_of("*?", 2) == std::string::npos)
            extension = pattern.substr(2);
    }
    CFileOpenDlg standard(openDialog, extension.empty() ? nullptr : extension.c_str(), nullptr,
                          OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags,
                          filter.empty() ? nullptr : filter.c_str(), main);
    standard.SetTemplate(openDialog ? IDD_FILEOPEN_OPEN : IDD_FILEOPEN_SAVE, IDC_FOD_NEWDOC);
    standard.m_filterIndex = filterIndex > 0 ? filterIndex : 1;
    if (!fileName.empty()) standard.m_fileName = fileName;
    // The catalogue shows documents only: its button serves the first type.
    const int types = static_cast<int>(ParseFileFilter(filter).size());
    for (int i = 2; i <= types; ++i)
        standard.SetFilterFlag(i, 1, FALSE);
    CFileSelectDlg catalogue(main, IDD_FILESELECT);

    // A reference into the static, so assigning to it is what remembers the folder. The loop works
    // on its own copy, which starts from StartFolder and not from this value.
    std::string& last = LastFolder();
    std::string folder = StartFolder();
    INT_PTR face = IDC_FOD_STANDARD;
    INT_PTR result = IDCANCEL;
    for (;;) {
        if (face == IDC_FOD_STANDARD) {
            standard.SetInitialDir(folder.c_str());
            result = standard.DoModal();
            folder = standard.GetFolder();
        } else {
            catalogue.SetFolder(folder);
            // Read again on each pass, so the catalogue follows the type held by the standard
            // dialog at that moment.
            catalogue.SetFilter(PatternsOf(filter, standard.m_filterIndex));
            result = catalogue.DoModal();
            folder = catalogue.GetFolderPath();
        }
        // The user chose to start a new document another way. The folder is still remembered, but
        // fileName and filterIndex keep the caller's values.
        if (result == IDC_FOD_PAPER || result == IDC_FOD_PURPOSE) {
            last = folder;
            PostToMain(result == IDC_FOD_PAPER ? ID_PAPER_SELECT : ID_NEW_BY_PURPOSE);
            return 0;
        }
        if (result == IDOK || result == IDCANCEL) break;
        // An unexpected result counts as a cancel, so callers meet only IDOK, IDCANCEL or 0.
        if (!IsFace(result)) {
            result = IDCANCEL;
            break;
        }
        // The button ids double as the names of the dialogs. When the loop ends, face still names
        // the dialog that gave the answer, which decides below whose path is read.
        face = result;
    }
    last = folder;
    if (result == IDOK)
        fileName = face == IDC_FOD_STANDARD ? standard.GetPathName() : catalogue.GetPathName();
    // Handed back after a cancel too.
    filterIndex = standard.m_filterIndex;
    return result;
}

// ---- pictures ------------------------------------------------------------------------------

int& COpenGrpFile::PictureMode() {
    static int mode = kCatalogue;
    return mode;
}

std::string& COpenGrpFile::LastFolder() {
    static std::string folder;
    return folder;
}

INT_PTR COpenGrpFile::DoModal(std::string& path, CWnd* parent) {
    static const std::string filter =
        "画像ファイル(*.bmp,*.jpg,*.jpeg,*.tif,*.tiff,*.png)|*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.png|"
        "Bitmap File (*.bmp)|*.bmp|JPEG File (*.jpg,*.jpeg)|*.jpg; *.jpeg|"
        "TIFF File (*.tif,*.tiff)|*.tif; *.tiff|PNG File (*.png)|*.png|全てのファイル(*.*)|*.*||";
    // LastFolder goes in by reference, so the other overload updates this flow's remembered folder
    // directly.
    return DoModal(path, filter, LastFolder(), parent);
}

std::string COpenGrpFile::DefaultFolder() {
    return ExeSubfolder(IDS_MATERIALS_FOLDER);
}

INT_PTR COpenGrpFile::DoModal(std::string& path, const std::string& filter, std::string& folder,
                              CWnd* parent) {
    CGraphicFileOpenDlg standard(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                 filter.c_str(), parent);
    standard.SetCaption("標準-ｲﾒｰｼﾞｵﾌﾞｼﾞｪｸﾄ");
    standard.SetTemplate(IDD_FILEOPEN_PICTURE, 0);
    CPictCatarogDlg catalogue(parent);
    // Written into the caller's variable, so the default is filled in once and later requests
    // start from wherever the user ended.
    if (folder.empty()) folder = DefaultFolder();
    // A reference to the shared setting: switching dialogs here also decides which one the next
    // request opens with, even if this one is cancelled.
    int& mode = PictureMode();
    INT_PTR result = IDCANCEL;
    std::string chosen;
    for (;;) {
        if (mode == kCatalogue) {
            catalogue.SetFolder(folder);
            result = catalogue.DoModal();
            folder = catalogue.GetFolder();
            // Collected on every pass, so after the loop it belongs to the dialog that closed
            // last.
            chosen = catalogue.GetSelectedPath();
        } else {
            standard.SetInitialDir(folder.c_str());
            result = standard.DoModal();
            folder = standard.GetFolder();
            chosen = standard.GetPathName();
        }
        if (result == IDOK || result == IDCANCEL) break;
        // The two dialogs report a switch with different ids: the catalogue with its own
        // IDC_STANDARD, the standard dialog with IDC_FOD_CATALOGUE.
        if (result == CPictCatarogDlg::IDC_STANDARD)
            mode = kStandard;
        else if (result == IDC_FOD_CATALOGUE)
            mode = kCatalogue;
        else {
            result = IDCANCEL;
            break;
        }
    }
    if (result == IDOK) path = chosen;
    return result;
}

// ---- templates -----------------------------------------------------------------------------

std::string& COpenTemplateFile::LastFolder() {
    static std::string folder;
    return folder;
}

std::string COpenTemplateFile::DefaultFolder() {
    return ExeSubfolder(IDS_TEMPLATE_FOLDER);
}

BOOL COpenTemplateFile::DoModal(std::string& path, BOOL openDialog, CWnd* parent) {
    const std::string filter = LoadResourceString(IDS_TEMPLATE_FILE_FILTER);
    CFileOpenDlg standard(openDialog, "qvt", "*.qvt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                          filter.c_str(), parent);
    CFileSelectDlg catalogue(parent, IDD_FILESELECT_TEMPLATE);
    std::string& last = LastFolder();
    // Fills the remembered folder on first use, so the default is stored even if the user then
    // cancels.
    if (last.empty()) last = DefaultFolder();
    std::string folder = last;
    INT_PTR face = openDialog ? IDC_FOD_CATALOGUE : IDC_FOD_STANDARD;
    INT_PTR result = IDCANCEL;
    for (;;) {
        if (face == IDC_FOD_CATALOGUE) {
            catalogue.SetFolder(folder);
            catalogue.SetFilter("*.qvt");
            result = catalogue.DoModal();
            folder = catalogue.GetFolderPath();
        } else {
            standard.SetInitialDir(folder.c_str());
            result = standard.DoModal();
            folder = standard.GetFolder();
        }
        if (result == IDOK || result == IDCANCEL) break;
        // Anything but a switch to the other dialog ends the request as a cancel.
        if (!IsFace(result)) {
            result = IDCANCEL;
            break;
        }
        face = result;
    }
    // Stored before the result is tested, so a cancelled request also moves the starting folder of
    // the next one.
    last = folder;
    if (result != IDOK) return FALSE;
    path = face == IDC_FOD_CATALOGUE ? catalogue.GetPathName() : standard.GetPathName();
    // An OK without a file name still answers FALSE, though path has been overwritten with the
    // empty text by then.
    return !path.empty();
}
