/*
 * Derives the starting tables from pi, mixes a key into them, and uses the result on 64-bit blocks
 * or as a byte keystream. The tables are worked out once, on first use; each cipher object copies
 * them and then changes its own copy. The script pass only runs the cipher forwards, so a second
 * pass with the same key and vector restores the bytes.
 */
#include "installer/Blowfish.h"

#include <utility>
#include <vector>

namespace {

// Blowfish's initial P-array and S-boxes are the fractional hexadecimal
// digits of pi, in order. They are worked out here once, by Machin's formula
// pi = 16 atan(1/5) - 4 atan(1/239) in fixed point, rather than carried as a
// table.
using Fixed = std::vector<uint32_t>; // limb 0 the whole part, then 2^-32 steps

// Long division in place, most significant limb first. rem stays below d, so each quotient fits in
// 32 bits; {1, 0} divided by 2 gives {0, 0x80000000}.
void DivSmall(Fixed& x, uint32_t d) {
    uint64_t rem = 0;
    for (uint32_t& limb : x) {
        const uint64_t cur = (rem << 32) | limb;
        limb = static_cast<uint32_t>(cur / d);
        rem = cur % d;
    }
}

// Runs from the least significant limb up. A borrow shows as a negative v: 0 minus 1 becomes
// 0xFFFFFFFF, with carry -1 for the next limb.
void AddTo(Fixed& acc, const Fixed& x, bool subtract) {
    int64_t carry = 0;
    for (size_t i = x.size(); i-- > 0;) {
        int64_t v = static_cast<int64_t>(acc[i]) + carry +
                    (subtract ? -static_cast<int64_t>(x[i]) : static_cast<int64_t>(x[i]));
        carry = 0;
        if (v < 0) {
            v += (int64_t(1) << 32);
            carry = -1;
        } else if (v >= (int64_t(1) << 32)) {
            v -= (int64_t(1) << 32);
            carry = 1;
        }
        acc[i] = static_cast<uint32_t>(v);
    }
}

bool IsZero(const Fixed& x) {
    for (uint32_t v : x)
        if (v) return false;
    return true;
}

// atan(1/x) * factor.
Fixed ArcCotTimes(uint32_t x, uint32_t factor, size_t limbs) {
    Fixed sum(limbs, 0), power(limbs, 0), term(limbs, 0);
    power[0] = factor;
    DivSmall(power, x); // factor / x
    const uint32_t x2 = x * x;
    // Adds up factor * (1/x - 1/(3x^3) + 1/(5x^5) - ...). power shrinks by x squared each round
    // until truncation leaves zero, which ends the loop.
    for (uint32_t k = 0; !IsZero(power); ++k) {
        term = power;
        DivSmall(term, 2 * k + 1);
        AddTo(sum, term, k % 2 == 1);
        DivSmall(power, x2);
    }
    return sum;
}

struct InitialState {
    std::array<uint32_t, 18 + 1024> words{};
    InitialState() {
        const size_t limbs = 1 + words.size() + 4; // guard limbs against rounding
        Fixed pi = ArcCotTimes(5, 16, limbs);
        AddTo(pi, ArcCotTimes(239, 4, limbs), true);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = pi[i + 1];
    }
};

const InitialState& Initial() {
    static const InitialState state;
    return state;
}

} // namespace

CBlowfish::CBlowfish(std::string_view key) {
    const InitialState& init = Initial();
    for (size_t i = 0; i < 18; ++i)
        m_p[i] = init.words[i];
    for (size_t b = 0; b < 4; ++b)
        for (size_t i = 0; i < 256; ++i)
            m_s[b][i] = init.words[18 + b * 256 + i];
    // k runs on across the words and wraps at the key's end: the key "abc" fills them as abca,
    // bcab, cabc and so on.
    size_t k = 0;
    for (size_t i = 0; i < 18; ++i) {
        uint32_t data = 0;
        for (int j = 0; j < 4; ++j) {
            const uint8_t byte = key.empty() ? 0 : static_cast<uint8_t>(key[k]);
            data = (data << 8) | byte;
            if (!key.empty()) k = (k + 1) % key.size();
        }
        m_p[i] ^= data;
    }
    // The pair is chained, and each result overwrites words that the next Encipher reads, so the
    // order is fixed: 9 calls fill m_p, then 512 fill m_s.
    uint32_t l = 0, r = 0;
    for (size_t i = 0; i < 18; i += 2) {
        Encipher(l, r);
        m_p[i] = l;
        m_p[i + 1] = r;
    }
    for (size_t b = 0; b < 4; ++b)
        for (size_t i = 0; i < 256; i += 2) {
            Encipher(l, r);
            m_s[b][i] = l;
            m_s[b][i + 1] = r;
        }
}

uint32_t CBlowfish::F(uint32_t x) const {
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) +
           m_s[3][x & 0xFF];
}

void CBlowfish::Encipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[static_cast<size_t>(i)];
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the loop's last swap, so that the final two words meet the right halves.
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    left = l;
    right = r;
}

// The same rounds with m_p taken from 17 down to 0; F itself need not be inverted.
void CBlowfish::Decipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; --i) {
        l ^= m_p[static_cast<size_t>(i)];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

void ScriptCipherPass(uint8_t* bytes, size_t size, std::string_view key, uint32_t ivLeft,
                      uint32_t ivRight) {
    const CBlowfish bf(key);
    // The register carries over from byte to byte, so a buffer cut into pieces cannot be passed in
    // separate calls with the same vector.
    uint32_t l = ivLeft, r = ivRight;
    for (size_t i = 0; i < size; ++i) {
        bf.Encipher(l, r);
        bytes[i] ^= static_cast<uint8_t>(l >> 24);
    }
}

void ScriptCipherPass(uint8_t* bytes, size_t size) {
    static constexpr uint32_t iv[2] = {LUMORA_SCRIPT_IV};
    ScriptCipherPass(bytes, size, LUMORA_SCRIPT_KEY, iv[0], iv[1]);
}
