/*
 * Turns RFC 822 date text into a UTC date record and compares two such records. Parse moves a
 * Reader through the text from left to right: weekday, day, month, year, time, zone. It subtracts
 * the zone from the time, folds the result into one count of seconds and lets the Julian day
 * number carry the date over month and year ends. Compare works on the record that Parse or
 * SetDate left in m_date.
 */
#include "util/InternetDateTime.h"

#include <cstring>
#include <ctime>

#include "platform/core/TimeText.h"
#include "util/JulianDay.h"

namespace {

// A cursor over the text; reading past its end gives '\0'.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    char Peek(size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    // Stops at the end of the text, so m_pos never exceeds its size.
    void Skip(size_t n) { m_pos = m_pos + n < m_text.size() ? m_pos + n : m_text.size(); }
    // Feeds put one blank between fields; exactly one is passed over.
    void SkipBlank() {
        if (Peek() == ' ') Skip(1);
    }
    // Up to maxDigits digits after a blank skip; -1 when there is none.
    int Number(int maxDigits) {
        SkipBlank();
        int value = 0;
        int digits = 0;
        // Digits beyond maxDigits stay unread, which lets two calls with 2 read "0900" as 9 and
        // then 0.
        while (digits < maxDigits && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (Peek() - '0');
            Skip(1);
            ++digits;
        }
        return digits ? value : -1;
    }
    bool StartsWithNoCase(const char* word) const {
        size_t n = std::strlen(word);
        for (size_t i = 0; i < n; ++i) {
            // Past the end Peek gives '\0', which equals no letter, so a text shorter than the
            // word fails.
            char c = Peek(i);
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            char w = word[i];
            if (w >= 'a' && w <= 'z') w = static_cast<char>(w - 'a' + 'A');
            if (c != w) return false;
        }
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct ZoneName {
    const char* name;
    int hours;
};
// The military letters carry the signs that RFC 822 gives them.
const ZoneName kZones[] = {{"UT", 0},   {"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6},
                           {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
                           {"Z", 0},    {"A", -1},   {"M", -12},  {"N", 1},    {"Y", 12}};

} // namespace

const DateTimeRecord& CInternetDateTime::Parse(std::string_view text) {
    // Cleared first, so the early returns below hand back the empty date and not the result of an
    // earlier call.
    m_date = DateTimeRecord{};
    Reader r(text);

    r.SkipBlank();
    if (r.Peek(3) == ',') r.Skip(4);

    int day = r.Number(2);
    day = day < 0 ? -2 : day - 1;

    r.SkipBlank();
    int month = -1;
    for (int i = 0; i < 12; ++i) {
        if (r.StartsWithNoCase(kMonths[i])) {
            month = i;
            r.Skip(3);
            break;
        }
    }
    if (month < 0) return m_date;

    int year = r.Number(4);
    // Two-digit years turn at 50: 07 becomes 2007 and 99 becomes 1999.
    if (year < 0)
        year = 1999;
    else if (year < 50)
        year += 2000;
    else if (year < 100)
        year += 1900;

    r.SkipBlank();
    int hour = r.Number(2);
    r.SkipBlank();
    if (r.Peek() != ':') return m_date;
    r.Skip(1);
    int minute = r.Number(2);
    int second = 0;
    r.SkipBlank();
    if (r.Peek() == ':') {
        r.Skip(1);
        second = r.Number(2);
    }

    r.SkipBlank();
    if (r.Peek() == '+' || r.Peek() == '-') {
        int sign = r.Peek() == '+' ? 1 : -1;
        r.Skip(1);
        int zoneHours = r.Number(2);
        int zoneMinutes = r.Number(2);
        hour -= sign * (zoneHours < 0 ? 0 : zoneHours);
        minute -= sign * (zoneMinutes < 0 ? 0 : zoneMinutes);
    } else {
        r.SkipBlank();
        // Only a prefix is compared and the first match wins, so the three-letter names must stand
        // before the single letters: "MST" would otherwise match "M" and give -12 instead of -7.
        // Without a match the time is taken as UTC.
        for (const auto& zone : kZones) {
            if (r.StartsWithNoCase(zone.name)) {
                hour -= zone.hours;
                break;
            }
        }
    }

    // The time of day and the day carry come from the total in seconds, so
    // that a zone with minutes (+0530) borrows from the hour as it should.
    long total = static_cast<long>(hour) * 3600 + static_cast<long>(minute) * 60 + second;
    long carry = total / 86400;
    long rest = total % 86400;
    // Division truncates towards zero, so a negative rest has to borrow a day. 1 Jan 2007 03:00
    // +0530 gives hour -2 and minute -30, a total of -9000: rest becomes 77400 (21:30) and carry
    // -1, hence 31 Dec 2006.
    if (rest < 0) {
        rest += 86400;
        --carry;
    }

    julianday<int> jd;
    jd.FromDate(year, month, day + static_cast<int>(carry));
    int y, m, d;
    jd.ToDate(y, m, d);
    m_date.m_year = static_cast<int16_t>(y);
    m_date.m_month = static_cast<int8_t>(m);
    m_date.m_day = static_cast<int8_t>(d);
    m_date.m_hour = static_cast<int8_t>(rest / 3600);
    m_date.m_minute = static_cast<int8_t>(rest / 60 % 60);
    m_date.m_second = static_cast<int8_t>(rest % 60);
    return m_date;
}

namespace {

time_t ToCalendarTime(const DateTimeRecord& date) {
    std::tm parts = date.ToCalendarFields();
    return Mktime32(&parts);
}

} // namespace

long CInternetDateTime::Compare(const CInternetDateTime& other) const {
    return static_cast<long>(ToCalendarTime(m_date)) -
           static_cast<long>(ToCalendarTime(other.m_date));
}
