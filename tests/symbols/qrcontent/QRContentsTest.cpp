/*
 * Checks the payload texts built for each kind of QR content, and how values move between kinds,
 * objects and archives. CQRContents owns one content object for each kind; the tests fill these
 * through references and read the result with BuildText or a second CQRContents. The length limits
 * apply when contents are carried over or assigned, not when a field is set directly.
 */
#include <gtest/gtest.h>

#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "symbols/QRContents.h"

// Empty fields still write their labels and separators, so a form's skeleton does not depend on
// what is filled in. An unknown kind such as 99 gives an empty text.
TEST(QRContents, EmptyPayloadTexts) {
    CQRContents c;
    const std::pair<int, const char*> cases[] = {
        {QRK_TEXT, ""},
        {QRK_AU_ADDR, "MEMORY:\r\nNAME1:\r\nNAME2:\r\nTEL1:\r\nTEL2:\r\nTEL3:\r\nMAIL1:\r\nMAIL2:"
                      "\r\nMAIL3:\r\nADD:\r\n"},
        {QRK_DOCOMO_ADDR, "MECARD:N:;SOUND:;TEL:;TEL-AV:;EMAIL:;NOTE:;;"},
        {QRK_VODAFONE_ADDR, "MEMORY:\r\nNAME1:\r\nNAME2:\r\nTEL1:\r\nTEL2:\r\nTEL3:\r\nMAIL1:"
                            "\r\nMAIL2:\r\nMAIL3:\r\n"},
        {QRK_AU_MAIL, "MAILTO:\r\nSUBJECT:\r\nBODY:\r\n"},
        {QRK_DOCOMO_MAIL, "MATMSG:TO:;SUB:;BODY:;;"},
        {QRK_VODAFONE_MAIL, "MAILTO:\r\nSUBJECT:\r\nBODY:\r\n"},
        {QRK_DOCOMO_BOOKMARK, "MEBKM:TITLE:;URL:;;"},
        {99, ""},
    };
    for (const auto& [kind, want] : cases)
        EXPECT_EQ(c.GetContent(kind).BuildText(), want) << kind;
}

// A semicolon or line break inside a field goes out as it is, even where the format uses the same
// character as its separator. The display text takes the same values but has its own labels and
// puts each field on a line.
TEST(QRContents, FilledPayloadTextsKeepSeparatorsUnescaped) {
    CQRContents c;
    c.DocomoAddr().m_name = "山田太郎";
    c.DocomoAddr().m_reading = "ﾔﾏﾀﾞﾀﾛｳ";
    c.DocomoAddr().m_tel1 = "03-1234-5678";
    c.DocomoAddr().m_memo = "a;b\r\nc";
    EXPECT_EQ(c.GetContent(QRK_DOCOMO_ADDR).BuildText(),
              "MECARD:N:山田太郎;SOUND:ﾔﾏﾀﾞﾀﾛｳ;TEL:03-1234-5678;TEL-AV:;EMAIL:;NOTE:a;b\r\nc;;");
    c.AuMail().m_to = "someone@example.jp";
    c.AuMail().m_subject = "件名";
    c.AuMail().m_body = "本文";
    EXPECT_EQ(c.GetContent(QRK_AU_MAIL).BuildText(),
              "MAILTO:someone@example.jp\r\nSUBJECT:件名\r\nBODY:本文\r\n");
    EXPECT_EQ(c.GetContent(QRK_AU_MAIL).BuildDisplayText(),
              "宛先:someone@example.jp\r\n件名:件名\r\n本文:本文\r\n");
    c.DocomoBookmark().m_site = "ラベル";
    c.DocomoBookmark().m_url = "https://example.jp/";
    EXPECT_EQ(c.GetContent(QRK_DOCOMO_BOOKMARK).BuildText(),
              "MEBKM:TITLE:ラベル;URL:https://example.jp/;;");
    EXPECT_EQ(c.GetContent(QRK_DOCOMO_BOOKMARK).BuildDisplayText(),
              "サイト名:ラベル\r\nURL:https://example.jp/\r\n");
}

// Fields move by meaning into the target form. The 30-digit numbers are cut to 24, and fields with
// no place in the target, here the third number and the address, are dropped.
TEST(QRContents, CarryOverCutsAtWholeCharacters) {
    CQRContents c;
    CQRContentAuAddr& au = c.AuAddr();
    au.m_name = "名前";
    au.m_reading = "ナマエ";
    au.m_tel1 = std::string(30, '1');
    au.m_tel2 = std::string(30, '2');
    au.m_tel3 = "333";
    au.m_mail1 = "m1@example.jp";
    au.m_mail2 = "m2@example.jp";
    au.m_memo = "メモ";
    au.m_address = "東京都";
    c.CarryOver(QRK_AU_ADDR, QRK_DOCOMO_ADDR);
    const CQRContentDocomoAddr& d = c.DocomoAddr();
    EXPECT_EQ(d.m_name, "名前");
    EXPECT_EQ(d.m_reading, "ナマエ");
    EXPECT_EQ(d.m_tel1, std::string(24, '1'));
    EXPECT_EQ(d.m_tel2, std::string(24, '2'));
    EXPECT_EQ(d.m_mail1, "m1@example.jp");
    EXPECT_EQ(d.m_memo, "メモ");
    EXPECT_EQ(d.m_tel3, "");
    EXPECT_EQ(d.BuildText().find("333"), std::string::npos);
    EXPECT_EQ(d.BuildText().find("東京都"), std::string::npos);

    // 23 single bytes and a double-byte character: the cut at 24 drops the
    // whole character rather than half of it.
    au.m_name = std::string(23, 'a') + "漢";
    // The name is one character too long for the limit of 24 bytes. Since au refers to the object
    // inside c, the new name is what gets carried over, and the source itself must stay uncut.
    c.CarryOver(QRK_AU_ADDR, QRK_VODAFONE_ADDR);
    EXPECT_EQ(c.VodafoneAddr().m_name, std::string(23, 'a'));
    c.CarryOver(QRK_AU_ADDR, QRK_AU_ADDR); // same kind: nothing happens
    EXPECT_EQ(au.m_name, std::string(23, 'a') + "漢");
}

TEST(QRContents, RecordHoldsAllThirtySevenStringsInRecordOrder) {
    CQRContents c;
    int n = 0;
    // Each field exposes a pointer to its string, so writing through it fills the contents. The
    // number in the value is its position in the record: f10 is the eleventh string.
    for (CQRContentBase* p : c.CollectInRecordOrder())
        for (const QRContentField& f : p->GetFields())
            *f.text = "f" + std::to_string(n++);
    ASSERT_EQ(n, 37);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        c.Serialize(ar);
        // Closing the archive writes out what it has buffered, so the file length is complete when
        // it is checked below.
        ar.Close();
    }
    // Each short string is a one-byte length and its bytes, au address book first.
    ASSERT_EQ(file.GetLength(), 10u * 3 + 27u * 4);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 'f');
    EXPECT_EQ(bytes[2], '0');

    CQRContents back;
    // A value set beforehand shows that loading replaces the text and does not add to it or leave
    // it.
    back.m_text.m_text = "stale";
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.AuAddr().m_name, "f0");
    EXPECT_EQ(back.AuAddr().m_address, "f9");
    EXPECT_EQ(back.AuMail().m_to, "f10");
    EXPECT_EQ(back.DocomoAddr().m_memo, "f18");
    EXPECT_EQ(back.DocomoBookmark().m_url, "f23");
    EXPECT_EQ(back.VodafoneMail().m_body, "f35");
    EXPECT_EQ(back.m_text.m_text, "f36");
}

// Assign cuts each field to its limit, here 100 bytes for a mail body, whereas AssignKind takes
// over the full 150.
TEST(QRContents, AssignCutsAndAssignKindCopiesUnchanged) {
    CQRContents a, b;
    a.DocomoMail().m_body = std::string(150, 'x');
    b.Assign(a);
    EXPECT_EQ(b.DocomoMail().m_body.size(), 100u);
    b.AssignKind(QRK_DOCOMO_MAIL, a.DocomoMail());
    EXPECT_EQ(b.DocomoMail().m_body.size(), 150u);
}
