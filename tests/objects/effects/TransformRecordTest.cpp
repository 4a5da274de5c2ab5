// Parameter records: round trips per kind, read values driving the next
// conversion, and damaged values in every field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "EffectsTestUtil.h"
#include "objects/effects/transforms/TextTransRotate.h"

namespace {

// The record's field types after y scale and letter height: i int32,
// h int16, b byte, f float.
std::string Layout(DWORD kind) {
    // Kinds 0 and 27 have no case here and fall to the empty default, so their records hold
    // nothing beyond y scale and letter height.
    switch (kind) {
    case 1:
    case 2:
    case 9:
    case 10:
        return "iiii";
    case 3:
    case 4:
        return "i";
    case 5:
    case 6:
        return "ii";
    case 7:
    case 8:
        return "iiiif";
    case 11:
    case 12:
    case 13:
    case 14:
        return "iiiii";
    case 15:
    case 16:
        return "hii";
    case 17:
    case 18:
    case 19:
    case 20:
        return "bii";
    case 21:
    case 22:
    case 23:
    case 24:
        return "iiii";
    case 25:
    case 26:
        return "iii";
    default:
        return "";
    }
}

size_t FieldSize(char c) {
    // The letters i and f share the 4-byte default. There is no case for an 8-byte double, so
    // callers count the scale themselves.
    return c == 'h' ? 2 : c == 'b' ? 1 : 4;
}

TEST(TextTransRecord, RoundTripPerKind) {
    for (DWORD kind = 0; kind <= 27; ++kind) {
        auto text = TransformedBox(kind, 1000, 200);
        CTextTransBase& t = *text->GetTransform();
        const std::vector<BYTE> bytes = StoreParams(t);
        // 8 bytes of y scale and 4 of letter height come first, and the fields follow without
        // padding: kind 15, "hii", makes 12 + 2 + 4 + 4 = 22 bytes.
        size_t expected = 12;
        for (char c : Layout(kind))
            expected += FieldSize(c);
        EXPECT_EQ(bytes.size(), expected) << kind;

        auto copy = MakeEffectText(kind, 1000, 200, kTallFont, BoxOutline(1000, 200));
        LoadParams(*copy->GetTransform(), bytes);
        // Stored again before Transform(), because a conversion may fill in the letter height and
        // so hide a value lost in reading.
        EXPECT_EQ(StoreParams(*copy->GetTransform()), bytes) << kind;
        ASSERT_TRUE(copy->GetTransform()->Transform()) << kind;
        const auto a = WorkingPoints(t), b = WorkingPoints(*copy->GetTransform());
        // Fatal on a mismatch, since the loop below indexes b by the size of a.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].x, b[i].x) << kind << " point " << i;
            EXPECT_EQ(a[i].y, b[i].y) << kind << " point " << i;
        }
    }
}

TEST(TextTransRecord, ReadParametersDriveTheNextConversion) {
    // Kind 3 read with 45 degrees turns by 45, not by its default 20.
    auto text = MakeEffectText(3, 1000, 200, kTallFont, BoxOutline(1000, 200));
    // 8 bytes of scale, 4 of letter height and the one int32 of kind 3.
    std::vector<BYTE> bytes(16);
    const double scale = 1.0;
    const int32_t height = 0, angle = 45;
    std::memcpy(bytes.data(), &scale, 8);
    std::memcpy(bytes.data() + 8, &height, 4);
    std::memcpy(bytes.data() + 12, &angle, 4);
    LoadParams(*text->GetTransform(), bytes);
    ASSERT_TRUE(text->GetTransform()->Transform());
    const POINT p = ConvertCentred(*text->GetTransform(), {100, 0});
    // 100 * cos 45° is 70.7, and the expected 70 shows the fraction is dropped, not rounded. The
    // default of 20 degrees would give an x of about 94.
    EXPECT_EQ(p.x, 70);
    EXPECT_EQ(p.y, 70);
    // A negative letter height from a file counts as not yet known.
    auto fit = MakeEffectText(1, 1000, 200, 400, BoxOutline(1000, 141));
    // 12 bytes plus the four int32 fields of kind 1, which all stay zero.
    std::vector<BYTE> rec(28, 0);
    const int32_t negative = -50;
    std::memcpy(rec.data(), &scale, 8);
    std::memcpy(rec.data() + 8, &negative, 4);
    LoadParams(*fit->GetTransform(), rec);
    EXPECT_EQ(fit->GetTransform()->GetLetterHeight(), 0);
    ASSERT_TRUE(fit->GetTransform()->Transform());
    // The conversion fills in the unknown height. 141 is the height given to the box, and also
    // what a font size of 400 tenths of a point comes to: 400 * 254 / 720 = 141.1 tenths of a
    // millimetre.
    EXPECT_EQ(fit->GetTransform()->GetLetterHeight(), 141);
}

TEST(TextTransRecord, SignsAreWrittenBackAsRead) {
    for (DWORD kind : {11u, 21u, 25u}) {
        auto text = MakeEffectText(kind, 1000, 200, kTallFont, BoxOutline(1000, 200));
        // Four bytes a field holds only because these three kinds have nothing but int32 fields. A
        // kind with h, b or f in its layout would need FieldSize.
        std::vector<BYTE> rec(12 + 4 * Layout(kind).size(), 0);
        // Neither 1 nor -1, so a transform that reduced the field to a plain sign, on reading or
        // while converting, would be caught.
        const int32_t sign = -7;
        std::memcpy(rec.data() + 12, &sign, 4);
        LoadParams(*text->GetTransform(), rec);
        ASSERT_TRUE(text->GetTransform()->Transform());
        const auto out = StoreParams(*text->GetTransform());
        int32_t stored;
        std::memcpy(&stored, out.data() + 12, 4);
        EXPECT_EQ(stored, -7) << kind;
    }
}

// Every kind, frames without room, font size 0, and NaN, infinities and the
// ends of the int range in each field: no undefined behaviour (the sanitizers
// watch), and a failed conversion is never valid.
TEST(TextTransRecord, DamagedValuesAndDegenerateFrames) {
    const double doubles[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e300};
    const int64_t ints[] = {INT32_MAX, INT32_MIN, -1, 0};
    const SIZE frames[] = {{0, 0}, {1, 1}, {1, 700}, {700, 1}};
    int runs = 0;
    for (DWORD kind = 0; kind <= 27; ++kind) {
        // The leading "di" stands for scale and letter height, so these are damaged too, even for
        // the kinds without parameters of their own.
        const std::string layout = "di" + Layout(kind);
        for (size_t field = 0; field < layout.size(); ++field) {
            for (int v = 0; v < 4; ++v) {
                std::vector<BYTE> rec;
                for (size_t f = 0; f < layout.size(); ++f) {
                    const char c = layout[f];
                    // One field is damaged at a time and the others keep plausible values, so that
                    // a bad neighbour cannot stop the conversion before the field under test is
                    // used.
                    const bool bad = f == field;
                    auto put = [&rec](const void* p, size_t n) {
                        const BYTE* b = static_cast<const BYTE*>(p);
                        rec.insert(rec.end(), b, b + n);
                    };
                    if (c == 'd') {
                        const double d = bad ? doubles[v] : 1.0;
                        put(&d, 8);
                    } else if (c == 'f') {
                        const float fl = bad ? static_cast<float>(doubles[v]) : 0.5f;
                        put(&fl, 4);
                    } else if (c == 'i') {
                        const int32_t i = bad ? static_cast<int32_t>(ints[v]) : 40;
                        put(&i, 4);
                    } else if (c == 'h') {
                        // The shift carries the int32 ends over to int16: INT32_MAX >> 16 is 32767
                        // and INT32_MIN >> 16 is -32768. A plain cast would leave just -1 and 0.
                        const int16_t h = bad ? static_cast<int16_t>(ints[v] >> 16) : 40;
                        put(&h, 2);
                    } else {
                        // The cast keeps the low byte, so the four values come down to 255, 0, 255
                        // and 0.
                        const BYTE b = bad ? static_cast<BYTE>(ints[v]) : 1;
                        put(&b, 1);
                    }
                }
                for (const SIZE& frame : frames) {
                    // A new text for each frame, as the drag below may change the parameters that
                    // were read.
                    auto text = MakeEffectText(kind, frame.cx, frame.cy, 0, BoxOutline(30, 12, 2));
                    CTextTransBase& t = *text->GetTransform();
                    LoadParams(t, rec);
                    bool converted = false;
                    const bool ok = t.Transform(&converted);
                    // Checked one way only: damaged input may still convert, but a failure must
                    // leave the transform invalid.
                    if (!ok) {
                        EXPECT_FALSE(t.IsValid()) << kind;
                    }
                    t.DrawRubber(nullptr);
                    // A drag on whatever the rubber band left.
                    POINT p{1, 1};
                    t.BeginTrack(0, &p);
                    t.DoTrack(nullptr, &p);
                    t.EndTrack(0, &p);
                    // Converts once more from the parameters the drag left behind. Either result
                    // will do.
                    t.Transform();
                    t.HitTestExtent({0, 0});
                    ++runs;
                }
            }
        }
    }
    // Guards against loops that run empty. The layouts have 148 fields in all, and with 4 values
    // and 4 frames each that makes 2368 runs.
    EXPECT_GT(runs, 1000);
}

} // namespace
