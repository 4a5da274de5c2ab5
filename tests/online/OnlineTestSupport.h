/*
 * Gives the online tests a real HTTP or HTTPS server on loopback and a set of services whose
 * dialogs are answered by code. TestServer starts a Python child that reports its port through one
 * file and its requests through another; tests build addresses from the port and read the requests
 * back from the log. OnlineRig builds COnlineServices over a TestHost, which records what it is
 * asked to show and gives the answers a test has set beforehand. The progress log is shared by
 * pointer, so its calls can be read after the dialog is gone.
 */
#pragma once
// Shared pieces of the online tests: the loopback server (Python's
// http.server, plain or with TLS), its request log, throwaway certificates,
// a program folder with settings, and a recording progress dialog.
#include <signal.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "objects/helpers/TempTree.h"
#include "online/OnlineServices.h"
#include "online/WebCatalogue.h"
#include "platform/sys/ChildProcess.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

inline const std::string kScripts = LUMORA_SOURCE_DIR "/tests/online";
inline const std::string kOnlineFixtures = LUMORA_FIXTURES_DIR "/online";

// The application object the network needs, once for the test program.
class OnlineTestApp : public testing::Environment {
public:
    void SetUp() override {
        // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both
        // need static storage; the array ends with a null as in main.
        static int argc = 1;
        static char name[] = "test_online";
        static char* argv[] = {name, nullptr};
        // The named mutexes of this program's tests stay among themselves.
        const std::string run = std::string(LUMORA_TEST_TMPDIR) + "/run";
        std::filesystem::create_directories(run);
        // The XDG rules want the runtime folder open to its owner alone; owner_all replaces
        // whatever mode it had with 0700.
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        // Built after the variable is set, so whatever reads XDG_RUNTIME_DIR from here on sees the
        // test folder.
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        RegisterResourceModule(LumoraResourceModule());
    }
    // Ends the application here, at the end of the run, because googletest deletes the environment
    // object itself only later.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// Runs a program to its end; its exit code, -1 when it did not start.
inline int RunProgram(const std::vector<std::string>& argv) {
    CChildProcess p;
    if (!p.Start(argv)) return -1;
    // Stays -1 if Wait stores no code, so the caller sees that case like a failed start.
    int code = -1;
    p.Wait(-1, &code);
    return code;
}

struct LoggedRequest {
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    // Gives an empty string for a missing header and for one sent empty; Has tells them apart. The
    // lookup is exact, so name must be in lower case too.
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    bool Has(const std::string& name) const { return headers.count(name) != 0; }
};

// The loopback server over a folder; stopped when it goes.
class TestServer {
public:
    // cert: the name of a certificate in the certificate folder ("good",
    // "expired", ...), empty for plain HTTP.
    explicit TestServer(const std::string& root, const std::string& certFolder = {},
                        const std::string& cert = {})
        : m_root(root) {
        // Comes first because the paths below go through root/.., which resolves only when root
        // exists.
        std::filesystem::create_directories(root);
        // The port file and the log lie beside the served folder, not in it. The counter keeps
        // servers with neighbouring roots apart: the first one uses server-1, the next server-2.
        const std::string base = root + "/../server-" + std::to_string(++Counter());
        m_portFile = base + ".port";
        m_log = base + ".log";
        // A port file left from an earlier run would end the wait below at once and give a dead
        // port.
        std::filesystem::remove(m_portFile);
        std::ofstream(m_log, std::ios::trunc).close();
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         kScripts + "/test_server.py",
                                         "--root",
                                         root,
                                         "--port-file",
                                         m_portFile,
                                         "--log",
                                         m_log};
        if (!cert.empty()) {
            argv.insert(argv.end(), {"--cert", certFolder + "/" + cert + ".pem", "--key",
                                     certFolder + "/" + cert + ".key"});
        }
        m_scheme = cert.empty() ? "http" : "https";
        // After a failed start m_port stays 0, so Ok is false and the destructor has nothing to
        // stop.
        if (!m_process.Start(argv)) return;
        // The child is given no port number; it is known only once the file appears. The loop
        // looks every 50 ms and gives up after 60 seconds.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             !std::filesystem::exists(m_portFile) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // If no file came in time the read fails and leaves m_port at 0.
        std::ifstream(m_portFile) >> m_port;
    }
    ~TestServer() {
        // The check matters because kill takes 0 for the caller's own process group and -1 for
        // every process it may signal.
        if (m_process.IsStarted()) {
            ::kill(m_process.GetPid(), SIGTERM);
            m_process.Wait(5000);
        }
    }
    bool Ok() const { return m_port > 0; }
    int Port() const { return m_port; }
    // The path follows the port directly, so it must begin with a slash.
    std::string Url(const std::string& path) const {
        return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::string Root() const { return m_root; }
    // Reads the whole log anew on each call, in the order the lines were written, so a test can
    // ask again after further requests.
    std::vector<LoggedRequest> Requests() const {
        std::vector<LoggedRequest> out;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            // A line that is not a JSON object gives an empty one; it still counts as a request,
            // with an empty path and no headers.
            const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            LoggedRequest r;
            r.path = o.value("path").toString().toStdString();
            const QJsonObject h = o.value("headers").toObject();
            for (auto it = h.begin(); it != h.end(); ++it)
                r.headers[it.key().toStdString()] = it.value().toString().toStdString();
            out.push_back(std::move(r));
        }
        return out;
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    std::string m_root;
    std::string m_portFile;
    std::string m_log;
    std::string m_scheme;
    int m_port = 0;
    CChildProcess m_process;
};

// Certificates made once per test program.
inline const std::string& CertFolder() {
    // The lambda runs at the first call only; later calls return the same path without starting
    // Python again.
    static const std::string folder = [] {
        const std::string f = std::string(LUMORA_TEST_TMPDIR) + "/certs";
        std::filesystem::remove_all(f);
        RunProgram({"/usr/bin/python3", kScripts + "/make_certs.py", f});
        return f;
    }();
    return folder;
}

// Records what a download shows, and cancels on cue.
class RecordingProgress : public IDownloadProgress {
public:
    // Kept apart from the dialog, which belongs to the code that asked for it and may be destroyed
    // before the test looks.
    struct Log {
        std::vector<std::string> calls;
        int cancelAfterPos = -1; // cancel once the bar passed this position
    };
    explicit RecordingProgress(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    void Show() override { m_log->calls.push_back("show"); }
    void SetText(UINT id) override { m_log->calls.push_back("text " + std::to_string(id)); }
    void SetRange(int lo, int hi) override {
        m_log->calls.push_back("range " + std::to_string(lo) + " " + std::to_string(hi));
    }
    void SetPos(int pos) override {
        // Stored even when the call is not logged, since IsCancelled depends on it. A run of
        // positions leaves only its first entry, apart from 0 and 1, which are logged each time:
        // 0, 1, 5, 9 gives "pos 0" and "pos 1".
        m_lastPos = pos;
        if (m_log->calls.empty() || m_log->calls.back().rfind("pos ", 0) != 0 || pos <= 1)
            m_log->calls.push_back("pos " + std::to_string(pos));
    }
    // A negative limit never cancels. With a limit of 30, position 30 goes on and 31 cancels.
    bool IsCancelled() override {
        return m_log->cancelAfterPos >= 0 && m_lastPos > m_log->cancelAfterPos;
    }
    void Hide() override { m_log->calls.push_back("hide"); }

private:
    std::shared_ptr<Log> m_log;
    int m_lastPos = 0;
};

// A host that records and answers what would be windows.
class TestHost : public IOnlineHost {
public:
    COnlineSettings& GetOnlineSettings() override { return env; }
    void SaveAutoUpdateSetting(bool on) override { savedAutoUpdate.push_back(on); }
    void ForgetDialogSizes() override { ++dialogSizesForgotten; }
    std::unique_ptr<IDownloadProgress> CreateDownloadProgress() override {
        ++progressCount;
        // Successive dialogs write to the same log, so the calls of several downloads follow one
        // another in it.
        return std::make_unique<RecordingProgress>(progress);
    }
    bool RunAutoUpdateDialog(bool& checked) override {
        ++dialogCount;
        checked = dialogChecks;
        return dialogOk;
    }
    bool ClearDiskCache() override { return diskCacheClears; }
    int RunCatalogueDialog(CWebCatalogue& catalogue, std::string& selected) override {
        shownFolder = catalogue.GetFolder();
        // With no chooseFile set the answer is 2 and selected is left as it was.
        if (!chooseFile) return 2;
        return chooseFile(catalogue, selected);
    }

    COnlineSettings env;
    std::vector<bool> savedAutoUpdate;
    int dialogSizesForgotten = 0;
    std::shared_ptr<RecordingProgress::Log> progress = std::make_shared<RecordingProgress::Log>();
    int progressCount = 0;
    int dialogCount = 0;
    bool dialogOk = true;
    bool dialogChecks = true;
    bool diskCacheClears = true;
    std::string shownFolder;
    // Plays the user in the catalogue dialog: it may work on the catalogue and fill in the
    // selection, and its result becomes the dialog's.
    std::function<int(CWebCatalogue&, std::string&)> chooseFile;
};

// A program folder with its settings and services.
struct OnlineRig {
    explicit OnlineRig(const std::string& programFolder, const std::string& keyHex = {},
                       const std::string& programName = "Lumora")
        : folder(programFolder), services(MakeConfig(programFolder, keyHex, programName), host) {}
    // Static because it runs in the constructor's initialiser list, before services exists. It
    // creates the folder but no file at programPath.
    static COnlineConfig MakeConfig(const std::string& folder, const std::string& keyHex,
                                    const std::string& programName) {
        std::filesystem::create_directories(folder);
        COnlineConfig c;
        c.programFolder = folder;
        c.programPath = folder + "/" + programName;
        c.appFolder = folder;
        c.packageKeyHex = keyHex;
        return c;
    }
    std::string folder;
    TestHost host;
    // Another name for host.env, so a setting changed through the rig is the one GetOnlineSettings
    // returns.
    COnlineSettings& env = host.env;
    // Must stay below host: members are built in this order, and services is built with host and
    // destroyed before it.
    COnlineServices services;
};

inline std::string ReadFileText(const std::string& path) {
    return ReadWholeFile(path);
}
