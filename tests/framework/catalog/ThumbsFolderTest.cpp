// A real folder through a real file list: 500 pictures written by Pillow and
// ImageMagick in the kinds our readers take, metafiles written by libEMF, and
// label documents and templates saved by the program's own classes. The list
// paints with its workers while the test pages through it; every thumbnail it
// shows must be the file's picture as Pillow scales it to the cell, or the
// document's own drawing, and the first screen must be complete long before
// the folder has been decoded.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>

#include "ThumbsTestUtil.h"
#include "document/DocumentThumbnails.h"
#include "document/VRNDoc.h"
#include "document/VRNTemplateDoc.h"
#include "framework/catalog/FileItem.h"
#include "framework/thumbs/FileLB.h"
#include "framework/thumbs/ThumbnailQueue.h"
#include "images/PictureLoaders.h"
#include "objects/model/ObjParaBase.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "util/PathUtil.h"

namespace {

constexpr int kPictures = 500;
constexpr int kMetafiles = 24; // as the folder script writes them
// The list's framed cells of 102 x 82 ask for thumbnails one pixel inside.
constexpr int kBoxWidth = 100;
constexpr int kBoxHeight = 80;

std::string RunAndRead(const std::string& command, int* status) {
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    *status = p ? pclose(p) : -1;
    return out;
}

std::string FolderScript(const std::string& args) {
    return std::string("/usr/bin/python3 ") + THUMB_FOLDER_SCRIPT + " " + args;
}

void SaveRect(CDMObjArray& objects, const RECT& r, COLORREF colour) {
    auto* rect = static_cast<CObjRect*>(objects.CreateObject(OBJ_RECT, nullptr));
    rect->SetRect(r);
    rect->Data().fillKind = 1;
    rect->SetBackColor(colour);
}

struct Folder {
    fs::path dir;
    // The drawing of each saved document and template at the cell's size.
    std::map<std::string, QImage> documents;
    std::string failure;
};

// Labels with a rectangle of their own colour, saved and drawn by the
// document classes the program opens them with.
void SaveDocuments(Folder& folder) {
    // A saved template is announced; the announcement is answered as Enter would.
    ScriptedResponder enter;
    ScopedModalResponder answered(enter);
    COwnedImageDC reference(4, 4);
    const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 150, 60), RGB(20, 40, 220)};
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    CVRNDoc blank;
    if (!blank.LoadPaperInfo(paper)) {
        folder.failure = "the shipped paper did not load";
        return;
    }
    for (int i = 0; i < 3; ++i) {
        CVRNDoc doc;
        doc.LoadPaperInfo(paper);
        CObjBase* obj = doc.CreateObject(nullptr, OBJ_RECT, 1);
        auto para = obj->CreatePara();
        para->SetRect(RECT{30 + 40 * i, 20, 500, 300 - 50 * i}, TRUE);
        para->StoreToObject(obj);
        static_cast<CObjRect*>(obj)->Data().fillKind = 1;
        obj->SetBackColor(colours[i]);
        const std::string name = "d" + std::to_string(i) + ".qvd";
        CBitmap own;
        if (!doc.OnSaveDocument((folder.dir / name).string()) ||
            !doc.RenderThumbnail(&own, kBoxWidth, kBoxHeight, &reference)) {
            folder.failure = "document " + name + " was not saved or drawn";
            return;
        }
        folder.documents[name] = ImageOfBitmap(static_cast<HBITMAP>(own.GetSafeHandle()));
    }
    for (int i = 0; i < 2; ++i) {
        CVRNTemplateDoc templ(1, nullptr, nullptr);
        templ.SetLabelShape(blank.GetLabelShape());
        SaveRect(templ.GetObjects(), RECT{5, 5 + 60 * i, 300, 200}, colours[2 - i]);
        const std::string name = "t" + std::to_string(i) + ".qvt";
        CBitmap own;
        if (!templ.OnSaveDocument((folder.dir / name).string()) ||
            !templ.RenderThumbnail(&own, kBoxWidth, kBoxHeight, &reference)) {
            folder.failure = "template " + name + " was not saved or drawn";
            return;
        }
        folder.documents[name] = ImageOfBitmap(static_cast<HBITMAP>(own.GetSafeHandle()));
    }
}

// Made once per run.
const Folder& TheFolder() {
    static const Folder folder = [] {
        Folder f;
        f.dir = FreshFolder("folder500");
        int status = 0;
        const std::string out =
            RunAndRead(FolderScript("make " + f.dir.string() + " " + std::to_string(kPictures) +
                                    " " + LUMORA_EMFWRITE),
                       &status);
        if (status != 0) {
            f.failure = "the folder script failed: " + out;
            return f;
        }
        SaveDocuments(f);
        return f;
    }();
    return folder;
}

ThumbnailRequest BoxRequest() {
    ThumbnailRequest r;
    r.width = kBoxWidth;
    r.height = kBoxHeight;
    return r;
}

// What the list made of an item: the memory cache's bitmap.
const CFileItemBmpCache* CachedThumbnail(const CFileItem& item) {
    return GetFileItemBmpCacheMap().Lookup(
        CFileItemBmpCacheMap::MakeKey(item.GetPath(), BoxRequest()));
}

bool SamePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class ThumbnailFolder : public ::testing::Test {
protected:
    void SetUp() override {
        GetFileItemBmpCacheMap().RemoveAll();
        SetThumbnailDiskCache(nullptr);
        RegisterDocumentThumbnailRenderers();
    }
    void TearDown() override {
        SetThumbnailLoader(nullptr);
        RegisterThumbnailRenderer(PackStringCode("QVD"), nullptr);
        RegisterThumbnailRenderer(PackStringCode("QVT"), nullptr);
        GetFileItemBmpCacheMap().RemoveAll();
    }
};

TEST_F(ThumbnailFolder, EveryCellShowsTheFilesPictureAndTheFirstScreenComesFirst) {
    const Folder& folder = TheFolder();
    ASSERT_EQ(folder.failure, "");
    const size_t files = kPictures + kMetafiles + folder.documents.size();

    // The program's own loader, counted: it runs on the workers for pictures
    // and on this thread for documents.
    std::atomic<int> decoded{0};
    SetThumbnailLoader([&](const std::string& path, int w, int h, CDC* dc) -> HBITMAP {
        HBITMAP made = LoadThumbnailDIB(path.c_str(), w, h, nullptr, dc);
        ++decoded;
        return made;
    });

    ListHost host(680, 560);
    CFileLB list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 660, 540}, &host, 9));
    list.SetColumns(5);
    list.SetThumbnailWorkers(4);
    ASSERT_TRUE(list.FillFromPath(folder.dir.string().c_str(),
                                  "*.png;*.jpg;*.tif;*.bmp;*.emf;*.qvd;*.qvt"));
    ASSERT_EQ(static_cast<size_t>(list.GetCount()), files);

    struct Event {
        std::string what;
        int index;
        int decoded;
        bool shown; // drawn with its thumbnail
    };
    std::vector<Event> trace;
    list.SetPaintTrace([&](const char* what, int index) {
        const CFileItem* item = list.GetFileItem(index);
        const CFileItemBmpCache* cached = item ? CachedThumbnail(*item) : nullptr;
        trace.push_back({what, index, decoded.load(), cached && cached->m_bitmap});
    });

    RECT client;
    list.GetClientRect(&client);
    const fs::path ours = FreshFolder("folder500-thumbs");
    std::set<int> checked;
    std::vector<std::string> wrong;
    // Pages of whole rows, then the bottom, so that every cell is once wholly in view.
    const int rowsPerPage = std::max(1, static_cast<int>(client.bottom) / list.GetItemHeight());
    for (int position = 0;; position += rowsPerPage * list.GetItemHeight()) {
        list.Scroll(SB_THUMBPOSITION, std::min(position, list.GetMaxScrollPosition()));
        const int first = list.GetFirstVisible();
        const int last = std::min(list.GetLastVisible(), list.GetCount());
        auto pending = [&] {
            for (int i = first; i < last; ++i)
                if (!CachedThumbnail(*list.GetFileItem(i))) return true;
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        do {
            PumpMessages();
            list.UpdateWindow();
            QThread::msleep(1);
        } while ((pending() || list.GetThumbnailQueue()->GetQueuedCount() > 0) &&
                 waited.elapsed() < 60000);
        for (int k = 0; k < 3; ++k) { // the deferred cells and the last arrivals
            PumpMessages();
            list.UpdateWindow();
        }
        const QImage shown = BackBufferOf(list.m_hWnd);
        for (int i = first; i < last; ++i) {
            RECT thumb;
            list.GetThumbRect(i, &thumb);
            if (checked.count(i) || thumb.top < 0 || thumb.bottom > client.bottom) continue;
            checked.insert(i);
            const CFileItem& item = *list.GetFileItem(i);
            const std::string name = GetFileNamePart(item.GetPath());
            const CFileItemBmpCache* cached = CachedThumbnail(item);
            if (!cached || !cached->m_bitmap || cached->m_mask) {
                wrong.push_back(name + ": no picture thumbnail");
                continue;
            }
            const QImage made = ImageOfBitmap(cached->m_bitmap);
            // Painted centred inside the one-pixel frame of the cell.
            const int x = thumb.left + 1 + (kBoxWidth - made.width()) / 2;
            const int y = thumb.top + 1 + (kBoxHeight - made.height()) / 2;
            if (!SamePixels(shown.copy(x, y, made.width(), made.height()), made))
                wrong.push_back(name + ": the cell does not show its thumbnail");
            auto document = folder.documents.find(name);
            if (document != folder.documents.end()) {
                if (!SamePixels(made, document->second))
                    wrong.push_back(name + ": not the document's own drawing");
            } else {
                made.save(QString::fromStdString((ours / (name + ".ppm")).string()), "PPM");
            }
        }
        if (list.GetScrollPosition() >= list.GetMaxScrollPosition()) break;
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
    EXPECT_EQ(checked.size(), files);
    EXPECT_EQ(decoded.load(), static_cast<int>(files)) << "each file decoded once";

    int status = 0;
    const std::string report =
        RunAndRead(FolderScript("check " + folder.dir.string() + " " + ours.string() + " " +
                                std::to_string(kBoxWidth) + " " + std::to_string(kBoxHeight)),
                   &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("checked " + std::to_string(kPictures + kMetafiles) + ","),
              std::string::npos)
        << report;

    // The first paint drew before any thumbnail came back from the workers;
    // the cells it covered were all shown with their pictures while only they
    // had been decoded.
    ASSERT_FALSE(trace.empty());
    const auto firstEnd =
        std::find_if(trace.begin(), trace.end(), [](const Event& e) { return e.what == "end"; });
    const auto firstArrival = std::find_if(trace.begin(), trace.end(),
                                           [](const Event& e) { return e.what == "arrived"; });
    ASSERT_NE(firstEnd, trace.end());
    EXPECT_LT(firstEnd - trace.begin(), firstArrival - trace.begin());
    std::set<int> firstScreen;
    for (auto e = trace.begin(); e != firstEnd; ++e)
        if (e->what == "draw" || e->what == "defer") firstScreen.insert(e->index);
    ASSERT_GE(firstScreen.size(), 10u);
    std::set<int> waiting = firstScreen;
    int decodedWhenComplete = -1;
    for (const Event& e : trace) {
        if (e.what == "draw" && e.shown) waiting.erase(e.index);
        if (waiting.empty()) {
            decodedWhenComplete = e.decoded;
            break;
        }
    }
    ASSERT_GE(decodedWhenComplete, 0) << "the first screen was never complete";
    EXPECT_LE(decodedWhenComplete, static_cast<int>(firstScreen.size()));
}

} // namespace
