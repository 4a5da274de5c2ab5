// A document full of QR codes, opened and drawn: what the codes and their
// picture caches hold stays within ten times what they add to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/LabelObjDrawer.h"
#include "platform/gdi/RecordingDC.h"
#include "symbols/ObjQRCode.h"
#include "tests/document/DocAppRecorder.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
static size_t AllocatedBytes() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
#include <malloc.h>
static size_t AllocatedBytes() {
    return mallinfo2().uordblks;
}
#endif

using namespace doctest;

namespace {

constexpr int kLabels = 4;
constexpr int kCodesPerLabel = 12;

// Texts as labels carry them: addresses, article numbers, a few long notes.
std::string CodeText(int n) {
    switch (n % 4) {
    case 0:
        return "https://example.jp/item/" + std::to_string(100000 + n);
    case 1:
        return "LM-" + std::to_string(4000 + n);
    case 2:
        return "lot " + std::to_string(n) + ": " + std::string(120, 'a' + n % 26);
    default:
        return "mailto:office" + std::to_string(n) + "@example.jp";
    }
}

struct Opened {
    std::unique_ptr<CVRNDoc> doc;
    size_t bytes = 0; // held by the open document after its drawing
    size_t cacheBytes = 0;
    int drawnCodes = 0;
};

Opened OpenAndDraw(const std::string& path) {
    Opened out;
    const size_t before = AllocatedBytes();
    out.doc = std::make_unique<CVRNDoc>();
    if (!out.doc->OnOpenDocument(path)) return out;
    {
        CRecordingDC screen(800, 600);
        CLabelObjDrawer drawer(out.doc.get(), &screen, FALSE, 0);
        drawer.Walk();
    }
    out.bytes = AllocatedBytes() - before;
    for (int label = 1; label <= kLabels; ++label) {
        CDMObjSet* set = out.doc->GetLabelObjects(label);
        for (int i = 0; set && i < set->GetSize(); ++i)
            if (auto* qr = dynamic_cast<CObjQRCode*>(set->GetObjAt(i))) {
                out.cacheBytes += qr->GetCacheBytes();
                out.drawnCodes += qr->GetCacheEntry(0)->HasImage() ? 1 : 0;
            }
    }
    return out;
}

} // namespace

class QRCodeMemory : public DocFixture {};

TEST_F(QRCodeMemory, OpenedAndDrawnCodesStayWithinTenTimesTheirFileShare) {
    const std::string dir = MakeTempDir("qr-memory");
    const std::string full = dir + "/codes.qvd", empty = dir + "/empty.qvd";
    {
        CVRNDoc doc;
        OpenGridPaper(doc);
        ASSERT_TRUE(doc.OnSaveDocument(empty));
        for (int label = 1; label <= kLabels; ++label)
            for (int i = 0; i < kCodesPerLabel; ++i) {
                auto* qr = static_cast<CObjQRCode*>(doc.CreateObject(nullptr, OBJ_QRCODE, label));
                const int x = 10 + (i % 4) * 140, y = 10 + (i / 4) * 130;
                qr->SetRect(RECT{x, y, x + 120, y + 120});
                qr->GetContents().m_text.m_text = CodeText(label * kCodesPerLabel + i);
            }
        ASSERT_TRUE(doc.OnSaveDocument(full));
    }
    // Whatever the first drawing sets up once for the whole program is the
    // program's, not the document's.
    OpenAndDraw(full);

    const Opened base = OpenAndDraw(empty);
    const Opened codes = OpenAndDraw(full);
    ASSERT_NE(codes.doc, nullptr);
    EXPECT_EQ(codes.drawnCodes, kLabels * kCodesPerLabel);
    // The paper and the document's own parts are the same in both files: what
    // the codes add to the file is their share.
    const size_t fileBytes = std::filesystem::file_size(full) - std::filesystem::file_size(empty);
    const size_t codesBytes = codes.bytes - std::min(codes.bytes, base.bytes);
    EXPECT_LE(codesBytes, 10 * fileBytes)
        << "codes' file share " << fileBytes << " bytes, picture caches " << codes.cacheBytes;
    // The caches alone are a small part of it: a one-bit picture and a key.
    EXPECT_LE(codes.cacheBytes, 2 * fileBytes);
    EXPECT_TRUE(Shown().empty());
}
