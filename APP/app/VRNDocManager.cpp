#include "APP/app/VRNDocManager.h"

#include "APP/app/OpenFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/sys/ChildProcess.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/docview/Document.h"

IMPLEMENT_DYNAMIC(CVRNDocManager, CDocManager)

namespace fs = std::filesystem;

namespace {

// Text for an XML text node or attribute.
std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A desktop entry's Exec wants its program quoted when it holds blanks or
// reserved characters; inside quotes '"', '`', '$' and '\' are escaped.
std::string DesktopQuote(const std::string& path) {
    bool plain = !path.empty();
    for (char c : path)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' ||
              c == '_'))
            plain = false;
    if (plain) return path;
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') {
            out += "%%";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

bool WriteWhole(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

// Writes the file unless it holds the text already: a start that finds its
// registration in place leaves the files, and the caches built from them,
// alone. False when the file could not be written.
bool WriteIfDifferent(const fs::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string held((std::istreambuf_iterator<char>(in)), {});
            if (held == text) return true;
        }
    }
    return WriteWhole(path, text);
}

// A cache is stale when it is missing or older than the file it is built
// from: a start that wrote the file, or one before it that left the
// refresh to a later start, refreshes it.
bool CacheIsStale(const fs::path& cache, const fs::path& source) {
    std::error_code ec;
    const auto built = fs::last_write_time(cache, ec);
    if (ec) return true;
    const auto written = fs::last_write_time(source, ec);
    return !ec && built < written;
}

// Runs a desktop database tool when it exists; nothing when it does not.
void RunTool(const std::vector<std::string>& argv) {
    CChildProcess child;
    if (child.Start(argv)) child.Wait(10000);
}

std::string ProgramPath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("Lumora") : self.string();
}

// The text between the prefix's quote and the next quote; false without one.
bool QuotedAt(const std::string& text, size_t at, std::string& value, size_t& end) {
    if (at >= text.size() || text[at] != '"') return false;
    const size_t close = text.find('"', at + 1);
    if (close == std::string::npos) return false;
    value = text.substr(at + 1, close - at - 1);
    end = close + 1;
    return true;
}

} // namespace

bool AddDefaultApplication(const std::string& listPath, const std::vector<std::string>& mimes,
                           const std::string& desktopId) {
    std::vector<std::string> lines;
    {
        std::ifstream in(listPath);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    // Find [Default Applications]; a type already named there keeps its choice.
    const std::string heading = "[Default Applications]";
    size_t section = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == heading) section = i;
    if (section == lines.size()) {
        lines.emplace_back("[Default Applications]");
        section = lines.size() - 1;
    }
    size_t end = section + 1;
    while (end < lines.size() && !(lines[end].size() > 0 && lines[end][0] == '['))
        ++end;
    bool changed = false;
    for (const std::string& mime : mimes) {
        bool present = false;
        for (size_t i = section + 1; i < end; ++i)
            if (lines[i].rfind(mime + "=", 0) == 0) present = true;
        if (present) continue;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), mime + "=" + desktopId);
        ++end;
        changed = true;
    }
    if (!changed) return true;
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return WriteWhole(listPath, text);
}

std::string CVRNDocManager::MimeTypeOf(const std::string& typeId) {
    std::string out = "application/x-";
    for (char c : typeId)
        out += c == '.' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string CVRNDocManager::DesktopFilePath() {
    return GetXdgDataHome() + "/applications/lumora.desktop";
}

std::string CVRNDocManager::MimePackagePath() {
    return GetXdgDataHome() + "/mime/packages/lumora.xml";
}

void CVRNDocManager::RegisterShellFileTypes(BOOL) {
    // One MIME type per type id; templates sharing an id share the type.
    struct Type {
        std::string mime, name, ext;
        std::vector<std::string> exts;
    };
    std::vector<Type> types;
    for (const auto& t : m_templates) {
        std::string id, name, ext;
        if (!t->GetDocString(id, CDocTemplate::regFileTypeId) || id.empty()) continue;
        t->GetDocString(name, CDocTemplate::regFileTypeName);
        t->GetDocString(ext, CDocTemplate::filterExt);
        const std::string mime = MimeTypeOf(id);
        auto it =
            std::find_if(types.begin(), types.end(), [&](const Type& x) { return x.mime == mime; });
        if (it == types.end()) {
            types.push_back({mime, name.empty() ? id : name, ext, {}});
            it = types.end() - 1;
        }
        if (!ext.empty()) it->exts.push_back(ext);
    }
    if (types.empty()) return;

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const Type& t : types) {
        xml += "  <mime-type type=\"" + XmlEscape(t.mime) + "\">\n";
        xml += "    <comment>" + XmlEscape(t.name) + "</comment>\n";
        for (const std::string& e : t.exts)
            xml += "    <glob pattern=\"*" + XmlEscape(e) + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    if (!WriteIfDifferent(MimePackagePath(), xml)) return;

    std::string mimeList;
    for (const Type& t : types)
        mimeList += t.mime + ";";
    const std::string desktop = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Lumora\n"
                                "GenericName=Label Designer\n"
                                "GenericName[ja]=ラベル作成\n"
                                "Comment=Design and print labels, stickers, cards and disc labels\n"
                                "Comment[ja]=ラベル・シール・カードのデザインと印刷\n"
                                "Exec=" +
                                DesktopQuote(ProgramPath()) +
                                " %F\n"
                                "Terminal=false\n"
                                "Categories=Office;Graphics;\n"
                                "MimeType=" +
                                mimeList + "\n";
    if (!WriteIfDifferent(DesktopFilePath(), desktop)) return;

    if (!m_cacheRefreshDeferred) RefreshShellCaches();
    // Our own types open with us unless the user chose otherwise already.
    std::vector<std::string> mimes;
    for (const Type& t : types)
        mimes.push_back(t.mime);
    AddDefaultApplication(GetXdgConfigHome() + "/mimeapps.list", mimes, "lumora.desktop");
}

void CVRNDocManager::RefreshShellCaches() {
    // The caches are the desktop's business; refresh them when their tools
    // exist. Each tool reads the whole folder and costs more than the rest of
    // a start, so only a cache older than our file is refreshed.
    const std::string data = GetXdgDataHome();
    if (CacheIsStale(data + "/mime/mime.cache", MimePackagePath()))
        RunTool({"update-mime-database", data + "/mime"});
    if (CacheIsStale(data + "/applications/mimeinfo.cache", DesktopFilePath()))
        RunTool({"update-desktop-database", data + "/applications"});
}

CDocument* CVRNDocManager::OpenDocumentFile(const char* path) {
    if (!path || !*path) return nullptr;
    // The name as stored on disk, when only its case differs.
    std::string full = path;
    std::error_code ec;
    const fs::path abs = fs::absolute(full, ec);
    if (!ec) full = abs.lexically_normal().string();
    if (!fs::exists(full, ec)) {
        const std::string found = FindPathCaseInsensitive(full);
        if (!found.empty()) full = found;
    }
    BOOL alreadyOpen = FALSE;
    CDocument* doc = OpenDocumentPath(full, alreadyOpen);
    m_fileType = 1;
    return doc;
}

CDocument* CVRNDocManager::OpenDocumentPath(const std::string& input, BOOL& alreadyOpen) {
    alreadyOpen = FALSE;
    // A leading quote goes; the path ends at its last quote.
    std::string path = input;
    if (!path.empty() && path.front() == '"') path.erase(0, 1);
    const size_t quote = path.rfind('"');
    if (quote != std::string::npos) path.erase(quote);
    if (path.size() > 4096) return nullptr;
    std::error_code ec;
    const fs::path abs = fs::absolute(path, ec);
    if (!ec) path = abs.lexically_normal().string();

    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const auto& t : m_templates) {
        CDocument* match = nullptr;
        const auto c = t->MatchDocType(path, match);
        if (c == CDocTemplate::yesAlreadyOpen) {
            AfxMessageBox("このファイルは既に開かれています。", MB_ICONINFORMATION);
            alreadyOpen = TRUE;
            open = match;
            break;
        }
        if (c > bestMatch) {
            bestMatch = c;
            best = t.get();
        }
    }
    if (open) {
        CWnd* main = AfxGetMainWnd();
        if (auto* frame = dynamic_cast<CFrameWnd*>(main)) frame->ActivateFrame(-1);
        return open;
    }
    if (!best) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK);
        return nullptr;
    }
    return best->OpenDocumentFile(path.c_str(), TRUE);
}

BOOL CVRNDocManager::DoPromptFileName(std::string& fileName, UINT, DWORD flags, BOOL openDialog,
                                      CDocTemplate* docTemplate) {
    // The caller's type only, when it names one: a label document saved
    // under another type's extension would be a file that type cannot read.
    const std::string filter = FileFilter(docTemplate);
    int filterIndex = openDialog ? m_fileType : 1;
    const INT_PTR result = COpenDocFile::DoModal(fileName, flags, openDialog, filter, filterIndex);
    m_fileType = filterIndex;
    return result == IDOK && !fileName.empty();
}

void CVRNDocManager::OnFileOpen() {
    OpenWithFileType(1);
}

void CVRNDocManager::OpenWithFileType(int index) {
    m_fileType = index;
    std::string name;
    if (!DoPromptFileName(name, 57601, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name.c_str());
}

CDocument* CVRNDocManager::PromptAndOpen(CDocTemplate* docTemplate) {
    m_fileType = 1;
    std::string name;
    if (!DoPromptFileName(name, 57601, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                          TRUE, docTemplate))
        return nullptr;
    CWinApp* app = AfxGetApp();
    return app ? app->OpenDocumentFile(name.c_str()) : nullptr;
}

BOOL CVRNDocManager::OnDDECommand(const char* commandText) {
    if (!commandText) return FALSE;
    CWinApp* app = AfxGetApp();
    CWnd* main = app && app->m_pMainWnd ? app->m_pMainWnd : AfxGetMainWnd();
    if (main && main->m_hWnd && !::IsWindowEnabled(main->m_hWnd)) return FALSE;
    const std::string command = commandText;
    enum { Open, Print, PrintTo } kind;
    size_t at;
    if (command.rfind("[open(", 0) == 0) {
        kind = Open;
        at = 6;
    } else if (command.rfind("[print(", 0) == 0) {
        kind = Print;
        at = 7;
    } else if (command.rfind("[printto(", 0) == 0) {
        kind = PrintTo;
        at = 9;
    } else {
        return FALSE;
    }
    std::string file;
    size_t end = 0;
    if (!QuotedAt(command, at, file, end)) return FALSE;
    if (kind == PrintTo) {
        // "file","printer","driver","port": all three must be there.
        std::string printer, driver, port;
        size_t p = end;
        for (std::string* field : {&printer, &driver, &port}) {
            if (command.compare(p, 1, ",") != 0) return FALSE;
            if (!QuotedAt(command, p + 1, *field, p)) return FALSE;
        }
    }
    if (!app) return FALSE;
    if (kind == Open) {
        if (main && main->m_hWnd) {
            main->ShowWindow(::IsIconic(main->m_hWnd) ? SW_RESTORE : SW_SHOW);
            ::SetForegroundWindow(main->m_hWnd);
        }
        app->OpenDocumentFile(file.c_str());
        return TRUE;
    }
    CDocument* doc = app->OpenDocumentFile(file.c_str());
    main = app->m_pMainWnd ? app->m_pMainWnd : AfxGetMainWnd();
    if (main && main->m_hWnd) main->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    if (doc) {
        // The printed document goes again, also when it had been open before.
        for (const auto& t : m_templates)
            if (t->GetDocument() == doc) t->CloseAllDocuments(FALSE);
    }
    if (main && main->m_hWnd) main->PostMessage(WM_CLOSE);
    return TRUE;
}
