// The template document: files and images of every trailer mode, refused
// headers, the outline at the origin, the saved message and a failed save.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "document/VRNTemplateDoc.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/File.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

namespace {

// Checks the template document on its way in and out: archived files and images are read with
// differing trailer modes, and refused headers and an unknown outline must each show their message
// number. The last test takes an outline from an ordinary label document, saves the template,
// reads it back and then makes a second save fail. Messages gather in the fixture's responder, so
// a test clears it before a step whose messages it checks.
std::vector<std::string> Names(CDMObjArray& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(list.GetObjAt(i)->GetName());
    return names;
}

} // namespace

class Template : public DocFixture {};

TEST_F(Template, FilesAndImagesWithTheirTrailers) {
    struct Row {
        const char* file;
        int form;
        WORD presetMode;
        WORD mode;
        int angle;
        ULONGLONG left; // bytes left unread
    } rows[] = {
        {"t_file_0.qvt", 1, 0, 0, 0, 0},    {"t_file_1.qvt", 1, 1, 1, 90, 0},
        {"t_file_2.qvt", 1, 2, 2, 90, 0},   {"t_file_2.qvt", 1, 0, 0, 0, 6},
        {"t_image_0.bin", 0, 0, 0, 0, 0},   {"t_image_1.bin", 0, 1, 1, -90, 0},
        {"t_image_2.bin", 0, 2, 2, -90, 0}, {"t_image_2.bin", 0, 0, 0, 0, 6},
        {"t_image_1.bin", 0, 2, 1, -90, 0}, // the stored mode replaces the one expected
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " preset " + std::to_string(row.presetMode));
        // The form goes to the constructor and the expected mode is set before Serialize, which
        // then decides how much of the trailer is read.
        CVRNTemplateDoc templ(row.form, nullptr, nullptr);
        templ.m_trailerMode = row.presetMode;
        CFile file;
        ASSERT_TRUE(file.Open(DocFile(row.file), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        templ.Serialize(ar);
        // With mode 2 expected, t_file_2.qvt is read to its end; with mode 0 expected, its last 6
        // bytes stay unread, and the mode and angle stay 0.
        EXPECT_EQ(ar.GetBytesRemaining(), row.left);
        EXPECT_EQ(templ.m_trailerMode, row.mode);
        EXPECT_EQ(templ.m_faceAngle, row.angle);
        EXPECT_EQ(Names(templ.GetObjects()), (std::vector<std::string>{"テキスト1", "四角"}));
        ASSERT_NE(templ.GetLabelShape(), nullptr);
        EXPECT_EQ(templ.GetLabelShape()->GetKind(), 1);
        // This is 620 x 420, the 600 x 400 outline widened by 10 on each side.
        EXPECT_EQ(templ.GetShapeRect(), CRect(90, 140, 710, 560));
        if (row.form == 1) {
            EXPECT_EQ(templ.GetPathName(), DocFile(row.file));
        }
    }
}

TEST_F(Template, RefusedHeadersAndUnknownOutlines) {
    for (const char* file : {"t_v145.qvt", "t_qxd.qvt"}) {
        m_responder.Clear();
        CVRNTemplateDoc templ;
        EXPECT_FALSE(templ.OnOpenDocument(DocFile(file))) << file;
        EXPECT_EQ(Shown(), std::vector<UINT>{910}) << file;
    }
    // Outline kind 8: no outline; placing the template then fails with 913.
    m_responder.Clear();
    CVRNTemplateDoc templ;
    ASSERT_TRUE(templ.OnOpenDocument(DocFile("t_kind8.qvt")));
    EXPECT_EQ(templ.GetLabelShape(), nullptr);
    CVRNDoc doc;
    OpenGridPaper(doc);
    CDMObjArray target;
    // The missing outline passes unnoticed on opening and surfaces only here, as an exception plus
    // a message, with nothing added to the target.
    EXPECT_THROW(doc.PlaceTemplate(templ, 1, target, 2, 0, TRUE), CUserException);
    EXPECT_EQ(Shown(), std::vector<UINT>{913});
    EXPECT_EQ(target.GetSize(), 0);
}

TEST_F(Template, OutlineAtTheOriginAndTheSavedMessage) {
    CVRNDoc doc;
    OpenGridPaper(doc);
    CVRNTemplateDoc templ;
    templ.SetLabelShape(doc.GetLabelShape());
    ASSERT_NE(templ.GetLabelShape(), nullptr);
    // The outline taken over from the grid paper must start at 0,0; the shape rectangle then
    // reaches 10 beyond it, to -10 and 610 across.
    EXPECT_EQ(templ.GetLabelShape()->GetRect(), CRect(0, 0, 600, 400));
    EXPECT_EQ(templ.GetShapeRect(), CRect(-10, -10, 610, 410));
    CObjRect* rect = static_cast<CObjRect*>(templ.GetObjects().CreateObject(OBJ_RECT, nullptr));
    rect->SetName("箱");
    rect->SetRect(RECT{5, 5, 50, 50});

    const std::string dir = MakeTempDir("template-save");
    const std::string path = dir + "/t.qvt";
    ASSERT_TRUE(templ.OnSaveDocument(path));
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    EXPECT_EQ(m_responder.Shown()[0].text, "テンプレートファイル\"" + path + "\"を保存しました。");
    const std::vector<char> before = ReadBytes(path);
    // The explicit length 4 keeps the zero byte in the expected string, which would otherwise end
    // after "QVT".
    EXPECT_EQ(std::string(before.data(), 4), std::string("QVT\0", 4));

    CVRNTemplateDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(Names(back.GetObjects()), std::vector<std::string>{"箱"});
    EXPECT_EQ(back.GetObjects().GetObjAt(0)->GetRect(), CRect(5, 5, 50, 50));

    // A save that fails midway: the old file stays, no message of success.
    for (int i = 0; i < 200; ++i)
        templ.GetObjects().CreateObject(OBJ_RECT, nullptr)->SetName("n" + std::to_string(i));
    m_responder.Clear();
    // The 200 added rectangles push the file past the 2000 limit, so writing breaks off after it
    // has begun.
    const BOOL saved = WithFileSizeLimit(2000, [&] { return templ.OnSaveDocument(path); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown(), std::vector<UINT>{61698});
    EXPECT_EQ(ReadBytes(path), before);
    // One entry means that the failed save left no partial file beside the old one.
    EXPECT_EQ(CountEntries(dir), 1);
}
