/*
 * Runs form definition files through ConvertFormDefinitionFile and checks three results: the
 * returned count, the .qvg papers left in the folder and the messages shown. Each test first calls
 * Copy, which places a fixture in a folder and stores that folder in m_dir. The converter writes
 * next to its source, so Papers lists what was made and Open loads a paper again by its name.
 * Texts reads the messages from the fixture's responder. Copy has to run before the other helpers,
 * because they all look in m_dir or at what the conversion showed.
 */
#include "document/papers/FormDefConvert.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "DocumentTestUtil.h"
#include "document/papers/FormEditDoc.h"
#include "tests/GeneratedFixtures.h"

LUMORA_GENERATED_FIXTURES(PAPER_FIXTURE_DIR, FORMDEF_FIXTURE_DIR);

namespace {

namespace fs = std::filesystem;

class FormDefConvert : public doctest::ModalFixture {
protected:
    // A fresh copy of a fixture in a folder of its own, so outputs start from nothing.
    std::string Copy(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each call points m_dir at the newest copy, so Papers and Open see the folder of the last
        // fixture copied, not that of an earlier one in the same test.
        m_dir = doctest::MakeTempDir(std::string("formdef_") + info->name());
        const std::string path = m_dir + "/" + name;
        fs::copy_file(std::string(FORMDEF_FIXTURE_DIR) + "/" + name, path);
        return path;
    }
    std::vector<std::string> Papers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().extension() == ".qvg") names.push_back(e.path().filename().string());
        // A directory iterator gives its entries in no fixed order, so the names are sorted before
        // they are compared with a list. The sort goes by bytes, which puts the ASCII name G1
        // before the Japanese one.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Opens a written paper with the program's own reader.
    std::unique_ptr<CFormEditDoc> Open(const std::string& product) const {
        auto doc = std::make_unique<CFormEditDoc>();
        // An ASSERT cannot be used in a function that returns a value. A paper that fails to open
        // is therefore reported with its name, and the document is still handed back.
        EXPECT_TRUE(doc->OnOpenDocument(m_dir + "/" + product + ".qvg")) << product;
        return doc;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ShownModal& m : m_responder.Shown())
            texts.push_back(m.text);
        return texts;
    }

    std::string m_dir;
};

TEST_F(FormDefConvert, TwoGridFormsMakeTwoFiles) {
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("two_grid.fdf")), 2);
    EXPECT_EQ(Papers(), (std::vector<std::string>{"G1.qvg", "用紙Ａ.qvg"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"2 枚のフォームを作成しました。"}));

    auto g1 = Open("G1");
    const CLabelFormManager& m1 = g1->GetFormManager();
    EXPECT_TRUE(m1.IsGrid());
    EXPECT_EQ(m1.GetLabelCount(), 6);
    EXPECT_EQ(m1.GetLabelRect(0, FALSE), CRect(100, 200, 900, 700)) << "edges in 16 bits";
    EXPECT_EQ(m1.m_gridManager.GetTackInfo().m_hGap, 50);
    EXPECT_EQ(m1.m_formInfo.m_makerName, "汎用");
    EXPECT_EQ(m1.m_formInfo.m_summary, "説明");

    auto g2 = Open("用紙Ａ");
    const CLabelFormManager& m2 = g2->GetFormManager();
    EXPECT_EQ(m2.m_formInfo.m_paperName, "用紙Ａ");
    EXPECT_EQ(m2.m_formInfo.m_makerName, "Maker") << "a text ends at its zero";
    EXPECT_EQ(m2.m_formInfo.m_formValue, 1200u);
    const CLabelObj* outline = m2.GetLabelShape();
    // The later checks read through this pointer, so a null has to end the test here.
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->GetKind(), 5);
    EXPECT_EQ(outline->GetHole(), 400);
    EXPECT_EQ(outline->GetCorner(), 30);
}

TEST_F(FormDefConvert, CutFilesKeepWhatCameWhole) {
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("cut_last.fdf")), 1);
    EXPECT_EQ(Papers(), std::vector<std::string>{"C1.qvg"});
    // The count is that of the papers saved, not of the forms met: the form that lost its label
    // record adds neither to the result nor to the folder.
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("cut_label.fdf")), 1)
        << "a grid form without its label record is not saved";
    EXPECT_EQ(Papers(), std::vector<std::string>{"C1.qvg"});

    EXPECT_EQ(ConvertFormDefinitionFile(Copy("free_short.fdf")), 1);
    auto f3 = Open("F3");
    const CLabelObjManager& free = f3->GetFormManager().m_freeManager;
    // The paper's label count follows the records that could be read whole, not the number the
    // form announces. The assertion also guards the reads of slots 0 and 1 below.
    ASSERT_EQ(free.GetCount(), 2) << "two of the three announced labels";
    EXPECT_EQ(free.GetSlot(0)->GetKind(), 3);
    EXPECT_EQ(free.GetSlot(1)->GetKind(), 2);
    EXPECT_EQ(free.GetSlot(1)->GetCorner(), 25);
    EXPECT_EQ(free.GetSlot(1)->GetRect(), CRect(700, 100, 1200, 500));
}

TEST_F(FormDefConvert, EachFreeFormStartsEmpty) {
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("two_free.fdf")), 2);
    EXPECT_EQ(Open("FA")->GetFormManager().m_freeManager.GetCount(), 2);
    // The document is kept in a variable because the reference below points into it. The temporary
    // for FA lasts only to the end of its own statement, which is enough for a single count. Had
    // FA's two labels stayed in the converter, FB would hold three here.
    auto fb = Open("FB");
    const CLabelObjManager& free = fb->GetFormManager().m_freeManager;
    ASSERT_EQ(free.GetCount(), 1) << "only its own label; the unknown kind 9 adds nothing";
    EXPECT_EQ(free.GetSlot(0)->GetKind(), 7);
    EXPECT_EQ(free.GetSlot(0)->GetHole(), 150);
}

TEST_F(FormDefConvert, PaperKindsSizesAndSides) {
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("landscape.fd8")), 1);
    auto ls = Open("LS");
    const CLblPaperInfo& paper = ls->GetFormManager().m_paperInfo;
    EXPECT_EQ(paper.m_kind, 1);
    EXPECT_EQ(paper.GetOrientation(), 1);
    EXPECT_EQ(paper.GetSize().cx, 2970) << "A4 turned; the record's sizes are ignored";
    EXPECT_EQ(paper.GetSize().cy, 2100);
    EXPECT_EQ(ls->GetFormManager().m_formInfo.m_formFlag, 1);

    EXPECT_EQ(ConvertFormDefinitionFile(Copy("custom.fd8")), 1);
    auto cu = Open("CU");
    EXPECT_EQ(cu->GetFormManager().m_paperInfo.GetWidth(), 1000);
    EXPECT_GT(cu->GetFormManager().m_paperInfo.GetHeight(), 0) << "a negative size is not taken";
    EXPECT_EQ(cu->GetFormManager().m_formInfo.m_formFlag, 2) << "the low byte of the sides";
}

TEST_F(FormDefConvert, OtherExtensionsGiveNothing) {
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("notes.txt")), 0);
    EXPECT_TRUE(Papers().empty());
    EXPECT_TRUE(Texts().empty()) << "not even the completion message";
    // Zero has two causes in this test: the first file exists but has another extension, while
    // this one has a known extension but does not exist. Neither shows a message.
    EXPECT_EQ(ConvertFormDefinitionFile(m_dir + "/missing.fdf"), 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(FormDefConvert, UnsafeNamesAndRefusedFormsWriteNothing) {
    EXPECT_EQ(ConvertFormDefinitionFile(Copy("unsafe.fdf")), 1);
    EXPECT_EQ(Papers(), std::vector<std::string>{"OK.qvg"});
    // Joined to the folder unchecked, the name ../x would land one level up, and a/b would need a
    // subfolder a. Both places are looked at, since Papers lists only the folder itself.
    EXPECT_FALSE(fs::exists(fs::path(m_dir).parent_path() / "x.qvg"))
        << "nothing outside the folder";
    EXPECT_FALSE(fs::exists(m_dir + "/a"));
    const std::vector<std::string> texts = Texts();
    // Four forms are turned down with a message each, and the completion message comes last. The
    // size is asserted because the lines below index up to 4.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NE(texts[0].find("1"), std::string::npos);
    EXPECT_NE(texts[0].find("../x"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("a/b"), std::string::npos);
    EXPECT_NE(texts[3].find("BIG"), std::string::npos) << "200 labels: the reader would refuse it";
    EXPECT_EQ(texts[4], "1 枚のフォームを作成しました。");
    // The returned document is dropped on purpose: the check is the expectation inside Open that
    // the paper loads.
    Open("OK");
}

TEST_F(FormDefConvert, FailedWritesAreNotCounted) {
    const std::string source = Copy("blocked.fdf");
    // A folder that already has the output's name makes writing D.qvg fail whatever the user's
    // rights are. E must still be written, so one failed form does not end the conversion.
    fs::create_directory(m_dir + "/D.qvg");
    EXPECT_EQ(ConvertFormDefinitionFile(source), 1);
    EXPECT_TRUE(fs::is_directory(m_dir + "/D.qvg"));
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u) << "the write failure, then the count";
    EXPECT_EQ(texts[1], "1 枚のフォームを作成しました。");
    Open("E");
}

} // namespace
