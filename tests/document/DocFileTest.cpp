// The label document's file: every version opened or refused as the
// fixtures say, the steps after a load, saving byte for byte, a failed save,
// revert, and the printer paper fitted to the sheet.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include "objects/pictures/ObjPicture.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/core/Paths.h"
#include "platform/print/Printers.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

namespace {

// Runs whole documents through opening, saving and reverting against fixture files, and checks how
// a printer's paper is matched to the sheet. A JSON manifest states for each fixture what must
// come out of it; if it cannot be read, the empty object returned here makes the size check in the
// first test fail. Answers to message boxes are queued in the responder before the call that asks,
// and clearing it between steps keeps the list of shown boxes to the step being checked. Tests
// that write do so in temporary folders, which leaves the fixtures unchanged.
QJsonObject Manifest() {
    QFile f(QString::fromStdString(DocFile("documents.json")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// A null list, as for a label without a set, gives an empty vector, so it can be compared like any
// other.
std::vector<std::string> Names(CDMObjArray* list) {
    std::vector<std::string> names;
    for (int i = 0; list && i < list->GetSize(); ++i)
        names.push_back(list->GetObjAt(i)->GetName());
    return names;
}

// Returns the first object of the type in list order, or null when the list is null or holds none.
CObjBase* FindKind(CDMObjArray* list, WORD type) {
    for (int i = 0; list && i < list->GetSize(); ++i)
        if (list->GetObjAt(i)->GetType() == type) return list->GetObjAt(i);
    return nullptr;
}

// Replaces an existing target, which the revert test needs to swap the file under an open
// document. A failed copy throws and so ends the test.
void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

class DocFile_ : public DocFixture {};

TEST_F(DocFile_, EveryVersionOpensOrIsRefused) {
    const QJsonArray docs = Manifest()["documents"].toArray();
    ASSERT_GE(docs.size(), 20);
    for (const QJsonValue& v : docs) {
        const QJsonObject e = v.toObject();
        const std::string file = e["file"].toString().toStdString();
        const std::string expect = e["expect"].toString().toStdString();
        SCOPED_TRACE(file);
        m_responder.Clear();
        // The answer is queued only where the question is expected, so the list of shown boxes can
        // be compared exactly below.
        if (e["autoSizeQuestion"].toBool()) m_responder.AnswerMessage(57682, IDNO);
        CVRNDoc doc;
        const BOOL opened = doc.OnOpenDocument(DocFile(file));
        if (expect != "ok") {
            EXPECT_FALSE(opened);
            // For a refused file the manifest gives the number of the message as text in place of
            // "ok", and exactly that one box may appear.
            EXPECT_EQ(Shown(), std::vector<UINT>{static_cast<UINT>(std::stoi(expect))});
            EXPECT_EQ(doc.GetObjSetMgr().GetSetCount(), 0) << "the document stays empty";
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(Shown(),
                  e["autoSizeQuestion"].toBool() ? std::vector<UINT>{57682} : std::vector<UINT>{});
        EXPECT_EQ(doc.GetLabelCount(), e["labels"].toInt());
        std::vector<std::string> front;
        for (const QJsonValue& n : e["front"].toArray())
            front.push_back(n.toString().toStdString());
        EXPECT_EQ(Names(doc.GetLabelObjects(1)), front);
        // Numbers beyond the label count address the backs: with four labels, 5 is the back of
        // label 1.
        EXPECT_EQ(Names(doc.GetLabelObjects(5)), std::vector<std::string>{"テキスト1"});
        EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(5), e["backAngle"].toInt());
        EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(1), 0);
        const bool merge = e["merge"].toBool();
        CTextTable& t = doc.GetMergeTable();
        EXPECT_STREQ(t.GetCell(0, 0), merge ? "一行目" : "");
        // Reads a cell far from the first as well, so a table whose later cells were lost on
        // loading is noticed.
        EXPECT_STREQ(t.GetCell(25, 999), merge ? "最後" : "");
        EXPECT_STREQ(t.GetColumnTitle(3), merge ? "写真" : CTextTable::DefaultTitle(3).c_str());
        EXPECT_EQ(doc.GetFormFields().m_texts[0], "会社");
        EXPECT_EQ(doc.GetFormFields().m_texts[2], "三番目");
        EXPECT_TRUE(doc.IsClipToOutline());
        const CPrintConfig& pc = doc.GetPrintConfig();
        EXPECT_EQ(pc.GetCopies(), e["copies"].toInt());
        EXPECT_EQ(pc.GetCopiesPerRow(), e["perRow"].toInt());
        EXPECT_EQ(pc.GetSides(), e["sides"].toInt());
        EXPECT_EQ(pc.m_mirror, e["mirror"].toInt());
        EXPECT_EQ(pc.GetDeviceName(), "PDF");
        CObjBase* picture = FindKind(doc.GetLabelObjects(1), OBJ_GRAPHIC);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetLink().GetColumn(), e["pictureLink"].toInt());
        // Loading fills the document through many changes, none of which may remain as an unsaved
        // edit or an undo step.
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.GetCmdStack().CannotUndo());
        EXPECT_EQ(doc.GetPathName(), DocFile(file));
        EXPECT_EQ(doc.GetFormDoc()->GetPathName(), DocFile("FormData/product/G2X2.qvg"));
        // The plain texts keep their automatic size when the answer is No.
        auto* text = static_cast<CObjText*>(FindKind(doc.GetLabelObjects(1), OBJ_TEXT));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Data().autoFit, 1);
    }
}

TEST_F(DocFile_, AutoSizeQuestionAnsweredYes) {
    // Versions 112 and 128 ask, and Yes turns the automatic size off; version 129 opens without
    // the question and keeps it on.
    struct Row {
        const char* file;
        bool asked;
        BYTE autoFit;
    } rows[] = {{"v128.qvd", true, 0}, {"v112.qvd", true, 0}, {"v129.qvd", false, 1}};
    for (const Row& row : rows) {
        m_responder.Clear();
        if (row.asked) m_responder.AnswerMessage(57682, IDYES);
        CVRNDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(DocFile(row.file)));
        EXPECT_EQ(Shown().size(), row.asked ? 1u : 0u) << row.file;
        auto* text = static_cast<CObjText*>(FindKind(doc.GetLabelObjects(1), OBJ_TEXT));
        EXPECT_EQ(text->Data().autoFit, row.autoFit) << row.file;
        EXPECT_FALSE(doc.IsModified()) << "the answer does not mark the document";
    }
}

// Each document keeps the header of its own file: opening a second one of
// another version changes neither what the first remembers nor what it saves.
TEST_F(DocFile_, TwoOpenDocumentsKeepTheirOwnVersions) {
    const std::string dir = MakeTempDir("two-versions");
    m_responder.AnswerMessage(57682, IDNO);
    CVRNDoc older;
    ASSERT_TRUE(older.OnOpenDocument(DocFile("v112.qvd")));
    // Saved before the second document exists, to have bytes that cannot have been influenced by
    // it.
    ASSERT_TRUE(older.OnSaveDocument(dir + "/alone.qvd"));
    CVRNDoc newer;
    ASSERT_TRUE(newer.OnOpenDocument(DocFile("v129.qvd")));
    EXPECT_EQ(older.GetReadHeader().version, 112);
    EXPECT_EQ(newer.GetReadHeader().version, 129);
    ASSERT_TRUE(older.OnSaveDocument(dir + "/beside.qvd"));
    EXPECT_EQ(ReadBytes(dir + "/beside.qvd"), ReadBytes(dir + "/alone.qvd"));
    EXPECT_EQ(CVRNDoc().GetReadHeader().version, 0) << "a new document has read nothing";
}

TEST_F(DocFile_, SavedDocumentEqualsTheReferenceBytes) {
    CVRNDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(DocFile("reference144.qvd")));
    const std::string out = MakeTempDir("reference") + "/out.qvd";
    RecordingView view;
    doc.AddView(&view);
    // Set by hand so that the cleared flag after the save is the work of the save and not left
    // over from loading.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(out));
    EXPECT_EQ(ReadBytes(out), ReadBytes(DocFile("reference144.qvd")));
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0x20000});
    EXPECT_FALSE(doc.IsModified());
    // The view was declared after the document and is destroyed first, so it must be detached or
    // the document would keep a dangling pointer.
    doc.RemoveView(&view);

    // A paper outside the program folder is stored with its whole path.
    CVRNDoc user;
    const std::string dir = MakeTempDir("user-paper");
    CopyFile(DocFile("FormData/product/G2X2.qvg"), dir + "/mine.qvg");
    ASSERT_TRUE(user.LoadPaperInfo(dir + "/mine.qvg"));
    EXPECT_EQ(user.StoredPaperPath(), NativePathToStored(dir + "/mine.qvg"));
    // A leading backslash marks a whole path, while a paper below the program folder is stored
    // relative to it, as the last check of this test shows. That keeps such documents usable when
    // the program folder is elsewhere.
    EXPECT_EQ(user.StoredPaperPath()[0], '\\');
    ASSERT_TRUE(user.OnSaveDocument(dir + "/mine.qvd"));
    CVRNDoc again;
    ASSERT_TRUE(again.OnOpenDocument(dir + "/mine.qvd"));
    EXPECT_EQ(again.GetFormDoc()->GetPathName(), dir + "/mine.qvg");
    EXPECT_EQ(doc.StoredPaperPath(), "FormData\\product\\G2X2.qvg");
}

// A document whose paper cannot serve it says so once: which paper, and why
// (the paper's read shows nothing of its own), and stays empty.
TEST_F(DocFile_, AnUnusablePaperIsOneBoxNamingThePaperAndWhy) {
    const std::string dir = MakeTempDir("unusable-paper");
    const std::string paper = dir + "/mine.qvg", path = dir + "/mine.qvd";
    const std::vector<char> good = ReadBytes(DocFile("FormData/product/G2X2.qvg"));
    CopyFile(DocFile("FormData/product/G2X2.qvg"), paper);
    {
        CVRNDoc doc;
        // The document is written while its paper is still good, so each refusal further down can
        // only come from the paper.
        ASSERT_TRUE(doc.LoadPaperInfo(paper));
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    // Returns the first n bytes; n must not exceed the file's size. The case with size - 1 drops
    // just the last byte, the smallest cut a reader has to notice.
    auto cut = [&](size_t n) { return std::vector<char>(good.begin(), good.begin() + n); };
    std::vector<char> renamed = good;
    renamed[0] = 'X';
    struct Case {
        const char* name;
        std::optional<std::vector<char>> bytes; // none: the paper is gone
        const char* reason;
    } cases[] = {
        {"missing", std::nullopt, "No such file or directory"},
        {"empty", cut(0), "ラベルが1枚もありません。"},
        {"cut in the header", cut(20), "ファイルが途中で切れています。"},
        {"cut in the layout", cut(good.size() - 1), "ファイルが途中で切れています。"},
        {"another kind of file", renamed, "ファイルのバージョンが異なります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error, so this also works right after the
        // "missing" case.
        std::filesystem::remove(paper);
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // file before the document is opened.
        if (c.bytes) std::ofstream(paper, std::ios::binary).write(c.bytes->data(), c.bytes->size());
        m_responder.Clear();
        CVRNDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        // Fatal, because the next lines take the first box from the list and need it to exist.
        ASSERT_EQ(Shown(), std::vector<UINT>{911});
        const ShownModal box = m_responder.Shown()[0];
        EXPECT_EQ(box.text, "用紙情報ファイルを取得できません。\n" + paper + "\n" + c.reason);
        EXPECT_EQ(box.file, paper);
        EXPECT_EQ(doc.GetObjSetMgr().GetSetCount(), 0);
    }
}

TEST_F(DocFile_, SaveEndsTheUndoHistory) {
    CVRNDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(DocFile("v144.qvd")));
    CObjBase* obj = doc.GetLabelObjects(1)->GetObjAt(0);
    doc.OffsetObject(nullptr, 5, 5, 1, obj, TRUE);
    CCmdUI undo;
    doc.OnUpdateCommand(ID_EDIT_UNDO, &undo);
    // Shows that the move did enter the history; without this, the disabled command after the save
    // would prove nothing.
    EXPECT_TRUE(undo.m_enabled);
    ASSERT_TRUE(doc.OnSaveDocument(MakeTempDir("undo-save") + "/a.qvd"));
    doc.OnUpdateCommand(ID_EDIT_UNDO, &undo);
    EXPECT_FALSE(undo.m_enabled);
}

TEST_F(DocFile_, FailedSaveLeavesTheOldFile) {
    const std::string dir = MakeTempDir("failed-save");
    const std::string path = dir + "/doc.qvd";
    CopyFile(DocFile("v144.qvd"), path);
    const std::vector<char> before = ReadBytes(path);
    CVRNDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Leaves an unsaved change behind, so the modified flag has something to lose if the failed
    // save were taken for a good one.
    doc.RemoveObject(nullptr, 1, doc.GetLabelObjects(1)->GetObjAt(0)->GetId(), TRUE);
    m_responder.Clear();
    // The limit stops the write part way, as a full disk would. It works only while this document
    // takes more than 4000 bytes, so a smaller fixture would let the save succeed.
    const BOOL saved = WithFileSizeLimit(4000, [&] { return doc.OnSaveDocument(path); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown(), std::vector<UINT>{61698});
    EXPECT_EQ(ReadBytes(path), before);
    // The single entry is the document itself; a leftover temporary file would make it two.
    EXPECT_EQ(CountEntries(dir), 1) << "no temporary file left";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocFile_, RevertReadsTheFileOrLeavesTheDocument) {
    const std::string dir = MakeTempDir("revert");
    const std::string path = dir + "/doc.qvd";
    CopyFile(DocFile("v144.qvd"), path);
    CVRNDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    RecordingView view;
    doc.AddView(&view);
    const int count = doc.GetLabelObjects(1)->GetSize();
    // A label other than the first, so that keeping it through the revert can be told from falling
    // back to a default.
    doc.SetCurrentLabelNo(3);
    // Two kinds of unsaved change, an object removed and a table cell typed, since a revert has to
    // bring back both and a failed one must keep both.
    doc.RemoveObject(nullptr, 1, doc.GetLabelObjects(1)->GetObjAt(0)->GetId(), TRUE);
    doc.GetMergeTable().SetCell(4, 4, "typed since");
    CCmdUI revert;
    doc.OnUpdateCommand(ID_FILE_REVERT, &revert);
    EXPECT_TRUE(revert.m_enabled);

    // A damaged file: the document stays as it was.
    CopyFile(DocFile("damaged.qvd"), path);
    m_responder.Clear();
    m_responder.AnswerMessage(833, IDYES);
    doc.OnFileRevert();
    // The question comes first and the read error second, so the damaged file is only met after
    // the user has agreed.
    EXPECT_EQ(Shown(), (std::vector<UINT>{833, 61697}));
    EXPECT_EQ(doc.GetLabelObjects(1)->GetSize(), count - 1);
    EXPECT_STREQ(doc.GetMergeTable().GetCell(4, 4), "typed since");
    EXPECT_TRUE(doc.IsModified());

    // No: nothing happens.
    CopyFile(DocFile("v144.qvd"), path);
    m_responder.Clear();
    m_responder.AnswerMessage(833, IDNO);
    doc.OnFileRevert();
    EXPECT_EQ(doc.GetLabelObjects(1)->GetSize(), count - 1);

    // Yes: the file's contents, the current label kept, hint 0.
    m_responder.Clear();
    m_responder.AnswerMessage(833, IDYES);
    // Drops the hints of the earlier steps, so the last one below belongs to this revert.
    view.hints.clear();
    doc.OnFileRevert();
    EXPECT_EQ(Shown(), std::vector<UINT>{833});
    EXPECT_EQ(doc.GetLabelObjects(1)->GetSize(), count);
    EXPECT_STREQ(doc.GetMergeTable().GetCell(4, 4), "");
    EXPECT_STREQ(doc.GetMergeTable().GetCell(0, 0), "一行目");
    EXPECT_EQ(doc.GetCurrentLabelNo(), 3);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_FALSE(view.hints.empty());
    EXPECT_EQ(view.hints.back(), 0);
    doc.RemoveView(&view);
}

TEST_F(DocFile_, MirroredShapesAreTurnedInsteadOnLoad) {
    CVRNDoc doc;
    OpenGridPaper(doc);
    CObjBase* obj = doc.CreateObject(nullptr, OBJ_RECT, 1);
    // Made by hand and not with MakeRect, because the mirror flag has to be set on the parameters
    // before they are stored to the object.
    auto para = obj->CreatePara();
    para->SetRect(RECT{10, 10, 110, 60}, TRUE);
    para->SetMirrorH(TRUE);
    para->StoreToObject(obj);
    // Confirms the starting point: without the flag in the saved file, the check after loading
    // would pass without testing anything.
    ASSERT_NE(obj->GetShapeFlags() & SHAPE_MIRRORH, 0);
    const std::string path = MakeTempDir("mirror") + "/m.qvd";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CVRNDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    CObjBase* read = back.GetLabelObjects(1)->GetObjAt(0);
    EXPECT_EQ(read->GetShapeFlags() & (SHAPE_MIRRORH | SHAPE_MIRRORV), 0);
    EXPECT_EQ(read->GetRect(), CRect(10, 10, 110, 60));
}

TEST(PaperFit, DriverPapersWithinTwentyUnits) {
    // Sizes and codes are parallel lists, so 1000 x 1480 matches the first entry and takes code
    // 43: 1019 x 1499 is 19 units larger both ways.
    const std::vector<POINT> sizes{{1019, 1499}, {2100, 2970}};
    const std::vector<WORD> codes{43, 9};
    struct Row {
        std::vector<POINT> sizes;
        // The members the driver says it supports. When no listed paper matches, a custom size
        // (256) is set only if both width and length are among them; with one or neither the paper
        // becomes A4, code 9.
        DWORD fields;
        int w, h;
        BOOL landscape;
        // Tells whether a listed paper matched, so it is false for the custom size too. A
        // difference of exactly 20 does not match, whether the driver's paper is larger (1020) or
        // smaller (980).
        BOOL matched;
        SHORT paper, width, length, orientation;
    } rows[] = {
        {sizes, 0, 1000, 1480, FALSE, TRUE, 43, 0, 0, 1},
        {sizes, 0, 1480, 1000, TRUE, TRUE, 43, 0, 0, 2}, // turned sheet: swapped for the search
        {{{1020, 1480}},
         DM_PAPERWIDTH | DM_PAPERLENGTH,
         1000,
         1480,
         FALSE,
         FALSE,
         256,
         1000,
         1480,
         1},
        {{{1020, 1480}}, DM_PAPERWIDTH, 1000, 1480, FALSE, FALSE, 9, 0, 0, 1},
        {{{980, 1460}}, 0, 1000, 1480, FALSE, FALSE, 9, 0, 0, 1},
    };
    for (const Row& row : rows) {
        DEVMODEA dm{};
        // A value no row expects, so the zeros in the table show that an old custom width is
        // cleared and not just never set.
        dm.dmPaperWidth = 77;
        const BOOL matched =
            FitDevModePaper(dm, row.fields, row.sizes, codes, row.w, row.h, row.landscape);
        EXPECT_EQ(matched, row.matched) << row.w << "x" << row.h;
        EXPECT_EQ(dm.dmPaperSize, row.paper);
        EXPECT_EQ(dm.dmPaperWidth, row.width);
        EXPECT_EQ(dm.dmPaperLength, row.length);
        EXPECT_EQ(dm.dmOrientation, row.orientation);
        // A driver reads the paper code only if this bit is set, so every outcome has to set it.
        EXPECT_NE(dm.dmFields & DM_PAPERSIZE, 0u);
    }
}

TEST_F(DocFile_, LoadPaperInfoFitsThePrintersPaper) {
    // A postcard sheet on the built-in PDF printer, whose list has one.
    CFormEditDoc paper;
    CLabelFormManager& m = paper.GetFormManager();
    // One label on a sheet of 1000 x 1480, the size of a Japanese postcard, so the right paper can
    // be recognised by its standard code.
    m.m_formInfo.m_layoutKind = 1;
    m.m_paperInfo.m_width = 1000;
    m.m_paperInfo.m_height = 1480;
    m.m_gridManager.SetColumns(1);
    m.m_gridManager.SetRows(1);
    m.m_gridManager.GetOutline()->SetRect(CRect(50, 50, 950, 1430));
    const std::string path = MakeTempDir("postcard") + "/card.qvg";
    ASSERT_TRUE(paper.OnSaveDocument(path));
    CVRNDoc doc;
    HGLOBAL names = CreateDevNamesBlock("PDF", "FILE:", true);
    HGLOBAL mode = CreateDevModeBlock("PDF");
    doc.GetPrintConfig().SetDevice(names, mode);
    // Both blocks are freed here, while the configuration's device mode is still read further
    // down; it must not depend on these two handles.
    GlobalFree(names);
    GlobalFree(mode);
    // Switched on beforehand so that the check after loading sees a real reset.
    doc.GetMergeTable().SetLinkMode(1);
    ASSERT_TRUE(doc.LoadPaperInfo(path));
    // The pointer taken from the guard is valid only while the guard holds the block locked, so it
    // has to outlive the checks.
    GlobalLockGuard dm(doc.GetPrintConfig().GetDevMode());
    const auto* devMode = static_cast<const DEVMODEA*>(dm.get());
    EXPECT_EQ(devMode->dmPaperSize, DMPAPER_JAPANESE_POSTCARD);
    EXPECT_EQ(devMode->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_FALSE(doc.IsLinkMode()) << "the merge table's print state is reset last";
    EXPECT_FALSE(doc.LoadPaperInfo(path + ".missing"));
}

// Save As onto an existing document that fails leaves that document whole:
// the user chose to replace it, not to lose it.
TEST_F(DocFile_, FailedSaveAsKeepsTheReplacedFile) {
    const std::string dir = MakeTempDir("failed-save-as");
    const std::string path = dir + "/doc.qvd";
    const std::string other = dir + "/other.qvd";
    CopyFile(DocFile("v144.qvd"), path);
    CopyFile(DocFile("v128.qvd"), other);
    const std::vector<char> otherBefore = ReadBytes(other);
    CVRNDoc doc;
    m_responder.AnswerMessage(57682, IDNO);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Makes the document larger so that the save runs into the 4000 byte limit below.
    doc.GetMergeTable().SetCell(0, 0, std::string(3000, 'x'));
    m_responder.Clear();
    const BOOL saved = WithFileSizeLimit(4000, [&] { return doc.DoSave(other, TRUE); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown(), std::vector<UINT>{61698});
    EXPECT_EQ(ReadBytes(other), otherBefore);
    EXPECT_EQ(CountEntries(dir), 2) << "nothing else in the folder";
    // The document keeps its old name after a failed Save As, or the next plain save would go to
    // the file that was just spared.
    EXPECT_EQ(doc.GetPathName(), path);
}

// Temporary files of saves killed before their rename are removed by the
// next save to that folder; a file of another name, a fresh one and one a
// save holds locked stay.
TEST_F(DocFile_, NextSaveSweepsTemporaryFilesOfKilledSaves) {
    const std::string dir = MakeTempDir("stale-temps");
    const std::string path = dir + "/doc.qvd";
    CopyFile(DocFile("v144.qvd"), path);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    struct Row {
        // A swept name starts with a dot and has six letters or digits before ".tmp", and it may
        // belong to another document in the folder. The old ones that stay each miss one part: no
        // leading dot, two characters instead of six, a hyphen among them, or the different prefix
        // ".reg-".
        const char* name;
        bool old;
        bool stays;
    } rows[] = {
        {".doc.qvd.aB3xYz.tmp", true, false}, {".other.qvd.Q1w2E3.tmp", true, false},
        {".vrnAbCdEf.tmp", true, false},      {".doc.qvd.fresh1.tmp", false, true},
        {"doc.qvd.aB3xYz.tmp", true, true},   {".doc.qvd.ab.tmp", true, true},
        {".doc.qvd.aB3x-z.tmp", true, true},  {".reg-AbCdEf.tmp", true, true},
    };
    for (const Row& row : rows) {
        std::ofstream(dir + "/" + row.name) << "half a document";
        // Set only after the stream has closed, as writing would renew the time and make the file
        // look fresh.
        if (row.old) std::filesystem::last_write_time(dir + "/" + row.name, old);
    }
    // One held by a save in progress.
    const std::string held = dir + "/.doc.qvd.Held01.tmp";
    std::ofstream(held) << "being written";
    std::filesystem::last_write_time(held, old);
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open descriptor and not to the process, so a save that opens the
    // file anew meets it even within the same test. It lasts until the descriptor is closed, after
    // the checks.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    CVRNDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (const Row& row : rows)
        EXPECT_EQ(std::filesystem::exists(dir + "/" + row.name), row.stays) << row.name;
    // Its name fits and it is an hour old, so the lock is all that keeps it.
    EXPECT_TRUE(std::filesystem::exists(held));
    ::close(fd);
}
