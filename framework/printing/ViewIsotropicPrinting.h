#pragma once
// The print view: one printed page of the label document in the print
// mode's right pane, with the unprintable margin shaded, and the print run of
// the whole document (passes of copies the driver can take in one job, the
// pages of the chosen sides, the status window with its Cancel button). It
// also renders single pages into bitmaps for the preview window.
#include <memory>
#include <string>
#include <vector>

#include "document/VRNDoc.h"
#include "framework/PrintableArea.h"
#include "framework/printing/ViewIsotropicChild.h"
#include "resources/lumora/LumoraIds.h"

class CMyPrintingDialog;
class CPrintInfo;
class CVRNDoc;

// Private messages of the print pane's page bar: step pages (lParam: int*
// steps) and ask for a page (lParam: int* answer, wParam: steps).
constexpr UINT WM_VRN_PRINT_STEP_PAGES = 0x8064;
constexpr UINT WM_VRN_PRINT_QUERY_PAGE = 0x8065;
// The registered message that asks the right view to measure the printer.
constexpr const char* kRightViewInitMessage = "VRNRightViewInit";

// The copies of each job when J copies are asked of a driver that takes at
// most M in one job (M <= 0: no limit known): full passes of M and the rest.
std::vector<int> SplitCopiesIntoPasses(int copies, int driverLimit);
// The job name of a document title: cut at the last whole character within
// 31 CP932 bytes.
std::string PrintJobName(const std::string& title);
// Whether a printer driver (its file path) needs labels as bitmaps: the file
// name without folder and extension begins with one of the known prefixes,
// in any letter case.
bool IsBitmapPrintDriver(const std::string& driverPath);

class CViewIsotropicPrinting : public CViewIsotropicChild,
                               public CPrintableAreaShade,
                               public IVRNDocView {
    DECLARE_DYNCREATE(CViewIsotropicPrinting)
public:
    CViewIsotropicPrinting();
    ~CViewIsotropicPrinting() override;

    // The document reaches its print view by kind, and the page bar and the
    // print pane talk to it through the document's views.
    Kind GetDocViewKind() const override { return PrintView; }
    LRESULT SendViewMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_hWnd ? SendMessage(message, wParam, lParam) : 0;
    }
    HWND GetViewWindow() const override { return m_hWnd; }
    void OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject* hintObject) override {
        CViewIsotropicChild::OnDocumentUpdate(sender, hint, hintObject);
    }
    void OnDocumentAttached(CDocument* doc) override {
        CViewIsotropicChild::OnDocumentAttached(doc);
    }

    CFormEditDoc* GetFormDocument() const override;
    virtual CVRNDoc* GetLabelDocument() const;
    // Prepares the record for a job: page limits, the printer DC from the
    // application's printer (the print dialog only when there is none).
    // FALSE when no DC could be had or the dialog was cancelled.
    virtual BOOL DoPreparePrinting(CPrintInfo* info);

    int GetPageCount();
    // 2 when one side only is printed, else 1.
    int GetPageStep();

    // The print run of both print commands.
    virtual void OnFilePrint();
    // The pages the last run handed over whole: those of jobs that ended
    // with their output written.
    int GetPagesPrinted() const { return m_pagesPrinted; }
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT, CPoint) override {}
    void OnLButtonUp(UINT, CPoint) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // A 24-bit picture of one page, scaled in percent of 0.1 mm per screen
    // unit; null when the bitmap cannot be made. The caller deletes it.
    HBITMAP RenderPageBitmap(int scaleX, int scaleY, int page);

    // Measures the printer of the document's settings on a worker while the
    // progress window shows; the rectangles come back through the event bus.
    LRESULT OnRightViewInit();

    std::string m_driverPath;
    BOOL m_directDraw = TRUE;
    // The progress step of the printable-area wait (tests shorten it).
    unsigned m_measureStepMs = 1000;

protected:
    // The status window of the job under way, or null.
    CMyPrintingDialog* PrintingDialog() const { return m_printingDialog.get(); }
    // The abort procedure: pumps waiting messages while the user has not
    // cancelled; false once the user cancelled or the application quits.
    static BOOL AbortProc();

private:
    void TakeCellChoices();
    // One job of the run; false when the whole run must end.
    bool PrintPass();
    void DrawPage(CDC* dc, const CRect& pageRect);
    void RefitTexts();
    void MakePageValid();

    std::unique_ptr<CMyPrintingDialog> m_printingDialog;
    int m_pagesPrinted = 0;
};
