// Saving the current label as a template file, with the merge table's column
// titles beside it, so that placing the template later links its objects to
// columns of the same names.
#include <string>

#include "APP/app/OpenFiles.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/VRNTemplateDoc.h"
#include "merge/TextTable.h"
#include "objects/model/ObjSet.h"
#include "platform/archive/AtomicSave.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// "name.qvt" -> "name.qvl".
std::string TitlesPathOf(const std::string& templatePath) {
    std::string titles = templatePath;
    const size_t dot = titles.find_last_of('.');
    const size_t slash = titles.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) titles.erase(dot);
    return titles + ".qvl";
}

} // namespace

void CVRNLabelView::SaveAsTemplate() {
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0 || !doc->GetLabelShape()) return;
    std::string path;
    if (!COpenTemplateFile::DoModal(path, FALSE, this)) return;
    EndTransformMode();
    CWaitCursor wait;
    CVRNTemplateDoc templ(1, &doc->GetMergeTable(), &doc->GetFormFields());
    templ.SetLabelShape(doc->GetLabelShape());
    templ.m_faceAngle = GetFaceAngle();
    templ.m_trailerMode = 0;
    CDMObjSet* set = GetObjSet();
    if (set) templ.BorrowObjects(*set);
    BOOL saved = FALSE;
    try {
        saved = templ.OnSaveDocument(path);
    } catch (CException&) {
        saved = FALSE;
    }
    templ.ReleaseBorrowed();
    if (!saved) return;
    // One title a line, as the reader of the titles takes them.
    const CTextTable& table = doc->GetMergeTable();
    try {
        SaveFileAtomically(TitlesPathOf(path), [&](CFile& file) {
            for (int c = 0; c < CTextTable::kColumns; ++c) {
                const char* title = table.GetColumnTitle(c);
                const std::string line = Utf8ToCp932(title ? title : "") + "\r\n";
                file.Write(line.data(), static_cast<UINT>(line.size()));
            }
        });
    } catch (CException&) {
        AfxMessageBox(IDP_WRITE_FAILED, MB_ICONERROR);
    }
}
