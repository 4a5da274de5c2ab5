// EAN-13, EAN-8, UPC-E, their add-ons and the compound forms.
#include "barcodelib/BarcodeEncoders.h"

namespace barcodelib {

namespace {

// Set A widths, space first; set B is the same run reversed.
constexpr int8_t kSetA[10][4] = {{3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1},
                                 {1, 1, 3, 2}, {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2},
                                 {1, 2, 1, 3}, {3, 1, 1, 2}};

// 'A' odd, 'B' even.
constexpr const char* kEan13LeftParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                              "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Indexed by the check digit, which a UPC-E symbol carries solely through this choice of sets.
constexpr const char* kUpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                         "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// Indexed by the two-digit number modulo 4.
constexpr const char* kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};
// Indexed by the weighted sum that EncodeAddOn5 forms from the five digits.
constexpr const char* kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                           "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// Step codes of the compound forms, after their leading normal guard.
constexpr int kStepB = 0, kStepA = 1, kStepCentre = 2, kStepGuard = 3, kStepUpcEEnd = 4,
              kStepWideGuard = 5, kStepSeparator = 6, kStepEnd = -1;
// Each 0 or 1 takes one digit from the text and each 6 takes one '.', so a row also fixes the
// length of the text. This one takes 14 digits and one '.', 15 characters.
constexpr int8_t kSteps59[] = {1, 1, 1, 0, 0, 0, 4, 6, 3, 1, 1, 0, 0, 2, 0, 0, 0, 0, 3, -1};
constexpr int8_t kSteps60[] = {1, 1, 1, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 3,
                               6, 3, 1, 0, 0, 1, 2, 1, 1, 1, 1, 3, -1};
constexpr int8_t kSteps61[] = {1, 1, 1, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 3, 6, 3, 0,
                               1, 1, 0, 4, 6, 3, 1, 0, 1, 0, 2, 1, 1, 1, 1, 3, -1};
constexpr int8_t kSteps62[] = {1, 1, 1, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 3, 6, 3, 1, 0, 1, 0,
                               2, 1, 1, 0, 0, 3, 6, 3, 0, 1, 0, 1, 2, 1, 1, 1, 1, 3, -1};
constexpr int8_t kSteps63[] = {1, 1, 1, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 3, 6, 3,
                               0, 1, 0, 1, 2, 1, 1, 1, 1, 3, 6, 3, 0, 1, 1, 0,
                               4, 6, 3, 1, 1, 0, 0, 2, 1, 1, 0, 0, 3, -1};

// One row per compound type. `steps`, `parities` and `stretches` describe the same text and have
// to be changed together.
struct CompoundForm {
    // Must end with kStepEnd, which is what stops the loop in EncodeEanSteps.
    const int8_t* steps;
    // One '0' or '1' per digit step. It is stored because it does not follow from the set alone:
    // left of a centre guard set A gives 1 and set B gives 0, right of it the values are the other
    // way round.
    const char* parities;
    int elements;
    // Position stretches that each end with a check digit.
    int stretches[3][2];
    // Needed because unused stretches are zero-filled and would otherwise look like a stretch from
    // 0 to 0.
    int stretchCount;
};

constexpr CompoundForm kCompoundForms[5] = {
    {kSteps59, "11100011001111", 77, {{0, 14}}, 1},
    {kSteps60, "11100000000010010000", 103, {{0, 11}, {13, 20}}, 2},
    {kSteps61, "111000000000011010100000", 129, {{0, 11}, {13, 25}}, 2},
    {kSteps62, "1110000000001010001101010000", 147, {{0, 11}, {13, 20}, {22, 29}}, 3},
    {kSteps63, "11100000000001010000011011000011", 173, {{0, 11}, {13, 20}, {22, 34}}, 3},
};

// The type number minus 59 is the table index, so the rows of kCompoundForms must stay in type
// order.
const CompoundForm* FindCompound(int32_t type) {
    if (type < kTypeCompoundFirst || type > kTypeCompoundLast) return nullptr;
    return &kCompoundForms[type - kTypeCompoundFirst];
}

// The encoders never trust a text that did not come from CheckBarcode.
int DigitAt(std::string_view text, size_t i) {
    // The bounds test comes first, so an index past the end gives -1 without a read.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    return text[i] - '0';
}

// True for an empty text as well; callers check the length separately.
bool AllDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digit 0 is 3,2,1,1 in set A and 1,1,2,3 in set B. The same set A run serves the right half of a
// symbol: the five centre elements switch colours, so a digit there begins with a bar. `digit`
// must be 0-9.
void PutDigit(WidthSink& w, int digit, bool setB) {
    const int8_t* widths = kSetA[digit];
    for (int i = 0; i < 4; ++i)
        w.Put(setB ? widths[3 - i] : widths[i]);
}

// `guard` is the value stored for each guard element. BarEncode passes 1, a real width, or -1 as a
// marker, while the module totals count one module per guard element in both cases.
void PutGuard(WidthSink& w, int elements, int32_t guard) {
    for (int i = 0; i < elements; ++i)
        w.Put(guard);
}

constexpr int kNormalGuard = 3, kCentreGuard = 5, kUpcEEndGuard = 6;

// The length alone selects the encoder. EncodeMainAndAddOn has already matched it against the
// type, so a valid call does not reach the default.
int32_t EncodeMain(std::string_view main, int32_t guard, WidthSink& w, WidthSink& p) {
    switch (main.size()) {
    case 6:
        return EncodeUpcE(main, guard, w, p);
    case 8:
        return EncodeEan8(main, guard, w, p);
    case 13:
        return EncodeEan13(main, guard, w, p);
    default:
        return -1;
    }
}

size_t MainLengthOf(int32_t type) {
    switch (type) {
    case kTypeUpcEAddOn2:
    case kTypeUpcEAddOn5:
        return 6;
    case kTypeEan8AddOn2:
    case kTypeEan8AddOn5:
        return 8;
    default:
        return 13;
    }
}

// Main symbol, the 9-module gap, then the add-on.
int32_t EncodeMainAndAddOn(int32_t type, std::string_view text, size_t addOnLength, int32_t guard,
                           WidthSink& w, WidthSink& p, bool fiveDigits) {
    std::string_view main, addOn;
    if (!SplitAddOn(text, main, addOn) || addOn.size() != addOnLength) return -1;
    if (main.size() != MainLengthOf(type)) return -1;
    // Both parts are checked before anything is written, so a bad add-on does not leave a main
    // symbol behind.
    if (!AllDigits(main)) return -11;
    if (!AllDigits(addOn)) return -11;
    int32_t mainModules = EncodeMain(main, guard, w, p);
    if (mainModules < 0) return mainModules;
    // The gap and the add-on continue over the main symbol's end marks.
    w.Rewind();
    // The parity end mark has to go too, otherwise a reader of the array would stop before the
    // add-on's entries.
    p.Rewind();
    // The gap is a single element of width 9. For EAN-13 with two digits the elements are 59 + 1 +
    // 13 = 73.
    w.Put(9);
    int32_t addOnModules = fiveDigits ? EncodeAddOn5(addOn, w, p) : EncodeAddOn2(addOn, w, p);
    if (addOnModules < 0) return addOnModules;
    return mainModules + 9 + addOnModules;
}

} // namespace

// Weights run 3, 1, 3, 1 from the right, so the same code serves every length. "1234567" sums to
// 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60, giving 0.
int EanCheckDigit(std::string_view digits, bool endsWithCheckPosition) {
    size_t count = digits.size();
    if (endsWithCheckPosition) {
        // Without this test the decrement would wrap an unsigned zero round to a huge count.
        if (count == 0) return -1;
        --count;
    }
    int sum = 0;
    bool weighThree = true;
    for (size_t i = count; i-- > 0;) {
        int d = DigitAt(digits, i);
        if (d < 0) return -1;
        sum += weighThree ? 3 * d : d;
        weighThree = !weighThree;
    }
    // The outer modulo turns the 10 that a sum ending in 0 would give into digit 0.
    return (10 - sum % 10) % 10;
}

// Both results are views into `text` and last only as long as it does. A second '.' stays in
// `addOn`, where the digit check of EncodeMainAndAddOn rejects it.
bool SplitAddOn(std::string_view text, std::string_view& main, std::string_view& addOn) {
    size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    // Built directly: substr would pull in the C++ library's exceptions.
    main = std::string_view(text.data(), dot);
    addOn = std::string_view(text.data() + dot + 1, text.size() - dot - 1);
    return true;
}

void WriteStepPartCheckDigit(int32_t type, char* text, size_t length) {
    const CompoundForm* form = FindCompound(type);
    if (!form) return;
    for (int s = 0; s < form->stretchCount; ++s) {
        size_t first = static_cast<size_t>(form->stretches[s][0]);
        size_t last = static_cast<size_t>(form->stretches[s][1]);
        // The stretches are in ascending order, so once one lies beyond the text the later ones do
        // too.
        if (last >= length) return;
        // The longest stretch in the table spans 15 characters, so the buffer has room to spare.
        char gathered[40];
        size_t n = 0;
        for (size_t i = first; i <= last && n < sizeof gathered; ++i)
            if (text[i] != '.') gathered[n++] = text[i];
        // The character at `last` is passed along but left out of the sum, so any digit may hold
        // the place. In type 59 the stretch crosses the '.', and one check digit covers both
        // parts.
        int check = EanCheckDigit(std::string_view(gathered, n), true);
        // On a failed sum the text stays as it was; the function reports nothing to its caller.
        if (check >= 0) text[last] = static_cast<char>('0' + check);
    }
}

// Returns an empty view for types outside 59-63, which ParityCapacity relies on to give them no
// room.
std::string_view CompoundParities(int32_t type) {
    const CompoundForm* form = FindCompound(type);
    return form ? std::string_view(form->parities) : std::string_view();
}

// Encodes the thirteenth digit as it stands and does not verify it; computing it is CheckBarcode's
// part.
int32_t EncodeEan13(std::string_view text, int32_t guard, WidthSink& w, WidthSink& p) {
    if (text.size() != 13) return -1;
    if (!AllDigits(text)) return -11;
    // The first digit gets no elements of its own and is expressed by the sets of the next six: a
    // leading 4 selects "ABAABB".
    const char* parity = kEan13LeftParity[text[0] - '0'];
    PutGuard(w, kNormalGuard, guard);
    for (int i = 1; i <= 6; ++i) {
        bool setB = parity[i - 1] == 'B';
        PutDigit(w, text[i] - '0', setB);
        p.Put(setB ? 0 : 1);
    }
    PutGuard(w, kCentreGuard, guard);
    for (int i = 7; i <= 12; ++i) {
        PutDigit(w, text[i] - '0', false);
        // Right-half digits use the set A widths yet report parity 0, so an entry does not simply
        // name the set.
        p.Put(0);
    }
    PutGuard(w, kNormalGuard, guard);
    w.Finish();
    p.Finish();
    // 3 + 6 * 7 + 5 + 6 * 7 + 3 modules.
    return 95;
}

// No digit is hidden in the parity here: all eight are drawn, four on each side, with fixed
// entries 1 and 0. The total is 3 + 28 + 5 + 28 + 3 = 67.
int32_t EncodeEan8(std::string_view text, int32_t guard, WidthSink& w, WidthSink& p) {
    if (text.size() != 8) return -1;
    if (!AllDigits(text)) return -11;
    PutGuard(w, kNormalGuard, guard);
    for (int i = 0; i < 4; ++i) {
        PutDigit(w, text[i] - '0', false);
        p.Put(1);
    }
    PutGuard(w, kCentreGuard, guard);
    for (int i = 4; i < 8; ++i) {
        PutDigit(w, text[i] - '0', false);
        p.Put(0);
    }
    PutGuard(w, kNormalGuard, guard);
    w.Finish();
    p.Finish();
    return 67;
}

// Takes the six digits without number system or check digit. They are expanded to the 11-digit
// UPC-A number just to compute the check digit, which then picks the parity row; the bars come
// from the six digits themselves.
int32_t EncodeUpcE(std::string_view text, int32_t guard, WidthSink& w, WidthSink& p) {
    if (text.size() != 6) return -1;
    if (!AllDigits(text)) return -11;
    const char* d = text.data();
    char upcA[11];
    // The copy has no bounds check, so each list below must hold exactly 11 characters.
    auto fill = [&upcA](std::initializer_list<char> digits) {
        size_t i = 0;
        for (char c : digits)
            upcA[i++] = c;
    };
    // The last digit tells where the suppressed zeros belong. "123450" expands to 01200000345,
    // whose check digit is 5, so the row is "BAABBA".
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        fill({'0', d[0], d[1], d[5], '0', '0', '0', '0', d[2], d[3], d[4]});
        break;
    case '3':
        fill({'0', d[0], d[1], d[2], '0', '0', '0', '0', '0', d[3], d[4]});
        break;
    case '4':
        fill({'0', d[0], d[1], d[2], d[3], '0', '0', '0', '0', '0', d[4]});
        break;
    default:
        fill({'0', d[0], d[1], d[2], d[3], d[4], '0', '0', '0', '0', d[5]});
        break;
    }
    int check = EanCheckDigit(std::string_view(upcA, 11), false);
    const char* parity = kUpcEParity[check];
    PutGuard(w, kNormalGuard, guard);
    for (int i = 0; i < 6; ++i) {
        bool setB = parity[i] == 'B';
        PutDigit(w, d[i] - '0', setB);
        p.Put(setB ? 0 : 1);
    }
    // One six-element guard closes the symbol; there is no centre guard. That gives 3 + 6 * 4 + 6
    // = 33 elements and 3 + 42 + 6 = 51 modules.
    PutGuard(w, kUpcEEndGuard, guard);
    w.Finish();
    p.Finish();
    return 51;
}

int32_t EncodeAddOn2(std::string_view text, WidthSink& w, WidthSink& p) {
    if (text.size() != 2) return -1;
    if (!AllDigits(text)) return -11;
    int value = (text[0] - '0') * 10 + (text[1] - '0');
    // "53" leaves remainder 1 and so uses "AB".
    const char* parity = kAddOn2Parity[value % 4];
    // The add-on's own guard 1,1,2 and the 1,1 between digits are written as real widths, whatever
    // guard value the main symbol uses.
    w.Put(1);
    w.Put(1);
    w.Put(2);
    for (int i = 0; i < 2; ++i) {
        if (i > 0) {
            w.Put(1);
            w.Put(1);
        }
        bool setB = parity[i] == 'B';
        PutDigit(w, text[i] - '0', setB);
        p.Put(setB ? 0 : 1);
    }
    w.Finish();
    p.Finish();
    return 20;
}

int32_t EncodeAddOn5(std::string_view text, WidthSink& w, WidthSink& p) {
    if (text.size() != 5) return -1;
    if (!AllDigits(text)) return -11;
    int d[5];
    for (int i = 0; i < 5; ++i)
        d[i] = text[i] - '0';
    // "51299" gives 3 * (5 + 2 + 9) + 9 * (1 + 9) = 138, so row 8, "ABAAB", is used.
    int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
    const char* parity = kAddOn5Parity[check];
    w.Put(1);
    w.Put(1);
    w.Put(2);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            w.Put(1);
            w.Put(1);
        }
        bool setB = parity[i] == 'B';
        PutDigit(w, d[i], setB);
        p.Put(setB ? 0 : 1);
    }
    w.Finish();
    p.Finish();
    return 47;
}

int32_t EncodeWithAddOn2(int32_t type, std::string_view text, int32_t guard, WidthSink& w,
                         WidthSink& p) {
    return EncodeMainAndAddOn(type, text, 2, guard, w, p, false);
}

int32_t EncodeWithAddOn5(int32_t type, std::string_view text, int32_t guard, WidthSink& w,
                         WidthSink& p) {
    return EncodeMainAndAddOn(type, text, 5, guard, w, p, true);
}

// Interprets the form's step row: digit and separator steps consume the text through `next`, guard
// steps just write. The sets come from the row and not from the digits, and check digits are taken
// as they stand.
int32_t EncodeEanSteps(int32_t type, std::string_view text, int32_t guard, WidthSink& w,
                       WidthSink& p) {
    const CompoundForm* form = FindCompound(type);
    if (!form) return -1;
    constexpr size_t kMaxElements = 173;
    int32_t modules = kNormalGuard;
    PutGuard(w, kNormalGuard, guard);
    size_t next = 0;
    for (const int8_t* step = form->steps;; ++step) {
        // 173 elements is the size of the longest form, so this ends the loop should a step row
        // run on.
        if (w.Count() > kMaxElements) return -1;
        switch (*step) {
        case kStepB:
        case kStepA: {
            int digit = DigitAt(text, next++);
            // `next` has already moved on, so a value above the text size means that the text
            // ended (-1); otherwise the character is no digit (-11).
            if (digit < 0) return next > text.size() ? -1 : -11;
            PutDigit(w, digit, *step == kStepB);
            modules += 7;
            break;
        }
        case kStepCentre:
            PutGuard(w, kCentreGuard, guard);
            modules += 5;
            break;
        case kStepGuard:
            PutGuard(w, kNormalGuard, guard);
            modules += 3;
            break;
        case kStepUpcEEnd:
            PutGuard(w, kUpcEEndGuard, guard);
            modules += 6;
            break;
        case kStepWideGuard:
            if (next++ >= text.size()) return -1;
            PutGuard(w, 4, guard);
            w.Put(8);
            modules += 12;
            break;
        case kStepSeparator:
            // The '.' must stand exactly where the form separates two parts. It is drawn as one
            // element of width 7.
            if (next >= text.size() || text[next] != '.') return -1;
            ++next;
            w.Put(7);
            modules += 7;
            break;
        case kStepEnd:
            // A text with characters left over is not this form.
            if (next != text.size()) return -1;
            // The parities are written after the widths are known to fit.
            if (!w.Finish()) return -1;
            for (const char* c = form->parities; *c; ++c)
                p.Put(*c - '0');
            p.Finish();
            return modules;
        default:
            return -1;
        }
    }
}

} // namespace barcodelib
