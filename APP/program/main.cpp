// Lumora: hands over to the application object and its message loop.
#include <QtWidgets/QApplication>

#include <string>
#include <vector>

#include "APP/VRNApp.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    RegisterResourceModule(LumoraResourceModule());
    CVRNApp app;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    app.SetCommandLine(std::move(args));
    if (!app.InitInstance()) return app.ExitInstance();
    return app.Run();
}
