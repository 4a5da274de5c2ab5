// The program's side of the readers: the same functions as the XML and
// workbook readers, passed on to the module, which is loaded the first time
// one is called. A start, a shell print or an edit never maps the XML
// parser, zip and the network and crypto libraries they bring along.
#include <mutex>

#include "platform/formats/FormatsApi.h"
#include "platform/sys/Module.h"

namespace {

struct Loaded {
    const LumoraFormatsApi* api = nullptr;
    std::string problem;
};

const LumoraFormatsApi* Load(const std::string& folder, std::string& problem) {
    if (folder.empty()) return nullptr;
    const std::string path = folder + "/" + kLumoraFormatsFileName;
    HMODULE module = ::LoadLibrary(path.c_str());
    if (!module) {
        problem = path + " cannot be loaded";
        return nullptr;
    }
    using Entry = const LumoraFormatsApi* (*)();
    auto entry = reinterpret_cast<Entry>(::GetProcAddress(module, kLumoraFormatsEntry));
    const LumoraFormatsApi* api = entry ? entry() : nullptr;
    if (!api || api->version != kLumoraFormatsVersion || api->size != sizeof(LumoraFormatsApi)) {
        // A module of another build: its table cannot be trusted.
        problem = path + " is of another version";
        ::FreeLibrary(module);
        return nullptr;
    }
    // Kept for the process's life: the workbooks it made hold its code.
    return api;
}

const Loaded& Module() {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        // Beside the program as installed; a program of the build tree that
        // lives elsewhere (tests, benchmarks) finds it in the build's
        // application folder, as its libraries are found there.
        loaded.api = Load(GetModuleFolder(), loaded.problem);
#ifdef LUMORA_FORMATS_BUILD_FOLDER
        if (!loaded.api) loaded.api = Load(LUMORA_FORMATS_BUILD_FOLDER, loaded.problem);
#endif
        if (!loaded.api && loaded.problem.empty())
            loaded.problem = std::string(kLumoraFormatsFileName) + " not found";
    });
    return loaded;
}

template <typename T>
std::unique_ptr<CWorkbook> Open(T pick, const std::string& path, std::string* reason) {
    const Loaded& m = Module();
    if (!m.api) {
        if (reason) *reason = "no workbook reader: " + m.problem;
        return nullptr;
    }
    return (m.api->*pick)(path, reason);
}

} // namespace

bool ParseXmlSax(const void* data, size_t size, CXmlSaxHandler& handler, std::string* error,
                 const XmlParseOptions& options) {
    const Loaded& m = Module();
    if (!m.api) {
        if (error) *error = "no XML reader: " + m.problem;
        return false;
    }
    return m.api->parseXmlSax(data, size, handler, error, options);
}

bool ParseXmlSaxStream(const XmlPull& pull, CXmlSaxHandler& handler, std::string* error,
                       const XmlParseOptions& options) {
    const Loaded& m = Module();
    if (!m.api) {
        if (error) *error = "no XML reader: " + m.problem;
        return false;
    }
    return m.api->parseXmlSaxStream(pull, handler, error, options);
}

void EnsureXmlPlatform() {
    if (const Loaded& m = Module(); m.api) m.api->ensureXmlPlatform();
}

std::unique_ptr<CWorkbook> OpenWorkbook(const std::string& path, std::string* reason) {
    return Open(&LumoraFormatsApi::openWorkbook, path, reason);
}

std::unique_ptr<CWorkbook> OpenXlsxWorkbook(const std::string& path, std::string* reason) {
    return Open(&LumoraFormatsApi::openXlsxWorkbook, path, reason);
}

std::unique_ptr<CWorkbook> OpenXlsWorkbook(const std::string& path, std::string* reason) {
    return Open(&LumoraFormatsApi::openXlsWorkbook, path, reason);
}
