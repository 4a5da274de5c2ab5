// x11pixels WINDOW|root [X Y W H]
//
// Writes the pixels a window (or a part of it) shows on the screen to
// stdout, as rows of 8-bit RGB, the same bytes ImageMagick's "rgb:" gives.
// The X checks wait on pictures that change or settle by comparing sums of
// these bytes: one request to the server instead of a grab, a PNG and a
// comparison of two decoded PNGs, which on a two-core machine was most of
// what a check did between its steps.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A window that went away between the request and the answer is a failed
// grab, not a picture.
int OnError(Display*, XErrorEvent*) {
    std::_Exit(1);
}

int Shift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// A channel of the pixel scaled to 8 bits whatever the visual's depth.
unsigned char Channel(unsigned long pixel, unsigned long mask, int shift) {
    const unsigned long max = mask >> shift;
    if (max == 0) return 0;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

bool Number(const char* text, long* out) {
    char* end = nullptr;
    *out = std::strtol(text, &end, 0);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: x11pixels WINDOW|root [X Y W H]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x11pixels: no display\n");
        return 2;
    }
    XSetErrorHandler(OnError);
    const Window root = DefaultRootWindow(dpy);
    Window win = root;
    if (std::strcmp(argv[1], "root") != 0) {
        long id = 0;
        if (!Number(argv[1], &id) || id <= 0) return 2;
        win = static_cast<Window>(id);
    }
    XWindowAttributes wa{}, ra{};
    if (!XGetWindowAttributes(dpy, win, &wa) || !XGetWindowAttributes(dpy, root, &ra)) return 1;
    if (wa.map_state != IsViewable) return 1;
    long x = 0, y = 0, w = wa.width, h = wa.height;
    if (argc == 6) {
        if (!Number(argv[2], &x) || !Number(argv[3], &y) || !Number(argv[4], &w) ||
            !Number(argv[5], &h) || w <= 0 || h <= 0)
            return 2;
    }
    // The server answers only for the part of a window that lies on the
    // screen; the rest is left out, as a grab of the screen would.
    int ox = 0, oy = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, win, root, 0, 0, &ox, &oy, &child);
    const long l = std::max({x, 0L, -static_cast<long>(ox)});
    const long t = std::max({y, 0L, -static_cast<long>(oy)});
    const long r = std::min({x + w, static_cast<long>(wa.width), static_cast<long>(ra.width - ox)});
    const long b =
        std::min({y + h, static_cast<long>(wa.height), static_cast<long>(ra.height - oy)});
    if (r <= l || b <= t) return 1;
    XImage* img =
        XGetImage(dpy, win, static_cast<int>(l), static_cast<int>(t), static_cast<unsigned>(r - l),
                  static_cast<unsigned>(b - t), AllPlanes, ZPixmap);
    if (!img) return 1;
    const int rs = Shift(img->red_mask), gs = Shift(img->green_mask), bs = Shift(img->blue_mask);
    std::vector<unsigned char> row(static_cast<size_t>(img->width) * 3);
    for (int py = 0; py < img->height; ++py) {
        unsigned char* o = row.data();
        for (int px = 0; px < img->width; ++px) {
            const unsigned long p = XGetPixel(img, px, py);
            *o++ = Channel(p, img->red_mask, rs);
            *o++ = Channel(p, img->green_mask, gs);
            *o++ = Channel(p, img->blue_mask, bs);
        }
        if (std::fwrite(row.data(), 1, row.size(), stdout) != row.size()) return 1;
    }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
