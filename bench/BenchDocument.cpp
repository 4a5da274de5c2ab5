// bench-deps: document resources_lumora
// A label document with objects on 254 labels (a 127-cell grid, front and
// back: a text, a rectangle and an ellipse on each) opened and saved, next
// to reading and writing the same bytes (the write through the same atomic
// save). Goal: each within 5x of its plain counterpart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/VRNDoc.h"
#include "objects/model/ObjParaBase.h"
#include "objects/text/ObjText.h"
#include "platform/archive/AtomicSave.h"
#include "platform/archive/File.h"
#include "platform/core/TempFile.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace {

// Answers any modal request with IDNO, so that a run never waits for a user.
class QuietResponder : public ModalResponder {
public:
    int Respond(const ModalRequest&) override { return IDNO; }
};

// Builds the shared input once: a grid form is saved, a document takes its paper from that file,
// is filled with objects and saved, and the result is read back as raw bytes.
struct Fixture {
    std::string dir;
    std::string document;
    std::vector<char> bytes;

    Fixture() {
        // The responder and the resources are installed first, before any document object exists
        // that might need them.
        SetModalResponder(std::make_unique<QuietResponder>());
        RegisterResourceModule(LumoraResourceModule());
        dir = CreatePrivateTempFolder("lumora-bench-doc");
        CFormEditDoc paper;
        CLabelFormManager& m = paper.GetFormManager();
        m.m_formInfo.m_layoutKind = 1;
        m.m_formInfo.m_formFlag = 1;
        m.m_gridManager.SetColumns(1);
        m.m_gridManager.SetRows(127);
        m.m_gridManager.GetOutline()->SetRect(CRect(50, 50, 1050, 70));
        // The form has to be on disk before LoadPaperInfo, which takes a path.
        paper.OnSaveDocument(dir + "/grid127.qvg");
        CVRNDoc doc;
        doc.LoadPaperInfo(dir + "/grid127.qvg");
        // Labels are numbered from 1; 127 cells on two sides make 254, and three objects on each
        // make 762.
        for (int label = 1; label <= 254; ++label) {
            for (WORD type : {OBJ_TEXT, OBJ_RECT, OBJ_ELLIPSE}) {
                CObjBase* obj = doc.CreateObject(nullptr, type, label);
                auto para = obj->CreatePara();
                para->SetRect(RECT{10, 2, 400, 18}, TRUE);
                // The rectangle is set on the parameter object, so it must be stored to the object
                // after SetRect.
                para->StoreToObject(obj);
                // The cast holds only for OBJ_TEXT, hence the test.
                if (type == OBJ_TEXT)
                    static_cast<CObjText*>(obj)->SetText("ラベル " + std::to_string(label));
            }
        }
        document = dir + "/doc.qvd";
        doc.OnSaveDocument(document);
        // Binary mode keeps the bytes and their count exactly as saved; the throughput figures and
        // BM_WriteBytes use them.
        std::ifstream in(document, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Fixture() {
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built on first use and kept until the program exits, so repeated benchmark calls share one
// document. Each benchmark calls it before its loop, which keeps the building out of the timings.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_OpenDocument(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // A fresh document for each pass, so its construction and destruction are timed along with
        // the opening.
        CVRNDoc doc;
        benchmark::DoNotOptimize(doc.OnOpenDocument(f.document));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.bytes.size());
}

void BM_ReadBytes(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::ifstream in(f.document, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.bytes.size());
}

void BM_SaveDocument(benchmark::State& state) {
    Fixture& f = Shared();
    // Opened once outside the loop, so only the saving is timed.
    CVRNDoc doc;
    doc.OnOpenDocument(f.document);
    // A separate name leaves f.document untouched for the benchmarks that read it.
    const std::string out = f.dir + "/saved.qvd";
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.OnSaveDocument(out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.bytes.size());
}

void BM_WriteBytes(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string out = f.dir + "/written.qvd";
    for (auto _ : state)
        SaveFileAtomically(out, [&](CFile& file) {
            // The bytes come from memory, so no reading is included in the time.
            file.Write(f.bytes.data(), static_cast<UINT>(f.bytes.size()));
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.bytes.size());
}

} // namespace

BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);
