// Writes the frame pictures: 8-bit bitmaps FRM0001.BMP and up, 240 x 240
// pixels, into one folder. A frame picture is stretched over an object after
// it is drawn; its white pixels leave the object visible, every other colour
// is painted. So each frame is drawn in a few ink colours on white.
//
//     framegen OUTPUT_FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 240;

enum Ink : uint8_t { White, Black, Red, Blue, Green, Grey, Gold, Pink, Brown, Navy };

// Blue, green, red, reserved; no ink has a channel of 255, so only white is
// transparent.
const uint8_t kPalette[][4] = {
    {255, 255, 255, 0}, {0, 0, 0, 0},      {40, 40, 200, 0},   {190, 80, 30, 0}, {60, 150, 40, 0},
    {150, 150, 150, 0}, {40, 170, 210, 0}, {170, 130, 230, 0}, {30, 70, 120, 0}, {110, 40, 20, 0},
};
constexpr int kColours = sizeof kPalette / sizeof kPalette[0];

struct Canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(kSide * kSide, White);
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < kSide && y < kSide) px[y * kSide + x] = c;
    }
    uint8_t Get(int x, int y) const { return px[y * kSide + x]; }
    void Fill(int l, int t, int r, int b, uint8_t c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                Set(x, y, c);
    }
    // A band of width w along the inside of the rectangle.
    void Band(int l, int t, int r, int b, int w, uint8_t c) {
        Fill(l, t, r, t + w, c);
        Fill(l, b - w, r, b, c);
        Fill(l, t, l + w, b, c);
        Fill(r - w, t, r, b, c);
    }
    void Disc(double cx, double cy, double radius, uint8_t c) {
        for (int y = static_cast<int>(cy - radius) - 1; y <= cy + radius + 1; ++y)
            for (int x = static_cast<int>(cx - radius) - 1; x <= cx + radius + 1; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <=
                    radius * radius)
                    Set(x, y, c);
    }
    // Pixels whose distance to the rounded rectangle's outline lies in [inner, outer).
    void RoundBand(int margin, int radius, int width, uint8_t c) {
        const double l = margin + radius, r = kSide - margin - radius;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double px0 = x + 0.5, py0 = y + 0.5;
                const double dx = px0 < l ? l - px0 : px0 > r ? px0 - r : 0;
                const double dy = py0 < l ? l - py0 : py0 > r ? py0 - r : 0;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d <= radius && d > radius - width) Set(x, y, c);
            }
    }
    // Applies f to every pixel within the band of width w along the edges.
    void EachEdgePixel(int w, const std::function<void(int, int, int)>& f) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int d = std::min(std::min(x, y), std::min(kSide - 1 - x, kSide - 1 - y));
                if (d < w) f(x, y, d);
            }
    }
};

// Position along the outline, 0 .. 4 * kSide, for patterns that run around.
int AlongOutline(int x, int y) {
    const int d = std::min(std::min(x, y), std::min(kSide - 1 - x, kSide - 1 - y));
    if (d == y) return x;
    if (d == kSide - 1 - x) return kSide + y;
    if (d == kSide - 1 - y) return 2 * kSide + (kSide - 1 - x);
    return 3 * kSide + (kSide - 1 - y);
}

void Corners(Canvas& c, const std::function<void(Canvas&, int sx, int sy, int ox, int oy)>& f) {
    // sx, sy: the direction into the picture; ox, oy: the corner pixel.
    f(c, 1, 1, 0, 0);
    f(c, -1, 1, kSide - 1, 0);
    f(c, 1, -1, 0, kSide - 1);
    f(c, -1, -1, kSide - 1, kSide - 1);
}

std::vector<std::function<void(Canvas&)>> Frames() {
    return {
        // 1 single line
        [](Canvas& c) { c.Band(0, 0, kSide, kSide, 6, Black); },
        // 2 double line
        [](Canvas& c) {
            c.Band(0, 0, kSide, kSide, 6, Black);
            c.Band(12, 12, kSide - 12, kSide - 12, 3, Black);
        },
        // 3 thick navy
        [](Canvas& c) { c.Band(0, 0, kSide, kSide, 18, Navy); },
        // 4 rounded
        [](Canvas& c) { c.RoundBand(2, 40, 7, Black); },
        // 5 dotted
        [](Canvas& c) {
            for (int i = 6; i < kSide; i += 16) {
                c.Disc(i, 6, 5, Black);
                c.Disc(i, kSide - 6, 5, Black);
                c.Disc(6, i, 5, Black);
                c.Disc(kSide - 6, i, 5, Black);
            }
        },
        // 6 dashed red
        [](Canvas& c) {
            c.EachEdgePixel(6, [&](int x, int y, int) {
                if (AlongOutline(x, y) / 14 % 2 == 0) c.Set(x, y, Red);
            });
        },
        // 7 corner ornaments: L brackets
        [](Canvas& c) {
            Corners(c, [](Canvas& k, int sx, int sy, int ox, int oy) {
                for (int i = 0; i < 60; ++i)
                    for (int w = 0; w < 8; ++w) {
                        k.Set(ox + sx * i, oy + sy * w, Brown);
                        k.Set(ox + sx * w, oy + sy * i, Brown);
                    }
                for (int i = 14; i < 40; ++i)
                    for (int w = 14; w < 18; ++w) {
                        k.Set(ox + sx * i, oy + sy * w, Brown);
                        k.Set(ox + sx * w, oy + sy * i, Brown);
                    }
            });
        },
        // 8 corner circles with a thin line
        [](Canvas& c) {
            c.Band(10, 10, kSide - 10, kSide - 10, 3, Green);
            Corners(c, [](Canvas& k, int sx, int sy, int ox, int oy) {
                k.Disc(ox + sx * 12.0, oy + sy * 12.0, 12, Green);
                k.Disc(ox + sx * 12.0, oy + sy * 12.0, 6, White);
            });
        },
        // 9 film strip: black bands with white holes at top and bottom
        [](Canvas& c) {
            c.Fill(0, 0, kSide, 30, Black);
            c.Fill(0, kSide - 30, kSide, kSide, Black);
            for (int x = 6; x + 10 < kSide; x += 20) {
                c.Fill(x, 9, x + 10, 21, White);
                c.Fill(x, kSide - 21, x + 10, kSide - 9, White);
            }
        },
        // 10 stamp edge: a band with half circles bitten out of its outer side
        [](Canvas& c) {
            c.Band(0, 0, kSide, kSide, 20, Pink);
            for (int i = 10; i < kSide; i += 20) {
                c.Disc(i, 0, 7, White);
                c.Disc(i, kSide, 7, White);
                c.Disc(0, i, 7, White);
                c.Disc(kSide, i, 7, White);
            }
        },
        // 11 double rounded
        [](Canvas& c) {
            c.RoundBand(2, 36, 5, Blue);
            c.RoundBand(14, 26, 3, Blue);
        },
        // 12 wave
        [](Canvas& c) {
            c.EachEdgePixel(18, [&](int x, int y, int d) {
                const double wave = 9 + 6 * std::sin(AlongOutline(x, y) * 2 * M_PI / 30);
                if (std::abs(d - wave) < 2.5) c.Set(x, y, Blue);
            });
        },
        // 13 diamond chain
        [](Canvas& c) {
            c.EachEdgePixel(20, [&](int x, int y, int d) {
                const int t = AlongOutline(x, y) % 20;
                if (std::abs(t - 10) + std::abs(d - 10) <= 9) c.Set(x, y, Gold);
            });
        },
        // 14 checker border
        [](Canvas& c) {
            c.EachEdgePixel(16, [&](int x, int y, int) {
                if ((x / 8 + y / 8) % 2 == 0) c.Set(x, y, Black);
            });
        },
        // 15 two colours: red outside, blue inside
        [](Canvas& c) {
            c.Band(0, 0, kSide, kSide, 8, Red);
            c.Band(8, 8, kSide - 8, kSide - 8, 4, Blue);
        },
        // 16 shadow: a line with a grey shadow to the right and below
        [](Canvas& c) {
            c.Fill(12, 12, kSide, kSide, Grey);
            c.Fill(12, 12, kSide - 4, kSide - 4, White);
            c.Band(0, 0, kSide - 12, kSide - 12, 4, Black);
        },
        // 17 ribbon corners: filled triangles
        [](Canvas& c) {
            c.Band(0, 0, kSide, kSide, 3, Red);
            Corners(c, [](Canvas& k, int sx, int sy, int ox, int oy) {
                for (int i = 0; i < 36; ++i)
                    for (int j = 0; i + j < 36; ++j)
                        k.Set(ox + sx * i, oy + sy * j, Red);
            });
        },
        // 18 star corners
        [](Canvas& c) {
            c.Band(16, 16, kSide - 16, kSide - 16, 2, Gold);
            Corners(c, [](Canvas& k, int sx, int sy, int ox, int oy) {
                const double cx = ox + sx * 16.0, cy = oy + sy * 16.0;
                for (int y = -16; y <= 16; ++y)
                    for (int x = -16; x <= 16; ++x) {
                        const double a = std::atan2(y, x), r = std::hypot(x, y);
                        const double edge = 8 + 7 * std::cos(5 * (a + M_PI / 2));
                        if (r <= edge)
                            k.Set(static_cast<int>(cx + x), static_cast<int>(cy + y), Gold);
                    }
            });
        },
    };
}

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

bool WriteBmp(const std::filesystem::path& file, const Canvas& c) {
    const uint32_t stride = (kSide + 3) & ~3u;
    const uint32_t offset = 14 + 40 + 4 * kColours;
    const uint32_t image = stride * kSide;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + image);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, kSide);
    Put32(b, kSide);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, image);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, kColours);
    Put32(b, kColours);
    for (const auto& e : kPalette)
        b.insert(b.end(), e, e + 4);
    for (int y = kSide - 1; y >= 0; --y) {
        for (int x = 0; x < kSide; ++x)
            b.push_back(c.Get(x, y));
        for (uint32_t p = kSide; p < stride; ++p)
            b.push_back(0);
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: framegen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto frames = Frames();
    for (size_t i = 0; i < frames.size(); ++i) {
        Canvas c;
        frames[i](c);
        char name[32];
        std::snprintf(name, sizeof name, "FRM%04zu.BMP", i + 1);
        if (!WriteBmp(folder / name, c)) {
            std::fprintf(stderr, "framegen: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
