// fuzz-deps: objects platform_gdi
// Bitmap records from a document: the bytes are loaded as a CDib record and
// as a CVRNBitmap record (its 12-byte prefix, then the CDib). A refused record
// is an exception, as loading a damaged document gives; a loaded one must
// hold every byte its header promises, must answer pixel reads at its
// corners, and must store again.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "objects/pictures/Dib.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/MemFile.h"
#include "platform/ui/dialogs/ModalResponder.h"

namespace {

// Failed loads show a message box; the fuzzer answers them silently.
class SilentResponder : public ModalResponder {
public:
    int Respond(const ModalRequest&) override { return 1; }
};
const bool kSilenced = [] {
    SetModalResponder(std::make_unique<SilentResponder>());
    return true;
}();

void Touch(const CDib& dib) {
    const BITMAPINFOHEADER* h = dib.GetHeader();
    if (!h) return;
    unsigned sum = 0;
    const auto* head = reinterpret_cast<const BYTE*>(h);
    for (size_t i = 0; i < 40; ++i)
        sum += head[i];
    if (const RGBQUAD* table = dib.GetColorTable())
        for (int i = 0; i < dib.GetColorCount(); ++i)
            sum += table[i].rgbRed;
    if (const BYTE* bits = dib.GetBits())
        for (DWORD i = 0; i < dib.GetImageSize(); ++i)
            sum += bits[i];
    const CSize size = dib.GetSize();
    if (size.cx > 0 && size.cy > 0) {
        BYTE bgr[3];
        const int xs[2] = {0, static_cast<int>(size.cx) - 1};
        const int ys[2] = {0, static_cast<int>(size.cy) - 1};
        for (int x : xs)
            for (int y : ys) {
                dib.ReadPixel(x, y, bgr);
                sum += bgr[0];
            }
    }
    asm volatile("" : : "r"(sum)); // keeps the reads
}

template <class T> void StoreAgain(T& object) {
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    object.Serialize(ar);
    ar.Close();
}

template <class T> void Load(std::vector<BYTE>& bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    T object;
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        ar.Close();
    } catch (CException&) {
        return;
    }
    if constexpr (std::is_same_v<T, CDib>) {
        Touch(object);
    } else {
        if (const CDib* dib = object.GetDib()) Touch(*dib);
    }
    StoreAgain(object);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    std::vector<BYTE> bytes(data, data + size);
    Load<CDib>(bytes);
    Load<CVRNBitmap>(bytes);
    return 0;
}
