// Scanning through SANE's test backend (a private configuration naming only
// "test"), compared with what scanimage writes for the same options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scanimage.h"
#include "images/Twain.h"
#include "images/TwainQueueHost.h"
#include "platform/core/BitmapTypes.h"
#include "platform/scan/TwainManager.h"
#include "platform/sys/ChildProcess.h"
#include "platform/sys/Registry.h"

namespace fs = std::filesystem;

namespace {

// The lambda fills a function-local static, so the folder and its dll.conf are written once per
// process, on the first call. Later calls return the same string, which is why a reference can be
// handed out.
const std::string& SaneConfig() {
    static const std::string dir = [] {
        const std::string d = std::string(LUMORA_TEST_TMPDIR) + "/sane";
        fs::create_directories(d);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before SANE can look for it.
        std::ofstream(d + "/dll.conf") << "test\n";
        return d;
    }();
    return dir;
}

// GoogleTest runs SetUp before the first test, so the variable is in place before a test loads the
// scanner library. The last argument 1 replaces a value inherited from the user's shell.
struct Environment : ::testing::Environment {
    void SetUp() override { setenv("SANE_CONFIG_DIR", SaneConfig().c_str(), 1); }
};
// Registration happens while the namespace's variables are initialised, before main. GoogleTest
// takes ownership of the object, so it is not deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The common form of both sides of a comparison: a DIB from the client and a PNM from scanimage
// are each unpacked to three bytes a pixel, whatever their row order, padding or depth.
struct Picture {
    int width = 0, height = 0, bits = 0;
    // Each pixel as RGB (grey repeated), top row first.
    std::vector<uint8_t> rgb;
};

// Unpacks a packed DIB, which is a header, a colour table and then padded rows stored bottom up.
// Depths 24 and 8 are handled by name and other depths are read as one bit a pixel. The memory
// stays with the caller and is unlocked again before the return.
Picture FromDib(HGLOBAL h) {
    Picture p;
    const auto* b = static_cast<const uint8_t*>(GlobalLock(h));
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, b, 40);
    p.width = bih.biWidth;
    p.height = bih.biHeight;
    p.bits = bih.biBitCount;
    const auto* table = reinterpret_cast<const RGBQUAD*>(b + 40);
    // The pixels follow biClrUsed table entries of four bytes: 256 colours put them at 40 + 1024 =
    // 1064, a 24-bit image with no table at 40. A zero count is taken as no table.
    const uint8_t* bits = b + 40 + 4 * bih.biClrUsed;
    const size_t stride = PictureRowBytes(p.width, p.bits);
    for (int y = 0; y < p.height; ++y) {
        // Turns the rows over: with a height of 30, y = 0 reads stored row 29, so the result
        // starts with the top row.
        const uint8_t* row = bits + stride * static_cast<size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            if (p.bits == 24) {
                // A DIB pixel is stored blue, green, red; the reversed indexes give RGB.
                p.rgb.insert(p.rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                // In a one-bit row the leftmost pixel is the highest bit: x = 10 reads byte 1 and
                // shifts it by 7 - 2 = 5. The index then goes through the colour table, so either
                // polarity of black and white comes out right.
                const int index = p.bits == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1;
                p.rgb.insert(p.rgb.end(),
                             {table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue});
            }
        }
    }
    GlobalUnlock(h);
    return p;
}

// scanimage's PNM: P4, P5 or P6, 16-bit samples big-endian (their first byte
// is the high one). With pixels lost at the row end scanimage writes whole
// rows under the narrower header: the stride is what the data says.
Picture Pnm(const std::string& bytes) {
    Picture p;
    size_t at = 0;
    // Reads the next header word and leaves the position just behind it. Blanks and comments are
    // skipped first, a comment from its # up to the line end. At the end of the data the word is
    // empty, and std::stoi then throws.
    auto token = [&] {
        while (at < bytes.size() &&
               (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
            if (bytes[at] == '#')
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            else
                ++at;
        }
        std::string t;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            t += bytes[at++];
        return t;
    };
    const std::string magic = token();
    p.width = std::stoi(token());
    p.height = std::stoi(token());
    // A P4 header has no maximum value; reading one more word there would eat into the pixels.
    const int maxval = magic == "P4" ? 1 : std::stoi(token());
    // Exactly one blank separates the header from the samples. Skipping more would lose pixels
    // whose value happens to be that of a blank.
    ++at;
    const int channels = magic == "P6" ? 3 : 1;
    const int sampleBytes = maxval > 255 ? 2 : 1;
    // Works on the bytes left: 236 bytes under a header of 111 by 2 give rows of 118, and the last
    // 7 bytes of each are passed over. The header's height must not be zero.
    const size_t stride = (bytes.size() - at) / static_cast<size_t>(p.height);
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(bytes.data() + at + stride * y);
        for (int x = 0; x < p.width; ++x) {
            if (magic == "P4") {
                // In P4 a set bit means black, hence 0 for one and 255 for zero.
                const uint8_t v = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
                p.rgb.insert(p.rgb.end(), {v, v, v});
            } else {
                // Grey repeats its one sample three times. With two-byte samples the index lands
                // on the high byte: pixel 2, channel 1 of a 16-bit P6 reads byte (2 * 3 + 1) * 2 =
                // 14. Deep samples are so reduced to their upper eight bits.
                for (int c = 0; c < 3; ++c)
                    p.rgb.push_back(row[(x * channels + (channels == 3 ? c : 0)) * sampleBytes]);
            }
        }
    }
    return p;
}

// scanimage's PNM of the test device with these options; empty when it fails.
std::string RunScanimage(const std::vector<std::string>& args) {
    const std::string out = std::string(LUMORA_TEST_TMPDIR) + "/scanimage.pnm";
    // The path is the same for every run, so an earlier picture has to go first; otherwise it
    // could be read as the result of a scan that wrote nothing.
    fs::remove(out);
    std::vector<std::string> argv = ScanimageCommand(out);
    argv.insert(argv.end(), args.begin(), args.end());
    CChildProcess child;
    int code = -1;
    // A failed start, a failed wait and a non-zero exit code all give the empty string that
    // callers test for.
    if (!child.Start(argv) || !child.Wait(60000, &code) || code != 0) return {};
    std::ifstream f(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Records the states the client passes through and makes the opening steps callable from a test,
// so that it can stop halfway, as the destructor test does.
class TracingTwain : public CTwain {
public:
    using CTwain::CTwain;
    std::vector<int> states;
    // Repeated states are recorded as well, so the expected lists hold a number twice where the
    // client reports it twice.
    void OnStateChange(int state) override { states.push_back(state); }
    using CTwain::EnableSource;
    using CTwain::OpenSource;
};

// One scripted acquisition: the options set, one Scan, then Close.
struct Acquisition {
    std::vector<Picture> pictures;
    // Kept apart to show who reported a failure: boxes come from the client, sourceErrors from the
    // source.
    std::vector<std::string> boxes, sourceErrors;
    std::vector<int> states;
    // True when the client still holds an image after the run and it is the very handle delivered
    // last.
    bool heldLastImage = false;
};

// The user's presses in the source's dialog once the options are set; by
// default one Scan, then Close.
using Presses = std::function<void(CTwainSourceUI& ui)>;

// Runs one whole acquisition: it installs the hooks, selects the device by name, acquires, and
// copies out what the callbacks gathered. The hooks capture local variables by reference, so they
// have to be removed before the function returns.
Acquisition Acquire(const std::vector<std::pair<std::string, std::string>>& options,
                    const char* device = "test:0", Presses presses = nullptr) {
    Acquisition a;
    CTwainQueueHost host(std::chrono::seconds(60));
    SetTwainChooserHook([&](const std::vector<TW_IDENTITY>& sources) {
        for (size_t i = 0; i < sources.size(); ++i)
            if (std::string(sources[i].Version.Info) == device) return static_cast<int>(i);
        // No device of that name: the answer is the one for a cancelled selection, and the check
        // on SelectSource below fails.
        return -1;
    });
    SetTwainSourceErrorHook([&](const std::string& text) { a.sourceErrors.push_back(text); });
    SetTwainSourceUIHook([&](CTwainSourceUI& ui) {
        // The test device keeps its settings for the process: each
        // acquisition starts from its defaults.
        static const std::vector<std::pair<std::string, std::string>> defaults = {
            {"mode", "Color"},    {"three-pass", "no"},   {"mode", "Gray"},
            {"depth", "8"},       {"hand-scanner", "no"}, {"ppl-loss", "0"},
            {"read-limit", "no"}, {"source", "Flatbed"},  {"read-return-value", "Default"},
            {"read-delay", "no"}, {"tl-x", "0"},          {"tl-y", "0"},
            {"br-x", "80"},       {"br-y", "100"}};
        // The list is applied in its written order, which counts: mode is there twice, Color ahead
        // of three-pass and Gray after it. A map would lose both the order and the repetition.
        for (const auto& [name, value] : defaults) {
            std::string why;
            EXPECT_TRUE(ui.Set(name, value, &why)) << name << ": " << why;
        }
        // The caller's options come after the defaults and so override them, also in the order
        // given.
        for (const auto& [name, value] : options) {
            std::string why;
            EXPECT_TRUE(ui.Set(name, value, &why)) << name << ": " << why;
        }
        if (presses) {
            // The function may keep the reference beyond its own return, as the test with three
            // scans does when it hands the dialog to a thread.
            presses(ui);
        } else {
            ui.Scan();
            ui.Close();
        }
    });
    // Declared after the host and so destroyed before it, which keeps the client's host pointer
    // valid to the end.
    TracingTwain twain(&host);
    HGLOBAL previous = nullptr;
    host.onImage = [&](HGLOBAL image) {
        EXPECT_EQ(twain.GetImage(), image) << "the client holds the newest image";
        // Every page needs a handle different from the one before. As previous starts as null, a
        // null first image fails here too.
        EXPECT_NE(image, previous);
        previous = image;
        // The pixels are copied inside the callback, so the check does not depend on how long the
        // client keeps an older page.
        a.pictures.push_back(FromDib(image));
    };
    host.onMessageBox = [&](const std::string& text) { a.boxes.push_back(text); };
    twain.SetParentWnd(host.GetMainWindow());
    EXPECT_TRUE(twain.SelectSource());
    // Drops whatever states the selection went through; the recorded list then begins with the
    // acquisition's first step.
    twain.states.clear();
    twain.Acquire();
    a.states = twain.states;
    a.heldLastImage = twain.GetImage() != nullptr && twain.GetImage() == previous;
    // The hooks belong to the process, not to this client. Left in place, they would refer to
    // variables that are gone and would answer for the next test.
    SetTwainSourceUIHook(nullptr);
    SetTwainChooserHook(nullptr);
    SetTwainSourceErrorHook(nullptr);
    return a;
}

// Lets one argument list drive both scanimage and the dialog. The order is kept. -x and -y are a
// width and a height to scanimage but a corner here, which agree because the cases start the area
// at 0, 0.
std::vector<std::pair<std::string, std::string>> Options(const std::vector<std::string>& args) {
    // scanimage's spelling to option names: "--name value" or "--name=value";
    // the area as -l/-t/-x/-y in mm.
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        if (a == "-x")
            out.emplace_back("br-x", args[++i]);
        else if (a == "-y")
            out.emplace_back("br-y", args[++i]);
        else if (a == "-l")
            out.emplace_back("tl-x", args[++i]);
        else if (a == "-t")
            out.emplace_back("tl-y", args[++i]);
        else {
            a = a.substr(2);
            // "--three-pass=yes" becomes three-pass and yes, while "--depth 8" takes its value
            // from the next argument and steps over it. An option without an equals sign must
            // therefore be followed by a value.
            const size_t eq = a.find('=');
            if (eq != std::string::npos)
                out.emplace_back(a.substr(0, eq), a.substr(eq + 1));
            else
                out.emplace_back(a, args[++i]);
        }
    }
    return out;
}

} // namespace

TEST(Twain, PagesEqualScanimagesForEveryModeAndDepth) {
    const std::vector<std::string> common = {"--test-picture", "Color pattern", "--resolution",
                                             "75"};
    // A hand scanner has a fixed width and no area: its options come alone.
    const std::vector<std::string> area = {"-l", "0", "-t", "0", "-x", "40", "-y", "30"};
    const std::vector<std::vector<std::string>> cases = {
        {"--mode", "Gray", "--depth", "1"},
        {"--mode", "Gray", "--depth", "8"},
        {"--mode", "Gray", "--depth", "16"},
        {"--mode", "Color", "--depth", "8"},
        {"--mode", "Color", "--depth", "16"},
        {"--mode", "Color", "--depth", "8", "--three-pass=yes"},
        {"--mode", "Color", "--depth", "8", "--three-pass=yes", "--three-pass-order", "BGR"},
        {"--mode", "Gray", "--depth", "8", "--hand-scanner=yes"},
        {"--mode", "Color", "--depth", "8", "--ppl-loss", "7"},
        {"--mode", "Gray", "--depth", "8", "--read-limit=yes", "--read-limit-size", "7"},
    };
    for (const auto& c : cases) {
        // The case's own options stay in front, so the mode is set in the dialog before the depth
        // and the settings that go with it.
        std::vector<std::string> args = c;
        args.insert(args.end(), common.begin(), common.end());
        if (std::find(c.begin(), c.end(), "--hand-scanner=yes") == c.end())
            args.insert(args.end(), area.begin(), area.end());
        std::string label;
        for (const std::string& a : c)
            label += a + " ";
        const std::string pnm = RunScanimage(args);
        // Stops the test here, since the parser would throw on empty data.
        ASSERT_FALSE(pnm.empty()) << label;
        const Picture want = Pnm(pnm);
        const Acquisition got = Acquire(Options(args));
        ASSERT_EQ(got.pictures.size(), 1u) << label;
        const Picture& p = got.pictures[0];
        EXPECT_EQ(p.width, want.width) << label;
        EXPECT_EQ(p.height, want.height) << label;
        // The vectors are compared inside EXPECT_TRUE so that a difference prints the label and
        // not thousands of bytes. The bit depth is not compared, as both sides are already reduced
        // to eight bits a channel.
        EXPECT_TRUE(p.rgb == want.rgb) << label;
        EXPECT_TRUE(got.boxes.empty()) << label;
    }
}

TEST(Twain, AnAcquisitionWalksTheStatesAndReturns) {
    const Acquisition a = Acquire({{"resolution", "75"}, {"br-x", "10"}, {"br-y", "10"}});
    ASSERT_EQ(a.pictures.size(), 1u);
    // The TWAIN states: up to 4 the manager and the source are opened, 5 is enabled, 6 has a
    // transfer ready and 7 is transferring. One 5 follows the page and a second one comes with the
    // closing; the way down ends at 1, nothing loaded.
    EXPECT_EQ(a.states, (std::vector<int>{2, 3, 4, 5, 6, 7, 5, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(a.heldLastImage) << "the last image stays valid after the scan";
}

TEST(Twain, AFeederDeliversEveryPageInOrder) {
    const Acquisition a = Acquire({{"source", "Automatic Document Feeder"},
                                   {"resolution", "75"},
                                   {"br-x", "10"},
                                   {"br-y", "10"}});
    // SANE's test device reports an empty feeder after ten pages. That ends the scan normally, so
    // no source error may appear.
    EXPECT_EQ(a.pictures.size(), 10u);
    EXPECT_TRUE(a.sourceErrors.empty());
}

TEST(Twain, ThreeScansWithTheDialogOpenArriveInOrder) {
    // The user scans at three resolutions, waiting for each page, then closes
    // the dialog; the pages come while the client's loop runs.
    std::thread user;
    // The thread object lives outside the hook, because it goes on running after the hook has
    // returned and is joined only after the acquisition.
    const Acquisition a =
        Acquire({{"br-x", "20"}, {"br-y", "10"}}, "test:0", [&](CTwainSourceUI& ui) {
            // Starting a thread lets the hook return at once, so the client's loop can deliver
            // pages while the presses are still being made.
            user = std::thread([&ui] {
                for (const char* dpi : {"50", "75", "100"}) {
                    std::string why;
                    EXPECT_TRUE(ui.Set("resolution", dpi, &why)) << why;
                    ui.Scan();
                    // Waits for the page to end before the next resolution is set; each page is
                    // thus scanned with its own value.
                    while (ui.IsScanning())
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                ui.Close();
            });
        });
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable ends the program.
    user.join();
    ASSERT_EQ(a.pictures.size(), 3u);
    // 20 mm at 50, 75 and 100 dpi.
    EXPECT_EQ(a.pictures[0].width, 39);
    // The width is cut off, not rounded: 20 / 25.4 * 75 = 59.06 gives 59, and at 100 dpi 78.7
    // gives 78.
    EXPECT_EQ(a.pictures[1].width, 59);
    EXPECT_EQ(a.pictures[2].width, 78);
    // Between pages the client drops back to 5 and no further, so the source stays enabled for the
    // next scan. The closing adds its own 5 before the way down.
    EXPECT_EQ(a.states, (std::vector<int>{2, 3, 4, 5, 6, 7, 5, 6, 7, 5, 6, 7, 5, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(a.heldLastImage);
}

// Each case ends a page while it comes: a delay before each read keeps the
// device reading when its status or the user's Cancel arrives.
TEST(Twain, CancelledAndFailedReads) {
    const std::vector<std::pair<std::string, std::string>> slow = {
        {"resolution", "75"}, {"read-delay", "yes"}, {"read-delay-duration", "50000"}};
    // Works on a copy of the slow options, so each status starts from the same list. The status
    // goes last and replaces the default read-return-value set before it.
    auto with = [&](const char* status) {
        auto options = slow;
        options.emplace_back("read-return-value", status);
        return options;
    };
    const Acquisition cancelled = Acquire(with("SANE_STATUS_CANCELLED"));
    EXPECT_TRUE(cancelled.pictures.empty());
    EXPECT_TRUE(cancelled.boxes.empty()) << "a cancelled page is no error";
    EXPECT_TRUE(cancelled.sourceErrors.empty());
    // The same walk as for a page that arrives. The states alone do not tell a cancelled page from
    // a good one; the empty picture list does.
    EXPECT_EQ(cancelled.states, (std::vector<int>{2, 3, 4, 5, 6, 7, 5, 5, 4, 3, 2, 1}));

    // Cancel pressed in the dialog while the page is read.
    const Acquisition pressed = Acquire(slow, "test:0", [](CTwainSourceUI& ui) {
        ui.Scan();
        // Gives the scan time to begin, so that Cancel meets a page being read and not one still
        // to be started.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ui.Cancel();
        ui.Close();
    });
    EXPECT_TRUE(pressed.pictures.empty());
    EXPECT_TRUE(pressed.boxes.empty());
    EXPECT_EQ(pressed.states, (std::vector<int>{2, 3, 4, 5, 6, 7, 5, 5, 4, 3, 2, 1}));

    // A failed read: no image, the transfers reset (6 to 5), the source
    // closed; the source shows SANE's text, the client no box of its own.
    const Acquisition jammed = Acquire(with("SANE_STATUS_JAMMED"));
    EXPECT_TRUE(jammed.pictures.empty());
    EXPECT_TRUE(jammed.boxes.empty());
    EXPECT_EQ(jammed.sourceErrors, (std::vector<std::string>{"Document feeder jammed"}));
    // State 7 is missing because no image was transferred; the client reports 6 twice before it
    // falls back.
    EXPECT_EQ(jammed.states, (std::vector<int>{2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1}));
}

TEST(Twain, DefaultSourceStoredUnstoredAndUnplugged) {
    CTwainQueueHost host(std::chrono::seconds(5));
    std::vector<std::string> boxes;
    host.onMessageBox = [&](const std::string& text) { boxes.push_back(text); };
    // Starts with nothing stored, so the answer below has to come from the device list.
    Registry::DeleteTree(HKEY_CURRENT_USER, kTwainDefaultKey);
    {
        // The block destroys this client before Acquire makes one of its own.
        CTwain twain(&host);
        EXPECT_TRUE(twain.HasDefaultSource()) << "the first device listed";
        EXPECT_EQ(twain.GetState(), 1);
        SetTwainChooserHook([](const std::vector<TW_IDENTITY>&) { return -1; });
        EXPECT_FALSE(twain.SelectSource()) << "a cancelled selection";
        EXPECT_EQ(twain.GetState(), 1);
        SetTwainChooserHook(nullptr);
    }
    std::string stored;
    // Neither asking for the default nor cancelling a selection may write the value; a completed
    // selection, as in the next step, does.
    EXPECT_FALSE(
        Registry::GetString(HKEY_CURRENT_USER, kTwainDefaultKey, kTwainDefaultValue, stored));
    const Acquisition a = Acquire({{"resolution", "75"}, {"br-x", "5"}, {"br-y", "5"}}, "test:1");
    EXPECT_EQ(a.pictures.size(), 1u);
    ASSERT_TRUE(
        Registry::GetString(HKEY_CURRENT_USER, kTwainDefaultKey, kTwainDefaultValue, stored));
    EXPECT_EQ(stored, "test:1");

    // A stored device that is gone: the default is answered, opening it fails.
    Registry::SetString(HKEY_CURRENT_USER, kTwainDefaultKey, kTwainDefaultValue, "test:9");
    CTwain twain(&host);
    EXPECT_TRUE(twain.HasDefaultSource());
    // The client does not fall back to another device when the stored one cannot be opened: it
    // shows one box and returns to state 1.
    twain.Acquire();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "TWAIN機器にエラーが発生しました。");
    EXPECT_EQ(twain.GetState(), 1);
    // Removes the name of the missing device, which later tests would otherwise find as their
    // default.
    Registry::DeleteTree(HKEY_CURRENT_USER, kTwainDefaultKey);
}

TEST(Twain, DestroyedWhileEnabledClosesEverything) {
    CTwainQueueHost host(std::chrono::seconds(5));
    SetTwainSourceUIHook([](CTwainSourceUI&) {}); // a dialog left open
    {
        // The client leaves the block in state 5, so its destructor has to disable and close the
        // source and then the manager.
        TracingTwain twain(&host);
        ASSERT_TRUE(twain.OpenDSM());
        ASSERT_TRUE(twain.OpenSource());
        ASSERT_TRUE(twain.EnableSource());
        EXPECT_EQ(twain.GetState(), 5);
    }
    SetTwainSourceUIHook(nullptr);
    // The source was closed: another client opens it again.
    TracingTwain next(&host);
    ASSERT_TRUE(next.OpenDSM());
    EXPECT_TRUE(next.OpenSource());
    // Called with the source still open and expected to succeed; the library is unloaded only
    // after the manager is closed.
    EXPECT_TRUE(next.CloseDSM());
    EXPECT_TRUE(next.UnloadDSM());
}

TEST(TwainDeathTest, WithoutTheScannerLibraryThereIsNoManager) {
    // This style starts the test program anew for the child, so the library is looked up in a
    // process that has not loaded it before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Client : CTwain {
        using CTwain::CTwain;
        std::vector<int> codes;
        // Notes the code and then calls the base class, so the test sees both the code and the box
        // that follows from it.
        void ShowError(int code) override {
            codes.push_back(code);
            CTwain::ShowError(code);
        }
    };
    // The changed library name stays in the child process. The checks are folded into its exit
    // code, since expectations that fail there would not reach the parent.
    EXPECT_EXIT(
        {
            SetTwainManagerLibraryName("libsane-not-there.so.1");
            CTwainQueueHost host(std::chrono::seconds(1));
            std::vector<std::string> shown;
            host.onMessageBox = [&](const std::string& text) { shown.push_back(text); };
            Client twain(&host);
            const bool available = twain.IsDSMAvailable();
            twain.Acquire();
            const bool ok =
                !available && twain.codes == std::vector<int>{0} &&
                shown == std::vector<std::string>{"TWAIN機器にエラーが発生しました。"} &&
                twain.GetState() == 1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no SANE_CONFIG_DIR of the user's, a dll.conf in the current folder
// must not bring backends in: the system's configuration is read. 0 when so.
int CheckTheCurrentFolderPicksNoBackends() {
    // The folder is a bait: its dll.conf names the test backend, which would show up if the
    // current folder were searched.
    const std::string here = std::string(LUMORA_TEST_TMPDIR) + "/cwd";
    fs::create_directories(here);
    std::ofstream(here + "/dll.conf") << "test\n";
    fs::current_path(here);
    // The global environment has set the variable in this process too, so it is removed before the
    // manager is loaded.
    unsetenv("SANE_CONFIG_DIR");
    Registry::DeleteTree(HKEY_CURRENT_USER, kTwainDefaultKey);
    // Loading comes after the change of folder and environment, as both must be in effect when the
    // configuration is chosen. Each way to fail has its own return value, which the death test
    // shows as the exit code.
    const DSMENTRYPROC entry = GetTwainManagerEntry(LoadTwainManager());
    if (!entry) return 2;
    TW_IDENTITY app{};
    TW_IDENTITY source{};
    HWND window = nullptr;
    if (entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window) != TWRC_SUCCESS)
        return 3;
    // A failing MSG_GETDEFAULT is accepted, because a machine may have no scanner. Only a default
    // whose name begins with "test:" counts against the check.
    if (entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &source) == TWRC_SUCCESS &&
        std::string(source.Version.Info).rfind("test:", 0) == 0)
        return 4;
    // Nothing in this function sets the variable again, so the value found here was put there by
    // the loading or opening of the manager.
    const char* dir = std::getenv("SANE_CONFIG_DIR");
    return dir && std::string(dir) == "/etc/sane.d" ? 0 : 5;
}

TEST(TwainDeathTest, TheCurrentFolderNeverPicksBackends) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CheckTheCurrentFolderPicksNoBackends()), ::testing::ExitedWithCode(0),
                "");
}
