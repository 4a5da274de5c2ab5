#include "platform/ui/XServer.h"

#include <dlfcn.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace winlayer::xserver {

namespace {

// The protocol's layouts of what the calls below read.
struct Cookie {
    unsigned int sequence;
};
struct AtomReply {
    uint8_t responseType, pad;
    uint16_t sequence;
    uint32_t length, atom;
};
struct WindowAttributesReply {
    uint8_t responseType, backingStore;
    uint16_t sequence;
    uint32_t length, visual;
    uint16_t windowClass;
    uint8_t bitGravity, winGravity;
    uint32_t backingPlanes, backingPixel;
    uint8_t saveUnder, mapIsInstalled, mapState, overrideRedirect;
};
constexpr uint8_t kMapStateViewable = 2;
constexpr uint8_t kRevertToParent = 2;
constexpr uint32_t kCurrentTime = 0;

// The client library's calls, looked up once in the copy the toolkit loaded.
struct Library {
    Cookie (*internAtom)(void*, uint8_t, uint16_t, const char*) = nullptr;
    AtomReply* (*internAtomReply)(void*, Cookie, void**) = nullptr;
    Cookie (*grabServer)(void*) = nullptr;
    Cookie (*ungrabServer)(void*) = nullptr;
    Cookie (*setInputFocus)(void*, uint8_t, uint32_t, uint32_t) = nullptr;
    Cookie (*getWindowAttributes)(void*, uint32_t) = nullptr;
    WindowAttributesReply* (*getWindowAttributesReply)(void*, Cookie, void**) = nullptr;
    int (*flush)(void*) = nullptr;
    bool complete = false;
};

template <class Function> void Resolve(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(::dlsym(handle, name));
}

const Library& Calls() {
    static const Library library = [] {
        Library l;
        // Kept open for the run: the toolkit holds the library as long.
        void* handle = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!handle) return l;
        Resolve(handle, "xcb_intern_atom", l.internAtom);
        Resolve(handle, "xcb_intern_atom_reply", l.internAtomReply);
        Resolve(handle, "xcb_grab_server", l.grabServer);
        Resolve(handle, "xcb_ungrab_server", l.ungrabServer);
        Resolve(handle, "xcb_set_input_focus", l.setInputFocus);
        Resolve(handle, "xcb_get_window_attributes", l.getWindowAttributes);
        Resolve(handle, "xcb_get_window_attributes_reply", l.getWindowAttributesReply);
        Resolve(handle, "xcb_flush", l.flush);
        l.complete = l.internAtom && l.internAtomReply && l.grabServer && l.ungrabServer &&
                     l.setInputFocus && l.getWindowAttributes && l.getWindowAttributesReply &&
                     l.flush;
        return l;
    }();
    return library;
}

} // namespace

void* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && Calls().complete ? x11->connection() : nullptr;
}

uint32_t Atom(void* connection, const char* name) {
    const Library& x = Calls();
    if (!connection || !x.complete) return 0;
    AtomReply* reply = x.internAtomReply(
        connection, x.internAtom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

void Hold(void* connection) {
    if (connection && Calls().complete) Calls().grabServer(connection);
}

void Release(void* connection) {
    if (!connection || !Calls().complete) return;
    Calls().ungrabServer(connection);
    Calls().flush(connection);
}

bool GiveKeyboard(void* connection, uint32_t window) {
    const Library& x = Calls();
    if (!connection || !x.complete || !window) return false;
    WindowAttributesReply* reply =
        x.getWindowAttributesReply(connection, x.getWindowAttributes(connection, window), nullptr);
    const bool viewable = reply && reply->mapState == kMapStateViewable;
    std::free(reply);
    // The focus of a window that is not on screen is an error of the server.
    if (viewable) x.setInputFocus(connection, kRevertToParent, window, kCurrentTime);
    return viewable;
}

} // namespace winlayer::xserver
