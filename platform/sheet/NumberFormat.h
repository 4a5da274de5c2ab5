#pragma once
// Cell texts as a spreadsheet shows them: a value and its number-format code
// (built-in id or custom code) give the displayed text. Column widths are not
// known here, so nothing is ever shown as "####" and General keeps whole
// numbers below 10^15 whole (long barcode numbers stay readable).
#include <string>
#include <string_view>

// The code of a built-in format id as a Japanese-locale workbook shows it;
// "" for an id that has none (shown as General).
std::string BuiltinNumberFormat(int id);

// A number through a format code. date1904 picks the workbook's date system.
std::string FormatNumberValue(double value, std::string_view code, bool date1904 = false);

// A text cell through a format code: the text section's '@' takes the text;
// a code without a text section shows the text unchanged.
std::string FormatTextValue(std::string_view text, std::string_view code);

// General: up to 15 significant digits; exponent form from 10^15 up and below 10^-9.
std::string FormatGeneral(double value);

// The serial number of a date as the workbook counts it (1900 system with its
// leap-day 60, or the 1904 system) broken into its parts; false outside the
// range a sheet can show (negative, or past the year 9999).
struct SerialDateTime {
    int year, month, day, hour, minute, second, weekday; // weekday 0 = Sunday
    double subsecond;                                    // fraction of a second, 0 <= f < 1
};
bool SplitSerial(double serial, bool date1904, SerialDateTime& out);
