/*
 * Pins the text that numbers and strings get under spreadsheet format codes. Most tests are tables
 * of value, code and expected text run through FormatNumberValue, and the others cover the General
 * form, built-in ids, text sections and the splitting of serials. In a date serial the whole part
 * counts days and the fraction is the time of day, so much of the checking is about rounding that
 * must carry from seconds up to the date.
 */
#include <gtest/gtest.h>

#include "platform/sheet/NumberFormat.h"

namespace {

struct Case {
    double value;
    const char* code;
    const char* expected;
};

// Each row runs on its own, and a failure prints its value and code. Halves round away from zero
// (2.5 gives 3, -2.5 gives -3), judged on the decimal digits: 1.005 is stored slightly below
// itself and must still give 1.01.
TEST(NumberFormat, DisplayedTexts) {
    // A comma after the last digit place divides by 1000, so 1234567 shows as 1,235. In ##0.0E+0
    // the exponent moves in steps of three, so 12345 is 12.3E+3. A negative value rounded to zero
    // loses its sign. Serial 60 is 1900/2/29, a day the calendar never had but the 1900 system
    // counts, which is why 61 is March 1. Serials 32515 and 32516 are the two sides of an era
    // change, 1989/1/7 and 1989/1/8. A negative serial is no date and shows as a plain number.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"},
        {5, "0,000", "0,005"},
        {1234567, "#,##0,", "1,235"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1.01"},
        {0.256, "0.0%", "25.6%"},
        {0.5, "0%", "50%"},
        {12, "00000", "00012"},
        {1234, "000-0000", "000-1234"},
        {0.5, "#.##", ".5"},
        {5, "#.##", "5."},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.000123, "0.00E+00", "1.23E-04"},
        {12345, "##0.0E+0", "12.3E+3"},
        {1.25, "# ?/?", "1 1/4"},
        {0.5, "# ?/?", " 1/2"},
        {0.3333, "# ?/8", " 3/8"},
        {2.75, "?/?", "11/4"},
        {1234, "\"¥\"#,##0", "¥1,234"},
        {1234, "[$¥-411]#,##0", "¥1,234"},
        {-1234, "\"¥\"#,##0;\"¥\"\\-#,##0", "¥-1,234"},
        {-5, "0;(0)", "(5)"},
        {-12.5, "0.00;[Red]-0.00", "-12.50"},
        {0, "0;-0;\"zero\"", "zero"},
        {150, "[>100]\"big\";[<=100]0", "big"},
        {50, "[>100]\"big\";[<=100]0", "50"},
        {1234.5, "#,##0.00_);(#,##0.00)", "1,234.50 "},
        {-0.001, "0.00", "0.00"},
        // Dates and times in the 1900 system.
        {43831, "yyyy/m/d", "2020/1/1"},
        {43831, "yyyy\"年\"m\"月\"d\"日\"", "2020年1月1日"},
        {43831.5, "yyyy/m/d h:mm", "2020/1/1 12:00"},
        {43831, "mmm d, yyyy", "Jan 1, 2020"},
        {43831, "mmmm", "January"},
        {43831, "dddd", "Wednesday"},
        {43831, "aaa", "水"},
        {43831, "aaaa", "水曜日"},
        {43831, "ge.m.d", "R2.1.1"},
        {43831, "ggge\"年\"", "令和2年"},
        {43831, "gge", "令2"},
        {32874, "ggge", "平成2"},
        {32516, "ggge", "平成1"},
        {32515, "ggge", "昭和64"},
        {43831, "[$-411]ggge\"年\"m\"月\"d\"日\"", "令和2年1月1日"},
        {60, "yyyy/m/d", "1900/2/29"},
        {61, "yyyy/m/d", "1900/3/1"},
        {1, "yyyy/m/d", "1900/1/1"},
        {0.75, "h:mm AM/PM", "6:00 PM"},
        {0.25, "h:mm AM/PM", "6:00 AM"},
        {0.3, "h:mm:ss", "7:12:00"},
        {0.999999, "h:mm:ss", "0:00:00"},
        {1.5, "[h]:mm:ss", "36:00:00"},
        {0.5, "[mm]", "720"},
        {43831.123456, "yyyy-mm-dd hh:mm:ss.00", "2020-01-01 02:57:46.60"},
        {0.0417, "mm:ss", "00:03"},
        {20, "h\"時\"mm\"分\"", "0時00分"},
        {-1, "yyyy/m/d", "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberValue(c.value, c.code), c.expected) << c.value << " in " << c.code;
}

// A whole number keeps all its digits up to fifteen; 1e15 has sixteen and turns to exponent form.
// Rounding to fifteen digits is also what makes 0.1 + 0.2, stored as 0.30000000000000004, show as
// 0.3.
TEST(NumberFormat, GeneralKeepsLongWholeNumbersAndFifteenDigits) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {4901234567890, "4901234567890"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-1.5, "-1.5"},
        {1e-10, "1E-10"},
        {123.456, "123.456"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value), c.expected) << c.value;
        // The code "General" must give the same text as the direct call.
        EXPECT_EQ(FormatNumberValue(c.value, "General"), c.expected) << c.value;
    }
}

TEST(NumberFormat, BuiltinIdsAndTextSections) {
    EXPECT_EQ(FormatNumberValue(43831, BuiltinNumberFormat(14)), "2020/1/1");
    EXPECT_EQ(FormatNumberValue(0.123, BuiltinNumberFormat(10)), "12.30%");
    EXPECT_EQ(FormatNumberValue(1234.5, BuiltinNumberFormat(4)), "1,234.50");
    // An id without a built-in code gives an empty string, not an error.
    EXPECT_EQ(BuiltinNumberFormat(200), "");
    EXPECT_EQ(FormatTextValue("abc", "@"), "abc");
    // The fourth section is the one for text; the three zeros before it are for positive, negative
    // and zero numbers. A code without a text section, as on the next line, lets the text through
    // unchanged.
    EXPECT_EQ(FormatTextValue("abc", "0;0;0;\"<\"@\">\""), "<abc>");
    EXPECT_EQ(FormatTextValue("abc", "0.00"), "abc");
    EXPECT_EQ(FormatNumberValue(12, "@"), "12");
}

TEST(NumberFormat, Date1904AndSerialLimits) {
    EXPECT_EQ(FormatNumberValue(0, "yyyy/m/d", true), "1904/1/1");
    // The same day is 43831 in the 1900 system: the two differ by 1462 days.
    EXPECT_EQ(FormatNumberValue(42369, "yyyy/m/d", true), "2020/1/1");
    SerialDateTime t{};
    EXPECT_FALSE(SplitSerial(-0.5, false, t));
    EXPECT_FALSE(SplitSerial(3e6, false, t));
    // Serial 2958465 is 9999/12/31, the last day accepted. The fraction is about 23:59:58, so the
    // split must neither refuse it nor carry it into the year 10000.
    ASSERT_TRUE(SplitSerial(2958465.99998, false, t));
    EXPECT_EQ(t.year, 9999);
}

// A serial holds the time of day only to about a microsecond: every whole
// second and minute of a day must still show as itself, not one unit early.
TEST(NumberFormat, EveryWholeSecondAndMinuteOfADayShowsAsItself) {
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // Every second of a 2024 day; a stride through the first and the last days.
    const struct {
        double day;
        int stride;
    } days[] = {{45292, 1}, {0, 7}, {2958464, 7}};
    // On the last of these days neighbouring doubles lie about 40 microseconds apart, so a whole
    // second is seldom stored exactly and plain truncation would show the second before it.
    for (const auto [day, stride] : days) {
        int wrongSeconds = 0, wrongMinutes = 0;
        for (int s = 0; s < 86400; s += stride) {
            const double serial = day + s / 86400.0;
            const std::string hms =
                std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
            // The counter moves only on a mismatch, and only the first three are printed; the rest
            // are still counted for the check after the loop.
            if (FormatNumberValue(serial, "h:mm:ss") != hms && wrongSeconds++ < 3)
                ADD_FAILURE() << day << " + " << s
                              << " s: " << FormatNumberValue(serial, "h:mm:ss");
            // Picks one s per minute for either stride: with 7, exactly one multiple of 7 falls in
            // the first seven seconds. The serial is then rebuilt from the start of that minute.
            if (s % 60 < stride &&
                FormatNumberValue(day + (s - s % 60) / 86400.0, "h:mm") !=
                    std::to_string(s / 3600) + ":" + two(s / 60 % 60) &&
                wrongMinutes++ < 3)
                ADD_FAILURE() << day << " + " << s / 60
                              << " min: " << FormatNumberValue(serial, "h:mm");
        }
        EXPECT_EQ(wrongSeconds, 0) << day;
        EXPECT_EQ(wrongMinutes, 0) << day;
    }
}

// Rounding happens once, to the second or to the decimals shown, and coarser units are then cut
// from the result. With h:mm, 10:29:45 stays 10:29, while 10:29:59.6 first becomes 10:30:00. The
// carry reaches the date too: 86399.6 seconds show as 0:00:00 of the next day.
TEST(NumberFormat, TimesRoundToTheFinestUnitShownThenCut) {
    const struct {
        double seconds; // of day 45292 (2024-01-01)
        const char* code;
        const char* text;
    } cases[] = {
        {10 * 3600 + 29 * 60 + 45, "h:mm", "10:29"},   // minutes are cut
        {10 * 3600 + 29 * 60 + 59.6, "h:mm", "10:30"}, // after rounding to the second
        {10 * 3600 + 29 * 60 + 59.4, "h:mm:ss", "10:29:59"},
        {10 * 3600 + 29 * 60 + 59.96, "h:mm:ss.0", "10:30:00.0"},
        {10 * 3600 + 29 * 60 + 59.94, "h:mm:ss.0", "10:29:59.9"},
        {7.25, "mm:ss.00", "00:07.25"},
        {86399.6, "yyyy/m/d h:mm:ss", "2024/1/2 0:00:00"},
        {86399.4, "yyyy/m/d h:mm:ss", "2024/1/1 23:59:59"},
        {13 * 3600 + 7 * 60, "[h]:mm", "1087021:07"}, // 45292 days and 13 hours
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumberValue(45292 + c.seconds / 86400, c.code), c.text)
            << c.seconds << " " << c.code;
    EXPECT_EQ(FormatNumberValue(1.5, "[h]:mm:ss"), "36:00:00");
    // 1.5 days are 2160 minutes; the 59.7 seconds round to 60 and carry into the minutes, giving
    // 2161:00.
    EXPECT_EQ(FormatNumberValue(1.5 + 59.7 / 86400, "[mm]:ss"), "2161:00");
}

// Results are dropped on purpose: the test passes if each broken or overlong code returns at all,
// with values far outside the date range and next to zero.
TEST(NumberFormat, HostileCodesEndCleanly) {
    const char* codes[] = {
        "",    "[",        "]",      "\"",  "\\",
        "_",   "*",        ";;;;;;", "[>",  "E+",
        "0E+", "#/",       "/0",     "?/0", "0.0.0",
        "[h",  "yyyyyyyy", "ggggg",  "[$",  "0000000000000000000000000000000000000000000000.00"};
    for (const char* c : codes) {
        (void)FormatNumberValue(1234.5678, c);
        (void)FormatNumberValue(-1e300, c);
        (void)FormatNumberValue(1e-300, c);
        (void)FormatTextValue("x", c);
    }
    // Near the top of the double range, scaling up by 100 to round two decimals would overflow to
    // infinity.
    EXPECT_EQ(FormatNumberValue(1e308, "0.00E+00"), "1.00E+308");
}

} // namespace
