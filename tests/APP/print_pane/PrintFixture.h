#pragma once
// The real application with a new 24-label document, its frame shown and the
// print step chosen: the print pane on the left, the page bar and the print
// view on the right. The application's printer is the built-in PDF printer.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/PrintPane.h"
#include "APP/panes/PrintPanePreview.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "document/print/PrintConfig.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/PropertySheet.h"

constexpr UINT kPrintStep = 1846;

// A 24-bit DIB section's picture (rows of 4-byte multiples, either way up),
// as the preview and the page renderer leave their pages.
inline QImage SectionImage(HBITMAP bitmap) {
    DIBSECTION ds{};
    if (!::GetObject(bitmap, sizeof ds, &ds) || !ds.dsBm.bmBits || ds.dsBm.bmBitsPixel != 24)
        return {};
    const int w = ds.dsBm.bmWidth, h = std::abs(ds.dsBm.bmHeight);
    const int stride = ((w * 3) + 3) & ~3;
    const bool bottomUp = ds.dsBmih.biHeight > 0;
    QImage out(w, h, QImage::Format_RGB32);
    const auto* bits = static_cast<const unsigned char*>(ds.dsBm.bmBits);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = bits + size_t(bottomUp ? h - 1 - y : y) * stride;
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return out;
}

class PrintFixture : public testing::Test {
protected:
    virtual const char* Paper() const { return "L24A4"; }
    // Called before the print step opens.
    virtual void Prepare() {}

    void SetUp() override {
        // A quit message left by the previous test's application would end
        // this one's first print run at its first look at the queue.
        MSG stale;
        while (::PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
        TestApp::MarkNotFirstRun();
        AppWriteProfileInt("ENVObject", "RssEnable", 0);
        AppWriteProfileInt("ENVObject", "GridEnable", 0);
        ASSERT_TRUE(app.InitInstance());
        UsePrinter(kPdfPrinterName);
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        const std::string paper =
            std::string(LUMORA_APPDIR) + "/FormData/product/" + Paper() + ".qvg";
        doc = app.NewDocument(paper.c_str(), 0);
        ASSERT_NE(doc, nullptr);
        doc->SetTitle("printpane");
        frame->MoveWindow(0, 0, 1000, 760);
        frame->ShowWindow(SW_SHOW);
        Pump();
        Prepare();
        OpenPrintStep();
    }
    void TearDown() override { app.ExitInstance(); }

    void UsePrinter(const std::string& name) {
        HGLOBAL names = CreateDevNamesBlock(name, GetPrinterPorts(name), true);
        HGLOBAL mode = CreateDevModeBlock(name);
        SetAppPrinterBlocks(names, mode);
        GlobalFree(names);
        GlobalFree(mode);
    }

    void OpenPrintStep() {
        frame->SendCommand(kPrintStep);
        Pump();
        auto* view = dynamic_cast<CPrintPropView*>(frame->GetLeftPane());
        ASSERT_NE(view, nullptr);
        pane = view->GetPrintDialog();
        ASSERT_TRUE(pane && pane->m_hWnd);
        printView = dynamic_cast<CViewIsotropicPrinting*>(frame->GetRightView());
        ASSERT_NE(printView, nullptr);
    }

    // Rows of merge data, link mode on.
    void FillMergeRows(int rows) {
        CTextTable& table = doc->GetMergeTable();
        table.ResetPrintState(); // every row printed
        for (int r = 0; r < rows; ++r)
            table.SetCell(0, r, "row " + std::to_string(r + 1));
        table.SetLinkMode(1);
    }

    CPrintConfig& Config() { return doc->GetPrintConfig(); }
    CPropertyPage* ActivePage() { return pane->m_sheet.GetActivePage(); }
    void ShowPage(int index) {
        pane->m_sheet.SetActivePage(index);
        Pump();
    }

    static QWidget* Widget(CWnd* parent, UINT id) {
        CWnd* c = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
        return c ? WidgetOfWindow(c->m_hWnd) : nullptr;
    }
    // A click where a check box's or radio's mark is.
    static void Press(CWnd* parent, UINT id) {
        QWidget* w = Widget(parent, id);
        ASSERT_NE(w, nullptr) << id;
        QTest::mouseClick(w, Qt::LeftButton, {},
                          QPoint(std::min(8, w->width() / 2), w->height() / 2));
        Pump(1);
    }
    // The button's own click (the print run's status window may take the
    // mouse from a synthetic press while the job starts).
    static void ClickButton(CWnd* parent, UINT id) {
        CWnd* button = parent->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        button->SendMessage(BM_CLICK, 0, 0);
        Pump(1);
    }
    // Replaces an edit's text as a user does: select all, type.
    static void Type(CWnd* parent, UINT id, const char* text) {
        QWidget* w = Widget(parent, id);
        ASSERT_NE(w, nullptr) << id;
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromUtf8(text));
        Pump(1);
    }
    static bool Enabled(CWnd* parent, UINT id) {
        CWnd* c = parent->GetDlgItem(static_cast<int>(id));
        return c && c->IsWindowEnabled();
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    CPrintPropDialog* pane = nullptr;
    CViewIsotropicPrinting* printView = nullptr;
};
