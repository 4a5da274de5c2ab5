// The label document's object operations: their undo steps, hints and
// modified flag, names, the work-area check, and undo and redo over them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "document/papers/ChangeOrient.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/ui/Wnd.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

namespace {

// Builds the parameter block through a temporary CObjRect. The block is returned by unique_ptr and
// outlives that object, so a test can hand the same block to an add, change its rectangle and hand
// it to a modify.
std::unique_ptr<CObjParaBase> RectPara(const RECT& r) {
    CObjRect rect;
    auto para = rect.CreatePara();
    para->SetRect(r, TRUE);
    return para;
}

// Lists the ids in array order, which the tests read as bottom to top: bringing an object to the
// front puts its id last. A null list gives an empty vector, because the loop condition tests the
// pointer before it asks for the size.
std::vector<uint32_t> Ids(CDMObjArray* list) {
    std::vector<uint32_t> ids;
    for (int i = 0; list && i < list->GetSize(); ++i)
        ids.push_back(list->GetObjAt(i)->GetId());
    return ids;
}

} // namespace

// Every test gets its own document on grid paper with one recording view. The view is declared
// after the document and so is destroyed first; TearDown therefore takes it out of the document
// while both still exist.
class ObjectOps : public DocFixture {
protected:
    void SetUp() override {
        OpenGridPaper(doc);
        doc.AddView(&view);
    }
    void TearDown() override {
        doc.RemoveView(&view);
        // The image folder is set through a static function, so it outlives the document of a
        // test. Setting it here covers the test that redirects it, even when a failed ASSERT
        // leaves that test early.
        CMemArchive::SetImageFolder("");
    }
    CVRNDoc doc;
    RecordingView view;
};

TEST_F(ObjectOps, HintsModifiedFlagAndSteps) {
    auto para = RectPara(RECT{10, 10, 110, 60});
    const uint32_t id = doc.AddObject(nullptr, para.get(), 1, TRUE);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0x70001});
    EXPECT_EQ(doc.GetCmdStack().GetCount(), 1);

    // Modify: before and after, both with the object.
    view.hints.clear();
    view.hintObjects.clear();
    // The add above has already set the flag. Clearing it lets the check further down show that
    // ModifyObject sets it by itself.
    doc.SetModifiedFlag(FALSE);
    CObjBase* obj = doc.FindObject(1, id);
    para->SetRect(RECT{20, 20, 120, 70}, TRUE);
    EXPECT_TRUE(doc.ModifyObject(nullptr, para.get(), 1, id, TRUE));
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{0x60001, 0x70001}));
    // Both hints carry the pointer that was looked up before the call: the object is changed in
    // place, so the lines below may go on using obj.
    EXPECT_EQ(view.hintObjects, (std::vector<CObject*>{obj, obj}));
    EXPECT_EQ(obj->GetRect(), CRect(20, 20, 120, 70));
    EXPECT_TRUE(doc.IsModified());

    // Move.
    view.hints.clear();
    // The result is 0 on success, and 1 for the absent label further down, so it must not be read
    // as a BOOL. The offset (5, -5) takes (20, 20, 120, 70) to (25, 15, 125, 65).
    EXPECT_EQ(doc.OffsetObject(nullptr, 5, -5, 1, obj, TRUE), 0);
    EXPECT_EQ(obj->GetRect(), CRect(25, 15, 125, 65));
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0x70001});
    EXPECT_EQ(doc.GetCmdStack().GetCount(), 3);

    // Absent labels and objects: their failure values, nothing recorded.
    view.hints.clear();
    EXPECT_FALSE(doc.RemoveObject(nullptr, 3, id, TRUE));
    EXPECT_FALSE(doc.RemoveObject(nullptr, 1, id + 999, TRUE));
    // An absent label gives TRUE while an absent object in an existing label gives FALSE. A TRUE
    // result alone therefore does not prove that something was modified.
    EXPECT_TRUE(doc.ModifyObject(nullptr, para.get(), 3, id, TRUE));
    EXPECT_FALSE(doc.ModifyObject(nullptr, para.get(), 1, id + 999, TRUE));
    EXPECT_EQ(doc.OffsetObject(nullptr, 1, 1, 3, obj, TRUE), 1);
    EXPECT_EQ(doc.BringObjectToFront(id, 3, TRUE), nullptr);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(doc.GetCmdStack().GetCount(), 3);

    // Removal without a step sends no hint; with one it does.
    const uint32_t second = doc.AddObject(nullptr, para.get(), 1, FALSE, FALSE);
    // Hints of the add are dropped here, so that the empty list below speaks for the removal
    // alone.
    view.hints.clear();
    EXPECT_TRUE(doc.RemoveObject(nullptr, 1, second, FALSE));
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(doc.RemoveObject(nullptr, 1, id, TRUE));
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0x70001});
    // Three steps from before plus this removal make four; the add and the removal of the second
    // object passed FALSE and left no step.
    EXPECT_EQ(doc.GetCmdStack().GetCount(), 4);
}

// The rows below form one sequence: each starts from the order the row before it left, so they
// cannot be rearranged or run alone.
TEST_F(ObjectOps, ZOrderKeepsLockedObjectsAndRecordsOnlyMoves) {
    CObjBase* a = MakeRect(doc, 1, RECT{0, 0, 10, 10});
    CObjBase* b = MakeRect(doc, 1, RECT{0, 0, 20, 20});
    CObjBase* c = MakeRect(doc, 1, RECT{0, 0, 30, 30});
    doc.SetModifiedFlag(FALSE);
    CDMObjSet* set = doc.GetLabelObjects(1);
    const uint32_t ia = a->GetId(), ib = b->GetId(), ic = c->GetId();

    // Locking stops the operations aimed at b, but not those on its neighbours. Its place can
    // still change when they move past it, as when a goes to the front and b drops to the bottom.
    b->Lock();
    struct Row {
        CObjBase* (CVRNDoc::*op)(uint32_t, int, BOOL);
        uint32_t id;
        std::vector<uint32_t> order;
        // The total on the stack after the row, not what the row adds.
        int steps;
    } rows[] = {
        {&CVRNDoc::BringObjectToFront, ib, {ia, ib, ic}, 0}, // locked
        {&CVRNDoc::SendObjectToBack, ib, {ia, ib, ic}, 0},
        {&CVRNDoc::BringObjectToFront, ia, {ib, ic, ia}, 1},
        {&CVRNDoc::SendObjectToBack, ia, {ia, ib, ic}, 2},
        {&CVRNDoc::BringObjectForward, ia, {ib, ia, ic}, 3},
        {&CVRNDoc::SendObjectBackward, ic, {ib, ic, ia}, 4},
    };
    for (const Row& row : rows) {
        // The parentheses are required, because a call binds tighter than the pointer-to-member
        // operator.
        CObjBase* moved = (doc.*row.op)(row.id, 1, TRUE);
        // The locked object is returned too, so a non-null result does not mean that the order
        // changed; only the order and the step count tell.
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->GetId(), row.id);
        EXPECT_EQ(Ids(set), row.order);
        EXPECT_EQ(doc.GetCmdStack().GetCount(), row.steps);
    }
    // The undo images alone mark the document modified; without a step the
    // flag stays as it was.
    doc.SetModifiedFlag(FALSE);
    // The last row left c between b and a, so there is a real move to make here, and the flag must
    // still stay clear.
    doc.BringObjectToFront(ic, 1, FALSE);
    EXPECT_FALSE(doc.IsModified());

    doc.MoveObjectAfter(ic, ib, 1, TRUE); // locked: nothing
    EXPECT_EQ(doc.GetCmdStack().GetCount(), 4);
    // The first argument is the anchor and the second the object to move: c goes right above a,
    // which makes it the topmost.
    doc.MoveObjectAfter(ia, ic, 1, TRUE);
    EXPECT_EQ(Ids(set).back(), ic);
    doc.MoveObjectAfter(999999, ic, 1, TRUE); // absent anchor: to the bottom
    EXPECT_EQ(Ids(set).front(), ic);
    // Four steps from the table plus one for each of the two calls on c. The refused call on the
    // locked b added none.
    EXPECT_EQ(doc.GetCmdStack().GetCount(), 6);
}

TEST_F(ObjectOps, ObjectNames) {
    const std::string kind = GetObjKindName(OBJ_RECT);
    CObjBase* first = MakeRect(doc, 1, RECT{0, 0, 10, 10});
    EXPECT_EQ(first->GetName(), kind + " 1");
    CObjBase* second = MakeRect(doc, 2, RECT{0, 0, 10, 10});
    EXPECT_EQ(second->GetName(), kind + " 2");
    // A taken number is skipped, in any set and whatever the kind.
    CObjBase* other = doc.CreateObject(nullptr, OBJ_ELLIPSE, 3);
    other->SetName(kind + " 3");
    // The two rectangles hold 1 and 2 and the ellipse has taken 3, so 4 is the first free number.
    EXPECT_EQ(doc.MakeObjectName(OBJ_RECT), kind + " 4");
    // An object in a set starts at the count of its kind.
    first->SetName("x");
    // Two rectangles exist, so the search starts at 2, finds 2 and 3 taken and ends at 4. Number 1
    // has just become free but lies below the start and is not reused.
    EXPECT_EQ(doc.MakeObjectName(first), kind + " 4");
    second->SetName("y");
    // Renaming the second rectangle frees number 2, where the search starts.
    EXPECT_EQ(doc.MakeObjectName(first), kind + " 2");
}

TEST_F(ObjectOps, WorkAreaCheck) {
    // Label 1 with its bleed is 620 x 420: the area is (-620, -620, 1240, 1040).
    EXPECT_EQ(doc.GetLabelWorkArea(1), CRect(-620, -620, 1240, 1040));
    // The area reaches 620 beyond the label on each side: 0 - 620 = -620, 620 + 620 = 1240 and 420
    // + 620 = 1040. The rows give the distance from its lower right corner.
    struct Row {
        int dx, dy;
        BOOL inside;
    } rows[] = {{0, 0, TRUE}, {1, 0, FALSE}, {0, 1, FALSE}, {-10, -10, TRUE}};
    for (const Row& row : rows) {
        m_responder.Clear();
        auto para = RectPara(RECT{1000, 900, 1100, 1000});
        RECT b;
        para->GetBounds(&b);
        // The shift is worked out from the bounds, so row (0, 0) ends exactly on 1240 and 1040.
        // Touching the edge counts as inside; one unit more in either direction does not.
        para->Offset(POINT{1240 - b.right + row.dx, 1040 - b.bottom + row.dy});
        EXPECT_EQ(doc.CheckInLabel(para.get(), TRUE, 1), row.inside) << row.dx << " " << row.dy;
        EXPECT_EQ(Shown(), row.inside ? std::vector<UINT>{} : std::vector<UINT>{917});
    }
    // The current label is the default, and the message only when asked.
    m_responder.Clear();
    auto far = RectPara(RECT{5000, 0, 5100, 10});
    EXPECT_FALSE(doc.CheckInLabel(far.get(), FALSE, 0));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ObjectOps, StackPushesUndoesAndDropsUndoneSteps) {
    CCmdStack stack;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        auto op = std::make_unique<CCmdOperation>();
        CCmdPacket packet(1, PACKET_LABEL, 0, OPERATION_ADD, i);
        op->StoreUndo(packet);
        // The path has to be read before the step is moved into the stack, since op is empty
        // afterwards.
        files.push_back(op->GetUndoImage().GetPath());
        stack.Push(std::move(op));
    }
    // An undo moves the cursor back, here from 3 to 2, and returns the step now at the cursor. The
    // stack keeps owning it, which is why GetAt still finds the same pointer.
    EXPECT_EQ(stack.TakeUndo(), stack.GetAt(2));
    EXPECT_EQ(stack.TakeUndo(), stack.GetAt(1));
    // The cursor stands at 1, so the push first discards the steps at 1 and 2 and then appends:
    // one kept step plus the new one gives a count and cursor of 2.
    stack.Push(std::make_unique<CCmdOperation>());
    EXPECT_EQ(stack.GetCount(), 2);
    EXPECT_EQ(stack.GetCursor(), 2);
    EXPECT_TRUE(stack.CannotRedo());
    EXPECT_FALSE(stack.CannotUndo());
    EXPECT_TRUE(std::filesystem::exists(files[0]));
    // The image files of discarded steps go with them, while the file of the step that was kept
    // stays on disk.
    EXPECT_FALSE(std::filesystem::exists(files[1]));
    EXPECT_FALSE(std::filesystem::exists(files[2]));
    // Undo at 0 and redo at the count do nothing.
    EXPECT_NE(stack.TakeUndo(), nullptr);
    EXPECT_NE(stack.TakeUndo(), nullptr);
    EXPECT_EQ(stack.TakeUndo(), nullptr);
    EXPECT_EQ(stack.GetCursor(), 0);
    EXPECT_NE(stack.TakeRedo(), nullptr);
    EXPECT_NE(stack.TakeRedo(), nullptr);
    EXPECT_EQ(stack.TakeRedo(), nullptr);
    EXPECT_EQ(stack.GetCursor(), 2);
    stack.Clear();
    EXPECT_FALSE(std::filesystem::exists(files[0]));
}

TEST_F(ObjectOps, ImageFilesArePrivateAndReplaced) {
    CMemArchive image;
    CCmdPacket packet(1, PACKET_OBJECT, 102, OPERATION_MODIFY, 7);
    image.Store(packet);
    const std::string first = image.GetPath();
    ASSERT_FALSE(first.empty());
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // The mask leaves out the file type bits that st_mode also holds. The file is open to its
    // owner only, and so is its folder below.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string folder = std::filesystem::path(first).parent_path();
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("vrn", 0), 0u);
    image.Store(packet);
    EXPECT_NE(image.GetPath(), first);
    EXPECT_FALSE(std::filesystem::exists(first)) << "a second store removes the first file";
    CCmdPacket back;
    // This reads the file of the second store, the first being gone by now.
    image.Load(back);
    EXPECT_EQ(back.m_header.target, 7);
    EXPECT_EQ(back.m_header.objectType, 102);
}

TEST_F(ObjectOps, UndoRedoRestoresAndKeepsIds) {
    RecordingView labelView(IVRNDocView::LabelView, 1);
    doc.AddView(&labelView);
    auto para = RectPara(RECT{10, 10, 110, 60});
    const uint32_t id = doc.AddObject(nullptr, para.get(), 1, TRUE);
    para->SetRect(RECT{30, 30, 130, 80}, TRUE);
    doc.ModifyObject(nullptr, para.get(), 1, id, TRUE);
    doc.RemoveObject(nullptr, 1, id, TRUE);
    EXPECT_EQ(doc.FindObject(1, id), nullptr);

    view.hints.clear();
    // The stack holds add, modify and remove. Undoing the last one must bring back the modified
    // rectangle, not the one the object was added with.
    doc.OnEditUndo();
    CObjBase* back = doc.FindObject(1, id);
    ASSERT_NE(back, nullptr) << "the removed object returns with its id";
    EXPECT_EQ(back->GetRect(), CRect(30, 30, 130, 80));
    // An undo sends a single hint of 0 in place of the hints the object operations send.
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0});
    EXPECT_EQ(labelView.cleared, 1);
    EXPECT_EQ(labelView.shown, 1);

    doc.OnEditUndo();
    EXPECT_EQ(doc.FindObject(1, id)->GetRect(), CRect(10, 10, 110, 60));
    doc.OnEditUndo();
    EXPECT_EQ(doc.FindObject(1, id), nullptr);
    doc.OnEditUndo(); // nothing left
    EXPECT_EQ(doc.GetCmdStack().GetCursor(), 0);
    doc.OnEditRedo();
    doc.OnEditRedo();
    EXPECT_EQ(doc.FindObject(1, id)->GetRect(), CRect(30, 30, 130, 80));

    // Two redos after undoing everything leave the cursor at 2 of 3 steps, so there is something
    // to undo and something to redo, and both commands are enabled.
    CCmdUI undo, redo;
    doc.OnUpdateCommand(ID_EDIT_UNDO, &undo);
    doc.OnUpdateCommand(ID_EDIT_REDO, &redo);
    EXPECT_TRUE(undo.m_enabled);
    EXPECT_TRUE(redo.m_enabled);
    doc.RemoveView(&labelView);
}

TEST_F(ObjectOps, ImageWhoseFileFailedIsRestoredFromMemory) {
    // Nobody creates the folders below the temporary one, so no image file can be written there
    // and the image has to stay in memory.
    CMemArchive::SetImageFolder(MakeTempDir("no-images") + "/missing/folder");
    CObjBase* obj = MakeRect(doc, 1, RECT{10, 10, 110, 60});
    const uint32_t id = obj->GetId();
    doc.RemoveObject(nullptr, 1, id, TRUE);
    CCmdOperation* op = doc.GetCmdStack().GetAt(0);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->GetUndoImage().IsInMemory());
    EXPECT_TRUE(op->GetUndoImage().GetPath().empty());
    doc.OnEditUndo();
    ASSERT_NE(doc.FindObject(1, id), nullptr);
    EXPECT_EQ(doc.FindObject(1, id)->GetRect(), CRect(10, 10, 110, 60));
}

TEST_F(ObjectOps, TurnedFaceImagesHoldTheFaceUnturned) {
    // Label 1 (front) edited turned by 90: its objects lie in the turned
    // frame of 420 x 620.
    doc.GetObjSetMgr().AddSet(1);
    doc.GetObjSetMgr().SetSetAngle(1, 90);
    CObjBase* obj = MakeRect(doc, 1, RECT{40, 100, 140, 160});
    const uint32_t id = obj->GetId();
    const CRect turned = obj->GetRect();

    // The unturned form a copy made by the orientation change would have.
    CDMObjSetMgr scratch;
    // The expected rectangle comes from the production code for turning, applied from 90 to 0. It
    // writes into a manager of its own, so the label under test keeps its turned object for the
    // removal.
    CChangeOrient orient;
    orient.m_targetManager = &scratch;
    orient.m_label = 1;
    orient.m_fromAngle = 90;
    orient.m_toAngle = 0;
    CDMObjArray* unturned = orient.Apply(&doc);
    ASSERT_NE(unturned, nullptr);
    const CRect expected = unturned->GetObjAt(0)->GetRect();
    // If both forms were equal, the comparison with the stored image could not tell a turned face
    // from an unturned one.
    EXPECT_NE(expected, turned);

    doc.RemoveObject(nullptr, 1, id, TRUE);
    // The label image: 12 header bytes, then the list with ids.
    const std::string path = doc.GetCmdStack().GetAt(0)->GetUndoImage().GetPath();
    std::vector<char> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 12u);
    // The memory file reads straight from the vector, which therefore has to live as long as the
    // file and the archive on it.
    CMemFile mem(reinterpret_cast<BYTE*>(bytes.data()) + 12, static_cast<UINT>(bytes.size() - 12));
    CArchive ar(&mem, CArchive::load);
    CDMObjArray image;
    image.SerializeWithIds(ar);
    // The image was taken before the removal, so the object is still in it.
    ASSERT_EQ(image.GetSize(), 1);
    EXPECT_EQ(image.GetObjAt(0)->GetRect(), expected);

    // Loading turns the objects back to the face.
    doc.OnEditUndo();
    ASSERT_NE(doc.FindObject(1, id), nullptr);
    EXPECT_EQ(doc.FindObject(1, id)->GetRect(), turned);
    // Only the objects are turned on loading; the label is still being edited at 90.
    EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(1), 90);
}
