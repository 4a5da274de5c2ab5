#pragma once
// Update packages run only when they carry our signature: a package ends with
// 72 bytes, the 64-byte Ed25519 signature of every byte before them and the
// magic "LMSIG001". The public key is built into the program; the private key
// never enters it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using PackagePublicKey = std::array<uint8_t, 32>;

inline constexpr char kPackageSignatureMagic[] = "LMSIG001";
inline constexpr size_t kPackageSignatureTrailer = 64 + 8;

// 64 hex digits to a key; false for anything else (an empty text included).
bool ParsePackagePublicKey(std::string_view hex, PackagePublicKey& key);
// The key this build was made with ("" when none was set).
std::string_view BuiltInPackagePublicKeyHex();

// True when the file ends with a trailer whose signature verifies over the
// rest of the file with the key. The file is mapped read-only.
bool VerifyPackageSignature(const std::string& path, const PackagePublicKey& key);
// The same over bytes in memory.
bool VerifySignedBytes(const uint8_t* data, size_t size, const PackagePublicKey& key);
