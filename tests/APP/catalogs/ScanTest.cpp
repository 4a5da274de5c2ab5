// Scanning from the picture pane through SANE's test backend (a private
// configuration naming only "test"): the user picks the source, the source's
// own dialog is stood in for by its hook, and the scanned page becomes a new
// picture whose pixels equal what scanimage writes for the same options.
// A cancelled choice and a failed read place nothing.
#include "CatalogFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "APP/catalogs/AppScanner.h"
#include "Scanimage.h"
#include "platform/scan/TwainManager.h"
#include "platform/sys/ChildProcess.h"

namespace {

constexpr int IDC_SCAN = 1853;

struct SaneTestBackend : ::testing::Environment {
    void SetUp() override {
        const std::string dir = std::string(LUMORA_TEST_TMPDIR) + "/sane";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/dll.conf") << "test\n";
        setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
    }
};
const auto* const kSane = ::testing::AddGlobalTestEnvironment(new SaneTestBackend);

using Options = std::vector<std::pair<std::string, std::string>>;

// The test device keeps its settings for the process: every scan states all
// it relies on.
Options WithDefaults(const Options& options) {
    Options all = {{"mode", "Color"},
                   {"depth", "8"},
                   {"resolution", "75"},
                   {"source", "Flatbed"},
                   {"read-delay", "no"},
                   {"read-limit", "no"},
                   {"read-return-value", "Default"},
                   {"test-picture", "Color pattern"},
                   {"tl-x", "0"},
                   {"tl-y", "0"},
                   {"br-x", "40"},
                   {"br-y", "30"}};
    all.insert(all.end(), options.begin(), options.end());
    return all;
}

// scanimage's P6 of the test device with these options: width, height, RGB.
struct Pnm {
    int width = 0, height = 0;
    std::string rgb;
};
Pnm Scanimage(const Options& options) {
    const std::string out = std::string(LUMORA_TEST_TMPDIR) + "/scanimage.pnm";
    std::filesystem::remove(out);
    std::vector<std::string> argv = ScanimageCommand(out);
    // scanimage spells the area as -l, -t, -x and -y (width and height).
    std::string left = "0", top = "0";
    for (const auto& [name, value] : options) {
        if (name == "tl-x") left = value;
        if (name == "tl-y") top = value;
    }
    for (const auto& [name, value] : options) {
        if (name == "tl-x" || name == "tl-y") {
            argv.insert(argv.end(), {name == "tl-x" ? "-l" : "-t", value});
        } else if (name == "br-x" || name == "br-y") {
            const std::string& from = name == "br-x" ? left : top;
            argv.insert(argv.end(), {name == "br-x" ? "-x" : "-y",
                                     std::to_string(std::stoi(value) - std::stoi(from))});
        } else {
            argv.push_back("--" + name + "=" + value);
        }
    }
    CChildProcess child;
    int code = -1;
    Pnm p;
    if (!child.Start(argv) || !child.Wait(60000, &code) || code != 0) return p;
    std::ifstream f(out, std::ios::binary);
    // Header tokens, with scanimage's "#" comment lines between them.
    auto token = [&f] {
        std::string t;
        while (f >> t && t[0] == '#')
            f.ignore(1 << 16, '\n');
        return t;
    };
    const std::string magic = token();
    p.width = std::atoi(token().c_str());
    p.height = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    f.get();
    if (magic != "P6" || maxval != 255) return Pnm{};
    p.rgb.assign(std::istreambuf_iterator<char>(f), {});
    return p;
}

class Scan : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        if (HasFatalFailure()) return;
        page = ShowPicturePane();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, IDC_SCAN)));
    }
    void TearDown() override {
        SetTwainSourceUIHook(nullptr);
        CatalogFixture::TearDown();
    }
    // The source's own dialog: the options, one Scan, then Close.
    void SourceDialogScans(const Options& options) {
        SetTwainSourceUIHook([options](CTwainSourceUI& ui) {
            for (const auto& [name, value] : options) {
                std::string why;
                EXPECT_TRUE(ui.Set(name, value, &why)) << name << ": " << why;
            }
            ui.Scan();
            ui.Close();
        });
    }
    // The source chooser: the test device, or Cancel.
    void ChooseSource(bool choose) {
        responses.responder->AnswerDialog(CScanSourceDlg::IDD, [choose](const ModalRequest& r) {
            auto* dlg = DialogOf<CScanSourceDlg>(r);
            if (!dlg || !choose) return IDCANCEL;
            HWND list = ::GetDlgItem(dlg->m_hWnd, CScanSourceDlg::IDC_SOURCES);
            const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[256] = {};
                ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i),
                              reinterpret_cast<LPARAM>(text));
                if (std::string(text).find("(test:0)") != std::string::npos)
                    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            }
            return IDOK;
        });
    }
    bool MainEnabled() { return ::IsWindowEnabled(frame->m_hWnd) != FALSE; }

    CPictureSelectPage* page = nullptr;
};

TEST_F(Scan, TheScannedPageIsPlacedWithScanimagesPixels) {
    // A scanner takes its time: the pages come long after the source's
    // dialog has closed, and the program waits for them.
    const Options options =
        WithDefaults({{"read-delay", "yes"}, {"read-delay-duration", "100000"}});
    const Pnm expected = Scanimage(options);
    ASSERT_GT(expected.width, 0);
    SourceDialogScans(options);
    ChooseSource(true);
    Click(page, IDC_SCAN);
    // The scanner's pages come through posted messages: on a loaded machine
    // after the click's own events.
    PumpUntil([&] { return view->GetFirstSelectedObj() != nullptr; });

    auto* placed = dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Steps(), 1);
    // The placeholder path of a scanned picture is dropped when it is placed.
    EXPECT_EQ(placed->GetPath(), "");
    EXPECT_TRUE(placed->GetFileData().empty());
    const CVRNBitmap& bitmap = placed->GetBitmap();
    ASSERT_EQ(bitmap.GetSize(), CSize(expected.width, expected.height));
    ASSERT_EQ(expected.rgb.size(), static_cast<size_t>(expected.width) * expected.height * 3);
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            BYTE rgb[4];
            bitmap.GetPixel(rgb, x, y, FALSE);
            const size_t at = (static_cast<size_t>(y) * expected.width + x) * 3;
            for (int c = 0; c < 3; ++c)
                if (rgb[c] != static_cast<BYTE>(expected.rgb[at + c])) ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(MainEnabled());
    EXPECT_EQ(responses.responder->Problems(), std::vector<std::string>{});
}

TEST_F(Scan, ACancelledChoiceAndAFailedReadPlaceNothing) {
    ChooseSource(false);
    Click(page, IDC_SCAN);
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(MainEnabled());

    // The read fails: the source shows SANE's reason, nothing is placed.
    SourceDialogScans(WithDefaults({{"read-delay", "yes"},
                                    {"read-delay-duration", "50000"},
                                    {"read-return-value", "SANE_STATUS_JAMMED"}}));
    ChooseSource(true);
    responses.responder->AnswerText("Document feeder jammed", IDOK);
    Click(page, IDC_SCAN);
    PumpUntil([&] { return responses.responder->PendingSteps() == 0; });
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(view->GetFirstSelectedObj(), nullptr);
    EXPECT_TRUE(MainEnabled());
    EXPECT_EQ(responses.responder->PendingSteps(), 0u);
    EXPECT_EQ(responses.responder->Problems(), std::vector<std::string>{});
}

} // namespace
