// bench-deps:
// The processor time the program takes while it waits for the user: the
// start menu on its own, and the editor with a document, each on an X server
// of its own with a fresh home, left to settle and then watched for 10 s.
// The figure is the share of one core (user and system time of all the
// program's threads over the wall time); the goal is under 1 %.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts a program as a user would and works out how much of one core it takes while nothing
// happens. Idle writes a home folder, gets a display from StartServer, launches the program with
// Spawn and polls WindowShown until a window is up or a minute has passed. It then reads
// CpuSeconds before and after a timed sleep, and the difference over the wall time becomes the
// counter and the label. The display string has to exist before the program starts, because it
// goes into the program's environment.
constexpr double kWatchSeconds = 10.0;
constexpr double kSettleSeconds = 5.0;

// Forks and runs argv with env added to the inherited environment. The parent gets the child's
// pid, or -1 when fork fails; a failed exec shows up only later, as a child that exits with 127.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // putenv keeps the pointer and does not copy the text. The child has its own copy of env,
    // which lives until exec replaces the process.
    for (const std::string& e : env)
        putenv(const_cast<char*>(e.c_str()));
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    // Open descriptors would otherwise survive exec. keepFd is spared for a child that must write
    // back through a pipe, as the X server does with its display number.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit leaves out the exit handlers and buffered output inherited from the parent, which
    // would otherwise run or be written a second time.
    _exit(127);
}

// Sends SIGTERM, polls 50 times at 100 ms, so about 5 s, and then sends SIGKILL. The guard matters
// because kill takes 0 and negative numbers as groups of processes.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An X server on a display it picks itself; "" when none could start.
std::string StartServer(pid_t& server) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"},
                   {}, fds[1]);
    // The parent must drop its own write end, or the read below would never see the end of the
    // pipe when the server exits without a number.
    close(fds[1]);
    std::string number;
    char c;
    // Blocks until the server has written its number and a newline, so it also waits for start-up.
    // "12" and a newline become ":12".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in brackets and may hold spaces or brackets itself, so fields are
    // counted from the last closing one.
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    // utime and stime are fields 14 and 15; the state (field 3) comes first here.
    for (int i = 3; i < 14; ++i)
        rest >> field;
    long long utime = 0, stime = 0;
    rest >> utime >> stime;
    // The kernel counts in clock ticks: at 100 ticks a second, 30 user and 20 system ticks give
    // 0.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool WindowShown(const std::string& display, pid_t pid) {
    const std::string command = "DISPLAY=" + display + " xdotool search --onlyvisible --pid " +
                                std::to_string(pid) + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    char line[64];
    // xdotool prints one line for each window it finds, so a single line is enough for yes.
    const bool any = fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    return any;
}

// The flag settles two things together: the ShowTopMenu value in the settings and whether a
// document is passed on the command line.
struct Case {
    bool startMenu;
};

void Idle(benchmark::State& state, Case c) {
    const fs::path home = fs::temp_directory_path() / ("bench_idle." + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config" / "Lumora");
    {
        // A returning user: no first-run question, no news, no update check.
        std::ofstream reg(home / ".config" / "Lumora" / "HKEY_CURRENT_USER.reg");
        // The enclosing block closes the stream, so the settings are on disk before the program
        // starts.
        reg << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\ENVObject]\n"
            << "\"ShowTopMenu\"=dword:0000000" << (c.startMenu ? 1 : 0) << "\n"
            << "\"AutoUpdate\"=dword:00000000\n\"RssEnable\"=dword:00000000\n";
    }
    std::vector<std::string> argv = {LUMORA_APPDIR "/Lumora"};
    if (!c.startMenu) {
        const std::string doc = (home / "doc.qvd").string();
        const std::string make =
            "/usr/bin/python3 " LUMORA_SOURCE_DIR "/tests/x11/make_doc.py " + doc;
        if (std::system(make.c_str()) != 0) {
            state.SkipWithError("the document could not be written");
            return;
        }
        argv.push_back(doc);
    }
    pid_t server = -1;
    const std::string display = StartServer(server);
    if (display.empty()) {
        state.SkipWithError("no X server (Xvfb)");
        return;
    }
    const std::string h = home.string();
    const pid_t program = Spawn(argv, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + h,
                                       "XDG_CONFIG_HOME=" + h + "/.config",
                                       "XDG_DATA_HOME=" + h + "/.local/share", "LANG=C.UTF-8"});
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!WindowShown(display, program) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double share = -1;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const double before = CpuSeconds(program);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kWatchSeconds));
        const double after = CpuSeconds(program);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        // Divides by the measured time because a sleep may overrun: 0.05 s of processor time over
        // 10 s is 0.5 %.
        share = before < 0 || after < 0 ? -1 : 100.0 * (after - before) / wall;
    }
    Stop(program);
    Stop(server);
    fs::remove_all(home);
    if (share < 0) {
        state.SkipWithError("the program ended before it was watched");
        return;
    }
    state.counters["core_percent"] = share;
    state.SetLabel(share < 1.0 ? "under 1 % of a core" : "over the 1 % goal");
}

} // namespace

// One iteration means one watch. Manual time reports only what SetIterationTime was given, which
// leaves the settling out.
BENCHMARK_CAPTURE(Idle, start_menu, Case{true})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Idle, editor_with_document, Case{false})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
