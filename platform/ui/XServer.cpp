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
// The client library's calls, looked up once in the copy the toolkit loaded.
struct Library {
    Cookie (*internAtom)(void*, uint8_t, uint16_t, const char*) = nullptr;
    AtomReply* (*internAtomReply)(void*, Cookie, void**) = nullptr;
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
        l.complete = l.internAtom && l.internAtomReply;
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

} // namespace winlayer::xserver
