// outline_probe FACE SIZE TEXT [v]
// Prints the glyph outline the builder makes: "cell H D W", then per
// character "char WIDTH HEIGHT POLYGONS", per polygon "poly N" and its points
// as "x y type". Used by the comparison with FreeType.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/effects/TextOutlineBuilder.h"
#include "platform/gdi/FontEngine.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::puts("fail");
        return 0;
    }
    CTextOutlineBuilder builder;
    const bool vertical = argc > 4 && std::strcmp(argv[4], "v") == 0;
    if (!builder.Create(argv[3], argv[1], std::atoi(argv[2]), vertical)) {
        std::puts("fail");
        return 0;
    }
    const CTextOutline& o = *builder.GetOutline();
    std::printf("cell %d %d %d\n", o.m_height, o.m_descent, o.m_width);
    for (int i = 0; i < o.GetCharCount(); ++i) {
        const CCharOutline& ch = o.Char(i);
        std::printf("char %d %d %d\n", ch.m_width, ch.m_height, ch.GetPolygonCount());
        for (int j = 0; j < ch.GetPolygonCount(); ++j) {
            std::printf("poly %zu\n", ch.Polygon(j).size());
            for (size_t k = 0; k < ch.Polygon(j).size(); ++k)
                std::printf("%d %d %d\n", ch.Polygon(j)[k].x, ch.Polygon(j)[k].y, ch.Types(j)[k]);
        }
    }
    return 0;
}
