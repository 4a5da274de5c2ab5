// fuzz-deps: platform_sys
// The REGEDIT4 reader on any bytes; what it writes must read back to the same text.
#include <cstdlib>

#include "platform/sys/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRegFile file("HKEY_CURRENT_USER");
    file.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string text = file.Serialize();
    CRegFile again("HKEY_CURRENT_USER");
    again.Parse(text);
    if (again.Serialize() != text) abort();
    for (const RegFileKey& key : file.GetKeys()) {
        file.KeyExists(key.path);
        file.SubKeyNames(key.path);
    }
    return 0;
}
