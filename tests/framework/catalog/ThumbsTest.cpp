// File items and their thumbnails: kinds and titles, the cache key, the
// memory cache's eviction, the disk cache round trip, sizes and aspect, and
// what a changed picture does to both caches.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <fstream>

#include "APP/cache/ThumbnailDiskCache.h"
#include "APP/cache/VRNFS3.h"
#include "ThumbsTestUtil.h"
#include "framework/catalog/FileItem.h"
#include "images/BitmapFunctions.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "util/PidlUtil.h"

namespace {

class Thumbs : public ::testing::Test {
protected:
    void SetUp() override {
        GetFileItemBmpCacheMap().RemoveAll();
        SetThumbnailDiskCache(nullptr);
        m_dir = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        GetFileItemBmpCacheMap().RemoveAll();
        SetThumbnailDiskCache(nullptr);
        CFileItemBmpCacheMap::SetClock(nullptr);
    }
    static ThumbnailRequest Request(int w, int h) {
        ThumbnailRequest r;
        r.width = w;
        r.height = h;
        return r;
    }
    // Draws the item into a white 120 x 100 picture at the given rectangle.
    static QImage Draw(CFileItem& item, RECT rect, UINT flags, bool thumbnailOnly = false) {
        QImage img(120, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        CImageDC dc(img);
        if (thumbnailOnly)
            item.DrawThumbnail(&dc, rect, flags);
        else
            item.DrawItem(&dc, rect, flags);
        return img;
    }
    fs::path m_dir;
};

TEST_F(Thumbs, KindsAndTitlesOfPathAndListItems) {
    const std::string picture = WritePicture(m_dir, "Photo.Day.PNG", 8, 8);
    fs::create_directories(m_dir / "with.dot");

    CFileItem byPath;
    EXPECT_TRUE(byPath.IsEmpty());
    EXPECT_EQ(byPath.GetKind(), 0);
    byPath.SetPath(picture);
    EXPECT_EQ(byPath.GetKind(), 1);
    EXPECT_EQ(byPath.GetTitle(), "Photo.Day");

    // A shell item of a file loses its extension; a folder keeps its whole name.
    const struct {
        std::string path;
        const char* title;
    } cases[] = {{picture, "Photo.Day"}, {(m_dir / "with.dot").string(), "with.dot"}};
    for (const auto& c : cases) {
        CFileItem item;
        item.SetPidl(ParseDisplayNameToPidl(c.path), false);
        EXPECT_EQ(item.GetFlags(), CFileItem::kHasPath | CFileItem::kHasPidl) << c.path;
        EXPECT_EQ(item.GetKind(), 1);
        EXPECT_EQ(item.GetTitle(), c.title);
        EXPECT_EQ(item.GetPath(), c.path);
        std::unique_ptr<CFileItem> copy(item.Clone());
        EXPECT_NE(copy->GetPidl(), item.GetPidl()); // copied, not shared
        EXPECT_EQ(copy->GetTitle(), item.GetTitle());
    }
    CFileItem upper;
    upper.SetPath("/x/PHOTO.day.png");
    EXPECT_EQ(upper.Compare(byPath), 0); // titles differing in case only
}

TEST_F(Thumbs, KeyNamesSizeAndFileAndIsOneSafeFileName) {
    const std::string picture = WritePicture(m_dir, "a:b\\c.png", 10, 10);
    const std::string key = CFileItemBmpCacheMap::MakeKey(picture, Request(96, 76));
    EXPECT_EQ(key.find('/'), std::string::npos);
    EXPECT_EQ(key.find('\\'), std::string::npos);
    EXPECT_EQ(key.find(':'), std::string::npos);
    EXPECT_NE(key.find("[96-76][" + std::to_string(fs::file_size(picture)) + "]"),
              std::string::npos);
    EXPECT_NE(key.find(",a%3Ab%5Cc.png.bmp"), std::string::npos) << key;
    EXPECT_NE(key, CFileItemBmpCacheMap::MakeKey(picture, Request(76, 96)));
    // A file that cannot be read has no size and no times.
    const std::string missing = CFileItemBmpCacheMap::MakeKey("/nowhere/x.png", Request(4, 5));
    EXPECT_EQ(missing, "%2Fnowhere%2F[4-5][0][0-0-0][0-0-0-0],x.png.bmp");
}

TEST_F(Thumbs, MemoryCacheEvictsTheLongestUnusedAndTouchKeepsTheFirst) {
    DWORD now = 1000;
    CFileItemBmpCacheMap::SetClock([&] { return now; });
    CFileItemBmpCacheMap map;
    // 101 entries used within the same millisecond: one trim removes exactly one,
    // the first stored.
    for (int i = 0; i < 101; ++i)
        EXPECT_TRUE(map.Touch("k" + std::to_string(i), new CFileItemBmpCache(nullptr, nullptr)));
    map.Trim(kThumbnailCacheLimit);
    EXPECT_EQ(map.GetCount(), 100u);
    EXPECT_EQ(map.Lookup("k0"), nullptr);
    // Ages decide once they differ; a touch makes an entry young again, even
    // across the counter's wrap.
    now = 0xFFFFFFF0u;
    map.Touch("k1", nullptr);
    now = 5;
    map.Trim(99);
    EXPECT_NE(map.Lookup("k1"), nullptr);
    EXPECT_EQ(map.Lookup("k2"), nullptr);
    // A second entry under a present key is not stored.
    auto* other = new CFileItemBmpCache(nullptr, nullptr);
    EXPECT_FALSE(map.Touch("k3", other));
    delete other;
    map.Remove("absent");
    EXPECT_EQ(map.GetCount(), 99u);
}

TEST_F(Thumbs, ThumbnailsKeepTheAspectInsideTheAskedSize) {
    const struct {
        int w, h, boxW, boxH, outW, outH;
    } cases[] = {{200, 100, 96, 76, 96, 48}, {50, 200, 96, 76, 19, 76}, {30, 20, 48, 48, 48, 32}};
    for (const auto& c : cases) {
        CFileItem item;
        item.SetPath(WritePicture(m_dir, "p.png", c.w, c.h));
        ThumbnailRequest r = Request(c.boxW, c.boxH);
        HBITMAP bitmap = nullptr, mask = nullptr;
        ASSERT_EQ(item.CreateThumbnail(&bitmap, &mask, &r), 1);
        EXPECT_EQ(GetBitmapSize(bitmap), CSize(c.outW, c.outH)) << c.w << "x" << c.h;
        EXPECT_EQ(mask, nullptr);
        // Left half red, right half blue, after scaling too.
        const QImage img = ImageOfBitmap(bitmap);
        EXPECT_EQ(QColor(img.pixel(1, c.outH / 2)), QColor(255, 0, 0));
        EXPECT_EQ(QColor(img.pixel(c.outW - 2, c.outH / 2)), QColor(0, 0, 255));
        DeleteObject(bitmap);
    }
}

TEST_F(Thumbs, DrawingCentresInTheCellWithFrameInsetAndPress) {
    CFileItem item;
    item.SetPath(WritePicture(m_dir, "wide.png", 200, 100));
    // A 100 x 80 cell with the inset asks for 96 x 76: a 96 x 48 thumbnail,
    // centred at (2 + 10, 16 + 10), framed one pixel outside.
    const QImage plain = Draw(item, RECT{10, 10, 110, 90}, FID_INSET, true);
    EXPECT_EQ(item.IsThumbnailCached(96, 76), 1);
    EXPECT_EQ(QColor(plain.pixel(12, 26)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(plain.pixel(107, 73)), QColor(0, 0, 255));
    EXPECT_NE(QColor(plain.pixel(11, 26)), QColor(Qt::white)); // the frame
    EXPECT_EQ(QColor(plain.pixel(10, 26)), QColor(Qt::white));
    // Pressed: one pixel right and down; no frame with 0x8000.
    const QImage pressed =
        Draw(item, RECT{10, 10, 110, 90}, FID_INSET | FID_PRESSED | FID_NO_FRAME, true);
    // As a sunken cell the content is three pixels inside on each side.
    Draw(item, RECT{10, 10, 110, 90}, FID_STYLE_SUNKEN);
    EXPECT_EQ(item.IsThumbnailCached(90, 70), 1);
    EXPECT_EQ(QColor(pressed.pixel(12, 26)), QColor(Qt::white));
    EXPECT_EQ(QColor(pressed.pixel(13, 27)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(pressed.pixel(12, 27)), QColor(Qt::white));
}

TEST_F(Thumbs, CacheHitsAndANewKeyWhenThePictureChanges) {
    CountingLoader loader;
    const std::string path = WritePicture(m_dir, "p.png", 20, 10);
    CFileItem item;
    item.SetPath(path);
    const RECT cell{0, 0, 60, 40};
    Draw(item, cell, 0);
    Draw(item, cell, 0);
    EXPECT_EQ(loader.calls, 1);
    // Another cell size is another entry.
    Draw(item, RECT{0, 0, 50, 40}, 0);
    EXPECT_EQ(loader.calls, 2);
    EXPECT_EQ(GetFileItemBmpCacheMap().GetCount(), 2u);
    // Saved again: new size and time, so both caches miss.
    WritePicture(m_dir, "p.png", 40, 10);
    struct utimbuf later {
        time(nullptr) + 100, time(nullptr) + 100
    };
    utime(path.c_str(), &later);
    EXPECT_EQ(item.IsThumbnailCached(60, 40), 0);
    Draw(item, cell, 0);
    EXPECT_EQ(loader.calls, 3);
    EXPECT_EQ(item.IsThumbnailCached(60, 40), 1);
}

TEST_F(Thumbs, DiskCacheKeepsThumbnailsAcrossRunsWhileCurrent) {
    MemoryDiskCache disk;
    SetThumbnailDiskCache(&disk);
    const std::string path = WritePicture(m_dir, "p.png", 200, 100);
    CFileItem item;
    item.SetPath(path);
    const QImage first = Draw(item, RECT{0, 0, 100, 80}, 0);
    ASSERT_EQ(disk.stores, 1);
    const std::string key = disk.entries.begin()->first;
    EXPECT_EQ(disk.entries.begin()->second.data.size(),
              54u + 300u * 50u); // 24-bit rows of 300 bytes

    // A new run: the memory cache is empty; the disk gives the same picture.
    GetFileItemBmpCacheMap().RemoveAll();
    CountingLoader loader;
    const QImage second = Draw(item, RECT{0, 0, 100, 80}, 0);
    EXPECT_EQ(loader.calls, 0);
    EXPECT_EQ(second, first);

    // A stored time other than the file's: made again and stored over it.
    GetFileItemBmpCacheMap().RemoveAll();
    disk.entries[key].modified -= 10;
    Draw(item, RECT{0, 0, 100, 80}, 0);
    EXPECT_EQ(loader.calls, 1);
    EXPECT_EQ(disk.stores, 2);

    // A key too long for the disk stays in memory only.
    GetFileItemBmpCacheMap().RemoveAll();
    disk.entries.clear();
    disk.fits = false;
    Draw(item, RECT{0, 0, 100, 80}, 0);
    EXPECT_TRUE(disk.entries.empty());
    EXPECT_EQ(item.IsThumbnailCached(100, 80), 1);
}

TEST_F(Thumbs, TheApplicationsDiskCacheStoresUnderOneFileName) {
    // The cache keeps a picture only while its root and key fit in 260
    // characters: under a deep checkout the test folder alone would not,
    // so the application and its picture live in a short folder of their own.
    std::string shortDir = (fs::temp_directory_path() / "lumora-thumbs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(shortDir.data()), nullptr);
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{shortDir};
    m_dir = fs::path(shortDir) / "p";
    fs::create_directories(m_dir);
    const fs::path app = fs::path(shortDir) / "app";
    fs::create_directories(app);
    CVRNFS3 fs3(app.string());
    fs3.Lock();
    ASSERT_TRUE(fs3.Init());
    fs3.UnlockAndFlush();
    CVRNFSThumbnailCache adapter(fs3);
    SetThumbnailDiskCache(&adapter);
    CFileItem item;
    item.SetPath(WritePicture(m_dir, "p.png", 30, 60));
    const QImage first = Draw(item, RECT{0, 0, 40, 40}, 0);
    // One file directly below the cache root: the key holds no separator.
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(fs3.GetCacheRoot()))
        if (e.is_regular_file()) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path().parent_path(), fs::path(fs3.GetCacheRoot()));
    GetFileItemBmpCacheMap().RemoveAll();
    CountingLoader loader;
    EXPECT_EQ(Draw(item, RECT{0, 0, 40, 40}, 0), first);
    EXPECT_EQ(loader.calls, 0);
}

TEST_F(Thumbs, APictureThatFailsShowsTheIconOrNothing) {
    const fs::path bad = m_dir / "broken.png";
    std::ofstream(bad) << "not a picture";
    CFileItem item;
    item.SetPath(bad.string());
    ThumbnailRequest r = Request(48, 48);
    HBITMAP bitmap = nullptr, mask = nullptr;
    ASSERT_EQ(item.CreateThumbnail(&bitmap, &mask, &r), 1); // the file's icon
    EXPECT_NE(mask, nullptr);
    EXPECT_EQ(GetBitmapSize(bitmap), CSize(32, 32));
    DeleteObject(bitmap);
    DeleteObject(mask);
    r.flags = FID_NO_SHELL_ICON;
    EXPECT_EQ(item.CreateThumbnail(&bitmap, &mask, &r), 0);
    // Nothing to show: nothing drawn, no frame either, and the miss is remembered.
    const QImage img = Draw(item, RECT{0, 0, 60, 60}, FID_NO_SHELL_ICON);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(QColor(img.pixel(x, y)), QColor(Qt::white));
    EXPECT_EQ(item.IsThumbnailCached(60, 60), -1);
}

} // namespace
