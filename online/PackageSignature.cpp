/*
 * Checks the Ed25519 trailer of a file or byte range against a public key. The last 8 bytes choose
 * the trailer form, and the signed version is handed out only after the signature has verified.
 */
#include "online/PackageSignature.h"

#include <sodium.h>

#include <cstring>
#include <mutex>

#include "util/FileMapper.h"

#ifndef LUMORA_UPDATE_PUBLIC_KEY
#define LUMORA_UPDATE_PUBLIC_KEY ""
#endif

namespace {

bool SodiumReady() {
    // Initialised once, even with several threads calling; sodium_init returns 1 when the library
    // was already set up, hence the test for 0 or more.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParsePackagePublicKey(std::string_view hex, PackagePublicKey& key) {
    if (hex.size() != 2 * key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const int hi = HexValue(hex[2 * i]);
        const int lo = HexValue(hex[2 * i + 1]);
        // key may be partly filled by now, so callers must use it only after true.
        if (hi < 0 || lo < 0) return false;
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

std::string_view BuiltInPackagePublicKeyHex() {
    return LUMORA_UPDATE_PUBLIC_KEY;
}

bool VerifySignedBytes(const uint8_t* data, size_t size, const PackagePublicKey& key,
                       std::string* version) {
    if (version) version->clear();
    if (!SodiumReady() || !data || size < kPackageSignatureTrailer) return false;
    // Of 1000 bytes, 0 to 927 are the body, 928 to 991 the signature and 992 to 999 the magic.
    const size_t body = size - kPackageSignatureTrailer;
    const uint8_t* signature = data + body;
    if (std::memcmp(data + size - 8, kPackageSignatureMagic, 8) == 0)
        return crypto_sign_verify_detached(signature, data, body, key.data()) == 0;
    if (std::memcmp(data + size - 8, kVersionedSignatureMagic, 8) != 0 || body < 2) return false;
    // The signed part ends with the version and its length byte.
    const size_t length = data[body - 1];
    // Checked before the text is addressed: with a body of 100 and length 5, the length byte is at
    // 99 and the version at 94 to 98.
    if (length == 0 || length > kMaxSignedVersion || body < length + 1) return false;
    if (crypto_sign_verify_detached(signature, data, body, key.data()) != 0) return false;
    if (version) version->assign(reinterpret_cast<const char*>(data + body - 1 - length), length);
    return true;
}

bool VerifyPackageSignature(const std::string& path, const PackagePublicKey& key,
                            std::string* version) {
    if (version) version->clear();
    filemapper map;
    if (!map.Open(path)) return false;
    return VerifySignedBytes(map.data(), map.size(), key, version);
}
