// The clipboard shared with another program on a real X server: xclip reads
// what a copy left and hands in a picture to paste. Run by
// tests/x11/label/label_clipboard_xclip.sh (which sets LUMORA_XCLIP); left out of
// the plain CTest run.
#include "../views/ViewFixture.h"

#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <cstdlib>

#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjParaText.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"

using namespace LabelCmd;

namespace {

class DesktopClipboard : public LabelViewFixture {
protected:
    void SetUp() override {
        // Another program's clipboard needs a real X server: the X check
        // runs this case there, and CTest's run leaves it out by its filter.
        ASSERT_TRUE(std::getenv("LUMORA_XCLIP") && QGuiApplication::platformName() == "xcb")
            << "runs under an X server with LUMORA_XCLIP set";
        LabelViewFixture::SetUp();
    }
    // Runs xclip while the program keeps answering the X server.
    QByteArray Xclip(const QStringList& args, const QByteArray& input = {}) {
        QProcess xclip;
        xclip.start("xclip", args);
        if (!xclip.waitForStarted(5000)) return "no xclip";
        if (!input.isNull()) {
            xclip.write(input);
            xclip.closeWriteChannel();
        }
        for (int i = 0; i < 500 && xclip.state() != QProcess::NotRunning; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            xclip.waitForFinished(10);
        }
        return xclip.readAllStandardOutput();
    }
};

TEST_F(DesktopClipboard, AnotherProgramReadsCopiesAndHandsInPictures) {
    // A copied picture is a PNG with the object's pixels.
    CObjParaGraph para;
    para.GetPicture().Create(CSize(6, 3));
    const BYTE colour[4] = {10, 120, 240, 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            para.GetPicture().SetPixel(colour, x, y);
    para.SetRect(RECT{0, 0, 60, 30}, TRUE);
    const uint32_t id = view->CreateObjectFromPara(&para, nullptr, 0);
    ASSERT_NE(id, 0u);
    frame->SendCommand(ID_EDIT_COPY);
    QImage png;
    ASSERT_TRUE(
        png.loadFromData(Xclip({"-selection", "clipboard", "-t", "image/png", "-o"}), "PNG"));
    ASSERT_EQ(png.size(), QSize(6, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(png.pixelColor(x, y), QColor(10, 120, 240)) << x << "," << y;

    // A copied text is its text.
    CObjParaText text;
    text.SetText("ラベル印刷 Lumora");
    text.SetFontName("ＭＳ ゴシック");
    text.Data().fontSize = 100;
    ASSERT_NE(view->CreateObjectFromPara(&text, nullptr, 0), 0u);
    frame->SendCommand(ID_EDIT_COPY);
    EXPECT_EQ(QString::fromUtf8(Xclip({"-selection", "clipboard", "-t", "text/plain", "-o"})),
              QString::fromUtf8("ラベル印刷 Lumora"));

    // A PNG put there by xclip pastes as a picture object, one step.
    QTemporaryDir dir;
    QImage in(12, 8, QImage::Format_RGB32);
    in.fill(QColor(200, 30, 90));
    const QString path = dir.filePath("in.png");
    ASSERT_TRUE(in.save(path));
    Xclip({"-selection", "clipboard", "-t", "image/png", "-i", path});
    // The new owner is announced through the X server: on a busy machine
    // that takes a while, and a paste before it would paste the text.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(PumpUntil([&] { return clipboard->mimeData()->hasFormat("image/png"); }, 15));
    const int steps = doc->GetCmdStack().GetCount();
    const int count = Set().GetSize();
    frame->SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), steps + 1);
    ASSERT_EQ(Set().GetSize(), count + 1);
    auto* pasted = dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetBitmap().GetSize(), CSize(12, 8));
    BYTE got[4] = {};
    ASSERT_TRUE(pasted->GetBitmap().GetPixel(got, 5, 5, FALSE));
    EXPECT_EQ(got[0], 200);
    EXPECT_EQ(got[1], 30);
    EXPECT_EQ(got[2], 90);
}

} // namespace
