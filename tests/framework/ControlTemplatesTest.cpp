// The control templates, the delayed change report and the numeric edits.
#include "framework/MfcCcT.h"
#include "framework/controls/NumEdit2.h"
#include "framework/controls/NumText.h"
#include "framework/dialogs/VRNPropertyPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A parent that records the delayed reports and the notifications it gets.
class ReportParent : public CWnd {
public:
    // Pairs of wParam and lParam; the delay tests expect the timer id in the first and the control
    // id in the second.
    std::vector<std::pair<WPARAM, LPARAM>> reports;
    std::vector<std::pair<int, UINT>> commands;
    ReportParent() {
        MapMessage(WM_VRN_DELAYED_CHANGE, [this](WPARAM w, LPARAM l) -> LRESULT {
            reports.emplace_back(w, l);
            return 0;
        });
        CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr);
    }
    // Destroys the window while the vectors and the OnCmdMsg override still exist, since members
    // go away after this body has run.
    ~ReportParent() override { DestroyWindow(); }
    // What reaches the parent's own map: reflected notifications the
    // control consumed never get here.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        // Command UI queries and calls that carry extra data stay out of the record, yet they too
        // go on to CWnd, so recording changes no routing.
        if (code != CN_UPDATE_COMMAND_UI && !extra)
            commands.emplace_back(static_cast<int>(id), static_cast<UINT>(code));
        return CWnd::OnCmdMsg(id, code, extra, info);
    }
    size_t Count(UINT code) const {
        size_t n = 0;
        for (const auto& c : commands)
            n += c.second == code;
        return n;
    }
};

constexpr RECT kEditRect{10, 10, 110, 30};

// Rows hold text, decimals and the expected integer, separated by tabs. An expectation at an int32
// limit also accepts Above or Below, and such a row is not counted. The closing check on more than
// 2900 compared rows keeps a shortened data file from passing unnoticed.
TEST(NumberText, ScaledReadingAgreesWithDecimalArithmetic) {
    std::ifstream in(LUMORA_SOURCE_DIR "/tests/framework/data/number-oracle.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string text, decimals, expected;
        std::getline(fields, text, '\t');
        std::getline(fields, decimals, '\t');
        std::getline(fields, expected, '\t');
        int32_t v = 0;
        const ScaledRead r = ReadScaledNumber(text, std::stoi(decimals), ScaledRounding::Floor, &v);
        const long long want = std::stoll(expected);
        if (want == INT32_MAX && r == ScaledRead::Above) continue;
        if (want == INT32_MIN && r == ScaledRead::Below) continue;
        ASSERT_EQ(r, ScaledRead::Number) << text;
        EXPECT_EQ(v, want) << '"' << text << "\" with " << decimals;
        ++rows;
    }
    EXPECT_GT(rows, 2900);
}

TEST(NumberText, AtofForms) {
    struct Case {
        const char* text;
        int decimals;
        ScaledRounding rounding;
        ScaledRead read;
        int32_t value;
    };
    // Scaling comes before rounding: "-1.25" with one decimal is -12.5, and TowardZero makes it
    // -12. "-1e-400" floors to -1 although a double would have underflowed to zero, so the sign of
    // a tiny remainder has to survive the reading.
    const Case cases[] = {
        {"  12.5e1x", 0, ScaledRounding::Floor, ScaledRead::Number, 125},
        {"1e", 1, ScaledRounding::Floor, ScaledRead::Number, 10},
        {"0x1A", 0, ScaledRounding::Floor, ScaledRead::Number, 26},
        {"-inf", 0, ScaledRounding::Floor, ScaledRead::Below, 0},
        {"INFINITY", 2, ScaledRounding::Floor, ScaledRead::Above, 0},
        {"nan", 2, ScaledRounding::Floor, ScaledRead::Number, 0},
        {"99999999999", 0, ScaledRounding::Floor, ScaledRead::Above, 0},
        {"-2147483648", 0, ScaledRounding::Floor, ScaledRead::Number, INT32_MIN},
        {"2147483647.9", 0, ScaledRounding::Floor, ScaledRead::Number, INT32_MAX},
        {"-1.25", 1, ScaledRounding::TowardZero, ScaledRead::Number, -12},
        {"-0.05", 1, ScaledRounding::TowardZero, ScaledRead::Number, 0},
        {"2.3", 1, ScaledRounding::TowardZero, ScaledRead::Number, 23},
        {"1e-400", 0, ScaledRounding::Floor, ScaledRead::Number, 0},
        {"-1e-400", 0, ScaledRounding::Floor, ScaledRead::Number, -1},
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ReadScaledNumber(c.text, c.decimals, c.rounding, &v), c.read) << c.text;
        if (c.read == ScaledRead::Number) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Surplus decimals are cut and missing ones filled: with two decimals "12.345" gives 1234 and "7"
// gives 700. Letters are skipped, a second minus does not cancel the first, a minus after the
// digits is ignored, and too large a number stops at INT32_MAX.
TEST(NumberText, FixedPointDigitsAndFormatting) {
    const struct {
        const char* text;
        int decimals;
        int32_t value;
    } cases[] = {
        {"12.345", 2, 1234}, {"7", 2, 700},      {"-0.5", 3, -500}, {"1a2", 0, 12},
        {"--3", 0, -3},      {"1.2.34", 1, 123}, {"", 2, 0},        {"99999999999", 0, INT32_MAX},
        {"3-", 0, 3},        {"0.330", 3, 330},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFixedDigits(c.text, c.decimals), c.value) << c.text;
    EXPECT_EQ(FormatScaled(330, 3), "0.330");
    EXPECT_EQ(FormatScaled(-5, 1), "-0.5");
    EXPECT_EQ(FormatScaled(42, 0), "42");
}

TEST(NumMfcCtrl, ReadsClampsWrapsAndThrows) {
    ReportParent parent;
    CNumMfcEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, kEditRect, &parent, 100));
    edit.SetDecimals(2);
    // In binary floating point 4.35 times 100 falls just below 435, so flooring a double product
    // would give 434 here.
    edit.SetWindowText("4.35");
    EXPECT_EQ(edit.GetValue(), 435);
    edit.SetDecimals(1);
    edit.m_min = -100;
    // With one decimal, -0.05 is -0.5 units and floors to -1, while 1e9 stops at the upper limit.
    // Text without a number reads as 0.
    for (auto [text, v] : {std::pair{"2.49", 24}, {"-0.05", -1}, {"abc", 0}, {"1e9", 1000}}) {
        edit.m_max = 1000;
        edit.SetWindowText(text);
        EXPECT_EQ(edit.GetValue(), v) << text;
    }

    // With limits 1 and 50, a value outside stops at the nearer limit without wrap and comes back
    // at the opposite one with it.
    const struct {
        bool wrap;
        const char* text;
        int32_t value;
    } range[] = {
        {false, "0", 1}, {false, "51", 50}, {true, "0", 50}, {true, "51", 1}, {true, "7", 7}};
    edit.SetDecimals(0);
    edit.m_min = 1;
    edit.m_max = 50;
    for (const auto& c : range) {
        edit.m_wrap = c.wrap;
        edit.SetWindowText(c.text);
        EXPECT_EQ(edit.GetValue(), c.value) << c.text << " wrap " << c.wrap;
    }
    // m_wrap is still true from the last row, so throwing must win over wrapping. The exception
    // carries the value as read, 60.
    edit.m_throw = true;
    edit.SetWindowText("60");
    try {
        edit.GetValue();
        ADD_FAILURE() << "no range error";
    } catch (const std::range_error& e) {
        const auto& err = dynamic_cast<const numctrl_rangeerror&>(e);
        EXPECT_EQ(err.m_value, 60);
        EXPECT_EQ(err.m_code, 1);
    }
    edit.m_throw = false;
    edit.SetDecimals(2);
    edit.m_max = 100000;
    edit.SetValue(1234);
    EXPECT_EQ(edit.GetWindowText(), "12.34");
}

TEST(MfcComboBoxT, PrefixSelectionAndEditText) {
    ReportParent parent;
    CMfcComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, {10, 10, 110, 100}, &parent, 101));
    for (const char* s : {"2.0", "2.5", "3.0"})
        combo.AddString(s);
    // "2" is a prefix of two items; the first in the list wins and the value text becomes that
    // whole item.
    combo.SetValueText("2");
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetValueText(), "2.0");
    combo.SetValueText("2.5");
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.SetValueText("7");
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.GetValueText(), "7");
    EXPECT_EQ(combo.SelectString("3"), 2);
    EXPECT_EQ(combo.SelectString("9"), -1);

    combo.SetCurSel(-1);
    combo.SetWindowText("3.0");
    // The result is the selection found on entry, so this gives -1 although the call selects the
    // item matching the edit text. "zz" matches nothing and ends on index 0, which the next call
    // returns.
    EXPECT_EQ(combo.ReadOrSelect(1), -1);
    EXPECT_EQ(combo.GetCurSel(), 2);
    combo.SetCurSel(-1);
    combo.SetWindowText("zz");
    EXPECT_EQ(combo.ReadOrSelect(1), -1);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.ReadOrSelect(1), 0);

    // Without a window the answer is 0, the same number as the first item's index, so 0 alone does
    // not prove a match.
    CMfcComboBox windowless;
    EXPECT_EQ(windowless.SelectString("2"), 0);
}

TEST(DelayCtrl, OneReportPerBurstAndNoneAfterClosing) {
    ReportParent parent;
    auto edit = std::make_unique<CDelayEdit>();
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, kEditRect, &parent, 1665));
    // The last change comes at 400 ms and the loop ends at 600 ms. Another 499 ms makes 699 ms
    // since that change, and the final 1 ms completes a delay of 700 ms, which every change starts
    // afresh.
    for (const char* t : {"a", "ab", "abc"}) {
        edit->SetWindowText(t);
        AdvanceTimerClock(200);
    }
    EXPECT_TRUE(parent.reports.empty());
    EXPECT_EQ(edit->m_delay.KeptText(), "abc");
    AdvanceTimerClock(499);
    EXPECT_TRUE(parent.reports.empty());
    AdvanceTimerClock(1);
    ASSERT_EQ(parent.reports.size(), 1u);
    EXPECT_EQ(parent.reports[0].first, CDelayCtrl::kTimerId);
    EXPECT_EQ(parent.reports[0].second, 1665);
    AdvanceTimerClock(2000);
    EXPECT_EQ(parent.reports.size(), 1u);
    // EN_UPDATE is the control's own: the parent still sees EN_CHANGE.
    EXPECT_EQ(parent.Count(EN_UPDATE), 0u);
    EXPECT_EQ(parent.Count(EN_CHANGE), 3u);

    edit->SetWindowText("abcd");
    AdvanceTimerClock(300);
    edit->DestroyWindow();
    AdvanceTimerClock(1000);
    EXPECT_EQ(parent.reports.size(), 1u);

    // A combo box keeps its selected item's text; an unbound record ignores everything.
    CDelayComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, {10, 40, 110, 140}, &parent, 7));
    combo.AddString("10%");
    combo.SetCurSel(0);
    // Selecting an item by program sends the parent no selection notification in Win32, so the
    // delay is started by hand.
    combo.m_delay.Restart();
    EXPECT_EQ(combo.m_delay.KeptText(), "10%");
    AdvanceTimerClock(700);
    ASSERT_EQ(parent.reports.size(), 2u);
    EXPECT_EQ(parent.reports[1].second, 7);
    CDelayCtrl unbound;
    unbound.Restart();
    unbound.Cancel();
    unbound.OnTimer();
    EXPECT_FALSE(unbound.IsPending());
}

TEST(DelayCtrl, TemplateControlsBindWhenSubclassed) {
    ReportParent parent;
    HWND h = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.m_hWnd,
                            reinterpret_cast<HMENU>(1665), nullptr, nullptr);
    CDelayEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(h));
    EXPECT_TRUE(edit.m_delay.IsBound());
    edit.SetWindowText("x");
    AdvanceTimerClock(700);
    EXPECT_EQ(parent.reports.size(), 1u);
    // The edit object dies before the parent, but its native window lives until the parent goes,
    // so the two must be separated here.
    edit.UnsubclassWindow();
}

// An edit and its up-down buddy as a dialog would create them.
struct NumPair {
    // Declared first so that its window exists when the constructor body creates the children,
    // which are destroyed along with it.
    ReportParent parent;
    HWND edit = nullptr;
    HWND spin = nullptr;
    explicit NumPair(bool spinNext = true) {
        edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.m_hWnd,
                              reinterpret_cast<HMENU>(1200), nullptr, nullptr);
        spin = CreateWindowEx(0, spinNext ? "msctls_updown32" : "Static", "", WS_CHILD | WS_VISIBLE,
                              80, 0, 16, 20, parent.m_hWnd, reinterpret_cast<HMENU>(1201), nullptr,
                              nullptr);
    }
};

TEST(NumEdit2, FixedPointValueReportAndSpin) {
    NumPair p;
    CNumEdit2 edit;
    ASSERT_TRUE(edit.SubclassWindow(p.edit));
    ASSERT_EQ(edit.m_spin.m_hWnd, p.spin);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(p.spin, UDM_GETBUDDY, 0, 0)), p.edit);
    edit.m_decimals = 3;
    edit.m_min = 0;
    edit.m_max = 5000;
    edit.m_accelExponent = 1;
    edit.UpdateSpinRange();
    edit.SetAccel();
    UDACCEL accel[4] = {};
    // The buffer has room for a fourth entry, so a surplus one would show in the count. Exponent 1
    // gives steps of 10, 100 and 300.
    ASSERT_EQ(SendMessage(p.spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(accel)), 3);
    EXPECT_EQ(accel[0].nInc, 10u);
    EXPECT_EQ(accel[1].nSec, 2u);
    EXPECT_EQ(accel[1].nInc, 100u);
    EXPECT_EQ(accel[2].nInc, 300u);
    int lo = 0, hi = 0;
    SendMessage(p.spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                reinterpret_cast<LPARAM>(&hi));
    // The range is set upside down, which is why the up arrow reports a delta of -1 below and the
    // value rises from 500 to 501.
    EXPECT_EQ(lo, 5000);
    EXPECT_EQ(hi, 0);

    edit.SetValue(330);
    EXPECT_EQ(edit.GetWindowText(), "0.330");
    AdvanceTimerClock(700); // the owner's own SetValue is reported too
    p.parent.reports.clear();
    edit.SetWindowText("0.5");
    AdvanceTimerClock(699);
    EXPECT_EQ(edit.GetWindowText(), "0.5");
    AdvanceTimerClock(1);
    EXPECT_EQ(edit.GetWindowText(), "0.500");
    // Rewriting "0.5" as "0.500" changes the text again; the long wait shows that this causes no
    // second report.
    AdvanceTimerClock(3000);
    EXPECT_EQ(p.parent.reports.size(), 1u);
    EXPECT_EQ(p.parent.Count(EN_CHANGE), 0u);

    // The up arrow raises the value; the down arrow lowers it.
    NMUPDOWN up{{p.spin, 1201, UDN_DELTAPOS}, 500, -1};
    SendMessage(p.parent.m_hWnd, WM_NOTIFY, 1201, reinterpret_cast<LPARAM>(&up));
    EXPECT_EQ(edit.GetValue(), 501);
    NMUPDOWN down{{p.spin, 1201, UDN_DELTAPOS}, 501, 1};
    SendMessage(p.parent.m_hWnd, WM_NOTIFY, 1201, reinterpret_cast<LPARAM>(&down));
    // The same notification goes out twice with position 501, yet the value ends at 499: the
    // handler counts from the edit's own value.
    SendMessage(p.parent.m_hWnd, WM_NOTIFY, 1201, reinterpret_cast<LPARAM>(&down));
    EXPECT_EQ(edit.GetValue(), 499);

    edit.m_wrap = true;
    // "6" is 6000 at three decimals. Wrapping gives the minimum, without carrying the excess over.
    // The second reading gives 5000, so the first one left the text alone.
    edit.SetWindowText("6");
    EXPECT_EQ(edit.GetValue(), 0);
    edit.m_wrap = false;
    EXPECT_EQ(edit.GetValue(), 5000);
    edit.UnsubclassWindow();

    NumPair lone(false);
    CNumEdit2 alone;
    ASSERT_TRUE(alone.SubclassWindow(lone.edit));
    EXPECT_EQ(alone.m_spin.m_hWnd, nullptr);
    alone.UnsubclassWindow();
}

// Angles are brought into one turn, then snapped to multiples of 90 with halves going up: 400
// becomes 40 and then 0, and 315 goes up to 360, which is 0 again. Clamping to the limits first
// would turn -90 into 0 instead of 270.
TEST(NumEdit3, AnglesNormaliseThenSnap) {
    NumPair p;
    CNumEdit3 edit;
    ASSERT_TRUE(edit.SubclassWindow(p.edit));
    edit.m_min = 0;
    edit.m_max = 359;
    UDACCEL accel[2] = {};
    ASSERT_EQ(SendMessage(p.spin, UDM_GETACCEL, 2, reinterpret_cast<LPARAM>(accel)), 1);
    EXPECT_EQ(accel[0].nInc, 90u);
    for (auto [in, out] :
         {std::pair{100, 90}, {-90, 270}, {400, 0}, {44, 0}, {315, 0}, {-360, 0}}) {
        edit.SetValue(in);
        EXPECT_EQ(edit.GetValue(), out) << in;
    }
    edit.SetWindowText("100");
    AdvanceTimerClock(700);
    EXPECT_EQ(edit.GetWindowText(), "90");
    edit.UnsubclassWindow();
}

TEST(RoundRateComboBox, SelectsEqualNumberOrShowsPercentText) {
    ReportParent parent;
    CRoundRateComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, {0, 0, 80, 200}, &parent, 1700));
    for (int i = 0; i <= 100; i += 5) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d%%", i);
        combo.AddString(buf);
    }
    combo.SetValueText("15");
    EXPECT_EQ(combo.GetCurSel(), 3);
    combo.SetValueText("12");
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.GetWindowText(), "12%");
    // The item is padded to " 5%", so a search by leading text would land on "50%"; the match has
    // to compare numbers.
    combo.SetValueText("5");
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), " 5%");
}

} // namespace
