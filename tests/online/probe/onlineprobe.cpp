// onlineprobe get URL FOLDER [--name N] [--ims] [--ca FILE]
//     downloads; prints the status and the local file's size or "-"
// onlineprobe verify FILE KEYHEX
//     prints "ok" or "refused"
// onlineprobe feed FILE
//     prints the parse result, then per item in store order the list line
//     (date text, blank, title), a TAB and the link
#include <sys/stat.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "online/OnlineServices.h"
#include "online/PackageSignature.h"
#include "online/RssListModel.h"
#include "online/RssManager.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Module.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"
#include "util/PathUtil.h"
#include "util/WebPath.h"

namespace {

// Returns the exit code for wrong use, so callers can write "return Usage()". Exit code 2 also
// stands for a certificate file that cannot be used.
int Usage() {
    std::fprintf(stderr, "usage: onlineprobe get URL FOLDER [--name N] [--ims] [--ca FILE]\n"
                         "       onlineprobe verify FILE KEYHEX\n"
                         "       onlineprobe feed FILE\n");
    return 2;
}

int Get(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string url = argv[2];
    const std::string folder = argv[3];
    std::string name;
    // Kept apart from name, so that an empty name given with --name is passed on as such, while a
    // missing option becomes a null pointer.
    bool haveName = false;
    bool ims = false;
    for (int i = 4; i < argc; ++i) {
        // An option that lacks its value at the end of the line fails this test and ends in Usage.
        if (!std::strcmp(argv[i], "--name") && i + 1 < argc) {
            name = argv[++i];
            haveName = true;
        } else if (!std::strcmp(argv[i], "--ims")) {
            ims = true;
        } else if (!std::strcmp(argv[i], "--ca") && i + 1 < argc) {
            // Takes effect while the options are read, before the request is made. A file without
            // a certificate ends the run here.
            if (!AddTrustedCaCertificates(argv[++i])) {
                std::fprintf(stderr, "onlineprobe: no certificate in %s\n", argv[i]);
                return 2;
            }
        } else {
            return Usage();
        }
    }
    struct ProbeHost : IOnlineHost {
        COnlineSettings settings;
        COnlineSettings& GetOnlineSettings() override { return settings; }
    } host;
    COnlineConfig config;
    config.programFolder = GetModuleFolder();
    config.programPath = GetModuleFileName();
    config.appFolder = config.programFolder;
    COnlineServices services(config, host);
    // A failed download is a result and not an error of the probe: the status is printed and the
    // exit code stays 0.
    const CHttpStatusCode status =
        services.HttpGet(url, folder, haveName ? name.c_str() : nullptr, ims, false);
    const std::string local = AppendPathComponent(folder, haveName ? name : GetLastUrlSegment(url));
    struct stat st;
    // Looks at the folder and not at the status, so a file that was there before counts too: with
    // --ims and an unchanged file the output is 304 and the size of the old copy.
    const bool exists = !local.empty() && ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (exists)
        std::printf("%d %lld\n", status.GetStatus(), static_cast<long long>(st.st_size));
    else
        std::printf("%d -\n", status.GetStatus());
    return 0;
}

int Verify(int argc, char** argv) {
    if (argc != 4) return Usage();
    PackagePublicKey key{};
    // A key that does not parse is refused before the file is touched. Both outcomes end with exit
    // code 0, so callers must read the printed word.
    const bool ok = ParsePackagePublicKey(argv[3], key) && VerifyPackageSignature(argv[2], key);
    std::printf("%s\n", ok ? "ok" : "refused");
    return 0;
}

int Feed(int argc, char** argv) {
    if (argc != 3) return Usage();
    CRssManager store;
    const int result = store.ParseFile(argv[2]);
    std::printf("%d\n", result);
    // Runs whatever the result was, so items the store holds after a failed parse are listed as
    // well.
    for (size_t i = 0; i < store.GetCount(); ++i) {
        const CRssItem& item = store.GetItem(i);
        std::printf("%s %s\t%s\n", CRssListModel::DateText(item).c_str(), item.m_strTitle.c_str(),
                    item.m_strLink.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    // Created before any command runs, since Qt's event handling needs an application object. It
    // takes argc by reference and may remove options of Qt's own, so the commands check what is
    // left.
    QCoreApplication app(argc, argv);
    RegisterResourceModule(LumoraResourceModule());
    const std::string command = argv[1];
    if (command == "get") return Get(argc, argv);
    if (command == "verify") return Verify(argc, argv);
    if (command == "feed") return Feed(argc, argv);
    return Usage();
}
