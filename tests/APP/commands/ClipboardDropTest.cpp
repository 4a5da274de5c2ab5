// Copy and paste through the shared clipboard, templates placed by the
// template pane's message, and picture files dropped as a file manager drops
// them; what comes from outside is refused with a message when it is not
// what it says.
#include "../views/ViewFixture.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>

#include <cstring>
#include <fstream>

#include "document/DocApp.h"
#include "document/LabelObj.h"
#include "document/VRNTemplateDoc.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjParaText.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Clipboard.h"

using namespace LabelCmd;

namespace {

class ClipboardDrop : public LabelViewFixture {
protected:
    // The length of the undo history. The tests compare it before and after an action: one more
    // means a single undoable step, the same number means the label was not touched.
    int Steps() { return doc->GetCmdStack().GetCount(); }
    // Counts as 0 when label 1 has no object list yet, so that Set() is not asked for one.
    int Count() { return doc->GetLabelObjects(1) ? Set().GetSize() : 0; }
    // Creates the text through the view's own creation path and gives back the finished object, or
    // null if the view returned id 0.
    CObjBase* NewText(const char* text) {
        CObjParaText para;
        para.SetText(text);
        para.SetFontName("ＭＳ ゴシック");
        para.Data().fontSize = 120;
        return Set(view->CreateObjectFromPara(&para, nullptr, 0));
    }
    // Turns an id into its object, with 0 standing for none. Declaring this overload hides the
    // base class's Set(), which the using line below brings back.
    CObjBase* Set(uint32_t id) { return id ? doc->FindObjectById(id) : nullptr; }
    using LabelViewFixture::Set;
    // Puts raw bytes under a clipboard format, as another program could.
    void PutClipboard(UINT format, const std::vector<BYTE>& bytes) {
        // The clipboard must be open before it is emptied and filled, and closed again afterwards,
        // or the paste that follows could not open it.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The clipboard takes its data as a movable block, which has to be locked for the copy and
        // unlocked before it is handed over.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        // From here the block belongs to the clipboard, so it is not freed in this function.
        SetClipboardData(format, h);
        CloseClipboard();
    }
    // Plays a file manager's drag: an enter event offering the file's address, then the drop at
    // the label's centre. Both events are sent synchronously, so the local mime data outlives
    // their use.
    void Drop(const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPointF at(Device(view->GetLabelCentre()));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        // Holds for the text file in the last test too: a file address is accepted on entry, and
        // whether it is a picture is decided only at the drop.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        Pump();
    }
    // Made anew for each test and deleted with its files when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(ClipboardDrop, CopiedTextsReachTheDesktopAsTextAndPasteBackAsObjects) {
    CObjBase* text = NewText("ラベル ABC");
    ASSERT_NE(text, nullptr);
    frame->SendCommand(ID_EDIT_COPY);
    // Other programs see the copied object as plain text, beside the format that brings it back as
    // an object.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ラベル ABC");
    const int steps = Steps();
    const int count = Count();
    frame->SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Count(), count + 1);
    auto* pasted = dynamic_cast<CObjText*>(view->GetFirstSelectedObj());
    ASSERT_NE(pasted, nullptr);
    // The paste must make a second object and not merely select the first one again.
    EXPECT_NE(pasted, text);
    EXPECT_EQ(pasted->GetText(), "ラベル ABC");
    // Creating the pasted object is one step, so a single undo takes it away again.
    doc->OnEditUndo();
    EXPECT_EQ(Count(), count);
}

TEST_F(ClipboardDrop, ACopiedPictureIsAnImageOnTheClipboardAndAPastedImageAPicture) {
    CObjParaGraph para;
    para.GetPicture().Create(CSize(4, 2));
    // The bytes stand in the order red, green, blue, with a fourth that fills the pixel; the image
    // read from the clipboard below confirms the order.
    const BYTE red[4] = {255, 0, 0, 0};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            para.GetPicture().SetPixel(red, x, y);
    para.SetRect(RECT{0, 0, 40, 20}, TRUE);
    const uint32_t id = view->CreateObjectFromPara(&para, nullptr, 0);
    ASSERT_NE(id, 0u);
    frame->SendCommand(ID_EDIT_COPY);
    // The object keeps its own picture.
    EXPECT_NE(static_cast<CObjGraphic*>(doc->FindObjectById(id))->GetBitmap().GetDib(), nullptr);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(4, 2));
    // In a picture of 4 by 2 this is the last pixel of the last row, so a shifted or shortened
    // copy would show here.
    EXPECT_EQ(image.pixelColor(3, 1), QColor(255, 0, 0));
    // Another program's image pastes as a picture object.
    QImage other(30, 20, QImage::Format_RGB32);
    other.fill(QColor(0, 0, 200));
    QGuiApplication::clipboard()->setImage(other);
    const int steps = Steps();
    const int count = Count();
    frame->SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Count(), count + 1);
    auto* pasted = dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
    ASSERT_NE(pasted, nullptr);
    // The pasted picture keeps the image's own pixels, 30 by 20, and has nothing left of the 4 by
    // 2 picture copied before.
    EXPECT_EQ(pasted->GetBitmap().GetSize(), CSize(30, 20));
}

TEST_F(ClipboardDrop, ShortBadOrFalseClipboardBlocksAreRefusedAndChangeNothing) {
    // The program's own format, under which a paste expects a template. The blocks below use it
    // with contents that do not keep that promise.
    const UINT ours = GetDocumentApp().GetTemplateClipboardFormat();
    // A real copy, cut short: a template that ends before its objects do.
    const int b = view->GetBleed();
    // The rectangle is placed relative to the bleed and selected, so that the copy contains a real
    // object.
    view->SelectObj(AddRect({b + 10, b + 10, b + 60, b + 40}, true), FALSE);
    frame->SendCommand(ID_EDIT_COPY);
    std::vector<BYTE> whole;
    ASSERT_TRUE(OpenClipboard(nullptr));
    if (HANDLE h = GetClipboardData(ours)) {
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(static_cast<HGLOBAL>(h)));
        // The bytes are copied out while the block is locked and the clipboard open, because the
        // handle stays the clipboard's property.
        whole.assign(p, p + GlobalSize(static_cast<HGLOBAL>(h)));
        GlobalUnlock(static_cast<HGLOBAL>(h));
    }
    CloseClipboard();
    // Guards the third case, which takes 40 bytes off the end: the rest must still be long enough
    // to begin like a real template.
    ASSERT_GT(whole.size(), 100u);
    struct Case {
        UINT format;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {ours, {1, 2, 3}},                                          // too short
        {ours, std::vector<BYTE>(4096, 0x5A)},                      // not a template
        {ours, std::vector<BYTE>(whole.begin(), whole.end() - 40)}, // cut short
    };
    const int count = Count();
    const int steps = Steps();
    for (const Case& c : cases) {
        PutClipboard(c.format, c.bytes);
        // Queued afresh for each block, since every refusal shows its own message from inside the
        // paste command.
        responses.responder->AnswerMessage(919, IDOK);
        frame->SendCommand(ID_EDIT_PASTE);
        // Refusal is all or nothing. The block cut short may hold readable parts, but none of them
        // may stay on the label or in the undo history.
        EXPECT_EQ(Count(), count);
        EXPECT_EQ(Steps(), steps);
    }
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(ClipboardDrop, TemplatesAreAddedBelowKeptObjectsOrReplaceThemAndBadOnesChangeNothing) {
    CVRNTemplateDoc templ;
    templ.SetLabelShape(doc->GetLabelShape());
    auto* box = static_cast<CObjRect*>(templ.GetObjects().CreateObject(OBJ_RECT, nullptr));
    box->SetName("箱");
    box->SetRect(RECT{50, 50, 150, 120});
    const std::string path = dir.filePath("t.qvt").toStdString();
    // OnSaveDocument writes the real file format, so the messages below read what the program
    // itself would have stored.
    ASSERT_TRUE(templ.OnSaveDocument(path));
    const int b = view->GetBleed();
    CObjRect* mine = AddRect({b + 10, b + 10, b + 60, b + 40}, true);
    mine->SetName("mine");
    const int steps = Steps();
    // The message carries the path as a plain pointer. It is sent and not posted, so the string is
    // still alive while the view reads it. A last argument of 0 keeps the objects on the label, 2
    // replaces them.
    EXPECT_EQ(view->SendMessage(0x8067, reinterpret_cast<WPARAM>(path.c_str()), 0), 0);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Set().GetSize(), 2);
    // The template's box comes first in the list and the user's object after it, which puts the
    // template underneath.
    EXPECT_EQ(Set().GetObjAt(0)->GetName(), "箱");
    EXPECT_EQ(Set().GetObjAt(1)->GetName(), "mine");
    // Takes the added template away, so that the replacement below starts from the user's object
    // alone.
    doc->OnEditUndo();
    ASSERT_EQ(Set().GetSize(), 1);
    EXPECT_EQ(view->SendMessage(0x8067, reinterpret_cast<WPARAM>(path.c_str()), 2), 0);
    ASSERT_EQ(Set().GetSize(), 1);
    EXPECT_EQ(Set().GetObjAt(0)->GetName(), "箱");
    // A file that is not a template leaves the label as it was.
    const std::string bad = dir.filePath("bad.qvt").toStdString();
    std::ofstream(bad, std::ios::binary) << std::string(300, 'x');
    const int after = Steps();
    // The result is not compared here; what counts is that a replacement which cannot be read does
    // not clear the label first.
    view->SendMessage(0x8067, reinterpret_cast<WPARAM>(bad.c_str()), 2);
    ASSERT_EQ(Set().GetSize(), 1);
    EXPECT_EQ(Set().GetObjAt(0)->GetName(), "箱");
    EXPECT_EQ(Steps(), after);
    const std::string missing = dir.filePath("none.qvt").toStdString();
    EXPECT_EQ(view->SendMessage(0x8067, reinterpret_cast<WPARAM>(missing.c_str()), 2), -1);
    // A folder is refused with -1 like the missing file above. The temporary holding its path
    // lives until the whole call is over.
    EXPECT_EQ(
        view->SendMessage(0x8067, reinterpret_cast<WPARAM>(dir.path().toUtf8().constData()), 2),
        -1);
    // On label 1 the titles beside the template come with it, in link mode
    // (the frame then shows the link step: the view is not used after).
    std::ofstream(dir.filePath("t.qvl").toStdString(), std::ios::binary) << "Name\nAddress\n";
    // The starting state is checked so that link mode below is known to come from the titles file.
    // That file has the template's base name, and its lines become the column titles in order.
    ASSERT_FALSE(doc->IsLinkMode());
    EXPECT_EQ(view->SendMessage(0x8067, reinterpret_cast<WPARAM>(path.c_str()), 2), 0);
    EXPECT_STREQ(doc->GetMergeTable().GetColumnTitle(0), "Name");
    EXPECT_STREQ(doc->GetMergeTable().GetColumnTitle(1), "Address");
    EXPECT_TRUE(doc->IsLinkMode());
    // Read through the document and not through the fixture's view-based helpers, since the frame
    // may have changed its view by now.
    ASSERT_EQ(doc->GetLabelObjects(1)->GetSize(), 1);
    EXPECT_EQ(doc->GetLabelObjects(1)->GetObjAt(0)->GetName(), "箱");
}

TEST_F(ClipboardDrop, ADroppedPictureFileIsOnePictureAtTheDropPointShorterSideThreeHundred) {
    const QString png = dir.filePath("p.png");
    QImage image(96, 48, QImage::Format_RGB32); // 254 x 127 at the screen's 96 dpi
    image.fill(QColor(20, 200, 20));
    ASSERT_TRUE(image.save(png));
    const int steps = Steps();
    Drop(png);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Count(), 1);
    auto* picture = dynamic_cast<CObjGraphic*>(Set().GetObjAt(0));
    ASSERT_NE(picture, nullptr);
    // The rectangle's edges may be stored in swapped order, which would make the height or width
    // negative.
    CRect r = picture->GetRect();
    r.NormalizeRect();
    // The shorter side grows from 127 to 300 and the longer one by the same factor: 254 * 300 /
    // 127 = 600.
    EXPECT_EQ(r.Height(), 300);
    EXPECT_EQ(r.Width(), 600);
    // The drop point went from label to device coordinates and back, so whole-number rounding may
    // move the centre slightly.
    EXPECT_NEAR(r.CenterPoint().x, view->GetLabelCentre().x, 2);
    EXPECT_NEAR(r.CenterPoint().y, view->GetLabelCentre().y, 2);
    EXPECT_EQ(view->GetFirstSelectedObj(), picture);
    doc->OnEditUndo();
    EXPECT_EQ(Count(), 0);
    // A file that is not a picture: message 1007, nothing added, no step.
    const QString notPicture = dir.filePath("notes.txt");
    std::ofstream(notPicture.toStdString()) << "not a picture";
    responses.responder->AnswerMessage(1007, IDOK);
    // Taken after the undo above, so that the comparison below sees only what the refused drop
    // does.
    const int before = Steps();
    Drop(notPicture);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Steps(), before);
    EXPECT_TRUE(responses.responder->Problems().empty());
    // Text dragged over the view offers nothing.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event afterwards could only be the view's own doing.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
