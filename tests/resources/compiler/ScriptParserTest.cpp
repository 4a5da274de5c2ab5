/*
 * Feeds small scripts and headers to the resource script compiler and checks the error text, the
 * parsed result and the C++ it emits. ScriptFiles gives a test a folder on disk, where included
 * headers and image files are put with Write; Compile then parses main.rc, emits its source and
 * returns the error, or an empty string. The failure tests compare that text exactly, file name
 * and line included. The other tests read the rc::Script handed back, or drive a ScriptCompiler
 * themselves when they need its symbols. Files a script refers to must be written before it is
 * compiled.
 */
#include "tools/rc/CppEmitter.h"
#include "tools/rc/ResourceScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Writes files into a private folder and compiles the script named "main.rc".
class ScriptFiles {
public:
    // The folder is named after the running test, so an object can be made only while a test runs.
    // Two objects in one test share the folder, and making the second one deletes what the first
    // wrote.
    ScriptFiles() {
        m_dir =
            fs::path(LUMORA_TEST_TMPDIR) /
            ("rc_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps line ends and odd bytes exactly as given. The temporary stream closes
        // at the end of the statement, so the file is complete before the compiler opens it.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    // The error text, or "" when the script compiles.
    std::string Compile(const std::string& script, rc::Script* result = nullptr) {
        Write("main.rc", script);
        rc::ScriptCompiler compiler;
        try {
            compiler.ParseFile((m_dir / "main.rc").string());
            // The emitted text is dropped; the call is made so that an error raised while emitting
            // is reported in the same way as a parse error.
            rc::EmitCpp(compiler.Result(), "T", "TModule");
        } catch (const rc::ScriptError& e) {
            std::string what = e.what();
            // Report paths relative to the folder so the cases read plainly.
            const std::string prefix = m_dir.string() + "/";
            // One message can hold the folder twice, as a duplicate id does with "main.rc:4: ...
            // (first defined at main.rc:3)", so the search repeats until no prefix is left.
            for (size_t p; (p = what.find(prefix)) != std::string::npos;) {
                what.erase(p, prefix.size());
            }
            return what;
        }
        // Reached only on success, so after an error the caller's script is unchanged.
        if (result) {
            *result = compiler.Result();
        }
        return "";
    }
    fs::path m_dir;
};

} // namespace

TEST(ScriptParser, ErrorsNameFileAndLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  910 \"a\"\n  910 \"b\"\nEND\n",
         "main.rc:4: duplicate string id 910 (first defined at main.rc:3)"},
        {"STRINGTABLE BEGIN 1 \"a\" END\nSTRINGTABLE BEGIN\n1 \"b\" END\n",
         "main.rc:3: duplicate string id 1 (first defined at main.rc:1)"},
        {"STRINGTABLE\nBEGIN\n  5 \"open\n\"\nEND\n", "main.rc:3: unterminated string"},
        {"STRINGTABLE\nBEGIN\n  IDS_NONE \"x\"\nEND\n", "main.rc:3: undefined symbol 'IDS_NONE'"},
        {"STRINGTABLE\nBEGIN\n  5 \"x\"\n", "main.rc:3: missing END"},
        {"STRINGTABLE\nBEGIN\n  5\nEND\n",
         "main.rc:4: expected the string's text (a quoted string) but found 'END'"},
        {"STRINGTABLE\nBEGIN\n  0 \"x\"\nEND\n", "main.rc:3: string id 0 is outside 1..65535"},
        {"STRINGTABLE\nBEGIN\n  65536 \"x\"\nEND\n",
         "main.rc:3: string id 65536 is outside 1..65535"},
        {"STRINGTABLE\nBEGIN\n  3 \"\\xff\"\nEND\n", "main.rc:3: string is not valid UTF-8"},
        {"STRINGTABLE\nBEGIN\n  3 \"\xe3\x81\"\nEND\n", "main.rc:3: string is not valid UTF-8"},
        {"STRINGTABLE\nBEGIN\n  3 \"a\\q\"\nEND\n", "main.rc:3: unknown escape \\q in string"},
        {"\n\n5 RCDATA 1, 2\n", "main.rc:3: unknown resource type 'RCDATA'"},
        {"/* open\ncomment\n", "main.rc:1: unterminated comment"},
        {"#bogus\n", "main.rc:1: unknown directive #bogus"},
        {"#include \"missing.h\"\n", "main.rc:1: cannot open \"missing.h\""},
        {"#define A 1\n#define A 2\n", "main.rc:2: 'A' redefined (first defined at main.rc:1)"},
        {"#define A (B + 1)\n#define B A\nSTRINGTABLE BEGIN A \"x\" END\n",
         "main.rc:1: 'A' is defined in terms of itself"},
        {"#define A\nSTRINGTABLE BEGIN A \"x\" END\n", "main.rc:2: 'A' has no value"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n",
         "main.rc:4: duplicate dialog id 1 (first defined at main.rc:1)"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 5, 0, 0, 1, 1\n  EDITTEXT 5, 0, 0, 1, "
         "1\nEND\n",
         "main.rc:4: duplicate control id 5 in dialog 1 (first used at main.rc:3)"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 5, 0, 0, 1, 1\nEND\n",
         "main.rc:3: unknown control type 'SLIDER'"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_BOGUS\nBEGIN\nEND\n",
         "main.rc:2: undefined symbol 'WS_BOGUS'"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "main.rc:2: expected ',' but found 'BEGIN'"},
        {"1 DIALOG 0, 0, 10, 99999\nBEGIN\nEND\n", "main.rc:1: coordinate 99999 out of range"},
        {"1 MENU\nBEGIN\n  MENUITEM \"a\"\nEND\n", "main.rc:4: expected ',' but found 'END'"},
        {"1 MENU\nBEGIN\n  ITEM \"a\", 5\nEND\n",
         "main.rc:3: expected POPUP, MENUITEM or END but found 'ITEM'"},
        {"1 MENU\nBEGIN\nEND\n1 MENU\nBEGIN\nEND\n",
         "main.rc:4: duplicate menu id 1 (first defined at main.rc:1)"},
        {"1 ACCELERATORS\nBEGIN\n  \"ab\", 5\nEND\n",
         "main.rc:3: accelerator key \"ab\" must be one ASCII character or \"^x\""},
        {"1 ACCELERATORS\nBEGIN\n  \"^C\", 5, VIRTKEY\nEND\n",
         "main.rc:3: a \"^x\" key cannot be VIRTKEY"},
        {"1 ACCELERATORS\nBEGIN\n  \"C\", 5, WINKEY\nEND\n",
         "main.rc:3: unknown accelerator option 'WINKEY'"},
        {"\n7 BITMAP \"none.bmp\"\n", "main.rc:2: image file \"none.bmp\" not found"},
        {"7 BITMAP \"a.bmp\"\n7 BITMAP \"a.bmp\"\n",
         "main.rc:2: duplicate bitmap id 7 (first defined at main.rc:1)"},
        {"7 BITMAP \"empty.bmp\"\n", "main.rc:1: image file \"empty.bmp\" is empty"},
        {"STRINGTABLE BEGIN 1 \"x\" END\n@\n", "main.rc:2: unexpected character '@'"},
        {"STRINGTABLE BEGIN 0x1G \"x\" END\n", "main.rc:1: malformed number"},
    };
    for (const auto& c : cases) {
        // A new object per case empties the folder, so no case sees the files of the one before.
        ScriptFiles files;
        files.Write("a.bmp", "BM");
        // Lets the table tell an empty image file from a missing one; none.bmp is never written.
        files.Write("empty.bmp", "");
        EXPECT_EQ(files.Compile(c.script), c.error) << c.script;
    }
}

TEST(ScriptParser, ErrorsInIncludedFilesNameThatFile) {
    ScriptFiles files;
    files.Write("ids.h", "#pragma once\n\n#define IDS_A 1\n#define IDS_A 2\n");
    EXPECT_EQ(files.Compile("#include \"ids.h\"\n"),
              "ids.h:4: 'IDS_A' redefined (first defined at ids.h:3)");

    ScriptFiles loop;
    loop.Write("self.rc", "#include \"self.rc\"\n");
    EXPECT_EQ(loop.Compile("#include \"self.rc\"\n"), "self.rc:1: \"self.rc\" includes itself");
}

TEST(ScriptParser, HeadersSharedWithCodeGiveOnlyTheirDefines) {
    ScriptFiles files;
    // C++ text in a header is none of the compiler's business.
    files.Write("resource.h", "#ifndef RESOURCE_H\n#define RESOURCE_H\n"
                              "constexpr int kUnrelated = 5; // \"quoted\" text\n"
                              "#define IDS_BASE 900\n#define IDS_NEXT (IDS_BASE + 10)\n"
                              "#define IDS_HEX 0x3E8L\n#endif\n");
    rc::Script script;
    ASSERT_EQ(files.Compile("#include \"resource.h\"\n"
                            "STRINGTABLE BEGIN IDS_NEXT \"十\" IDS_HEX, \"千\" END\n",
                            &script),
              "");
    ASSERT_EQ(script.strings.size(), 2u);
    // IDS_NEXT is 900 + 10. IDS_HEX is 0x3E8 with an L suffix, which gives 1000. The script writes
    // one entry with a comma after the id and one without, and both are accepted.
    EXPECT_EQ(script.strings[0].id, 910u);
    EXPECT_EQ(script.strings[1].id, 1000u);
    EXPECT_EQ(script.dependencies.size(), 2u); // the script and the header, for the depfile
}

// The id header is the code's one source of ids: every valued define of the
// script's headers in their order, controls as int, the rest as UINT; one
// name with two values in two headers stops the build.
TEST(ScriptParser, IdHeaderGivesEveryDefineOnce) {
    ScriptFiles files;
    files.Write("a.h", "#ifndef A_H\n#define A_H\n#define IDS_TITLE 900\n"
                       "#define IDC_NAME 1001\n#define ID_NEXT (IDS_TITLE + 10)\n#endif\n");
    files.Write("b.h", "#define IDD_MAIN 0x82\n#define IDC_NAME 1001\n");
    files.Write("main.rc", "#include \"a.h\"\n#include \"b.h\"\n");
    rc::ScriptCompiler compiler;
    compiler.ParseFile((files.m_dir / "main.rc").string());
    const std::string header = rc::EmitIdHeader(compiler.Symbols(), "main.rc");
    // Cuts off what precedes the first definition, so the comparison covers just the constants and
    // their order.
    const std::string body = header.substr(header.find("inline"));
    // A_H has no value and gives no line. IDC_NAME stands in both headers with the same 1001 and
    // appears once, at its first place. ID_NEXT is worked out to 910, and 0x82 is written as 130.
    EXPECT_EQ(body, "inline constexpr UINT IDS_TITLE = 900;\n"
                    "inline constexpr int IDC_NAME = 1001;\n"
                    "inline constexpr UINT ID_NEXT = 910;\n"
                    "inline constexpr UINT IDD_MAIN = 130;\n");
    EXPECT_NE(header.find("#pragma once"), std::string::npos);

    // Replaces b.h in the same folder while a.h stays, so IDC_NAME now has the values 1001 and
    // 1002.
    files.Write("b.h", "#define IDC_NAME 1002\n");
    EXPECT_EQ(files.Compile("#include \"a.h\"\n#include \"b.h\"\n"),
              "b.h:1: 'IDC_NAME' redefined (first defined at a.h:4)");
}

TEST(ScriptParser, EmittedSourceEscapesEveryByte) {
    ScriptFiles files;
    rc::Script script;
    // After C++ has read this literal, the script's string is 表, an escaped backslash, a question
    // mark and an escaped quote.
    ASSERT_EQ(files.Compile("STRINGTABLE BEGIN 1 \"表\\\\?\\\"\" END\n", &script), "");
    const std::string cpp = rc::EmitCpp(script, "T", "TModule");
    // 表 is E8 A1 A8; backslash and quote escaped; '?' escaped against trigraphs.
    EXPECT_NE(cpp.find("{1, \"\\350\\241\\250\\\\\\077\\\"\"}"), std::string::npos) << cpp;
    // The third argument of EmitCpp becomes the name of the function that returns the module.
    EXPECT_NE(cpp.find("const ResourceModule& TModule()"), std::string::npos);
}
