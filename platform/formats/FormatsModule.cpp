// The readers module's one export. Everything else in it stays local (see
// LumoraFormats.map), so its own copies of the program's helpers never stand
// in for the program's.
#include "platform/formats/FormatsApi.h"

extern "C" __attribute__((visibility("default"))) const LumoraFormatsApi* LumoraFormatsEntry() {
    static const LumoraFormatsApi api{
        kLumoraFormatsVersion, sizeof(LumoraFormatsApi), &ParseXmlSax,
        &ParseXmlSaxStream,    &EnsureXmlPlatform,       &OpenWorkbook,
        &OpenXlsxWorkbook,     &OpenXlsWorkbook,
    };
    return &api;
}
