// sysprobe: the system services from the command line.
//   sysprobe shm NAME                     size and first 8 data bytes in hex, or "refused"
//   sysprobe run PROGRAM TEXT             starts PROGRAM with the argument text, exits with its
//   status sysprobe mutex NAME SECONDS           holds the named mutex ("held"), or "exists" and
//   status 1 sysprobe lockfile NAME                the lock file of a named mutex sysprobe reg ROOT
//   KEY NAME            a value (DWORD in decimal) or "missing" sysprobe regset ROOT KEY NAME TEXT
//   writes a REG_SZ sysprobe version FILE NAME            a version-block string value or "missing"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/sys/NamedMutex.h"
#include "platform/sys/Registry.h"
#include "util/ProcessLauncher.h"
#include "util/ShareMem.h"
#if __has_include("APP/app/VersionInfoHolder.h")
#include "APP/app/VersionInfoHolder.h"
#define SYSPROBE_HAS_VERSION 1
#endif

namespace {

int Usage() {
    fprintf(stderr, "usage: sysprobe shm NAME | run PROGRAM TEXT | mutex NAME SECONDS | "
                    "lockfile NAME | reg ROOT KEY NAME | regset ROOT KEY NAME TEXT | "
                    "version FILE NAME\n");
    return 2;
}

HKEY Root(const char* name) {
    HKEY root = Registry::RootFromName(name);
    if (!root) fprintf(stderr, "sysprobe: unknown root %s\n", name);
    return root;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "shm" && argc == 3) {
        sharemem<unsigned char> block;
        if (!block.Open(argv[2], 0)) {
            printf("refused\n");
            return 1;
        }
        printf("%zu ", block.size());
        for (size_t i = 0; i < block.size() && i < 8; ++i)
            printf("%02x", block.data()[i]);
        printf("\n");
        return 0;
    }
    if (cmd == "run" && argc == 4) {
        CProcessLauncher launcher;
        if (!launcher.Run(argv[2], argv[3])) {
            fprintf(stderr, "sysprobe: cannot start %s\n", argv[2]);
            return 127;
        }
        launcher.Wait();
        return launcher.GetExitCode();
    }
    if (cmd == "mutex" && argc == 4) {
        CNamedMutex mutex;
        if (!mutex.Create(argv[2])) {
            printf(mutex.AlreadyExists() ? "exists\n" : "failed\n");
            return 1;
        }
        printf("held\n");
        fflush(stdout);
        sleep(static_cast<unsigned>(atoi(argv[3])));
        return 0;
    }
    if (cmd == "lockfile" && argc == 3) {
        printf("%s\n", CNamedMutex::LockFilePath(argv[2]).c_str());
        return 0;
    }
    if (cmd == "reg" && argc == 5) {
        HKEY root = Root(argv[2]);
        if (!root) return 2;
        RegFileValue v;
        if (!Registry::GetValue(root, argv[3], argv[4], v)) {
            printf("missing\n");
            return 1;
        }
        if (v.type == REG_DWORD && v.data.size() == 4) {
            printf("%u\n", v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                               (static_cast<unsigned>(v.data[3]) << 24));
        } else if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
            printf("%s\n", std::string(v.data.begin(), v.data.end()).c_str());
        } else {
            for (uint8_t b : v.data)
                printf("%02x", b);
            printf("\n");
        }
        return 0;
    }
    if (cmd == "regset" && argc == 6) {
        HKEY root = Root(argv[2]);
        if (!root) return 2;
        return Registry::SetString(root, argv[3], argv[4], argv[5]) ? 0 : 1;
    }
#ifdef SYSPROBE_HAS_VERSION
    if (cmd == "version" && argc == 4) {
        CVersionInfoHolder holder(argv[2]);
        std::string value;
        if (!holder.Query(argv[3], value)) {
            printf("missing\n");
            return 1;
        }
        printf("%s\n", value.c_str());
        return 0;
    }
#endif
    return Usage();
}
