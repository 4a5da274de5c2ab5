// fuzz-deps: platform_sys
// The PE version-resource reader and the block lookup on any bytes.
#include <string>
#include <vector>

#include "platform/sys/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> block = ReadPeVersionResource(data, size);
    // The input as a block of its own, too.
    std::vector<uint8_t> raw(data, data + size);
    std::string value;
    for (const char* path :
         {"\\StringFileInfo\\041103a4\\ProductName", "\\StringFileInfo\\041103a4\\Comments",
          "\\VarFileInfo\\Translation", "\\"}) {
        VerQueryString(block, path, value);
        VerQueryString(raw, path, value);
    }
    return 0;
}
