// bench-deps: symbols ext::qrencode
// QR encodes per second, ours (CQR_Encode2::Encode) next to libqrencode, for
// versions 1 to 40. Each version is measured with byte data (through
// QRcode_encodeData, one 8-bit segment) and with mixed text (through
// QRcode_encodeString, which segments it as ours does), each at about half and
// at the full capacity of the version. Both encoders get the same version,
// level and an automatic mask; the payload sizes are chosen so that both really
// produce that version. The level rotates L, M, Q, H with the version.
#include <benchmark/benchmark.h>

// libqrencode names one of its mode constants as ours does; rename theirs.
#define QR_MODE_KANJI QRENCODE_MODE_KANJI
#include <qrencode.h>
#undef QR_MODE_KANJI

#include <memory>
#include <string>

#include "symbols/QREncode.h"

namespace {

const QRecLevel kLevels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};

enum class Kind { Byte, Mixed };

// Lower-case letters and punctuation only: every character needs byte mode.
std::string ByteText(size_t n) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz,;!?=&_~";
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += kChars[(i * 7 + i / 5) % (sizeof kChars - 1)];
    return s;
}

// Runs of digits, upper-case text and lower-case text, as a label's merge data.
std::string MixedText(size_t n) {
    static const std::string kPattern =
        "ORDER-20261217 LOT:AB/7 qty=0042 https://example.jp/p?id=98765432101234 "
        "KANBAN 4901234567894 Tokyo-3 ";
    std::string s;
    while (s.size() < n)
        s += kPattern;
    s.resize(n);
    return s;
}

std::string MakeText(Kind kind, size_t n) {
    return kind == Kind::Byte ? ByteText(n) : MixedText(n);
}

QRcode* TheirEncode(Kind kind, const std::string& text, int version, int level) {
    if (kind == Kind::Byte)
        return QRcode_encodeData(static_cast<int>(text.size()),
                                 reinterpret_cast<const unsigned char*>(text.data()), version,
                                 kLevels[level]);
    return QRcode_encodeString(text.c_str(), version, kLevels[level], QR_MODE_8, 1);
}

// Both encoders give exactly `version` for this text.
bool BothFit(Kind kind, const std::string& text, int version, int level) {
    auto ours = std::make_unique<CQR_Encode2>();
    if (!ours->Encode(level, version, version, FALSE, -1,
                      reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size())))
        return false;
    QRcode* theirs = TheirEncode(kind, text, version, level);
    if (!theirs) return false;
    const bool same = theirs->version == version;
    QRcode_free(theirs);
    return same;
}

// The longest text of this kind that both encoders fit into the version.
size_t FullLength(Kind kind, int version, int level) {
    size_t lo = 1, hi = static_cast<size_t>(QRVersion(version).dataCodewords[level]) * 2 + 2;
    if (!BothFit(kind, MakeText(kind, lo), version, level)) return 0;
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        (BothFit(kind, MakeText(kind, mid), version, level) ? lo : hi) = mid;
    }
    return lo;
}

struct Case {
    Kind kind;
    int version;
    int level;
    std::string text;
};

void BM_Ours(benchmark::State& state, const Case& c) {
    auto encoder = std::make_unique<CQR_Encode2>();
    const auto* data = reinterpret_cast<const BYTE*>(c.text.data());
    const int length = static_cast<int>(c.text.size());
    for (auto _ : state) {
        const BOOL ok = encoder->Encode(c.level, c.version, c.version, FALSE, -1, data, length);
        if (!ok) {
            state.SkipWithError("encode failed");
            break;
        }
        benchmark::DoNotOptimize(encoder->m_byModuleData[0][0]);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = length;
}

void BM_Theirs(benchmark::State& state, const Case& c) {
    for (auto _ : state) {
        QRcode* code = TheirEncode(c.kind, c.text, c.version, c.level);
        if (!code) {
            state.SkipWithError("encode failed");
            break;
        }
        benchmark::DoNotOptimize(code->data[0]);
        QRcode_free(code);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(c.text.size());
}

int Register() {
    static const char* kLevelNames = "LMQH";
    for (int v = 1; v <= QR_VERSION_MAX; ++v) {
        const int level = v % 4;
        for (Kind kind : {Kind::Byte, Kind::Mixed}) {
            const size_t full = FullLength(kind, v, level);
            if (full == 0) continue;
            for (size_t n : {full / 2 > 0 ? full / 2 : 1, full}) {
                const Case c{kind, v, level, MakeText(kind, n)}; // copied into the benchmark
                const std::string tag = std::to_string(v) + "-" + kLevelNames[level] +
                                        (kind == Kind::Byte ? "/byte/" : "/mixed/") +
                                        (n == full ? "full" : "half");
                benchmark::RegisterBenchmark(("ours/" + tag).c_str(), BM_Ours, c);
                benchmark::RegisterBenchmark(("libqrencode/" + tag).c_str(), BM_Theirs, c);
            }
        }
    }
    return 0;
}
const int kRegistered = Register();

} // namespace
