// Lumora: hands over to the application object and its message loop.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "APP/VRNApp.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

namespace {

// Whether the window system the toolkit will pick can be reached. Without
// one the toolkit aborts; the program says so in one line instead. Only
// the X server is tried here: another platform named in QT_QPA_PLATFORM is
// the toolkit's to start.
bool DisplayReachable(std::string& reason) {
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
    // The X client library is loaded as the toolkit's own X plugin loads it;
    // where it is missing, the toolkit has its own say.
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool ok = true;
    if (connect && hasError && disconnect) {
        void* c = connect(nullptr, nullptr);
        ok = c && hasError(c) == 0;
        if (c) disconnect(c);
    }
    ::dlclose(xcb);
    if (!ok) reason = std::string("cannot connect to the display ") + display;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (std::string reason; !DisplayReachable(reason)) {
        std::fprintf(stderr, "Lumora: no display to run on (%s)\n", reason.c_str());
        return 1;
    }
    CGuardedApplication qt(argc, argv);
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
