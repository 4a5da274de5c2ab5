/*
 * Turns a cell's number or text into the string a sheet shows, following a spreadsheet format
 * code. The code is split at its semicolons into sections, each parsed into tokens; the sign, zero
 * or a written condition picks the section, and its tokens decide between date, general, literal,
 * scientific, fraction and plain output. Numeric output goes through a decimal digit string, so
 * rounding works on digits and not on binary fractions. Dates are first rounded to whole ticks of
 * the finest unit shown, then split with integer arithmetic. The formatters below the section
 * choice expect a value without a sign; the minus is added at the end. Nothing is kept between
 * calls.
 */
#include "platform/sheet/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "platform/core/TextCodec.h"

namespace {

// --- decimal digits of a double, at the 15 significant digits a sheet keeps --

// value = 0.digits x 10^exponent; digits has no leading zero ("" for zero).
struct Decimal {
    std::string digits;
    // 1234.5 is held as "12345" with exponent 4, and 0.05 as "5" with exponent -1.
    int exponent = 0;
};

// Drops the sign; zero, NaN and the infinities all give empty digits. Cutting to 15 digits removes
// binary noise: 0.1 + 0.2 prints as 3.00000000000000e-01 and becomes "3" with exponent 0.
Decimal ToDecimal(double v) {
    Decimal d;
    v = std::fabs(v);
    if (!(v > 0) || !std::isfinite(v)) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    // d.dddddddddddddde[+-]XX
    std::string mant;
    const char* p = buf;
    // Takes digits alone, so it does not matter which decimal separator the C locale makes
    // snprintf write.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mant.push_back(*p);
    const int e10 = (*p == 'e') ? std::atoi(p + 1) : 0;
    while (!mant.empty() && mant.back() == '0')
        mant.pop_back();
    d.digits = mant;
    // The printed exponent belongs to d.ddd and the record's to 0.ddd, hence the one more:
    // 1.2345e+03 gets exponent 4.
    d.exponent = e10 + 1;
    return d;
}

// Rounds half away from zero to k decimals; the integer part's digits without
// leading zeros ("" for zero) and exactly k fraction digits.
void RoundDecimal(const Decimal& d, int k, std::string& intDigits, std::string& fracDigits) {
    // Both results are set before the early returns, so a zero value still yields k fraction
    // zeros.
    intDigits.clear();
    fracDigits.assign(static_cast<size_t>(std::max(k, 0)), '0');
    if (d.digits.empty()) return;
    // Digit i of d.digits stands at decimal position exponent - 1 - i (0 = units).
    const int keep = d.exponent + k; // digits kept from the front
    std::string kept;
    if (keep <= 0) {
        // Everything lies below the last kept place; only rounding brings a 1 there.
        if (keep < 0 || d.digits[0] < '5') return;
        // Here keep is 0 and the first digit is 5 or more, so the value rounds up to one unit of
        // the last place: 0.7 at no decimals gives "1", and 0.06 at one decimal gives the fraction
        // "1".
        if (k <= 0)
            intDigits = "1";
        else
            fracDigits = std::string(static_cast<size_t>(k - 1), '0') + "1";
        return;
    }
    kept = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(keep)));
    // Places beyond the known digits are zeros: 1.5 at three decimals keeps 4 digits, so "15"
    // becomes "1500" and later splits into "1" and "500".
    while (kept.size() < static_cast<size_t>(keep))
        kept.push_back('0');
    bool carry = static_cast<size_t>(keep) < d.digits.size() && d.digits[keep] >= '5';
    // The carry runs left through nines. For 9.96 at one decimal, "99" is kept and the next digit
    // is 6, so both nines turn to 0 and the carry is still set after the loop.
    for (int i = keep - 1; carry && i >= 0; --i) {
        if (kept[i] == '9') {
            kept[i] = '0';
        } else {
            ++kept[i];
            carry = false;
        }
    }
    int intLen = d.exponent;
    // A carry out of the front adds a digit to the whole part. The "00" from 9.96 becomes "100"
    // with two whole digits, which reads 10.0.
    if (carry) {
        kept.insert(kept.begin(), '1');
        ++intLen;
    }
    if (intLen > 0) {
        intDigits = kept.substr(0, static_cast<size_t>(intLen));
        fracDigits = kept.substr(static_cast<size_t>(intLen));
    } else {
        // Values below one need the zeros between the point and the first digit: 0.05 at two
        // decimals has intLen -1 and kept "5", giving "05".
        fracDigits = std::string(static_cast<size_t>(-intLen), '0') + kept;
    }
    fracDigits.resize(static_cast<size_t>(std::max(k, 0)), '0');
    size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
}

// --- tokens -----------------------------------------------------------------

enum class Tok {
    Literal,
    Zero,
    Hash,
    Question,
    Point,
    // Its meaning depends on its place, which SplitNumber settles: it groups thousands or scales
    // the value.
    Comma,
    Percent,
    Exp,
    Slash,
    At,
    General,
    Year,
    Month,
    // The scan does not produce this kind. An m run starts as Month and is changed once its
    // neighbours are known.
    Minute,
    Day,
    Hour,
    Second,
    SubSecond,
    AmPm,
    ElapsedHour,
    ElapsedMinute,
    ElapsedSecond,
    WeekdayJ,
    Era,
    EraYear,
};

// One piece of a section. text and count carry meaning for some kinds alone; for SubSecond count
// is the number of fraction digits, 1 to 3.
struct Token {
    Token(Tok k, std::string t = {}, int c = 1) : kind(k), text(std::move(t)), count(c) {}
    Tok kind;
    std::string text; // literal text, the am/pm spelling, "+"/"-" of an exponent
    int count = 1;    // run length of a date/time code
};

struct Condition {
    bool present = false;
    std::string op;
    double value = 0;
    // The parser stores whatever run of <, > and = it finds, so an operator outside these six,
    // such as "=<", can arrive here and matches no value.
    bool Test(double v) const {
        if (op == "<") return v < value;
        if (op == "<=") return v <= value;
        if (op == ">") return v > value;
        if (op == ">=") return v >= value;
        if (op == "=") return v == value;
        if (op == "<>") return v != value;
        return false;
    }
};

// The flags describe the tokens as first scanned. A section such as "mm:ss.0" has both isDate and
// hasNumber set, so isDate has to be tested first.
struct Section {
    std::vector<Token> tokens;
    Condition condition;
    bool isDate = false;
    bool hasText = false;
    bool hasNumber = false;
};

bool IsColourName(std::string_view s) {
    static const char* const names[] = {"black",   "blue", "cyan",  "green",
                                        "magenta", "red",  "white", "yellow"};
    std::string lower = AsciiToLower(s);
    for (const char* n : names)
        if (lower == n) return true;
    if (lower.rfind("color", 0) == 0) return true;
    // Japanese colour names as Japanese-locale sheets write them.
    static const char* const ja[] = {"黒", "青", "水", "緑", "紫", "赤", "白", "黄"};
    for (const char* n : ja)
        if (s == n) return true;
    return false;
}

// Joins neighbouring literals into one token. FormatFraction relies on it: the 1 and the 6 in "#
// ?/16" arrive one at a time and must stand together as "16" to be read as a denominator.
void AddLiteral(std::vector<Token>& t, std::string_view s) {
    if (!t.empty() && t.back().kind == Tok::Literal)
        t.back().text.append(s);
    else
        t.push_back({Tok::Literal, std::string(s)});
}

// Counts how often a letter repeats from i on, in either case; the letter itself must be passed in
// lower case.
size_t RunOf(std::string_view s, size_t i, char lower) {
    size_t n = 0;
    while (i + n < s.size() && AsciiToLower(s[i + n]) == lower)
        ++n;
    return n;
}

// i must not lie past the end of s, since the unsigned subtraction would wrap. The parser's loop
// condition ensures it.
bool StartsNoCase(std::string_view s, size_t i, std::string_view what) {
    return s.size() - i >= what.size() && AsciiEqualNoCase(s.substr(i, what.size()), what);
}

// Works in two stages: a left-to-right scan into tokens, then a pass that settles what a token
// means from its neighbours. The order of the tests in the scan matters, because longer words such
// as "general" and "am/pm" begin with letters, or contain letters, that are codes by themselves.
Section ParseSection(std::string_view s) {
    Section sec;
    std::vector<Token>& t = sec.tokens;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        const char lc = AsciiToLower(c);
        if (c == '"') {
            size_t end = s.find('"', i + 1);
            // An unclosed quote takes the rest of the section as text; i then lands past the end
            // and the loop stops.
            if (end == std::string_view::npos) end = s.size();
            AddLiteral(t, s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 < s.size()) {
                // Measures the escaped character in bytes, so a multi-byte UTF-8 character is kept
                // whole.
                const size_t n = Utf8Next(s, i + 1) - (i + 1);
                AddLiteral(t, s.substr(i + 1, n));
                i += 1 + n;
            } else {
                ++i;
            }
        } else if (c == '_') {
            // Room as wide as the next character: one blank here.
            AddLiteral(t, " ");
            i = i + 1 < s.size() ? Utf8Next(s, i + 1) : i + 1;
        } else if (c == '*') {
            // Repeat-to-fill needs a column width; without one it adds nothing.
            i = i + 1 < s.size() ? Utf8Next(s, i + 1) : i + 1;
        } else if (c == '[') {
            size_t end = s.find(']', i + 1);
            if (end == std::string_view::npos) end = s.size();
            std::string_view in = s.substr(i + 1, end - i - 1);
            i = end + 1;
            if (in.empty()) continue;
            if (in[0] == '$') {
                // The currency text lies between the dollar sign and the dash, and the rest is
                // dropped: "[$¥-411]" adds "¥", "[$USD]" adds "USD" and "[$-411]" adds no text.
                size_t dash = in.find('-');
                AddLiteral(t,
                           in.substr(1, dash == std::string_view::npos ? in.size() - 1 : dash - 1));
            } else if (in[0] == '<' || in[0] == '>' || in[0] == '=') {
                // Splits the operator from the number: "[>=100]" gives op ">=" and value 100.
                size_t k = 0;
                while (k < in.size() && (in[k] == '<' || in[k] == '>' || in[k] == '='))
                    ++k;
                sec.condition.present = true;
                sec.condition.op = std::string(in.substr(0, k));
                sec.condition.value = std::atof(std::string(in.substr(k)).c_str());
            } else {
                // An elapsed-time code must consist of one letter repeated. The length of the run
                // becomes the least number of digits, so "[hh]" pads to two.
                std::string lower = AsciiToLower(in);
                if (!lower.empty() && lower.find_first_not_of('h') == std::string::npos)
                    t.push_back({Tok::ElapsedHour, "", static_cast<int>(lower.size())});
                else if (!lower.empty() && lower.find_first_not_of('m') == std::string::npos)
                    t.push_back({Tok::ElapsedMinute, "", static_cast<int>(lower.size())});
                else if (!lower.empty() && lower.find_first_not_of('s') == std::string::npos)
                    t.push_back({Tok::ElapsedSecond, "", static_cast<int>(lower.size())});
                // Colours, calendars and digit styles change nothing in the text.
                (void)IsColourName;
            }
        } else if (c == '0') {
            t.push_back({Tok::Zero});
            ++i;
        } else if (c == '#') {
            t.push_back({Tok::Hash});
            ++i;
        } else if (c == '?') {
            t.push_back({Tok::Question});
            ++i;
        } else if (c == '.') {
            t.push_back({Tok::Point});
            ++i;
        } else if (c == ',') {
            t.push_back({Tok::Comma});
            ++i;
        } else if (c == '%') {
            t.push_back({Tok::Percent});
            ++i;
        } else if (lc == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            // Tried before the letter codes: an e followed by a sign is an exponent, while a bare
            // e is the year of an era. The sign is kept because it decides whether a positive
            // exponent shows its plus.
            t.push_back({Tok::Exp, std::string(1, s[i + 1])});
            i += 2;
        } else if (c == '/') {
            t.push_back({Tok::Slash});
            ++i;
        } else if (c == '@') {
            t.push_back({Tok::At});
            sec.hasText = true;
            ++i;
        } else if (StartsNoCase(s, i, "general")) {
            // Has to come before the single letters, or the leading g would be read as an era
            // code.
            t.push_back({Tok::General});
            i += 7;
        } else if (StartsNoCase(s, i, "am/pm")) {
            // Keeps the spelling as written, because FormatDate cuts its output from this text:
            // "am/pm" prints "pm" and "AM/PM" prints "PM".
            t.push_back({Tok::AmPm, std::string(s.substr(i, 5))});
            i += 5;
        } else if (StartsNoCase(s, i, "a/p")) {
            t.push_back({Tok::AmPm, std::string(s.substr(i, 3))});
            i += 3;
        } else if (lc == 'a' && RunOf(s, i, 'a') >= 3) {
            // Three or more are needed; one or two a's fall through to plain text.
            const size_t n = RunOf(s, i, 'a');
            t.push_back({Tok::WeekdayJ, "", static_cast<int>(n)});
            i += n;
        } else if (lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's' || lc == 'g' ||
                   lc == 'e') {
            const size_t n = RunOf(s, i, lc);
            Tok k = lc == 'y'   ? Tok::Year
                    : lc == 'm' ? Tok::Month
                    : lc == 'd' ? Tok::Day
                    : lc == 'h' ? Tok::Hour
                    : lc == 's' ? Tok::Second
                    : lc == 'g' ? Tok::Era
                                : Tok::EraYear;
            t.push_back({k, "", static_cast<int>(n)});
            i += n;
        } else {
            const size_t n = Utf8Next(s, i) - i;
            AddLiteral(t, s.substr(i, n));
            i += n;
        }
    }

    // Classify, then settle what depends on neighbours: minutes, sub-seconds.
    for (const Token& k : t) {
        switch (k.kind) {
        case Tok::Year:
        case Tok::Month:
        case Tok::Day:
        case Tok::Hour:
        case Tok::Second:
        case Tok::AmPm:
        case Tok::ElapsedHour:
        case Tok::ElapsedMinute:
        case Tok::ElapsedSecond:
        case Tok::WeekdayJ:
        case Tok::Era:
        case Tok::EraYear:
            sec.isDate = true;
            break;
        // A zero after the seconds point counts here too, which is why a date section can also be
        // marked as a number.
        case Tok::Zero:
        case Tok::Hash:
        case Tok::Question:
        case Tok::General:
            sec.hasNumber = true;
            break;
        default:
            break;
        }
    }
    if (sec.isDate) {
        // AmPm is left out on purpose of this test, so a search for neighbours passes over it: in
        // "h AM/PM mm" the mm still finds the hour and means minutes.
        auto isDateTok = [](Tok k) {
            return k == Tok::Year || k == Tok::Month || k == Tok::Day || k == Tok::Hour ||
                   k == Tok::Second || k == Tok::ElapsedHour || k == Tok::ElapsedMinute ||
                   k == Tok::ElapsedSecond || k == Tok::Minute || k == Tok::Era ||
                   k == Tok::EraYear || k == Tok::WeekdayJ;
        };
        for (size_t j = 0; j < t.size(); ++j) {
            // Three or more m's spell a month name and cannot mean minutes.
            if (t[j].kind != Tok::Month || t[j].count > 2) continue;
            bool minute = false;
            // Looks at the nearest date token on the left. In "yyyy/m/d h:mm" the first m follows
            // a year and stays a month, while mm follows the hour and becomes minutes. The loop
            // form counts an unsigned index down to 0 without wrapping.
            for (size_t p = j; p-- > 0;) {
                if (!isDateTok(t[p].kind)) continue;
                minute = t[p].kind == Tok::Hour || t[p].kind == Tok::ElapsedHour;
                break;
            }
            // Without an hour before it, a following second decides: in "mm:ss" nothing stands
            // before mm, and the ss after it makes it minutes.
            if (!minute)
                for (size_t q = j + 1; q < t.size(); ++q) {
                    if (!isDateTok(t[q].kind)) continue;
                    minute = t[q].kind == Tok::Second || t[q].kind == Tok::ElapsedSecond;
                    break;
                }
            if (minute) t[j].kind = Tok::Minute;
        }
        // ".0", ".00" after seconds: fractions of a second; other placeholders
        // in a date section are shown as written.
        std::vector<Token> out;
        for (size_t j = 0; j < t.size(); ++j) {
            if (t[j].kind == Tok::Point && j + 1 < t.size() && t[j + 1].kind == Tok::Zero) {
                int n = 0;
                while (j + 1 < t.size() && t[j + 1].kind == Tok::Zero) {
                    ++n;
                    ++j;
                }
                // All the zeros are consumed, but at most three digits are shown: ".00" gives
                // count 2 and ".00000" gives 3.
                out.push_back({Tok::SubSecond, "", std::min(n, 3)});
                continue;
            }
            Token k = t[j];
            switch (k.kind) {
            case Tok::Zero:
                k = {Tok::Literal, "0"};
                break;
            case Tok::Hash:
                k = {Tok::Literal, "#"};
                break;
            case Tok::Question:
                k = {Tok::Literal, "?"};
                break;
            case Tok::Point:
                k = {Tok::Literal, "."};
                break;
            case Tok::Comma:
                k = {Tok::Literal, ","};
                break;
            case Tok::Percent:
                k = {Tok::Literal, "%"};
                break;
            case Tok::Slash:
                k = {Tok::Literal, "/"};
                break;
            // The token holds just the sign, so the letter is put back here, as a capital whatever
            // the code wrote.
            case Tok::Exp:
                k = {Tok::Literal, "E" + k.text};
                break;
            default:
                break;
            }
            if (k.kind == Tok::Literal)
                AddLiteral(out, k.text);
            else
                out.push_back(k);
        }
        // t refers to sec.tokens, so this replaces the section's own list.
        t = std::move(out);
    }
    return sec;
}

// Cuts the code at semicolons that stand outside quotes, escapes and brackets. There is at least
// one section, and empty ones are kept because they count: "0;;" has three, and the two empty ones
// show negative numbers and zero as nothing.
std::vector<Section> ParseSections(std::string_view code) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skips the byte after the mark, so an escaped semicolon or quote does not act. For a
            // multi-byte character the remaining bytes are not ASCII and match none of these
            // tests.
            ++i;
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            // Held at zero, because a stray closing bracket would otherwise make the depth
            // negative and no later semicolon would split.
            bracket = std::max(0, bracket - 1);
        } else if (c == ';' && bracket == 0) {
            parts.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section has no semicolon behind it. The pieces are views into code, but the tokens
    // copy their text, so the returned sections do not depend on it.
    parts.push_back(code.substr(start));
    std::vector<Section> out;
    for (std::string_view p : parts)
        out.push_back(ParseSection(p));
    return out;
}

// --- numbers ------------------------------------------------------------------

bool IsPlaceholder(Tok k) {
    return k == Tok::Zero || k == Tok::Hash || k == Tok::Question;
}

// What a placeholder shows when no digit reaches it: 0 a zero, ? a blank, # nothing.
std::string Filler(Tok k) {
    return k == Tok::Zero ? "0" : k == Tok::Question ? " " : "";
}

// Emits the integer placeholders (with the literals among them) right-aligned.
void EmitInteger(const std::vector<Token>& toks, const std::string& digits, bool thousands,
                 std::string& out) {
    // Remembers where the placeholders stand, so that digits can be dealt out from the right while
    // literals keep their places: 1234567 under "000-0000" gives "123-4567".
    std::vector<size_t> ph;
    for (size_t i = 0; i < toks.size(); ++i)
        if (IsPlaceholder(toks[i].kind)) ph.push_back(i);
    const size_t n = ph.size();
    const size_t L = digits.size();
    // What each placeholder shows.
    std::vector<std::string> shown(n);
    for (size_t k = 0; k < n; ++k) { // k from the right
        const size_t idx = n - 1 - k;
        const Tok kind = toks[ph[idx]].kind;
        if (k < L)
            shown[idx] = std::string(1, digits[L - 1 - k]);
        else
            shown[idx] = Filler(kind);
    }
    // Digits beyond the placeholders all go to the leftmost one, so no digit of the whole part is
    // lost: 1234 under "0" has shown[0] grow from "4" to "1234".
    if (n > 0 && L > n) shown[0] = digits.substr(0, L - n) + shown[0];
    if (n == 0 && L > 0) {
        // A code with no integer place still shows the whole part.
        shown.push_back(digits);
    }
    // Digits counted from the right for grouping.
    size_t totalDigits = 0;
    // Counts the digits that will appear, filler zeros included but blanks not. So 5 under "0,000"
    // counts four digits and gives "0,005".
    for (const std::string& s : shown)
        for (char c : s)
            if (c >= '0' && c <= '9') ++totalDigits;
    size_t seen = 0;
    auto emitShown = [&](const std::string& s) {
        for (char c : s) {
            out.push_back(c);
            if (c >= '0' && c <= '9') {
                ++seen;
                // A separator follows a digit when a multiple of three digits is still to come. In
                // 1234567 that is after the 1, with six left, and after the 4, with three left.
                const size_t fromRight = totalDigits - seen;
                if (thousands && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
            }
        }
    };
    size_t p = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& k = toks[i];
        if (IsPlaceholder(k.kind)) {
            emitShown(shown[p++]);
        } else if (k.kind == Tok::Literal) {
            out += k.text;
        } else if (k.kind == Tok::Percent) {
            out += '%';
        }
    }
    // Writes the whole part for a code without an integer place: 12.5 under ".00" gives "12.50".
    if (n == 0 && L > 0) emitShown(shown.back());
}

// Fills from the left, and expects frac to hold one digit for each placeholder. Trailing zeros are
// not printed as digits but left to the placeholder's filler: with frac "50", "0.00" gives "0.50",
// "0.0#" gives "0.5" and "0.0?" gives "0.5" and a blank.
void EmitFraction(const std::vector<Token>& toks, const std::string& frac, std::string& out) {
    size_t last = frac.find_last_not_of('0');
    size_t p = 0;
    for (const Token& k : toks) {
        if (IsPlaceholder(k.kind)) {
            if (p < frac.size() && (last != std::string::npos && p <= last))
                out.push_back(frac[p]);
            else
                out += Filler(k.kind);
            ++p;
        } else if (k.kind == Tok::Literal) {
            out += k.text;
        } else if (k.kind == Tok::Percent) {
            out += '%';
        }
    }
}

int CountPlaceholders(const std::vector<Token>& toks) {
    int n = 0;
    for (const Token& k : toks)
        if (IsPlaceholder(k.kind)) ++n;
    return n;
}

// Splits tokens into the integer part, the fraction part, and works out
// grouping and the thousands scaling of trailing commas.
struct NumberParts {
    std::vector<Token> intPart, fracPart;
    bool hasPoint = false;
    // Set by a comma that has a placeholder on both sides of it in the integer part.
    bool thousands = false;
    int scale = 0; // powers of 1000 divided out
};

NumberParts SplitNumber(const std::vector<Token>& toks) {
    NumberParts np;
    // Without a point this stays at the end, so all tokens belong to the integer part and the
    // fraction loop does not run.
    size_t point = toks.size();
    for (size_t i = 0; i < toks.size(); ++i)
        if (toks[i].kind == Tok::Point) {
            point = i;
            np.hasPoint = true;
            break;
        }
    // Commas: between placeholders they group; right after the last integer
    // placeholder they scale.
    int lastPh = -1;
    for (size_t i = 0; i < point; ++i)
        if (IsPlaceholder(toks[i].kind)) lastPh = static_cast<int>(i);
    for (size_t i = 0; i < point; ++i) {
        if (toks[i].kind != Tok::Comma) {
            np.intPart.push_back(toks[i]);
            continue;
        }
        // In "#,##0,," the first comma groups and the last two stand behind the final placeholder,
        // so scale becomes 2: 1234567890 is divided by a million and shows as "1,235". A comma
        // with no placeholder before it neither groups nor scales.
        if (static_cast<int>(i) > lastPh) {
            if (lastPh >= 0) ++np.scale;
        } else {
            bool before = false;
            for (size_t j = 0; j < i; ++j)
                if (IsPlaceholder(toks[j].kind)) before = true;
            if (before) np.thousands = true;
        }
    }
    for (size_t i = point + 1; i < toks.size(); ++i) {
        if (toks[i].kind == Tok::Comma) {
            ++np.scale; // commas after the point scale too
            continue;
        }
        np.fracPart.push_back(toks[i]);
    }
    return np;
}

int CountPercent(const std::vector<Token>& toks) {
    int n = 0;
    for (const Token& k : toks)
        if (k.kind == Tok::Percent) ++n;
    return n;
}

double Pow10(int n) {
    return std::pow(10.0, n);
}

// Takes a value without a sign, as ToDecimal would drop it. Scaling comes before rounding, so the
// digits are rounded at the places that are shown.
std::string FormatPlain(double v, const std::vector<Token>& toks) {
    NumberParts np = SplitNumber(toks);
    // Each percent sign multiplies by 100: 0.256 under "0.0%" becomes 25.6 and shows as "25.6%".
    v *= Pow10(2 * CountPercent(toks));
    v /= Pow10(3 * np.scale);
    const int decimals = CountPlaceholders(np.fracPart);
    std::string ints, frac;
    RoundDecimal(ToDecimal(v), decimals, ints, frac);
    std::string out;
    EmitInteger(np.intPart, ints, np.thousands, out);
    // The point is written even when no fraction digit follows: 3 under "0.#" shows as "3.".
    if (np.hasPoint) {
        out.push_back('.');
        EmitFraction(np.fracPart, frac, out);
    }
    return out;
}

// expAt is the index of the exponent token: what stands before it lays out the mantissa, what
// follows it the exponent. The exponent is chosen first, and the mantissa is then rounded as an
// ordinary number by shifting the decimal exponent, without a division in floating point.
std::string FormatScientific(double v, const std::vector<Token>& toks, size_t expAt) {
    std::vector<Token> mant(toks.begin(), toks.begin() + static_cast<long>(expAt));
    std::vector<Token> expo(toks.begin() + static_cast<long>(expAt) + 1, toks.end());
    NumberParts np = SplitNumber(mant);
    v *= Pow10(2 * CountPercent(mant));
    const int nInt = std::max(1, CountPlaceholders(np.intPart));
    bool hashInt = false;
    for (const Token& k : np.intPart)
        if (k.kind == Tok::Hash) hashInt = true;
    const int decimals = CountPlaceholders(np.fracPart);
    Decimal d = ToDecimal(v);
    // Zero has no leading digit to measure, so its exponent stays 0 and "0.00E+00" shows
    // "0.00E+00".
    int e = 0;
    if (!d.digits.empty()) {
        const int lead = d.exponent - 1; // floor(log10 v)
        // With # among several integer places the exponent moves in steps of their number: 12345
        // under "##0.0E+0" has lead 4, so e is 3 and the result "12.3E+3". The floor matters below
        // one: 0.012 has lead -2 and must get e -3, where truncation would give 0. Otherwise all
        // integer places are filled, and "00.0E+0" shows "12.3E+3" too.
        if (hashInt && nInt > 1)
            e = static_cast<int>(std::floor(static_cast<double>(lead) / nInt)) * nInt;
        else
            e = lead - (nInt - 1);
    }
    std::string ints, frac;
    Decimal m = d;
    m.exponent -= e;
    RoundDecimal(m, decimals, ints, frac);
    // Rounding can add a digit: 9.996 under "0.00E+00" first gives 10.00. The exponent is then
    // raised by one and the unrounded digits are rounded again, one place further left, giving
    // "1.00E+01".
    if (!hashInt || nInt == 1) {
        if (static_cast<int>(ints.size()) > nInt) { // rounding carried a digit
            e += 1;
            m.exponent -= 1;
            RoundDecimal(m, decimals, ints, frac);
        }
    }
    std::string out;
    EmitInteger(np.intPart, ints, np.thousands, out);
    if (np.hasPoint) {
        out.push_back('.');
        EmitFraction(np.fracPart, frac, out);
    }
    out.push_back('E');
    const std::string& sign = toks[expAt].text;
    // A negative exponent shows its minus under either form; a plus appears when the code was
    // written with E+.
    if (e < 0)
        out.push_back('-');
    else if (sign == "+")
        out.push_back('+');
    // The placeholders after the E set the least number of exponent digits, so an exponent of 1
    // under "E+00" is written "01".
    int minDigits = 0;
    for (const Token& k : expo)
        if (IsPlaceholder(k.kind)) ++minDigits;
    std::string ed = std::to_string(std::abs(e));
    while (static_cast<int>(ed.size()) < minDigits)
        ed.insert(ed.begin(), '0');
    out += ed;
    for (const Token& k : expo)
        if (k.kind == Tok::Literal) out += k.text;
    return out;
}

// Tries the denominators in rising order and takes a new one when it is closer by more than 1e-12.
// That margin keeps rounding noise from replacing a fraction by its multiple: 0.5 stays 1/2 and
// does not become 2/4. Starting from 0/1, a value near one can end as 1/1, which the caller has to
// carry into the whole part.
void BestFraction(double f, int maxDen, long long& num, long long& den) {
    num = 0;
    den = 1;
    double best = f;
    for (int q = 1; q <= maxDen; ++q) {
        const long long p = std::llround(f * q);
        const double err = std::fabs(f - static_cast<double>(p) / q);
        if (err < best - 1e-12) {
            best = err;
            num = p;
            den = q;
            if (err == 0) break;
        }
    }
}

// For "# ?/?" the tokens split into the whole part "# ", the numerator "?" and the denominator
// "?". 3.25 then gives whole 3 and rest 0.25, which becomes 1/4, and the result is "3 1/4".
std::string FormatFraction(double v, const std::vector<Token>& toks, size_t slashAt) {
    // Past 15 digits there is no fraction left to show.
    if (!(v < 1e15)) return FormatGeneral(v);
    // Numerator: the last run of placeholders before the slash; a whole part
    // is any placeholder before that run.
    size_t numStart = slashAt;
    // Steps back over the placeholders that touch the slash; a literal such as the blank in "#
    // ?/?" ends the run and separates the whole part.
    while (numStart > 0 && IsPlaceholder(toks[numStart - 1].kind))
        --numStart;
    std::vector<Token> whole(toks.begin(), toks.begin() + static_cast<long>(numStart));
    std::vector<Token> numer(toks.begin() + static_cast<long>(numStart),
                             toks.begin() + static_cast<long>(slashAt));
    std::vector<Token> rest(toks.begin() + static_cast<long>(slashAt) + 1, toks.end());
    const bool hasWhole = CountPlaceholders(whole) > 0;

    // Denominator: placeholders, or a fixed number written after the slash.
    int denDigits = 0;
    long long fixedDen = 0;
    size_t r = 0;
    for (; r < rest.size() && IsPlaceholder(rest[r].kind); ++r)
        ++denDigits;
    std::string tail;
    if (denDigits == 0 && r < rest.size() && rest[r].kind == Tok::Literal) {
        const std::string& lit = rest[r].text;
        size_t k = 0;
        while (k < lit.size() && lit[k] >= '0' && lit[k] <= '9')
            ++k;
        // At most nine digits are taken as a fixed denominator. The rest of the same literal is
        // kept as text behind the fraction, as in "# ?/16" followed by a quoted unit.
        if (k > 0 && k <= 9) fixedDen = std::atoll(lit.substr(0, k).c_str());
        tail = lit.substr(k);
        ++r;
    }
    for (; r < rest.size(); ++r)
        if (rest[r].kind == Tok::Literal) tail += rest[r].text;

    double w = hasWhole ? std::floor(v) : 0;
    double f = v - w;
    long long num = 0, den = 1;
    // A fixed denominator is not reduced: 2.5 under "# ?/16" gives "2 8/16".
    if (fixedDen > 0) {
        den = fixedDen;
        num = std::llround(f * static_cast<double>(den));
    } else {
        // The number of denominator places bounds the search: one place allows up to 9, two up to
        // 99, and four or more up to 9999.
        const int maxDen = static_cast<int>(Pow10(std::min(std::max(denDigits, 1), 4))) - 1;
        BestFraction(f, maxDen, num, den);
    }
    // The fraction rounded up to one: 2.97 under "# ?/?" gives 1/1, so the whole part becomes 3
    // and the fraction vanishes. Without a whole part it stays, and 1 under "?/?" shows "1/1".
    if (hasWhole && num == den) {
        w += 1;
        num = 0;
    }
    std::string out;
    std::string wholeDigits = w >= 1 ? std::to_string(static_cast<long long>(w)) : std::string();
    const bool showFraction = num != 0 || !hasWhole;
    if (hasWhole) {
        // Zero would otherwise show neither a whole part nor a fraction. Between zero and one the
        // whole digits stay empty, so 0.5 under "# ?/?" shows no leading 0.
        if (wholeDigits.empty() && !showFraction) wholeDigits = "0";
        EmitInteger(whole, wholeDigits, false, out);
    } else {
        for (const Token& k : whole)
            if (k.kind == Tok::Literal) out += k.text;
    }
    std::string fracText;
    EmitInteger(numer, num ? std::to_string(num) : std::string(hasWhole ? "" : "0"), false,
                fracText);
    fracText.push_back('/');
    std::string denText = std::to_string(den);
    if (fixedDen == 0)
        while (static_cast<int>(denText.size()) < denDigits)
            denText.push_back(' ');
    fracText += denText;
    // A whole number leaves blanks as wide as its fraction would be, which keeps it aligned with
    // its neighbours.
    if (showFraction)
        out += fracText;
    else
        out += std::string(fracText.size(), ' ');
    out += tail;
    return out;
}

// --- dates ----------------------------------------------------------------

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Days are counted from 1 January 1970 in the Gregorian calendar. The year is taken to begin
    // in March, so that a leap day falls at its end; January and February therefore belong to the
    // year before.
    y -= m <= 2;
    // Rounds down for negative years as well, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 0 for
    // March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the distance from 1 March of year 0 to
    // 1 January 1970, which thus comes out as 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. z may be negative.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far before dividing by 365, so that the last day of a leap
    // year does not slip into the next one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Turns the March-based month back: 0 to 9 are March to December, 10 and 11 January and
    // February, which also get their year back in the next line.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// The first day of a Japanese era and its three spellings, chosen by a g run of one, two, or three
// and more.
struct EraInfo {
    int y, m, d;
    const char* latin;
    const char* one;
    const char* full;
};
// Must stay ordered from newest to oldest, because EraOf takes the first era that had begun by the
// given date.
constexpr EraInfo kEras[] = {
    {2019, 5, 1, "R", "令", "令和"},   {1989, 1, 8, "H", "平", "平成"},
    {1926, 12, 25, "S", "昭", "昭和"}, {1912, 7, 30, "T", "大", "大正"},
    {1868, 9, 8, "M", "明", "明治"},
};

// Counts the calendar year in which an era begins as its year 1. So 30 April 2019 is year 31 of
// 平成, and the next day is year 1 of 令和. A date before the table gives null and its ordinary year.
const EraInfo* EraOf(int y, int m, int d, int& eraYear) {
    for (const EraInfo& e : kEras)
        if (std::make_tuple(y, m, d) >= std::make_tuple(e.y, e.m, e.d)) {
            eraYear = y - e.y + 1;
            return &e;
        }
    eraYear = y;
    return nullptr;
}

// Pads but does not cut: a number longer than width comes out whole, so a two-digit year needs its
// remainder by 100 taken first.
std::string Pad(long long v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

// Past the year 9999 a sheet shows no date.
constexpr double kSerialEnd = 2958466;

// A count of 10^-n second ticks since day 0 broken into its parts.
bool SplitTicks(long long ticks, long long perSecond, bool date1904, SerialDateTime& out) {
    const long long perDay = 86400 * perSecond;
    const long long days = ticks / perDay;
    // The limit is tested again on the rounded count. At whole seconds 2958465.9999999 lies below
    // kSerialEnd, yet rounds up to midnight of day 2958466.
    if (ticks < 0 || days >= static_cast<long long>(kSerialEnd)) return false;
    // From here on everything is integer arithmetic: 37785 seconds into the day gives hour 10,
    // minute 29 and second 45 with no rounding error.
    const long long seconds = ticks % perDay / perSecond;
    out.subsecond = static_cast<double>(ticks % perSecond) / static_cast<double>(perSecond);
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    if (date1904) {
        // In this system day 0 is 1 January 1904, and there is no extra leap day to correct.
        const long long z = DaysFromCivil(1904, 1, 1) + days;
        CivilFromDays(z, out.year, out.month, out.day);
        // 0 stands for Sunday. Day 0 of the count, 1 January 1970, was a Thursday and gives 4.
        // Adding 11 and not 4 keeps the result from going negative for dates before 1970, where z
        // % 7 can be as low as -6.
        out.weekday = static_cast<int>(((z % 7) + 11) % 7);
    } else if (days == 60) {
        // The 1900 system counts a 29 February 1900 that never was.
        out.year = 1900;
        out.month = 2;
        out.day = 29;
        out.weekday = 3;
    } else if (days == 0) {
        // Plain times of day fall on day 0, shown as day 0 of January 1900. The month must still
        // be valid, as FormatDate uses it as an index into the month names.
        out.year = 1900;
        out.month = 1;
        out.day = 0;
        out.weekday = 6;
    } else {
        // Day 1 is 1 January 1900. Past day 60 one day is taken off for the extra leap day, so day
        // 61 is 1 March 1900.
        const long long z = DaysFromCivil(1899, 12, 31) + days - (days > 60 ? 1 : 0);
        CivilFromDays(z, out.year, out.month, out.day);
        out.weekday = static_cast<int>(((z % 7) + 11) % 7);
    }
    return true;
}

// Reads the tokens twice. The first pass finds the finest fraction shown and whether a 12-hour
// clock is asked for, since both affect tokens that may stand earlier in the code.
std::string FormatDate(double serial, const std::vector<Token>& toks, bool date1904) {
    int subDigits = 0;
    bool ampm = false;
    for (const Token& k : toks) {
        if (k.kind == Tok::SubSecond) subDigits = std::max(subDigits, k.count);
        if (k.kind == Tok::AmPm) ampm = true;
    }
    // Round to the finest unit shown (a second, or the fraction the code
    // shows) and count in whole units from there: a serial carries the time of
    // day only to about a microsecond, so splitting its fraction back into
    // seconds in floating point lands just below a whole second or minute as
    // often as on it. Hours and minutes are then cut, not rounded, so 10:29:45
    // shows 10:29 under h:mm and 23:59:59.7 the next day's 0:00:00.
    const long long perSecond = static_cast<long long>(Pow10(subDigits));
    // The range is tested before llround, whose result is not defined for NaN or for values too
    // large for the integer. What is no date is shown as a plain number.
    if (!std::isfinite(serial) || serial < 0 || serial >= kSerialEnd) return FormatGeneral(serial);
    // 1.4375 at whole seconds gives 86400 + 37800 = 124200 ticks, which is day 1 at 10:30.
    const long long ticks = std::llround(serial * 86400.0 * static_cast<double>(perSecond));
    SerialDateTime t{};
    if (!SplitTicks(ticks, perSecond, date1904, t)) return FormatGeneral(serial);
    // The elapsed codes use the same rounded count as the clock parts, so the two agree: 1.5 under
    // "[h]:mm" shows "36:00".
    const long long totalSeconds = ticks / perSecond;

    static const char* const monthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const monthsLong[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    static const char* const daysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const daysLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    static const char* const daysJ[] = {"日", "月", "火", "水", "木", "金", "土"};
    int eraYear = 0;
    const EraInfo* era = EraOf(t.year, t.month, t.day, eraYear);

    std::string out;
    for (const Token& k : toks) {
        switch (k.kind) {
        case Tok::Literal:
            out += k.text;
            break;
        case Tok::Year:
            // One or two y's give the last two digits, so 2005 shows as 05; three or more give
            // four.
            out += k.count <= 2 ? Pad(t.year % 100, 2) : Pad(t.year, 4);
            break;
        case Tok::Month:
            // Five m's give the first letter of the month; four, or more than five, give the full
            // name.
            if (k.count == 1)
                out += std::to_string(t.month);
            else if (k.count == 2)
                out += Pad(t.month, 2);
            else if (k.count == 3)
                out += monthsShort[t.month - 1];
            else if (k.count == 5)
                out += std::string(1, monthsLong[t.month - 1][0]);
            else
                out += monthsLong[t.month - 1];
            break;
        case Tok::Day:
            if (k.count == 1)
                out += std::to_string(t.day);
            else if (k.count == 2)
                out += Pad(t.day, 2);
            else if (k.count == 3)
                out += daysShort[t.weekday];
            else
                out += daysLong[t.weekday];
            break;
        case Tok::WeekdayJ:
            out += daysJ[t.weekday];
            if (k.count >= 4) out += "曜日";
            break;
        case Tok::Hour: {
            int h = t.hour;
            // The 12-hour clock has no hour 0: midnight and noon both show 12, and 13 shows 1.
            if (ampm) {
                h %= 12;
                if (h == 0) h = 12;
            }
            out += k.count >= 2 ? Pad(h, 2) : std::to_string(h);
            break;
        }
        case Tok::Minute:
            out += k.count >= 2 ? Pad(t.minute, 2) : std::to_string(t.minute);
            break;
        case Tok::Second:
            out += k.count >= 2 ? Pad(t.second, 2) : std::to_string(t.second);
            break;
        case Tok::SubSecond: {
            // Whole ticks of 10^-subDigits s, shown to the digits this token asks.
            const long long frac =
                ticks % perSecond / static_cast<long long>(Pow10(subDigits - k.count));
            // A token with fewer digits than the finest one is cut, not rounded: with 678
            // thousandths a ".0" beside a ".000" shows ".6".
            out += "." + Pad(frac, k.count);
            break;
        }
        case Tok::AmPm: {
            const bool pm = t.hour >= 12;
            // The length tells the two forms apart. In "AM/PM" the halves start at 0 and 3, in
            // "A/P" at 0 and 2.
            const std::string& spec = k.text;
            if (spec.size() == 3) // A/P
                out += pm ? spec.substr(2, 1) : spec.substr(0, 1);
            else
                out += pm ? spec.substr(3, 2) : spec.substr(0, 2);
            break;
        }
        case Tok::ElapsedHour:
            // The total is not reduced at 24 hours; the run length sets just the least number of
            // digits.
            out += Pad(totalSeconds / 3600, k.count);
            break;
        case Tok::ElapsedMinute:
            out += Pad(totalSeconds / 60, k.count);
            break;
        case Tok::ElapsedSecond:
            out += Pad(totalSeconds, k.count);
            break;
        case Tok::Era:
            if (era) out += k.count == 1 ? era->latin : k.count == 2 ? era->one : era->full;
            break;
        case Tok::EraYear:
            out += k.count >= 2 ? Pad(eraYear, 2) : std::to_string(eraYear);
            break;
        default:
            break;
        }
    }
    return out;
}

// Picks the formatter for one section. v must not be negative, since the callers take care of the
// sign. The tests go from the most specific to the plainest, and the first that fits wins.
std::string FormatWithSection(double v, const Section& sec, bool date1904) {
    if (sec.isDate) return FormatDate(v, sec.tokens, date1904);
    // General anywhere in the section takes over the number, with the literals around it kept: 5
    // under General followed by a quoted " kg" gives "5 kg".
    for (const Token& k : sec.tokens)
        if (k.kind == Tok::General) {
            std::string out;
            for (const Token& t : sec.tokens) {
                if (t.kind == Tok::General)
                    out += FormatGeneral(v);
                else if (t.kind == Tok::Literal)
                    out += t.text;
            }
            return out;
        }
    if (!sec.hasNumber) {
        // Only literals: shown as they stand (a zero section of "-", say).
        std::string out;
        for (const Token& t : sec.tokens) {
            if (t.kind == Tok::Literal)
                out += t.text;
            else if (t.kind == Tok::Percent)
                out += '%';
        }
        return out;
    }
    // An exponent is looked for before a slash, and a code with neither is laid out as a plain
    // decimal.
    for (size_t i = 0; i < sec.tokens.size(); ++i)
        if (sec.tokens[i].kind == Tok::Exp) return FormatScientific(v, sec.tokens, i);
    for (size_t i = 0; i < sec.tokens.size(); ++i)
        if (sec.tokens[i].kind == Tok::Slash) return FormatFraction(v, sec.tokens, i);
    return FormatPlain(v, sec.tokens);
}

} // namespace

// Returns false, with out left as it was, for a negative, non-finite or too large serial. It uses
// a fixed tick of one microsecond, where FormatDate takes its tick from the code.
bool SplitSerial(double serial, bool date1904, SerialDateTime& out) {
    if (!std::isfinite(serial) || serial < 0 || serial >= kSerialEnd) return false;
    // To the microsecond, the most a serial of these days still holds.
    constexpr long long kPerSecond = 1000000;
    // The largest count is about 2.6e17, well within 64 bits.
    const long long ticks = std::llround(serial * 86400.0 * static_cast<double>(kPerSecond));
    return SplitTicks(ticks, kPerSecond, date1904, out);
}

// Writes its own sign, unlike the section formatters, so callers may pass negative values.
std::string FormatGeneral(double value) {
    if (!std::isfinite(value)) return "#NUM!";
    if (value == 0) return "0";
    const bool neg = value < 0;
    const double a = std::fabs(value);
    std::string out = neg ? "-" : "";
    // Whole numbers below 1e15 have at most 15 digits and print exactly, without the detour
    // through Decimal.
    if (a < 1e15 && a == std::floor(a)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", a);
        return out + buf;
    }
    Decimal d = ToDecimal(a);
    // Very large and very small values switch to an exponent: 1e15 gives "1E+15" and 1.5e-10 gives
    // "1.5E-10".
    if (a >= 1e15 || a < 1e-9) {
        const int e = d.exponent - 1;
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        out += e < 0 ? "E-" : "E+";
        out += Pad(std::abs(e), 2);
        return out;
    }
    std::string ints, frac;
    // Asks for just enough decimals to show all significant digits: 1234.5 has 5 digits and
    // exponent 4, hence one. The bound at 0 serves values that lose their fraction at 15 digits,
    // such as 100000.0000000001, which has the single digit "1" and exponent 6.
    RoundDecimal(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent), ints, frac);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    out += ints.empty() ? "0" : ints;
    if (!frac.empty()) out += "." + frac;
    return out;
}

// Gives the code for a built-in format number, with Japanese currency and date forms. An unlisted
// id gives an empty string, which FormatNumberValue treats like General.
std::string BuiltinNumberFormat(int id) {
    switch (id) {
    case 0:
        return "General";
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
        return "#,##0";
    case 4:
        return "#,##0.00";
    case 5:
        return "\"¥\"#,##0;\"¥\"\\-#,##0";
    case 6:
        return "\"¥\"#,##0;[Red]\"¥\"\\-#,##0";
    case 7:
        return "\"¥\"#,##0.00;\"¥\"\\-#,##0.00";
    case 8:
        return "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00";
    case 9:
        return "0%";
    case 10:
        return "0.00%";
    case 11:
        return "0.00E+00";
    case 12:
        return "# ?/?";
    case 13:
        return "# ?\?/??";
    case 14:
        return "yyyy/m/d";
    case 15:
        return "d-mmm-yy";
    case 16:
        return "d-mmm";
    case 17:
        return "mmm-yy";
    case 18:
        return "h:mm AM/PM";
    case 19:
        return "h:mm:ss AM/PM";
    case 20:
        return "h:mm";
    case 21:
        return "h:mm:ss";
    case 22:
        return "yyyy/m/d h:mm";
    case 27:
    case 36:
    case 50:
    case 57:
        // The bracket adds no text. 1 May 2019 shows as "R1.5.1".
        return "[$-411]ge.m.d";
    case 28:
    case 29:
    case 51:
    case 54:
    case 58:
        return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 30:
        return "m/d/yy";
    case 31:
        return "yyyy\"年\"m\"月\"d\"日\"";
    case 32:
        return "h\"時\"mm\"分\"";
    case 33:
        return "h\"時\"mm\"分\"ss\"秒\"";
    case 34:
    case 52:
    case 55:
        return "yyyy\"年\"m\"月\"";
    case 35:
    case 53:
    case 56:
        return "m\"月\"d\"日\"";
    case 37:
        // The blank after the positive form takes the place of the closing parenthesis, so the
        // digits of both forms line up.
        return "#,##0 ;(#,##0)";
    case 38:
        return "#,##0 ;[Red](#,##0)";
    case 39:
        return "#,##0.00;(#,##0.00)";
    case 40:
        return "#,##0.00;[Red](#,##0.00)";
    case 41:
        // Four sections: positive, negative, zero and text. Each "_ " gives one blank and each "*
        // " nothing, so 1234 shows as "1,234" and zero as "-", with one blank on either side.
        return "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ";
    case 42:
        return "_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ";
    case 43:
        return "_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ";
    case 44:
        return "_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ ";
    case 45:
        return "mm:ss";
    case 46:
        return "[h]:mm:ss";
    case 47:
        return "mm:ss.0";
    case 48:
        return "##0.0E+0";
    case 49:
        return "@";
    default:
        return "";
    }
}

// Chooses the section for a value, formats its absolute value and adds the minus where the section
// does not account for the sign itself.
std::string FormatNumberValue(double value, std::string_view code, bool date1904) {
    if (!std::isfinite(value)) return "#NUM!";
    if (code.empty() || AsciiEqualNoCase(code, "General")) return FormatGeneral(value);
    std::vector<Section> secs = ParseSections(code);
    // A text section (one holding '@') takes no numbers.
    std::vector<const Section*> num;
    // Sections are numbered among those that take numbers, so the text section does not shift the
    // choice below. The pointers refer into secs, which must not change while they are in use.
    for (const Section& s : secs)
        if (!s.hasText || s.hasNumber || s.isDate) num.push_back(&s);
    if (num.empty()) return FormatGeneral(value);

    const bool conditional =
        num[0]->condition.present || (num.size() > 1 && num[1]->condition.present);
    const Section* chosen = num[0];
    // Starts from the one-section case, where the code says nothing about negatives: -5 under
    // "0.00" gives "-5.00".
    bool showMinus = value < 0;
    if (conditional) {
        // The first condition that holds wins, and a last section without one takes the rest:
        // under "[>=1000]#,##0;0.0" 5000 gives "5,000", while 500 fails the test and gives
        // "500.0".
        if (num[0]->condition.present && num[0]->condition.Test(value)) {
            chosen = num[0];
        } else if (num.size() > 1 && (num[1]->condition.present ? num[1]->condition.Test(value)
                                                                : !num[0]->condition.present)) {
            chosen = num[1];
        } else if (num.size() > 2) {
            chosen = num[2];
        } else if (num.size() == 2 && !num[1]->condition.present) {
            chosen = num[1];
        } else {
            // No section accepts the value, as for 5 under "[>100]0.00", so it is shown as
            // General.
            return FormatGeneral(value);
        }
        // A section picked for negative values by its condition writes its own sign.
        const Condition& c = chosen->condition;
        // Under "[<0](0);0" the value -5 gives "(5)". With a positive limit, as in "[<100]0", the
        // section also takes positive values, so the minus must stay to tell them apart.
        if (c.present && (c.op == "<" || c.op == "<=") && c.value <= 0) showMinus = false;
    } else if (value < 0 && num.size() >= 2) {
        // The second section is written for negatives and brings its own sign: -5 under "0;(0)"
        // gives "(5)".
        chosen = num[1];
        showMinus = false;
    } else if (value == 0 && num.size() >= 3) {
        // Tests the value itself, not its rounded form. With fewer than three sections zero uses
        // the first one.
        chosen = num[2];
    }
    if (chosen->isDate) {
        // A negative serial has no date, so the number is shown with its sign.
        if (value < 0) return FormatGeneral(value);
        return FormatWithSection(value, *chosen, date1904);
    }
    // The sign is taken off here because the decimal digits do not carry it.
    std::string text = FormatWithSection(std::fabs(value), *chosen, date1904);
    if (showMinus) {
        // No minus in front of a value that rounds to zero digits.
        if (text.find_first_of("123456789") != std::string::npos) text.insert(text.begin(), '-');
    }
    return text;
}

// Formats a cell that holds text. Number codes leave it unchanged unless they have a section for
// text.
std::string FormatTextValue(std::string_view text, std::string_view code) {
    if (code.empty()) return std::string(text);
    std::vector<Section> secs = ParseSections(code);
    const Section* textSec = nullptr;
    for (const Section& s : secs)
        if (s.hasText) textSec = &s;
    // A fourth section serves text even without an @; its literals then replace the text, so a
    // fourth section of "n/a" in quotes shows n/a for each text.
    if (!textSec && secs.size() >= 4) textSec = &secs[3];
    if (!textSec) return std::string(text);
    std::string out;
    // An @ stands for the text, and may occur more than once. Tokens other than literals have no
    // meaning for text and add nothing.
    for (const Token& k : textSec->tokens) {
        if (k.kind == Tok::At)
            out += text;
        else if (k.kind == Tok::Literal)
            out += k.text;
    }
    return out;
}
