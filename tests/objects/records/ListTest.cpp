// List operations, sets, the selection and the text kinds' own rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordTestUtil.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitor.h"
#include "objects/model/SelectedObjIDList.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace {

// Builds small object lists in memory and checks what the list code promises: the kinds it
// creates, their order with the bottom at index 0, look-up through nested groups, record round
// trips, the byte limit of texts and the selection of ids. The tests keep raw pointers next to the
// owning list, group or unique_ptr, so a pointer stays usable only while that owner holds the
// object. AddRect makes its rectangle inside the list, which owns it, and returns it for
// comparison by address.
CObjBase* AddRect(CDMObjArray& list, RECT r, const char* name = "") {
    CObjBase* obj = list.CreateObject(OBJ_RECT, nullptr);
    obj->SetRect(r);
    obj->SetName(name);
    return obj;
}

std::vector<WORD> Types(const CDMObjArray& list) {
    std::vector<WORD> t;
    for (int i = 0; i < list.GetSize(); ++i)
        t.push_back(list.GetObjAt(i)->GetType());
    return t;
}

// --- factory ------------------------------------------------------------------------------

TEST(ObjectFactory, CreatesEveryKindOfThisFolderAndNothingElse) {
    CDMObjArray list;
    for (WORD type = 101; type <= 111; ++type) {
        CObjBase* obj = list.CreateObject(type, nullptr);
        ASSERT_NE(obj, nullptr) << type;
        EXPECT_EQ(obj->GetType(), type);
    }
    EXPECT_EQ(list.CreateObject(OBJ_TABLE, nullptr), nullptr);
    EXPECT_EQ(list.CreateObject(100, nullptr), nullptr);
    EXPECT_EQ(list.CreateObject(115, nullptr), nullptr);
    // Still eleven: the three refused types left no entry behind.
    EXPECT_EQ(list.GetSize(), 11);
    // The background went to the bottom.
    EXPECT_EQ(list.GetObjAt(0)->GetType(), OBJ_EDGE);
}

TEST(ObjectFactory, NewObjectsHaveTheirKindsDefaults) {
    CObjLine line;
    EXPECT_EQ(line.Data().lineWidth, 1);
    EXPECT_EQ(line.Data().lineType, 1);
    CObjRect rect;
    EXPECT_EQ(rect.Data().fillKind, 1);
    CObjEllipse ellipse;
    EXPECT_EQ(ellipse.Data().fillKind, 0);
    CObjText text;
    EXPECT_EQ(text.Data().fontSize, 240);
    EXPECT_EQ(text.GetFace(), "ＭＳ ゴシック");
    EXPECT_EQ(text.GetForeColor(), 0u);
    EXPECT_EQ(text.GetBackColor(), 0xFFFFFFu);
    EXPECT_EQ(text.Data().autoFit, 1);
    CObjTextTrf trf;
    EXPECT_EQ(trf.Data().fontSize, 400);
    EXPECT_EQ(trf.TrfData().angle3d, 315);
    EXPECT_EQ(trf.TrfData().outlineWidth, 3);
    EXPECT_NE(trf.GetTransform(), nullptr);
    EXPECT_EQ(trf.Get3DRecord(), nullptr);
    CObjEdge edge;
    EXPECT_EQ(edge.Data().outline, 0xFFFF);
    EXPECT_EQ(edge.Data().kind, 4);
    EXPECT_EQ(edge.Data().scale, 100);
    EXPECT_FALSE(edge.CanRotateTo(0));
    // The picture inside the edge has an id of its own; sharing one would make a look-up by id
    // ambiguous.
    EXPECT_NE(edge.GetPicture().GetId(), edge.GetId());
}

TEST(ObjectFactory, ClonesKeepIdsAndGroupsCloneTheirChildren) {
    CDMObjArray list;
    auto* group = static_cast<CObjGroup*>(list.CreateObject(OBJ_GROUP, nullptr));
    // With a group as parent the line goes into the group's own list, so the top list still counts
    // one object.
    CObjBase* child = list.CreateObject(OBJ_LINE, group);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(list.GetSize(), 1);
    CDMObjArray copy;
    // Copies are new objects that carry the old ids, down into the group. An id therefore does not
    // tell an object from its copy in another list.
    copy.CopyFrom(list);
    ASSERT_EQ(copy.GetSize(), 1);
    auto* groupCopy = dynamic_cast<CObjGroup*>(copy.GetObjAt(0));
    ASSERT_NE(groupCopy, nullptr);
    EXPECT_NE(groupCopy, group);
    EXPECT_EQ(groupCopy->GetId(), group->GetId());
    ASSERT_EQ(groupCopy->GetChildren().GetSize(), 1);
    EXPECT_NE(groupCopy->GetChildren().GetObjAt(0), child);
    EXPECT_EQ(groupCopy->GetChildren().GetObjAt(0)->GetId(), child->GetId());
}

TEST(ObjectFactory, AParentThatIsNoGroupTakesNothing) {
    CDMObjArray list;
    CObjBase* rect = AddRect(list, {0, 0, 10, 10});
    EXPECT_EQ(list.CreateObject(OBJ_LINE, rect), nullptr);
    EXPECT_EQ(list.GetSize(), 1);
}

// --- z-order and look-up ---------------------------------------------------------------------

TEST(ObjectList, BackgroundGoesToTheBottom) {
    CDMObjArray list;
    CObjBase* a = AddRect(list, {0, 0, 10, 10});
    CObjBase* b = AddRect(list, {0, 0, 10, 10});
    CObjBase* c = AddRect(list, {0, 0, 10, 10});
    CObjBase* edge = list.CreateObject(OBJ_EDGE, nullptr);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetObjAt(0), edge);
    EXPECT_EQ(list.GetObjAt(1), a);
    EXPECT_EQ(list.GetObjAt(2), b);
    EXPECT_EQ(list.GetObjAt(3), c);
}

// Index 0 is the bottom. A move returns the object when it changed place, and null when it already
// stood at that end or is not in the list. Starting from a b c, the order becomes b c a, then c b
// a, then b c a, and last b a c.
TEST(ObjectList, ZOrderMovesAndTheirEnds) {
    CDMObjArray list;
    CObjBase* a = AddRect(list, {}, "a");
    CObjBase* b = AddRect(list, {}, "b");
    CObjBase* c = AddRect(list, {}, "c");
    EXPECT_EQ(list.MoveToBottom(a), nullptr);
    EXPECT_EQ(list.MoveToTop(c), nullptr);
    EXPECT_EQ(list.MoveUp(c), nullptr);
    EXPECT_EQ(list.MoveDown(a), nullptr);
    EXPECT_EQ(list.MoveToTop(a), a);
    EXPECT_EQ(list.GetObjAt(2), a);
    EXPECT_EQ(list.MoveToBottom(c), c);
    EXPECT_EQ(list.GetObjAt(0), c);
    EXPECT_EQ(list.GetObjAt(1), b);
    EXPECT_EQ(list.MoveUp(c), c);
    EXPECT_EQ(list.GetObjAt(1), c);
    EXPECT_EQ(list.MoveDown(a), a);
    EXPECT_EQ(list.GetObjAt(1), a);
    CObjRect stranger;
    EXPECT_EQ(list.MoveToTop(&stranger), nullptr);
}

TEST(ObjectList, NextAndPreviousWrapAround) {
    CDMObjArray list;
    CObjBase* a = AddRect(list, {});
    // A lone object is its own neighbour, because stepping past one end wraps to the other.
    EXPECT_EQ(list.GetPrevObj(a), a);
    CObjBase* b = AddRect(list, {});
    EXPECT_EQ(list.GetNextObj(b), a);
    EXPECT_EQ(list.GetPrevObj(a), b);
    CObjRect stranger;
    EXPECT_EQ(list.GetNextObj(&stranger), nullptr);
    EXPECT_EQ(list.GetPrevObj(&stranger), nullptr);
    CDMObjArray empty;
    EXPECT_EQ(empty.GetNextObj(a), nullptr);
}

// The tree is top, outer { inner { deep } }. Raw pointers are taken before each move, since the
// unique_ptr is null afterwards while the object keeps its address inside the group.
TEST(ObjectList, FindsByIdAndNameThroughNestedGroups) {
    CDMObjArray list;
    AddRect(list, {0, 0, 5, 5}, "top");
    auto* outer = static_cast<CObjGroup*>(list.CreateObject(OBJ_GROUP, nullptr));
    auto inner = std::make_unique<CObjGroup>();
    CObjGroup* innerRaw = inner.get();
    outer->AddChild(std::move(inner));
    auto deep = std::make_unique<CObjLine>();
    deep->SetName("Deep Line");
    CObjBase* deepRaw = deep.get();
    innerRaw->AddChild(std::move(deep));
    EXPECT_EQ(list.FindById(deepRaw->GetId()), deepRaw);
    EXPECT_EQ(list.FindByName("deep LINE"), deepRaw);
    EXPECT_EQ(list.FindByName("nothing"), nullptr);
    // The owner is the list that holds the object directly, not the top list.
    EXPECT_EQ(list.FindOwnerArray(deepRaw), &innerRaw->GetChildren());
    EXPECT_EQ(list.CountOfType(OBJ_GROUP), 2);
    EXPECT_EQ(list.CountOfType(OBJ_LINE), 1);
    // Only a mask (frame code with its high bit) counts as masked, at any depth.
    EXPECT_FALSE(list.HasMaskedObject());
    deepRaw->SetFrameCode(5);
    EXPECT_FALSE(list.HasMaskedObject());
    deepRaw->SetFrameCode(FRAME_MASK_BIT | 5);
    EXPECT_TRUE(list.HasMaskedObject());
    deepRaw->SetFrameCode(0);
    // Removing it from the top list unlinks it from its group and hands it over.
    std::unique_ptr<CObjBase> taken = list.RemoveObject(deepRaw);
    // taken owns the object from here, which is why deepRaw may still be read below.
    EXPECT_EQ(taken.get(), deepRaw);
    EXPECT_EQ(list.FindById(deepRaw->GetId()), nullptr);
}

TEST(ObjectList, AcceptVisitsChildrenBeforeTheirGroupAndGivesTheFaceAngle) {
    struct Recorder : CDMObjVisitor {
        std::vector<WORD> seen;
        std::vector<int> faces;
        BOOL Visit(CObjBase* obj) override {
            seen.push_back(obj->GetType());
            faces.push_back(obj->GetFaceAngle());
            // FALSE lets the walk go on: all three objects are seen and Accept itself returns
            // FALSE.
            return FALSE;
        }
    } recorder;
    CDMObjArray list;
    list.SetFaceAngle(90);
    auto* group = static_cast<CObjGroup*>(list.CreateObject(OBJ_GROUP, nullptr));
    list.CreateObject(OBJ_LINE, group);
    AddRect(list, {});
    EXPECT_FALSE(list.Accept(recorder));
    EXPECT_EQ(recorder.seen, (std::vector<WORD>{OBJ_LINE, OBJ_GROUP, OBJ_RECT}));
    // Children of a group keep the group list's angle (0); the group none.
    EXPECT_EQ(recorder.faces, (std::vector<int>{0, 0, 90}));
}

TEST(ObjectList, InsertNearAnchorsAndGroups) {
    CDMObjArray list;
    CObjBase* a = AddRect(list, {});
    auto* group = static_cast<CObjGroup*>(list.CreateObject(OBJ_GROUP, nullptr));
    CObjBase* child = list.CreateObject(OBJ_LINE, group);
    std::unique_ptr<CObjBase> x = std::make_unique<CObjEllipse>();
    CObjBase* xRaw = x.get();
    // The unique_ptr is passed by reference and emptied when the list takes the object. The list
    // holds a and the group, and the ellipse goes directly above a, at index 1.
    EXPECT_EQ(list.InsertObjectNear(a, x, TRUE, FALSE), xRaw);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(list.GetObjAt(1), xRaw);
    std::unique_ptr<CObjBase> y = std::make_unique<CObjEllipse>();
    // The anchor sits in a group, so the new object joins that group and its list grows from 1 to
    // 2.
    EXPECT_NE(list.InsertObjectNear(child, y, FALSE, FALSE), nullptr);
    EXPECT_EQ(group->GetChildren().GetSize(), 2);
    // A group never goes into a group; without append it stays with the caller.
    std::unique_ptr<CObjBase> g = std::make_unique<CObjGroup>();
    EXPECT_EQ(list.InsertObjectNear(child, g, FALSE, FALSE), nullptr);
    EXPECT_NE(g, nullptr);
    // With append and no anchor it goes to the bottom.
    CObjBase* gRaw = g.get();
    EXPECT_EQ(list.InsertObjectNear(nullptr, g, FALSE, TRUE), gRaw);
    EXPECT_EQ(list.GetObjAt(0), gRaw);
}

TEST(ObjectList, AddObjectsMovesOwnershipAndSetsKeepOneBackground) {
    CDMObjSet set(1, nullptr);
    set.CreateObject(OBJ_EDGE, nullptr);
    CDMObjArray other;
    other.CreateObject(OBJ_EDGE, nullptr);
    other.CreateObject(OBJ_LINE, nullptr);
    // The set already has a background, so two of the three objects remain: one edge and the line.
    // The source list ends up empty all the same.
    set.AddObjects(other, nullptr);
    EXPECT_EQ(other.GetSize(), 0);
    EXPECT_EQ(Types(set), (std::vector<WORD>{OBJ_EDGE, OBJ_LINE}));
    CDMObjArray plain;
    CDMObjArray more;
    more.CreateObject(OBJ_RECT, nullptr);
    plain.AddObjects(more, nullptr);
    EXPECT_EQ(more.GetSize(), 0);
    EXPECT_EQ(plain.GetSize(), 1);
}

TEST(ObjectList, ScaleToRectSwitchesKeepAspectOffOnlyWhenThePercentagesDiffer) {
    // From 100 x 50 to 200 x 100 both sides grow to 200 percent and the flag stays. To 200 x 50 it
    // is 200 against 100 percent, the shape is distorted, and the flag has to go off.
    for (auto [w, h, keeps] : {std::tuple{200, 100, true}, std::tuple{200, 50, false}}) {
        CDMObjArray list;
        CObjBase* obj = AddRect(list, {0, 0, 100, 50});
        obj->SetKeepAspect(TRUE);
        ScaleObjectsToRect(list, RECT{0, 0, 100, 50}, RECT{0, 0, w, h});
        EXPECT_EQ(obj->IsKeepAspect() != 0, keeps) << w << "x" << h;
        EXPECT_EQ(obj->GetRect().right, w);
    }
}

TEST(ObjectList, GroupScaledByTwoEnclosesItsScaledChildren) {
    CDMObjArray list;
    auto* group = static_cast<CObjGroup*>(list.CreateObject(OBJ_GROUP, nullptr));
    auto child = std::make_unique<CObjRect>();
    child->SetRect({10, 10, 30, 20});
    child->GetRotor().SetRect({10, 10, 30, 20}, TRUE);
    // Without an outline the child's bounds are its frame.
    child->Data().lineWidth = 0;
    group->AddChild(std::move(child));
    group->GetRotor().SetRect(group->GetRect(), TRUE);
    // The pairs are numerator and denominator, 2/1 in each direction, applied from the origin: 10,
    // 10, 30, 20 becomes 20, 20, 60, 40.
    group->ScaleBy(SIZE{2, 2}, SIZE{1, 1});
    EXPECT_EQ(group->GetRect(), CRect(20, 20, 60, 40));
}

TEST(ObjectList, LockingAGroupLocksNestedChildren) {
    CObjGroup outer;
    auto inner = std::make_unique<CObjGroup>();
    auto leaf = std::make_unique<CObjLine>();
    CObjBase* leafRaw = leaf.get();
    inner->AddChild(std::move(leaf));
    outer.AddChild(std::move(inner));
    // The lock travels down through the inner group to the leaf, and the locked group does not
    // accept a rotation, not even to 0.
    outer.Lock();
    EXPECT_TRUE(leafRaw->IsLocked());
    EXPECT_FALSE(outer.CanRotateTo(0));
}

// --- records read back through the other forms --------------------------------------------------

TEST(ObjectList, UpdateRecordsChangeExistingObjects) {
    CDMObjArray list;
    CObjBase* obj = AddRect(list, {0, 0, 10, 10}, "before");
    CDMObjArray changed;
    // The clone keeps the id of obj, and that id is how the update finds its target.
    changed.CloneObject(*obj)->SetName("after");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        changed.SerializeUpdate(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    list.SerializeUpdate(ar);
    // obj still points at the same object: the update changes it in place.
    EXPECT_EQ(obj->GetName(), "after");
    // An update naming an object that is not there cannot be stepped over.
    file.SeekToBegin();
    CArchive again(&file, CArchive::load);
    CDMObjArray empty;
    EXPECT_THROW(empty.SerializeUpdate(again), CArchiveException);
}

TEST(ObjectList, WithIdsFormRestoresIds) {
    CDMObjArray list;
    CObjBase* obj = AddRect(list, {1, 2, 3, 4});
    const uint32_t id = obj->GetId();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.SerializeWithIds(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CDMObjArray back;
    back.SerializeWithIds(ar);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back.GetObjAt(0)->GetId(), id);
}

// --- texts ---------------------------------------------------------------------------------------

TEST(TextCut, LongTextsAreCutAtWholeCharacters) {
    // The limit is 800 bytes in code page 932, where this kanji takes two bytes and an ASCII
    // letter one, although the strings here are UTF-8.
    const std::string kanji = "漢";
    struct Cut {
        std::string text;
        size_t bytes;
    } cases[] = {
        {std::string(801, 'a'), 800},
        {[&] {
             std::string s;
             // 401 kanji are 802 bytes; 400 of them fill the limit exactly.
             for (int i = 0; i < 401; ++i)
                 s += kanji;
             return s;
         }(),
         800},
        {[&] {
             std::string s;
             // 798 bytes of kanji plus abc make 801, so just the c is dropped.
             for (int i = 0; i < 399; ++i)
                 s += kanji;
             return s + "abc";
         }(),
         800},
        {[&] {
             // 399 letters leave 401 bytes, room for 200 kanji and one spare byte. Half a
             // character may not be stored, so the result is 399 + 400 = 799.
             std::string s(399, 'a');
             for (int i = 0; i < 300; ++i)
                 s += kanji;
             return s;
         }(),
         799},
    };
    for (const Cut& c : cases) {
        CObjText text;
        text.SetText(c.text);
        EXPECT_EQ(Cp932Length(text.GetText()), c.bytes);
    }
}

TEST(TextCut, ALoadedTextLongerThan800BytesIsCutLikeATypedOne) {
    CObjText text;
    std::string s(399, 'a');
    for (int i = 0; i < 300; ++i)
        s += "字";
    // Store the long text raw, as a file written elsewhere could hold it.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CObjText writer;
        writer.SerializeRecord(ar, FALSE);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Replace the empty text (first string after the 36 text bytes) by the long one.
    const size_t at = 2 + 36 + 56 + 1 + 4 + 36;
    // Index 135 must hold the zero length of the empty text. If the record layout changes, the
    // test stops here and does not patch some other field.
    ASSERT_EQ(bytes[at], 0);
    const std::string cp = Utf8ToCp932(s);
    std::vector<BYTE> patched(bytes.begin(), bytes.begin() + at);
    // A string this long is stored as 0xFF followed by a 16-bit length, low byte first. The text
    // has 399 + 600 = 999 bytes, which is 0x03E7, so the three bytes are FF E7 03.
    patched.push_back(0xFF);
    patched.push_back(static_cast<BYTE>(cp.size() & 0xFF));
    patched.push_back(static_cast<BYTE>(cp.size() >> 8));
    patched.insert(patched.end(), cp.begin(), cp.end());
    patched.insert(patched.end(), bytes.begin() + at + 1, bytes.end());
    // Done last, because the offset above counts these two bytes.
    patched.erase(patched.begin(), patched.begin() + 2); // the list reads the type
    LoadingArchive in(patched, 144);
    text.SerializeRecord(*in.ar, FALSE);
    EXPECT_EQ(Cp932Length(text.GetText()), 799u);
}

TEST(EffectText, DecorationDefaultsAndClamps) {
    CObjTextTrf t;
    t.SetEffectX(120);
    EXPECT_EQ(t.TrfData().dx, 90);
    t.SetEffectX(-120);
    EXPECT_EQ(t.TrfData().dx, -90);
    t.SetEffectKind(1); // from 0: nothing but the decoration
    EXPECT_EQ(t.TrfData().dx, -90);
    // Going from kind 1 to kind 2 sets the defaults and puts dx back to 0. The fresh object below
    // goes from 0 straight to 2 and keeps its dy of 7, so the result depends on the kind before.
    t.SetEffectKind(2);
    EXPECT_EQ(t.TrfData().depth, 50);
    EXPECT_EQ(t.TrfData().thickness, 30u);
    EXPECT_EQ(t.TrfData().dx, 0);
    EXPECT_EQ(t.Get3DRecord(), nullptr);
    CObjTextTrf fresh;
    fresh.SetEffectY(7);
    fresh.SetEffectKind(2); // from 0: dx and dy stay
    EXPECT_EQ(fresh.TrfData().dy, 7);
}

TEST(ThreeD, RecordDefaultsAndSetters) {
    C3DText model;
    EXPECT_EQ(model.GetThickness(), 10);
    EXPECT_EQ(model.GetDistance(), 1000.0);
    int32_t eye[3];
    model.GetEyePosition(eye);
    EXPECT_EQ(eye[0], 900);
    EXPECT_EQ(eye[1], 0);
    model.SetThickness(0);
    EXPECT_EQ(model.GetThickness(), 2);
    model.SetEye(1.0, 0.2);
    EXPECT_EQ(model.GetEyeP(), 0.7);
    model.SetScreen(0, 0);
    EXPECT_EQ(model.GetScreen().cx, 5);
    // The screen size was raised from 0 to 5, and half of that in whole numbers is 2.
    EXPECT_EQ(model.GetProjectionCentre().x, 2);
}

// --- selection
// -------------------------------------------------------------------------------------

TEST(Selection, IdsResolveThroughTheDocumentAndDeadOnesDrop) {
    CDMObjSetMgr mgr;
    CDMObjSet* set = mgr.AddSet(1);
    CObjBase* a = AddRect(*set, {});
    CObjBase* b = AddRect(*set, {});
    CObjBase* c = AddRect(*set, {});
    // The selection stores ids and asks the manager for the objects, so deleting b leaves an id
    // without an object and no dangling pointer.
    CSelectedObjIDList sel(&mgr);
    EXPECT_EQ(sel.Add(a->GetId()), 0);
    EXPECT_EQ(sel.Add(b->GetId()), 1);
    // Adding an id twice returns its existing place and makes no second entry.
    EXPECT_EQ(sel.Add(a->GetId()), 0);
    sel.Add(c->GetId());
    // Find counts from one: c is the third of a, b, c. Add counts from zero, as its results 0 and
    // 1 show.
    EXPECT_EQ(sel.Find(c->GetId()), 3);
    set->DeleteObject(b);
    EXPECT_EQ(sel.GetFirst(), a);
    EXPECT_EQ(sel.GetNext(), c);
    EXPECT_EQ(sel.GetNext(), nullptr);
    EXPECT_EQ(sel.GetCount(), 2);
    // c is selected already, so it is not moved to the front and a stays first.
    sel.AddFront(c->GetId());
    EXPECT_EQ(sel.GetIds().front(), a->GetId());
    EXPECT_TRUE(sel.Remove(a->GetId()));
    EXPECT_FALSE(sel.Remove(a->GetId()));
    // Two walks at once.
    sel.Add(a->GetId());
    // GetFirst and GetNext share one position inside the list; here each walk has its own, so they
    // can be interleaved. The order is now c, a, because a was removed and added again.
    int p1 = 0, p2 = 0;
    EXPECT_EQ(sel.GetFirstAt(p1), c);
    EXPECT_EQ(sel.GetFirstAt(p2), c);
    EXPECT_EQ(sel.GetNextAt(p1), a);
    EXPECT_EQ(sel.GetNextAt(p2), a);
}

TEST(Selection, DropLockedKeepsOnlyUnlockedObjects) {
    CDMObjSetMgr mgr;
    CDMObjSet* set = mgr.AddSet(1);
    CObjBase* a = AddRect(*set, {});
    CObjBase* b = AddRect(*set, {});
    CObjBase* c = AddRect(*set, {});
    a->Lock();
    c->Lock();
    CSelectedObjIDList sel(&mgr);
    for (CObjBase* o : {a, b, c})
        sel.Add(o->GetId());
    EXPECT_EQ(sel.CountLocked(), 2);
    EXPECT_EQ(sel.CountUnlocked(), 1);
    // The return value is the number left, not the number dropped: two of three go and 1 remains.
    EXPECT_EQ(sel.DropLocked(), 1);
    EXPECT_EQ(sel.GetFirst(), b);
    // Adjacent locked entries are not skipped.
    a->Lock();
    b->Lock();
    // The selection becomes b, a, c with all three locked, c from the start. Removing an entry
    // moves the next one into its place, so a walk that stepped on at once would leave one behind.
    sel.Add(a->GetId());
    sel.Add(c->GetId());
    EXPECT_EQ(sel.DropLocked(), 0);
}

TEST(Selection, RotationGroupsAndEmptySelections) {
    CDMObjSetMgr mgr;
    CDMObjSet* set = mgr.AddSet(1);
    CSelectedObjIDList sel(&mgr);
    // Nothing in an empty selection objects, so the answer is true.
    EXPECT_TRUE(sel.CanAllRotateTo(90));
    EXPECT_EQ(sel.GetFirst(), nullptr);
    CObjBase* rect = AddRect(*set, {});
    CObjBase* circle = set->CreateObject(OBJ_TEXTCIR, nullptr);
    sel.Add(rect->GetId());
    EXPECT_TRUE(sel.CanAllRotateTo(90));
    rect->Lock();
    EXPECT_FALSE(sel.CanAllRotateTo(90));
    rect->Unlock();
    sel.Add(circle->GetId());
    // One member that cannot turn to 90 is enough for a refusal; here it is the OBJ_TEXTCIR
    // object, as the rectangle is unlocked again.
    EXPECT_FALSE(sel.CanAllRotateTo(90));
    EXPECT_FALSE(sel.HasGroup());
    sel.Add(set->CreateObject(OBJ_GROUP, nullptr)->GetId());
    EXPECT_TRUE(sel.HasGroup());
    CSelectedObjIDList copy(&mgr);
    EXPECT_EQ(copy.CopyFrom(sel), 3);
    sel.Reset(nullptr);
    EXPECT_EQ(sel.GetCount(), 0);
}

} // namespace
