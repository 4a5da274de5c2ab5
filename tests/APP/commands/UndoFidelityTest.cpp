// Many random edits of every kind, then everything undone: the saved
// document must be the one saved before, byte for byte; everything redone:
// the one saved after.
#include "../views/ViewFixture.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <fstream>
#include <iterator>
#include <random>

#include "APP/settings/ENVObject.h"
#include "document/LabelObj.h"
#include "document/VRNTemplateDoc.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/model/ParaShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "symbols/ObjParaBarcode.h"
#include "symbols/ObjParaQRCode.h"

using namespace LabelCmd;

namespace {

// The document's body as its save writes it. Storing through Serialize
// also ends the undo history, which the run still needs.
struct BodyOf : CVRNDoc {
    // The member pointer is named through the derived struct, which is what protected access
    // requires, yet its type belongs to the class that declares the method. It can therefore be
    // applied to a plain CVRNDoc, and no BodyOf object is ever made.
    static void Write(CVRNDoc& doc, CArchive& ar) { (doc.*(&BodyOf::SerializeBody))(ar); }
};

// Gives the test two views of the document as bytes: Image, which can be taken after each edit,
// and Saved, which goes through a real file. It also makes the random material, new objects and
// selections, that the edits work on.
class UndoFidelity : public LabelViewFixture {
protected:
    // Builds in memory what a save puts on disk: the header's raw bytes, then the body. The header
    // has to be added here because the body is written without going through the document's own
    // save.
    std::vector<char> Image() {
        CMemFile file;
        {
            // The archive lives in its own scope, so it is closed and gone before the file's
            // contents are copied out.
            CArchive ar(&file, CArchive::store);
            ar.Write(&GetDocumentHeaderTemplate(), sizeof(VRNFileHeader));
            // The schema comes from the version the document holds in its read header, and is set
            // before the body so that it is in force for everything the body writes.
            ar.SetObjectSchema(static_cast<UINT>(doc->GetReadHeader().version));
            BodyOf::Write(*doc, ar);
            ar.Close();
        }
        const std::vector<BYTE> bytes = file.CopyContents();
        return std::vector<char>(bytes.begin(), bytes.end());
    }
    // Ends the undo history, so it is called only before the first edit and after the last redo. A
    // file that cannot be opened reads as empty and then fails the caller's comparison.
    std::vector<char> Saved(const std::string& name) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(doc->OnSaveDocument(path));
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    // Kinds 0 to 10 have their own case and the barcode takes the rest, so a draw modulo 12
    // reaches each one. The caller owns the result and here keeps it just for the length of the
    // creating call.
    std::unique_ptr<CObjParaBase> NewPara(int kind) {
        switch (kind) {
        case 0:
            return std::make_unique<CObjParaLine>();
        case 1:
            return std::make_unique<CObjParaRect>();
        case 2:
            return std::make_unique<CObjParaEllipse>();
        case 3:
            return std::make_unique<CObjParaCurve>();
        case 4: {
            auto p = std::make_unique<CObjParaText>();
            p->SetText("テキスト");
            p->SetFontName("ＭＳ ゴシック");
            p->Data().fontSize = 100;
            return p;
        }
        case 5: {
            auto p = std::make_unique<CObjParaTextTrf>();
            p->SetText("AB");
            p->SetFontName("ＭＳ ゴシック");
            p->Data().fontSize = 100;
            return p;
        }
        case 6: {
            auto p = std::make_unique<CObjParaTextCir>();
            p->SetText("CIRCLE");
            p->SetFontName("ＭＳ ゴシック");
            p->Data().fontSize = 80;
            return p;
        }
        case 7:
            return std::make_unique<CObjParaFrame>();
        case 8: {
            auto p = std::make_unique<CObjParaGraph>();
            p->GetPicture().Create(CSize(8, 4));
            p->SetRect(RECT{0, 0, 80, 40}, TRUE);
            return p;
        }
        case 9:
            return std::make_unique<CObjParaShapeSmpl>();
        case 10: {
            auto p = std::make_unique<CObjParaQRCode>();
            return p;
        }
        default: {
            auto p = std::make_unique<CObjParaBarcode>();
            p->SetSymbology(0);
            p->ApplySymbologyDefaults();
            p->SetText("4901234567894");
            return p;
        }
        }
    }
    // Draws one to three times, so up to three objects end up chosen. With no objects it returns
    // with the selection cleared, and the edit that follows must cope with that.
    void SelectRandom(std::mt19937& rng) {
        CDMObjSet* set = doc->GetLabelObjects(view->GetLabelNo());
        view->ClearSelection();
        if (!set || set->GetSize() == 0) return;
        const int n = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k) {
            CObjBase* obj = set->GetObjAt(static_cast<int>(rng() % set->GetSize()));
            // The first draw starts the selection and later ones extend it. An object drawn again
            // is passed over: draws 4, 4, 2 choose two objects.
            if (obj && !view->GetSelectionList()->Find(obj->GetId())) view->SelectObj(obj, k > 0);
        }
    }
    QTemporaryDir dir;
};

TEST_F(UndoFidelity, ThreeHundredRandomEditsUndoAndRedoByteForByte) {
    CENVObject* env = app.GetEnv();
    env->m_bGridEnable = 1;
    env->m_nGridWidth = 50;
    // A template to place, and a picture file to drop.
    CVRNTemplateDoc templ;
    templ.SetLabelShape(doc->GetLabelShape());
    auto* box = static_cast<CObjRect*>(templ.GetObjects().CreateObject(OBJ_RECT, nullptr));
    box->SetName("箱");
    box->SetRect(RECT{40, 40, 160, 120});
    const std::string templatePath = dir.filePath("t.qvt").toStdString();
    ASSERT_TRUE(templ.OnSaveDocument(templatePath));
    const std::string png = dir.filePath("p.png").toStdString();
    QImage image(48, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(png)));

    // A few objects to start from, then the document as it stands.
    for (int kind : {1, 4, 2})
        view->CreateObjectFromPara(NewPara(kind).get(), nullptr, 0);
    // The starting objects must not count as steps, since the undo loop expects the history to
    // begin at the first random edit.
    doc->GetCmdStack().Clear();
    const std::vector<char> before = Saved("before.qvd");
    // The image is the saved file, without the save's end of the undo history.
    ASSERT_TRUE(Image() == before);

    // A fixed seed gives the same draws on every run, so the edit number in a failure message can
    // be found again.
    std::mt19937 rng(43);
    const UINT commands[] = {ID_ROTATE_90,   ID_ROTATE_180, ID_GROUP,      ID_UNGROUP,
                             ID_LOCK,        ID_UNLOCK,     ID_UNLOCK_ALL, ID_TO_FRONT,
                             ID_FORWARD,     ID_BACKWARD,   ID_TO_BACK,    ID_SNAP_TO_GRID,
                             ID_EDIT_DELETE, ID_EDIT_CUT,   ID_EDIT_PASTE};
    // Every edit is one step or leaves the document as it was.
    std::vector<std::vector<char>> states{before};
    // Holds one entry per undo step, while states holds one more: states[k] is the document before
    // names[k], and states[k + 1] the document after it.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        // The draw sets the mix out of 20: 5 creations, 10 commands, 2 alignments or
        // distributions, and one each for template, picture and rotation.
        const int what = static_cast<int>(rng() % 20);
        const int stepsBefore = doc->GetCmdStack().GetCount();
        std::string name = "edit " + std::to_string(i) + " kind " + std::to_string(what);
        if (what < 5) {
            const int kind = static_cast<int>(rng() % 12);
            name += " create " + std::to_string(kind);
            view->CreateObjectFromPara(NewPara(kind).get(), nullptr, 0);
        } else if (what < 15) {
            SelectRandom(rng);
            // One time in four the selection is copied first, which gives a later paste something
            // other than the last cut. Any change made by the copy would show in the same check as
            // the command.
            if (rng() % 4 == 0) frame->SendCommand(ID_EDIT_COPY);
            const UINT command = commands[rng() % std::size(commands)];
            name += " command " + std::to_string(command);
            frame->SendCommand(command);
        } else if (what < 17) {
            SelectRandom(rng);
            if (rng() % 2)
                view->AlignSelection(static_cast<int>(rng() % 7));
            else
                view->DistributeSelection(rng() % 2);
        } else if (what < 18) {
            // Only the address of the characters travels in the message, so templatePath has to
            // outlive the call; it lives until the test ends.
            view->SendMessage(0x8067, reinterpret_cast<WPARAM>(templatePath.c_str()),
                              static_cast<LPARAM>(rng() % 3));
        } else if (what < 19) {
            view->DropPictureFile(png, POINT{static_cast<LONG>(100 + rng() % 200),
                                             static_cast<LONG>(100 + rng() % 100)});
        } else {
            SelectRandom(rng);
            if (CObjBase* obj = view->GetFirstSelectedObj())
                view->RotateObj(obj, static_cast<int>(rng() % 360), TRUE, TRUE);
        }
        const std::vector<char> now = Image();
        if (doc->GetCmdStack().GetCount() == stepsBefore) {
            EXPECT_TRUE(now == states.back()) << name << " changed the document without a step";
            // After a failure the changed image becomes the new reference, so one bad edit is
            // reported once and not again by each edit that follows.
            states.back() = now;
        } else {
            // An edit that made two steps would shift every later pairing of states and undo
            // steps, hence exactly one is demanded.
            EXPECT_EQ(doc->GetCmdStack().GetCount(), stepsBefore + 1) << name;
            states.push_back(now);
            names.push_back(name);
        }
    }
    Pump();
    const int steps = doc->GetCmdStack().GetCount();
    // Edits that leave the document alone are allowed, so this makes sure that at least 151 of the
    // 300 really made a step.
    ASSERT_GT(steps, 150);
    const std::vector<char> after = Image();
    ASSERT_NE(before, after);

    // Each undo gives back the state before its edit.
    for (int k = static_cast<int>(names.size()) - 1; k >= 0 && !doc->GetCmdStack().CannotUndo();
         --k) {
        doc->OnEditUndo();
        // With 200 steps the first undo has k = 199 and must give states[199], the document before
        // the last edit. Stopping at the first mismatch names the edit whose undo went wrong.
        ASSERT_TRUE(Image() == states[k]) << "undoing " << names[k];
    }
    // The loop also ends when the names run out, so this confirms that the history holds no step
    // beyond those recorded.
    EXPECT_TRUE(doc->GetCmdStack().CannotUndo());
    EXPECT_TRUE(Image() == before);
    // Redo is compared only at its end, against the image taken after the last edit.
    while (!doc->GetCmdStack().CannotRedo())
        doc->OnEditRedo();
    EXPECT_TRUE(Image() == after);
    // Saved for real, the redone document is the one the edits left.
    EXPECT_TRUE(Saved("redone.qvd") == after);
    env->m_bGridEnable = 0;
}

} // namespace
