/*
 * Checks the conversions between time_t, std::tm and 24-character text against fixed tables, in
 * local time and UTC. The local columns hold only under the POSIX zone JST-9, which means nine
 * hours ahead of UTC, so another zone breaks them. Failure shows as an empty string from the text
 * functions and as -1 from Mktime32.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/TimeText.h"

// The test environment runs with TZ=JST-9.

TEST(TimeText, CtimeHas24CharactersAndTwoDigitDays) {
    struct Case {
        time_t t;
        const char* local;
        const char* utc;
    } cases[] = {
        {0, "Thu Jan 01 09:00:00 1970", "Thu Jan 01 00:00:00 1970"},
        {315626635, "Wed Jan 02 11:03:55 1980", "Wed Jan 02 02:03:55 1980"},
        {1700000000, "Wed Nov 15 07:13:20 2023", "Tue Nov 14 22:13:20 2023"},
        {INT_MAX, "Tue Jan 19 12:14:07 2038", "Tue Jan 19 03:14:07 2038"},
        {253402300799, "", "Fri Dec 31 23:59:59 9999"}, // local time is already year 10000
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CtimeText(c.t), c.local) << c.t;
        EXPECT_EQ(AsctimeUtcText(c.t), c.utc) << c.t;
        // An empty expectation marks a time with no text, so the length check would fail there.
        if (*c.local) {
            EXPECT_EQ(CtimeText(c.t).size(), 24u);
        }
    }
    EXPECT_EQ(CtimeText(-1), "");
    std::tm bad{};
    // tm_mon counts from 0, so 12 is one past December.
    bad.tm_mon = 12;
    EXPECT_EQ(AsctimeText(bad), "");
}

TEST(TimeText, Mktime32FailsOutsideThe32BitRange) {
    auto local = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        tm.tm_isdst = 0;
        return tm;
    };
    struct Case {
        std::tm tm;
        time_t expected;
    } cases[] = {
        {local(1970, 1, 1, 9, 0, 0), 0},
        {local(1970, 1, 1, 8, 59, 59), -1},
        {local(1969, 12, 31, 0, 0, 0), -1},
        {local(2038, 1, 19, 12, 14, 7), INT_MAX},
        {local(2038, 1, 19, 12, 14, 8), -1},
        {local(2100, 1, 1, 0, 0, 0), -1},
        {local(2023, 11, 15, 7, 13, 20), 1700000000},
    };
    for (Case& c : cases) {
        // Mktime32 may rewrite the fields through its pointer; the copy shows that a failed call
        // leaves the year alone.
        std::tm before = c.tm;
        EXPECT_EQ(Mktime32(&c.tm), c.expected) << before.tm_year << "-" << before.tm_mon;
        if (c.expected == -1) {
            EXPECT_EQ(c.tm.tm_year, before.tm_year);
        }
    }
    // Fields are normalised as mktime does: the 32nd of January is the 1st of February.
    std::tm tm = local(2024, 1, 32, 25, 0, 0);
    // Hour 25 carries one more day: February 1 becomes Friday, February 2, 01:00.
    EXPECT_NE(Mktime32(&tm), -1);
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 2);
    EXPECT_EQ(tm.tm_hour, 1);
    EXPECT_EQ(tm.tm_wday, 5);
    EXPECT_EQ(Mktime32(nullptr), -1);
}
