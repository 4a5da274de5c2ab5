/*
 * Tests the file status record against real files, folders and missing paths. One record can be
 * set again and must then carry nothing over from the earlier path. The time tests set known
 * timestamps and compare them with calendar records whose month and day count from zero; they
 * depend on the process running in a zone nine hours ahead of UTC.
 */
#include "util/FileStat.h"

#include <climits>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include "TempTree.h"

namespace {

TEST(FileStat, FolderFileAndMissingPath) {
    TempTree tree;
    std::string file = tree.WriteFile("f.bin", std::string(1234, 'x'));

    FileStat folder(tree.Root());
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.IsFolder());
    // Folders report size 0, whatever size the file system gives them.
    EXPECT_EQ(folder.GetSize(), 0);
    EXPECT_EQ(folder.GetPath(), tree.Root());

    FileStat f(file);
    EXPECT_TRUE(f.Exists());
    EXPECT_FALSE(f.IsFolder());
    EXPECT_FALSE(f.IsLink());
    EXPECT_EQ(f.GetSize(), 1234);

    FileStat missing(tree.Path("missing"));
    EXPECT_EQ(missing.GetPath(), tree.Path("missing"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsFolder());
    EXPECT_EQ(missing.GetSize(), 0);
    EXPECT_TRUE(missing.GetModified().IsEmpty());
    EXPECT_TRUE(missing.GetCreated().IsEmpty());
    EXPECT_TRUE(missing.GetAccessed().IsEmpty());

    // Set again on the same record: first a file, then nothing.
    f.Set(tree.Root());
    EXPECT_TRUE(f.IsFolder());
    // A null path clears the record completely, including the folder flag set just before.
    f.Set(nullptr);
    EXPECT_EQ(f.GetPath(), "");
    EXPECT_FALSE(f.Exists());
    EXPECT_FALSE(f.IsFolder());
    EXPECT_EQ(f.GetSize(), 0);
}

// The file is 3 << 30 = 3221225472 bytes long, more than INT32_MAX (2147483647), so GetSize
// returns that limit instead of a wrapped negative number.
TEST(FileStat, SizeBeyondThirtyTwoBitsIsClamped) {
    TempTree tree;
    std::string file = tree.WriteFile("sparse.bin", "");
    // A sparse file: no disk space is used.
    ASSERT_EQ(truncate(file.c_str(), 3LL << 30), 0);
    FileStat f(file);
    EXPECT_TRUE(f.Exists());
    EXPECT_EQ(f.GetSize(), INT32_MAX);
}

TEST(FileStat, TimesAreLocalRecords) {
    TempTree tree;
    std::string file = tree.WriteFile("t.bin", "x");
    // 2007-01-01 00:00:00 UTC is 09:00 on that day in JST-9, the tests' zone.
    const time_t t = 1167609600;
    // The access time comes first and the modification time second. They are a day apart so that
    // swapping them would show.
    struct utimbuf times {
        t - 86400, t
    };
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    FileStat f(file);
    // Month 0 and day 0 stand for 1 January; the day before is month 11, day 30.
    DateTimeRecord expected{2007, 0, 0, 9, 0, 0};
    EXPECT_EQ(f.GetModified(), expected);
    DateTimeRecord dayBefore{2006, 11, 30, 9, 0, 0};
    EXPECT_EQ(f.GetAccessed(), dayBefore);
    // utime cannot set a creation time, so only its presence is checked.
    EXPECT_FALSE(f.GetCreated().IsEmpty());
}

TEST(FileStat, TimeToRecordInUtcAndLocalTime) {
    const time_t t = 1230766200; // 2008-12-31 23:30:00 UTC
    EXPECT_EQ(FileStat::TimeToRecord(t, true), (DateTimeRecord{2008, 11, 30, 23, 30, 0}));
    // 23:30 UTC plus nine hours is 08:30 the next day, which carries over day, month and year at
    // once.
    EXPECT_EQ(FileStat::TimeToRecord(t, false), (DateTimeRecord{2009, 0, 0, 8, 30, 0}));
    EXPECT_EQ(FileStat::TimeToRecord(0, true), (DateTimeRecord{1970, 0, 0, 0, 0, 0}));
}

} // namespace
