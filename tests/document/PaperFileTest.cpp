// Paper files written by Python: every version, kind and hostile case; the
// ".qvf" mapping, background names and the atomic save.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/papers/FormEditDoc.h"
#include "platform/archive/AtomicSave.h"
#include "platform/archive/File.h"
#include "platform/gdi/EmfFile.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/document/DocumentTestUtil.h"

using namespace doctest;

// Adds nothing to the base fixture, which records the ids of the messages shown; it only gives
// these tests a suite name.
class PaperFile : public ModalFixture {};

TEST_F(PaperFile, EveryFixtureReadsAsWritten) {
    const QJsonArray manifest = LoadJson("manifest.json");
    // A manifest that is missing or cut short would otherwise let the loop below pass with little
    // or nothing checked.
    ASSERT_GT(manifest.size(), 30);
    for (const QJsonValue& v : manifest) {
        const QJsonObject e = v.toObject();
        const std::string name = e["file"].toString().toStdString();
        // Holds a message id when the open must fail, "empty" when it succeeds without reading
        // contents, and otherwise something that calls for the full comparison.
        const std::string expect = e["expect"].toString().toStdString();
        SCOPED_TRACE(name);
        m_responder.Clear();
        CFormEditDoc doc;
        doc.GetFormManager().m_freeManager.AddRect(1, 2, 3, 4, 0); // shows a kept or reset state
        const BOOL ok = doc.OnOpenDocument(Fixture(name));
        if (expect == "910") {
            EXPECT_FALSE(ok);
            EXPECT_EQ(Shown(), std::vector<UINT>{910});
            continue;
        }
        if (expect == "61697") {
            EXPECT_FALSE(ok);
            EXPECT_EQ(Shown(), std::vector<UINT>{61697});
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_TRUE(Shown().empty());
        EXPECT_FALSE(doc.IsModified());
        const CLabelFormManager& m = doc.GetFormManager();
        if (expect == "empty") {
            EXPECT_EQ(m.GetLabelRect(0, FALSE), CRect(1, 2, 3, 4)) << "contents kept";
            continue;
        }
        EXPECT_EQ(m.IsGrid(), e["layout"].toString() == "grid");
        EXPECT_EQ(m.GetLabelCount(), e["count"].toInt());
        // An entry lists only what its file is meant to show, so optional keys are compared only
        // when they are present.
        if (e.contains("paper")) {
            const QJsonArray p = e["paper"].toArray();
            EXPECT_EQ(m.m_paperInfo.m_kind, p[0].toInt());
            EXPECT_EQ(m.m_paperInfo.m_orientation, p[1].toInt());
            EXPECT_EQ(m.m_paperInfo.m_width, p[2].toInt());
            EXPECT_EQ(m.m_paperInfo.m_height, p[3].toInt());
        }
        if (e.contains("formFlag")) {
            EXPECT_EQ(m.m_formInfo.m_formFlag, e["formFlag"].toInt());
        }
        if (e.contains("paperName")) {
            EXPECT_EQ(m.m_formInfo.m_paperName, e["paperName"].toString().toStdString());
            EXPECT_EQ(m.m_formInfo.m_makerName, e["maker"].toString().toStdString());
            EXPECT_EQ(m.m_formInfo.m_summary, e["summary"].toString().toStdString());
            EXPECT_EQ(m.m_formInfo.m_text4, e["text4"].toString().toStdString());
            // Read as a double because toInt gives 0 for a number beyond the int range, and a
            // DWORD with its top bit set is such a number.
            EXPECT_EQ(m.m_formInfo.m_purposes, static_cast<DWORD>(e["purposes"].toDouble()));
            EXPECT_EQ(m.m_formInfo.m_formValue, static_cast<DWORD>(e["formValue"].toInt()));
        }
        const QJsonArray rects = e["rects"].toArray();
        for (int i = 0; i < rects.size(); ++i)
            EXPECT_EQ(m.GetLabelRect(i, FALSE), JsonRect(rects[i])) << i;
        // A single outline is wrapped in an array, so one loop serves both forms of entry.
        const QJsonArray outlines =
            e.contains("outlines") ? e["outlines"].toArray() : QJsonArray{e["outline"]};
        for (int i = 0; i < outlines.size(); ++i) {
            const QJsonObject o = outlines[i].toObject();
            // An empty object sets no expectation for this label.
            if (o.isEmpty()) continue;
            // Grid paper has one shape shared by all its labels, while free paper keeps one in
            // each slot.
            const CLabelObj* shape = m.IsGrid() ? m.GetLabelShape() : m.m_freeManager.GetSlot(i);
            ASSERT_TRUE(shape);
            EXPECT_EQ(shape->GetKind(), o["kind"].toInt());
            EXPECT_EQ(shape->GetBleed(), o["bleed"].toInt());
            EXPECT_EQ(shape->GetHole(), o["hole"].toInt());
            EXPECT_EQ(shape->GetCorner(), o["corner"].toInt());
        }
        if (e.contains("version")) {
            EXPECT_EQ(doc.GetHeader().version, e["version"].toInt());
        }
    }
}

TEST_F(PaperFile, QvfOpensItsQvgTwinOnlyByExtension) {
    // Only the ending of the last component is exchanged; a folder that also ends in .qvf keeps
    // its name.
    EXPECT_EQ(CFormEditDoc::MapFormPath("/a.qvf/b.qvf"), "/a.qvf/b.qvg");
    // The comparison is exact: capitals do not match, and neither does a longer extension that
    // merely begins with .qvf.
    EXPECT_EQ(CFormEditDoc::MapFormPath("/a/b.QVF"), "/a/b.QVF");
    EXPECT_EQ(CFormEditDoc::MapFormPath("/a/b.qvfx"), "/a/b.qvfx");
    CFormEditDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(Fixture("mapped.qvf")));
    EXPECT_EQ(doc.GetFormManager().GetLabelCount(), 4);
    CFormEditDoc upper;
    EXPECT_TRUE(upper.OnOpenDocument(Fixture("UPPER.QVF"))) << "capitals: that very file";
    CFormEditDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument(Fixture("nothing-here.qvg")));
    EXPECT_TRUE(Shown().empty()) << "a missing file fails silently";
}

TEST_F(PaperFile, WrittenFilesReadBackByteForByte) {
    const std::string dir = MakeTempDir("roundtrip");
    // Two files in the current format and one in an older one, which take different checks below.
    for (const char* name : {"grid_kind5.qvg", "free_all_kinds.qvg", "version_111.qvg"}) {
        CFormEditDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Fixture(name)));
        const std::string out = dir + "/" + name;
        ASSERT_TRUE(doc.OnSaveDocument(out));
        // Saving writes version 112 whatever was read, and the header in memory follows.
        EXPECT_EQ(doc.GetHeader().version, 112);
        CFormEditDoc again;
        ASSERT_TRUE(again.OnOpenDocument(out));
        const std::string out2 = dir + "/again-" + name;
        ASSERT_TRUE(again.OnSaveDocument(out2));
        EXPECT_EQ(ReadBytes(out), ReadBytes(out2)) << name;
        // The older file cannot equal its rewritten form, since it is saved as 112. For it, only
        // the comparison of the two saves applies.
        if (std::string(name) != "version_111.qvg") {
            EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture(name))) << name;
        }
    }
}

namespace {

// Writes a metafile with a single rectangle, which a test can look for in a drawing log. A failed
// ASSERT leaves only this helper; the calling test goes on.
void WriteEmf(const std::string& path) {
    CEmfRecorder rec(96);
    rec.Rectangle(0, 0, 10, 10);
    ASSERT_TRUE(rec.Save(path));
}

} // namespace

TEST_F(PaperFile, BackgroundNames) {
    const std::string dir = MakeTempDir("background");
    std::filesystem::copy_file(Fixture("grid_kind1.qvg"), dir + "/sheet.qvg");
    // The names consist of the first word of the paper name, then the angle in three digits. The
    // emfr file is a second form, which a first argument of 1 asks for.
    WriteEmf(dir + "/28171_180.emf");
    WriteEmf(dir + "/28171_180.emfr");
    WriteEmf(dir + "/28171.emf");
    WriteEmf(dir + "/28171_090.emf");

    CFormEditDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(dir + "/sheet.qvg"));
    EXPECT_EQ(doc.GetFormManager().m_formInfo.m_paperName, "28171 A4");
    // The background is looked for in the folder of the document's path, so the path is set before
    // anything asks for it.
    doc.SetPathName(dir + "/sheet.qvg");
    doc.SetRotation(90);
    const std::string upperDir = [&] {
        std::string s = dir;
        // The stored path is in capitals, folder included, so the expected one is built alike. The
        // cast matters because toupper is undefined for negative char values.
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    EXPECT_EQ(doc.GetBackgroundPath(), upperDir + "/28171_090.EMF");
    // At a rotation of 90 an angle of -90 leads to the 180 file, not back to 0. The result carries
    // the spelling on disk, unlike the path in capitals above.
    EXPECT_EQ(doc.FindBackgroundFile(1, -90), dir + "/28171_180.emfr");
    EXPECT_EQ(doc.FindBackgroundFile(0, -90), dir + "/28171_180.emf");
    // Without the emfr file the same request must end at the plain emf of the same angle.
    std::filesystem::remove(dir + "/28171_180.emfr");
    EXPECT_EQ(doc.FindBackgroundFile(1, -90), dir + "/28171_180.emf") << "falls back";
    EXPECT_EQ(doc.FindBackgroundFile(0, 270), dir + "/28171.emf") << "a whole turn: the base name";

    CFormEditDoc flat;
    ASSERT_TRUE(flat.OnOpenDocument(dir + "/sheet.qvg"));
    flat.SetPathName(dir + "/sheet.qvg");
    flat.SetRotation(0);
    EXPECT_EQ(flat.FindBackgroundFile(0, 0), dir + "/28171.emf");
    CRecordingDC dc(200, 200);
    flat.DrawBackground(&dc, 0, CRect(0, 0, 100, 100), 0, 5, 5);
    // The page itself draws nothing in this call, so the rectangle can only be the one WriteEmf
    // recorded.
    EXPECT_GE(dc.Log().Find("Rectangle"), 0) << "the metafile was played";
}

TEST_F(PaperFile, OverlongBackgroundPathMeansNoBackground) {
    CFormEditDoc doc;
    // A component of 300 characters, too long for a path that the document accepts.
    doc.GetFormManager().m_formInfo.m_paperName = std::string(300, 'x') + " A4";
    doc.SetPathName("/tmp/p.qvg");
    // The name was assigned directly to the field, so the path has to be recomputed by hand.
    doc.UpdateBackgroundPath();
    EXPECT_EQ(doc.GetBackgroundPath(), "");
    // The name has no blank, so its last component is taken whole. The folders before it must not
    // lead out of the document's folder.
    doc.GetFormManager().m_formInfo.m_paperName = "../../etc/passwd";
    doc.UpdateBackgroundPath();
    EXPECT_EQ(doc.GetBackgroundPath(), "/TMP/PASSWD.EMF") << "only the last component";
}

TEST_F(PaperFile, WindowsMetafileReader) {
    for (const QJsonValue& v : LoadJson("wmf.json")) {
        const QJsonObject e = v.toObject();
        const std::string name = e["file"].toString().toStdString();
        CWMFDraw wmf;
        EXPECT_EQ(wmf.Load(Fixture(name)), e["ok"].toInt()) << name;
        if (!e["ok"].toInt()) {
            // A failed load must leave no partial data behind; the remaining figures exist only
            // for files that load.
            EXPECT_EQ(wmf.GetData(), nullptr) << name;
            continue;
        }
        EXPECT_EQ(wmf.IsPlaceable(), e["placeable"].toBool()) << name;
        EXPECT_EQ(wmf.GetDataSize(), static_cast<size_t>(e["bytes"].toInt())) << name;
        EXPECT_EQ(wmf.GetHandleTableSize(), static_cast<size_t>(e["handles"].toInt())) << name;
    }
    CWMFDraw upper;
    EXPECT_EQ(upper.Load(FixtureDir() + "/PLAIN.WMF"), 1) << "found regardless of case";
}

// A save that fails midway must leave the old file exactly as it was.
TEST_F(PaperFile, FailedSaveKeepsTheOldFile) {
    const std::string dir = MakeTempDir("atomic");
    const std::string path = dir + "/paper.qvg";
    std::filesystem::copy_file(Fixture("limit_free_256.qvg"), path);
    ::chmod(path.c_str(), 0640);
    // The document below holds different paper, so even a partial overwrite would show against
    // these bytes.
    const std::vector<char> before = ReadBytes(path);

    CFormEditDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Fixture("grid_kind0.qvg")));
    // Writing past the file size limit raises this signal, which by default ends the process. When
    // it is ignored, the write fails with an error that the code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcomes are kept in variables and checked once the limit is restored, so that no check
    // returns early and leaves the limit in force for later tests.
    bool threw = false;
    try {
        // 5000 bytes against a limit of 100: the failure must reach the caller as an exception.
        SaveFileAtomically(path, [&](CFile& file) {
            std::vector<char> big(5000, 'x');
            file.Write(big.data(), static_cast<UINT>(big.size()));
        });
    } catch (CFileException&) {
        threw = true;
    }
    // The same failure through the document: it ends as FALSE and a message, not as an exception.
    const BOOL saved = doc.OnSaveDocument(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(threw);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown(), std::vector<UINT>{61698});
    EXPECT_EQ(ReadBytes(path), before);
    // Counted before the link is made, while the paper is the only file that belongs in the
    // folder.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left";

    // A good save keeps the permissions and writes through a link.
    const std::string link = dir + "/link.qvg";
    // The target is relative and is resolved from the folder of the link.
    std::filesystem::create_symlink("paper.qvg", link);
    ASSERT_TRUE(doc.OnSaveDocument(link));
    // Replacing the link itself would have left an ordinary file in its place and the paper
    // untouched.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    CFormEditDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    // The file first held free paper; a grid shape of kind 0 shows that the save reached the
    // target of the link.
    EXPECT_EQ(back.GetFormManager().GetLabelShape()->GetKind(), 0);
}
