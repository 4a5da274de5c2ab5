// paperconv FILE: converts a paper-definition file as the program's command
// does once its file dialog has answered, every message box answered OK.
// Prints "MESSAGE <text>" for each box and "COUNT <n>" last.
#include <iostream>
#include <memory>

#include "document/papers/FormDefConvert.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace {

class PrintingResponder : public ModalResponder {
public:
    int Respond(const ModalRequest& request) override {
        if (request.kind == ModalKind::MessageBox) std::cout << "MESSAGE " << request.text << "\n";
        return IDOK;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: paperconv FILE\n";
        return 2;
    }
    RegisterResourceModule(LumoraResourceModule());
    SetModalResponder(std::make_unique<PrintingResponder>());
    const int count = ConvertFormDefinitionFile(argv[1]);
    std::cout << "COUNT " << count << "\n";
    return 0;
}
