// A merge job of three sheets printed from the print pane to a real CUPS
// queue: a private cupsd on a local socket whose queue writes each job to a
// file. The queue must receive one job of three pages named after the
// document. Where no cupsd can be started, the test says so and checks the
// same job on the PDF printer. The queue's files lie in the build tree,
// wherever the checkout is: below a folder only its owner may enter as well.
#include "PrintFixture.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/print/PrinterDC.h"

namespace {

namespace fs = std::filesystem;

const fs::path& CupsDir() {
    static const fs::path dir = fs::path(LUMORA_TEST_TMPDIR) / "cups";
    return dir;
}

// The program finds the queue through the socket; libcups reads the setting
// once, so it is in place before anything asks for printers.
const bool kCupsServerSet = [] {
    setenv("CUPS_SERVER", (CupsDir() / "cups.sock").c_str(), 1);
    return true;
}();

constexpr const char* kQueue = "LumoraQueue";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the scheduler said of a job it could not deliver, empty while it said
// nothing: such a job is held or stopped, and its output never comes.
std::string JobFault() {
    std::istringstream log(ReadFile(CupsDir() / "log/error_log"));
    for (std::string line; std::getline(log, line);)
        if ((line.rfind("E ", 0) == 0 || line.rfind("W ", 0) == 0) &&
            line.find("[Job ") != std::string::npos)
            return line;
    return {};
}

int PdfPages(const std::string& pdf) {
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    if (!info.waitForFinished(30000)) return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

class CupsJob : public PrintFixture {
protected:
    void Prepare() override {
        FillMergeRows(60); // three sheets, front only
        m_running = StartCupsd();
        if (!m_running) return;
        // The document was made for the queue: the pane keeps its printer.
        UsePrinter(kQueue);
        Config().SetDevice(nullptr, nullptr);
    }
    void TearDown() override {
        PrintFixture::TearDown();
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000)) m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }

    bool StartCupsd() {
        const char* cupsd = "/usr/sbin/cupsd";
        if (!fs::exists(cupsd) || !fs::exists("/usr/lib/cups/daemon")) {
            m_why = "cupsd is not installed (package cups-daemon)";
            return false;
        }
        const fs::path& d = CupsDir();
        fs::remove_all(d);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out", "bin/backend"})
            fs::create_directories(d / sub);
        // The scheduler's filter runner as the distribution ships it.
        fs::create_symlink("/usr/lib/cups/daemon", d / "bin/daemon");
        // Raw queues hand the document to the backend as it came; this one
        // writes it to the file named by its device address. A scheduler
        // running as root runs a backend that only its owner may run as root,
        // others as an unprivileged user, who could not reach the build tree
        // of a checkout in a private folder; one running as the test's user
        // runs it as that user.
        std::ofstream(d / "bin/backend/tofile")
            << "#!/bin/sh\n"
               "[ $# -eq 0 ] && { echo 'direct tofile \"Unknown\" \"File\"'; exit 0; }\n"
               "out=\"${DEVICE_URI#tofile:}\"\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
               "mv \"$out.part\" \"$out\"\n";
        fs::permissions(d / "bin/backend/tofile", fs::perms::owner_all);
        // The scheduler refuses a program in a folder that others may write.
        const fs::perms open = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
        for (const fs::path& folder : {d / "bin", d / "bin/backend"})
            fs::permissions(folder, open);
        std::ofstream(d / "cupsd.conf") << "Listen " << (d / "cups.sock").string()
                                        << "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                           "DefaultAuthType None\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n"
                                           "</Location>\n"
                                           "<Policy default>\n  <Limit All>\n"
                                           "    Order deny,allow\n  </Limit>\n</Policy>\n";
        // Its printcap too, which it would write over the machine's.
        std::ofstream(d / "cups-files.conf")
            << "ServerRoot " << d.string() << "\nServerBin " << (d / "bin").string()
            << "\nRequestRoot " << (d / "spool").string() << "\nCacheDir " << (d / "cache").string()
            << "\nStateDir " << (d / "state").string() << "\nTempDir " << (d / "tmp").string()
            << "\nErrorLog " << (d / "log/error_log").string() << "\nAccessLog "
            << (d / "log/access_log").string() << "\nPageLog " << (d / "log/page_log").string()
            << "\nPrintcap " << (d / "printcap").string() << "\nFileDevice Yes\n";

        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(cupsd, {"-f", "-c", QString::fromStdString((d / "cupsd.conf").string()), "-s",
                              QString::fromStdString((d / "cups-files.conf").string())});
        if (!m_cupsd.waitForStarted(60000)) {
            m_why = "cupsd did not start";
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(d / "cups.sock") && std::chrono::steady_clock::now() < until) {
            if (m_cupsd.state() == QProcess::NotRunning) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!fs::exists(d / "cups.sock")) {
            m_why = "cupsd could not listen: " + ReadFile(d / "log/error_log") +
                    m_cupsd.readAll().toStdString();
            return false;
        }
        QProcess admin;
        admin.start("/usr/sbin/lpadmin",
                    {"-p", kQueue, "-E", "-v",
                     QString::fromStdString("tofile:" + (d / "out/job.out").string())});
        if (!admin.waitForFinished(60000) || admin.exitCode() != 0) {
            m_why = "lpadmin failed: " + admin.readAllStandardError().toStdString();
            return false;
        }
        return true;
    }

    QProcess m_cupsd;
    bool m_running = false;
    std::string m_why;
};

TEST_F(CupsJob, MergeJobOfThreeSheetsReachesTheQueueAsOneNamedJob) {
    ASSERT_EQ(doc->GetPageCount(), 6);
    if (!m_running) {
        std::cout << "[ NOTE ] no private CUPS queue: " << m_why
                  << "; the job goes to the PDF printer instead" << std::endl;
        const std::string pdf = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
        fs::remove(pdf);
        ClickButton(pane, CPrintPropDialog::IDC_PRINT);
        PumpUntil([&] { return fs::exists(pdf); });
        EXPECT_EQ(PdfPages(pdf), 3);
        return;
    }
    EXPECT_EQ(pane->GetDlgItemText(CPrintPropDialog::IDC_PRINTER), kQueue);
    ClickButton(pane, CPrintPropDialog::IDC_PRINT);
    const fs::path out = CupsDir() / "out/job.out";
    std::string fault;
    PumpUntil([&] { return fs::exists(out) || !(fault = JobFault()).empty(); });
    ASSERT_TRUE(fault.empty()) << "the queue could not deliver the job: " << fault;
    ASSERT_TRUE(fs::exists(out)) << ReadFile(CupsDir() / "log/error_log");
    EXPECT_EQ(PdfPages(out.string()), 3);
    // One job, under the document's name.
    std::string pages;
    PumpUntil([&] { return !(pages = ReadFile(CupsDir() / "log/page_log")).empty(); });
    std::istringstream lines(pages);
    std::string line;
    int jobs = 0;
    while (std::getline(lines, line))
        if (!line.empty()) {
            ++jobs;
            EXPECT_NE(line.find(" printpane "), std::string::npos) << line;
        }
    EXPECT_EQ(jobs, 1) << pages;
}

} // namespace
