#pragma once
// The real frame with the text step shown, and what a user sees: the label
// view's back buffer as the last paint left it, never a repaint forced by
// the test.
#include "../views/ViewFixture.h"

#include <QtCore/QProcess>
#include <QtGui/QInputMethodEvent>

#include "APP/panes/BarcodePage.h"
#include "APP/panes/EffectTextPages.h"
#include "APP/panes/FigurePane.h"
#include "APP/panes/PropViews.h"
#include "objects/text/ObjText.h"
#include "symbols/BarcodeLib.h"

class EditingFixture : public LabelViewFixture {
protected:
    static constexpr UINT kTextStep = 1995, kFigureStep = 1997;

    void SetUp() override {
        // The encoder is looked for beside the executable, which for a test
        // program is not the program's folder.
        SetEncoderLibraryFolder(LUMORA_APPDIR);
        LabelViewFixture::SetUp();
        if (HasFatalFailure()) return;
        textPane = dynamic_cast<CTextPropView*>(frame->GetLeftPane());
        ASSERT_NE(textPane, nullptr);
        text = textPane->GetTextDialog();
        ASSERT_TRUE(text && text->m_hWnd);
    }

    // What the screen shows now: the paints the events brought, nothing more.
    QImage Shown() {
        Pump(1);
        return BackBufferOf(view->m_hWnd).convertToFormat(QImage::Format_RGB32);
    }
    // The object's frame on the screen, clipped to the view.
    QRect OnScreen(const RECT& logical) {
        const QPoint a = Device({logical.left, logical.top});
        const QPoint b = Device({logical.right, logical.bottom});
        return QRect(a, b).normalized().intersected(QRect(QPoint(0, 0), widget->size()));
    }
    // Pixels that differ between two pictures inside a rectangle.
    static int Changed(const QImage& a, const QImage& b, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) ++n;
        return n;
    }
    // Pixels neither white nor the selection's handles' colours: ink.
    static int Ink(const QImage& image, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 160 || qGreen(p) < 160 || qBlue(p) < 160) ++n;
            }
        return n;
    }

    // The text pane's 新規に貼り付ける: the object it made and chose, or null.
    CObjBase* PasteNew() {
        ClickItem(text->m_hWnd, CTextPropDialog::IDC_PASTE_NEW);
        return view->GetFirstSelectedObj();
    }
    // The same on its effect page: the effect text it made and chose, or null.
    CObjBase* PasteNewEffectText() {
        CObjBase* made = PasteNew();
        return made && made->GetType() == OBJ_TEXTTRF ? made : nullptr;
    }
    void ClickItem(HWND parent, int id) {
        QWidget* w = WidgetOfWindow(::GetDlgItem(parent, id));
        ASSERT_NE(w, nullptr) << id;
        QTest::mouseClick(w, Qt::LeftButton);
        Pump(1);
    }
    // Characters typed at the end of an edit, one key at a time.
    void TypeAtEnd(HWND parent, int id, const QString& keys) {
        QWidget* w = WidgetOfWindow(::GetDlgItem(parent, id));
        ASSERT_NE(w, nullptr) << id;
        w->setFocus();
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w, keys);
        Pump(1);
    }
    // Letters come as keys, other characters as an input method commits them.
    void TypeOver(HWND parent, int id, const QString& keys) {
        QWidget* w = WidgetOfWindow(::GetDlgItem(parent, id));
        ASSERT_NE(w, nullptr) << id;
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        bool ascii = true;
        for (const QChar c : keys)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(w, keys);
        } else {
            QInputMethodEvent ev;
            ev.setCommitString(keys);
            QCoreApplication::sendEvent(w, &ev);
        }
        AdvanceTimerClock(800);
        Pump();
    }
    void Choose(HWND parent, int id, int index) {
        HWND box = ::GetDlgItem(parent, id);
        ASSERT_NE(box, nullptr) << id;
        ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(box));
        Pump();
    }
    void Select(CObjBase* obj) {
        view->SelectObj(obj, FALSE);
        view->UpdatePropertyPane(obj, FALSE);
        Pump();
    }

    CFigurePropDialog* FigureStep() {
        frame->SendCommand(kFigureStep);
        Pump();
        auto* pane = dynamic_cast<CFigurePropView*>(frame->GetLeftPane());
        view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
        widget = view ? WidgetOfWindow(view->m_hWnd) : nullptr;
        return pane ? pane->GetFigureDialog() : nullptr;
    }

    // What zbarimg reads in a picture, one symbol a line.
    static std::string Scan(const QImage& image, const std::string& stem) {
        const QString file = QString::fromStdString(stem + ".png");
        if (!image.save(file)) return "cannot save";
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start("zbarimg", {"-q", "--raw", file});
        if (!p.waitForFinished(30000)) return "zbarimg did not finish";
        return p.readAllStandardOutput().trimmed().toStdString();
    }

    CTextPropView* textPane = nullptr;
    CTextPropDialog* text = nullptr;
};
