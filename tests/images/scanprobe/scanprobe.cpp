// scanprobe list
//   prints "<id> <device name>" per source.
// scanprobe scan DEVICE [options as scanimage spells them] --out PREFIX
//   selects DEVICE, runs an acquisition whose source dialog is scripted (the
//   options set, one Scan, then Close), writes each image to PREFIX<n>.bmp and
//   prints "IMAGE <n> <width> <height> <bits>" per image, "STATES <states in
//   order>", "MESSAGE <text>" per message box and "SOURCE <text>" per error the
//   source shows. -l, -t, -x and -y are the area's left, top, width and height.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "images/Twain.h"
#include "images/TwainQueueHost.h"
#include "platform/core/BitmapTypes.h"
#include "platform/scan/TwainManager.h"

#if defined(__SANITIZE_ADDRESS__)
// The scanner backends keep buffers of a finished job that nothing frees: not
// ours to report when the probe ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsane\n";
}
#endif

namespace {

class TracingTwain : public CTwain {
public:
    using CTwain::CTwain;
    std::vector<int> states;
    void OnStateChange(int state) override { states.push_back(state); }
};

// scanimage's spelling to option names and values, in order.
std::vector<std::pair<std::string, std::string>> ParseOptions(int argc, char** argv, int from,
                                                              std::string& out) {
    std::vector<std::pair<std::string, std::string>> opts;
    double left = 0, top = 0;
    std::vector<std::pair<char, double>> extent;
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a.size() == 2 && a[0] == '-' && std::strchr("ltxy", a[1]) && i + 1 < argc) {
            const double v = std::atof(argv[++i]);
            if (a[1] == 'l') left = v, opts.emplace_back("tl-x", argv[i]);
            if (a[1] == 't') top = v, opts.emplace_back("tl-y", argv[i]);
            if (a[1] == 'x' || a[1] == 'y') extent.emplace_back(a[1], v);
        } else if (a.rfind("--", 0) == 0) {
            std::string name = a.substr(2), value;
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            } else if (i + 1 < argc && argv[i + 1][0] != '-') {
                value = argv[++i];
            }
            opts.emplace_back(name, value);
        }
    }
    for (const auto& [axis, v] : extent)
        opts.emplace_back(axis == 'x' ? "br-x" : "br-y",
                          std::to_string((axis == 'x' ? left : top) + v));
    return opts;
}

bool WriteBmp(const std::string& path, HGLOBAL dib) {
    const size_t size = GlobalSize(dib);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, p, sizeof(bih));
    // The 14-byte file header, little-endian.
    uint8_t fh[14] = {'B', 'M'};
    const uint32_t fileSize = static_cast<uint32_t>(14 + size);
    const uint32_t offBits = static_cast<uint32_t>(14 + 40 + 4 * bih.biClrUsed);
    for (int k = 0; k < 4; ++k) {
        fh[2 + k] = static_cast<uint8_t>(fileSize >> (8 * k));
        fh[10 + k] = static_cast<uint8_t>(offBits >> (8 * k));
    }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(fh), sizeof(fh));
    f.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(size));
    GlobalUnlock(dib);
    return static_cast<bool>(f);
}

int List() {
    CTwainQueueHost host;
    int status = 1;
    SetTwainChooserHook([&](const std::vector<TW_IDENTITY>& sources) {
        for (const TW_IDENTITY& id : sources)
            std::printf("%u %s\n", id.Id, id.Version.Info);
        status = 0;
        return -1;
    });
    CTwain twain(&host);
    twain.SelectSource();
    return status;
}

int Scan(const std::string& device, std::vector<std::pair<std::string, std::string>> opts,
         const std::string& prefix) {
    CTwainQueueHost host(std::chrono::seconds(120));
    SetTwainChooserHook([&](const std::vector<TW_IDENTITY>& sources) {
        for (size_t i = 0; i < sources.size(); ++i)
            if (device == sources[i].Version.Info) return static_cast<int>(i);
        return -1;
    });
    SetTwainSourceErrorHook([](const std::string& text) {
        std::printf("SOURCE %s\n", text.c_str());
        std::fflush(stdout);
    });
    SetTwainSourceUIHook([&](CTwainSourceUI& ui) {
        for (const auto& [name, value] : opts) {
            std::string why;
            if (!ui.Set(name, value, &why))
                std::printf("OPTION %s: %s\n", name.c_str(), why.c_str());
        }
        ui.Scan();
        ui.Close();
    });
    int n = 0;
    host.onImage = [&](HGLOBAL image) {
        BITMAPINFOHEADER bih;
        std::memcpy(&bih, GlobalLock(image), sizeof(bih));
        GlobalUnlock(image);
        ++n;
        if (!prefix.empty()) WriteBmp(prefix + std::to_string(n) + ".bmp", image);
        std::printf("IMAGE %d %d %d %d\n", n, static_cast<int>(bih.biWidth),
                    static_cast<int>(bih.biHeight), static_cast<int>(bih.biBitCount));
        std::fflush(stdout);
    };
    host.onMessageBox = [](const std::string& text) {
        std::printf("MESSAGE %s\n", text.c_str());
        std::fflush(stdout);
    };
    TracingTwain twain(&host);
    twain.SetParentWnd(host.GetMainWindow());
    if (!twain.SelectSource()) {
        std::printf("MESSAGE no source %s\n", device.c_str());
        return 1;
    }
    twain.states.clear();
    twain.Acquire();
    std::string states;
    for (int s : twain.states)
        states += (states.empty() ? "" : " ") + std::to_string(s);
    std::printf("STATES %s\n", states.c_str());
    std::fflush(stdout);
    SetTwainSourceUIHook(nullptr);
    SetTwainChooserHook(nullptr);
    SetTwainSourceErrorHook(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "list") return List();
    if (argc >= 3 && std::string(argv[1]) == "scan") {
        std::string out;
        auto opts = ParseOptions(argc, argv, 3, out);
        return Scan(argv[2], std::move(opts), out);
    }
    std::fprintf(stderr, "usage: scanprobe list | scanprobe scan DEVICE [options] --out PREFIX\n");
    return 2;
}
