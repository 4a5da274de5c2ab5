// The Installer: a set-up package when a zip is appended to it, the
// product's maintenance program when it is the bare stub.
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <climits>
#include <string>

#include "installer/app/App.h"
#include "installer/dialogs/WindowUI.h"
#include "platform/ui/Resources.h"
#include "resources/installer/InstallerResources.h"

namespace {

std::string OwnPath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ScopedResourceModule resources(InstallerResourceModule());
    CWindowUI ui;
    App app(OwnPath(), InstallerStubSize(), ui);
    // The command line is kept for the log only; the mode follows from the
    // program's own size and place.
    for (int i = 0; i < argc; ++i) {
        if (i) app.m_commandLine += ' ';
        app.m_commandLine += argv[i];
    }
    app.m_showCommand = 1;
    return app.run();
}
