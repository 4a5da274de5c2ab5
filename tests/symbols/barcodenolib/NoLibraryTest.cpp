// Without a usable encoder library every encode answers -1; a missing file is
// reported once per process. Each case runs in a process of its own, since
// the library is loaded once per process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"

namespace {

// Encodes two barcodes twice each; returns how many encodes did not answer -1.
int EncodeSeveral() {
    int unexpected = 0;
    CObjBarcode jan;
    jan.SetSymbology(BARCODE_JAN_STD);
    jan.ApplySymbologyDefaults();
    jan.SetText("490123456789");
    CObjBarcode code39;
    code39.SetSymbology(BARCODE_CODE39);
    code39.ApplySymbologyDefaults();
    code39.SetText("ABC");
    for (int round = 0; round < 2; ++round)
        for (CObjBarcode* obj : {&jan, &code39}) {
            std::vector<int32_t> widths;
            if (obj->Encode(widths) != -1) ++unexpected;
            if (!obj->GetCompletedText().empty()) ++unexpected;
        }
    std::string completed = "kept";
    std::vector<int32_t> widths{9};
    if (GetBarcodeEncodeDLL().Encode(widths, completed, "ABC", BARCODE_CODE128, 3, 1, TRUE) != -1 ||
        completed != "kept" || widths != std::vector<int32_t>{9})
        ++unexpected;
    return unexpected;
}

// The checks of one child process; the exit code tells the parent what failed.
[[noreturn]] void RunCase(const std::string& folder, const std::vector<UINT>& expectedMessages) {
    ScopedResourceModule lumora(LumoraResourceModule());
    ScriptedResponder script;
    int code = 0;
    {
        ScopedModalResponder scope(script);
        SetEncoderLibraryFolder(folder);
        if (EncodeSeveral() != 0) code |= 1;
        if (GetPondel32().IsLoaded()) code |= 2;
    }
    const std::vector<ShownModal> shown = script.Shown();
    if (script.ShownMessageIds() != expectedMessages) code |= 4;
    for (const ShownModal& m : shown) {
        std::fprintf(stderr, "%s\n", m.Describe().c_str());
        if (m.type != MB_ICONWARNING) code |= 8;
        if (m.text != "Pondel32.dllが見つかりませんでした。\nバーコードの表示はできません。")
            code |= 16;
    }
    std::exit(code);
}

std::string EmptyFolder() {
    std::string folder = std::string(LUMORA_TEST_TMPDIR) + "/nolib_empty";
    mkdir(LUMORA_TEST_TMPDIR, 0700);
    mkdir(folder.c_str(), 0700);
    std::remove((folder + "/" + kPondel32FileName).c_str());
    return folder;
}

} // namespace

TEST(BarcodeLibraryMissing, MessageOnceAndEveryEncodeFails) {
    const std::string folder = EmptyFolder();
    EXPECT_EXIT(RunCase(folder, {1003}), ::testing::ExitedWithCode(0), "");
}

TEST(BarcodeLibraryMissing, RelativeFolderIsNeverSearched) {
    // Only an absolute path is loaded: a relative folder counts as missing
    // even where a library of that name lies under it.
    EXPECT_EXIT(RunCase("tests-relative-folder", {1003}), ::testing::ExitedWithCode(0), "");
}

TEST(BarcodeLibraryWithoutExports, NoMessageAndEveryEncodeFails) {
    EXPECT_EXIT(RunCase(NOEXPORTS_DIR, {}), ::testing::ExitedWithCode(0), "");
}
