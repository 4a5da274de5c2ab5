// The filtering edit and the length edits.
#include "framework/controls/EditLometric.h"
#include "framework/controls/FilterEdit.h"
#include "platform/ui/WindowGrab.h"

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

namespace {

class Host : public CWnd {
public:
    std::vector<UINT> codes;
    Host() { CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr); }
    ~Host() override { DestroyWindow(); }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (code != CN_UPDATE_COMMAND_UI && !extra) codes.push_back(static_cast<UINT>(code));
        return CWnd::OnCmdMsg(id, code, extra, info);
    }
};

// A content edit for digits only, 12 bytes at most.
class DigitsEdit : public CFilterEdit {
public:
    std::vector<uint32_t> seen;
    uint32_t FilterChar(uint32_t code) override {
        seen.push_back(code);
        return code >= '0' && code <= '9' ? code : 0;
    }
    void GetLengthRange(int* minimum, int* maximum) override {
        *minimum = 12;
        *maximum = 12;
    }
};

// Letters are upper-cased as they are typed; 20 bytes at most.
class Code39Edit : public CFilterEdit {
public:
    uint32_t FilterChar(uint32_t code) override {
        if (code > 0xFF) return 0;
        if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
        return std::isalnum(static_cast<int>(code)) ||
                       std::strchr(" -.$/+%", static_cast<int>(code))
                   ? code
                   : 0;
    }
    void GetLengthRange(int* minimum, int* maximum) override {
        *minimum = 1;
        *maximum = 20;
    }
};

void Paste(CWnd& edit, const char* utf8) {
    QApplication::clipboard()->setText(QString::fromUtf8(utf8));
    edit.SendMessage(WM_PASTE);
}

TEST(FilterEdit, TypingRespectsTheFilterAndTheRoom) {
    Host host;
    DigitsEdit jan;
    ASSERT_TRUE(jan.Create(WS_CHILD | WS_VISIBLE, {0, 0, 120, 20}, &host, 1300));
    for (char c : std::string("12345678901x2"))
        jan.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(jan.GetText(), "123456789012");
    jan.SendMessage(WM_CHAR, '3', 1); // full: a 13th digit is refused
    EXPECT_EQ(jan.GetText(), "123456789012");
    jan.SetSel(0, 2); // two selected: room for one
    jan.SendMessage(WM_CHAR, '9', 1);
    EXPECT_EQ(jan.GetText(), "93456789012");
    // The parent hears EN_CHANGE but neither EN_UPDATE nor EN_SETFOCUS.
    EXPECT_NE(std::count(host.codes.begin(), host.codes.end(), EN_CHANGE), 0);
    EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), EN_UPDATE), 0);

    // Backspace always works, even in a full edit.
    jan.SetWindowText("123456789012");
    jan.SetFocus();
    QWidget* w = WidgetOfWindow(jan.m_hWnd);
    ASSERT_NE(w, nullptr);
    jan.SetSel(12, 12);
    QTest::keyClick(w, Qt::Key_Backspace);
    EXPECT_EQ(jan.GetText(), "12345678901");
    EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), EN_SETFOCUS), 0);

    // With one byte left the input method's character does not fit at all;
    // with room the filter sees the kanji's code and swallows it.
    jan.seen.clear();
    jan.SendMessage(WM_IME_CHAR, U'漢', 1);
    EXPECT_TRUE(jan.seen.empty());
    jan.SetWindowText("1");
    jan.SendMessage(WM_IME_CHAR, U'漢', 1);
    EXPECT_EQ(jan.GetText(), "1");
    ASSERT_EQ(jan.seen.size(), 1u);
    EXPECT_EQ(jan.seen[0], 0x8ABFu);
}

TEST(FilterEdit, PastedTextIsFilteredButNotChanged) {
    Host host;
    DigitsEdit jan;
    ASSERT_TRUE(jan.Create(WS_CHILD | WS_VISIBLE, {0, 0, 120, 20}, &host, 1300));
    Paste(jan, "12a34");
    EXPECT_EQ(jan.GetText(), "1234");
    jan.SetWindowText("");
    Paste(jan, "12345678901234567890");
    EXPECT_EQ(jan.GetText(), "123456789012");
    Paste(jan, "5"); // no room: nothing happens
    EXPECT_EQ(jan.GetText(), "123456789012");

    Code39Edit c39;
    ASSERT_TRUE(c39.Create(WS_CHILD | WS_VISIBLE, {0, 30, 120, 50}, &host, 1301));
    Paste(c39, "abc");
    EXPECT_EQ(c39.GetText(), "abc");
    c39.SendMessage(WM_CHAR, 'a', 1);
    EXPECT_EQ(c39.GetText(), "abcA");
    // A character without a CP932 form is refused however it comes.
    Paste(c39, "x€y");
    EXPECT_EQ(c39.GetText(), "abcAxy");
    c39.SendMessage(WM_CHAR, 0x20AC, 1);
    c39.SendMessage(WM_IME_CHAR, 0x20AC, 1);
    EXPECT_EQ(c39.GetText(), "abcAxy");
}

TEST(FilterEdit, ByteRoomCountsDoubleByteCharacters) {
    // Accepts everything; 5 bytes at most.
    class AnyEdit : public CFilterEdit {
    public:
        uint32_t FilterChar(uint32_t code) override { return code; }
        void GetLengthRange(int* minimum, int* maximum) override {
            *minimum = 0;
            *maximum = 5;
        }
    };
    Host host;
    AnyEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, {0, 0, 120, 20}, &host, 1302));
    edit.SendMessage(WM_IME_CHAR, U'表', 1);
    edit.SendMessage(WM_IME_CHAR, U'ｱ', 1); // the input method always needs two bytes of room
    edit.SendMessage(WM_CHAR, U'ｱ', 1);
    EXPECT_EQ(edit.GetText(), "表ｱｱ");
    edit.SendMessage(WM_IME_CHAR, U'漢', 1); // 4 of 5 bytes used
    EXPECT_EQ(edit.GetText(), "表ｱｱ");
    edit.SetWindowText("");
    Paste(edit, "漢字表");
    EXPECT_EQ(edit.GetText(), "漢字"); // cut on a whole character
}

TEST(FilterEdit, Cp932CodesAsTheCodePageGivesThem) {
    // ASCII, half-width kana, kanji, the NEC and IBM extension rows and a few
    // refusals, as the code page's reference encoder gives them.
    std::ifstream in(LUMORA_SOURCE_DIR "/tests/framework/data/cp932-codes.txt");
    ASSERT_TRUE(in.good());
    int rows = 0;
    for (std::string ch, code; in >> ch >> code; ++rows) {
        const auto c = static_cast<char32_t>(std::stoul(ch, nullptr, 16));
        const auto want = static_cast<uint32_t>(std::stoul(code, nullptr, 16));
        EXPECT_EQ(Cp932CodeOf(c), want) << "U+" << ch;
        if (want) {
            EXPECT_EQ(CharOfCp932Code(want), c) << "U+" << ch;
        }
    }
    EXPECT_GT(rows, 900);
    COneCharactor one;
    EXPECT_EQ(one.Put(0x8A), COneCharactor::LeadPending);
    EXPECT_EQ(one.Put(0xBF), COneCharactor::Double);
    EXPECT_EQ(one.Code(), 0x8ABFu);
    EXPECT_EQ(one.Put('5'), COneCharactor::Single);
    EXPECT_EQ(one.Code(), 0x35u);
}

// A length edit and its up-down control, range 1-100 (0.1-10.0 mm).
struct LengthPair {
    Host host;
    CEditLometric edit;
    CSpinLometric spin;
    explicit LengthPair(bool withSpin = true) {
        edit.Create(WS_CHILD | WS_VISIBLE, {0, 0, 60, 20}, &host, 1590);
        if (withSpin) {
            spin.CWnd::CreateEx(0, "msctls_updown32", "",
                                WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT |
                                    UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                60, 0, 16, 20, host.m_hWnd, reinterpret_cast<HMENU>(1591));
            spin.SetRange(1, 100);
        } else {
            HWND other =
                CreateWindowEx(0, "msctls_updown32", "", WS_CHILD, 60, 0, 16, 20, host.m_hWnd,
                               reinterpret_cast<HMENU>(1591), nullptr, nullptr);
            (void)other;
        }
    }
    int Pos() const { return static_cast<int16_t>(LOWORD(static_cast<DWORD>(spin.GetPos()))); }
};

TEST(LengthEdit, TypedValuesArePulledIntoTheRangeAndCorrectedLater) {
    const struct {
        const char* typed;
        int stored;
        const char* later;
    } cases[] = {
        {"25", 100, "10.0"},    {"0.05", 1, "0.1"}, {"abc", 1, "0.1"},
        {"99999", 100, "10.0"}, {"2.3", 23, "2.3"}, {"-1.25", 1, "0.1"},
    };
    for (const auto& c : cases) {
        LengthPair p;
        EXPECT_EQ(p.edit.StoredTenths(), static_cast<int16_t>(0x8000)) << "no value yet";
        p.spin.SetPos(50);
        EXPECT_EQ(p.edit.GetWindowText(), "5.0");
        EXPECT_EQ(p.edit.StoredTenths(), 50);
        p.edit.SetWindowText(c.typed);
        EXPECT_EQ(p.edit.StoredTenths(), c.stored) << c.typed;
        EXPECT_EQ(p.Pos(), c.stored) << c.typed;
        EXPECT_EQ(p.edit.GetWindowText(), c.typed);
        AdvanceTimerClock(499);
        EXPECT_EQ(p.edit.GetWindowText(), c.typed);
        AdvanceTimerClock(1);
        EXPECT_EQ(p.edit.GetWindowText(), c.later) << c.typed;
        EXPECT_DOUBLE_EQ(p.edit.GetValueMM(), c.stored * 0.1);
    }
}

TEST(LengthEdit, SetValueStepsAndMissingPartner) {
    LengthPair p;
    p.spin.SetPos(30);
    p.edit.SetValueMM(25.0);
    EXPECT_EQ(p.edit.GetWindowText(), "25.0");
    EXPECT_EQ(p.edit.StoredTenths(), 100);
    AdvanceTimerClock(500);
    EXPECT_EQ(p.edit.GetWindowText(), "10.0");

    // An in-range value typed before the correction drops it.
    p.edit.SetWindowText("200");
    AdvanceTimerClock(200);
    p.edit.SetWindowText("4.5");
    AdvanceTimerClock(1000);
    EXPECT_EQ(p.edit.GetWindowText(), "4.5");
    EXPECT_EQ(p.edit.StoredTenths(), 45);

    // Setting the stored value again changes nothing and starts no timer.
    p.edit.SetValueTenths(45);
    EXPECT_FALSE(p.edit.m_outOfRange);

    // The arrows step by 0.1 mm and stop at the ends.
    NMUPDOWN up{{p.spin.m_hWnd, 1591, UDN_DELTAPOS}, 45, 1};
    EXPECT_EQ(p.host.SendMessage(WM_NOTIFY, 1591, reinterpret_cast<LPARAM>(&up)), 1);
    EXPECT_EQ(p.edit.GetWindowText(), "4.6");
    EXPECT_EQ(p.edit.StoredTenths(), 46);
    p.spin.SetPos(100);
    NMUPDOWN atTop{{p.spin.m_hWnd, 1591, UDN_DELTAPOS}, 100, 1};
    p.host.SendMessage(WM_NOTIFY, 1591, reinterpret_cast<LPARAM>(&atTop));
    EXPECT_EQ(p.edit.StoredTenths(), 100);
    // A range given the other way round clamps the steps the same way.
    p.spin.SetRange(100, 1);
    EXPECT_EQ(p.spin.ClampToRange(0), 1);
    EXPECT_EQ(p.spin.ClampToRange(120), 100);
    // EN_UPDATE stays with the pair; EN_CHANGE reaches the parent.
    EXPECT_EQ(std::count(p.host.codes.begin(), p.host.codes.end(), EN_UPDATE), 0);
    EXPECT_GT(std::count(p.host.codes.begin(), p.host.codes.end(), EN_CHANGE), 0);

    // Typing replaces whatever stands right of the caret.
    p.edit.SetWindowText("12.5");
    p.edit.SetSel(1, 1);
    p.edit.SendMessage(WM_CHAR, '7', 1);
    EXPECT_EQ(p.edit.GetWindowText(), "17");
    p.edit.SendMessage(WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(p.edit.GetWindowText(), "1");

    LengthPair lone(false);
    lone.edit.SetWindowText("5");
    EXPECT_EQ(lone.edit.StoredTenths(), static_cast<int16_t>(0x8000));
}

} // namespace
