// Link mode of the label document: one merge-table row per label, the
// design kept on the first label of each side, the automatic assignment of
// objects to columns, and column titles read beside templates.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "document/DocApp.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjVisitor.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"

namespace {

// Counts bytes of the file's code page 932 text, before the conversion to UTF-8, which may make a
// title longer.
constexpr size_t kMaxTitleBytes = 800;

bool IsPhoneQR(const CObjBase* obj) {
    // The type number alone does not settle the class: the dynamic_cast must succeed before the
    // static_cast is used, and an object that fails it does not count as a phone code.
    return obj->GetType() == OBJ_QRCODE && dynamic_cast<const CObjQRCode*>(obj) &&
           static_cast<const CObjQRCode*>(obj)->GetKind() != 0;
}

class LinkableCollector : public CDMObjVisitor {
public:
    explicit LinkableCollector(BOOL withoutPhoneQR) : m_withoutPhoneQR(withoutPhoneQR) {}
    BOOL Visit(CObjBase* obj) override {
        if (obj->IsLinkable() && !(m_withoutPhoneQR && IsPhoneQR(obj))) found.push_back(obj);
        return FALSE;
    }
    std::vector<CObjBase*> found;

private:
    BOOL m_withoutPhoneQR;
};

// Reading order: by the horizontal centre (narrower first), then stably by
// the vertical centre.
bool AlignByX(const CObjBase* a, const CObjBase* b) {
    const RECT& ra = a->GetHeader().rect;
    const RECT& rb = b->GetHeader().rect;
    // Whole-number centres: edges 10 and 21 give 15, so objects half a unit apart count as level
    // and the narrower one goes first.
    const int ca = (ra.left + ra.right) / 2, cb = (rb.left + rb.right) / 2;
    if (ca != cb) return ca < cb;
    return (ra.right - ra.left) < (rb.right - rb.left);
}

bool AlignByY(const CObjBase* a, const CObjBase* b) {
    const RECT& ra = a->GetHeader().rect;
    const RECT& rb = b->GetHeader().rect;
    // Leaves equal centres undecided, so that a stable sort keeps the order AlignByX gave them.
    return (ra.top + ra.bottom) / 2 < (rb.top + rb.bottom) / 2;
}

// The object's own content: a text's text, a picture's file path, a QR
// code's or a barcode's data.
std::string LinkContent(CObjBase* obj) {
    switch (obj->GetType()) {
    case OBJ_TEXT:
        return static_cast<CObjText*>(obj)->GetText();
    case OBJ_GRAPHIC:
        return static_cast<CObjGraphic*>(obj)->GetPath();
    case OBJ_QRCODE:
        if (auto* qr = dynamic_cast<CObjQRCode*>(obj)) return qr->GetContent().BuildText();
        return std::string();
    case OBJ_BARCODE:
        if (auto* bar = dynamic_cast<CObjBarcode*>(obj)) {
            // GetBarcodeData fills both strings, but only the text is content; the font is
            // dropped.
            std::string font, text;
            bar->GetBarcodeData(font, text);
            return text;
        }
        return std::string();
    default:
        return std::string();
    }
}

} // namespace

// Looks only at the sets that hold the design in link mode, 1 for the front and n + 1 for the
// back. Front objects come first, and front receives their number, so the back ones start at that
// index. The pointers still belong to the sets.
std::vector<CObjBase*> CVRNDoc::CollectLinkable(BOOL withoutPhoneQR, int* front) {
    const int n = GetLabelCount();
    LinkableCollector collector(withoutPhoneQR);
    if (CDMObjSet* set = m_objSets.FindSet(1)) set->Accept(collector);
    if (front) *front = static_cast<int>(collector.found.size());
    // Without labels n + 1 would be 1, and the first set would be collected twice.
    if (n > 0)
        if (CDMObjSet* set = m_objSets.FindSet(n + 1)) set->Accept(collector);
    return collector.found;
}

// Front must not exceed the number of objects, as it splits the list in two. Each side is sorted
// on its own, so the front's objects get the lower columns.
void CVRNDoc::AutoAssignColumns(std::vector<CObjBase*>& objects, int front) {
    m_mergeTable.SetDefaultTitles();
    auto order = [](std::vector<CObjBase*>::iterator first, std::vector<CObjBase*>::iterator last) {
        // The later sort decides first, so rows come before places within a row. Centres A
        // (300,100), B (100,100) and C (50,200) go to C, B, A by x and then to B, A, C by y,
        // giving B column 0.
        std::stable_sort(first, last, AlignByX);
        std::stable_sort(first, last, AlignByY);
    };
    order(objects.begin(), objects.begin() + front);
    order(objects.begin() + front, objects.end());
    for (size_t i = 0; i < objects.size(); ++i) {
        CObjBase* obj = objects[i];
        const int column = static_cast<int>(i);
        if (column < CTextTable::kColumns) {
            m_mergeTable.SetColumnTitle(column, obj->GetName());
            std::string content = LinkContent(obj);
            // Only the first line goes into the cell: "Anna" followed by a line break and "Smith"
            // gives "Anna". Without a break the search returns npos, which min turns into the
            // length, and nothing is erased.
            content.erase(std::min(content.find_first_of("\r\n"), content.size()));
            if (!content.empty()) m_mergeTable.SetCell(column, 0, content);
        }
        obj->GetLink().SetColumn(column);
    }
}

BOOL CVRNDoc::ToggleLinkMode(BOOL interactive) {
    if (!IsGridLayout()) return FALSE;
    const int n = GetLabelCount();
    IDocumentApp& app = GetDocumentApp();
    if (IsLinkMode()) {
        GetCurrentLabelNo();
        m_printConfig.ResetPrintRange();
        SetModifiedFlag();
        m_mergeTable.SetLinkMode(0);
    } else {
        auto hasObjects = [this](int k) {
            CDMObjSet* set = m_objSets.FindSet(k);
            return set && set->HasObjects();
        };
        bool others = false;
        // Looks at the labels that link mode will empty: with n = 10 these are 2 to 10 and 12 to
        // 20. The warning comes before any change, so refusing it leaves the document as it was.
        for (int k = 2; k <= 2 * n && !others; ++k)
            if (k != n + 1 && hasObjects(k)) others = true;
        if (others) {
            if (app.RunLinkEnableWarning() != IDOK) return FALSE;
        }
        m_mergeTable.SetLinkMode(1);
        m_mergeTable.BuildPrintRows();
        int front = 0;
        std::vector<CObjBase*> objects = CollectLinkable(TRUE, &front);
        // LoadColumnTitles passes FALSE, because the automatic assignment would overwrite the
        // titles it has just read. The warning above appears in either case.
        if (interactive) {
            if (objects.empty()) {
                // Only a Yes goes on to drop the other labels' designs.
                if (AfxMessageBox(IDP_LINK_NO_OBJECTS, MB_YESNO) != IDYES) {
                    m_mergeTable.SetLinkMode(0);
                    return FALSE;
                }
            } else if (AfxMessageBox(IDP_LINK_AUTO_ASSIGN, MB_ICONQUESTION | MB_YESNO) == IDYES) {
                AutoAssignColumns(objects, front);
            }
        }
        for (int k = 1; k <= 2 * n; ++k)
            if (k != 1 && k != n + 1) m_objSets.DeleteSetById(k);
        m_printConfig.ResetCellChoices();
        SetModifiedFlag();
        // The label being edited may have lost its set just now, so editing moves to the one that
        // keeps the design on this side.
        SetCurrentLabelNo(GetFirstLabelOfSide());
        app.SendToMainFrame(WM_VRN_LINK_MODE_CHANGED, 1, 0, false);
        app.DrawMenuBar();
    }
    app.ShowCurrentGuideStep();
    // Sent on entering and on leaving, with the new state in the last value; the message with 1
    // above goes out only on entering.
    app.SendToMainFrame(WM_VRN_LINK_MODE_CHANGED, 0, IsLinkMode() ? 1 : 0, false);
    UpdateViews(nullptr, HINT_LINK);
    return TRUE;
}

BOOL CVRNDoc::SetLinkTableCursor(int column, int row) {
    const int n = GetLabelCount();
    if (n <= 0) return FALSE;
    const int previous = m_linkGridRow;
    m_linkGridColumn = column;
    m_linkGridRow = row;
    // Tells whether the cursor moved to another block of n rows, one block per sheet of labels.
    // With n = 10, going from row 9 to 10 gives TRUE and from 10 to 19 gives FALSE. Without labels
    // nothing is stored.
    return row / n != previous / n;
}

// An object whose name matches no title gets the negative column and so loses its old binding.
// Phone codes are included here, unlike in the automatic assignment. The result counts the objects
// that found a column.
int CVRNDoc::RelinkByTitles() {
    int linked = 0;
    for (CObjBase* obj : CollectLinkable(FALSE)) {
        const int column = m_mergeTable.FindColumnByTitle(obj->GetName().c_str());
        obj->GetLink().SetColumn(column);
        if (column >= 0) ++linked;
    }
    return linked;
}

void CVRNDoc::MoveLinksWithTitles(const std::vector<int32_t>& titleOrder) {
    // A column's title names what it feeds (the automatic assignment titles
    // each column after its object), and the grid, the link dialogs and the
    // user read the pairing by it: a binding left at its place would print
    // the data of the title now standing there.
    if (!CTextTable::IsPermutation(titleOrder)) return;
    LinkableCollector collector(FALSE);
    // Covers all the sets, not just the two design labels, since any of them may hold bindings.
    for (int i = 0; i < m_objSets.GetSetCount(); ++i)
        if (CDMObjSet* set = m_objSets.GetSetAt(i)) set->Accept(collector);
    for (CObjBase* obj : collector.found) {
        const int column = obj->GetLink().GetColumn();
        // The list gives the old column for each new place. With {2, 0, 1}, an object bound to 2
        // moves to 0, one bound to 0 to 1, and one bound to 1 to 2. A column not in the list, such
        // as a negative one, stays.
        const auto at = std::find(titleOrder.begin(), titleOrder.end(), column);
        if (at != titleOrder.end())
            obj->GetLink().SetColumn(static_cast<int>(at - titleOrder.begin()));
    }
}

void CVRNDoc::LoadColumnTitles(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The defaults go in first, so columns beyond the last line of the file do not keep titles
    // from an earlier one.
    m_mergeTable.SetDefaultTitles();
    size_t pos = 0;
    for (int i = 0; pos < bytes.size(); ++i) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A blank line ends the list, even if more lines follow.
        if (line.empty()) break;
        const bool tooLong = line.size() > kMaxTitleBytes;
        // Cut at the last whole character within the limit.
        size_t keep = 0;
        while (keep < line.size()) {
            const size_t len = Cp932CharLength(line, keep);
            // With 799 bytes kept and a two-byte character next, 801 exceeds 800 and the title
            // ends at 799; half a character would not convert.
            if (keep + len > kMaxTitleBytes) break;
            keep += len;
        }
        if (i < CTextTable::kColumns)
            m_mergeTable.SetColumnTitle(i, Cp932ToUtf8(line.substr(0, keep)));
        // An overlong line still supplies its shortened title, but the lines after it are not
        // read.
        if (tooLong) break;
    }
    // Objects are bound to the new titles before link mode is turned on. If that is refused, the
    // titles and the bindings stay.
    RelinkByTitles();
    if (!IsLinkMode()) ToggleLinkMode(FALSE);
}
