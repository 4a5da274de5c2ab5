// A drop repaints only what the drag touched, and in the order the objects
// stand: a barcode that selects its own clip must not paint over the QR
// codes made after it outside the part being repainted.
#include "EditingFixture.h"

#include "symbols/ObjBarcode.h"
#include "symbols/ObjParaBarcode.h"
#include "symbols/ObjParaQRCode.h"
#include "symbols/ObjQRCode.h"

namespace {

class Stacking : public EditingFixture {
protected:
    void AddCode128(RECT r) {
        auto* obj =
            static_cast<CObjBarcode*>(doc->CreateObject(nullptr, OBJ_BARCODE, view->GetLabelNo()));
        CObjParaBarcode para;
        para.LoadFromObject(obj);
        para.SetRect(r, TRUE);
        para.SetSymbology(static_cast<BYTE>(BARCODE_CODE128));
        para.ApplySymbologyDefaults();
        para.SetText("490000000000");
        para.StoreToObject(obj);
    }
    void AddQR(RECT r) {
        auto* obj =
            static_cast<CObjQRCode*>(doc->CreateObject(nullptr, OBJ_QRCODE, view->GetLabelNo()));
        CObjParaQRCode para;
        para.LoadFromObject(obj);
        para.SetRect(r, TRUE);
        para.SetAutoSize(TRUE);
        para.SetModuleSize(25);
        para.SetECLevel(1);
        para.GetContents().m_text.m_text = "https://example.jp/";
        para.SetKind(QRK_TEXT);
        para.StoreToObject(obj);
    }
    void DragDevice(QPoint a, QPoint b) {
        QTest::mousePress(widget, Qt::LeftButton, {}, a);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(widget, a + (b - a) * i / 4);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, b);
        Pump();
    }
};

TEST_F(Stacking, AfterADropTheScreenIsWhatAFullRepaintDraws) {
    const int b = view->GetBleed();
    // Two rows of a barcode with a QR code made after it over its right end;
    // a rectangle to drag, away from both.
    AddCode128({b + 20, b + 20, b + 380, b + 120});
    AddQR({b + 300, b + 10, b + 440, b + 150});
    AddCode128({b + 20, b + 180, b + 380, b + 280});
    AddQR({b + 300, b + 170, b + 440, b + 310});
    CObjRect* rect = AddRect({b + 480, b + 40, b + 600, b + 120}, true);
    const QImage full = Picture();
    // The QR codes stand over the barcodes where they overlap.
    const QRect overlap = OnScreen(RECT{b + 310, b + 30, b + 370, b + 110});
    ASSERT_GT(Ink(full, overlap), 0);

    for (const int dy : {100, -100}) {
        const CRect at = rect->GetRect();
        const QPoint from = Device({(at.left + at.right) / 2, (at.top + at.bottom) / 2});
        DragDevice(from, from + Device({b, b + dy}) - Device({b, b}));
        ASSERT_EQ(rect->GetRect().top, at.top + dy) << "the drag moved the rectangle";
        view->ClearSelection();
        const QImage shown = Shown();
        const QImage repainted = Picture();
        const QRect all(QPoint(0, 0), widget->size());
        EXPECT_EQ(Changed(shown, repainted, all), 0) << "after the drop by " << dy;
        for (const int y : {0, 160}) {
            const QRect band = OnScreen(RECT{b + 310, b + 30 + y, b + 370, b + 110 + y});
            EXPECT_EQ(Changed(shown, full, band), 0) << "row at " << y;
        }
    }
}

} // namespace
