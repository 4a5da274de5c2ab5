#pragma once
// The broken-down date and time that news dates and file times travel in.
#include <cstdint>
#include <ctime>

struct DateTimeRecord {
    int16_t m_year = 0; // the full year
    int8_t m_month = 0; // 0 = January
    int8_t m_day = 0;   // day of the month minus one
    int8_t m_hour = 0;
    int8_t m_minute = 0;
    int8_t m_second = 0;

    bool IsEmpty() const {
        return m_year == 0 && m_month == 0 && m_day == 0 && m_hour == 0 && m_minute == 0 &&
               m_second == 0;
    }
    bool operator==(const DateTimeRecord&) const = default;

    // The fields as the C calendar functions take them, without daylight time.
    std::tm ToCalendarFields() const {
        std::tm parts{};
        parts.tm_year = m_year - 1900;
        parts.tm_mon = m_month;
        parts.tm_mday = m_day + 1;
        parts.tm_hour = m_hour;
        parts.tm_min = m_minute;
        parts.tm_sec = m_second;
        parts.tm_isdst = 0;
        return parts;
    }
};
