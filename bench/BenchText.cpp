// bench-deps: objects merge ext::pangocairo
// A three-line 24-pt Japanese text drawn by the text drawer, a linked text's
// size fitted to its frame, and pango-cairo drawing the same text in the same
// face at the same size on a picture of the same resolution (one pixel per
// 0.1 mm). Goals: a draw within twice pango-cairo's time; a fit within ten
// draws.
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ImageDC.h"

namespace {

const char* const kLines[] = {"ラベル印刷の見本です", "二行目は漢字とかな", "三行目ABC123"};

std::string JoinedText() {
    std::string text;
    for (const char* line : kLines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

CObjText MakeText() {
    CObjText text;
    const RECT frame{20, 20, 1000, 300};
    text.SetRect(frame);
    text.GetRotor().SetRect(frame, TRUE);
    text.SetText(JoinedText());
    return text;
}

void BM_TextDraw(benchmark::State& state) {
    LoadShippedFontConfiguration();
    CObjText text = MakeText();
    COwnedImageDC dc(1024, 320);
    for (auto _ : state) {
        text.Draw(&dc, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextDraw)->Unit(benchmark::kMicrosecond);

void BM_LinkedTextFit(benchmark::State& state) {
    LoadShippedFontConfiguration();
    CTextTable table;
    table.SetLinkMode(1);
    table.SetCell(0, 0, JoinedText());
    CObjText text = MakeText();
    text.GetLink().SetColumn(0);
    SDrawContext context;
    context.Init(96, 96);
    context.linkMode = 1;
    context.linkTable = &table;
    context.mergeRow = 0;
    text.SetDrawContext(&context);
    COwnedImageDC dc(1024, 320);
    for (auto _ : state)
        benchmark::DoNotOptimize(text.FitFontSize(&dc, text.GetRect()));
    text.SetDrawContext(nullptr);
}
BENCHMARK(BM_LinkedTextFit)->Unit(benchmark::kMicrosecond);

void BM_PangoCairoDraw(benchmark::State& state) {
    LoadShippedFontConfiguration();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 320);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("IPAGothic");
    // The layout em of a 24-pt text at 0.1 mm per pixel: 84.6 pixels.
    pango_font_description_set_absolute_size(font, 84.6 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    std::string text;
    for (const char* line : kLines)
        text += std::string(text.empty() ? "" : "\n") + line;
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 20, 20);
        // Set each time: the text drawer lays its text out on every draw too.
        pango_layout_set_text(layout, text.c_str(), -1);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoCairoDraw)->Unit(benchmark::kMicrosecond);

} // namespace
