// instrun PACKAGE [--answers FILE]
// Runs an Installer run with PACKAGE as the program's own file. Each question
// takes the next line of FILE as its answer ("yes"/"ok" or a text); each
// message box is printed as "MESSAGE <text>" with line breaks as \n. The exit
// status is the run's result.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "installer/Installer.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "resources/installer/InstallerResources.h"

namespace {

class AnswerUI : public CInstallerUI {
public:
    std::vector<std::string> answers;
    size_t next = 0;
    std::string Next() { return next < answers.size() ? answers[next++] : std::string(); }
    static void Print(const std::string& text) {
        std::string out = Cp932ToUtf8(text);
        std::string line;
        for (char c : out) {
            if (c == '\n')
                line += "\\n";
            else if (c != '\r')
                line.push_back(c);
        }
        std::printf("MESSAGE %s\n", line.c_str());
    }
    void MessageBox(const std::string&, const std::string& text, char) override { Print(text); }
    bool MessageBoxYN(const std::string&, const std::string& text, char) override {
        Print(text);
        const std::string a = Next();
        return a == "yes" || a == "y" || a == "ok";
    }
    bool Edit(const std::string& prompt, std::string& text) override {
        Print(prompt);
        text = Utf8ToCp932(Next());
        return true;
    }
    bool SelectDir(const std::string& prompt, std::string& folder) override {
        Print(prompt);
        const std::string a = Next();
        if (a.empty()) return false;
        folder = Utf8ToCp932(a);
        return true;
    }
    bool Eula(const std::string& text) override {
        Print(text);
        const std::string a = Next();
        return a == "yes" || a == "ok";
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: instrun PACKAGE [--answers FILE]\n");
        return 2;
    }
    ScopedResourceModule resources(InstallerResourceModule());
    AnswerUI ui;
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--answers") {
            std::ifstream in(argv[i + 1]);
            std::string line;
            while (std::getline(in, line))
                ui.answers.push_back(line);
        }
    CInstaller installer(ui);
    const int result = installer.Start(argv[1]);
    installer.DeleteSelfIfAsked(argv[1]);
    std::fflush(stdout);
    return result;
}
