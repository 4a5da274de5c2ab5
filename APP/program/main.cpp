// Lumora: hands over to the application object and its message loop.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "APP/app/VRNApp.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/Resources.h"
#include "platform/ui/docview/DocTemplate.h"
#include "resources/lumora/LumoraResources.h"

namespace {

// A connection to the X server the toolkit will pick, made before the
// toolkit makes its own and held until it has: without a server the toolkit
// aborts, and the program says so in one line instead. Only the X server is
// tried: another platform named in QT_QPA_PLATFORM is the toolkit's to start.
//
// Held, not dropped at once: an X server whose last client leaves resets
// itself, and drops every connection then still in its handshake. A probe
// that closed its connection before the toolkit opened one would, on a
// server with no other client, reset it under the toolkit's own handshake;
// and of several programs started together, each probe's leaving could
// catch another's handshake.
class DisplayProbe {
public:
    DisplayProbe() = default;
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    ~DisplayProbe() { Release(); }

    // Whether the toolkit can start on the window system it will pick;
    // if not, why.
    bool Reach(std::string& reason) {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return true;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (!platform) {
                const char* wayland = std::getenv("WAYLAND_DISPLAY");
                if (wayland && *wayland) return true;
            }
            reason = "DISPLAY is not set";
            return false;
        }
        // The X client library is loaded as the toolkit's own X plugin loads
        // it; where it is missing, the toolkit has its own say.
        m_library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!m_library) return true;
        auto connect =
            reinterpret_cast<void* (*)(const char*, int*)>(::dlsym(m_library, "xcb_connect"));
        auto hasError =
            reinterpret_cast<int (*)(void*)>(::dlsym(m_library, "xcb_connection_has_error"));
        m_disconnect = reinterpret_cast<void (*)(void*)>(::dlsym(m_library, "xcb_disconnect"));
        if (!connect || !hasError || !m_disconnect) return true;
        // A handshake that a reset dropped (another program's last client
        // leaving) succeeds once the server is up again, within milliseconds;
        // a server that is not there fails every try, for about a second and
        // a half in all before the program gives up.
        auto pause = std::chrono::milliseconds(25);
        for (int tries = 1;; ++tries, pause *= 2) {
            void* c = connect(nullptr, nullptr);
            if (c && hasError(c) == 0) {
                m_connection = c;
                return true;
            }
            if (c) m_disconnect(c);
            if (tries == 7) break;
            std::this_thread::sleep_for(pause);
        }
        reason = std::string("cannot connect to the display ") + display;
        return false;
    }

    // Once the toolkit holds its own connection.
    void Release() {
        if (m_connection) m_disconnect(m_connection);
        m_connection = nullptr;
        if (m_library) ::dlclose(m_library);
        m_library = nullptr;
    }

private:
    void* m_library = nullptr;
    void (*m_disconnect)(void*) = nullptr;
    void* m_connection = nullptr;
};

bool IsShellPrint(int argc, char** argv) {
    CCommandLineInfo asked;
    CWinApp::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), asked);
    return asked.m_nShellCommand == CCommandLineInfo::FilePrint ||
           asked.m_nShellCommand == CCommandLineInfo::FilePrintTo;
}

} // namespace

int main(int argc, char** argv) {
    DisplayProbe display;
    if (std::string reason; !display.Reach(reason)) {
        // A print from the shell asks nothing and draws its pages the same
        // without a screen: from a service, a timer or a remote shell it
        // prints where no display can be reached.
        if (!IsShellPrint(argc, argv)) {
            std::fprintf(stderr, "Lumora: no display to run on (%s)\n", reason.c_str());
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    CGuardedApplication qt(argc, argv);
    display.Release();
    RegisterResourceModule(LumoraResourceModule());
    CVRNApp app;
    // The toolkit has taken its own options out of the arguments by now.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    app.SetCommandLine(std::move(args));
    const int status = app.InitInstance() ? app.Run() : app.ExitInstance();
    // A worker abandoned at exit may still use the application: the process
    // ends here, with what it wrote flushed, and takes the worker with it.
    if (app.HasAbandonedWorkers()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
