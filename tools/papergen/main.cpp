// Makes the paper files Lumora ships, from the table below, into
// <application folder>/FormData/product/<product number>.qvg, and the
// purpose texts USES/NN.txt that the papers' purpose bits name.
//
// usage: papergen APPLICATION_FOLDER
//
// Sizes are in 0.1 mm. Where a sheet's margins are not given by its label
// size alone, the published sheet specification cited in the row decides;
// every other sheet centres its labels, as the common specifications of
// these sheet kinds do.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/papers/FormEditDoc.h"
#include "platform/core/TextCodec.h"

namespace {

struct Purpose {
    int number;
    const char* name;
};

// The start menu's purposes (first line of USES/NN.txt).
constexpr Purpose kPurposes[] = {
    {1, "宛名・表示ラベル"}, {2, "名刺・カード"}, {3, "名札"},
    {4, "CD・DVDラベル"},    {5, "はがき"},       {6, "全面用紙"},
};

constexpr DWORD PurposeBit(int n) {
    return 0x80000000u >> (n - 1);
}

struct GridPaper {
    const char* product; // our product number: a letter first
    const char* name;    // paper name; its first word names background files
    const char* summary;
    int paperKind;
    int columns, rows;
    int width, height; // one label
    int left, top;     // the first label's corner
    int hGap, vGap;
    int outlineKind;
    int corner;
    int bleed;
    BYTE bothSides;
    int purpose;
    const char* source; // where the margins come from
};

constexpr GridPaper kGrid[] = {
    {"L12A4", "L12A4 A4 12面", "A4 12面 86.4×42.3mm", 1, 2, 6, 864, 423, 186, 216, 0, 0, 1, 0, 10,
     0, 1, "centred: (210 - 2 x 86.4) / 2, (297 - 6 x 42.3) / 2"},
    {"L18A4", "L18A4 A4 18面", "A4 18面 86.4×31.0mm", 1, 2, 9, 864, 310, 186, 90, 0, 0, 1, 0, 10, 0,
     1, "centred: (210 - 2 x 86.4) / 2, (297 - 9 x 31.0) / 2"},
    {"L21A4", "L21A4 A4 21面", "A4 21面 70.0×42.3mm", 1, 3, 7, 700, 423, 0, 4, 0, 0, 1, 0, 0, 0, 1,
     "three columns span the width; (297 - 7 x 42.3) / 2 truncated"},
    {"L24A4", "L24A4 A4 24面", "A4 24面 63.5×33.9mm 角丸", 1, 3, 8, 635, 339, 72, 129, 25, 0, 2, 20,
     10, 0, 1, "published 24-up sheet: left 7.2, top 12.9, pitch 66.0 x 33.9, corner 2.0"},
    {"L44A4", "L44A4 A4 44面", "A4 44面 48.3×25.4mm", 1, 4, 11, 483, 254, 84, 88, 0, 0, 1, 0, 0, 0,
     1, "centred: (210 - 4 x 48.3) / 2, (297 - 11 x 25.4) / 2"},
    {"C10A4", "C10A4 A4 名刺10面", "A4 名刺 10面 91×55mm 両面", 1, 2, 5, 910, 550, 140, 110, 0, 0,
     1, 0, 0, 1, 2, "business cards 91 x 55 (JIS Type 4), centred: 14, 11"},
    {"N08A4", "N08A4 A4 名札8面", "A4 名札 8面 86×54mm", 1, 2, 4, 860, 540, 190, 405, 0, 0, 2, 30,
     10, 0, 3, "badge card 86 x 54 (ISO/IEC 7810 ID-1, 85.60 x 53.98, rounded), centred"},
    {"H100", "H100 はがき", "はがき 100×148mm 両面", 7, 1, 1, 1000, 1480, 0, 0, 0, 0, 1, 0, 0, 1, 5,
     "the postcard itself (Japan Post: 100 x 148)"},
    {"WB5", "WB5 B5 全面", "JIS B5 全面 182×257mm", 5, 1, 1, 1820, 2570, 0, 0, 0, 0, 1, 0, 0, 0, 6,
     "the whole sheet (JIS P 0138 B5)"},
    {"WA4", "WA4 A4 全面", "A4 全面 210×297mm", 1, 1, 1, 2100, 2970, 0, 0, 0, 0, 1, 0, 0, 0, 6,
     "the whole sheet (ISO 216 A4)"},
};

// Jewel-case inserts (front 120 x 121, back 151 x 118 with its spines, the
// spine strips alone) and a 120 x 120 index card, centred on A4.
constexpr GridPaper kDiscSheets[] = {
    {"J01A4", "J01A4 A4 CDケース表紙 2面", "A4 CDケース表紙 2面 120×121mm", 1, 1, 2, 1200, 1210,
     450, 183, 0, 183, 1, 0, 0, 0, 4, "centred: (210 - 120) / 2, three equal gaps of 18.3"},
    {"J02A4", "J02A4 A4 CDケース裏表紙 2面", "A4 CDケース裏表紙 2面 151×118mm", 1, 1, 2, 1510, 1180,
     295, 203, 0, 203, 1, 0, 0, 0, 4, "centred: (210 - 151) / 2, three equal gaps of 20.3"},
    {"J03A4", "J03A4 A4 CDケース背ラベル 10面", "A4 CDケース背ラベル 10面 120×10mm", 1, 1, 10, 1200,
     100, 450, 535, 0, 100, 1, 0, 0, 0, 4, "centred, 10 mm between strips"},
    {"CD／DVDインデックスカード(1面切り離し)", "CD／DVDインデックスカード(1面切り離し) A4 1面",
     "A4 CD・DVD インデックスカード 1面 120×120mm", 1, 1, 1, 1200, 1200, 450, 300, 0, 0, 1, 0, 0, 0,
     4, "one card near the top, centred across"},
};

struct Disc {
    int left, top;
};

// CD/DVD labels: 116 mm discs with a 41 mm hole (the label sizes of the
// disc specifications' printable area, ECMA-130 discs being 120 mm), centred
// across the width, equal margins above, between and below.
constexpr int kDiscDiameter = 1160;
constexpr int kDiscHole = 410;
constexpr Disc kDiscs[] = {{470, 215}, {470, 1595}};

bool Save(CFormEditDoc& doc, const std::string& path) {
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "papergen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

void SetForm(CLabelFormManager& m, BYTE layout, int purpose, const char* name, const char* summary,
             BYTE bothSides) {
    m.m_formInfo.m_layoutKind = layout;
    m.m_formInfo.m_purposes = PurposeBit(purpose);
    m.m_formInfo.m_makerName = "汎用";
    m.m_formInfo.m_paperName = name;
    m.m_formInfo.m_summary = summary;
    m.m_formInfo.m_formFlag = bothSides;
}

bool SaveGrid(const GridPaper& g, const std::string& path) {
    CFormEditDoc doc;
    CLabelFormManager& m = doc.GetFormManager();
    SetForm(m, 1, g.purpose, g.name, g.summary, g.bothSides);
    m.m_paperInfo.SetKind(g.paperKind, 0);
    CTackObjManager& grid = m.m_gridManager;
    grid.SetColumns(g.columns);
    grid.SetRows(g.rows);
    grid.SetHGap(g.hGap);
    grid.SetVGap(g.vGap);
    CLabelObj* outline = grid.SetOutlineKind(g.outlineKind);
    outline->SetRect(CRect(g.left, g.top, g.left + g.width, g.top + g.height));
    outline->SetBleed(g.bleed);
    if (g.corner) outline->SetCorner(g.corner);
    return Save(doc, path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: papergen APPLICATION_FOLDER\n");
        return 2;
    }
    const std::string app = argv[1];
    const std::string papers = app + "/FormData/product";
    const std::string uses = app + "/USES";
    std::filesystem::create_directories(papers);
    std::filesystem::create_directories(uses);

    for (const GridPaper& g : kGrid)
        if (!SaveGrid(g, papers + "/" + g.product + ".qvg")) return 1;

    CFormEditDoc cd;
    CLabelFormManager& m = cd.GetFormManager();
    SetForm(m, 0, 4, "D02A4 A4 CD/DVD 2面", "A4 CD・DVD 2面 外径116mm 内径41mm", 0);
    m.m_paperInfo.SetKind(1, 0);
    for (const Disc& d : kDiscs)
        m.m_freeManager.AddCd(d.left, d.top, d.left + kDiscDiameter, d.top + kDiscDiameter,
                              kDiscHole, 10);
    if (!Save(cd, papers + "/D02A4.qvg")) return 1;

    // The papers the disc-title keeper's requests name (it asks for .qvf, read as .qvg):
    // case inserts and spines, a single disc label and an index card.
    for (const GridPaper& g : kDiscSheets)
        if (!SaveGrid(g, papers + "/" + g.product + ".qvg")) return 1;
    CFormEditDoc single;
    CLabelFormManager& one = single.GetFormManager();
    SetForm(one, 0, 4, "CD／DVDラベル(1面切離し) A4 1面", "A4 CD・DVD 1面 外径116mm 内径41mm", 0);
    one.m_paperInfo.SetKind(1, 0);
    one.m_freeManager.AddCd(470, 905, 470 + kDiscDiameter, 905 + kDiscDiameter, kDiscHole, 10);
    if (!Save(single, papers + "/CD／DVDラベル(1面切離し).qvg")) return 1;

    for (const Purpose& p : kPurposes) {
        char name[16];
        std::snprintf(name, sizeof name, "/%02d.txt", p.number);
        std::ofstream out(uses + name, std::ios::binary | std::ios::trunc);
        out << Utf8ToCp932(p.name) << "\r\n";
        if (!out) {
            std::fprintf(stderr, "papergen: cannot write %s%s\n", uses.c_str(), name);
            return 1;
        }
    }
    return 0;
}
