// Scanning through SANE's test backend (a private configuration naming only
// "test"), compared with what scanimage writes for the same options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "images/Twain.h"
#include "images/TwainQueueHost.h"
#include "platform/core/BitmapTypes.h"
#include "platform/scan/TwainManager.h"
#include "platform/sys/ChildProcess.h"
#include "platform/sys/Registry.h"

namespace fs = std::filesystem;

namespace {

const std::string& SaneConfig() {
    static const std::string dir = [] {
        const std::string d = std::string(LUMORA_TEST_TMPDIR) + "/sane";
        fs::create_directories(d);
        std::ofstream(d + "/dll.conf") << "test\n";
        return d;
    }();
    return dir;
}

struct Environment : ::testing::Environment {
    void SetUp() override { setenv("SANE_CONFIG_DIR", SaneConfig().c_str(), 1); }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

struct Picture {
    int width = 0, height = 0, bits = 0;
    // Each pixel as RGB (grey repeated), top row first.
    std::vector<uint8_t> rgb;
};

Picture FromDib(HGLOBAL h) {
    Picture p;
    const auto* b = static_cast<const uint8_t*>(GlobalLock(h));
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, b, 40);
    p.width = bih.biWidth;
    p.height = bih.biHeight;
    p.bits = bih.biBitCount;
    const auto* table = reinterpret_cast<const RGBQUAD*>(b + 40);
    const uint8_t* bits = b + 40 + 4 * bih.biClrUsed;
    const size_t stride = PictureRowBytes(p.width, p.bits);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = bits + stride * static_cast<size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            if (p.bits == 24) {
                p.rgb.insert(p.rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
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
    const int maxval = magic == "P4" ? 1 : std::stoi(token());
    ++at;
    const int channels = magic == "P6" ? 3 : 1;
    const int sampleBytes = maxval > 255 ? 2 : 1;
    const size_t stride = (bytes.size() - at) / static_cast<size_t>(p.height);
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(bytes.data() + at + stride * y);
        for (int x = 0; x < p.width; ++x) {
            if (magic == "P4") {
                const uint8_t v = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
                p.rgb.insert(p.rgb.end(), {v, v, v});
            } else {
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
    fs::remove(out);
    std::vector<std::string> argv = {"scanimage", "-d", "test:0", "--format=pnm", "-o", out};
    argv.insert(argv.end(), args.begin(), args.end());
    CChildProcess child;
    int code = -1;
    if (!child.Start(argv) || !child.Wait(60000, &code) || code != 0) return {};
    std::ifstream f(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class TracingTwain : public CTwain {
public:
    using CTwain::CTwain;
    std::vector<int> states;
    void OnStateChange(int state) override { states.push_back(state); }
    using CTwain::EnableSource;
    using CTwain::OpenSource;
};

// One scripted acquisition: the options set, one Scan, then Close.
struct Acquisition {
    std::vector<Picture> pictures;
    std::vector<std::string> boxes, sourceErrors;
    std::vector<int> states;
    bool heldLastImage = false;
};

Acquisition Acquire(const std::vector<std::pair<std::string, std::string>>& options,
                    const char* device = "test:0") {
    Acquisition a;
    CTwainQueueHost host(std::chrono::seconds(60));
    SetTwainChooserHook([&](const std::vector<TW_IDENTITY>& sources) {
        for (size_t i = 0; i < sources.size(); ++i)
            if (std::string(sources[i].Version.Info) == device) return static_cast<int>(i);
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
            {"tl-x", "0"},        {"tl-y", "0"},          {"br-x", "80"},
            {"br-y", "100"}};
        for (const auto& [name, value] : defaults) {
            std::string why;
            EXPECT_TRUE(ui.Set(name, value, &why)) << name << ": " << why;
        }
        for (const auto& [name, value] : options) {
            std::string why;
            EXPECT_TRUE(ui.Set(name, value, &why)) << name << ": " << why;
        }
        ui.Scan();
        ui.Close();
    });
    TracingTwain twain(&host);
    HGLOBAL previous = nullptr;
    host.onImage = [&](HGLOBAL image) {
        EXPECT_EQ(twain.GetImage(), image) << "the client holds the newest image";
        EXPECT_NE(image, previous);
        previous = image;
        a.pictures.push_back(FromDib(image));
    };
    host.onMessageBox = [&](const std::string& text) { a.boxes.push_back(text); };
    twain.SetParentWnd(host.GetMainWindow());
    EXPECT_TRUE(twain.SelectSource());
    twain.states.clear();
    twain.Acquire();
    a.states = twain.states;
    a.heldLastImage = twain.GetImage() != nullptr && twain.GetImage() == previous;
    SetTwainSourceUIHook(nullptr);
    SetTwainChooserHook(nullptr);
    SetTwainSourceErrorHook(nullptr);
    return a;
}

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
        std::vector<std::string> args = c;
        args.insert(args.end(), common.begin(), common.end());
        if (std::find(c.begin(), c.end(), "--hand-scanner=yes") == c.end())
            args.insert(args.end(), area.begin(), area.end());
        std::string label;
        for (const std::string& a : c)
            label += a + " ";
        const std::string pnm = RunScanimage(args);
        ASSERT_FALSE(pnm.empty()) << label;
        const Picture want = Pnm(pnm);
        const Acquisition got = Acquire(Options(args));
        ASSERT_EQ(got.pictures.size(), 1u) << label;
        const Picture& p = got.pictures[0];
        EXPECT_EQ(p.width, want.width) << label;
        EXPECT_EQ(p.height, want.height) << label;
        EXPECT_TRUE(p.rgb == want.rgb) << label;
        EXPECT_TRUE(got.boxes.empty()) << label;
    }
}

TEST(Twain, AnAcquisitionWalksTheStatesAndReturns) {
    const Acquisition a = Acquire({{"resolution", "75"}, {"br-x", "10"}, {"br-y", "10"}});
    ASSERT_EQ(a.pictures.size(), 1u);
    EXPECT_EQ(a.states, (std::vector<int>{2, 3, 4, 5, 6, 7, 5, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(a.heldLastImage) << "the last image stays valid after the scan";
}

TEST(Twain, AFeederDeliversEveryPageInOrder) {
    const Acquisition a = Acquire({{"source", "Automatic Document Feeder"},
                                   {"resolution", "75"},
                                   {"br-x", "10"},
                                   {"br-y", "10"}});
    EXPECT_EQ(a.pictures.size(), 10u);
    EXPECT_TRUE(a.sourceErrors.empty());
}

TEST(Twain, CancelledAndFailedReads) {
    const Acquisition cancelled =
        Acquire({{"resolution", "75"}, {"read-return-value", "SANE_STATUS_CANCELLED"}});
    EXPECT_TRUE(cancelled.pictures.empty());
    EXPECT_TRUE(cancelled.boxes.empty()) << "a cancelled page is no error";
    EXPECT_EQ(cancelled.states.back(), 1);

    const Acquisition jammed =
        Acquire({{"resolution", "75"}, {"read-return-value", "SANE_STATUS_JAMMED"}});
    EXPECT_TRUE(jammed.pictures.empty());
    ASSERT_EQ(jammed.sourceErrors.size(), 1u);
    EXPECT_EQ(jammed.sourceErrors[0], "Document feeder jammed");
    EXPECT_EQ(jammed.states.back(), 1) << "reset, source closed, back where it started";
}

TEST(Twain, DefaultSourceStoredUnstoredAndUnplugged) {
    CTwainQueueHost host(std::chrono::seconds(5));
    std::vector<std::string> boxes;
    host.onMessageBox = [&](const std::string& text) { boxes.push_back(text); };
    Registry::DeleteTree(HKEY_CURRENT_USER, kTwainDefaultKey);
    {
        CTwain twain(&host);
        EXPECT_TRUE(twain.HasDefaultSource()) << "the first device listed";
        EXPECT_EQ(twain.GetState(), 1);
        SetTwainChooserHook([](const std::vector<TW_IDENTITY>&) { return -1; });
        EXPECT_FALSE(twain.SelectSource()) << "a cancelled selection";
        EXPECT_EQ(twain.GetState(), 1);
        SetTwainChooserHook(nullptr);
    }
    std::string stored;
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
    twain.Acquire();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "TWAIN機器にエラーが発生しました。");
    EXPECT_EQ(twain.GetState(), 1);
    Registry::DeleteTree(HKEY_CURRENT_USER, kTwainDefaultKey);
}

TEST(Twain, DestroyedWhileEnabledClosesEverything) {
    CTwainQueueHost host(std::chrono::seconds(5));
    SetTwainSourceUIHook([](CTwainSourceUI&) {}); // a dialog left open
    {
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
    EXPECT_TRUE(next.CloseDSM());
    EXPECT_TRUE(next.UnloadDSM());
}

TEST(TwainDeathTest, WithoutTheScannerLibraryThereIsNoManager) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetTwainManagerLibraryName("libsane-not-there.so.1");
            CTwainQueueHost host(std::chrono::seconds(1));
            int shown = 0;
            host.onMessageBox = [&](const std::string&) { ++shown; };
            CTwain twain(&host);
            const bool available = twain.IsDSMAvailable();
            twain.Acquire();
            std::exit(!available && shown == 1 && twain.GetState() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
