#pragma once
// Shared helpers of the picture tests: pictures made from a colour function,
// written as PPM and BMP files, and a decoder that reads BMP files only.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QImage>

#include "objects/model/ObjParaGraph.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "tests/CheckScript.h"

namespace pictures_test {

namespace fs = std::filesystem;

struct Rgb {
    BYTE r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::unique_ptr<CVRNBitmap> MakeBitmap(int w, int h, const std::function<Rgb(int, int)>& f) {
    auto bm = std::make_unique<CVRNBitmap>();
    if (!bm->Create(CSize(w, h))) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = f(x, y);
            const BYTE p[3] = {c.r, c.g, c.b};
            bm->SetPixel(p, x, y);
        }
    return bm;
}

inline Rgb PixelOf(const CVRNBitmap& bm, int x, int y) {
    BYTE p[4];
    bm.GetPixel(p, x, y, FALSE);
    return Rgb{p[0], p[1], p[2]};
}

inline Rgb ImagePixel(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return Rgb{static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)),
               static_cast<BYTE>(qBlue(p))};
}

// A smooth picture without white, so that turned copies compare well.
inline Rgb Gradient(int x, int y) {
    return Rgb{static_cast<BYTE>(20 + x % 200), static_cast<BYTE>(30 + 2 * y % 200),
               static_cast<BYTE>(90 + (x + y) / 2 % 100)};
}

inline bool WritePpm(const CVRNBitmap& bm, const fs::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const CSize s = bm.GetSize();
    std::fprintf(f, "P6\n%d %d\n255\n", static_cast<int>(s.cx), static_cast<int>(s.cy));
    for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x) {
            const Rgb c = PixelOf(bm, x, y);
            std::fputc(c.r, f);
            std::fputc(c.g, f);
            std::fputc(c.b, f);
        }
    return std::fclose(f) == 0;
}

// The bitmap as a BMP file (its CDib record is a bitmap-file image).
inline bool WriteBmp(CVRNBitmap& bm, const fs::path& file) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        bm.GetDib()->Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(mem.GetLength()));
    mem.SeekToBegin();
    mem.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    return std::fclose(f) == 0;
}

// BMP files through CDib; counts the decodes.
struct BmpDecoderScope {
    int decodes = 0;
    BmpDecoderScope() {
        CObjGraphic::SetDecoder(
            [this](const std::string& path, const std::string& ext, CVRNBitmap& out) -> BOOL {
                ++decodes;
                if (ext != "BMP") return FALSE;
                CDib dib;
                if (!dib.LoadFile(path)) return FALSE;
                return out.CopyFromDib(&dib);
            });
    }
    ~BmpDecoderScope() { CObjGraphic::SetDecoder(nullptr); }
};

inline std::unique_ptr<CObjGraphic> MakePicture(const RECT& rect, const CVRNBitmap& bm,
                                                CTextTable* table = nullptr) {
    auto obj = std::make_unique<CObjGraphic>(0, table);
    obj->SetBitmap(bm);
    // The rectangle and its rotor, as the editing tools set them.
    CObjParaGraph para;
    para.LoadGeometry(obj.get());
    para.SetRect(rect, TRUE);
    para.StoreCommonToObject(obj.get());
    return obj;
}

// Turns a picture object by writing its angle through its parameter copy.
inline void TurnPicture(CObjGraphic& obj, int angle) {
    CObjParaGraph para;
    para.LoadGeometry(&obj);
    para.Header().angle = static_cast<int16_t>(angle);
    para.SetRotated(angle != 0);
    para.Recalc();
    para.StoreCommonToObject(&obj);
}

inline fs::path TestDir(const std::string& name) {
    const fs::path dir = fs::path(LUMORA_TEST_TMPDIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the Pillow comparison; empty when it agrees, else its report.
inline std::string PillowCheck(const std::string& args) {
    return RunCheckScript("tests/objects/pictures/pillow_check.py", args);
}

} // namespace pictures_test
