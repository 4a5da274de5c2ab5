/*
 * Checks the in-memory form of a registry text file: parsing, case-blind lookup, editing and
 * writing back. Several tests send the output of Serialize through a second CRegFile, because what
 * one session writes the next must read without loss. Key paths are given relative to the root
 * named in the constructor, and lines the parser cannot use stay in the text.
 */
#include "platform/sys/RegFile.h"

#include <gtest/gtest.h>

namespace {

// Takes the bytes as they are, embedded zeros included, so a stray terminator would make a
// comparison fail.
std::string Text(const RegFileValue& v) {
    return std::string(v.data.begin(), v.data.end());
}

} // namespace

TEST(RegFile, ReadsEveryValueForm) {
    CRegFile f("HKEY_CURRENT_USER");
    f.Parse("REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\ENVObject]\r\n"
            "\"GridWidth\"=dword:00000032\r\n"
            "@=\"default\"\r\n"
            "\"Quote\\\"And\\\\Slash\"=\"a \\\"b\\\" c:\\\\x\"\r\n"
            "\"Bin\"=hex:01,02,\\\r\n"
            "  ff\r\n"
            "\"Multi\"=hex(7):61,00,00\r\n"
            "\"Lines\"=hex(1):61,0a,62,00\r\n");
    const char* key = "software\\KORVEX\\lumora\\envobject";
    ASSERT_NE(f.FindKey(key), nullptr);
    const RegFileValue* v = f.FindValue(key, "gridwidth");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, REG_DWORD);
    // The digits are hexadecimal and the number is stored low byte first.
    EXPECT_EQ(v->data, (std::vector<uint8_t>{0x32, 0, 0, 0}));
    // The empty name is the key's default value, written as @ in the file.
    EXPECT_EQ(Text(*f.FindValue(key, "")), "default");
    v = f.FindValue(key, "Quote\"And\\Slash");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Text(*v), "a \"b\" c:\\x");
    // A backslash at the end of a line continues the hex list on the next one.
    EXPECT_EQ(f.FindValue(key, "Bin")->data, (std::vector<uint8_t>{1, 2, 0xff}));
    EXPECT_EQ(f.FindValue(key, "Multi")->type, REG_MULTI_SZ);
    EXPECT_EQ(f.FindValue(key, "Lines")->type, REG_SZ);
    // The number in hex(1) is the value type, here a string. Its closing zero byte is dropped: 61
    // 0a 62 00 gives three characters.
    EXPECT_EQ(Text(*f.FindValue(key, "Lines")), "a\nb");
    // Every level above a key exists.
    EXPECT_TRUE(f.KeyExists("Software\\Korvex"));
    // A key name counts only as a whole level, not as the beginning of one.
    EXPECT_FALSE(f.KeyExists("Software\\Kor"));
}

TEST(RegFile, UnparsableLinesAreKeptInPlace) {
    CRegFile f("HKEY_CURRENT_USER");
    f.Parse("; a comment before any key\n"
            "[HKEY_CURRENT_USER\\A]\n"
            "\"ok\"=dword:1\n"
            "\"bad\"=dword:zz\n"
            "garbage line\n"
            "[HKEY_LOCAL_MACHINE\\Other]\n"
            "\"x\"=\"y\"\n");
    // The bad number yields no value, yet its line must survive below.
    EXPECT_EQ(f.FindValue("A", "bad"), nullptr);
    // An edit comes before writing, so the kept lines are tested against a changed file.
    f.SetValue("A", RegFileValue{"new", REG_SZ, {'n'}});
    CRegFile again("HKEY_CURRENT_USER");
    again.Parse(f.Serialize());
    // Writing what was just read must change nothing, or the file would drift with each save.
    EXPECT_EQ(again.Serialize(), f.Serialize());
    std::string text = f.Serialize();
    for (const char* kept : {"; a comment before any key", "\"bad\"=dword:zz", "garbage line",
                             "[HKEY_LOCAL_MACHINE\\Other]", "\"x\"=\"y\""})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    EXPECT_EQ(again.FindValue("a", "OK")->data[0], 1);
}

TEST(RegFile, NamesKeepTheirFirstSpelling) {
    CRegFile f("HKEY_CURRENT_USER");
    f.CreateKey("Software\\Korvex");
    // Finds the two existing levels despite the capitals and adds only the last one, so the path
    // reads back in the first spelling.
    f.SetValue("SOFTWARE\\KORVEX\\Lumora", RegFileValue{"Value", REG_SZ, {'1'}});
    f.SetValue("software\\korvex\\lumora", RegFileValue{"VALUE", REG_SZ, {'2'}});
    EXPECT_EQ(f.FindKey("software\\korvex\\LUMORA")->path, "Software\\Korvex\\Lumora");
    // The second SetValue replaced the data in place and left the name as first written.
    ASSERT_EQ(f.FindKey("Software\\Korvex\\Lumora")->values.size(), 1u);
    EXPECT_EQ(f.FindKey("Software\\Korvex\\Lumora")->values[0].name, "Value");
    EXPECT_EQ(Text(*f.FindValue("Software\\Korvex\\Lumora", "value")), "2");
    EXPECT_EQ(f.SubKeyNames("software"), std::vector<std::string>{"Korvex"});
}

TEST(RegFile, ValueNamesMayHoldBackslashes) {
    CRegFile f("HKEY_LOCAL_MACHINE");
    const char* shared = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // The value name is separate from the key path, so its backslashes must not be taken for key
    // levels and must be escaped in the file.
    f.SetValue(shared, RegFileValue{"C:\\Program Files\\Lumora\\a.dll", REG_DWORD, {3, 0, 0, 0}});
    CRegFile again("HKEY_LOCAL_MACHINE");
    again.Parse(f.Serialize());
    const RegFileValue* v = again.FindValue(shared, "c:\\program files\\lumora\\A.DLL");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data[0], 3);
}

TEST(RegFile, DeleteTreeTakesEverythingBelow) {
    CRegFile f("HKEY_CURRENT_USER");
    f.CreateKey("A\\B\\C\\D");
    // Begins with the same letters as A\B but is not below it, so a plain prefix comparison would
    // delete it as well.
    f.CreateKey("A\\BB");
    f.SetValue("A\\B", RegFileValue{"v", REG_SZ, {}});
    EXPECT_TRUE(f.DeleteTree("a\\b"));
    EXPECT_FALSE(f.KeyExists("A\\B\\C"));
    EXPECT_FALSE(f.KeyExists("A\\B"));
    EXPECT_TRUE(f.KeyExists("A\\BB"));
    EXPECT_FALSE(f.DeleteTree("A\\B"));
}

TEST(RegFile, BinaryAndTextRoundTrip) {
    std::vector<uint8_t> bytes(200);
    // The product wraps at 256 (37 * 7 = 259 becomes 3), which gives 200 different byte values.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    CRegFile f("HKEY_CURRENT_USER");
    f.SetValue("K", RegFileValue{"bin", REG_BINARY, bytes});
    f.SetValue("K", RegFileValue{"empty", REG_BINARY, {}});
    // Line breaks and a zero inside the text must survive a format made of lines.
    f.SetValue("K", RegFileValue{"text", REG_SZ, {0xe8, 0xa1, 0xa8, '\r', '\n', 0, 'x'}});
    // Two bytes do not fill a four-byte number, but type and length must still come back as set.
    f.SetValue("K", RegFileValue{"odd", REG_DWORD, {1, 2}});
    CRegFile again("HKEY_CURRENT_USER");
    again.Parse(f.Serialize());
    for (const RegFileValue& v : f.FindKey("K")->values) {
        const RegFileValue* w = again.FindValue("K", v.name);
        ASSERT_NE(w, nullptr) << v.name;
        EXPECT_EQ(w->type, v.type) << v.name;
        EXPECT_EQ(w->data, v.data) << v.name;
    }
}
