// The document base: views and hints, the auto-delete flag, open and save
// through Serialize, and the load-failure report.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "document/papers/FormEditDoc.h"
#include "platform/archive/Archive.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "tests/document/DocumentTestUtil.h"

using namespace doctest;

namespace {

// Tests the CDocument base through a document whose whole content is one 32-bit number and a view
// that logs what it is told. Saving and opening both run through NumberDoc's Serialize, so the
// number survives a round trip, and the loading branch refuses negative values after showing its
// own message. The tests then compare the list of messages held by the fixture's scripted
// responder with what the open or save should have reported.
class NumberDoc : public CDocument {
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            // Needs four bytes, so the two-byte file in the failure test stops here and the sign
            // check below is not reached.
            ar >> value;
            if (value < 0) {
                // Shown before the throw, because the open adds no message of its own for this
                // exception.
                AfxMessageBox("told already");
                AfxThrowUserException();
            }
        }
    }
    // Counts the calls so that a test can tell one emptying, before a good load, from two around a
    // failed one.
    void DeleteContents() override { ++deleted; }
    int32_t value = 0;
    int deleted = 0;
};

class View : public IDocumentView {
public:
    void OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject*) override {
        seen.push_back({sender, hint});
    }
    void OnDocumentAttached(CDocument* doc) override { attached = doc; }
    std::vector<std::pair<IDocumentView*, LPARAM>> seen;
    CDocument* attached = nullptr;
};

} // namespace

class DocumentBase : public ModalFixture {};

TEST_F(DocumentBase, ViewsAndHints) {
    NumberDoc doc;
    View a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    // Adding a view a second time must not list it twice, or the later removal would leave a stale
    // entry.
    doc.AddView(&a);
    EXPECT_EQ(doc.GetViews().size(), 2u);
    EXPECT_EQ(a.attached, &doc);
    doc.UpdateAllViews(&a, 0x20000);
    EXPECT_TRUE(a.seen.empty()) << "the sender is not told";
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(b.seen[0].second, 0x20000);
    doc.RemoveView(&a);
    EXPECT_EQ(a.attached, nullptr);
    EXPECT_FALSE(doc.WantsDeletion());
    doc.RemoveView(&b);
    EXPECT_TRUE(doc.WantsDeletion()) << "auto-delete with the last view gone";

    // This document starts with m_bAutoDelete off, so losing its last view does not ask for
    // deletion.
    CFormEditDoc paper;
    View v;
    paper.AddView(&v);
    paper.RemoveView(&v);
    EXPECT_FALSE(paper.WantsDeletion()) << "the paper document's owner deletes it";
    EXPECT_FALSE(paper.m_bAutoDelete);
}

TEST_F(DocumentBase, OpenSaveAndFailureReports) {
    const std::string dir = MakeTempDir("docbase");
    NumberDoc doc;
    doc.value = 1234;
    ASSERT_TRUE(doc.OnSaveDocument(dir + "/n.bin"));
    EXPECT_FALSE(doc.IsModified());
    NumberDoc back;
    ASSERT_TRUE(back.OnOpenDocument(dir + "/n.bin"));
    EXPECT_EQ(back.value, 1234);
    EXPECT_EQ(back.deleted, 1);
    EXPECT_TRUE(Shown().empty());

    { std::ofstream(dir + "/short.bin") << "ab"; }
    NumberDoc broken;
    EXPECT_FALSE(broken.OnOpenDocument(dir + "/short.bin"));
    ASSERT_EQ(Shown(), std::vector<UINT>{61697});
    EXPECT_EQ(m_responder.Shown()[0].text, "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。\n" + dir +
                                               "/short.bin\nファイルが途中で切れています。")
        << "the message names the file and why";
    EXPECT_EQ(m_responder.Shown()[0].file, dir + "/short.bin");
    EXPECT_EQ(broken.deleted, 2) << "emptied before and after the failed read";

    // The responder keeps earlier messages, and the next check compares the whole list.
    m_responder.Clear();
    NumberDoc negative;
    negative.value = -1;
    // Storing does not check the sign, so a file that the reader will refuse can be made by an
    // ordinary save.
    ASSERT_TRUE(negative.OnSaveDocument(dir + "/neg.bin"));
    NumberDoc told;
    EXPECT_FALSE(told.OnOpenDocument(dir + "/neg.bin"));
    // A message given as text has no resource id and is listed as 0.
    EXPECT_EQ(Shown(), std::vector<UINT>{0}) << "only the reader's own message";

    // What a save killed half-way left beside the document goes when the
    // document is next opened, not only at its next save.
    const std::string stale = dir + "/.n.bin.Ab3dEf.tmp";
    { std::ofstream(stale) << "half a save"; }
    // Dated an hour back, so this covers an old leftover and says nothing about a temporary file
    // written just now.
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() -
                                                std::chrono::hours(1));
    NumberDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(dir + "/n.bin"));
    EXPECT_FALSE(std::filesystem::exists(stale));

    m_responder.Clear();
    // The parent folders do not exist, so the system's reason is ENOENT.
    EXPECT_FALSE(doc.OnSaveDocument(dir + "/no/such/folder/n.bin"));
    EXPECT_EQ(Shown(), std::vector<UINT>{61698});
    EXPECT_EQ(m_responder.Shown()[0].text, "ﾄﾞｷｭﾒﾝﾄを保存できませんでした。\n" + dir +
                                               "/no/such/folder/n.bin\n" + std::strerror(ENOENT))
        << "the message names the file and the system's reason";
}
