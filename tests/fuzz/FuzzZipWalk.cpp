// fuzz-deps: installer resources_installer
// Any bytes as a package's archive: the walk and every extraction, into a
// private sandbox folder and into memory, end with an error or inside it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "installer/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string sandbox = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/lumora-fuzz-zip-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        CEasyArchiveZip zip(in);
        for (int n = 0; n < 64 && zip.NextEntry(); ++n) {
            std::ostringstream mem;
            try {
                zip.extract_to(mem, 1 << 20);
            } catch (const std::runtime_error&) {
            }
            try {
                zip.ExtractInto(sandbox, zip.NameText());
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sandbox, ec))
        std::filesystem::remove_all(e.path(), ec);
    return 0;
}
