#pragma once
// Update packages run only when they carry our signature. The public key is
// built into the program; the private key never enters it. Two trailers:
//   "LMSIG001": body, the 64-byte Ed25519 signature of the body, the magic.
//   "LMSIG002": body, a version text of 1 to 64 bytes, its length as one
//               byte, the signature of all of these, the magic.
// The version is what the update list names the package by
// ("<year>-<month>-<day>-<sequence>"), so that an older signed package cannot
// be replayed under a newer list entry: the updater runs only packages whose
// signed version is the entry's. The first form still verifies, but binds no
// version and so is never run as an update.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using PackagePublicKey = std::array<uint8_t, 32>;

inline constexpr char kPackageSignatureMagic[] = "LMSIG001";
inline constexpr char kVersionedSignatureMagic[] = "LMSIG002";
inline constexpr size_t kPackageSignatureTrailer = 64 + 8;
inline constexpr size_t kMaxSignedVersion = 64;

// 64 hex digits to a key; false for anything else (an empty text included).
bool ParsePackagePublicKey(std::string_view hex, PackagePublicKey& key);
// The key this build was made with ("" when none was set).
std::string_view BuiltInPackagePublicKeyHex();

// True when the file ends with a trailer whose signature verifies with the
// key; version (when given) gets the signed version, "" for the first form.
// The file is mapped read-only.
bool VerifyPackageSignature(const std::string& path, const PackagePublicKey& key,
                            std::string* version = nullptr);
// The same over bytes in memory.
bool VerifySignedBytes(const uint8_t* data, size_t size, const PackagePublicKey& key,
                       std::string* version = nullptr);
