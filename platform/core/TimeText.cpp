/*
 * Turns time_t values or broken-down fields into fixed 24-character texts and gives mktime a
 * 32-bit range. The time_t functions break the value down with the reentrant library calls, then
 * pass the fields to AsctimeText, which checks every range before it formats.
 */
#include "platform/core/TimeText.h"

#include <cstdint>
#include <cstdio>

namespace {
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

std::string AsctimeText(const std::tm& tm) {
    // These checks keep both table indexes in bounds and each number within its printed width.
    // Second 60 passes, since std::tm allows a leap second.
    if (tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 ||
        tm.tm_mday > 31 || tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 ||
        tm.tm_sec < 0 || tm.tm_sec > 60 || tm.tm_year < -1900 || tm.tm_year > 9999 - 1900)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %04d", kDays[tm.tm_wday],
                  kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
    return buf;
}

bool LocalTime(time_t t, std::tm* out) {
    return localtime_r(&t, out) != nullptr;
}

bool UtcTime(time_t t, std::tm* out) {
    return gmtime_r(&t, out) != nullptr;
}

std::string CtimeText(time_t t) {
    std::tm tm{};
    if (t < 0 || !LocalTime(t, &tm)) return {};
    return AsctimeText(tm);
}

std::string AsctimeUtcText(time_t t) {
    std::tm tm{};
    if (t < 0 || !UtcTime(t, &tm)) return {};
    return AsctimeText(tm);
}

time_t Mktime32(std::tm* tm) {
    if (!tm) return -1;
    // mktime normalises its argument in place, so a copy is used and the caller's fields change
    // only once the result is accepted.
    std::tm work = *tm;
    time_t t = std::mktime(&work);
    if (t == static_cast<time_t>(-1)) {
        // -1 is also one second before the epoch: out of range either way.
        return -1;
    }
    if (t < 0 || t > static_cast<time_t>(INT32_MAX)) return -1;
    *tm = work;
    return t;
}
