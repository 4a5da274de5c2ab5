// bench_mergeprint --output FILE.pdf [--job customer|address] [--rows N] [--copies N]
//                  [--glabels] [--program]
// bench_mergeprint --save FILE.qvd [--job customer|address] [--rows N] [--copies N]
//
// The merge print of 1,000 rows (42 pages of the A4 24-up paper, front side
// only) built in code and printed as the print command does without a
// screen: through the print view to the built-in PDF printer. The customer
// job (the default) has one text line, a Code 128 and a QR code a label; the
// address job is shaped like real address labels: three auto-fitted lines of
// Japanese postcode and address, building and room, and name, a Code 128 and
// a QR code with a URL (tests/document/printview/MergePrintJob.h). The job's
// fields are written to FILE-fields.csv (a header line, then one line a row)
// for the PDF checks and for gLabels. Writes
//   wall_seconds <s>      building and printing the job
//   cpu_seconds <s>       user and system time of this process
//   peak_rss_mib <MiB>    peak resident size of this process (getrusage)
//   pages <n>
//   pdf_bytes <n>         the size of FILE.pdf
// --copies asks the printer for that many copies of the whole job (not with
// --program: the program's print step starts every run at one copy).
// --save writes the job as a document the program opens; with --output the
// job is printed as well.
// With --glabels the same job is written for gLabels (its document next to
// FILE.pdf, merged from FILE-fields.csv), glabels-3-batch prints it to FILE-glabels.pdf
// in the same run, in a home, locale and font set of its own (see
// GlabelsEnvironment), and the program adds
//   glabels_wall_seconds <s>
//   glabels_cpu_seconds <s>
//   glabels_peak_rss_mib <MiB>
//   speed_ratio <glabels CPU seconds / ours>   (and wall_speed_ratio)
//   memory_ratio <our MiB / glabels MiB>
// With --program the job is saved as FILE-job.qvd and the whole program
// prints it as a user's shell does, `Lumora /p FILE-job.qvd` (start, open,
// print to the PDF printer, exit), in a fresh home whose documents folder
// receives the PDF; it is moved to FILE-program.pdf. Adds
//   program_wall_seconds <s>
//   program_cpu_seconds <s>
//   program_peak_rss_mib <MiB>
// and with --glabels as well
//   program_speed_ratio <glabels CPU seconds / program's>   goal: at least 30
//   program_memory_ratio <program's MiB / glabels MiB>      goal: at most 0.7
// Every PDF of the run (ours, the program's, gLabels') is checked with
// bench/check_merge_pdf.py: page count, embedded IPA font, every row's text,
// every cell's Code 128 and QR code. A ratio is printed only when both of its
// sides passed: a peer that printed less did not do the same work. The
// results of the checks are printed as <which>_check ok|FAILED.
// --lumora PATH names the program (default: the one built beside).
// Exit status: 0 when the job printed, gLabels and the program ran when
// asked, and every check passed.
#include <QtWidgets/QApplication>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/VRNDoc.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"
#include "tests/document/printview/MergePrintJob.h"

extern char** environ;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double MiB(long kibibytes) {
    return kibibytes / 1024.0;
}

double CpuSeconds(const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

// The face the gLabels job names; fontconfig must know it (see
// GlabelsEnvironment). Ours names its own face, which maps to this file.
constexpr const char* kGlabelsFace = "IPAPGothic";

std::string Stem(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash)
               ? path.substr(0, dot)
               : path;
}

// The same job for gLabels: the same sheet (corner 2 mm), the objects at the
// same places, Code 128 through gnu-barcode, QR through libqrencode,
// merged from a CSV file whose first line names the fields. gLabels draws the
// QR symbol without its quiet zone, so its box is the symbol part of ours
// (inset by the zone) and a reader still finds white around it.
// One gLabels text object at a frame of 0.1 mm, shrunk to its frame as our
// auto-fit does, merged from a field.
std::string GlabelsText(const mergejob::Frame& f, int points, const char* field) {
    char text[512];
    std::snprintf(
        text, sizeof text,
        R"(    <Object-text a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="%.1fmm" y="%.1fmm" w="%.1fmm" h="%.1fmm" justify="Left" valign="Top" auto_shrink="True">
      <Span color="0x000000ff" font_family="%s" font_size="%d" font_weight="Regular" font_italic="False" line_spacing="1"><Field name="%s"/></Span>
    </Object-text>
)",
        f.left / 10.0, f.top / 10.0, (f.right - f.left) / 10.0, (f.bottom - f.top) / 10.0,
        kGlabelsFace, points, field);
    return text;
}

bool WriteGlabelsJob(const std::string& document, const std::string& csv, mergejob::Job job) {
    // Every object carries its affine matrix: glabels-3-batch 3.4.1 reads a
    // missing one as all zeros, which leaves its cairo context in the
    // "invalid matrix" error, so every page comes out blank.
    std::string objects;
    if (job == mergejob::Job::Address)
        objects =
            GlabelsText(mergejob::kAddressFrame, 9, "address") +
            GlabelsText(mergejob::kBuildingFrame, 9, "building") +
            GlabelsText(mergejob::kNameFrame, 14, "name") +
            R"(    <Object-barcode a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="2mm" y="21mm" w="38mm" h="11.5mm" backend="gnu-barcode" style="Code128" text="True" checksum="True" color="0x000000ff" field="code"/>
    <Object-barcode a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="46.9mm" y="15.4mm" w="14.1mm" h="14.1mm" backend="libqrencode" style="IEC18004" text="False" checksum="True" color="0x000000ff" field="url"/>
)";
    else
        objects =
            R"(    <Object-text a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="2mm" y="2mm" w="40mm" h="8mm" justify="Left" valign="Top" auto_shrink="False">
      <Span color="0x000000ff" font_family=")" +
            std::string(kGlabelsFace) +
            R"(" font_size="9" font_weight="Regular" font_italic="False" line_spacing="1"><Field name="text"/></Span>
    </Object-text>
    <Object-barcode a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="2mm" y="12mm" w="38mm" h="18mm" backend="gnu-barcode" style="Code128" text="True" checksum="True" color="0x000000ff" field="code"/>
    <Object-barcode a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="44.5mm" y="11.5mm" w="17mm" h="17mm" backend="libqrencode" style="IEC18004" text="False" checksum="True" color="0x000000ff" field="url"/>
)";
    std::ofstream doc(document, std::ios::binary);
    doc << R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Lumora" part="L24A4" size="A4" description="A4 24 labels 63.5 x 33.9 mm">
    <Meta category="label"/>
    <Label-rectangle id="0" width="63.5mm" height="33.9mm" round="2mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="3" ny="8" x0="7.25mm" y0="12.9mm" dx="66mm" dy="33.9mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
)" << objects
        << R"(  </Objects>
  <Merge type="Text/Comma/Line1Keys" src=")"
        << csv << R"("/>
</Glabels-document>
)";
    return bool(doc);
}

// What one child took: wall time, user and system time, peak resident size
// (from wait4's accounting of that child alone).
struct Usage {
    double wall = 0, cpu = 0, mib = 0;
};

// Runs the program (argv, no shell, the environment with `env` added) and
// waits. With `clean` the child gets `env` alone.
bool RunTimed(const std::vector<std::string>& args, Usage* use, int* status,
              const std::vector<std::string>& env = {}, bool clean = false) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; !clean && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const size_t name = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const std::string& mine : env)
            replaced = replaced || mine.compare(0, name, *e, name) == 0;
        if (!replaced) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    rusage usage{};
    if (wait4(pid, status, 0, &usage) != pid) return false;
    use->wall = Seconds(start);
    use->cpu = CpuSeconds(usage);
    use->mib = MiB(usage.ru_maxrss);
    return true;
}

bool RanWell(bool ran, int status) {
    return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first line a command prints (through the shell), or empty.
std::string FirstLine(const std::string& command) {
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {};
    char buf[512] = {};
    const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
    ::pclose(p);
    std::string line = got ? buf : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// gLabels lays its text with Pango through fontconfig, reads its settings
// through GSettings and talks to a session bus when one is named: in a
// developer's own session it found no IPA face for the names once and drew
// no text at all. So it runs with nothing of the caller's environment: a
// fresh home (its own fontconfig cache and settings), a UTF-8 locale, no
// session bus, settings in memory. Empty when the face the job names is not
// the one fontconfig gives for it there: the peer could not draw the job.
std::vector<std::string> GlabelsEnvironment(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home / "run", ec);
    fs::permissions(home / "run", fs::perms::owner_all, ec);
    const std::string h = fs::absolute(home).string();
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                    "HOME=" + h,
                                    "LANG=C.UTF-8",
                                    "LC_ALL=C.UTF-8",
                                    "XDG_CONFIG_HOME=" + h + "/.config",
                                    "XDG_CACHE_HOME=" + h + "/.cache",
                                    "XDG_DATA_HOME=" + h + "/.local/share",
                                    "XDG_RUNTIME_DIR=" + h + "/run",
                                    "GSETTINGS_BACKEND=memory",
                                    "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                    "NO_AT_BRIDGE=1"};
    std::string prefix;
    for (const std::string& e : env)
        prefix += "'" + e + "' ";
    const std::string face =
        FirstLine("env -i " + prefix + "fc-match -f '%{family}' " + kGlabelsFace + " 2>/dev/null");
    if (face.find(kGlabelsFace) == std::string::npos) {
        std::fprintf(stderr, "fontconfig gives \"%s\" for %s: install fonts-ipafont-gothic\n",
                     face.c_str(), kGlabelsFace);
        return {};
    }
    return env;
}

// bench/check_merge_pdf.py on one PDF; its verdict is printed as
// <which>_check and its findings go to the standard error.
bool CheckPdf(const char* which, const std::string& pdf, int rows, const std::string& fields) {
    const std::string cmd = "/usr/bin/python3 '" LUMORA_SOURCE_DIR
                            "/bench/check_merge_pdf.py' --rows " +
                            std::to_string(rows) + " --fields '" + fields + "' '" + pdf + "' 1>&2";
    const bool ok = std::system(cmd.c_str()) == 0;
    std::printf("%s_check %s\n", which, ok ? "ok" : "FAILED");
    return ok;
}

long long FileBytes(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(n);
}

// A fresh home for the program: no first-run question (its answer is
// stored: no automatic update), an empty documents folder where the PDF
// printer writes, a private runtime folder.
bool PrepareHome(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home / ".config" / "Lumora", ec);
    fs::create_directories(home / "Documents", ec);
    fs::create_directories(home / "run", ec);
    fs::permissions(home / "run", fs::perms::owner_all, ec);
    std::ofstream reg(home / ".config" / "Lumora" / "HKEY_CURRENT_USER.reg", std::ios::binary);
    reg << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\ENVObject]\n"
           "\"AutoUpdate\"=dword:00000000\n\n";
    return bool(reg) && !ec;
}

// The one PDF the program's run left in the documents folder.
std::filesystem::path OnlyPdf(const std::filesystem::path& folder) {
    std::filesystem::path found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".pdf") {
            if (!found.empty()) return {};
            found = entry.path();
        }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    std::string output, save, lumora = LUMORA_PROGRAM;
    int rows = 1000, copies = 1;
    bool glabels = false, program = false, badJob = false;
    mergejob::Job job = mergejob::Job::Customer;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--job") && i + 1 < argc) {
            const std::string name = argv[++i];
            badJob = name != "customer" && name != "address";
            job = name == "address" ? mergejob::Job::Address : mergejob::Job::Customer;
        } else if (!std::strcmp(argv[i], "--output") && i + 1 < argc)
            output = argv[++i];
        else if (!std::strcmp(argv[i], "--save") && i + 1 < argc)
            save = argv[++i];
        else if (!std::strcmp(argv[i], "--rows") && i + 1 < argc)
            rows = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--copies") && i + 1 < argc)
            copies = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--lumora") && i + 1 < argc)
            lumora = argv[++i];
        else if (!std::strcmp(argv[i], "--glabels"))
            glabels = true;
        else if (!std::strcmp(argv[i], "--program"))
            program = true;
        else
            output.clear(), save.clear(), i = argc;
    }
    // The program's print step starts every run at one copy, whatever the
    // document holds: copies are the library path's.
    if ((output.empty() && (save.empty() || glabels || program)) || badJob || rows <= 0 ||
        rows > 1000 || copies <= 0 || copies > 999 || (program && copies > 1)) {
        std::fprintf(stderr, "usage: bench_mergeprint --output FILE.pdf [--job customer|address] "
                             "[--rows N] [--copies N] [--glabels] [--program] [--save FILE.qvd] "
                             "[--lumora PATH]\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string stem = Stem(output);
    const std::string glabelsPdf = stem + "-glabels.pdf", programPdf = stem + "-program.pdf";
    const std::string fields = stem + "-fields.csv";
    if (!output.empty() && !mergejob::WriteFields(fields, job, rows)) {
        std::fprintf(stderr, "cannot write the job's fields to %s\n", fields.c_str());
        return 1;
    }
    Usage theirs;
    if (glabels) {
        const std::string document = stem + "-glabels.glabels";
        if (!WriteGlabelsJob(document, std::filesystem::absolute(fields).string(), job)) {
            std::fprintf(stderr, "cannot write the gLabels job next to %s\n", output.c_str());
            return 1;
        }
        const std::vector<std::string> env = GlabelsEnvironment(stem + "-glabels-home");
        if (env.empty()) return 1;
        // gLabels runs first, while this process is still small: the kernel
        // counts the spawning process's size before the exec into the child's
        // peak.
        int status = 0;
        if (!RanWell(RunTimed({"glabels-3-batch", "-o", glabelsPdf,
                               std::filesystem::absolute(document).string()},
                              &theirs, &status, env, true),
                     status)) {
            std::fprintf(stderr, "glabels-3-batch did not run or failed (status %d)\n", status);
            return 1;
        }
    }
    Usage whole;
    if (program) {
        // The job's document comes from a child of this benchmark, so this
        // process stays small until the program has run (see above).
        const std::string jobFile = save.empty() ? stem + "-job.qvd" : save;
        Usage unused;
        int status = 0;
        if (!RanWell(RunTimed({"/proc/self/exe", "--save", jobFile, "--job",
                               job == mergejob::Job::Address ? "address" : "customer", "--rows",
                               std::to_string(rows), "--copies", std::to_string(copies)},
                              &unused, &status),
                     status)) {
            std::fprintf(stderr, "cannot save the job as %s\n", jobFile.c_str());
            return 1;
        }
        save.clear();
        const std::filesystem::path home = stem + "-home";
        if (!PrepareHome(home)) {
            std::fprintf(stderr, "cannot prepare the program's home %s\n", home.c_str());
            return 1;
        }
        const std::string h = std::filesystem::absolute(home).string();
        if (!RanWell(RunTimed({lumora, "/p", std::filesystem::absolute(jobFile).string()}, &whole,
                              &status,
                              {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config",
                               "XDG_DATA_HOME=" + h + "/.local/share",
                               "XDG_STATE_HOME=" + h + "/.local/state",
                               "XDG_CACHE_HOME=" + h + "/.cache", "XDG_RUNTIME_DIR=" + h + "/run",
                               "XDG_DOCUMENTS_DIR=" + h + "/Documents"}),
                     status)) {
            std::fprintf(stderr, "%s /p did not run or failed (status %d)\n", lumora.c_str(),
                         status);
            return 1;
        }
        const std::filesystem::path pdf = OnlyPdf(home / "Documents");
        std::error_code ec;
        if (pdf.empty()) {
            std::fprintf(stderr, "the program left no PDF in %s/Documents\n", h.c_str());
            return 1;
        }
        std::filesystem::rename(pdf, programPdf, ec);
        if (ec) {
            std::fprintf(stderr, "cannot move %s: %s\n", pdf.c_str(), ec.message().c_str());
            return 1;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    int pages = 0;
    {
        QApplication app(argc, argv);
        ScopedResourceModule resources(LumoraResourceModule());
        CVRNDoc doc;
        mergejob::ScopedActiveDocument active(doc);
        std::string error;
        if (!mergejob::Build(doc, LUMORA_APPDIR, rows, &error, job)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        doc.GetPrintConfig().SetCopies(copies);
        if (!save.empty() && !mergejob::Save(doc, save)) {
            std::fprintf(stderr, "cannot save the job as %s\n", save.c_str());
            return 1;
        }
        if (output.empty()) return 0;
        pages = (doc.GetPageCount() + 1) / 2 * copies; // the fronts
        if (!mergejob::PrintHeadless(doc, output)) {
            std::fprintf(stderr, "no PDF was written to %s\n", output.c_str());
            return 1;
        }
    }
    const double ours = Seconds(start);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const double ourCpu = CpuSeconds(self) - CpuSeconds(before);
    const double ourMib = MiB(self.ru_maxrss);
    std::printf(
        "wall_seconds %.3f\ncpu_seconds %.3f\npeak_rss_mib %.1f\npages %d\npdf_bytes %lld\n", ours,
        ourCpu, ourMib, pages, FileBytes(output));
    if (program)
        std::printf("program_wall_seconds %.3f\nprogram_cpu_seconds %.3f\nprogram_peak_rss_mib "
                    "%.1f\nprogram_pdf_bytes %lld\n",
                    whole.wall, whole.cpu, whole.mib, FileBytes(programPdf));
    if (glabels)
        std::printf("glabels_wall_seconds %.3f\nglabels_cpu_seconds %.3f\nglabels_peak_rss_mib "
                    "%.1f\nglabels_pdf_bytes %lld\n",
                    theirs.wall, theirs.cpu, theirs.mib, FileBytes(glabelsPdf));
    std::fflush(stdout);
    // Copies are checked by their page count (scripts/bench): a check of
    // every cell reads one copy's rows.
    const bool oursOk = copies > 1 || CheckPdf("library", output, rows, fields);
    const bool programOk = !program || CheckPdf("program", programPdf, rows, fields);
    const bool theirsOk = !glabels || CheckPdf("glabels", glabelsPdf, rows, fields);
    if (glabels && !theirsOk) std::printf("no ratio: gLabels' PDF does not hold the whole job\n");
    if (glabels && theirsOk && oursOk)
        std::printf("speed_ratio %.2f\nwall_speed_ratio %.2f\nmemory_ratio %.2f\n",
                    ourCpu > 0 ? theirs.cpu / ourCpu : 0.0, ours > 0 ? theirs.wall / ours : 0.0,
                    theirs.mib > 0 ? ourMib / theirs.mib : 0.0);
    if (glabels && theirsOk && program && programOk)
        std::printf("program_speed_ratio %.2f\nprogram_wall_speed_ratio %.2f\n"
                    "program_memory_ratio %.2f\n",
                    whole.cpu > 0 ? theirs.cpu / whole.cpu : 0.0,
                    whole.wall > 0 ? theirs.wall / whole.wall : 0.0,
                    theirs.mib > 0 ? whole.mib / theirs.mib : 0.0);
    return oursOk && programOk && theirsOk ? 0 : 1;
}
