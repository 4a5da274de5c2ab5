// Pictures in template form: the file copied beside the template on store,
// looked up there on load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RecordTestUtil.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/File.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream ends with the statement, which flushes and closes the file before the
// caller reads it. The folder must already exist; an older file of that name is replaced.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives an empty string when the file cannot be opened, so comparing with known content also
// proves that the file is there.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own src and tpl folders and a small decoder that notes which extensions it
// was asked for. The decoder is set on the class, not on one picture, so it serves pictures made
// during a load as well.
class TemplatePicture : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the running test keeps tests from seeing each other's files;
        // remnants of an earlier run are removed first.
        root = fs::path(LUMORA_TEST_TMPDIR) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root / "src");
        fs::create_directories(root / "tpl");
        // A decoder that knows one kind of file: any file whose bytes start "PIC".
        CObjGraphic::SetDecoder(
            [this](const std::string& path, const std::string& ext, CVRNBitmap& out) -> BOOL {
                // Noted before the content is looked at, so refused files are recorded too.
                decoded.push_back(ext);
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test.
                if (ReadText(path).rfind("PIC", 0) != 0) return FALSE;
                // Each accepted file becomes 3 by 1 pixels, so a bitmap of that size shows that
                // this decoder ran.
                return out.Create(CSize(3, 1));
            });
    }
    // The decoder captures the fixture object, so it has to be cleared before that object is
    // destroyed.
    void TearDown() override { CObjGraphic::SetDecoder(nullptr); }

    // Stores the list in template form into tpl/t.qvt; returns the file's bytes.
    std::vector<BYTE> StoreTemplate(CDMObjArray& list) {
        const std::string path = (root / "tpl" / "t.qvt").string();
        {
            // The place of this file matters, because pictures are copied into its folder. The
            // scope closes archive and file before ReadText opens the same path.
            CFile file(path, CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            list.SerializeTemplate(ar, nullptr);
            ar.Close();
        }
        const std::string s = ReadText(path);
        return std::vector<BYTE>(s.begin(), s.end());
    }

    // SetPath is given UTF-8, so the native path is converted from code page 932 first. The cast
    // relies on OBJ_GRAPHIC creating a CObjGraphic.
    CObjGraphic* AddPicture(CDMObjArray& list, const std::string& nativePath) {
        auto* pic = static_cast<CObjGraphic*>(list.CreateObject(OBJ_GRAPHIC, nullptr));
        pic->SetPath(Cp932ToUtf8(std::string(nativePath)));
        return pic;
    }

    fs::path root;
    std::vector<std::string> decoded;
};

TEST_F(TemplatePicture, StoringCopiesThePictureBesideTheTemplate) {
    ScopedResourceModule lumora(LumoraResourceModule());
    const std::string src = (root / "src" / "photo.pic").string();
    WriteFile(src, "PIC one");
    CDMObjArray list;
    AddPicture(list, src);
    ScriptedResponder script;
    script.AnswerText(
        "参照ファイル\"photo.pic\"    \nこのファイルをテンプレートフォルダにコピーしますか？",
        IDYES);
    ScopedModalResponder scope(script);
    const std::vector<BYTE> bytes = StoreTemplate(list);
    EXPECT_TRUE(script.Problems().empty());
    EXPECT_EQ(ReadText((root / "tpl" / "photo.pic").string()), "PIC one");
    // Only the name is stored, and nothing of the picture follows it.
    const std::string tail(bytes.end() - 10, bytes.end());
    EXPECT_EQ(tail, std::string("\x09photo.pic"));

    // Loading finds it beside the template and takes its bytes.
    CDMObjArray back;
    STemplateContext context{(root / "tpl" / "t.qvt").string(), TRUE, nullptr};
    {
        CFile file(context.filePath, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        back.SerializeTemplate(ar, &context);
    }
    ASSERT_EQ(back.GetSize(), 1);
    auto* pic = dynamic_cast<CObjGraphic*>(back.GetObjAt(0));
    ASSERT_NE(pic, nullptr);
    // The record held just the name; loading turns it into a full path in the template's folder.
    EXPECT_EQ(pic->GetNativePath(), (root / "tpl" / "photo.pic").string());
    EXPECT_EQ(pic->GetFileData().size(), 7u);
    EXPECT_EQ(pic->GetBitmap().GetSize(), CSize(3, 1));
    // A single entry shows that storing did not decode the picture. The extension arrives in upper
    // case and without its dot.
    EXPECT_EQ(decoded, std::vector<std::string>{"PIC"});
}

TEST_F(TemplatePicture, SameSourceAndDestinationCopiesNothing) {
    const std::string inPlace = (root / "tpl" / "here.pic").string();
    WriteFile(inPlace, "PIC here");
    CDMObjArray list;
    AddPicture(list, inPlace);
    ScriptedResponder script;
    // The question comes up even though the picture already lies in the template's folder, and a
    // yes must leave the file whole instead of copying it onto itself.
    script.AnswerNext([](const ModalRequest&) { return IDYES; });
    ScopedModalResponder scope(script);
    StoreTemplate(list);
    EXPECT_EQ(ReadText(inPlace), "PIC here");
    // No message about a failed copy, no temporary file left behind.
    EXPECT_EQ(script.Shown().size(), 1u);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(root / "tpl")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2u); // the picture and the template
}

TEST_F(TemplatePicture, AFailedCopyIsReportedAndTheRecordWrittenAllTheSame) {
    CDMObjArray list;
    // This file is never created, so agreeing to the copy leads to the second message, which
    // reports the failure.
    AddPicture(list, (root / "src" / "gone.pic").string());
    ScriptedResponder script;
    script.AnswerNext([](const ModalRequest&) { return IDYES; });
    script.AnswerText("参照ファイルのコピーに失敗しました。", IDOK);
    ScopedModalResponder scope(script);
    EXPECT_FALSE(StoreTemplate(list).empty());
    EXPECT_TRUE(script.Problems().empty());
    EXPECT_FALSE(fs::exists(root / "tpl" / "gone.pic"));
}

TEST_F(TemplatePicture, OnlyPlainFileNamesAreJoinedToTheTemplateFolder) {
    WriteFile((root / "src" / "x.pic").string(), "PIC x");
    WriteFile((root / "tpl" / "ok.pic").string(), "PIC ok");
    STemplateContext context{(root / "tpl" / "t.qvt").string(), TRUE, nullptr};
    // The first two names would lead to the existing src/x.pic if they were followed, once with
    // each kind of separator. The others are a name with a drive, the parent folder and an empty
    // name.
    for (const char* name : {"..\\src\\x.pic", "../src/x.pic", "C:x.pic", "..", ""}) {
        CDMObjArray list;
        auto* pic = AddPicture(list, name);
        EXPECT_FALSE(list.ResolveTemplateImage(pic, &context)) << name;
    }
    CDMObjArray list;
    auto* pic = AddPicture(list, "OK.PIC"); // names are looked up without case
    EXPECT_TRUE(list.ResolveTemplateImage(pic, &context));
}

TEST_F(TemplatePicture, AMissingPictureAsksWhenNotQuietAndIsSkippedOnCancel) {
    ScopedResourceModule lumora(LumoraResourceModule());
    CDMObjArray list;
    auto* pic = AddPicture(list, "missing.pic");
    ScriptedResponder script;
    // The question is string 912 with the path put in.
    script
        .AnswerNext([](const ModalRequest& r) {
            // A first box of any other type would be answered with IDOK, and the check for IDNO
            // further down would then fail.
            return r.type == (MB_ICONWARNING | MB_YESNOCANCEL) ? IDNO : IDOK;
        })
        .AnswerNext([](const ModalRequest&) { return IDCANCEL; });
    ScopedModalResponder scope(script);
    // FALSE in second place is what lets the missing picture raise questions; the other tests pass
    // TRUE.
    STemplateContext context{(root / "tpl" / "t.qvt").string(), FALSE, nullptr};
    EXPECT_FALSE(list.ResolveTemplateImage(pic, &context));
    EXPECT_TRUE(script.Problems().empty());
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].answer, IDNO);
    EXPECT_NE(script.Shown()[0].text.find("missing.pic"), std::string::npos);
    EXPECT_EQ(script.Shown()[0].text.rfind("テンプレートで使用しているファイル", 0), 0u);
    // The open flow may name another file.
    WriteFile((root / "src" / "other.pic").string(), "PIC other");
    ScriptedResponder chooser;
    chooser.AnswerNext([](const ModalRequest&) { return IDYES; });
    ScopedModalResponder scope2(chooser);
    // Receives the path by reference and replaces it. After TRUE the picture takes over the full
    // path, although the file lies outside the template's folder.
    context.choosePicture = [this](std::string& path) {
        path = (root / "src" / "other.pic").string();
        return TRUE;
    };
    EXPECT_TRUE(list.ResolveTemplateImage(pic, &context));
    EXPECT_EQ(pic->GetNativePath(), (root / "src" / "other.pic").string());
}

TEST_F(TemplatePicture, PicturesStoredAsFileBytesAreDecodedThroughATemporaryFile) {
    CDMObjArray list;
    // The bitmap comes from the three bytes kept in the record, so the path need not exist; it
    // only supplies the extension.
    auto* pic = AddPicture(list, "C:\\pics\\a.jpeg");
    pic->SetFileBytes({'P', 'I', 'C'});
    const std::vector<BYTE> bytes = StoreList(list, Form::Plain);
    CDMObjArray back;
    LoadList(back, bytes, 144, Form::Plain);
    auto* loaded = dynamic_cast<CObjGraphic*>(back.GetObjAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBitmap().GetSize(), CSize(3, 1));
    EXPECT_EQ(decoded, std::vector<std::string>{"JPEG"});
    EXPECT_EQ(StoreList(back, Form::Plain), bytes);
}

TEST_F(TemplatePicture, LoadFileSizesThePictureAtScreenResolution) {
    const std::string path = (root / "src" / "wide.pic").string();
    WriteFile(path, "PIC wide");
    CObjGraphic pic;
    // Set to 1 beforehand so that the check below can show that loading puts the first option back
    // to 0.
    pic.SetOptions(1, 1);
    ASSERT_TRUE(pic.LoadFile(path));
    // 3 pixels at 96 dpi: 3 x 254 / 96 = 7 (truncated).
    EXPECT_EQ(pic.GetRect(), CRect(0, 0, 7, 2));
    EXPECT_EQ(pic.GetNativePath(), path);
    EXPECT_EQ(pic.GetFileData().size(), 8u);
    EXPECT_EQ(pic.GetOptions()[0], 0);
    // A copy has no file reference and stores its bitmap record.
    CObjGraphic copy(pic);
    EXPECT_TRUE(copy.GetPath().empty());
    EXPECT_TRUE(copy.GetFileData().empty());
    EXPECT_EQ(copy.GetBitmap().GetSize(), CSize(3, 1));
    WriteFile((root / "src" / "bad.pic").string(), "not a picture");
    // The file opens, but its first bytes are not "PIC", so the decoder returns FALSE and LoadFile
    // has to pass the failure on.
    EXPECT_FALSE(pic.LoadFile((root / "src" / "bad.pic").string()));
}

TEST_F(TemplatePicture, AShapeFileThatMovedIsFoundInTheProgramsMaskFolder) {
    fs::create_directories(root / "app" / "OBJFRM" / "MASK");
    WriteFile((root / "app" / "OBJFRM" / "MASK" / "msk0007.emf").string(), "emf");
    CObjShapeSmpl::SetAppFolder((root / "app").string());
    CDMObjArray list;
    auto* shape = static_cast<CObjShapeSmpl*>(list.CreateObject(OBJ_SHAPESMPL, nullptr));
    // Folder and letter case both differ from the file on disk. The lookup goes by the file name
    // without regard to case, and the result takes the spelling found on disk.
    shape->SetStoredPath("C:\\Program Files\\Old\\OBJFRM\\MASK\\MSK0007.EMF");
    CDMObjArray back;
    LoadList(back, StoreList(list, Form::Plain), 144, Form::Plain);
    auto* loaded = dynamic_cast<CObjShapeSmpl*>(back.GetObjAt(0));
    ASSERT_NE(loaded, nullptr);
    // Stored relative to the program's folder, as the program stores it.
    EXPECT_EQ(loaded->GetPath(), "OBJFRM\\MASK\\msk0007.emf");
    EXPECT_EQ(loaded->GetNativePath(), (root / "app" / "OBJFRM" / "MASK" / "msk0007.emf").string());
    // A path that exists nowhere stays as it was.
    shape->SetStoredPath("C:\\nowhere\\other.emf");
    // The list still holds the shape of the first load. Since index 0 must now give the new path,
    // loading has to replace the contents and not append to them.
    LoadList(back, StoreList(list, Form::Plain), 144, Form::Plain);
    EXPECT_EQ(static_cast<CObjShapeSmpl*>(back.GetObjAt(0))->GetPath(), "C:\\nowhere\\other.emf");
    // The folder is set on the class, so it would otherwise carry over into tests that run later.
    CObjShapeSmpl::SetAppFolder("");
}

} // namespace
