// Makes the templates Lumora ships into <application folder>/テンプレート/,
// one folder per purpose, written by the template document itself so that
// the program reads them as it reads a template a user saved.
//
// usage: templategen APPLICATION_FOLDER
//
// Sizes are in 0.1 mm from the label's corner; each outline is the label of
// a paper we ship (L12A4 for the address label, C10A4 for the card, H100 for
// the postcard).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/LabelObj.h"
#include "document/VRNTemplateDoc.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"

namespace {

struct Text {
    const char* text;
    RECT rect;
    int size; // 0.1 pt
    COLORREF color;
};

struct Band {
    RECT rect;
    COLORREF fill;
};

struct Template {
    const char* folder; // the purpose, as the start menu names it
    const char* name;
    SIZE label;
    int corner; // 0: a square outline
    std::vector<Band> bands;
    std::vector<Text> texts;
    std::vector<RECT> rules; // thin lines: start to end corner
};

const std::vector<Template>& Templates() {
    static const std::vector<Template> all = {
        {"宛名・表示ラベル",
         "宛名ラベル",
         {864, 423},
         0,
         {{{0, 0, 24, 423}, 0x9C6B2E}},
         {{"〒100-0001", {60, 30, 500, 90}, 100, 0x000000},
          {"東京都千代田区千代田1-1", {60, 100, 820, 160}, 100, 0x000000},
          {"山田 太郎 様", {60, 220, 820, 330}, 200, 0x000000}},
         {{60, 345, 820, 345}}},
        {"名刺・カード",
         "名刺",
         {910, 550},
         0,
         {{{0, 0, 910, 60}, 0x4F8A2B}},
         {{"株式会社 見本", {60, 100, 850, 160}, 90, 0x333333},
          {"営業部", {60, 180, 850, 230}, 80, 0x333333},
          {"鈴木 花子", {60, 250, 850, 360}, 200, 0x000000},
          {"TEL 03-0000-0000", {60, 420, 850, 470}, 70, 0x333333}},
         {{60, 380, 850, 380}}},
        {"はがき",
         "年賀はがき",
         {1000, 1480},
         0,
         {{{80, 80, 920, 440}, 0x3030C0}},
         {{"謹賀新年", {120, 140, 880, 380}, 480, 0xFFFFFF},
          {"旧年中は大変お世話になりました", {100, 560, 900, 640}, 110, 0x000000},
          {"本年もどうぞよろしくお願い申し上げます", {100, 660, 900, 740}, 110, 0x000000},
          {"令和八年 元旦", {100, 1300, 900, 1380}, 110, 0x000000}},
         {{100, 1260, 900, 1260}}},
    };
    return all;
}

bool Write(const Template& t, const std::filesystem::path& path) {
    CVRNTemplateDoc doc;
    const RECT outline{0, 0, t.label.cx, t.label.cy};
    CLabelObjRect shape(outline, 0);
    doc.SetLabelShape(&shape);
    CDMObjArray& objects = doc.GetObjects();
    for (const Band& b : t.bands) {
        auto* rect = static_cast<CObjRect*>(objects.CreateObject(OBJ_RECT, nullptr));
        rect->SetRect(b.rect);
        rect->SetForeColor(b.fill);
        rect->SetBackColor(b.fill);
    }
    for (const RECT& r : t.rules) {
        auto* line = static_cast<CObjLine*>(objects.CreateObject(OBJ_LINE, nullptr));
        line->Data().start = POINT{r.left, r.top};
        line->Data().end = POINT{r.right, r.bottom};
        line->SetRect(RECT{r.left, r.top - 1, r.right, r.bottom + 1});
        line->SetForeColor(0x808080);
    }
    for (const Text& x : t.texts) {
        auto* text = static_cast<CObjText*>(objects.CreateObject(OBJ_TEXT, nullptr));
        text->SetRect(x.rect);
        text->Data().fontSize = static_cast<WORD>(x.size);
        text->Data().autoFit = 0;
        text->SetForeColor(x.color);
        text->SetText(x.text);
    }
    // The document's own save, without the message a user gets.
    if (!doc.CDocument::OnSaveDocument(path.string())) {
        std::fprintf(stderr, "templategen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: templategen APPLICATION_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "テンプレート";
    for (const Template& t : Templates()) {
        const std::filesystem::path folder = root / t.folder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "templategen: cannot make %s\n", folder.string().c_str());
            return 1;
        }
        if (!Write(t, folder / (std::string(t.name) + ".qvt"))) return 1;
    }
    // The background page's folder, empty until the user fills it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[1]) / "背景画像", ec);
    return ec ? 1 : 0;
}
