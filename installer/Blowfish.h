#pragma once
// Blowfish with 16 rounds, and the byte-wise output-feedback pass that
// enciphers and deciphers setup scripts (the same pass does both).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class CBlowfish {
public:
    explicit CBlowfish(std::string_view key);
    void Encipher(uint32_t& left, uint32_t& right) const;
    void Decipher(uint32_t& left, uint32_t& right) const;

private:
    uint32_t F(uint32_t x) const;
    std::array<uint32_t, 18> m_p{};
    std::array<std::array<uint32_t, 256>, 4> m_s{};
};

// Output feedback, one byte a step: encipher the register, XOR the byte with
// the left word's most significant byte. The ciphertext is not fed back.
void ScriptCipherPass(uint8_t* bytes, size_t size, std::string_view key, uint32_t ivLeft,
                      uint32_t ivRight);

// The build's key and vector (LUMORA_SCRIPT_KEY, LUMORA_SCRIPT_IV).
void ScriptCipherPass(uint8_t* bytes, size_t size);
