// Test-only rendering of width arrays into plain bitmaps, and the outside
// tools (zbarimg, zint) that read or make reference symbols.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <span>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bartest {

constexpr int32_t kEndMark = -255;

// Widths (bar first, alternating, negative = guard element of that width) up
// to the end mark, as a string of '1' (bar) and '0' (space) modules.
inline std::string ModulesFromWidths(std::span<const int32_t> widths) {
    std::string modules;
    bool bar = true;
    for (int32_t w : widths) {
        if (w == kEndMark) break;
        int32_t n = w < 0 ? -w : w;
        modules.append(static_cast<size_t>(n), bar ? '1' : '0');
        bar = !bar;
    }
    return modules;
}

struct BarImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dark; // one byte per pixel, 1 = black
};

// One row of modules stretched to `height`, with white quiet zones on both
// sides and a white margin above and below.
inline BarImage RenderModules(std::string_view modules, int pixelsPerModule = 3, int height = 80,
                              int quietModules = 12) {
    BarImage image;
    int margin = 10;
    image.width = (static_cast<int>(modules.size()) + 2 * quietModules) * pixelsPerModule;
    image.height = height + 2 * margin;
    image.dark.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    for (int y = margin; y < margin + height; ++y)
        for (size_t m = 0; m < modules.size(); ++m)
            if (modules[m] == '1')
                for (int p = 0; p < pixelsPerModule; ++p) {
                    int x = (quietModules + static_cast<int>(m)) * pixelsPerModule + p;
                    image.dark[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                               static_cast<size_t>(x)] = 1;
                }
    return image;
}

inline BarImage RenderBars(std::span<const int32_t> widths, int pixelsPerModule = 3,
                           int height = 80, int quietModules = 12) {
    return RenderModules(ModulesFromWidths(widths), pixelsPerModule, height, quietModules);
}

// Binary PBM (P4), which zbarimg and the netpbm tools read.
inline bool WritePbm(const BarImage& image, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P4\n%d %d\n", image.width, image.height);
    size_t rowBytes = static_cast<size_t>(image.width + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < image.width; ++x)
            if (image.dark[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                           static_cast<size_t>(x)])
                row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        std::fwrite(row.data(), 1, rowBytes, f);
    }
    return std::fclose(f) == 0;
}

struct ToolResult {
    int exitCode = -1;
    std::string out;
};

// Runs a program from an argv vector (no shell) and collects its standard output.
inline ToolResult RunTool(const std::vector<std::string>& argv) {
    ToolResult result;
    int pipeFds[2];
    if (argv.empty() || pipe(pipeFds) != 0) return result;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.out.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool HaveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// zbarimg's findings as "SYMBOLOGY:data" lines; `options` such as
// "-Sean2.enable" go before the file.
inline std::vector<std::string> DecodeWithZbar(const std::string& imagePath,
                                               const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv{"zbarimg", "-q"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(imagePath);
    return SplitLines(RunTool(argv).out);
}

// zint's module rows for `data` (from --dump's hexadecimal rows) as '1'/'0'
// strings; a row is padded to whole hex digits with spaces (0).
inline std::vector<std::string> ZintModuleRows(const std::vector<std::string>& options,
                                               const std::string& data) {
    std::vector<std::string> argv{"zint", "--dump"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("-d");
    argv.push_back(data);
    std::vector<std::string> rows;
    for (const std::string& line : SplitLines(RunTool(argv).out)) {
        std::string bits;
        for (char c : line) {
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else if (c == ' ')
                continue;
            else
                return {}; // not a dump row: zint refused the data
            for (int b = 3; b >= 0; --b)
                bits.push_back((v >> b) & 1 ? '1' : '0');
        }
        rows.push_back(bits);
    }
    return rows;
}

} // namespace bartest
