/*
 * Checks the installer from its parts up to whole runs: the script cipher, the script language,
 * the zip reader, the logged operations with the functions scripts call, and at the end CInstaller
 * itself. Prepared packages feed the zip reader and the runs, and the results land in folders from
 * FreshCaseFolder. In the operations tests the script and the operations share one set of
 * variables, the built-ins pass script calls on to the operations, and a recording UI answers the
 * dialogs. A package must be bound to the operations before a script can unpack from it. Registry,
 * environment, version record and current folder belong to the process, so tests that change them
 * put them back or clear them.
 */
#include <gtest/gtest.h>
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "installer/Blowfish.h"
#include "installer/SetupScript.h"
#include "installer/ZipReader.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Shutdown.h"
#include "platform/sys/VersionInfo.h"
#include "platform/ui/Resources.h"
#include "resources/installer/InstallerResources.h"
#include "tests/GeneratedFixtures.h"
#include "tests/TestFiles.h"
#include "util/Log.h"
#include "util/RegKey.h"

LUMORA_GENERATED_FIXTURES(INSTALLER_FIXTURE_DIR);

namespace fs = std::filesystem;

namespace {

// Only joins the path; a missing package shows up later, when it is read.
std::string Fixture(const char* name) {
    return std::string(INSTALLER_FIXTURE_DIR) + "/" + name;
}

// --- the cipher -----------------------------------------------------------------

TEST(ScriptCipher, BlowfishAgreesWithLibcrypto) {
    // The length is given explicitly, because a plain C string would end at its first zero byte.
    CBlowfish zero(std::string_view("\0\0\0\0\0\0\0\0", 8));
    uint32_t l = 0, r = 0;
    zero.Encipher(l, r);
    EXPECT_EQ(l, 0x4EF99745u);
    EXPECT_EQ(r, 0x6198DD78u);

    // Keys of 3, 31 and 1 bytes: Blowfish repeats the key over its subkeys, so different lengths
    // test where the repetition wraps.
    for (const char* key : {"qzj", "a much longer key of many bytes", "k"}) {
        const CBlowfish ours(key);
        BF_KEY theirs;
        BF_set_key(&theirs, static_cast<int>(std::strlen(key)),
                   reinterpret_cast<const unsigned char*>(key));
        uint32_t a = 0x01234567, b = 0x89ABCDEF;
        // Each output block is the next input, so 50 different blocks are compared and a single
        // wrong one spoils those after it.
        for (int i = 0; i < 50; ++i) {
            BF_LONG d[2] = {a, b};
            BF_encrypt(d, &theirs);
            ours.Encipher(a, b);
            ASSERT_EQ(a, static_cast<uint32_t>(d[0])) << key;
            ASSERT_EQ(b, static_cast<uint32_t>(d[1])) << key;
        }
        // Deciphers and enciphers again on copies. As Encipher has just been matched with
        // libcrypto, getting the same block back shows that Decipher is its inverse.
        uint32_t c = a, e = b;
        ours.Decipher(c, e);
        ours.Encipher(c, e);
        EXPECT_EQ(c, a);
        EXPECT_EQ(e, b);
    }
}

TEST(ScriptCipher, OutputFeedbackPassMatchesLibcryptoAndUndoesItself) {
    std::string text = "RETURNCODE = \"1\"; // 日本語のコメント\r\n";
    // The text is handled as bytes: the cipher works on bytes, and the UTF-8 comment brings in
    // values above 127.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ScriptCipherPass(bytes.data(), bytes.size(), "qzj", 0x4C554D4F, 0x52413830);
    // The same stream from libcrypto.
    BF_KEY key;
    BF_set_key(&key, 3, reinterpret_cast<const unsigned char*>("qzj"));
    // The register starts with the same two words that were given to ScriptCipherPass.
    BF_LONG reg[2] = {0x4C554D4F, 0x52413830};
    for (size_t i = 0; i < text.size(); ++i) {
        // The register is enciphered before every byte, the first included, and only the top byte
        // of its left half is used: 0x12345678 would give 0x12. The text never enters the
        // register.
        BF_encrypt(reg, &key);
        EXPECT_EQ(bytes[i], static_cast<uint8_t>(text[i] ^ (reg[0] >> 24))) << i;
    }
    // Since the stream does not depend on the text, a second pass with the same key and start
    // values cancels the first XOR.
    ScriptCipherPass(bytes.data(), bytes.size(), "qzj", 0x4C554D4F, 0x52413830);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

// --- the script language ---------------------------------------------------------

class Recorder : public CScriptBuiltins {
public:
    std::vector<std::string> calls;
    // Returning false tells the script that the name is unknown; such a call yields an empty
    // string, as the row with Unknown shows.
    bool Call(const std::string& name, size_t argc, const std::function<std::string(size_t)>& arg,
              std::string& result) override {
        if (name != "Echo") return false;
        std::string line = name;
        // Reads one argument past the last on purpose: it has to come back empty, which is the bar
        // at the end of "Echo|1|2|".
        for (size_t i = 0; i <= argc; ++i)
            line += "|" + arg(i);
        calls.push_back(line);
        result = arg(0);
        return true;
    }
};

class ScriptTest : public ::testing::Test {
protected:
    // The error texts are read from this module, so it is in place before a script can fail.
    // m_vars precedes the script built on it, and is destroyed after it.
    ScopedResourceModule m_resources{InstallerResourceModule()};
    ScriptVariables m_vars;
    SetupScript m_script{m_vars};
    Recorder m_builtins;
    void SetUp() override { m_script.SetBuiltins(&m_builtins); }
    // Turns the outcome into text so that tests can compare it directly. Only std::runtime_error
    // counts as a script error; another exception would fail the test.
    std::string Error(const std::string& text) {
        try {
            m_script.Evaluate(text);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(ScriptTest, OperatorsAndPrecedence) {
    // The rows fix the value rules. ^ joins with a single backslash and adds none after an empty
    // left side. Comparisons give a word when they hold and an empty string otherwise, and if
    // takes a non-empty string as true. A chained assignment fills both variables.
    const struct {
        const char* script;
        const char* variable;
        const char* expected;
    } cases[] = {
        {"x = \"a\" + \"b\" ^ \"c\";", "x", "ab\\c"},
        {"x = \"a\" ^ \"b\" + \"c\";", "x", "a\\bc"},
        {"x = \"a\\\\\" ^ \"\\\\b\";", "x", "a\\b"},
        {"x = \"\" ^ \"b\";", "x", "b"},
        {"a = b = \"1\";", "a", "1"},
        {"a = b = \"1\";", "b", "1"},
        {"x = \"\" ! y;", "x", "empty"},
        {"y = \"v\"; x = \"\" ! y;", "x", ""},
        {"x = \"p\" == \"p\";", "x", "equal"},
        {"x = \"p\" != \"q\";", "x", "not equal"},
        {"x = \"p\" == \"q\";", "x", ""},
        {"x = (\"a\" ^ \"b\") + \"c\";", "x", "a\\bc"},
        {"x = \"a\" + (\"b\" ^ \"c\");", "x", "ab\\c"},
        {"x = \"say \\\"hi\\\"\\n\";", "x", "say \"hi\"\n"},
        {"x = \"\x95\x5c\";", "x", "\x95\x5c"}, // a trail byte 0x5C is no escape
        {"if (x == \"v\") r = \"yes\"; else r = \"no\";", "r", "no"},
        {"x = \"v\"; if (x == \"v\") r = \"yes\"; else r = \"no\";", "r", "yes"},
        {"{ a = \"1\"; { b = a + \"2\"; } }", "b", "12"},
        {"string s; s = \"d\";", "s", "d"},
        {"x = Echo(\"1\", \"2\") + Unknown(\"3\");", "x", "1"},
        {"// comment\r\n/ x = \"c\";", "x", "c"},
    };
    for (const auto& c : cases) {
        // Without this, a variable set by one row would change the next: y must be unset in the
        // first row with ! and has a value in the second.
        m_vars.clear();
        m_script.Evaluate(c.script);
        EXPECT_EQ(m_vars[c.variable], c.expected) << c.script;
    }
    // Only the row with Echo reaches the recorder's list, so its call is still the last one after
    // the whole table.
    EXPECT_EQ(m_builtins.calls.back(), "Echo|1|2|");
}

TEST_F(ScriptTest, LexingRules) {
    // Writes each token as its kind, a colon and its text, so that one string checks the number,
    // order and kind of the tokens.
    auto kinds = [](const std::string& text) {
        std::string out;
        for (const TokenHandle& t : LexScript(text))
            out += std::to_string(t->kind) + ":" + t->text + " ";
        return out;
    };
    // A keyword is recognised at the front of a longer word, with no boundary needed behind it:
    // "ifx" is if and x, "strings" is string and s. Inside a word it is not, so "where" stays
    // whole.
    EXPECT_EQ(kinds("ifx elsewhere strings"), "6:if 1:x 6:else 1:where 7:string 1:s ");
    // A single slash begins no comment and yields no token.
    EXPECT_EQ(kinds("a/b"), "1:a 1:b ");
    // Two-character operators are taken first, so "!=" is one token, while "=!" has to be split
    // into two.
    EXPECT_EQ(kinds("a==b!=c=!^+(),;"), "1:a 2:== 1:b 2:!= 1:c 2:= 2:! 2:^ 2:+ 5:( 5:) 5:, 5:; ");
}

TEST_F(ScriptTest, ErrorsAndUndefinedCases) {
    const std::string lex = LoadResourceString(9);
    EXPECT_EQ(Error("// one\r\n// two\n\n@"),
              lex.substr(0, lex.find("%d")) + "4" + lex.substr(lex.find("%d") + 2));
    const std::string precedence = LoadResourceString(11);
    EXPECT_EQ(Error("x = \"1\""), precedence) << "an assignment ending the script";
    EXPECT_EQ(Error(";"), precedence) << "a statement without an expression";
    EXPECT_EQ(Error("{ x = \"1\";"), precedence) << "a block never closed";
    EXPECT_EQ(Error("x = ! \"a\";"), precedence) << "a reduction short of operands";
    // An unclosed string is reported by the lexer; only the first six bytes of its message are
    // compared.
    EXPECT_NE(Error("x = \"open").find(lex.substr(0, 6)), std::string::npos);
}

TEST_F(ScriptTest, DeepNestingAndHugeValuesEndWithTheScriptsError) {
    const std::string parse = LoadResourceString(11);
    auto repeat = [](const std::string& unit, size_t n) {
        std::string out;
        out.reserve(unit.size() * n);
        for (size_t i = 0; i < n; ++i)
            out += unit;
        return out;
    };
    // Each shape nests in another construct of the grammar, 50000 levels deep. An unbounded
    // recursive parser would run out of stack there, and a crash could not be caught as a script
    // error.
    const struct {
        const char* what;
        std::string script;
    } deep[] = {
        {"blocks", repeat("{", 50000)},
        {"calls", repeat("Q(", 50000) + "\"a\"" + repeat(")", 50000) + ";"},
        {"ifs", repeat("if(x)", 50000) + "y = \"1\";"},
        {"operators", "x = " + repeat("! ", 50000) + "\"a\";"},
        {"parentheses", "x = " + repeat("(", 50000) + "\"a\";"},
    };
    // Only the beginning is compared, so the message may go on with details.
    for (const auto& c : deep)
        EXPECT_EQ(Error(c.script).rfind(parse, 0), 0u) << c.what;
    // Nesting a real script uses stays well inside the bound.
    m_vars.clear();
    m_script.Evaluate(repeat("{", 100) + "x = \"ok\";" + repeat("}", 100));
    EXPECT_EQ(m_vars["x"], "ok");

    // 16 bytes doubled 20 times are 16 MiB, so the 40 doublings asked for pass the bound about
    // halfway.
    const std::string huge = Error("x = \"0123456789abcdef\"; " + repeat("x = x + x; ", 40));
    EXPECT_EQ(huge.rfind(parse, 0), 0u) << huge;
    EXPECT_NE(huge.find("16 MiB"), std::string::npos) << huge;
    // The assignment that fails must not store its oversized value; x keeps one within the bound.
    EXPECT_LE(m_vars["x"].size(), kMaxScriptValue);
}

TEST_F(ScriptTest, InitAndReturnCode) {
    // The source is set for the class, not for one script, and is taken out again at the end of
    // the test. It stands in for the machine's folders, so their values are known here.
    SetupScript::SetPresetSource([](ScriptVariables& v) { v["PROGRAMFILESDIR"] = "C:\\P"; });
    // A leftover that shows whether init clears the variables before it fills them.
    m_vars["stale"] = "x";
    ASSERT_TRUE(m_script.init("D:\\inst\\ev.ini", "T:\\EVD_1\\", "D:\\inst\\ev.exe", "D:\\inst"));
    EXPECT_EQ(m_vars.count("stale"), 0u);
    EXPECT_EQ(m_vars["Q"], "\"");
    EXPECT_EQ(m_vars["THISDIR"], "D:\\inst");
    EXPECT_EQ(m_vars["PROGRAMFILESDIR"], "C:\\P");
    // Asked with count, because operator[] would create the entry it looks for.
    EXPECT_EQ(m_vars.count("SYSTEMDIR"), 0u);
    // The return code is read as a leading number: blanks in front are skipped and reading stops
    // at the x.
    EXPECT_EQ(m_script.runText("RETURNCODE = \" -7x\";"), -7);
    std::string text = "RETURNCODE = \"42\";";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // Run with the default key and start values; as a pass undoes itself, this produces the form
    // that run expects.
    ScriptCipherPass(bytes.data(), bytes.size());
    EXPECT_EQ(m_script.run(bytes), 42);
    SetupScript::SetPresetSource(nullptr);
}

// --- the zip reader ------------------------------------------------------------------

struct Package {
    // The stream is declared before the reader that is built on it, so it is opened first and
    // closed last.
    std::ifstream in;
    std::unique_ptr<CEasyArchiveZip> zip;
    explicit Package(const std::string& path) : in(path, std::ios::binary) {
        // The archive is looked for from this offset, behind the program stub. The seek has to
        // come before the reader is made, since the reader is given nothing but the stream.
        in.seekg(348160);
        zip = std::make_unique<CEasyArchiveZip>(in);
    }
};

class ZipTest : public ::testing::Test {
protected:
    ScopedResourceModule m_resources{InstallerResourceModule()};
};

TEST_F(ZipTest, WalksAndExtractsAPackage) {
    Package p(Fixture("plain.pkg"));
    std::vector<std::string> names;
    const std::string dir = FreshCaseFolder();
    while (p.zip->NextEntry()) {
        names.push_back(p.zip->NameText());
        // Entries ending in a slash are folders and are passed over, which is why data/empty does
        // not exist afterwards.
        if (p.zip->NameText().back() != '/') p.zip->ExtractInto(dir, p.zip->NameText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ev.ini", "readme.txt", "data/sub/f.txt",
                                               "data/empty/", "data/run.sh", "data/stored.bin",
                                               "data/zero.txt", "data/日本.txt"}));
    EXPECT_EQ(ReadFileBytes(fs::path(dir) / "data/sub/f.txt"), "in a folder\n");
    EXPECT_EQ(ReadFileBytes(fs::path(dir) / "data/日本.txt"), "日本");
    EXPECT_EQ(ReadFileBytes(fs::path(dir) / "data/zero.txt"), "")
        << "an empty deflated file is a file";
    EXPECT_EQ(fs::file_size(fs::path(dir) / "data/stored.bin"), 200u);
    struct stat st;
    ASSERT_EQ(stat((fs::path(dir) / "data/run.sh").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. The archive's modes have to
    // arrive: executable for the script, plain for the text.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(stat((fs::path(dir) / "readme.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "data/empty")) << "folders only as parents";

    // A second extraction keeps the files, which are not older.
    p.zip->Rewind();
    // Two steps lead from the start to readme.txt, the second entry.
    ASSERT_TRUE(p.zip->NextEntry());
    ASSERT_TRUE(p.zip->NextEntry());
    // The result is the number of bytes written; 0 means that the file already there was kept.
    EXPECT_EQ(p.zip->ExtractInto(dir, "readme.txt"), 0u);
    // Into memory, bounded.
    std::ostringstream mem;
    // Extracting does not move on to the next entry, so the same one can be read again below with
    // a limit.
    EXPECT_EQ(p.zip->extract_to(mem), 10u);
    EXPECT_EQ(mem.str(), "top level\n");
    std::ostringstream small;
    // The entry has 10 bytes, so a limit of 4 has to end in an error and not in a shortened copy.
    EXPECT_THROW(p.zip->extract_to(small, 4), std::runtime_error);

    Package bare(Fixture("bare_stub.pkg"));
    // A stub with no archive behind it is an ordinary end, not an error.
    EXPECT_FALSE(bare.zip->NextEntry());
    Package infozip(Fixture("infozip_stored.pkg"));
    ASSERT_TRUE(infozip.zip->NextEntry());
    std::ostringstream piped;
    EXPECT_EQ(infozip.zip->extract_to(piped), 600u);
}

TEST_F(ZipTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
    for (const char* name :
         {"name_dd_x.pkg", "name__abs_x.pkg", "name_C__x.pkg", "name_a_dd_dd_x.pkg",
          "name_dd_x.pkg", "name_dd.pkg", "name_nul.pkg"}) {
        // The target gets a sibling folder inside the sandbox, so that a name stepping up one
        // level would leave its file where the count below finds it.
        const std::string sandbox = FreshCaseFolder();
        const std::string target = sandbox + "/target";
        fs::create_directories(target);
        fs::create_directories(sandbox + "/canary");
        Package p(Fixture(name));
        bool refused = false;
        try {
            while (p.zip->NextEntry())
                p.zip->ExtractInto(target, p.zip->NameText());
        } catch (const std::runtime_error& e) {
            refused = true;
            // The refusal must be the archive error from the resources, not some file error met by
            // chance while writing.
            EXPECT_EQ(std::string(e.what()).rfind(LoadResourceString(7), 0), 0u) << e.what();
        }
        EXPECT_TRUE(refused) << name;
        size_t outside = 0;
        // Walks the whole sandbox and counts the regular files whose path does not begin with the
        // target's.
        for (const auto& e : fs::recursive_directory_iterator(sandbox))
            if (e.is_regular_file() && e.path().string().rfind(target, 0) != 0) ++outside;
        EXPECT_EQ(outside, 0u) << name;
    }
    for (const char* n : {"../x", "/abs", "C:\\x", "a/../../x", "..\\x", "..", ".", ""})
        EXPECT_FALSE(CEasyArchiveZip::IsSafeEntryName(n)) << n;
    // Two dots are harmful only as a whole component; inside a name such as "b..c" they are
    // ordinary characters.
    EXPECT_TRUE(CEasyArchiveZip::IsSafeEntryName("a/b..c/d"));
}

TEST_F(ZipTest, ALinkInTheTargetIsNotFollowed) {
    const std::string sandbox = FreshCaseFolder();
    fs::create_directories(sandbox + "/target");
    fs::create_directories(sandbox + "/outside");
    // The archive's own folder name is already taken by a link leading out of the target, so a
    // plain write to data/... would land in the other folder.
    fs::create_directory_symlink(sandbox + "/outside", sandbox + "/target/data");
    Package p(Fixture("plain.pkg"));
    EXPECT_THROW(
        {
            while (p.zip->NextEntry())
                if (p.zip->NameText().rfind("data/", 0) == 0)
                    p.zip->ExtractInto(sandbox + "/target", p.zip->NameText());
        },
        std::runtime_error);
    // The exception alone would not be enough: nothing may have been written through the link
    // before it was thrown.
    EXPECT_TRUE(fs::is_empty(sandbox + "/outside"));
}

TEST_F(ZipTest, DamagedEntriesAreErrorsNotAQuietEnd) {
    // Each package breaks in another way. NextEntry returning false would look like a complete
    // archive, so the damage has to come out as an exception.
    for (const char* name :
         {"crc.pkg", "method12.pkg", "encrypted.pkg", "past_end.pkg", "bomb.pkg", "bit3.pkg"}) {
        const std::string dir = FreshCaseFolder();
        Package p(Fixture(name));
        EXPECT_THROW(
            {
                while (p.zip->NextEntry())
                    p.zip->ExtractInto(dir, p.zip->NameText());
            },
            std::runtime_error)
            << name;
        // A file begun before the damage was noticed must be removed again.
        EXPECT_TRUE(fs::is_empty(dir)) << name << ": no partial file is left";
    }
}

TEST_F(ZipTest, ErrorsNameTheEntryAndTheLimit) {
    Package bad(Fixture("bad_deflate.pkg"));
    ASSERT_TRUE(bad.zip->NextEntry());
    std::ostringstream sink;
    try {
        bad.zip->extract_to(sink);
        // Reached only when no exception came; without it the test would pass silently.
        ADD_FAILURE() << "garbage inflated";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        // The message has three parts: the installer's own text first, then the entry's name and
        // the reason zlib gives.
        EXPECT_EQ(text.rfind(LoadResourceString(7), 0), 0u) << text;
        EXPECT_NE(text.find("broken.txt"), std::string::npos) << text;
        EXPECT_NE(text.find("invalid block type"), std::string::npos) << text;
    }
    Package plain(Fixture("plain.pkg"));
    ASSERT_TRUE(plain.zip->NextEntry());
    ASSERT_TRUE(plain.zip->NextEntry()); // readme.txt, 10 bytes
    try {
        plain.zip->extract_to(sink, 4);
        ADD_FAILURE() << "the limit was passed";
    } catch (const std::runtime_error& e) {
        // The limit is named in the message, so it can be told from damage in the data.
        EXPECT_NE(std::string(e.what()).find("over the limit of 4 bytes"), std::string::npos)
            << e.what();
    }
}

TEST_F(ZipTest, TheWorkingNameNeverCollidesAndLongLeavesInstall) {
    const std::string dir = FreshCaseFolder();
    // A user's file with the name the old working file had.
    std::ofstream(dir + "/.x.txt.part") << "the user's";
    Package p(Fixture("long_leaf.pkg"));
    std::vector<std::string> leaves;
    while (p.zip->NextEntry()) {
        // Takes off the five characters of "data/", which leaves the bare file name.
        const std::string name = p.zip->NameText().substr(5);
        if (name == ".x.txt.part") continue; // the user's copy stays the one there
        p.zip->ExtractInto(dir, name);
        leaves.push_back(name);
    }
    ASSERT_EQ(leaves.size(), 2u);
    // 255 bytes is the usual limit for a file name on Linux, so a working name formed by adding to
    // this one could not be created.
    EXPECT_EQ(ReadFileBytes(dir + "/" + std::string(255, 'L')), "long");
    EXPECT_EQ(ReadFileBytes(dir + "/x.txt"), "x");
    EXPECT_EQ(ReadFileBytes(dir + "/.x.txt.part"), "the user's");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++entries;
    // The three are the long name, x.txt and the user's file.
    EXPECT_EQ(entries, 3u) << "no working file is left";

    // And a packaged file of that name is installed, not swept away.
    const std::string second = FreshCaseFolder();
    Package again(Fixture("long_leaf.pkg"));
    while (again.zip->NextEntry())
        again.zip->ExtractInto(second, again.zip->NameText().substr(5));
    // x.txt and a file named like its former working file come from one package here; both must
    // survive, whatever order they are unpacked in.
    EXPECT_EQ(ReadFileBytes(second + "/.x.txt.part"), "packaged");
    EXPECT_EQ(ReadFileBytes(second + "/x.txt"), "x");
}

TEST_F(ZipTest, APackageFromOurPackagerRunsItsScript) {
    Package p(Fixture("mkpackage.pkg"));
    ASSERT_TRUE(p.zip->NextEntry());
    // The setup script is the first entry of a package.
    ASSERT_EQ(p.zip->NameText(), "ev.ini");
    std::ostringstream mem;
    // The script is read into memory with a bound of 1 << 20 bytes, which is 1 MiB.
    p.zip->extract_to(mem, 1 << 20);
    std::string text = mem.str();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ScriptVariables vars;
    SetupScript script(vars);
    // The entry is still enciphered when it is read; run deciphers it before evaluating, so the 3
    // shows that the packager and the reader agree.
    EXPECT_EQ(script.run(bytes), 3);
    ASSERT_TRUE(p.zip->NextEntry());
    ASSERT_TRUE(p.zip->NextEntry());
    EXPECT_EQ(p.zip->NameText(), "日本.txt") << "flag bit 11 names are UTF-8";
}

} // namespace

// --- logged operations and the built-ins ----------------------------------------------

#include "installer/LoggedOperation.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "util/RegKey.h"

namespace {

// Stands in for the dialogs: it answers at once and keeps what was shown, so script calls can be
// checked without a screen.
class RecordingUI : public CInstallerUI {
public:
    std::vector<std::string> shown;
    // The answer to yes/no questions and to the licence; a test can set it to false to refuse
    // both.
    bool yes = true;
    void MessageBox(const std::string& caption, const std::string& text, char icon) override {
        shown.push_back(caption + "|" + text + "|" + icon);
    }
    bool MessageBoxYN(const std::string&, const std::string& text, char) override {
        shown.push_back("YN|" + text);
        return yes;
    }
    bool Edit(const std::string&, std::string& text) override {
        // Changes the text, so the result shows that it travels to the dialog and back.
        text += "!";
        return true;
    }
    // Acts as a cancelled folder choice, which a script sees as an empty string.
    bool SelectDir(const std::string&, std::string&) override { return false; }
    bool Eula(const std::string&) override { return yes; }
};

class OperationsTest : public ::testing::Test {
protected:
    // The members are built on one another from top to bottom: the operations use the variables,
    // the built-ins use the operations. The order of declaration must stay.
    ScopedResourceModule m_resources{InstallerResourceModule()};
    ScriptVariables m_vars;
    CLoggedOperation m_ops{m_vars};
    CInstallerBuiltins m_builtins{m_ops};
    SetupScript m_script{m_vars};
    RecordingUI m_ui;
    std::string m_dir = FreshCaseFolder();
    void SetUp() override {
        m_script.SetBuiltins(&m_builtins);
        m_ops.SetUI(&m_ui);
    }
    // Gives the path in the form scripts and logs use. An empty argument names the case folder
    // itself, without a separator at the end.
    std::string Stored(const std::string& relative) const {
        return NativePathToStored(m_dir + (relative.empty() ? "" : "/" + relative));
    }
    std::string Run(const std::string& text) { return m_script.Evaluate(text); }
    // Makes a script literal: a path C:\a is written as "C:\\a" with its quotes, because the lexer
    // treats a backslash as an escape.
    static std::string Lit(const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '\\' || c == '"') out.push_back('\\');
            out.push_back(c);
        }
        return out + "\"";
    }
};

TEST_F(OperationsTest, InstallSaveLogAndRollBackLeavesNothing) {
    Package p(Fixture("plain.pkg"));
    m_ops.Bind(p.zip.get(), &m_vars);
    const std::string target = Stored("Product");
    // Only steps taken while this is set are logged, and only logged steps can be undone, so it is
    // set before the first file is unpacked.
    m_vars["FLAGLOGGING"] = "1";
    m_vars["APPNAME"] = "Demo";
    EXPECT_EQ(Run("n = UnpackDir(\"data\", " + Lit(target) + ");"), "6")
        << "five files and a folder entry";
    EXPECT_EQ(ReadFileBytes(m_dir + "/Product/sub/f.txt"), "in a folder\n");
    EXPECT_TRUE(fs::exists(m_dir + "/Product/日本.txt"));
    // The copy also creates the missing folder copy, which the rollback later has to remove as
    // well.
    EXPECT_EQ(Run("CopyFile(" + Lit(target + "\\sub\\f.txt") + ", " +
                  Lit(target + "\\copy\\g.txt") + ");"),
              "true");
    EXPECT_EQ(Run("CopyFile(" + Lit(target + "\\sub\\f.txt") + ", " +
                  Lit(target + "\\copy\\g.txt") + ");"),
              "")
        << "no overwriting";
    // A program stays runnable as its copy; plain files stay plain, and
    // nobody else may write either.
    fs::permissions(m_dir + "/Product/sub/f.txt", fs::perms(0777));
    EXPECT_EQ(Run("CopyFile(" + Lit(target + "\\sub\\f.txt") + ", " +
                  Lit(target + "\\copy\\run.sh") + ");"),
              "true");
    // The source has mode 0777; the copy keeps the right to execute but loses writing for group
    // and others, which gives 0755.
    EXPECT_EQ(fs::status(m_dir + "/Product/copy/run.sh").permissions() & fs::perms::all,
              fs::perms(0755));
    // Clearing the write bits of group and others must change nothing, so they were not set.
    EXPECT_EQ(fs::status(m_dir + "/Product/copy/g.txt").permissions() & fs::perms::all &
                  ~fs::perms(0022),
              fs::status(m_dir + "/Product/copy/g.txt").permissions() & fs::perms::all);
    EXPECT_EQ(fs::status(m_dir + "/Product/copy/g.txt").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    EXPECT_EQ(Run("SaveLog(" + Lit(target + "\\install.log") + ");"), target + "\\install.log");
    const std::string saved = ReadFileBytes(m_dir + "/Product/install.log");
    // The log lists its own file at the top, so a rollback from it removes the log too.
    EXPECT_EQ(saved.rfind("F" + target + "\\install.log\r\n", 0), 0u) << "newest first";

    // A fresh run undoes the saved log.
    CLoggedOperation other(m_vars);
    CInstallerBuiltins builtins(other);
    m_script.SetBuiltins(&builtins);
    Run("Rollback(" + Lit(target + "\\install.log") + ");");
    EXPECT_FALSE(fs::exists(m_dir + "/Product")) << "files first, then folders deepest first";
    EXPECT_TRUE(fs::exists(m_dir)) << "folders that were there stay";
}

TEST_F(OperationsTest, ArchiveFoldersNeverPassThroughALinkInTheTarget) {
    Package p(Fixture("through_link.pkg"));
    m_ops.Bind(p.zip.get(), &m_vars);
    fs::create_directories(m_dir + "/root");
    fs::create_directories(m_dir + "/canary");
    // The relative link is resolved from root, so sub leads to the canary folder beside it. The
    // package has an entry below sub.
    fs::create_directory_symlink("../canary", m_dir + "/root/sub");
    EXPECT_THROW(Run("UnpackDir(\"data\", " + Lit(Stored("root")) + ");"), std::runtime_error);
    EXPECT_TRUE(fs::is_empty(m_dir + "/canary"));
    // A link on the script's own path is the script's choice and is followed.
    fs::create_directory_symlink(m_dir + "/canary", m_dir + "/chosen");
    Package again(Fixture("through_link.pkg"));
    m_ops.Bind(again.zip.get(), &m_vars);
    // The same package now goes through: the link is the target itself, and sub below it is a real
    // folder.
    EXPECT_EQ(Run("UnpackDir(\"data\", " + Lit(Stored("chosen")) + ");"), "1");
    EXPECT_EQ(ReadFileBytes(m_dir + "/canary/sub/newdir/x.txt"), "escaped");
}

TEST_F(OperationsTest, ARelativeTargetIsRefusedWithTheOperationsMessage) {
    Package p(Fixture("plain.pkg"));
    m_ops.Bind(p.zip.get(), &m_vars);
    std::ofstream(m_dir + "/src.txt") << "source";
    const std::string cwd = fs::current_path().string();
    // A relative target accepted by mistake would create its files here, where the count at the
    // end of the test finds them.
    fs::current_path(m_dir);
    auto message = [&](const std::string& script) {
        try {
            Run(script);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Each script goes with the resource number of the message it must begin with. SYSTEMDIR is
    // not set in this test and is empty, so joining a name to it leaves a relative path.
    const struct {
        const char* script;
        unsigned id;
    } cases[] = {
        {"UnpackDir(\"data\", SYSTEMDIR);", 6},
        {"UnpackDir(\"data\", SYSTEMDIR ^ \"ESCAPE_s1dir\");", 6},
        {"UnpackRegisterSharedFile(\"data\", \"rel\");", 6},
        {"CopyFile(SRC, \"rel\\\\c.txt\");", 13},
        {"CreateURLShortcut(\"rel.url\", \"https://example.jp/\");", 6},
        {"CreateShortcut(\"rel\\\\a.desktop\", \"/bin/true\", \"\");", 6},
    };
    // Set as a variable so that the table can stay constant while the folder changes with each
    // run. The source is absolute, which leaves the target as the only relative path.
    m_vars["SRC"] = Stored("src.txt");
    for (const auto& c : cases)
        EXPECT_EQ(message(c.script).rfind(LoadResourceString(c.id), 0), 0u) << c.script;
    // The current folder belongs to the process and has to be restored for the tests that follow.
    fs::current_path(cwd);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir))
        ++entries;
    EXPECT_EQ(entries, 1u) << "nothing was made beside the source";
    EXPECT_FALSE(fs::exists("/ESCAPE_s1dir"));
    // An archive folder with no matching entries needs no target at all.
    EXPECT_EQ(Run("UnpackDir(\"nothing\", \"x\");"), "");
}

TEST_F(OperationsTest, RollbackRemovesNamesCp932CannotHoldAndPathsPastPathMax) {
    Package p(Fixture("unlogged.pkg"));
    m_ops.Bind(p.zip.get(), &m_vars);
    m_vars["FLAGLOGGING"] = "1";
    const std::string target = Stored("Product");
    EXPECT_EQ(Run("UnpackDir(\"data\", " + Lit(target) + ");"), "2");
    EXPECT_EQ(ReadFileBytes(m_dir + "/Product/\U0001F600/f.txt"), "emoji");
    // A question mark is what a conversion to CP932 would put in place of the character it cannot
    // hold.
    EXPECT_FALSE(fs::exists(m_dir + "/Product/?")) << "no stand-in folder";
    // Log lines for folders begin with D; each comparison adds 0 or 1.
    size_t dirs = 0;
    for (const std::string& line : m_ops.Log())
        dirs += line[0] == 'D';
    EXPECT_EQ(dirs, 1u + 1u + 300u) << "the target, the emoji folder, every nested folder";
    // Saved beside Product and not in it, so the rollback has to remove a file outside the
    // installed folder too.
    EXPECT_EQ(Run("SaveLog(" + Lit(Stored("install.log")) + ");"), Stored("install.log"));

    // A fresh run reads the saved log back and undoes every byte of it.
    CLoggedOperation other(m_vars);
    CInstallerBuiltins builtins(other);
    m_script.SetBuiltins(&builtins);
    Run("Rollback(" + Lit(Stored("install.log")) + ");");
    EXPECT_FALSE(fs::exists(m_dir + "/Product"));
    EXPECT_FALSE(fs::exists(m_dir + "/install.log"));
    EXPECT_EQ(m_vars["FLAGREBOOT"], "") << "nothing was left for a restart";

    // Log paths read back to the very bytes, whatever the name holds.
    for (const std::string& leaf : {std::string("\xF0\x9F\x98\x80 a%41b"),
                                    std::string("\xFF\x01raw"), std::string("日本.txt")}) {
        const std::string native = m_dir + "/" + leaf;
        std::ofstream(native) << "x";
        const std::string logged = LogPathOf(native);
        // The star marks a path logged in escaped form; a name that CP932 can hold is logged
        // without it.
        EXPECT_EQ(logged[0] == '*', leaf != "日本.txt") << logged;
        // DeleteFile is given the logged form, so the file disappears only if that form leads back
        // to the same bytes.
        other.DeleteFile(logged);
        EXPECT_FALSE(fs::exists(native)) << logged;
    }
}

TEST_F(OperationsTest, WithoutLoggingNothingIsUndone) {
    Package p(Fixture("plain.pkg"));
    m_ops.Bind(p.zip.get(), &m_vars);
    // FLAGLOGGING is not set in this test, so the files are unpacked and nothing is noted.
    Run("UnpackDir(\"data\", " + Lit(Stored("T")) + ");");
    EXPECT_TRUE(m_ops.Log().empty());
    // With an empty log the rollback has nothing to undo and leaves the files alone.
    m_ops.Rollback();
    EXPECT_TRUE(fs::exists(m_dir + "/T/sub/f.txt"));
}

TEST_F(OperationsTest, SourceFoldersMatchWholeComponents) {
    Package p(Fixture("plain.pkg"));
    m_ops.Bind(p.zip.get(), &m_vars);
    EXPECT_EQ(m_ops.ZipCountFiles("data"), 6);
    EXPECT_EQ(m_ops.ZipCountFiles("data/sub"), 0) << "a slash is part of one component";
    // Scripts separate folders with a backslash; the archive's data/sub/f.txt is matched all the
    // same.
    EXPECT_EQ(m_ops.ZipCountFiles("data\\sub"), 1);
    // A prefix of a folder's name does not match: "dat" is not "data".
    EXPECT_EQ(m_ops.ZipCountFiles("dat"), 0);
    // The source folder is cut from the names, so data/sub/f.txt arrives as T/f.txt.
    m_ops.ExtractDir("data\\sub", Stored("T"));
    EXPECT_TRUE(fs::exists(m_dir + "/T/f.txt"));
}

TEST_F(OperationsTest, FoldersFilesAndDeferredDeletion) {
    m_vars["FLAGLOGGING"] = "1";
    m_ops.CreateFolderChain(Stored("A\\B"));
    std::ofstream(m_dir + "/A/B/f") << "x";
    // The file was made by the test, not by the operations, so it has to be entered in the log by
    // hand.
    m_ops.LogFile(Stored("A\\B\\f"));
    std::ofstream(m_dir + "/A/foreign") << "not ours";
    // The logged file goes first, which empties B so that it can be removed. A keeps the file that
    // was never logged and therefore stays.
    m_ops.Rollback();
    EXPECT_FALSE(fs::exists(m_dir + "/A/B"));
    EXPECT_TRUE(fs::exists(m_dir + "/A/foreign"));
    EXPECT_EQ(m_vars["FLAGREBOOT"], "NeedReboot") << "A still holds a foreign file";
    // Neither a folder that still has content nor one that does not exist counts as deleted; both
    // give an empty result.
    EXPECT_EQ(m_ops.DeleteDir(Stored("A")), "");
    EXPECT_EQ(m_ops.DeleteDir(Stored("missing")), "");

    // The 9x family's list goes to "wininit.ini", after what was there.
    CFileDeleter nine;
    // Chooses the method by hand, so the 9x way can be tested without changing the version record.
    nine.m_platform = 95;
    ASSERT_TRUE(nine.ScheduleDelete("/x/a"));
    nine.ScheduleDelete("/x/b");
    // The [Rename] section stands before another one, so the new lines have to be put at its end
    // and not simply at the end of the file.
    std::ofstream(m_dir + "/wininit.ini") << "[Rename]\r\nNUL=/old\r\n[Other]\r\nk=v\r\n";
    nine.Flush(m_dir);
    EXPECT_EQ(ReadFileBytes(m_dir + "/wininit.ini"),
              "[Rename]\r\nNUL=/old\r\nNUL=/x/a\r\nNUL=/x/b\r\n[Other]\r\nk=v\r\n");
    CFileDeleter none;
    none.m_platform = 0;
    // On an unknown platform there is no way to delete at a restart, and the caller is told so.
    EXPECT_FALSE(none.ScheduleDelete("/x"));
}

TEST_F(OperationsTest, PendingDeletionsWaitForARestart) {
    const char* key = "SOFTWARE\\Korvex\\Installer\\PendingDelete";
    const RegKey hklm(HKEY_LOCAL_MACHINE);
    // The entries are kept in the registry and outlive a test, so leftovers would change the count
    // below.
    hklm.DeleteKeyTree(key); // what earlier cases left pending
    std::ofstream(m_dir + "/earlier") << "x";
    std::ofstream(m_dir + "/now") << "x";
    fs::create_directories(m_dir + "/emptyDir");
    fs::create_directories(m_dir + "/fullDir");
    std::ofstream(m_dir + "/fullDir/in-use") << "x";
    CFileDeleter nt;
    ASSERT_EQ(nt.m_platform, 2000) << "the version record says NT";
    // Recorded in this boot: kept until the next restart.
    ASSERT_TRUE(nt.ScheduleDelete(m_dir + "/now"));
    // A value's name is the path and its data the boot it was recorded in. These carry a boot that
    // is not the current one, so they are due.
    for (const char* name : {"/earlier", "/emptyDir", "/fullDir", "/gone-already"})
        hklm.SetString(key, (m_dir + name).c_str(), "an-earlier-boot");
    // The three are the file, the empty folder and the path that no longer exists, whose entry
    // counts as done. The full folder cannot go, and the entry of this boot is not yet due.
    EXPECT_EQ(CFileDeleter::RunPendingDeletions(), 3);
    EXPECT_FALSE(fs::exists(m_dir + "/earlier"));
    EXPECT_FALSE(fs::exists(m_dir + "/emptyDir"));
    EXPECT_TRUE(fs::exists(m_dir + "/fullDir/in-use")) << "a folder goes only when empty";
    EXPECT_TRUE(fs::exists(m_dir + "/now"));
    std::vector<std::string> left = Registry::ValueNames(HKEY_LOCAL_MACHINE, key);
    // The registry promises no order of its values, so they are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{m_dir + "/fullDir", m_dir + "/now"}));
    hklm.DeleteKeyTree(key);
}

TEST_F(OperationsTest, RestartRequestAndWininitAtProgramEnd) {
    ResetExitWindowsRequest();
    // Nothing was scheduled and no restart asked for, so neither a request nor a file may come of
    // it.
    m_ops.AtProgramEnd(m_dir);
    EXPECT_EQ(LastExitWindowsRequest(), -1) << "no request without Reboot";
    EXPECT_FALSE(fs::exists(m_dir + "/wininit.ini"));

    // The platform is taken over when the object is built. The record can therefore go back to NT
    // right after the construction, and the object still works the 9x way.
    SetVersionRecord(4, 0, 950, VER_PLATFORM_WIN32_WINDOWS);
    CLoggedOperation nine(m_vars);
    SetVersionRecord(5, 1, 2600, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(nine.m_deleter.m_platform, 95);
    fs::create_directories(m_dir + "/busy");
    std::ofstream(m_dir + "/busy/f") << "x";
    // The folder is not empty, so it cannot go now; it is scheduled, and the variable tells the
    // script that a restart is needed.
    EXPECT_EQ(nine.DeleteDir(Stored("busy")), "");
    EXPECT_EQ(m_vars["FLAGREBOOT"], "NeedReboot");
    EXPECT_EQ(nine.Reboot(), "true");
    // Both postponed steps happen here, at the end of the program: the list is written to
    // wininit.ini and the restart is requested.
    nine.AtProgramEnd(m_dir);
    EXPECT_EQ(LastExitWindowsRequest(), static_cast<int>(EWX_REBOOT));
    EXPECT_EQ(ReadFileBytes(m_dir + "/wininit.ini"), "[Rename]\r\nNUL=" + m_dir + "/busy\r\n");
    // The flag is cleared with the request, so a second call would not ask again.
    EXPECT_FALSE(nine.m_reboot);
    ResetExitWindowsRequest();
}

TEST_F(OperationsTest, RegistryAndSharedComponents) {
    EXPECT_EQ(
        Run("RegSetString(\"HKEY_CURRENT_USER\", \"Software\\\\Demo\\\\A\\\\B\", \"v\", \"1\");"),
        "true");
    EXPECT_EQ(Run("RegGetString(\"HKEY_CURRENT_USER\", \"Software\\\\Demo\\\\A\\\\B\", \"v\");"),
              "1");
    EXPECT_EQ(Run("RegGetString(\"hkey_current_user\", \"Software\\\\Demo\\\\A\\\\B\", \"v\");"),
              "")
        << "roots are written exactly";
    EXPECT_EQ(Run("RegDeleteKeyExact(\"HKEY_CURRENT_USER\", \"\");"), "") << "never a whole root";
    // Deletes the key with everything below it, so the value two levels down can no longer be
    // read.
    EXPECT_EQ(Run("RegDeleteKeyExact(\"HKEY_CURRENT_USER\", \"Software\\\\Demo\");"), "true");
    EXPECT_EQ(Run("RegGetString(\"HKEY_CURRENT_USER\", \"Software\\\\Demo\\\\A\\\\B\", \"v\");"),
              "");

    const std::string lib = Stored("shared.so");
    std::ofstream(m_dir + "/shared.so") << "not a library";
    const RegKey hklm(HKEY_LOCAL_MACHINE);
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // Three programs are registered as users of the file. Taking one away leaves 2, and the file
    // stays while others need it.
    hklm.SetDword(key, lib.c_str(), 3);
    EXPECT_EQ(m_ops.UnregisterSharedFile(lib), "2");
    EXPECT_TRUE(fs::exists(m_dir + "/shared.so"));
    // Without a count nobody else is known to use the file: the result is 0 and the file is
    // deleted.
    hklm.DeleteValue(key, lib.c_str());
    EXPECT_EQ(m_ops.UnregisterSharedFile(lib), "0");
    EXPECT_FALSE(fs::exists(m_dir + "/shared.so"));
    // A library that does not load registers nothing and logs no "R".
    m_vars["FLAGLOGGING"] = "1";
    std::ofstream(m_dir + "/other.so") << "x";
    // The path is returned even though the loading failed. The empty log matters, as an entry
    // would make a rollback unregister something that was never registered.
    EXPECT_EQ(m_ops.RegisterSharedFiles(Stored("other.so")), Stored("other.so"));
    EXPECT_TRUE(m_ops.Log().empty());
}

TEST_F(OperationsTest, DialogsShortcutsAndSmallBuiltins) {
    m_vars["APPNAME"] = "Demo";
    // The icon is the first character of the second argument, so the x is dropped.
    Run("UI_MessageBox(\"hello\", \"!x\");");
    EXPECT_EQ(m_ui.shown.back(), "Demo|hello|!");
    EXPECT_EQ(Run("UI_MessageBoxYN(\"sure?\", \"?\");"), "true");
    EXPECT_EQ(Run("UI_Edit(\"name\", \"a\");"), "a!");
    EXPECT_EQ(Run("UI_SelectDir(\"where\", \"c\");"), "");
    EXPECT_EQ(Run("UI_EULA(\"terms\");"), "OK");
    EXPECT_EQ(Run("Q(\"C:\\\\P\");"), "\"C:\\P\"");
    EXPECT_EQ(Run("Unpack(\"a\", \"b\");"), "qzj");
    // The call only sets a flag; the restart itself waits for the end of the program.
    EXPECT_EQ(Run("Reboot();"), "true");
    EXPECT_TRUE(m_ops.m_reboot);
    EXPECT_EQ(Run("DeleteThis();"), "");
    EXPECT_TRUE(m_ops.m_deleteThis);
    EXPECT_EQ(Run("Nonexistent(\"x\");"), "");
    // A missing file is no script error: the message comes back as the function's value.
    EXPECT_EQ(Run("ReadFile(" + Lit(Stored("none.txt")) + ");"),
              Stored("none.txt") + " is missing.");
    // The comparison ignores case and a match returns the first path as it was written, which a
    // script takes as true.
    EXPECT_EQ(Run("IsPathEqual(\"\\\\A\\\\b\", \"\\\\a\\\\B\");"), "\\A\\b");

    const std::string link = Stored("menu\\Demo App.desktop");
    // The folder menu does not exist yet and has to be made by the call.
    EXPECT_EQ(Run("CreateShortcut(" + Lit(link) +
                  ", \"\\\\usr\\\\bin\\\\demo prog\", \"-x \\\"a b\\\"\");"),
              "true");
    const std::string entry = ReadFileBytes(m_dir + "/menu/Demo App.desktop");
    // The program's path is turned to slashes and quoted because of its blank; the arguments are
    // passed on as they were given.
    EXPECT_NE(entry.find("Exec=\"/usr/bin/demo prog\" -x \"a b\"\n"), std::string::npos) << entry;
    // Needs the desktop-file-validate tool on the machine; without it the shell's exit code fails
    // the check. The path is quoted because the file name has a blank.
    EXPECT_EQ(std::system(("desktop-file-validate '" + m_dir + "/menu/Demo App.desktop'").c_str()),
              0);
    EXPECT_EQ(Run("CreateURLShortcut(" + Lit(Stored("site.url")) + ", \"https://example.jp/\");"),
              "true");
    EXPECT_EQ(ReadFileBytes(m_dir + "/site.url"),
              "[InternetShortcut]\r\nURL=https://example.jp/\r\n");
}

} // namespace

// --- run modes ----------------------------------------------------------------------

#include "installer/Installer.h"

namespace {

class ModeUI : public RecordingUI {
public:
    // A dialog that fails surfaces as an error of the script's run.
    bool Edit(const std::string&, std::string&) override {
        // UI_Edit is thus a way for a script to fail at a chosen place, after the steps before it
        // have been carried out.
        throw std::runtime_error("dialog failed");
    }
};

class RunModeTest : public ::testing::Test {
protected:
    ScopedResourceModule m_resources{InstallerResourceModule()};
    ModeUI m_ui;
    std::string m_temp = FreshCaseFolder();
    // Read while the fixture is built, before SetUp replaces the variable. Unset and empty are
    // both kept as an empty string, and TearDown then removes the variable.
    std::string m_oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    // Each test gets a temporary folder of its own, so what a run leaves behind can be counted.
    void SetUp() override { setenv("TMPDIR", m_temp.c_str(), 1); }
    void TearDown() override {
        if (m_oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
    }
    // Counts the direct entries only; a folder left behind is one, whatever it holds.
    size_t TempEntries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(m_temp), fs::directory_iterator()));
    }
};

TEST_F(RunModeTest, SetupRunsThePackagesScriptAndCleansUp) {
    CInstaller inst(m_ui);
    // Start returns the script's own return code, the same 3 that the script gave when it was run
    // by itself.
    EXPECT_EQ(inst.Start(Fixture("mkpackage.pkg")), 3);
    EXPECT_EQ(inst.GetMode(), CInstaller::SETUP);
    EXPECT_EQ(TempEntries(), 0u) << "the private extraction folder is removed";
    EXPECT_TRUE(m_ui.shown.empty());

    CInstaller noScript(m_ui);
    // A run that fails returns 0 and reports through the UI, so the message has to be checked and
    // not only the result.
    EXPECT_EQ(noScript.Start(Fixture("infozip_stored.pkg")), 0);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    // The UI is given CP932 text while the resources are UTF-8, hence the conversion before the
    // search.
    EXPECT_NE(m_ui.shown[0].find(Utf8ToCp932(LoadResourceString(18))), std::string::npos);
    EXPECT_EQ(TempEntries(), 0u);

    m_ui.shown.clear();
    const std::string shortFile = FreshCaseFolder() + "/short";
    // Four bytes are fewer than the stub alone, so no archive can begin in this file.
    std::ofstream(shortFile) << "tiny";
    CInstaller tooShort(m_ui);
    EXPECT_EQ(tooShort.Start(shortFile), 0);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_NE(m_ui.shown[0].find(Utf8ToCp932(LoadResourceString(12))), std::string::npos);
}

TEST_F(RunModeTest, AScriptOverOneMebibyteIsNamedAsSuch) {
    CInstaller inst(m_ui);
    EXPECT_EQ(inst.Start(Fixture("big_script.pkg")), 0);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    // The message is the general one for the script, and the reason follows in the same box.
    EXPECT_NE(m_ui.shown[0].find(Utf8ToCp932(LoadResourceString(18))), std::string::npos);
    EXPECT_NE(m_ui.shown[0].find("over 1 MiB"), std::string::npos) << m_ui.shown[0];
    EXPECT_EQ(TempEntries(), 0u);
}

TEST_F(RunModeTest, AScriptEncipheredByLibcryptoRunsAndItsStepsAreLogged) {
    const std::string logFile = FreshCaseFolder() + "/ev.log";
    // The run writes its steps to the file named here. The variable is removed directly after
    // Start, before an assertion can end the test.
    setenv("EVLOG", logFile.c_str(), 1);
    CInstaller inst(m_ui);
    const int result = inst.Start(Fixture("ctypes_cipher.pkg"));
    unsetenv("EVLOG");
    EXPECT_EQ(result, 9);
    EXPECT_TRUE(m_ui.shown.empty());
    const std::string log = ReadFileBytes(logFile);
    // Each piece only has to be somewhere in the log; their order is not checked. The pair of
    // numbers gives the start and the end of the archive in the package.
    for (const std::string& line :
         {std::string("log open ---"),
          "348160<->" + std::to_string(fs::file_size(Fixture("ctypes_cipher.pkg"))),
          std::string(":run(ev.ini,"), std::string(":Extract(a,b)"),
          std::string("::ExtractDir(nothing,x)"), std::string("::ZipCountFiles(pszSrcDir)"),
          std::string(":0個のファイルがありました"), std::string("Retcode: 9"),
          std::string("log close ---")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(RunModeTest, ALinkEntryCannotCarrySetupOutOfItsFolder) {
    // The canary lies in the temporary folder, beside the private one, where a link out of that
    // folder could reach it. It is also the one entry that remains.
    fs::create_directories(m_temp + "/canary");
    CInstaller inst(m_ui);
    EXPECT_EQ(inst.Start(Fixture("link_entry.pkg")), 0);
    ASSERT_EQ(m_ui.shown.size(), 1u) << "the run fails";
    EXPECT_TRUE(fs::is_empty(m_temp + "/canary"));
    EXPECT_EQ(TempEntries(), 1u) << "only the canary: the private folder is gone";
}

TEST_F(RunModeTest, MaintenanceCopiesItselfThenRunsFromTheTemporaryFolder) {
    // A stub that is a shell script, so that the started copy really runs.
    const std::string installed = FreshCaseFolder();
    // The text is 17 bytes long, and its length is passed to CInstaller as the stub size. The file
    // so ends where an archive would begin, which makes it an installed copy and not a package.
    const std::string stubText = "#!/bin/sh\nexit 0\n";
    const std::string stub = installed + "/Installer";
    std::ofstream(stub) << stubText;
    std::string script = "RETURNCODE = \"5\"; x = RUNSTATE;";
    std::vector<uint8_t> bytes(script.begin(), script.end());
    ScriptCipherPass(bytes.data(), bytes.size());
    // The maintenance script lies enciphered beside the program, not in an archive.
    std::ofstream(installed + "/ev.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    CInstaller prepare(m_ui, static_cast<long long>(stubText.size()));
    // The first run executes no script: it copies the program and ev.ini and starts the copy, so
    // its result is 0 and not the script's 5.
    EXPECT_EQ(prepare.Start(stub), 0);
    EXPECT_EQ(prepare.GetMode(), CInstaller::MAINT_PREPARE);
    ASSERT_FALSE(prepare.StartedCopy().empty());
    const fs::path copy = prepare.StartedCopy();
    // The copy has a folder of its own directly below the temporary one.
    EXPECT_EQ(copy.parent_path().parent_path(), fs::path(m_temp));
    EXPECT_TRUE(fs::exists(copy.parent_path() / "ev.ini"));
    // The owner alone may read, write or run it, as it lies in a folder that others may share.
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_all);

    // The copy, inside the temporary folder, runs the script.
    CInstaller main(m_ui, static_cast<long long>(stubText.size()));
    // The same call on the copy takes the other branch because of where the file lies, and now the
    // script's return code comes through.
    EXPECT_EQ(main.Start(copy.string()), 5);
    EXPECT_EQ(main.GetMode(), CInstaller::MAINT_MAIN);
    EXPECT_EQ(GetScriptVariables()["x"], "MAINT_MAIN");
}

TEST_F(RunModeTest, AnErrorRollsBackInMaintenanceOnly) {
    // Already inside the temporary folder, so the run goes straight to the script without making a
    // copy first.
    const std::string folder = m_temp + "/maint";
    fs::create_directories(folder);
    const std::string stubText = "#!/bin/sh\nexit 0\n";
    std::ofstream(folder + "/ev.exe") << stubText;
    const std::string made = NativePathToStored(folder + "/made");
    std::string madeLit;
    // Doubles the backslashes, since the path goes into a script literal.
    for (char c : made) {
        if (c == '\\') madeLit.push_back('\\');
        madeLit.push_back(c);
    }
    // The order matters: logging is switched on, the copy creates made and f, and then the dialog
    // throws with both already in the log.
    const std::string script =
        "FLAGLOGGING = \"1\"; CopyFile(THISFILE, \"" + madeLit + "\\\\f\"); UI_Edit(\"a\", \"b\");";
    std::vector<uint8_t> bytes(script.begin(), script.end());
    ScriptCipherPass(bytes.data(), bytes.size());
    std::ofstream(folder + "/ev.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    CInstaller inst(m_ui, static_cast<long long>(stubText.size()));
    EXPECT_EQ(inst.Start(folder + "/ev.exe"), 0);
    ASSERT_EQ(m_ui.shown.size(), 1u) << "the error is shown";
    EXPECT_NE(m_ui.shown[0].find("dialog failed"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder + "/made/f")) << "the maintenance run was rolled back";
    // The folder was created by the copy and was logged too, so it goes along with the file.
    EXPECT_FALSE(fs::exists(folder + "/made"));

    // The same copy without the failing dialog stays.
    const std::string ok = "FLAGLOGGING = \"1\"; CopyFile(THISFILE, \"" + madeLit + "\\\\f\");";
    std::vector<uint8_t> okBytes(ok.begin(), ok.end());
    ScriptCipherPass(okBytes.data(), okBytes.size());
    // Replaces the first script; the stub stays the same, so the failing dialog is the only
    // difference between the two runs.
    std::ofstream(folder + "/ev.ini", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(okBytes.data()),
               static_cast<std::streamsize>(okBytes.size()));
    CInstaller again(m_ui, static_cast<long long>(stubText.size()));
    again.Start(folder + "/ev.exe");
    // The log is there in this run as well, but without an error it is not rolled back.
    EXPECT_TRUE(fs::exists(folder + "/made/f"));
}

} // namespace
