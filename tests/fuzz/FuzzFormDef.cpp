// fuzz-deps: document resources_lumora
// Arbitrary bytes converted as a paper-definition file, once as ".fdf" and
// once as ".fd8", in a private folder; every paper file written must open
// again. Nothing may crash, leak or write outside the folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/papers/FormDefConvert.h"
#include "document/papers/FormEditDoc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace {

class SilentResponder : public ModalResponder {
public:
    int Respond(const ModalRequest&) override { return IDOK; }
};

// The folder is made once per process. An unset or empty TMPDIR falls back to /tmp, and mkdtemp
// replaces the six X's in the string's own buffer.
const std::string& Folder() {
    static const std::string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/lumora-fuzz-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        // A separate static, complete before the handler is registered, so it still exists when
        // the handler runs at exit.
        static std::string toRemove;
        toRemove = tmpl;
        std::atexit([] { std::filesystem::remove_all(toRemove); });
        return tmpl;
    }();
    return folder;
}

// Relies on the folder being empty on entry and empties it again before returning, so the papers
// counted belong to this conversion alone.
void Convert(const uint8_t* data, size_t size, const char* ext) {
    const std::string source = Folder() + "/in." + ext;
    {
        // The inner scope closes the stream, so the bytes are flushed to disk before the converter
        // opens the file.
        std::ofstream out(source, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int written = ConvertFormDefinitionFile(source);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        if (entry.path().extension() != ".qvg") continue;
        CFormEditDoc doc;
        if (!doc.OnOpenDocument(entry.path().string())) std::abort();
        ++found;
    }
    // Only a surplus aborts: with 2 reported, finding 3 papers fails while finding 1 passes.
    if (found > written) std::abort();
    // Removes the source as well as the papers; a .qvg left by the "fdf" pass would otherwise be
    // counted in the "fd8" pass.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        std::filesystem::remove_all(entry.path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once per process, before the first conversion can raise a
    // message.
    static const bool installed = [] {
        SetModalResponder(std::make_unique<SilentResponder>());
        RegisterResourceModule(LumoraResourceModule());
        return true;
    }();
    (void)installed;
    Convert(data, size, "fdf");
    Convert(data, size, "fd8");
    return 0;
}
