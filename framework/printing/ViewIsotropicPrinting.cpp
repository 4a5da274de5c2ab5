/*
 * Prints the label document and shows the same pages on the screen, both through DrawPage.
 * OnFilePrint splits the copies into passes, and each pass is one job in PrintPass: prepare the
 * printer, OnBeginPrinting, then OnPrepareDC and OnPrint page by page, and OnEndPrinting. The
 * screen goes through OnPrepareDC and OnDraw, while RenderPageBitmap draws a page into a bitmap.
 * They share m_pageIndex, which counts from 0 where print pages count from 1, and the cell flags,
 * which TakeCellChoices has to copy from the document's settings before they count.
 */
#include "framework/printing/ViewIsotropicPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <algorithm>
#include <cstdlib>

#include "document/LabelObjDrawer.h"
#include "document/VRNDoc.h"
#include "document/papers/FormEditDoc.h"
#include "framework/VRNEventBus.h"
#include "framework/printing/MyPrintingDialog.h"
#include "framework/printing/PrintInfo.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitor.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Printers.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/docview/FrameWnd.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_DYNCREATE(CViewIsotropicPrinting, CViewIsotropicChild)

namespace {

// Says why a job's output could not be written (its file and the system's
// reason); false when no output failed, so that the caller says what it says.
bool ReportOutputFailure() {
    const PrintOutputFailure failure = TakePrintOutputFailure();
    if (failure.path.empty()) return false;
    std::string text = LoadResourceString(IDS_PRINT_OUTPUT_FAILED);
    for (const auto& [mark, value] :
         {std::pair<const char*, const std::string&>{"%1", failure.path}, {"%2", failure.reason}})
        if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, value);
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return true;
}

// The string's first "%1" (or "%u") replaced by the value.
std::string FormatResource(UINT id, const char* placeholder, const std::string& value) {
    std::string s = LoadResourceString(id);
    const size_t at = s.find(placeholder);
    // Both placeholders in use are two characters long; a longer one would leave its tail in the
    // text.
    if (at != std::string::npos) s.replace(at, 2, value);
    return s;
}

bool StartsWithNoCase(const std::string& name, std::string_view prefix) {
    return name.size() >= prefix.size() &&
           AsciiEqualNoCase(std::string_view(name).substr(0, prefix.size()), prefix);
}

// Text objects whose size follows their frame get the size that fits it.
class RefitTextVisitor : public CDMObjVisitor {
public:
    explicit RefitTextVisitor(CDC* dc) : m_dc(dc) {}
    BOOL Visit(CObjBase* obj) override {
        if (auto* text = dynamic_cast<CObjText*>(obj)) text->RefitAutoSize(m_dc);
        return FALSE;
    }

private:
    CDC* m_dc;
};

} // namespace

// Splits a copy count into jobs the driver can take: 250 copies at a limit of 99 give 99, 99 and
// 52. A limit of zero or below counts as no limit and gives one pass; no copies give no pass, so
// nothing is printed.
std::vector<int> SplitCopiesIntoPasses(int copies, int driverLimit) {
    std::vector<int> passes;
    if (copies <= 0) return passes;
    if (driverLimit > 0 && driverLimit < copies) {
        passes.assign(size_t(copies / driverLimit), driverLimit);
        if (copies % driverLimit > 0) passes.push_back(copies % driverLimit);
    } else {
        passes.push_back(copies);
    }
    return passes;
}

// Only the name handed to StartDoc is cut this way; the printing dialog shows the title in full.
std::string PrintJobName(const std::string& title) {
    return CutToCp932Bytes(title, 31);
}

bool IsBitmapPrintDriver(const std::string& driverPath) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name is
    // taken whole. A path ending in \HPZ9X01.DLL becomes HPZ9X01 and matches the first prefix.
    std::string name = driverPath.substr(driverPath.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return StartsWithNoCase(name, "hpz9x") || StartsWithNoCase(name, "EPIJNL40");
}

CViewIsotropicPrinting::CViewIsotropicPrinting()
    : CPrintableAreaShade([this] {
          // The measured rectangles arrive on the measuring thread; the
          // window is repainted by the GUI thread.
          const HWND hwnd = m_hWnd;
          if (QCoreApplication* app = QCoreApplication::instance())
              QMetaObject::invokeMethod(
                  app,
                  [hwnd] {
                      // The window handle is captured instead of the view, because this queued
                      // call may run after the window is gone; IsWindow then drops it.
                      if (::IsWindow(hwnd)) ::InvalidateRect(hwnd, nullptr, TRUE);
                  },
                  Qt::QueuedConnection);
      }) {
    ResetCellChoices();
    m_pageIndex = 0;
    CVRNEventBus::AddEventHandler(this);
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(ID_PRINT_LABELS, [this] { OnFilePrint(); });
}

CViewIsotropicPrinting::~CViewIsotropicPrinting() {
    // Undoes the constructor's registration; otherwise the bus would keep a pointer to a destroyed
    // view.
    CVRNEventBus::RemoveEventHandler(this);
}

CVRNDoc* CViewIsotropicPrinting::GetLabelDocument() const {
    return dynamic_cast<CVRNDoc*>(GetDocument());
}

CFormEditDoc* CViewIsotropicPrinting::GetFormDocument() const {
    CVRNDoc* doc = GetLabelDocument();
    return doc ? doc->GetFormDoc() : nullptr;
}

int CViewIsotropicPrinting::GetPageCount() {
    CVRNDoc* doc = GetLabelDocument();
    return doc ? doc->GetPageCount() : 0;
}

// Even page indexes are fronts and odd ones backs. When one side alone is wanted, a step of two
// keeps the preview on that side: 0, 2, 4 or 1, 3, 5.
int CViewIsotropicPrinting::GetPageStep() {
    CVRNDoc* doc = GetLabelDocument();
    if (!doc) return 1;
    const int sides = doc->GetPrintConfig().m_sides;
    return sides == 1 || sides == 2 ? 2 : 1;
}

// Fills the flags the drawers ask for. The settings say which cells are off and the view which are
// printed, hence the inversion. OnDraw does not call this, so it shows the flags as they were last
// taken.
void CViewIsotropicPrinting::TakeCellChoices() {
    CVRNDoc* doc = GetLabelDocument();
    if (!doc) return;
    CPrintConfig& config = doc->GetPrintConfig();
    // Looked up with insertion, so the settings hold every cell afterwards.
    for (int i = 0; i < kCells; ++i) {
        m_printFlags[size_t(i)] = config.m_cellOff[i] ? 0 : 1;
        m_turnFlags[size_t(i)] = config.m_cellTurned[i] ? 1 : 0;
    }
    m_selectedDesign = config.m_selectedDesign;
}

// ---- the print run ----------------------------------------------------------

BOOL CViewIsotropicPrinting::AbortProc() {
    MSG msg;
    while (!IsUserAbort() && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // GetMessage answers 0 for WM_QUIT: the program is ending, so the job stops too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) return FALSE;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return !IsUserAbort();
}

void CViewIsotropicPrinting::OnFilePrint() {
    m_pagesPrinted = 0;
    CWnd* mainWnd = AfxGetMainWnd();
    // AbortProc dispatches messages during the run, so an enabled main window could take a second
    // print command or change the document between two pages.
    if (mainWnd) mainWnd->EnableWindow(FALSE);
    if (CVRNDoc* doc = GetLabelDocument()) {
        TakeCellChoices();
        const int copies = doc->GetPrintConfig().m_copies;
        int limit = 0;
        HGLOBAL devNames = GetAppDevNames(), devMode = GetAppDevMode();
        std::string device, port;
        if (devNames && devMode && ReadDevNames(devNames, nullptr, &device, &port)) {
            const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(devMode));
            // The largest copy count the driver accepts. A failed query gives -1, which
            // SplitCopiesIntoPasses treats like 0, as no limit.
            limit = DeviceCapabilities(device.c_str(), port.c_str(), DC_COPIES, nullptr, dm);
            GlobalUnlock(devMode);
        }
        for (int passCopies : SplitCopiesIntoPasses(copies, limit)) {
            // Each pass is its own job with its copies in the application's
            // printer settings (they stay there).
            if (HGLOBAL appMode = GetAppDevMode()) {
                if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(appMode))) {
                    // A dmCopies value counts only when its bit in dmFields is set; PrintPass
                    // checks that bit too.
                    dm->dmFields |= DM_COPIES;
                    dm->dmCopies = SHORT(passCopies);
                }
                GlobalUnlock(appMode);
            }
            // False ends the whole run: the user cancelled the file name, the job did not start,
            // or its output could not be written.
            if (!PrintPass()) break;
        }
    }
    if (mainWnd) mainWnd->EnableWindow(TRUE);
}

BOOL CViewIsotropicPrinting::OnPreparePrinting(CPrintInfo* info) {
    info->m_bDirect = TRUE;
    return DoPreparePrinting(info);
}

BOOL CViewIsotropicPrinting::DoPreparePrinting(CPrintInfo* info) {
    PRINTDLG& pd = info->m_pPD->m_pd;
    if (pd.nMaxPage < pd.nMinPage) pd.nMaxPage = pd.nMinPage;
    if (!pd.hDC) {
        HGLOBAL devNames = GetAppDevNames(), devMode = GetAppDevMode();
        if (devNames && devMode) {
            // The job works on copies of the blocks, which already carry this pass's copy count
            // because OnFilePrint wrote it before.
            pd.hDevNames = CopyPrinterBlock(devNames);
            pd.hDevMode = CopyPrinterBlock(devMode);
            info->m_pPD->CreatePrinterDC();
        } else {
            // Only without any printer: let the user pick or install one.
            pd.hwndOwner = m_hWnd;
            if (info->m_pPD->DoModal() != IDOK) return FALSE;
            if (!pd.hDC) info->m_pPD->CreatePrinterDC();
        }
    }
    // The whole range is asked for, whatever a dialog returned. PrintPass clamps it later, once
    // OnBeginPrinting has set the real page count.
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    info->m_strPageDesc = LoadResourceString(61508);
    return pd.hDC != nullptr;
}

bool CViewIsotropicPrinting::PrintPass() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info)) return true; // this pass only
    PRINTDLG& pd = info.m_pPD->m_pd;

    std::string output, outputTitle;
    // The file is asked for before StartDoc, so a cancel leaves no job to abort.
    if (pd.Flags & PD_PRINTTOFILE) {
        CFileDialog file(FALSE, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "ﾌﾟﾘﾝﾀ ﾌｧｲﾙ (*.prn)|*.prn|すべてのﾌｧｲﾙ (*.*)|*.*||", this);
        file.m_title = "ﾌｧｲﾙへ出力";
        if (file.DoModal() != IDOK) {
            return false;
        }
        output = file.GetPathName();
        outputTitle = file.GetFileTitle();
    }

    std::string title;
    if (CDocument* doc = GetDocument())
        title = doc->GetTitle();
    else if (CFrameWnd* frame = GetParentFrame(this))
        title = frame->GetTitle();
    const std::string jobName = PrintJobName(title);
    const std::string portText = output.empty()
                                     ? FormatResource(61504, "%1", info.m_pPD->GetPortName())
                                     : FormatResource(61513, "%1", outputTitle);

    CDC dc;
    // dc wraps a handle that stays in pd. Both ways out below call Detach, or the destructor of dc
    // would delete the handle as well.
    dc.Attach(pd.hDC);
    // Has to come before the page range is read, since it sets the highest page, and before
    // drawing, since it chooses between direct and bitmap output.
    OnBeginPrinting(&dc, &info);

    CWnd* parent = GetParent();
    if (parent) parent->EnableWindow(FALSE);
    m_printingDialog = std::make_unique<CMyPrintingDialog>(parent);
    m_printingDialog->SetDlgItemText(AFX_IDC_PRINT_DOCNAME, title);
    m_printingDialog->SetDlgItemText(AFX_IDC_PRINT_PRINTERNAME, info.m_pPD->GetDeviceName());
    m_printingDialog->SetDlgItemText(AFX_IDC_PRINT_PORTNAME, portText);
    // A run without a screen (the frame hidden) shows no window at all.
    CFrameWnd* frame = GetParentFrame(this);
    if (!frame || frame->IsWindowVisible()) {
        m_printingDialog->ShowWindow(SW_SHOW);
        m_printingDialog->UpdateWindow();
    }

    // Only masked drawings read the page back: without them the printer
    // keeps no picture of its pages.
    {
        CVRNDoc* doc = GetLabelDocument();
        // Without a label document masked objects cannot be ruled out, so the picture is kept.
        dc.KeepPageShadow(!doc || doc->GetObjSetMgr().HasMaskedObject());
    }
    DOCINFO di{int(sizeof(DOCINFO)), jobName.c_str(), output.empty() ? nullptr : output.c_str(),
               nullptr, 0};
    TakePrintOutputFailure(); // an earlier job's is told already
    if (dc.StartDoc(&di) <= 0) {
        if (CWnd* mainWnd = AfxGetMainWnd()) mainWnd->EnableWindow(TRUE);
        OnEndPrinting(&dc, &info);
        if (parent) parent->EnableWindow(TRUE);
        m_printingDialog.reset();
        dc.Detach();
        // The general message appears only when no output failure with a path was recorded, so the
        // user gets one message and not two.
        if (!ReportOutputFailure()) AfxMessageBox(61702);
        return false;
    }

    const UINT minPage = info.GetMinPage(), maxPage = info.GetMaxPage();
    auto clampPage = [&](UINT p) { return p > maxPage ? maxPage : p < minPage ? minPage : p; };
    const UINT end = clampPage(info.GetToPage());
    UINT start = clampPage(info.GetFromPage());
    UINT step = 1;
    // The limit is exclusive, hence the + 1; the open-ended value 0xFFFF is kept as it is.
    UINT limit = end == 0xFFFF ? end : end + 1;
    // Page 1 is a front. With pages 1 to 4, sides 1 gives limit 4 and prints 1 and 3; sides 2
    // starts at 2 with limit 5 and prints 2 and 4; other values print all four. Without a label
    // document both sides are taken.
    const int sides = GetLabelDocument() ? GetLabelDocument()->GetPrintConfig().m_sides : 3;
    if (sides == 1) {
        step = 2;
        limit = end;
    } else if (sides == 2) {
        step = 2;
        start += 1;
    }

    // The PDF printer is a file, not a machine that copies: every copy is
    // drawn into it again (collated: the whole run, else each page in turn).
    int copies = 1;
    bool collate = true;
    if (info.m_pPD->GetDeviceName() == kPdfPrinterName && pd.hDevMode) {
        if (const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode))) {
            if ((dm->dmFields & DM_COPIES) && dm->dmCopies > 1) copies = dm->dmCopies;
            if (dm->dmFields & DM_COLLATE) collate = dm->dmCollate != DMCOLLATE_FALSE;
        }
        GlobalUnlock(pd.hDevMode);
    }
    // Three copies of two pages come out as 1 2 1 2 1 2 when collated (three runs) and as 1 1 1 2
    // 2 2 otherwise (three repeats). For other printers both counts are 1, as the driver makes the
    // copies.
    const int runs = collate ? copies : 1, repeats = collate ? 1 : copies;

    bool failed = false;
    int pages = 0;
    for (int run = 0; run < runs && !failed; ++run)
        for (UINT page = start; page < limit && !failed; page += step)
            for (int repeat = 0; repeat < repeats && !failed; ++repeat) {
                // Set before OnPrepareDC, which derives m_pageIndex from it. That call also sets
                // the mapping that DPtoLP needs below to turn the page's pixels into logical
                // units.
                info.m_nCurPage = page;
                OnPrepareDC(&dc, &info);
                m_printingDialog->SetDlgItemText(AFX_IDC_PRINT_PAGENUM,
                                                 FormatResource(61507, "%u", std::to_string(page)));
                info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
                dc.DPtoLP(&info.m_rectDraw);
                if (dc.StartPage() <= 0) {
                    failed = true;
                    break;
                }
                OnPrint(&dc, &info);
                // A cancel in the dialog takes effect here, between two pages.
                if (dc.EndPage() <= 0 || !AbortProc()) failed = true;
                ++pages;
            }
    // After a failure or a cancel the job is dropped and not ended, so that the pages already sent
    // are not released as a finished document.
    if (failed)
        dc.AbortDoc();
    else if (dc.EndDoc() <= 0)
        failed = true;

    // Enabled before the dialog goes: Windows does not activate a disabled window, so the
    // activation could otherwise pass to another program.
    if (parent) parent->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
    m_printingDialog.reset();
    dc.Detach();
    // A job whose output could not be written is no job done: said, and the
    // passes still to come are not run.
    if (ReportOutputFailure()) return false;
    // Adds up over the passes, and only for jobs that ended well. It counts the pages drawn here,
    // so copies made by the printer itself are not in it.
    if (!failed) m_pagesPrinted += pages;
    return true;
}

void CViewIsotropicPrinting::OnBeginPrinting(CDC*, CPrintInfo* info) {
    m_directDraw = TRUE;
    // For these drivers DrawPage takes CLabelObjPrintDIB in place of the direct drawer; an empty
    // path counts as a direct one.
    if (!m_driverPath.empty() && IsBitmapPrintDriver(m_driverPath)) m_directDraw = FALSE;
    m_pageIndex = 0;
    // The lower bound keeps a negative count from becoming a huge unsigned page number.
    info->SetMaxPage(UINT(std::max(GetPageCount(), 0)));
}

void CViewIsotropicPrinting::OnEndPrinting(CDC*, CPrintInfo*) {
    // The screen uses the same flag in DrawPage, so it has to be back to TRUE before the next
    // repaint.
    m_directDraw = TRUE;
}

void CViewIsotropicPrinting::OnPrepareDC(CDC* dc, void* info) {
    CVRNDoc* doc = GetLabelDocument();
    if (!doc) return;
    CViewIsotropicChild::OnPrepareDC(dc, info);
    // A print job brings its own page, counted from 1: page 3 becomes index 2. A screen DC takes
    // the preview page of the settings, which replaces whatever index a print run or
    // RenderPageBitmap left behind.
    if (info && dc->IsPrinting())
        m_pageIndex = int(static_cast<CPrintInfo*>(info)->m_nCurPage) - 1;
    else
        m_pageIndex = doc->GetPrintConfig().m_previewPage;
}

void CViewIsotropicPrinting::OnPrint(CDC* dc, CPrintInfo*) {
    DrawPage(dc, PaintPageRect(dc));
}

void CViewIsotropicPrinting::OnDraw(CDC* dc) {
    if (!GetFormDocument() || !GetLabelDocument()) return;
    DrawPage(dc, PaintPageRect(dc));
}

// Draws the page that m_pageIndex names, so the callers set that first. The order matters, because
// later steps paint over earlier ones: the objects, then the frames, and for any DC that is not
// printing the shading on top.
void CViewIsotropicPrinting::DrawPage(CDC* dc, const CRect& page) {
    CVRNDoc* doc = GetLabelDocument();
    CFormEditDoc* paper = GetFormDocument();
    if (!doc || !paper) return;
    CPrintConfig& config = doc->GetPrintConfig();
    POINT origin{0, 0};
    const CRect pageRect = GetPrintPageRect(dc, doc, page, origin);
    const int zoom = GetScaleReference(dc);
    const BOOL screen = !dc->IsPrinting();

    std::unique_ptr<CLabelObjPrintDrawer> drawer;
    if (m_directDraw)
        drawer = std::make_unique<CLabelObjPrintDrawer>(
            this, nullptr, doc, dc, config.m_clipToFrame, m_pageIndex, &origin, zoom);
    else
        drawer = std::make_unique<CLabelObjPrintDIB>(this, doc, dc, config.m_clipToFrame,
                                                     m_pageIndex, &origin, zoom);
    // In link mode every cell shows the first design with its own merge row.
    if (doc->IsLinkMode()) drawer->SetFixedLabel(0);
    // These settings steer the walk and so have to be in place before it starts.
    drawer->m_startPosition = config.m_startPosition;
    drawer->m_copiesPerRow = config.m_copiesPerRow;
    drawer->m_applyMerge = 1;
    drawer->Walk();

    if (config.m_printFrames) {
        // The objects' walk may leave a clip region behind, which would cut the frames off.
        dc->SelectClipRgn(nullptr);
        CLabelPrintDrawer frames(this, nullptr, doc, dc, m_pageIndex, &origin);
        if (m_directDraw) {
            frames.SetPen(config.m_frameColour, PS_SOLID);
        } else {
            paper->DrawBackground(dc, m_pageIndex % 2, pageRect, 0, 0, 0);
            frames.m_whiteOut = TRUE;
        }
        frames.Walk();
    } else if (screen) {
        CLabelPrintDrawer frames(this, nullptr, doc, dc, m_pageIndex, &origin);
        frames.SetPen(RGB(0x80, 0x80, 0x80), PS_DOT);
        frames.Walk();
    }
    if (screen) PaintShading(dc);
}

// ---- messages and updates ---------------------------------------------------

void CViewIsotropicPrinting::OnUpdate(CView*, LPARAM hint, CObject*) {
    CVRNDoc* doc = GetLabelDocument();
    // The code sits in the high word of the hint: 0x000A0000 is code 10. The low word is ignored,
    // and other codes leave the view as it is.
    switch (HIWORD(DWORD(hint))) {
    case 8:
        RefitTexts();
        Invalidate();
        break;
    case 10:
        // The preview page and the merge rows are brought up to date before the repaint, which
        // reads both.
        MakePageValid();
        if (doc) doc->GetMergeTable().BuildPrintRows();
        Invalidate();
        break;
    case 15:
        Invalidate();
        break;
    default:
        break;
    }
}

void CViewIsotropicPrinting::RefitTexts() {
    CVRNDoc* doc = GetLabelDocument();
    if (!doc) return;
    CClientDC dc(this);
    RefitTextVisitor visitor(&dc);
    CDMObjSetMgr& sets = doc->GetObjSetMgr();
    for (int i = 0; i < sets.GetSetCount(); ++i)
        if (CDMObjSet* set = sets.GetSetAt(i)) set->Accept(visitor);
}

void CViewIsotropicPrinting::MakePageValid() {
    CVRNDoc* doc = GetLabelDocument();
    if (!doc) return;
    CPrintConfig& config = doc->GetPrintConfig();
    int page = config.m_previewPage;
    const int count = GetPageCount();
    // With 4 pages a preview page of 5 becomes 3. If that is on the wrong side, the preview goes
    // to the first page of the wanted side and not to the nearest one: 3 becomes 0 for sides 1,
    // and 2 becomes 1 for sides 2.
    if (page >= count) page = count - 1;
    if (config.m_sides == 1 && page % 2 != 0) page = 0;
    if (config.m_sides == 2 && page % 2 == 0) page = 1;
    config.SetPreviewPage(page);
}

// Takes the place of the base's layout editing: a click here only gives the view the focus.
void CViewIsotropicPrinting::OnLButtonDown(UINT, CPoint) {
    SetFocus();
}

BOOL CViewIsotropicPrinting::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A registered message gets its number at run time, so it cannot be a case label; it is looked
    // up once and kept.
    static const UINT rightViewInit = ::RegisterWindowMessage(kRightViewInitMessage);
    if (message == WM_VRN_PRINT_STEP_PAGES) {
        const int* steps = reinterpret_cast<const int*>(lParam);
        CVRNDoc* doc = GetLabelDocument();
        if (steps && *steps != 0 && doc) {
            CPrintConfig& config = doc->GetPrintConfig();
            const int page = config.m_previewPage + *steps * GetPageStep();
            // A step past either end is refused, not shortened: with 4 pages and one side only, a
            // step of 1 from index 2 would give 4, and the page stays. The message still answers
            // 1.
            if (page >= 0 && page < GetPageCount()) {
                config.SetPreviewPage(page);
                m_pageIndex = page;
                Invalidate();
            }
        }
        if (result) *result = 1;
        return TRUE;
    }
    if (message == WM_VRN_PRINT_QUERY_PAGE) {
        CVRNDoc* doc = GetLabelDocument();
        // Answers the page that lies wParam steps away, where a negative count goes back. The
        // result is not checked against the page count, so the sender has to do that.
        if (int* answer = reinterpret_cast<int*>(lParam))
            *answer = (doc ? doc->GetPrintConfig().m_previewPage : 0) + int(wParam) * GetPageStep();
        if (result) *result = 1;
        return TRUE;
    }
    if (message == rightViewInit) {
        if (result) *result = OnRightViewInit();
        return TRUE;
    }
    return CViewIsotropicChild::OnWndMsg(message, wParam, lParam, result);
}

LRESULT CViewIsotropicPrinting::OnRightViewInit() {
    CVRNDoc* doc = GetLabelDocument();
    HGLOBAL devNames = doc ? doc->GetPrintConfig().GetDevNames() : nullptr;
    HGLOBAL devMode = doc ? doc->GetPrintConfig().GetDevMode() : nullptr;
    // The measured rectangles come back later through the callback given in the constructor, which
    // repaints the window. Without a document both handles are null.
    RunPrintableAreaMeasurement(std::make_unique<CPrintableAreaThread>(devNames, devMode),
                                m_measureStepMs);
    return 0;
}

// ---- the preview's page pictures --------------------------------------------

HBITMAP CViewIsotropicPrinting::RenderPageBitmap(int scaleX, int scaleY, int page) {
    CVRNDoc* doc = GetLabelDocument();
    TakeCellChoices();
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return nullptr;
    // Going through MM_LOMETRIC leaves its extents in place when the mode turns anisotropic, so
    // the scaling starts from units of 0.1 mm.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetMapMode(MM_ANISOTROPIC);
    const CSize window = dc.GetWindowExt(), viewport = dc.GetViewportExt();
    const int w = std::min(window.cx, std::abs(window.cy));
    // One scale serves both directions, and the smaller one wins: a viewport of 1920 by -1080 at
    // 50 percent gives 540. Equal positive extents also turn the y axis downwards, which is
    // upwards in MM_LOMETRIC.
    const int v = std::min(scaleX * viewport.cx / 100, scaleY * std::abs(viewport.cy) / 100);
    dc.SetWindowExt(w, w);
    dc.SetViewportExt(v, v);

    SIZE size = doc ? SIZE(doc->GetPaperSize()) : SIZE{0, 0};
    dc.LPtoDP(&size);
    size.cx = std::abs(size.cx);
    size.cy = std::abs(size.cy);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.cx;
    bmi.bmiHeader.biHeight = size.cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    CRect whole(0, 0, size.cx, size.cy);
    dc.DPtoLP(&whole);
    dc.FillSolidRect(&whole, RGB(255, 255, 255));
    // OnPrepareDC is not called for this DC, so the page has to be set by hand before DrawPage
    // reads it.
    m_pageIndex = page;
    DrawPage(&dc, whole);
    ::SelectObject(dc, old);
    // By now the old bitmap is selected again; one still selected into a DC could not be used in
    // another DC or deleted by the caller.
    dc.DeleteDC();
    return bitmap;
}
