#pragma once
// Shared helpers of the text tests: a text object on a frame, a drawer that
// keeps what it puts on the target in layout units, and ink boxes.
#include <QtGui/QImage>

#include <memory>
#include <string>
#include <vector>

#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/DC.h"

// A plain text on a frame, turned by angle as the editing tools leave it.
inline std::unique_ptr<CObjText> MakeText(const std::string& text, RECT frame, int angle = 0) {
    auto t = std::make_unique<CObjText>();
    t->SetRect(frame);
    t->GetRotor().SetRect(frame, TRUE);
    if (angle != 0) {
        t->SetAngle(angle);
        t->GetRotor().Rotate(static_cast<int16_t>(angle));
    }
    t->SetText(text);
    return t;
}

struct TextOut {
    int x, y; // layout units (0.01 mm)
    std::string text;
    bool operator==(const TextOut& o) const { return x == o.x && y == o.y && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& os, const TextOut& t) {
    return os << t.text << "@(" << t.x << "," << t.y << ")";
}

// Keeps every character and line the layout puts on the target.
class CapturingDrawer : public CDMDTextObjDrawer2 {
public:
    using CDMDTextObjDrawer2::CDMDTextObjDrawer2;
    std::vector<TextOut> texts;
    std::vector<std::pair<POINT, POINT>> lines;

protected:
    void OutText(int x, int y, UINT options, const RECT* clip, const char* chars, int count,
                 const int* widths) override {
        texts.push_back({x, y, std::string(chars, static_cast<size_t>(count))});
        CDMDTextObjDrawer2::OutText(x, y, options, clip, chars, count, widths);
    }
    void MoveTo(int x, int y) override {
        m_from = {x, y};
        CDMDTextObjDrawer2::MoveTo(x, y);
    }
    void LineTo(int x, int y) override {
        lines.push_back({m_from, POINT{x, y}});
        CDMDTextObjDrawer2::LineTo(x, y);
    }

private:
    POINT m_from{};
};

inline COLORREF PixelOf(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The box of every pixel of one colour (empty when there is none).
inline QRect BoxOf(const QImage& img, COLORREF colour) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelOf(img, x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// The box of every pixel that is not white.
inline QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelOf(img, x, y) != RGB(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}
