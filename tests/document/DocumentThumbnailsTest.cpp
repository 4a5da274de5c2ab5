// Documents and templates as the file lists show them: the thumbnail of a
// saved file through the picture loaders equals the document's own drawing,
// and a damaged file gives none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/DocumentThumbnails.h"
#include "document/VRNTemplateDoc.h"
#include "images/PictureLoaders.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/document/DocAppRecorder.h"
#include "util/PathUtil.h"

using namespace doctest;

namespace {

class DocumentThumbnails : public DocFixture {
protected:
    void SetUp() override { RegisterDocumentThumbnailRenderers(); }
    void TearDown() override {
        RegisterThumbnailRenderer(PackStringCode("QVD"), nullptr);
        RegisterThumbnailRenderer(PackStringCode("QVT"), nullptr);
    }
    // The pixels of a bitmap, row by row.
    static std::vector<COLORREF> Pixels(CDC& reference, HBITMAP bitmap, int w, int h) {
        std::vector<COLORREF> out;
        CDC mem;
        mem.CreateCompatibleDC(&reference);
        HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(mem.GetPixel(x, y));
        ::SelectObject(mem.GetSafeHdc(), old);
        return out;
    }
};

CObjRect* AddFilledRect(CDMObjArray& list, const RECT& r, COLORREF colour) {
    auto* rect = static_cast<CObjRect*>(list.CreateObject(OBJ_RECT, nullptr));
    rect->SetRect(r);
    rect->Data().fillKind = 1;
    rect->SetBackColor(colour);
    return rect;
}

} // namespace

TEST_F(DocumentThumbnails, ASavedDocumentAndTemplateDrawAsThemselvesAndDamagedFilesGiveNone) {
    CRecordingDC reference(8, 8);
    const std::string dir = MakeTempDir("doc-thumbs");

    CVRNDoc doc;
    OpenGridPaper(doc);
    CObjBase* obj = doc.CreateObject(nullptr, OBJ_RECT, 1);
    auto para = obj->CreatePara();
    para->SetRect(RECT{20, 20, 400, 300}, TRUE);
    para->StoreToObject(obj);
    static_cast<CObjRect*>(obj)->Data().fillKind = 1;
    obj->SetBackColor(RGB(200, 0, 0));
    const std::string docPath = dir + "/sheet.qvd";
    ASSERT_TRUE(doc.OnSaveDocument(docPath));
    CBitmap own;
    ASSERT_TRUE(doc.RenderThumbnail(&own, 64, 90, &reference));

    HBITMAP listed = LoadThumbnailDIB(docPath.c_str(), 64, 90, nullptr, &reference);
    ASSERT_NE(listed, nullptr);
    const std::vector<COLORREF> ownPixels = Pixels(reference, own, 64, 90);
    EXPECT_EQ(Pixels(reference, listed, 64, 90), ownPixels);
    // The red rectangle shows somewhere in the sheet.
    EXPECT_NE(std::find(ownPixels.begin(), ownPixels.end(), RGB(200, 0, 0)), ownPixels.end());
    ::DeleteObject(listed);

    CVRNTemplateDoc templ;
    templ.SetLabelShape(doc.GetLabelShape());
    AddFilledRect(templ.GetObjects(), RECT{5, 5, 300, 200}, RGB(0, 0, 200));
    const std::string templPath = dir + "/t.qvt";
    ASSERT_TRUE(templ.OnSaveDocument(templPath));
    CBitmap ownTempl;
    ASSERT_TRUE(templ.RenderThumbnail(&ownTempl, 60, 40, &reference));
    HBITMAP listedTempl = LoadThumbnailDIB(templPath.c_str(), 60, 40, nullptr, &reference);
    ASSERT_NE(listedTempl, nullptr);
    EXPECT_EQ(Pixels(reference, listedTempl, 60, 40), Pixels(reference, ownTempl, 60, 40));
    ::DeleteObject(listedTempl);

    // Cut short, or not a document at all: no thumbnail and no message.
    m_responder.Clear();
    for (const char* name : {"cut.qvd", "cut.qvt"}) {
        const std::string path = dir + "/" + name;
        std::ifstream in(name[6] == 'd' ? docPath : templPath, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
        EXPECT_EQ(LoadThumbnailDIB(path.c_str(), 60, 40, nullptr, &reference), nullptr) << name;
    }
    // A template under a document's name is not one: refused without a word.
    const std::string swapped = dir + "/swapped.qvd";
    std::filesystem::copy_file(templPath, swapped);
    EXPECT_EQ(LoadThumbnailDIB(swapped.c_str(), 60, 40, nullptr, &reference), nullptr);
    EXPECT_EQ(Shown(), std::vector<UINT>{});
    // Without a DC nothing can be drawn.
    EXPECT_EQ(LoadThumbnailDIB(docPath.c_str(), 60, 40, nullptr, nullptr), nullptr);
}
