// text_probe OUT.png key=value...
// Draws one plain text through its drawer onto white pixels mapped as the
// label view maps a label at a zoom: 0.1 mm logical units, the screen's
// metric extents scaled by the zoom. Writes OUT.png. Keys: text (UTF-8),
// face, size (0.1 pt), rect=L,T,R,B (0.1 mm), zoom (percent, 100),
// dpi (the screen's, 96), canvas=W,H (pixels, 1200,800), cs and ls (the
// character and line spacing, points, 0). Exits 0.
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "objects/model/ObjParaBase.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: text_probe OUT.png key=value...\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    std::map<std::string, std::string> kv;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t eq = a.find('=');
        if (eq != std::string::npos) kv[a.substr(0, eq)] = a.substr(eq + 1);
    }
    auto number = [&](const char* key, long def) {
        auto it = kv.find(key);
        return it == kv.end() ? def : std::strtol(it->second.c_str(), nullptr, 10);
    };
    long cw = 1200, ch = 800;
    if (kv.count("canvas")) std::sscanf(kv["canvas"].c_str(), "%ld,%ld", &cw, &ch);
    RECT r{20, 10, 600, 110};
    if (kv.count("rect"))
        std::sscanf(kv["rect"].c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);

    CObjText text;
    auto para = text.CreatePara();
    para->SetRect(r, TRUE);
    para->StoreToObject(&text);
    text.SetText(kv.count("text") ? kv["text"] : std::string("ラベル 2026"));
    if (kv.count("face")) text.SetFace(kv["face"]);
    text.Data().fontSize = static_cast<WORD>(number("size", 240));
    text.Data().autoFit = 0;
    text.Data().charSpacing = static_cast<int16_t>(number("cs", 0));
    text.Data().lineSpacing = static_cast<int16_t>(number("ls", 0));

    const int dpi = static_cast<int>(number("dpi", 96));
    const long zoom = number("zoom", 100);
    COwnedImageDC dc(static_cast<int>(cw), static_cast<int>(ch), dpi);
    // The view's mapping: metric extents first, then scaled by the zoom.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetMapMode(MM_ANISOTROPIC);
    const CSize we = dc.GetWindowExt();
    const CSize ve = dc.GetViewportExt();
    const int m = std::min(we.cx, std::abs(we.cy));
    dc.SetWindowExt(m, m);
    const int n = static_cast<int>(std::min(ve.cx * zoom / 100, std::abs(ve.cy) * zoom / 100));
    dc.SetViewportExt(n, n);
    dc.SetViewportOrg(8, 8);
    text.Draw(&dc, nullptr, nullptr);
    return dc.Image().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
