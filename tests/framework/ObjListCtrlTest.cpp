// The object list of the layout pane over a recording label document.
#include "FrameworkTestUtil.h"

#include "framework/controls/ObjListCtrl.h"
#include "objects/model/ObjBase.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraResources.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Host : public CWnd {
public:
    Host() {
        CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    ~Host() override { DestroyWindow(); }
};

// A pane's list over a label with text "A", locked rectangle "B" and barcode
// "C", drawn in that order.
struct Pane {
    // Members are destroyed in reverse order, so the list goes before its parent window, and the
    // document and objects it points to go after both.
    ScopedResourceModule lumora{LumoraResourceModule()};
    RecordingDocument doc;
    std::vector<std::unique_ptr<CObjBase>> owned;
    Host host;
    CObjListCtrl list{nullptr};

    Pane() {
        const struct {
            WORD type;
            const char* name;
            bool locked;
        } objects[] = {{OBJ_TEXT, "A", false}, {OBJ_RECT, "B", true}, {OBJ_BARCODE, "C", false}};
        // Ids follow the drawing order, A 10, B 11, C 12, while the rows run the other way: row 0
        // is C with id 12.
        uint32_t id = 10;
        for (const auto& o : objects) {
            owned.push_back(std::make_unique<CObjBase>(id++, o.type));
            owned.back()->SetName(o.name);
            if (o.locked) owned.back()->Lock();
            // The document gets a raw pointer and owned keeps the object alive. When that vector
            // grows it moves the unique_ptrs, not the objects, so earlier pointers stay valid.
            doc.objects.push_back(owned.back().get());
        }
        ::CreateWindowEx(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_EDITLABELS, 0, 0, 300,
                         200, host.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(2210)),
                         nullptr, nullptr);
        // Finds the control just created by its id under host. It was created without the report
        // and owner-data styles that the tests expect, so these come from the list class.
        EXPECT_TRUE(list.SubclassDlgItem(2210, &host));
        list.SetColumnWidth(0, 180);
        list.SetDocument(&doc);
        // An owner-data list stores no rows; it has to be told how many there are and asks for
        // their content later. The count must match the document, here 3.
        list.SetItemCountEx(static_cast<int>(doc.objects.size()), LVSICF_NOSCROLL);
    }
    RECT Cell(int row, int column) const {
        RECT r;
        list.GetSubItemRect(row, column, LVIR_LABEL, &r);
        return r;
    }
    // Sent straight to the list window. The key flags do not change the key state, so a Ctrl click
    // in these tests also brackets the messages with SetKeyDown.
    void Mouse(UINT message, POINT pt, WPARAM keys = 0) {
        list.SendMessage(message, keys, MAKELPARAM(pt.x, pt.y));
    }
    std::vector<std::string> Selected() const {
        std::vector<std::string> names;
        for (CObjBase* obj : doc.selection)
            names.push_back(obj->GetName());
        return names;
    }
};

POINT Middle(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(ObjListCtrl, IconsByKind) {
    const struct {
        int type, icon;
    } cases[] = {{OBJ_TEXT, 0},     {OBJ_TEXTTRF, 1},   {OBJ_TEXTCIR, 2}, {OBJ_LINE, 3},
                 {OBJ_BEZIER, 3},   {OBJ_SHAPESMPL, 4}, {OBJ_GRAPHIC, 5}, {OBJ_ELLIPSE, 6},
                 {OBJ_RECT, 7},     {OBJ_EDGE, 8},      {OBJ_GROUP, 9},   {OBJ_QRCODE, 10},
                 {OBJ_BARCODE, 11}, {OBJ_TABLE, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CObjListCtrl::IconOfType(c.type), c.icon) << c.type;
}

TEST(ObjListCtrl, RowsShowTheTopmostObjectFirst) {
    Pane p;
    EXPECT_EQ(p.list.GetStyle() &
                  (LVS_TYPEMASK | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER),
              UINT{LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER});
    ASSERT_NE(p.list.m_imageList->GetSafeHandle(), nullptr);
    EXPECT_EQ(p.list.m_imageList->GetImageCount(), 12);
    EXPECT_EQ(p.list.GetImageList(LVSIL_SMALL), p.list.m_imageList->m_hImageList);
    char title[32] = {};
    LVCOLUMN col{LVCF_TEXT, 0, 0, title, sizeof(title), 0};
    p.list.SendMessage(LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    EXPECT_STREQ(title, "ロック");
    EXPECT_GT(p.list.GetColumnWidth(1), 0);

    // With three objects row r shows objects[2 - r], so row 0 is C, the last one drawn. The lock
    // of B is a text mark here, though it is painted as a circle.
    const struct {
        int row;
        const char* name;
        const char* lock;
        int icon;
        LPARAM id;
    } rows[] = {{0, "C", "", 11, 12}, {1, "B", "丸", 7, 11}, {2, "A", "", 0, 10}};
    for (const auto& r : rows) {
        EXPECT_EQ(p.list.GetItemText(r.row, 0), r.name);
        EXPECT_EQ(p.list.GetItemText(r.row, 1), r.lock);
        // What the list is told for the row, asked as the list asks.
        char buffer[64] = {};
        // Built by hand and sent to the parent, as a list control does; Host has no handler, so
        // the message is reflected to the list. The mask asks for text and image, but the id and
        // the state are filled in as well.
        NMLVDISPINFO di{};
        di.hdr = NMHDR{p.list.m_hWnd, 2210, LVN_GETDISPINFO};
        di.item.mask = LVIF_TEXT | LVIF_IMAGE;
        di.item.iItem = r.row;
        di.item.pszText = buffer;
        di.item.cchTextMax = sizeof(buffer);
        p.host.SendMessage(WM_NOTIFY, 2210, reinterpret_cast<LPARAM>(&di));
        EXPECT_EQ(di.item.iImage, r.icon);
        EXPECT_EQ(di.item.lParam, r.id);
        EXPECT_TRUE(di.item.mask & LVIF_STATE);
        EXPECT_EQ(di.item.state, 0u);
    }
    // The shown selection is the label view's.
    p.doc.SelectObj(p.doc.objects[0], FALSE);
    EXPECT_EQ(p.list.GetItemState(2, LVIS_SELECTED), 0u); // the list's own state is untouched
    NMLVDISPINFO di{};
    di.hdr = NMHDR{p.list.m_hWnd, 2210, LVN_GETDISPINFO};
    di.item.iItem = 2;
    p.host.SendMessage(WM_NOTIFY, 2210, reinterpret_cast<LPARAM>(&di));
    EXPECT_EQ(di.item.state, UINT{LVIS_SELECTED});
    // Rows past the objects are left alone.
    di = NMLVDISPINFO{};
    di.hdr = NMHDR{p.list.m_hWnd, 2210, LVN_GETDISPINFO};
    // Row 3 would reverse to index 3 - 1 - 3 = -1, so the row has to be checked before an object
    // is looked up. A mask still 0 shows that nothing was answered.
    di.item.iItem = 3;
    p.host.SendMessage(WM_NOTIFY, 2210, reinterpret_cast<LPARAM>(&di));
    EXPECT_EQ(di.item.mask, 0u);
}

TEST(ObjListCtrl, LockedRowsShowACircleAndKeepTheirName) {
    Pane p;
    p.list.Invalidate();
    p.list.UpdateWindow();
    const QImage img = BackBufferOf(p.list.m_hWnd);
    // QRgb and COLORREF keep red and blue in opposite byte order; rebuilding the value lets it be
    // compared with RGB() and GetSysColor().
    auto pixel = [&img](int x, int y) {
        const QRgb c = img.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    // The circle sits in a square at the cell's left, 1 pixel inside.
    const RECT locked = p.Cell(1, 1);
    const int mid = (locked.top + locked.bottom) / 2;
    // One pixel stays free above and below. For a cell 18 high the diameter is 16: left + 1 is the
    // black outline, left + 8 the white inside, and left + 18 lies beyond the circle.
    const int diameter = locked.bottom - locked.top - 2;
    EXPECT_EQ(pixel(locked.left + 1, mid), RGB(0, 0, 0));
    EXPECT_EQ(pixel(locked.left + diameter / 2, mid), RGB(255, 255, 255));
    ASSERT_GT(locked.right - locked.left, diameter + 3);
    EXPECT_EQ(pixel(locked.left + diameter + 2, mid), RGB(255, 255, 255));
    const RECT open = p.Cell(0, 1);
    const int openMid = (open.top + open.bottom) / 2;
    for (int x = open.left; x < open.left + diameter + 2; ++x)
        EXPECT_EQ(pixel(x, openMid), GetSysColor(COLOR_WINDOW)) << x;

    // The locked row cannot be edited; another row renames its object.
    EXPECT_EQ(p.list.EditLabel(1), nullptr);
    HWND edit = p.list.EditLabel(0);
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, "バーコード1");
    ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(p.doc.calls, (std::vector<std::string>{"RenameObj バーコード1"}));
    EXPECT_EQ(p.list.GetItemText(0, 0), "バーコード1");
    // A cancelled edit renames nothing.
    edit = p.list.EditLabel(2);
    ASSERT_NE(edit, nullptr);
    ::SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(p.doc.calls.size(), 1u);
}

TEST(ObjListCtrl, ClicksBandsAndSpaceSelectInTheLabelView) {
    Pane p;
    const POINT name1 = Middle(p.Cell(1, 0));
    // Row 1 is B. A plain click records SelectObj with 0, which replaces the selection; the Ctrl
    // click below records 1, which adds to it.
    p.Mouse(WM_LBUTTONDOWN, name1, MK_LBUTTON);
    p.Mouse(WM_LBUTTONUP, name1);
    EXPECT_EQ(p.Selected(), (std::vector<std::string>{"B"}));
    SetKeyDown(VK_CONTROL, true);
    const POINT name0 = Middle(p.Cell(0, 0));
    p.Mouse(WM_LBUTTONDOWN, name0, MK_LBUTTON | MK_CONTROL);
    p.Mouse(WM_LBUTTONUP, name0, MK_CONTROL);
    SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(p.Selected(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(p.doc.calls, (std::vector<std::string>{"SelectObj B 0", "SelectObj C 1"}));

    // A band over row 0, then another with Ctrl over row 2: the label view
    // ends with exactly those two objects.
    p.doc.calls.clear();
    // These points lie in the lock column, beside the name cells used for the clicks above.
    // Pressing and moving there opens a band.
    const POINT lock0 = Middle(p.Cell(0, 1)), lock2 = Middle(p.Cell(2, 1));
    p.Mouse(WM_LBUTTONDOWN, lock0, MK_LBUTTON);
    p.Mouse(WM_MOUSEMOVE, POINT{lock0.x + 10, lock0.y}, MK_LBUTTON);
    // While the band is open the list holds the capture, so the release reaches it wherever the
    // pointer is. Flag and capture must both be gone once the button is up.
    EXPECT_EQ(p.list.m_marquee, 1);
    EXPECT_EQ(GetCapture(), p.list.m_hWnd);
    p.Mouse(WM_LBUTTONUP, POINT{lock0.x + 10, lock0.y});
    EXPECT_EQ(p.list.m_marquee, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(p.Selected(), (std::vector<std::string>{"C"}));
    SetKeyDown(VK_CONTROL, true);
    p.Mouse(WM_LBUTTONDOWN, lock2, MK_LBUTTON | MK_CONTROL);
    p.Mouse(WM_MOUSEMOVE, POINT{lock2.x + 10, lock2.y}, MK_LBUTTON | MK_CONTROL);
    p.Mouse(WM_LBUTTONUP, POINT{lock2.x + 10, lock2.y}, MK_CONTROL);
    SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(p.Selected(), (std::vector<std::string>{"C", "A"}));
    // A band clears the view's selection and adds the chosen objects again with 1. For the Ctrl
    // band that means C, kept from the first band, and then A.
    EXPECT_EQ(p.doc.calls,
              (std::vector<std::string>{"ClearSelection", "SelectObj C 1", "ClearSelection",
                                        "SelectObj C 1", "SelectObj A 1"}));

    // Space acts on the focused row as a click does.
    p.doc.calls.clear();
    // Sets the focus without selecting the row, so Space is seen to work from the focus alone.
    p.list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    p.list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(p.Selected(), (std::vector<std::string>{"B"}));
    p.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0); // other keys select nothing in the view
    EXPECT_EQ(p.doc.calls, (std::vector<std::string>{"SelectObj B 0"}));
}

} // namespace
