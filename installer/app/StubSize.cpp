#include "installer/app/App.h"

// The post-build step finds this mark, writes the stub size into the eight
// bytes behind it (little-endian) and pads the program to that size. It is
// volatile so that the program reads what was written, not what was compiled.
extern "C" {
__attribute__((used)) volatile const unsigned char g_lumoraStubMark[24] = {
    'L', 'U', 'M', 'O', 'R', 'A', '-', 'S', 'T', 'U', 'B', '-', 'S', 'I', 'Z', 'E'};
}

long long InstallerStubSize() {
    unsigned long long size = 0;
    for (int i = 0; i < 8; ++i)
        size |= static_cast<unsigned long long>(g_lumoraStubMark[16 + i]) << (8 * i);
    return size ? static_cast<long long>(size) : kDefaultStubSize;
}
