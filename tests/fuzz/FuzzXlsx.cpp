// fuzz-deps: platform_sheet
// Any bytes as an .xlsx package: every worksheet is read within the limits.
#include "tests/fuzz/FuzzWorkbookSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::string reason;
    if (auto wb = OpenXlsxWorkbook(fuzz::WorkbookTemp(data, size), &reason))
        fuzz::ReadEverySheet(*wb);
    return 0;
}
