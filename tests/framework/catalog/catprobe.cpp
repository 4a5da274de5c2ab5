// catprobe FOLDER [--open TITLE | --up]...
//   shows the picture catalogue on FOLDER, then takes the steps in order:
//   --open selects the item titled TITLE and presses OK, --up goes up one
//   folder. After showing and after each step it prints one line of JSON,
//   {"folder", "items": [[title, "folder"|"file"], ...], "ok", "up"}, or
//   {"chosen": path} when OK chose a file (which ends the run).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>
#include <string>

#include "framework/catalog/PictCatarogModel.h"
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Print(const QJsonObject& object) {
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

void PrintState(CPictCatarogModel& model) {
    QJsonArray items;
    for (const auto& item : model.GetItems()) {
        const bool folder = (item->GetShellAttributes() & SFGAO_FOLDER) != 0;
        items.append(QJsonArray{Q(item->GetTitle()), folder ? "folder" : "file"});
    }
    Print(QJsonObject{{"folder", Q(model.GetFolder())},
                      {"items", items},
                      {"ok", model.IsOkEnabled()},
                      {"up", model.IsUpEnabled()}});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: catprobe FOLDER [--open TITLE | --up]...\n");
        return 2;
    }
    ScopedResourceModule resources(LumoraResourceModule());
    CPictCatarogModel model;
    model.SetFolder(argv[1]);
    model.Show();
    PrintState(model);
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "--up") {
            model.OnUp();
        } else if (step == "--open" && i + 1 < argc) {
            const std::string title = argv[++i];
            const int index = FindFileItem(model.GetItems(), title);
            if (index < 0) {
                std::fprintf(stderr, "catprobe: no item titled %s\n", title.c_str());
                return 1;
            }
            model.OnListSelChange(index);
            model.OnOK();
            if (model.GetResult() == IDOK) {
                Print(QJsonObject{{"chosen", Q(model.GetSelectedPath())}});
                return 0;
            }
        } else {
            std::fprintf(stderr, "catprobe: unknown step %s\n", step.c_str());
            return 2;
        }
        PrintState(model);
    }
    return 0;
}
