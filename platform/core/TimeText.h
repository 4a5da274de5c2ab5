#pragma once
// Calendar time as the program's runtime had it: ctime/asctime texts of 24
// characters (day of the month with two digits, "Wed Jan 02 02:03:55 1980")
// and a 32-bit mktime.
#include <ctime>
#include <string>

// The 24-character local time text of t, without the newline; empty when t
// is negative or lies past the year 9999.
std::string CtimeText(time_t t);
// The same text of broken-down fields (no time-zone conversion); empty when a
// field is out of range.
std::string AsctimeText(const std::tm& tm);
// The 24-character text of t in UTC (the asctime date form HTTP accepts).
std::string AsctimeUtcText(time_t t);

// mktime on local time with a 32-bit result: -1 when the time lies before
// 1970-01-01 00:00:00 UTC or after 2038-01-19 03:14:07 UTC; tm is then left
// unchanged. Otherwise tm is normalised as mktime does.
time_t Mktime32(std::tm* tm);

// Thread-safe breakdowns; FALSE-like false when t cannot be broken down.
bool LocalTime(time_t t, std::tm* out);
bool UtcTime(time_t t, std::tm* out);
