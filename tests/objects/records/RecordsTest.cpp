// Object records of every kind at every schema, against records that the
// fixture script wrote from the record tables.
#include <gtest/gtest.h>

#include "RecordTestUtil.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjSet.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace {

// Several values are direct neighbours, such as 79 and 80 or 143 and 144, so a reader that changes
// between them is run on both sides. A schema added here needs a fixture pair for each kind.
const UINT kSchemas[] = {0, 79, 80, 100, 111, 112, 113, 127, 128, 143, 144};
const char* const kKinds[] = {"line",    "rect",    "ellipse", "bezier",  "shapesmpl", "text",
                              "texttrf", "textcir", "edge",    "graphic", "group"};

// The stem names a pair of files: stem.bin holds the record and stem.txt the fields expected from
// it.
struct Case {
    std::string stem;
    UINT schema;
};

// Eleven kinds at eleven schemas give 121 cases with stems like "line_79"; the four extra records
// at 144 bring the total to 125.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const char* kind : kKinds)
        for (UINT schema : kSchemas)
            cases.push_back({std::string(kind) + "_" + std::to_string(schema), schema});
    for (const char* extra : {"edge4_144", "texttrf0_144", "graphicpath_144", "graphicbitmap_144"})
        cases.push_back({extra, 144});
    return cases;
}

class RecordCase : public ::testing::TestWithParam<Case> {};

// The comparison starts from the expectations: each key there must be in the dump with an equal
// value. Keys found only in the dump are ignored, so DumpObject may report more than a fixture
// names.
TEST_P(RecordCase, ReadsEveryFieldTheTableNames) {
    const Case& c = GetParam();
    CDMObjArray list;
    LoadList(list, ReadFixture(c.stem + ".bin"), c.schema, Form::WithIds);
    ASSERT_EQ(list.GetSize(), 1);
    const auto expected = ReadExpectations(c.stem + ".txt");
    const auto actual = DumpObject(*list.GetObjAt(0));
    // With an empty map the loop below would pass without comparing anything.
    ASSERT_FALSE(expected.empty());
    for (const auto& [key, value] : expected) {
        auto it = actual.find(key);
        // Has to be an ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, actual.end()) << c.stem << ": no field " << key;
        EXPECT_EQ(it->second, value) << c.stem << ": field " << key;
    }
}

// A record of an older schema is stored in the current layout, so its bytes may differ from the
// original. The second load therefore uses 144 whatever the case's schema, and the two dumps show
// whether a field was lost on the way.
TEST_P(RecordCase, WritesWhatItReadAndReadsItBackAlike) {
    const Case& c = GetParam();
    const std::vector<BYTE> original = ReadFixture(c.stem + ".bin");
    CDMObjArray list;
    LoadList(list, original, c.schema, Form::WithIds);
    const std::vector<BYTE> written = StoreList(list, Form::WithIds);
    // The current schema is written byte for byte as it was read.
    if (c.schema == 144) {
        EXPECT_EQ(written, original) << c.stem;
    }
    CDMObjArray again;
    LoadList(again, written, 144, Form::WithIds);
    ASSERT_EQ(again.GetSize(), 1);
    EXPECT_EQ(DumpObject(*again.GetObjAt(0)), DumpObject(*list.GetObjAt(0))) << c.stem;
    // Storing a second time also covers bytes that the dump does not show.
    EXPECT_EQ(StoreList(again, Form::WithIds), written) << c.stem;
}

// Stems become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, RecordCase, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.stem; });

TEST(RecordForms, WithoutIdsTheObjectsTakeFreshIds) {
    // The group fixture in the plain form: the same bytes without the ids.
    CDMObjArray withIds;
    LoadList(withIds, ReadFixture("group_144.bin"), 144, Form::WithIds);
    const std::vector<BYTE> plain = StoreList(withIds, Form::Plain);
    // Three ids of four bytes each drop out, 12 bytes in all: the group's own and those of its two
    // children.
    EXPECT_EQ(plain.size(), ReadFixture("group_144.bin").size() - 3 * 4);
    // Taken before the load, so that any id handed out during it is at least this value.
    const uint32_t next = CObjBase::PeekNextId();
    CDMObjArray list;
    LoadList(list, plain, 144, Form::Plain);
    ASSERT_EQ(list.GetSize(), 1);
    auto* group = dynamic_cast<CObjGroup*>(list.GetObjAt(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildren().GetSize(), 2);
    EXPECT_GE(group->GetId(), next);
    EXPECT_GE(group->GetChildren().GetObjAt(0)->GetId(), next);
    EXPECT_NE(group->GetChildren().GetObjAt(0)->GetId(), group->GetChildren().GetObjAt(1)->GetId());
    // The new ids do not show up in the plain form, so the bytes still have to agree.
    EXPECT_EQ(StoreList(list, Form::Plain), plain);
}

// --- the set manager ----------------------------------------------------------------------

struct SetCase {
    UINT schema;
    // Used only to build names, as in "sets_96_1"; the angle to expect comes from the text file.
    int face;
};

class SetArchive : public ::testing::TestWithParam<SetCase> {};

// The fixture holds two sets, the first with objects and the second without.
TEST_P(SetArchive, ReadsSetsAndFaceAngles) {
    const SetCase& c = GetParam();
    const std::string stem = "sets_" + std::to_string(c.schema) + "_" + std::to_string(c.face);
    LoadingArchive in(ReadFixture(stem + ".bin"), c.schema);
    CDMObjSetMgr mgr;
    mgr.SetSetAngle(1, 45); // replaced by what the archive says
    mgr.Serialize(*in.ar, TRUE);
    ASSERT_EQ(mgr.GetSetCount(), 2);
    // If the text had no "angle" line, the lookup would give an empty string, which equals no
    // number, and the check would fail.
    EXPECT_EQ(std::to_string(mgr.GetSetAngle(1)), ReadExpectations(stem + ".txt")["angle"]);
    EXPECT_EQ(mgr.GetSetAngle(2), 0);
    ASSERT_NE(mgr.FindSet(1), nullptr);
    EXPECT_NE(mgr.FindObjectById(601), nullptr);
    EXPECT_TRUE(mgr.HasObjects(1));
    EXPECT_FALSE(mgr.HasObjects(2));
    EXPECT_TRUE(mgr.HasObjects(0));
}

// Schema 96 appears twice, so the name needs the face as well to stay unique.
INSTANTIATE_TEST_SUITE_P(Schemas, SetArchive,
                         ::testing::Values(SetCase{0, 1}, SetCase{96, 1}, SetCase{96, 0},
                                           SetCase{112, 270}, SetCase{144, 270}),
                         [](const auto& info) {
                             return "schema" + std::to_string(info.param.schema) + "_face" +
                                    std::to_string(info.param.face);
                         });

TEST(SetArchive, WritesAndReadsBackAlikeAtTheCurrentSchema) {
    const std::vector<BYTE> original = ReadFixture("sets_144_270.bin");
    LoadingArchive in(original, 144);
    CDMObjSetMgr mgr;
    mgr.Serialize(*in.ar, TRUE);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        mgr.Serialize(ar, TRUE);
        ar.Close();
    }
    std::vector<BYTE> written(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(written.data(), static_cast<UINT>(written.size()));
    EXPECT_EQ(written, original);
}

TEST(SetArchive, RefusesSchemas97To111WithMessage910) {
    ScopedResourceModule lumora(LumoraResourceModule());
    // Both ends of the refused range and one value inside it. The bytes are the same each time;
    // only the schema set on the archive changes.
    for (UINT schema : {97u, 100u, 111u}) {
        ScriptedResponder script;
        script.AnswerMessage(910, IDOK);
        // Has to be in place before Serialize runs, since the message is shown and answered during
        // that call.
        ScopedModalResponder scope(script);
        LoadingArchive in(ReadFixture("sets_refused.bin"), schema);
        CDMObjSetMgr mgr;
        // A set added beforehand shows that a refused load leaves the manager empty, not as it
        // was.
        mgr.AddSet(5);
        EXPECT_THROW(mgr.Serialize(*in.ar, TRUE), CUserException) << schema;
        EXPECT_EQ(mgr.GetSetCount(), 0);
        EXPECT_TRUE(script.Problems().empty());
        ASSERT_EQ(script.ShownMessageIds(), std::vector<UINT>{910});
        EXPECT_EQ(script.Shown()[0].text, "ファイルのバージョンが異なります。");
    }
}

// AddSet returns null for an id already in use and for 256. Deleting a set also clears its angle
// and pair, so adding the same id again starts from zero and does not inherit the -90.
TEST(SetArchive, SetsIdsAndTables) {
    CDMObjSetMgr mgr;
    CDMObjSet* set = mgr.AddSet(4);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(mgr.AddSet(4), nullptr);
    EXPECT_EQ(mgr.AddSet(256), nullptr);
    EXPECT_EQ(mgr.GetSetCount(), 1);
    mgr.SetSetAngle(4, -90);
    mgr.SetSetPair(4, 500, 300);
    EXPECT_EQ(mgr.GetSetAngle(4), -90);
    mgr.DeleteSetById(4);
    EXPECT_EQ(mgr.GetSetAngle(4), 0);
    EXPECT_EQ(mgr.GetSetPair(4).cx, 0);
    ASSERT_NE(mgr.AddSet(4), nullptr);
    EXPECT_EQ(mgr.GetSetAngle(4), 0);
    // No set 0 was added and no object was put anywhere, yet the answer for 0 is true; for set 4
    // it depends on the contents.
    EXPECT_TRUE(mgr.HasObjects(0));
    EXPECT_FALSE(mgr.HasObjects(4));
}

// --- corrupt archives ----------------------------------------------------------------------

TEST(CorruptArchive, ListsEndWithAnArchiveError) {
    for (const char* name : {"unknown_type", "table_type", "count_2_31", "string_too_long"}) {
        CDMObjArray list;
        EXPECT_THROW(LoadList(list, ReadFixture(std::string("corrupt_") + name + ".bin"), 144,
                              Form::WithIds),
                     CArchiveException)
            << name;
    }
}

TEST(CorruptArchive, SetManagersEndWithAnArchiveError) {
    for (const char* name : {"duplicate_set", "set_300", "set_count_2_31"}) {
        LoadingArchive in(ReadFixture(std::string("corrupt_") + name + ".bin"), 144);
        CDMObjSetMgr mgr;
        EXPECT_THROW(mgr.Serialize(*in.ar, TRUE), CArchiveException) << name;
    }
}

TEST(CorruptArchive, EveryTruncationOfAGoodRecordFailsCleanly) {
    // Every prefix of a record set with all kinds ends in an archive error,
    // never in a crash, a leak or a huge allocation.
    for (const char* kind : kKinds) {
        const std::vector<BYTE> full = ReadFixture(std::string(kind) + "_144.bin");
        // Stops one byte short of the full record, which would load. At n = 0 even the count is
        // missing. The base class CException is expected, so the kind of error may vary with the
        // place of the cut.
        for (size_t n = 0; n < full.size(); ++n) {
            std::vector<BYTE> cut(full.begin(), full.begin() + n);
            CDMObjArray list;
            EXPECT_THROW(LoadList(list, cut, 144, Form::WithIds), CException) << kind << " " << n;
        }
    }
}

TEST(CorruptArchive, AHeaderNamingAnotherKindIsRefused) {
    std::vector<BYTE> bytes = ReadFixture("line_144.bin");
    // The write below goes to index 10, so at least 11 bytes are needed.
    ASSERT_GT(bytes.size(), 10u);
    // The header's own type word (after count, type and id) says ellipse.
    bytes[4 + 2 + 4] = 103;
    CDMObjArray list;
    EXPECT_THROW(LoadList(list, bytes, 144, Form::WithIds), CArchiveException);
}

TEST(CorruptArchive, DeeplyNestedGroupsAreRefused) {
    // A chain of groups, each holding the next: deeper than any document.
    std::vector<BYTE> bytes;
    // Lowest byte first: put32(1) appends 01 00 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    // Each level adds 4 + 2 + 36 + 56 + 1 = 99 bytes: a count of one, the type word 110 and the
    // group's record without an id, as the plain form wants it. The next level's count follows
    // directly and is read as the group's child list.
    for (int depth = 0; depth < kMaxGroupDepth + 5; ++depth) {
        put32(1);
        bytes.push_back(110);
        bytes.push_back(0);
        std::vector<BYTE> header(36, 0);
        header[0] = 110;
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), 56, 0);
        bytes.push_back(0); // name
    }
    // An empty child list closes the innermost group, so the chain does not simply run out of
    // bytes.
    put32(0);
    CDMObjArray list;
    EXPECT_THROW(LoadList(list, bytes, 112, Form::Plain), CArchiveException);
}

} // namespace
