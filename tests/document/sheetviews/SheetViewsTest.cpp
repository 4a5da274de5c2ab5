// The sheet views: the page fitted into the window, layout editing with the
// mouse, the paper preview's clicks, the design settings' clicks and
// drawing, and the design-setting dialog around them.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <set>

#include "QtTestApplication.h"
#include "framework/printing/PRUILabelDlg.h"
#include "framework/printing/ViewIsotropicPreview.h"
#include "framework/printing/ViewIsotropicPrintCfg.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/WindowGrab.h"
#include "tests/document/DocAppRecorder.h"
#include "tests/document/LabelDocTestUtil.h"

using namespace doctest;

namespace {

// Registered during static initialisation, so the application is set up before the first test
// runs. googletest takes ownership of the environment and deletes it, so kApp must not be deleted
// here.
const auto* const kApp = testing::AddGlobalTestEnvironment(new QtTestApplication);

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kViewId = 100;

// The parent of the views: records what they send and plays the paper
// dialog for the preview.
class Host : public CWnd, public IPaperPreviewHost {
public:
    Host() {
        // Each handler copies m, because the loop variable is gone by the time a message arrives.
        // It also keeps this, so the host has to stay at the same address while its handlers can
        // run.
        for (UINT m : {WM_VRN_LAYOUT_CHANGED, WM_VRN_PREVIEW_LABEL_SELECTED})
            MapMessage(m, [this, m](WPARAM, LPARAM) {
                received.push_back(m);
                return LRESULT(0);
            });
    }
    // The preview asks this while painting and on clicks, so a test changes the view's behaviour
    // by writing selection and needs no real dialog.
    BOOL HasPaperSelection() override { return selection; }
    std::vector<UINT> received;
    BOOL selection = TRUE;
};

// The main frame's active document is the test's.
class ActiveDocApp : public DocAppRecorder {
public:
    ActiveDocApp(std::vector<std::string>* log, CDocument* doc) : DocAppRecorder(log), m_doc(doc) {}
    CDocument* GetActiveDocument() override { return m_doc; }

private:
    // Not owned. It may be null, which stands for a program with no document open.
    CDocument* m_doc;
};

// Swaps in an ActiveDocApp for one scope and puts the previous application back at the end.
// Declare it after the document it hands out, so that it is destroyed first and the pointer does
// not outlive the document.
class ScopedActiveDocument {
public:
    explicit ScopedActiveDocument(CDocument* doc)
        : m_previous(SetDocumentApp(std::make_unique<ActiveDocApp>(&m_log, doc))) {}
    ~ScopedActiveDocument() { SetDocumentApp(std::move(m_previous)); }

private:
    // Must stay declared before m_previous: members are initialised in declaration order, and the
    // initialiser of m_previous already passes the address of this log to the new application.
    std::vector<std::string> m_log;
    std::unique_ptr<IDocumentApp> m_previous;
};

// An A4 paper with two free labels side by side, none selected.
void MakeFreePaper(CFormEditDoc& paper) {
    CLabelFormManager& m = paper.GetFormManager();
    m.m_formInfo.m_layoutKind = 0;
    m.m_paperInfo.m_width = 2100;
    m.m_paperInfo.m_height = 2970;
    // The arguments are left, top, right and bottom in 0.1 mm. Both labels are 800 x 600 with a
    // gap of 100 between them, and they get the indexes 0 and 1 that the tests use.
    m.m_freeManager.AddRect(200, 200, 1000, 800, 0);
    m.m_freeManager.AddRect(1100, 200, 1900, 800, 0);
    m.m_freeManager.ClearSelection();
}

// An A4 grid of 2 x 5 labels of 80 x 50 mm: front labels 0-9, back 10-19.
void UseTenLabels(CVRNDoc& doc) {
    UseGridPaper(doc, "ten", 2, 5, 100, 100, 800, 500, 50, 50);
}

// Maps both corners first and averages the device points after that. An empty rectangle is allowed
// and gives the device position of that single point, which is how a test aims between labels.
POINT DeviceCentre(CVRNView& view, const CRect& logical) {
    POINT p[2] = {logical.TopLeft(), logical.BottomRight()};
    view.LogicalToDevice(p);
    return POINT{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
}

// SendMessage returns only after the view has handled the message, so the results can be checked
// on the next line. MK_LBUTTON goes with each message, even a move after the button was released.
void Mouse(CWnd& view, UINT message, POINT device) {
    view.SendMessage(message, MK_LBUTTON,
                     MAKELPARAM(static_cast<WORD>(device.x), static_cast<WORD>(device.y)));
}

bool Invalidated(const CWnd& view, RECT* where = nullptr) {
    RECT r{};
    // FALSE leaves the background alone, and the call does not validate the region. The same
    // pending update can be asked for again until a paint clears it.
    const BOOL any = ::GetUpdateRect(view.m_hWnd, &r, FALSE);
    if (where) *where = r;
    return any != FALSE;
}

// QRgb keeps red in the high colour byte and COLORREF keeps it in the low one, so the channels are
// repacked before comparing. The alpha is dropped.
COLORREF PixelAt(const QImage& image, POINT p) {
    const QRgb c = image.pixel(p.x, p.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Whether any pixel of the device rectangle (shrunk by 2) has the colour.
bool HasColour(const QImage& image, RECT r, COLORREF colour) {
    // The margin of 2 pixels keeps edges and neighbouring drawing out of the search. A rectangle 4
    // pixels or less in width or height has nothing left to search and gives false.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x)
            if (PixelAt(image, POINT{x, y}) == colour) return true;
    return false;
}

RECT DeviceRect(CVRNView& view, const CRect& logical) {
    RECT r = logical;
    // A RECT is four LONGs in the order left, top, right, bottom, the same layout as two POINTs,
    // so one call maps both corners in place.
    view.LogicalToDevice(reinterpret_cast<POINT*>(&r));
    return r;
}

// The host is a member of the fixture, so it outlives the views, which are locals of the test
// bodies. The modal dialogs are answered through m_responder from the base class.
class SheetViews : public ModalFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 420, 600, nullptr, nullptr));
    }
    // A 400 x 580 child of the host: A4 fitted at 0.18 px per 0.1 mm.
    void Place(CViewIsotropicChild& view, UINT id = kViewId) {
        // The id matters to the paper preview, which paints differently under IDC_PAPER_PREVIEW. A
        // failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE,
                                  CRect(0, 0, 400, 580), &host, id));
        // Clears the update region left by creating the window, so a later Invalidated reports
        // only what the test itself caused.
        view.UpdateWindow();
    }
    Host host;
};

TEST_F(SheetViews, PageFitsTheWindowWhiteInsideButtonFaceAround) {
    CFormEditDoc paper;
    MakeFreePaper(paper);
    CViewIsotropicChild view;
    Place(view);
    view.SetDocument(&paper);
    view.Invalidate();
    view.UpdateWindow();
    EXPECT_EQ(view.m_extent.cx, 2100);
    EXPECT_EQ(view.m_extent.cy, 2970);

    // The width decides: the page spans the margins across, centred down.
    const RECT page = DeviceRect(view, CRect(0, 0, 2100, 2970));
    // The margin is 8 pixels on each side, which leaves 384 for 2100 units, or about 0.183 pixels
    // per unit. The height then needs about 543 of the 564 pixels available, so the width is the
    // tighter limit.
    EXPECT_EQ(page.left, 8);
    EXPECT_EQ(page.right, 392);
    EXPECT_NEAR((page.top + page.bottom) / 2, 290, 1);
    EXPECT_GT(page.top, 8);
    const QImage image = BackBufferOf(view.m_hWnd);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // With the page running from about 18 to 562, the probes fall near y = 9 above it and y = 571
    // below it. The third one, at x = 3, lies in the left margin.
    EXPECT_EQ(PixelAt(image, POINT{200, page.top / 2}), face);
    EXPECT_EQ(PixelAt(image, POINT{200, (page.bottom + 580) / 2}), face);
    EXPECT_EQ(PixelAt(image, POINT{3, 300}), face);
    // Near the bottom left corner, far below the labels, which end at y = 800 of 2970.
    EXPECT_EQ(PixelAt(image, POINT{page.left + 5, page.bottom - 20}), kWhite)
        << "paper outside the labels";

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    view.OnPrepareDC(&dc);
    const CRect logicalPage = view.PaintPageRect(&dc);
    // One device pixel is about 5.5 logical units at this scale, so a tolerance of 6 allows for
    // rounding by one pixel.
    EXPECT_NEAR(logicalPage.left, 0, 6);
    EXPECT_NEAR(logicalPage.top, 0, 6);
    EXPECT_NEAR(logicalPage.right, 2100, 6);
    EXPECT_NEAR(logicalPage.bottom, 2970, 6);
}

TEST_F(SheetViews, DrawersPlaceThePageByTheDevice) {
    CVRNDoc doc;
    UseTenLabels(doc);
    // Offsets of different size and sign, so that swapped axes or a lost sign would show in the
    // expected rectangle.
    doc.GetPrintConfig().m_offsetX = 50;
    doc.GetPrintConfig().m_offsetY = -30;
    // Has the size of the paper but does not start at zero, so the screen result can be told from
    // a rectangle computed from the paper alone.
    const CRect shown(10, 20, 2110, 2990);

    // A printer takes the paper at the print offset, and a zoom of 100.
    PrinterSettings settings;
    settings.paperWidth = 2100;
    settings.paperHeight = 2970;
    settings.dpi = 30;
    CRecordingPrinterDC printer(settings);
    POINT origin{};
    // The rectangle passed in plays no part for a printer: the paper of 2100 x 2970 is moved by
    // (50, -30), which gives right = 2150 and bottom = 2940.
    EXPECT_EQ(CViewIsotropicChild::GetPrintPageRect(&printer, &doc, shown, origin),
              CRect(50, -30, 2150, 2940));
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, -30);
    EXPECT_EQ(CViewIsotropicChild::GetScaleReference(&printer), 100);

    // A screen keeps the page shown at (0, 0); the zoom follows the mapping.
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    screen.SetMapMode(MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent has to be set before the viewport extent, because GDI
    // adjusts the viewport to keep both axes at one scale. Here that scale is 250 / 1000, a
    // quarter of a pixel per unit.
    screen.SetWindowExt(1000, 1000);
    screen.SetViewportExt(250, 250);
    screen.SetViewportOrg(8, 8);
    // origin still holds (50, -30) from the printer call, so the zeros checked next prove that the
    // screen case writes it too.
    EXPECT_EQ(CViewIsotropicChild::GetPrintPageRect(&screen, &doc, shown, origin), shown);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(CViewIsotropicChild::GetScaleReference(&screen), 33);
}

TEST_F(SheetViews, MouseEditsTheFreeLayoutAndTellsTheParent) {
    CFormEditDoc paper;
    MakeFreePaper(paper);
    CLabelObjManager& labels = paper.GetFormManager().m_freeManager;
    CViewIsotropicChild view;
    Place(view);
    view.SetDocument(&paper);
    view.UpdateWindow();

    // Taken before the drag, since the label's rectangle changes with it. The later positions are
    // offsets from this fixed point.
    const POINT down = DeviceCentre(view, labels.GetLabelRect(1, FALSE));
    Mouse(view, WM_LBUTTONDOWN, down);
    EXPECT_EQ(labels.GetSelection(), 1);
    // The capture keeps moves and the release coming to this view even when the cursor leaves it
    // during a drag.
    EXPECT_EQ(::GetCapture(), view.m_hWnd);
    RECT dirty;
    ASSERT_TRUE(Invalidated(view, &dirty));
    EXPECT_TRUE(CRect(dirty).PtInRect(down)) << "the newly selected label is repainted";
    EXPECT_EQ(host.received, std::vector<UINT>{WM_VRN_LAYOUT_CHANGED});

    // The paint puts the selection frame in place; a drag moves the label.
    view.UpdateWindow();
    // Read after the click has been painted, so the comparison covers the drag alone. At about
    // 0.183 pixels per unit, 20 pixels left and 10 down are roughly 109 and 55 units. The checks
    // ask only for the direction and an unchanged size.
    const CRect before = labels.GetLabelRect(1, FALSE);
    Mouse(view, WM_MOUSEMOVE, POINT{down.x - 20, down.y + 10});
    const CRect after = labels.GetLabelRect(1, FALSE);
    EXPECT_LT(after.left, before.left);
    EXPECT_GT(after.top, before.top);
    EXPECT_EQ(after.Size(), before.Size());
    Mouse(view, WM_LBUTTONUP, POINT{down.x - 20, down.y + 10});
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(host.received.size(), 3u) << "down, drag and up each tell the parent";

    // Moving without the button only tracks the cursor.
    Mouse(view, WM_MOUSEMOVE, POINT{down.x + 30, down.y});
    // This move still carries MK_LBUTTON, so the button flag in the message alone must not be
    // enough to drag a label.
    EXPECT_EQ(labels.GetLabelRect(1, FALSE), after);
    EXPECT_EQ(host.received.size(), 3u);
}

TEST_F(SheetViews, WithoutADocumentClicksDoNothing) {
    CViewIsotropicChild view;
    Place(view);
    // SetDocument was not called, so the view has to cope with a null document on both button
    // messages. Place has already emptied the update region, which makes the last check
    // meaningful.
    Mouse(view, WM_LBUTTONDOWN, POINT{100, 100});
    EXPECT_EQ(::GetCapture(), nullptr);
    Mouse(view, WM_LBUTTONUP, POINT{100, 100});
    EXPECT_TRUE(host.received.empty());
    EXPECT_FALSE(Invalidated(view));
}

TEST_F(SheetViews, PreviewSelectsFreeLabelsOnly) {
    CFormEditDoc free;
    MakeFreePaper(free);
    CViewIsotropicPreview view;
    Place(view);
    view.SetDocument(&free);
    view.UpdateWindow();
    const CLabelObjManager& labels = free.GetFormManager().m_freeManager;

    // A click that selects another label is told to the dialog.
    Mouse(view, WM_LBUTTONDOWN, DeviceCentre(view, labels.GetLabelRect(0, FALSE)));
    EXPECT_EQ(labels.GetSelection(), 0);
    // The preview sends its own message and not WM_VRN_LAYOUT_CHANGED: it selects but does not
    // edit. Comparing the whole vector shows that nothing else was sent.
    EXPECT_EQ(host.received, std::vector<UINT>{WM_VRN_PREVIEW_LABEL_SELECTED});
    EXPECT_TRUE(Invalidated(view));
    view.UpdateWindow();
    // The same label again changes nothing; button up and moves are ignored.
    Mouse(view, WM_LBUTTONDOWN, DeviceCentre(view, labels.GetLabelRect(0, FALSE)));
    Mouse(view, WM_LBUTTONUP, DeviceCentre(view, labels.GetLabelRect(0, FALSE)));
    EXPECT_EQ(host.received.size(), 1u);
    EXPECT_FALSE(Invalidated(view));
    // No drag can start in the preview, so it must not hold the mouse after a click.
    EXPECT_EQ(::GetCapture(), nullptr);

    // Without a paper chosen in the dialog the preview takes no clicks.
    host.selection = FALSE;
    // Label 1 is not the selected one, so this click would change the selection if the host
    // allowed it.
    Mouse(view, WM_LBUTTONDOWN, DeviceCentre(view, labels.GetLabelRect(1, FALSE)));
    EXPECT_EQ(labels.GetSelection(), 0);
    EXPECT_EQ(host.received.size(), 1u);

    // A grid paper has nothing to select.
    host.selection = TRUE;
    CVRNDoc labels10;
    UseTenLabels(labels10);
    view.SetDocument(labels10.GetFormDoc());
    view.UpdateWindow();
    const CLabelFormManager& forms = labels10.GetFormDoc()->GetFormManager();
    // The grid's selection is compared with whatever it was before the clicks, so the test does
    // not depend on its starting value.
    const int selected = forms.m_gridManager.GetSelected();
    for (int cell : {0, 3, 9}) {
        Mouse(view, WM_LBUTTONDOWN, DeviceCentre(view, forms.GetLabelRect(cell, FALSE)));
        EXPECT_EQ(forms.m_gridManager.GetSelected(), selected) << cell;
    }
    // Still the one message from the first click on the free paper; the grid clicks have added
    // none.
    EXPECT_EQ(host.received.size(), 1u);
    EXPECT_FALSE(Invalidated(view));
}

TEST_F(SheetViews, PreviewInThePaperDialogsPlaceIsWhiteWithoutAPaper) {
    // The dialog detaches the preview while no paper is chosen.
    CViewIsotropicPreview view;
    Place(view, IDC_PAPER_PREVIEW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // No document is attached in either pass, so the colour depends on the host's answer alone.
    // The second probe, at (2, 2), lies in the margin around a fitted page and shows that the
    // whole window is filled.
    for (BOOL selection : {FALSE, TRUE}) {
        host.selection = selection;
        view.Invalidate();
        view.UpdateWindow();
        const QImage image = BackBufferOf(view.m_hWnd);
        EXPECT_EQ(PixelAt(image, POINT{200, 290}), selection ? face : kWhite) << selection;
        EXPECT_EQ(PixelAt(image, POINT{2, 2}), selection ? face : kWhite) << selection;
    }
}

TEST_F(SheetViews, DesignClicksByModeAndSide) {
    struct Case {
        const char* name;
        int mode;
        int side;
        int label; // the hit the click aims at; -1 between the labels
        std::set<int> printedOff, turnedOn;
        // Counted as on the front, whichever side was clicked: back label 13 is kept as 13 - 10 =
        // 3, and reads as 13 again while the back is shown.
        int stored;   // the design kept
        int selected; // GetSelectedDesign on the side shown
    };
    // In modes 1 and 2 a click sets the flag of the label and of its counterpart on the other
    // side, 10 apart, so a back click on 17 turns both 7 and 17. Mode 3 leaves the flags alone and
    // changes only the chosen design.
    const Case cases[] = {
        {"mode 1 back: 13 takes 3's new flag", 1, 1, 13, {3, 13}, {}, -1, -1},
        {"mode 1 front: 4 and its back 14", 1, 0, 4, {4, 14}, {}, -1, -1},
        {"mode 2 back", 2, 1, 17, {}, {7, 17}, -1, -1},
        {"mode 3 back keeps the front number", 3, 1, 13, {}, {}, 3, 13},
        {"mode 3 front", 3, 0, 5, {}, {}, 5, 5},
        {"outside every label", 1, 1, -1, {}, {}, -1, -1},
        {"outside in mode 3", 3, 0, -1, {}, {}, -1, -1},
    };
    CVRNDoc doc;
    UseTenLabels(doc);
    const CLabelFormManager& forms = *doc.GetFormManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case starts with each cell printed, none turned and no design
        // chosen, so the expected sets list only what one click changes.
        CViewIsotropicPrintCfg view;
        Place(view);
        view.SetDocument(&doc);
        view.m_clickMode = c.mode;
        view.m_pageIndex = c.side;
        view.UpdateWindow();
        POINT at;
        if (c.label >= 0) {
            const CRect r = forms.GetLabelRect(c.label, FALSE);
            // Checks the target in logical coordinates first, so that a wrong aim is not mistaken
            // for a fault in the view's click handling.
            ASSERT_EQ(forms.HitTest(c.side, r.CenterPoint().x, r.CenterPoint().y), c.label);
            at = DeviceCentre(view, r);
        } else {
            // Above the first row, on both sides.
            at = DeviceCentre(view, CRect(1000, 50, 1000, 50));
        }
        Mouse(view, WM_LBUTTONDOWN, at);
        // Goes through all the cells, not just the clicked pair, so a flag changed by mistake
        // elsewhere also fails.
        for (int i = 0; i < CViewIsotropicChild::kCells; ++i) {
            EXPECT_EQ(view.IsCellPrinted(i), c.printedOff.count(i) ? FALSE : TRUE) << i;
            EXPECT_EQ(view.IsCellTurned(i), c.turnedOn.count(i) ? TRUE : FALSE) << i;
        }
        EXPECT_EQ(view.m_selectedDesign, c.stored);
        EXPECT_EQ(view.GetSelectedDesign(), c.selected);
        RECT dirty;
        // A click that hits no label must not cause a repaint.
        EXPECT_EQ(Invalidated(view, &dirty), c.label >= 0);
        if (c.label >= 0) {
            EXPECT_TRUE(CRect(dirty).PtInRect(at));
        }
        EXPECT_TRUE(host.received.empty());
        // The next pass creates another child with the same id under the same host, so this window
        // is removed first.
        view.DestroyWindow();
    }
}

TEST_F(SheetViews, SecondClicksUndoTheFirst) {
    CVRNDoc doc;
    UseTenLabels(doc);
    const CLabelFormManager& forms = *doc.GetFormManager();
    CViewIsotropicPrintCfg view;
    Place(view);
    view.SetDocument(&doc);
    // The back is shown from here on, so the points are taken from labels 12 and 13, while the
    // checks on stored values use 2 and 3.
    view.m_pageIndex = 1;
    const POINT on13 = DeviceCentre(view, forms.GetLabelRect(13, FALSE));
    const POINT on12 = DeviceCentre(view, forms.GetLabelRect(12, FALSE));

    // Mode 3: a second click on the chosen design clears the choice and
    // repaints the old frame.
    view.m_clickMode = 3;
    Mouse(view, WM_LBUTTONDOWN, on13);
    ASSERT_EQ(view.GetSelectedDesign(), 13);
    // Empties the update region, so the rectangle checked below comes from the second click and
    // not from the first.
    view.UpdateWindow();
    Mouse(view, WM_LBUTTONDOWN, on13);
    EXPECT_EQ(view.m_selectedDesign, -1);
    EXPECT_EQ(view.GetSelectedDesign(), -1);
    RECT dirty;
    ASSERT_TRUE(Invalidated(view, &dirty));
    EXPECT_TRUE(CRect(dirty).PtInRect(on13));
    // Choosing another design moves the choice.
    Mouse(view, WM_LBUTTONDOWN, on13);
    // The choice was cleared above, so the first of these clicks chooses 3 again and this one
    // replaces it with 12 - 10 = 2.
    Mouse(view, WM_LBUTTONDOWN, on12);
    EXPECT_EQ(view.m_selectedDesign, 2);

    // Mode 1: a double click is a second click.
    view.m_clickMode = 1;
    Mouse(view, WM_LBUTTONDOWN, on13);
    EXPECT_FALSE(view.IsCellPrinted(3));
    // A window class with CS_DBLCLKS gets WM_LBUTTONDBLCLK in place of the second button down of a
    // quick pair. Unless it is handled like a click, fast toggling would lose every other press.
    Mouse(view, WM_LBUTTONDBLCLK, on13);
    EXPECT_TRUE(view.IsCellPrinted(3));
    EXPECT_TRUE(view.IsCellPrinted(13));
    // A mode the view does not know only repaints.
    view.m_clickMode = 0;
    Mouse(view, WM_LBUTTONDOWN, on13);
    EXPECT_TRUE(view.IsCellPrinted(3));
    // The choice made in mode 3 has survived the clicks in modes 1 and 0.
    EXPECT_EQ(view.m_selectedDesign, 2);
}

TEST_F(SheetViews, DesignSheetDrawsChoicesThroughTheLabelDrawers) {
    CVRNDoc doc;
    UseTenLabels(doc);
    // Each design is filled edge to edge with its own colour, so one pixel from the middle of a
    // label tells which design was drawn there.
    Paint(doc, 0, CRect(0, 0, 800, 500), kRed);
    Paint(doc, 1, CRect(0, 0, 800, 500), kBlue);
    const CLabelFormManager& forms = *doc.GetFormManager();
    CViewIsotropicPrintCfg view;
    Place(view);
    view.SetDocument(&doc);
    // Invalidates the whole view and paints at once, so the image reflects the settings just made
    // and not an earlier partial update.
    auto draw = [&] {
        view.Invalidate();
        view.UpdateWindow();
        return BackBufferOf(view.m_hWnd);
    };
    const RECT cell0 = DeviceRect(view, forms.GetLabelRect(0, FALSE));
    const RECT cell1 = DeviceRect(view, forms.GetLabelRect(1, FALSE));

    view.m_clickMode = 1;
    QImage image = draw();
    EXPECT_EQ(PixelAt(image, DeviceCentre(view, forms.GetLabelRect(0, FALSE))), kRed);
    EXPECT_EQ(PixelAt(image, DeviceCentre(view, forms.GetLabelRect(1, FALSE))), kBlue);

    // A label not printed is crossed out instead of drawn.
    view.SetCellPrinted(1, 0);
    image = draw();
    // The blue label is the one switched off because the cross is red and could not be told from
    // the fill of label 0.
    EXPECT_FALSE(HasColour(image, cell1, kBlue));
    EXPECT_TRUE(HasColour(image, cell1, kRed)) << "the red cross";
    EXPECT_EQ(PixelAt(image, DeviceCentre(view, forms.GetLabelRect(0, FALSE))), kRed);

    // One design on every label: cell 0 shows design 1.
    view.SetCellPrinted(1, 1);
    view.SetSelectedDesign(1);
    image = draw();
    EXPECT_EQ(PixelAt(image, DeviceCentre(view, forms.GetLabelRect(0, FALSE))), kBlue);
    EXPECT_FALSE(HasColour(image, cell0, kRed));

    // In mode 3 the choice is only framed; every label keeps its design.
    view.m_clickMode = 3;
    // Design 1 is still chosen from the step before; only the mode differs, and that alone brings
    // label 0 back to red.
    image = draw();
    EXPECT_EQ(PixelAt(image, DeviceCentre(view, forms.GetLabelRect(0, FALSE))), kRed);
    EXPECT_EQ(PixelAt(image, DeviceCentre(view, forms.GetLabelRect(1, FALSE))), kBlue);
}

TEST_F(SheetViews, DialogCaptionAndTextFollowTheMode) {
    struct Case {
        int mode;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {1, "印刷ﾃﾞｻﾞｲﾝの指定",
         "印刷ﾃﾞｻﾞｲﾝの指定をしてください。\nﾃﾞｻﾞｲﾝをクリックすると、ﾃﾞｻﾞｲﾝごとに印刷する・"
         "しないを\n選択することが出来ます。"},
        {2, "選択ﾃﾞｻﾞｲﾝを回転",
         "印刷時に回転させるﾃﾞｻﾞｲﾝを選択してください。\nﾃﾞｻﾞｲﾝをクリックすると、ﾃﾞｻﾞｲﾝごとに180"
         "度回転する・しないを\n選択することが出来ます。"},
        {3, "選択ﾃﾞｻﾞｲﾝを全面印刷",
         "印刷時に選択したデザインを全ての面に印刷します。\nデザインをクリックすると選択され実線"
         "で囲まれます。\n再度クリックすると実線は消えキャンセルされます。"},
        {0, "ﾀﾞｲｱﾛｸﾞ", ""},
        {7, "ﾀﾞｲｱﾛｸﾞ", ""},
    };
    CVRNDoc doc;
    UseTenLabels(doc);
    // Has to be in place before DoModal, because the dialog takes its document from the
    // application.
    ScopedActiveDocument active(&doc);
    for (const Case& c : cases) {
        CPRUILabelDlg dlg;
        dlg.m_clickMode = c.mode;
        std::string text;
        bool viewInPlace = false;
        // The answer is queued before DoModal and runs while the dialog is open, the only time its
        // controls can be read. The locals it captures by reference must therefore live until
        // DoModal returns.
        m_responder.AnswerDialog(IDD_PRUI_LABEL, [&](const ModalRequest&) {
            text = dlg.GetDlgItemText(IDC_PRUI_LABEL_TEXT);
            CWnd* placed = dlg.GetDlgItem(IDC_PRUI_LABEL_VIEW);
            viewInPlace = placed && placed == dlg.GetView();
            return IDCANCEL;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(m_responder.Shown().back().text, c.caption) << c.mode;
        EXPECT_EQ(text, c.text) << c.mode;
        EXPECT_TRUE(viewInPlace) << "the sheet sits in the list view's place";
    }
    EXPECT_TRUE(m_responder.Problems().empty());
}

TEST_F(SheetViews, DialogHandsChoicesToTheSheetAndBackOnOkOnly) {
    CVRNDoc doc;
    UseTenLabels(doc);
    ScopedActiveDocument active(&doc);
    const CLabelFormManager& forms = *doc.GetFormManager();
    CPRUILabelDlg dlg;
    dlg.m_side = 1;
    dlg.m_clickMode = 1;
    // 5 and 15 are the front and back of one label, set together just as a click in mode 1 would
    // do.
    dlg.m_printFlags[5] = 0;
    dlg.m_printFlags[15] = 0;
    dlg.m_turnFlags[6] = 1;
    dlg.m_selectedDesign = 2;

    // Cancel: the sheet showed the choices, the dialog keeps its own.
    m_responder.AnswerDialog(IDD_PRUI_LABEL, [&](const ModalRequest&) {
        CViewIsotropicPrintCfg* view = dlg.GetView();
        EXPECT_EQ(view->GetDocument(), &doc);
        EXPECT_EQ(view->m_pageIndex, 1);
        EXPECT_EQ(view->m_clickMode, 1);
        EXPECT_FALSE(view->IsCellPrinted(5));
        EXPECT_TRUE(view->IsCellTurned(6));
        // The dialog holds 2; with side 1 shown the sheet reports 2 + 10 = 12.
        EXPECT_EQ(view->GetSelectedDesign(), 12);
        // Switches labels 3 and 13 off in the sheet, so there is a change for Cancel to discard.
        Mouse(*view, WM_LBUTTONDOWN, DeviceCentre(*view, forms.GetLabelRect(13, FALSE)));
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_printFlags[3], 1);
    EXPECT_EQ(dlg.m_selectedDesign, 2);

    // OK: the flags come back, the design in the back's numbering.
    m_responder.AnswerDialog(IDD_PRUI_LABEL, [&](const ModalRequest&) {
        CViewIsotropicPrintCfg* view = dlg.GetView();
        // The same click as before Cancel. Had that one been kept, this would switch label 3 on
        // again and the check for 0 would fail.
        Mouse(*view, WM_LBUTTONDOWN, DeviceCentre(*view, forms.GetLabelRect(13, FALSE)));
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_printFlags[3], 0);
    EXPECT_EQ(dlg.m_printFlags[13], 0);
    // Switched off before the dialog opened and not clicked, so it has to make the trip to the
    // sheet and back unchanged.
    EXPECT_EQ(dlg.m_printFlags[5], 0);
    EXPECT_EQ(dlg.m_printFlags[0], 1);
    EXPECT_EQ(dlg.m_turnFlags[6], 1);
    EXPECT_EQ(dlg.m_selectedDesign, 12);
    EXPECT_TRUE(m_responder.Problems().empty());
}

TEST_F(SheetViews, DialogWithoutAnActiveDocumentKeepsItsChoices) {
    ScopedActiveDocument none(nullptr);
    CPRUILabelDlg dlg;
    dlg.m_clickMode = 1;
    dlg.m_printFlags[4] = 0;
    dlg.m_selectedDesign = 7;
    // Answered with OK on purpose: even then, a sheet with no document must not overwrite the
    // dialog's flags or design.
    m_responder.AnswerDialog(IDD_PRUI_LABEL, IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_printFlags[4], 0);
    EXPECT_EQ(dlg.m_printFlags[0], 1);
    EXPECT_EQ(dlg.m_selectedDesign, 7);
    // The view object is still there after the dialog has closed. The ASSERT stops the test before
    // the next line would use a null pointer.
    ASSERT_NE(dlg.GetView(), nullptr);
    EXPECT_EQ(dlg.GetView()->GetDocument(), nullptr);
}

} // namespace
