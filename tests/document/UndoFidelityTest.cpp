// Undo and redo give back exactly what was there: the saved bytes after
// undoing everything equal the bytes before, ids of objects held inside
// others included, and no set is left behind where none was.
#include <gtest/gtest.h>

#include <random>

#include "document/undo/VRNCmdPacket.h"
#include "objects/model/ObjGroup.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/ui/Clipboard.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

namespace {

// The document's body as a save writes it, without the save's end of the
// undo history.
class ProbeDoc : public CVRNDoc {
public:
    std::vector<BYTE> Body() {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar.SetObjectSchema(static_cast<UINT>(GetReadHeader().version));
            SerializeBody(ar);
            ar.Close();
        }
        std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
        return out;
    }
};

std::unique_ptr<CObjParaBase> RectPara(const RECT& r) {
    CObjRect rect;
    auto para = rect.CreatePara();
    para->SetRect(r, TRUE);
    return para;
}

CObjBase* FindKind(CDMObjArray* list, WORD type) {
    for (int i = 0; list && i < list->GetSize(); ++i)
        if (list->GetObjAt(i)->GetType() == type) return list->GetObjAt(i);
    return nullptr;
}

void UndoAll(CVRNDoc& doc) {
    while (!doc.GetCmdStack().CannotUndo())
        doc.OnEditUndo();
}

void RedoAll(CVRNDoc& doc) {
    while (!doc.GetCmdStack().CannotRedo())
        doc.OnEditRedo();
}

// A template placement as the label view records it: one label image before
// and after the objects of another label are pasted in.
void PlaceRecorded(CVRNDoc& doc, int from, int to) {
    CDMObjSet* source = doc.GetObjSetMgr().FindSet(from);
    if (!source || source->GetSize() == 0) return;
    HGLOBAL block = doc.CopyLabelAsTemplate(*source, 0, 0);
    ASSERT_NE(block, nullptr);
    const CmdPacketHeader header{1, PACKET_LABEL, 0, OPERATION_TEMPLATE, to};
    auto op = std::make_unique<CVRNCmdOperation>(&doc);
    CVRNCmdPacket before(&doc, header);
    op->StoreUndo(before);
    CDMObjSet* target = doc.GetObjSetMgr().FindSet(to);
    if (!target) target = doc.GetObjSetMgr().AddSet(to);
    CDMObjArray placed;
    doc.PasteTemplateMemory(placed, block, to, 0, 0);
    target->AddObjects(placed, nullptr);
    GlobalFree(block);
    CVRNCmdPacket after(&doc, header);
    op->StoreRedo(after);
    doc.GetCmdStack().Push(std::move(op));
}

} // namespace

class UndoFidelity : public DocFixture {
protected:
    void Open(ProbeDoc& doc, int version) {
        m_responder.AnswerMessage(57682, IDNO);
        ASSERT_TRUE(doc.OnOpenDocument(DocFile("v" + std::to_string(version) + ".qvd")));
        m_responder.Clear();
    }
};

TEST_F(UndoFidelity, InnerObjectsKeepTheirIds) {
    ProbeDoc doc;
    Open(doc, 144);
    CDMObjSet* set = doc.GetLabelObjects(1);
    auto* edge = static_cast<CObjEdge*>(FindKind(set, OBJ_EDGE));
    auto* group = static_cast<CObjGroup*>(FindKind(set, OBJ_GROUP));
    ASSERT_NE(edge, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->GetChildren().GetSize(), 0);
    const uint32_t pictureId = edge->GetPicture().GetId();
    const uint32_t childId = group->GetChildren().GetObjAt(0)->GetId();
    const std::vector<BYTE> before = doc.Body();

    doc.SendObjectBackward(set->GetObjAt(2)->GetId(), 1, TRUE);
    const std::vector<BYTE> moved = doc.Body();
    for (int round = 0; round < 2; ++round) {
        doc.OnEditUndo();
        set = doc.GetLabelObjects(1);
        EXPECT_EQ(static_cast<CObjEdge*>(FindKind(set, OBJ_EDGE))->GetPicture().GetId(), pictureId);
        EXPECT_EQ(
            static_cast<CObjGroup*>(FindKind(set, OBJ_GROUP))->GetChildren().GetObjAt(0)->GetId(),
            childId);
        EXPECT_EQ(doc.Body(), before);
        doc.OnEditRedo();
        EXPECT_EQ(doc.Body(), moved);
    }
}

TEST_F(UndoFidelity, UndoOfAnAddTakesAwayTheSetItMade) {
    ProbeDoc doc;
    Open(doc, 144);
    ASSERT_EQ(doc.GetObjSetMgr().FindSet(3), nullptr);
    const std::vector<BYTE> before = doc.Body();
    auto para = RectPara(RECT{120, 170, 220, 220});
    const uint32_t id = doc.AddObject(nullptr, para.get(), 3, TRUE);
    ASSERT_NE(id, 0u);
    const std::vector<BYTE> added = doc.Body();

    doc.OnEditUndo();
    EXPECT_EQ(doc.GetObjSetMgr().FindSet(3), nullptr);
    EXPECT_EQ(doc.Body(), before);
    doc.OnEditRedo();
    ASSERT_NE(doc.GetObjSetMgr().FindSet(3), nullptr);
    EXPECT_NE(doc.FindObject(3, id), nullptr) << "the object comes back with its id";
    EXPECT_EQ(doc.Body(), added);

    // A set that was there but empty stays, empty.
    doc.RemoveObject(nullptr, 3, id, TRUE);
    const std::vector<BYTE> emptied = doc.Body();
    doc.AddObject(nullptr, para.get(), 3, TRUE);
    doc.OnEditUndo();
    ASSERT_NE(doc.GetObjSetMgr().FindSet(3), nullptr);
    EXPECT_EQ(doc.Body(), emptied);
}

// 300 seeded operations of every kind on documents of four versions; undo
// all gives the original bytes back, redo all the bytes after the run.
TEST_F(UndoFidelity, RandomRunsUndoAndRedoToTheSameBytes) {
    for (int version : {0, 80, 112, 144}) {
        SCOPED_TRACE("version " + std::to_string(version));
        ProbeDoc doc;
        Open(doc, version);
        const std::vector<BYTE> original = doc.Body();
        std::mt19937 random(1000u + static_cast<unsigned>(version));
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto anyObject = [&](int label) -> CObjBase* {
            CDMObjSet* set = doc.GetObjSetMgr().FindSet(label);
            if (!set || set->GetSize() == 0) return nullptr;
            return set->GetObjAt(pick(set->GetSize()));
        };
        // The bytes after every recorded step.
        std::vector<std::vector<BYTE>> steps;
        for (int step = 0; step < 300; ++step) {
            // Label 5 is the back face, read turned by 90 degrees.
            const int label = 1 + pick(8);
            doc.SetCurrentLabelNo(label);
            const int before = doc.GetCmdStack().GetCount();
            CObjBase* obj = anyObject(label);
            switch (pick(10)) {
            case 0: {
                const int x = 10 + pick(400), y = 10 + pick(300);
                auto para = RectPara(RECT{x, y, x + 10 + pick(150), y + 10 + pick(80)});
                doc.AddObject(nullptr, para.get(), label, TRUE);
                break;
            }
            case 1:
                if (obj) doc.OffsetObject(nullptr, pick(21) - 10, pick(21) - 10, label, obj, TRUE);
                break;
            case 2:
                if (obj) doc.RemoveObject(nullptr, label, obj->GetId(), TRUE);
                break;
            case 3:
            case 8: {
                // Case 8 prefers the background of the label.
                CObjBase* target = FindKind(doc.GetObjSetMgr().FindSet(label), OBJ_EDGE);
                if (!target || pick(10) == 3) target = obj;
                if (!target) break;
                auto para = target->CreatePara();
                RECT r;
                para->GetBounds(&r);
                para->SetRect(RECT{r.left + 3, r.top + 2, r.right + 5, r.bottom + 1}, TRUE);
                doc.ModifyObject(nullptr, para.get(), label, target->GetId(), TRUE);
                break;
            }
            case 4:
                if (obj) doc.BringObjectToFront(obj->GetId(), label, TRUE);
                break;
            case 5:
                if (obj) doc.SendObjectToBack(obj->GetId(), label, TRUE);
                break;
            case 6:
                if (obj) doc.BringObjectForward(obj->GetId(), label, TRUE);
                break;
            case 7:
                if (obj) doc.SendObjectBackward(obj->GetId(), label, TRUE);
                break;
            default:
                PlaceRecorded(doc, 1 + pick(4), label);
                break;
            }
            if (doc.GetCmdStack().GetCount() != before) steps.push_back(doc.Body());
        }
        EXPECT_GT(steps.size(), 150u);
        EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(5), 90);
        UndoAll(doc);
        EXPECT_TRUE(doc.Body() == original) << "undo all";
        EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(5), 90);
        // Step by step, so that a failure names the first step that redo
        // does not give back.
        for (size_t i = 0; i < steps.size(); ++i) {
            doc.OnEditRedo();
            if (doc.Body() != steps[i]) {
                ADD_FAILURE() << "redo of step " << i << " of " << steps.size();
                RedoAll(doc);
                break;
            }
        }
        EXPECT_TRUE(doc.GetCmdStack().CannotRedo());
        EXPECT_TRUE(doc.Body() == steps.back()) << "redo all";
        EXPECT_TRUE(m_responder.Shown().empty());
    }
}

// The back face lies turned in the file, at the angle the file gives it: one
// step on it, undone and redone, leaves its objects and its angle as they
// were, byte for byte.
TEST_F(UndoFidelity, BackFaceStepsUndoAndRedoExactly) {
    enum Op { Add, Modify, Offset, Remove, ToBack, Place };
    for (Op op : {Add, Modify, Offset, Remove, ToBack, Place}) {
        SCOPED_TRACE("operation " + std::to_string(op));
        ProbeDoc doc;
        Open(doc, 144);
        ASSERT_EQ(doc.GetObjSetMgr().GetSetAngle(5), 90);
        CDMObjSet* back = doc.GetObjSetMgr().FindSet(5);
        ASSERT_NE(back, nullptr);
        CObjBase* text = FindKind(back, OBJ_TEXT);
        ASSERT_NE(text, nullptr);
        // Work from another label, as a user who undoes after moving on.
        doc.SetCurrentLabelNo(1);
        // The file's objects are locked: z-order moves take a new one.
        auto fresh = RectPara(RECT{30, 40, 90, 80});
        const uint32_t freshId = doc.AddObject(nullptr, fresh.get(), 5, FALSE);
        const std::vector<BYTE> before = doc.Body();
        switch (op) {
        case Add: {
            auto para = RectPara(RECT{60, 20, 100, 50});
            doc.AddObject(nullptr, para.get(), 5, TRUE);
            break;
        }
        case Modify: {
            auto para = text->CreatePara();
            RECT r;
            para->GetBounds(&r);
            para->SetRect(RECT{r.left + 3, r.top + 2, r.right + 5, r.bottom + 1}, TRUE);
            doc.ModifyObject(nullptr, para.get(), 5, text->GetId(), TRUE);
            break;
        }
        case Offset:
            doc.OffsetObject(nullptr, 7, -4, 5, text, TRUE);
            break;
        case Remove:
            doc.RemoveObject(nullptr, 5, text->GetId(), TRUE);
            break;
        case ToBack:
            doc.SendObjectToBack(freshId, 5, TRUE);
            break;
        case Place:
            PlaceRecorded(doc, 1, 5);
            break;
        }
        ASSERT_EQ(doc.GetCmdStack().GetCount(), 1);
        const std::vector<BYTE> after = doc.Body();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            doc.OnEditUndo();
            EXPECT_TRUE(doc.Body() == before) << "undo, round " << round;
            EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(5), 90);
            doc.OnEditRedo();
            EXPECT_TRUE(doc.Body() == after) << "redo, round " << round;
        }
    }
}

// An object sent below the background stays there through undo and redo,
// though a list read back puts its background first; copying the label as a
// template leaves the label's order alone.
TEST_F(UndoFidelity, ObjectsBelowTheBackgroundKeepTheirPlace) {
    ProbeDoc doc;
    Open(doc, 144);
    CDMObjSet* set = doc.GetLabelObjects(1);
    ASSERT_EQ(set->GetObjAt(0)->GetType(), OBJ_EDGE);
    // The file's objects are locked: the move takes a new one.
    auto para = RectPara(RECT{120, 170, 220, 220});
    const uint32_t lastId = doc.AddObject(nullptr, para.get(), 1, FALSE);
    CObjBase* last = doc.FindObject(1, lastId);
    ASSERT_NE(last, nullptr);
    doc.SendObjectToBack(lastId, 1, TRUE);
    ASSERT_EQ(set->GetObjAt(0), last);
    const std::vector<BYTE> below = doc.Body();

    HGLOBAL block = doc.CopyLabelAsTemplate(*set, 0, 0);
    ASSERT_NE(block, nullptr);
    GlobalFree(block);
    EXPECT_EQ(set->GetObjAt(0), last) << "copying changed the label";
    EXPECT_TRUE(doc.Body() == below);

    doc.OnEditUndo();
    set = doc.GetLabelObjects(1);
    EXPECT_EQ(set->GetObjAt(0)->GetType(), OBJ_EDGE);
    doc.OnEditRedo();
    set = doc.GetLabelObjects(1);
    EXPECT_EQ(set->GetObjAt(0)->GetId(), lastId);
    EXPECT_TRUE(doc.Body() == below);
}
