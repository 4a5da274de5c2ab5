/*
 * Checks the base object's ids, header fields, scaling, handles, tracking feedback, context menu,
 * stored record and frame drawing, and the text of the exception class. Records go through a
 * memory file and are read back with a chosen schema, while drawing goes to a recording device
 * context whose call log is then searched. The id counter, the tracking switch and the application
 * folder are static state shared between tests. Id checks therefore work relative to the present
 * counter, and tests that change the switch or the folder put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "objects/model/MenuModel.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/VRNException.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"

namespace {

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// Gives the header and the rotor the same rectangle and angle, since each keeps its own
// description of the object and the scaling and drawing tests need them to agree. The rotor is set
// upright first and then turned: (0, 0, 100, 50) at 90 degrees has the bounds (25, -25, 75, 75).
CObjBase MakeObject(RECT r, int angle = 0) {
    CObjBase obj(0, OBJ_RECT);
    obj.SetRect(r);
    obj.SetAngle(angle);
    obj.GetRotor().SetRect(r, TRUE);
    obj.GetRotor().Rotate(static_cast<int16_t>(angle));
    return obj;
}

// Menu 277 and string 879 as the program's resources define them.
const MenuItemTemplate kRotateItems[] = {
    {MF_STRING, 32800, "90度(&Q)", {}},
    {MF_STRING, 32801, "180度(&H)", {}},
    {MF_STRING, 32802, "任意角度(&D)...", {}},
    {MF_STRING, 32803, "ﾏｳｽで回転(&M)", {}},
};
// The menu test depends on this order: the rotate popup sits at index 10, and the last command,
// 32957, is the one the context menu drops.
const MenuItemTemplate kObjectItems[] = {
    {MF_STRING, 57643, "元に戻す(&U)\tCtrl+Z", {}},
    {MF_STRING, 32776, "やり直し(&R)\tCtrl+Y", {}},
    {MF_SEPARATOR, 0, "", {}},
    {MF_STRING, 32976, "ｵﾌﾞｼﾞｪｸﾄ名変更(&N)", {}},
    {MF_SEPARATOR, 0, "", {}},
    {MF_STRING, 57635, "切り取り(&T)\tCtrl+X", {}},
    {MF_STRING, 57634, "ｺﾋﾟｰ(&C)\tCtrl+C", {}},
    {MF_STRING, 57637, "貼り付け(&P)\tCtrl+V", {}},
    {MF_STRING, 32777, "削除(&D)\tDelete", {}},
    {MF_SEPARATOR, 0, "", {}},
    {MF_POPUP, 0, "回転(&K)", kRotateItems},
    {MF_SEPARATOR, 0, "", {}},
    {MF_STRING, 32865, "ｸﾞﾙｰﾌﾟ化(&G)", {}},
    {MF_STRING, 32866, "ｸﾞﾙｰﾌﾟ解除(&R)", {}},
    {MF_SEPARATOR, 0, "", {}},
    {MF_STRING, 32869, "最前面に移動(&T)", {}},
    {MF_STRING, 32870, "前面に移動(&F)", {}},
    {MF_STRING, 32871, "背面に移動(&B)", {}},
    {MF_STRING, 32872, "最背面に移動(&M)", {}},
    {MF_SEPARATOR, 0, "", {}},
    {MF_STRING, 32826, "ﾌﾟﾛﾊﾟﾃｨ(&P)...\tAlt+Enter", {}},
    {MF_STRING, 32957, "ﾃﾝﾌﾟﾚｰﾄ形式で保存", {}},
};
const MenuItemTemplate kMenuBar[] = {{MF_POPUP, 0, "オブジェクト", kObjectItems}};
const MenuTemplate kMenus[] = {{277, kMenuBar}};
const ResourceString kStrings[] = {
    {879, "例外が発生しました。\nアプリケーションを再起動してください。"}};
const ResourceModule kTestModule = {"objects-test", kStrings, {}, kMenus, {}, {}};

// Returns one record as raw bytes. The archive is closed and gone before the contents are copied,
// so the file then holds the whole record.
std::vector<BYTE> StoreRecord(CObjBase& obj, BOOL withId) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        obj.SerializeRecord(ar, withId);
        ar.Close();
    }
    return file.CopyContents();
}

// Reads one record into an existing object. The bytes come by value, so the buffer outlives the
// file and archive that work on it.
void LoadRecord(CObjBase& obj, std::vector<BYTE> bytes, BOOL withId, UINT schema) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The schema has to be set before any field is read, because it decides whether the link
    // column is part of the record.
    ar.SetObjectSchema(schema);
    WORD type = 0;
    ar >> type; // the list reads the type before it creates the object
    obj.SerializeRecord(ar, withId);
    // Leftover bytes would mean that loading expected a shorter layout than the record has.
    EXPECT_EQ(ar.GetBytesRemaining(), 0u);
}

} // namespace

TEST(ObjBaseIds, CounterStartsAtOneOnlyGrowsAndSkipsLoadedIds) {
    // An id of 0 asks for the next number from the shared counter; any other id is taken as given.
    CObjBase a(0, OBJ_LINE);
    CObjBase b(0, OBJ_LINE);
    EXPECT_GE(a.GetId(), 1u);
    EXPECT_EQ(b.GetId(), a.GetId() + 1);

    const uint32_t next = CObjBase::PeekNextId();
    CObjBase seven(7, OBJ_LINE);
    EXPECT_EQ(seven.GetId(), 7u);
    EXPECT_EQ(CObjBase::PeekNextId(), next) << "a given id does not move the counter";

    // A record loaded with a high id moves the counter past it, so no object
    // made afterwards can share it; a lower loaded id never moves it back.
    CObjBase stored(next + 100, OBJ_RECT);
    CObjBase loaded(7, OBJ_RECT);
    // Constructing the stored object with next + 100 did not move the counter; loading its record
    // does. The next new object therefore gets next + 101, and the counter then stands at next +
    // 102.
    LoadRecord(loaded, StoreRecord(stored, TRUE), TRUE, 144);
    EXPECT_EQ(loaded.GetId(), next + 100);
    CObjBase fresh(0, OBJ_LINE);
    EXPECT_EQ(fresh.GetId(), next + 101);
    CObjBase::NoteLoadedId(3);
    EXPECT_EQ(CObjBase::PeekNextId(), next + 102);
}

TEST(ObjBase, ConstructionCopyAndKinds) {
    CObjBase obj(0, OBJ_TEXT);
    const ObjHeader& h = obj.GetHeader();
    EXPECT_EQ(h.type, OBJ_TEXT);
    EXPECT_EQ(h.color1, 0xCCCCCCCCu);
    EXPECT_EQ(h.color2, 0xFFFFFFFFu);
    EXPECT_EQ(CRect(h.rect), CRect(0, 0, 0, 0));
    // The fields are joined with OR, so the result is zero only if each of them is zero.
    EXPECT_EQ(h.lockFlags | h.angle | h.frameCode | h.shapeFlags, 0);
    EXPECT_EQ(obj.GetAspectRatio(), 0.0);
    EXPECT_EQ(obj.GetLink().GetColumn(), -1);
    obj.ResetAttributes();
    // Construction leaves the ratio at 0.0 but a reset makes it 1.0. The reset also clears the
    // type, so the object no longer has a valid kind.
    EXPECT_EQ(obj.GetAspectRatio(), 1.0);
    EXPECT_EQ(obj.GetType(), 0) << "a reset clears the whole header";

    CObjBase src(0, OBJ_RECT);
    src.SetName("名前");
    src.SetFaceAngle(90);
    src.SetChanged();
    src.GetLink().SetColumn(4);
    // A copy takes over the id, name and link column, but starts with face angle 0 and without the
    // changed mark. Because the id is shared, a copy is not a new object as far as ids go.
    CObjBase copy(src);
    EXPECT_EQ(copy.GetId(), src.GetId());
    EXPECT_EQ(copy.GetName(), "名前");
    EXPECT_EQ(copy.GetFaceAngle(), 0);
    EXPECT_EQ(copy.TestAndClearChanged(), 0);
    EXPECT_EQ(copy.GetLink().GetColumn(), 4);
    // Reading the mark also clears it. The first call still finds 1, so copying did not consume
    // the source's mark, and the second finds 0.
    EXPECT_EQ(src.TestAndClearChanged(), 1);
    EXPECT_EQ(src.TestAndClearChanged(), 0);

    EXPECT_FALSE(CObjBase::IsValidType(100));
    EXPECT_TRUE(CObjBase::IsValidType(101));
    EXPECT_TRUE(CObjBase::IsValidType(114));
    EXPECT_FALSE(CObjBase::IsValidType(115));
    // 100 is not a valid type but still has a general name. An unknown type yields an empty
    // string, not a null pointer.
    EXPECT_STREQ(GetObjKindName(100), "オブジェクト");
    EXPECT_STREQ(GetObjKindName(106), "変形テキスト");
    EXPECT_STREQ(GetObjKindName(112), "テーブル");
    EXPECT_STREQ(GetObjKindName(114), "バーコード");
    EXPECT_STREQ(GetObjKindName(115), "");
}

TEST(ObjBase, AnglesFoldOnceAndNormaliseWithTheDividendsSign) {
    CObjBase obj(0, OBJ_RECT);
    const int in[] = {370, -30, 360, 720, 730, 0, 359};
    // SetAngle folds by one turn and returns what it stored: 370 becomes 10 and -30 becomes 330,
    // but 730 becomes 370, so a stored angle can still exceed 359.
    const int want[] = {10, 330, 0, 0, 370, 0, 359};
    for (size_t i = 0; i < std::size(in); ++i) {
        EXPECT_EQ(obj.SetAngle(in[i]), want[i]) << in[i];
        EXPECT_EQ(obj.GetAngle(), want[i]);
    }
    int a = -30;
    // This works on the caller's variable with a remainder that keeps the sign: -30 stays -30, and
    // 725 becomes 5. It differs from SetAngle, which turns -30 into 330.
    EXPECT_TRUE(obj.NormalizeAngle(a));
    EXPECT_EQ(a, -30);
    a = 725;
    EXPECT_TRUE(obj.NormalizeAngle(a));
    EXPECT_EQ(a, 5);
    obj.Lock();
    EXPECT_FALSE(obj.NormalizeAngle(a)) << "a locked object cannot be turned";
    obj.Unlock();
    EXPECT_TRUE(obj.CanRotateTo(45));
}

TEST(ObjBase, KeepAspectAndFrameCodes) {
    CObjBase obj(0, OBJ_RECT);
    obj.SetRect(RECT{10, 10, 10, 50});
    obj.SetKeepAspect(TRUE);
    EXPECT_TRUE(obj.IsKeepAspect());
    EXPECT_EQ(obj.GetAspectRatio(), 1.0) << "no width: the ratio falls back to 1";
    obj.SetRect(RECT{0, 0, 200, 50});
    obj.SetKeepAspect(TRUE);
    // The ratio is height divided by width, 50 / 200. Above, a width of 0 would have meant a
    // division by zero.
    EXPECT_EQ(obj.GetAspectRatio(), 0.25);
    obj.SetKeepAspect(FALSE);
    EXPECT_FALSE(obj.IsKeepAspect());

    obj.SetFrameCode(12);
    EXPECT_EQ(obj.GetFramePicture(), 12);
    EXPECT_EQ(obj.GetMaskNumber(), 0);
    // One code serves two uses: with the top bit set the rest is a mask number, without it a frame
    // picture. The getter for the other use answers 0.
    obj.SetFrameCode(0x8000 | 7);
    EXPECT_EQ(obj.GetFramePicture(), 0);
    EXPECT_EQ(obj.GetMaskNumber(), 7);
}

TEST(ObjBase, ScaleByKeepsAMinimumSideAndRefusesZeroDenominators) {
    CObjBase obj = MakeObject({0, 0, 3, 40});
    // The first argument holds the numerators for x and y, the second the denominators.
    RECT b = obj.ScaleBy({1, 1}, {2, 2});
    EXPECT_EQ(obj.GetRect().Width(), 2) << "3 / 2 = 1 becomes 2";
    EXPECT_EQ(obj.GetRect().Height(), 20);
    EXPECT_EQ(CRect(b), CRect(0, 0, 1, 20)) << "the rotor's points scale without a minimum";

    CObjBase big = MakeObject({100, 100, 300, 200});
    // Scaling works from the origin, so the position moves too: x runs from 100 * 3 / 2 = 150 to
    // 300 * 3 / 2 = 450, and y from 50 to 100.
    big.ScaleBy({3, 1}, {2, 2});
    EXPECT_EQ(big.GetRect(), CRect(150, 50, 450, 100));

    const CRect before = big.GetRect();
    // One zero denominator stops both axes, even though y could be scaled. The caller still gets
    // usable bounds, those of the unchanged rotor.
    const RECT bounds = big.ScaleBy({1, 1}, {0, 2});
    EXPECT_EQ(big.GetRect(), before) << "a zero denominator changes nothing";
    EXPECT_EQ(CRect(bounds), CRect(big.GetRotor().GetBounds()));
    big.ScaleAboutCenter({1, 1}, {2, 0});
    EXPECT_EQ(big.GetRect(), before);

    // Turned a quarter: the upright rectangle follows the scaled rotor turned back.
    CObjBase turned = MakeObject({0, 0, 100, 50}, 90);
    // The rotor's bounds (25, -25, 75, 75) double to (50, -50, 150, 150), centred on (100, 50).
    // Turned back by 90 degrees they give the upright 200 x 100 rectangle at (0, 0).
    turned.ScaleBy({2, 2}, {1, 1});
    EXPECT_EQ(turned.GetRect(), CRect(0, 0, 200, 100));
    EXPECT_EQ(CRect(turned.GetRotor().GetBounds()), CRect(50, -50, 150, 150));
}

TEST(ObjBase, ScaleAboutCenterKeepsTheCentre) {
    CObjBase obj = MakeObject({100, 100, 300, 200});
    // The centre (200, 150) stays while 200 x 100 shrinks to 100 x 50, which gives (150, 125, 250,
    // 175).
    const RECT b = obj.ScaleAboutCenter({1, 1}, {2, 2});
    EXPECT_EQ(obj.GetRect(), CRect(150, 125, 250, 175));
    EXPECT_EQ(CRect(b), CRect(150, 125, 250, 175));

    CObjBase turned = MakeObject({0, 0, 100, 50}, 90); // rotor bounds (25, -25, 75, 75)
    // The returned bounds belong to the turned shape: the upright rectangle grows to 200 x 100,
    // but a quarter turn swaps the sides, so the bounds are 100 wide and 200 high.
    const RECT tb = turned.ScaleAboutCenter({2, 2}, {1, 1});
    EXPECT_EQ(turned.GetRect(), CRect(-50, -25, 150, 75));
    EXPECT_EQ(CRect(tb).CenterPoint(), CPoint(50, 25));
    EXPECT_EQ(CRect(tb).Width(), 100);
    EXPECT_EQ(CRect(tb).Height(), 200);
}

TEST(ObjBase, OffsetMovesRectangleAndRotor) {
    CObjBase obj = MakeObject({0, 0, 100, 50}, 90);
    // Both descriptions must move together, or the next operation on the rotor would pull the
    // object back to its old place.
    obj.OffsetBy({10, -5});
    EXPECT_EQ(obj.GetRect(), CRect(10, -5, 110, 45));
    EXPECT_EQ(CRect(obj.GetRotor().GetBounds()), CRect(35, -30, 85, 70));
    EXPECT_TRUE(SamePoint(obj.GetRotor().GetCenter(), {60, 20}));
}

TEST(ObjBaseHandles, FrameHandlesGoAroundAndRotateHandlesRing14Outside) {
    CObjBase obj = MakeObject({0, 0, 100, 50});
    POINT p[12];
    int ids[12];
    // Points and ids are filled in step and the count is returned, so the caller's arrays need
    // room for 12. The corners go around the rectangle while their ids run row by row, hence 0, 1,
    // 3, 2. The edge midpoints follow, then the rotate ring.
    ASSERT_EQ(obj.GetFrameHandles(p, ids, nullptr), 12);
    const POINT want[12] = {{0, 0},  {100, 0},  {100, 50},  {0, 50},    {50, 0},   {50, 50},
                            {0, 25}, {100, 25}, {-14, -14}, {114, -14}, {114, 64}, {-14, 64}};
    const int wantIds[12] = {0, 1, 3, 2, 6, 7, 4, 5, 8, 9, 11, 10};
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(SamePoint(p[i], want[i])) << i << ": " << p[i].x << "," << p[i].y;
        EXPECT_EQ(ids[i], wantIds[i]) << i;
    }

    // Turned by the object's angle about the ring's centre, unless free-form.
    obj.SetAngle(90);
    ASSERT_EQ(obj.GetRotateHandles(p, ids, nullptr), 4);
    // The ring corner (-14, -14) lies (-64, -39) from the centre (50, 25). A quarter turn makes
    // that (39, -64), which lands on (89, -39).
    EXPECT_TRUE(SamePoint(p[0], {89, -39})) << p[0].x << "," << p[0].y;
    obj.GetRotor(); // unchanged by asking
    ObjHeader h = obj.GetHeader();
    // The header is read-only from outside, so the flag is set on a copy that is then put back
    // whole. The angle stays 90, which shows that the free-form flag alone keeps the ring upright.
    h.shapeFlags |= SHAPE_FREEFORM;
    obj.SetHeader(h);
    obj.GetRotateHandles(p, ids, nullptr);
    EXPECT_TRUE(SamePoint(p[0], {-14, -14}));
    EXPECT_EQ(obj.GetShapeHandles(p, ids, nullptr), 0);
}

TEST(ObjBaseHandles, RingAndMarksFollowTheDeviceScale) {
    CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    // Ten logical units cover five pixels, so the ring's 14 pixels become 28 units. Without a
    // device context one unit counts as one pixel.
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(5, 5); // two logical units per pixel
    EXPECT_EQ(CObjBase::RingDistance(&dc), 28);
    EXPECT_EQ(CObjBase::RingDistance(nullptr), 14);
    // The mark reaches 8 units, or 4 pixels, to each side of the point, so its size on the screen
    // does not depend on the scale.
    const CRect mark(CObjBase::GetHandleRect(&dc, {100, 100}, HANDLE_TOPLEFT));
    EXPECT_EQ(mark, CRect(92, 92, 108, 108));
    // The rotate handles' marks are as large as the others: big enough to hit.
    const CRect ring(CObjBase::GetHandleRect(&dc, {100, 100}, HANDLE_ROTATE_TOPLEFT));
    EXPECT_EQ(ring, CRect(92, 92, 108, 108));
}

TEST(ObjBaseTracking, FeedbackSwitchGatesTheXorOutline) {
    CObjBase obj = MakeObject({10, 10, 60, 40});
    CRecordingDC dc;
    dc.Log().Clear();

    // The call returns the former setting. The expectation that it is TRUE relies on every earlier
    // test having switched feedback back on.
    const BOOL was = CObjBase::EnableTracking(FALSE);
    EXPECT_TRUE(was) << "feedback starts on";
    obj.SetTrackState(1, &dc);
    obj.SetTrackState(0, &dc);
    EXPECT_EQ(obj.GetTrackState(), 0);
    EXPECT_TRUE(dc.Calls().empty()) << "nothing is drawn while feedback is off";
    EXPECT_FALSE(CObjBase::EnableTracking(TRUE));

    obj.SetTrackState(1, &dc); // from 0: nothing shown to erase
    EXPECT_EQ(obj.GetXorShown(), 0);
    // Setting the present state again must draw nothing: one more XOR pass over the same pixels
    // would toggle the outline.
    obj.SetTrackState(1, &dc); // unchanged: nothing happens
    EXPECT_EQ(obj.GetXorShown(), 0);
    obj.SetTrackState(2, &dc); // leaving state 1 erases the outline
    EXPECT_EQ(obj.GetXorShown(), 1);
    EXPECT_EQ(obj.GetTrackState(), 2);
    // A raster operation left in XOR mode would spoil whatever is drawn next with the same device
    // context.
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN) << "the raster operation is restored";
}

TEST(ObjBaseMenu, ContextMenuLosesTheTemplateCommand) {
    CMenuModel menu;
    CObjBase obj(0, OBJ_RECT);
    {
        // The module is registered only inside this block. The menu is examined after the block
        // ends, so it has to stay usable without the module, and the last load in this test fails
        // because the module is gone.
        ScopedResourceModule module(kTestModule);
        ASSERT_TRUE(obj.LoadContextMenu(&menu));
    }
    const int n = menu.GetMenuItemCount();
    // The template has 22 entries. Command 32957 goes, and so does the separator in front of
    // 32826, which leaves 20 with 32872 directly before 32826.
    ASSERT_EQ(n, 20);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(menu.GetMenuItemID(i), 32957) << i;
    EXPECT_FALSE(menu.IsSeparator(n - 1));
    EXPECT_EQ(menu.GetMenuItemID(n - 1), 32826);
    EXPECT_EQ(menu.GetMenuItemID(n - 2), 32872);
    ASSERT_NE(menu.GetSubMenu(10), nullptr);
    EXPECT_EQ(menu.GetSubMenu(10)->GetMenuItemID(3), 32803);

    CMenuModel none;
    EXPECT_FALSE(obj.LoadContextMenu(&none)) << "no module holds menu 277";
}

TEST(ObjBaseRecord, RoundTripAndOlderSchemas) {
    CObjBase obj = MakeObject({10, 20, 210, 120}, 30);
    obj.SetName("ラベル");
    obj.SetForeColor(0x123456);
    obj.GetLink().SetColumn(5);
    obj.SetKeepAspect(TRUE);
    ObjHeader h = obj.GetHeader();
    h.reserved1 = 0xBEEF; // unknown bytes travel unchanged
    h.reserved3 = 0x5A;
    obj.SetHeader(h);

    const std::vector<BYTE> bytes = StoreRecord(obj, TRUE);
    // type, id, header, rotor, name (1-byte length + 6 bytes), link column.
    ASSERT_EQ(bytes.size(), 2u + 4 + 36 + 56 + 7 + 4);
    // The header starts at offset 6, after the two-byte type and the four-byte id, and is stored
    // byte for byte.
    EXPECT_EQ(std::memcmp(bytes.data() + 6, &obj.GetHeader(), 36), 0);

    // The target starts with a different id, so a record whose id was not read would show.
    CObjBase back(1, OBJ_RECT);
    LoadRecord(back, bytes, TRUE, 144);
    EXPECT_EQ(back.GetId(), obj.GetId());
    EXPECT_EQ(std::memcmp(&back.GetHeader(), &obj.GetHeader(), 36), 0);
    EXPECT_EQ(std::memcmp(back.GetRotor().GetRecord(), obj.GetRotor().GetRecord(), 56), 0);
    EXPECT_EQ(back.GetName(), "ラベル");
    EXPECT_EQ(back.GetLink().GetColumn(), 5);
    EXPECT_DOUBLE_EQ(back.GetAspectRatio(), 0.5) << "recomputed from the stored rectangle";
    // The rotor's sine has to match the 30 degree turn after loading, or later turns would start
    // from wrong values.
    EXPECT_DOUBLE_EQ(back.GetRotor().GetSine(), std::sin(30 * M_PI / 180));

    // Schema 127 has no link column: the record ends four bytes earlier.
    std::vector<BYTE> old(bytes.begin(), bytes.end() - 4);
    // Cutting the last four bytes gives the older layout. The column then keeps -1, the value of a
    // new object, and LoadRecord checks that nothing is left unread.
    CObjBase older(1, OBJ_RECT);
    LoadRecord(older, old, TRUE, 127);
    EXPECT_EQ(older.GetLink().GetColumn(), -1);

    // The update record carries a second link column.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        obj.SerializeUpdate(ar);
        ar.Close();
    }
    // Compared with the full record, four bytes are missing and four are added for the second link
    // column, so the length is 109 again.
    EXPECT_EQ(file.GetLength(), bytes.size() - 4 + 4);
}

TEST(VRNException, TextFromTheStringTableAndBoundedCopies) {
    ScopedResourceModule module(kTestModule);
    // The constant has to equal 879, the string the test module holds. The extra text is appended
    // as it is, so it brings its own leading space.
    CVRNException e(IDS_GDI_OBJECT_FAILED, " (pen)");
    EXPECT_EQ(e.GetMessageId(), 879u);
    EXPECT_EQ(e.GetMessageText(),
              "例外が発生しました。\nアプリケーションを再起動してください。 (pen)");
    char buffer[8];
    // One of the 8 bytes is for the terminator. Each of these characters takes three bytes, so two
    // fill 6 and a third would need 9; the copy stops at a character boundary instead of splitting
    // one.
    ASSERT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "例外") << "7 bytes hold two whole characters";
    char big[256];
    ASSERT_TRUE(e.GetErrorMessage(big, sizeof big));
    EXPECT_EQ(std::string(big), e.GetMessageText());

    // Id 0 means no message: the extra text is dropped as well, and copying reports failure.
    CVRNException none(0, "ignored");
    EXPECT_EQ(none.GetMessageText(), "");
    EXPECT_FALSE(none.GetErrorMessage(big, sizeof big));
    EXPECT_THROW(throw CVRNException(879), CException);
}

namespace {

// A kind that answers the standard handles through its parameter copy.
class HandledObject : public CObjBase {
public:
    HandledObject() : CObjBase(0, OBJ_RECT) {}
    // The base object supplied no shape handles in the handle test above. This override hands over
    // all 12 frame handles, so the drawing calls have something to mark.
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override {
        return GetFrameHandles(points, ids, dc);
    }
};

// Counts the logged calls that begin with the prefix; searching backwards from position 0 can
// match only at the start. Passing the opening bracket too keeps longer function names from
// matching.
int CountCalls(const CRecordingDC& dc, const std::string& prefix) {
    int n = 0;
    for (const std::string& c : dc.Calls())
        n += c.rfind(prefix, 0) == 0;
    return n;
}

} // namespace

TEST(ObjBaseTracking, HandlesAreMarkedAndFramed) {
    HandledObject obj;
    obj.SetRect(RECT{10, 10, 60, 40});
    CRecordingDC dc;
    // Clearing the log first keeps earlier entries out of the counts.
    dc.Log().Clear();
    obj.DrawHandles(&dc);
    // The 12 handles split into 8 for resizing (corners and edge midpoints) and 4 for turning.
    EXPECT_EQ(CountCalls(dc, "Rectangle("), 8) << "resize handles are squares";
    EXPECT_EQ(CountCalls(dc, "Ellipse("), 4) << "rotate handles are round";
    EXPECT_EQ(CountCalls(dc, "Polyline("), 1) << "the frame through the first four points";

    dc.Log().Clear();
    // The switch gates the marks too. It must be on again before the test ends, because later
    // tests share it.
    CObjBase::EnableTracking(FALSE);
    obj.DrawHandleMarks(&dc);
    EXPECT_TRUE(dc.Calls().empty());
    CObjBase::EnableTracking(TRUE);
    obj.DrawHandleMarks(&dc);
    EXPECT_EQ(CountCalls(dc, "Rectangle("), 8);
    EXPECT_EQ(CountCalls(dc, "Polyline("), 0) << "marks only";
}

// The frame pictures' folder of a private application folder, holding one
// small frame picture as FRM0005.BMP.
struct FrameFolderScope {
    // The constructor writes the picture before it makes the folder known; the destructor clears
    // the folder setting again. Keep the scope alive for as long as frames are drawn.
    std::filesystem::path root;
    FrameFolderScope() {
        root = std::filesystem::path(LUMORA_TEST_TMPDIR) / "frameapp";
        const auto folder = root / "サンプル画像" / "フレーム";
        std::filesystem::create_directories(folder);
        // A 4 x 2 24-bit bitmap file.
        std::vector<BYTE> file(54 + 2 * 12, 0x40);
        // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
        // A row of 4 pixels takes 12 bytes, already a multiple of four, so no padding is needed
        // and the file has 54 + 24 = 78 bytes.
        BITMAPFILEHEADER bfh{BMP_MAGIC, static_cast<DWORD>(file.size()), 0, 0, 54};
        BITMAPINFOHEADER bih{};
        bih.biSize = 40;
        bih.biWidth = 4;
        bih.biHeight = 2;
        bih.biPlanes = 1;
        bih.biBitCount = 24;
        std::memcpy(file.data(), &bfh, 14);
        std::memcpy(file.data() + 14, &bih, 40);
        std::FILE* f = std::fopen((folder / "FRM0005.BMP").c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
        CObjShapeSmpl::SetAppFolder(root.string());
    }
    ~FrameFolderScope() { CObjShapeSmpl::SetAppFolder({}); }
};

// The destination rectangles of the StretchDIBits calls, with their raster operations.
std::vector<std::pair<CRect, std::string>> Stretches(const CRecordingDC& dc) {
    std::vector<std::pair<CRect, std::string>> out;
    for (const std::string& c : dc.Calls()) {
        if (c.rfind("StretchDIBits(", 0) != 0) continue;
        int x, y, w, h;
        // The log holds x, y, width and height, so the far corner has to be computed. The log is
        // read as text, which ties this parser to its wording.
        std::sscanf(c.c_str(), "StretchDIBits(%d,%d,%d,%d", &x, &y, &w, &h);
        // Everything after the last comma is the raster operation including the closing bracket,
        // which is why the expected strings below end in one.
        out.push_back({CRect(x, y, x + w, y + h), c.substr(c.rfind(',') + 1)});
    }
    return out;
}

TEST(ObjBaseFrame, FramePictureFollowsTheUprightRectangleAndMirrors) {
    FrameFolderScope folder;
    CRecordingDC dc;

    CObjBase plain = MakeObject({10, 10, 60, 40});
    plain.DrawWithFrame(&dc, nullptr, nullptr);
    EXPECT_TRUE(Stretches(dc).empty()) << "no frame picture";

    CObjBase obj = MakeObject({0, 0, 100, 50}, 90);
    obj.SetFrameCode(5);
    ObjHeader h = obj.GetHeader();
    h.shapeFlags |= SHAPE_MIRRORH;
    obj.SetHeader(h);
    const POINT offset = {20, 30};
    obj.DrawWithFrame(&dc, nullptr, &offset);
    // The upright rectangle (20, 30, 120, 80) turned by a quarter: the frame
    // covers it exactly, in two passes (the cover, then the colours).
    const auto calls = Stretches(dc);
    // The offset moves the upright rectangle only for drawing; its centre becomes (70, 55). Turned
    // by a quarter, 100 x 50 covers 50 x 100 around that centre. One unit of tolerance allows for
    // rounding.
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& [r, rop] : calls) {
        EXPECT_NEAR(r.Width(), 50, 1);
        EXPECT_NEAR(r.Height(), 100, 1);
        EXPECT_NEAR(r.CenterPoint().x, 70, 1);
        EXPECT_NEAR(r.CenterPoint().y, 55, 1);
    }
    // The order matters: SRCAND first blackens the covered area, then SRCPAINT adds the colours to
    // it. Reversed, the first pass would cut the colours away again.
    EXPECT_EQ(calls[0].second, "0x8800C6)") << "SRCAND";
    EXPECT_EQ(calls[1].second, "0xEE0086)") << "SRCPAINT";

    obj.SetFrameCode(0x8000 | 5); // a mask, not a frame picture
    obj.DrawWithFrame(&dc, nullptr, nullptr);
    // The log is not cleared in between, so a total that stays at 2 means this call drew no frame.
    EXPECT_EQ(Stretches(dc).size(), 2u);

    CObjBase far = MakeObject({5000, 5000, 5100, 5100});
    far.SetFrameCode(5);
    far.DrawWithFrame(&dc, nullptr, nullptr);
    EXPECT_EQ(Stretches(dc).size(), 2u) << "nothing is drawn outside the visible area";
}
