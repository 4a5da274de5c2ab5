/*
 * Tests the date arithmetic and the parser for Internet mail dates. Day numbers are checked both
 * ways against a table, then the parser is run over good, odd and broken texts. Parsed dates are
 * held in UTC, with month and day counting from zero, and a text that fails gives the empty
 * record. Compare builds on this by turning two parsed dates into a difference in seconds.
 */
#include "util/InternetDateTime.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "util/JulianDay.h"

namespace {

// Brace initialization refuses to narrow int to the record's small fields, so each value needs a
// cast.
DateTimeRecord Rec(int y, int mo, int d, int h, int mi, int s) {
    return DateTimeRecord{static_cast<int16_t>(y), static_cast<int8_t>(mo), static_cast<int8_t>(d),
                          static_cast<int8_t>(h),  static_cast<int8_t>(mi), static_cast<int8_t>(s)};
}

// Gives readable failure messages. The int8_t fields are cast to int because a stream would print
// them as characters.
std::string Show(const DateTimeRecord& r) {
    std::ostringstream o;
    o << r.m_year << "-" << int(r.m_month) << "-" << int(r.m_day) << " " << int(r.m_hour) << ":"
      << int(r.m_minute) << ":" << int(r.m_second);
    return o.str();
}

// Day numbers made by Python's calendar (tests/fixtures/objects/make_julian_days.py).
TEST(JulianDay, MatchesPythonCalendar) {
    std::ifstream in(LUMORA_FIXTURES_DIR "/objects/julian_days.txt");
    ASSERT_TRUE(in);
    int year, month, day, number, rows = 0;
    while (in >> year >> month >> day >> number) {
        julianday<int> jd;
        jd.FromDate(year, month, day);
        EXPECT_EQ(jd.GetDay(), number) << year << "-" << month << "-" << day;
        // Starting from -1 makes a ToDate that leaves a value untouched fail instead of passing on
        // old contents.
        int y = -1, m = -1, d = -1;
        jd.ToDate(y, m, d);
        EXPECT_EQ(y, year) << number;
        EXPECT_EQ(m, month) << number;
        EXPECT_EQ(d, day) << number;
        ++rows;
    }
    // Without this, an empty table or one that stops being readable early would pass with hardly
    // any checks.
    EXPECT_GT(rows, 1000);
}

TEST(JulianDay, DaysOutsideTheMonthCarryOver) {
    struct Case {
        int y, m, d;
        int ey, em, ed;
    };
    // Days count from zero, so day 31 of January is 1 February and day -1 is 31 December of the
    // year before. Index 28 of February stays put in 2008, a leap year, but becomes 1 March in
    // 2007.
    for (Case c : {Case{2007, 0, 31, 2007, 1, 0}, Case{2007, 0, -1, 2006, 11, 30},
                   Case{2008, 1, 29, 2008, 2, 0}, Case{2007, 1, 28, 2007, 2, 0},
                   Case{2008, 1, 28, 2008, 1, 28}, Case{2000, 11, 31, 2001, 0, 0},
                   Case{2007, 0, -2, 2006, 11, 29}}) {
        julianday<int> jd;
        jd.FromDate(c.y, c.m, c.d);
        int y, m, d;
        jd.ToDate(y, m, d);
        EXPECT_EQ(y, c.ey) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(m, c.em) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d, c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(InternetDateTime, ParseTable) {
    const DateTimeRecord empty{};
    struct Case {
        const char* text;
        DateTimeRecord expected;
    };
    // The zone is taken off to reach UTC: 23:30 at -0100 on 30 December is 00:30 on the 31st.
    // Single letters work likewise: N takes one hour off, Y twelve, and A adds one. An unknown
    // name such as JST, or no zone, shifts nothing. Years 00 to 49 belong to 2000 and 50 to 99 to
    // 1900, as 49 and 50 show, while three digits stay as written.
    const Case cases[] = {
        {"Mon, 01 Jan 2007 09:00:00 +0900", Rec(2007, 0, 0, 0, 0, 0)},
        {"Tue, 30 Dec 2008 23:30:00 -0100", Rec(2008, 11, 30, 0, 30, 0)},
        {"1 Jan 2007 00:30 +0100", Rec(2006, 11, 30, 23, 30, 0)},
        {"01 Jan 07 10:00 GMT", Rec(2007, 0, 0, 10, 0, 0)},
        {"01 Jan 49 10:00 GMT", Rec(2049, 0, 0, 10, 0, 0)},
        {"01 Jan 50 10:00 GMT", Rec(1950, 0, 0, 10, 0, 0)},
        {"01 Jan 99 10:00 GMT", Rec(1999, 0, 0, 10, 0, 0)},
        {"01 Jan 107 10:00 GMT", Rec(107, 0, 0, 10, 0, 0)},
        {"01 Foo 2007 10:00:00 GMT", empty},
        {"01 Jan 2007 1000 GMT", empty},
        {"01 Jan 2007 10:00:00 JST", Rec(2007, 0, 0, 10, 0, 0)},
        {"01 jan 2007 10:00:00 gmt", Rec(2007, 0, 0, 10, 0, 0)},
        {"Sat, 31 Mar 2007 22:15:07 EST", Rec(2007, 3, 0, 3, 15, 7)},
        {"Sat, 31 Mar 2007 22:15:07 pdt", Rec(2007, 3, 0, 5, 15, 7)},
        {"Wed, 28 Feb 2007 12:00:00 Y", Rec(2007, 1, 27, 0, 0, 0)},
        {"Wed, 28 Feb 2007 12:00:00 N", Rec(2007, 1, 27, 11, 0, 0)},
        {"Thu, 01 Mar 2007 05:00:00 A", Rec(2007, 2, 0, 6, 0, 0)},
        {"Thu, 01 Mar 2007 05:00:00 Z", Rec(2007, 2, 0, 5, 0, 0)},
        {"Thu, 29 Feb 2008 23:59:59 -0000", Rec(2008, 1, 28, 23, 59, 59)},
        {"Fri, 31 Dec 1999 20:00:00 -0500", Rec(2000, 0, 0, 1, 0, 0)},
        // A zone with minutes borrows from the hour: 10:15 at +05:30 is 04:45 UTC.
        {"Mon, 01 Jan 2007 10:15:00 +0530", Rec(2007, 0, 0, 4, 45, 0)},
        {"Mon, 01 Jan 2007 04:15:00 +0530", Rec(2006, 11, 30, 22, 45, 0)},
        {"Mon, 01 Jan 2007 00:00:00 +2400", Rec(2006, 11, 30, 0, 0, 0)},
        // Blanks: two after the comma, between day and month or month and year
        // fail; two before the hour are accepted, three are not.
        {"Mon,  01 Jan 2007 10:00:00 GMT", empty},
        {"Mon, 01  Jan 2007 10:00:00 GMT", empty},
        {"Mon, 01 Jan  2007 10:00:00 GMT", empty},
        {"Mon, 01 Jan 2007  10:00:00 GMT", Rec(2007, 0, 0, 10, 0, 0)},
        {"Mon, 01 Jan 2007   10:00:00 GMT", empty},
        // Missing numbers are not failures.
        {"Jan 2007 10:00:00 GMT", Rec(2006, 11, 29, 10, 0, 0)},
        {"01 Jan 10:00:00 GMT", Rec(2009, 11, 30, 23, 0, 0)},
        {"", empty},
        {"Mon,", empty},
        {"01 Jan 2007 10:00", Rec(2007, 0, 0, 10, 0, 0)},
    };
    // Two rows with missing numbers give surprising dates. Without a day, the result is that of
    // day index -2 in January 2007, which carries back to 30 December 2006. In "01 Jan 10:00:00"
    // the 10 is taken as the year 2010, and the missing hour lands one before midnight, at 23:00
    // on 31 December 2009.
    for (const auto& c : cases) {
        CInternetDateTime date;
        // Each object first holds a valid date, so the rows expecting an empty record also prove
        // that a failed parse clears the earlier result.
        date.Parse("Sun, 07 Oct 2007 07:07:07 GMT");
        EXPECT_EQ(Show(date.Parse(c.text)), Show(c.expected)) << '"' << c.text << '"';
        EXPECT_EQ(date.GetDate(), c.expected) << c.text;
    }
}

TEST(InternetDateTime, ParseNeverReadsPastTheText) {
    // The text cut short at every length, in a block without a terminating
    // zero, so that any read past the view is caught by the address checker.
    const std::string text = "Mon, 01 Jan 2007 09:00:00 +0900";
    // The end is included, so the complete 31 characters are also parsed without a terminator. The
    // results of the cut texts are not compared.
    for (size_t n = 0; n <= text.size(); ++n) {
        auto block = std::make_unique<char[]>(n ? n : 1);
        std::copy(text.begin(), text.begin() + n, block.get());
        CInternetDateTime date;
        date.Parse(std::string_view(block.get(), n));
    }
    CRssDateTime rss;
    EXPECT_EQ(rss.Parse(text), Rec(2007, 0, 0, 0, 0, 0));
}

} // namespace

namespace {

// The result of Parse is ignored on purpose: a failed text leaves the date empty, which some rows
// of the comparison table need.
CInternetDateTime At(const char* text) {
    CInternetDateTime d;
    d.Parse(text);
    return d;
}

TEST(InternetDateTime, CompareInSeconds) {
    struct Case {
        const char* a;
        const char* b;
        long expected;
    };
    // The expected value is a minus b in seconds after both are in UTC, so 09:00 +0900 equals
    // 00:00 GMT. From 28 February to 1 March 2008 is two days because of the leap day. The 2038
    // row uses the last second a signed 32-bit time can hold, less nine hours (32400 seconds). Two
    // dates that cannot be converted compare as 0, so 0 does not prove that they are equal.
    const Case cases[] = {
        {"Mon, 01 Jan 2007 09:00:00 +0900", "Sun, 31 Dec 2006 15:00:00 GMT", 9 * 3600},
        {"Sun, 31 Dec 2006 15:00:00 GMT", "Mon, 01 Jan 2007 09:00:00 +0900", -9 * 3600},
        {"Mon, 01 Jan 2007 09:00:00 +0900", "Mon, 01 Jan 2007 00:00:00 GMT", 0},
        {"Mon, 01 Jan 2007 00:00:01 GMT", "Mon, 01 Jan 2007 00:00:00 GMT", 1},
        {"01 Mar 2008 00:00:00 GMT", "28 Feb 2008 00:00:00 GMT", 2 * 86400},
        {"Tue, 19 Jan 2038 03:14:07 GMT", "Thu, 01 Jan 1970 09:00:00 GMT", 2147483647L - 32400},
        // Outside what the 32-bit conversion holds, and the empty date: all
        // the same failure value.
        {"01 Jan 1969 00:00:00 GMT", "", 0},
        {"01 Jan 2039 00:00:00 GMT", "01 Jan 1960 00:00:00 GMT", 0},
        {"", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.a).Compare(At(c.b)), c.expected) << c.a << " vs " << c.b;

    EXPECT_GT(At("01 Jan 2007 00:00 GMT").Compare(At("31 Dec 2006 23:59 GMT")), 0);
    EXPECT_LT(At("01 Jan 2006 00:00 GMT").Compare(At("01 Jan 2007 00:00 GMT")), 0);
}

} // namespace
