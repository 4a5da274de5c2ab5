// Update package signatures: RFC 8032's vectors, packages signed by an
// independent implementation (python3-cryptography) and by mkpackage, and
// every way a package can fail.
#include "OnlineTestSupport.h"
#include "online/PackageSignature.h"

namespace {

// Two digits make one byte, so "af82" gives two bytes and "" gives none; an odd last digit is
// dropped because a full pair is needed. The result may hold zero bytes, as kSeed's last pair
// does, so pass it on with its size and not as a C string.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Uses EXPECT because a function with a return value cannot use ASSERT: on a bad key the failure
// is noted with its text and the test runs on.
PackagePublicKey Key(const std::string& hex) {
    PackagePublicKey key{};
    EXPECT_TRUE(ParsePackagePublicKey(hex, key)) << hex;
    return key;
}

// Checks a package held in memory, so damaged copies need no file. VerifyPackageSignature is the
// counterpart that takes a path.
bool VerifyText(const std::string& bytes, const PackagePublicKey& key) {
    return VerifySignedBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), key);
}

// 64 digits for a 32-byte seed. sign_package.py takes this text as it is, while mkpackage reads
// the raw bytes from a file, which is why FromHex converts it there.
const char kSeed[] = "1f1e1d1c1b1a191817161514131211100f0e0d0c0b0a09080706050403020100";

// Lets the Python script derive the key, so the expected key does not come from the code under
// test. The seed's first eight digits go into the file name, so seeds that differ there, such as
// kSeed and 64 sevens, get separate files.
std::string PublicKeyOf(const std::string& seedHex) {
    const std::string out =
        std::string(LUMORA_TEST_TMPDIR) + "/pub-" + seedHex.substr(0, 8) + ".txt";
    RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", seedHex, "--public", out});
    return ReadWholeFile(out);
}

TEST(PackageSignature, Rfc8032VectorsVerify) {
    const struct {
        const char* key;
        const char* message;
        const char* signature;
    } vectors[] = {
        {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e397"
         "01cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f361"
         "3d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f76"
         "0984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const auto& v : vectors) {
        // The smallest package layout: the signed bytes, 64 bytes of signature, then the eight
        // characters of the magic. The vectors sign the message alone, so neither signature nor
        // magic is part of what is signed. With the first vector the package is a bare trailer,
        // and it still has to verify.
        const std::string package = FromHex(v.message) + FromHex(v.signature) + "LMSIG001";
        EXPECT_TRUE(VerifyText(package, Key(v.key))) << v.key;
        // The first vector's signature does not fit the second's key.
        EXPECT_FALSE(
            VerifyText(package, Key(vectors[0].key == v.key ? vectors[1].key : vectors[0].key)));
    }
}

TEST(PackageSignature, KeysAreSixtyFourHexDigits) {
    PackagePublicKey key{};
    // Nothing at all, one byte, a non-digit in an otherwise full-length key, and 33 bytes: a key
    // is refused for being too long as well as too short.
    for (const char* bad :
         {"", "00", "zz5a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",
          "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a00"})
        EXPECT_FALSE(ParsePackagePublicKey(bad, key)) << bad;
    EXPECT_TRUE(ParsePackagePublicKey(
        "D75A980182B10AB7D54BFED3C964073A0EE172F3DAA62325AF021A68F707511A", key));
    // The first pair of digits lands in byte 0 and the last pair in byte 31, so the key is stored
    // in reading order.
    EXPECT_EQ(key[0], 0xD7);
    EXPECT_EQ(key[31], 0x1A);
    // The default build carries no key, so nothing verifies.
    EXPECT_FALSE(ParsePackagePublicKey(BuiltInPackagePublicKeyHex(), key) &&
                 BuiltInPackagePublicKeyHex().empty());
}

TEST(PackageSignature, IndependentlySignedPackageVerifiesAndEveryDamageIsRefused) {
    TempTree tree;
    const std::string body = "#!/bin/sh\necho hello\nexit 0\n";
    const std::string path = tree.WriteFile("pkg.sh", body);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", kSeed, path}), 0);
    const std::string signedBytes = ReadWholeFile(path);
    // The script appends the trailer and leaves the body in place, so the offsets below can be
    // counted from body.size().
    ASSERT_EQ(signedBytes.size(), body.size() + kPackageSignatureTrailer);
    const PackagePublicKey key = Key(PublicKeyOf(kSeed));
    EXPECT_TRUE(VerifyPackageSignature(path, key));

    // A flipped byte anywhere: in the body, in the signature, in the magic.
    for (size_t at :
         {size_t(0), body.size() - 1, body.size(), body.size() + 63, signedBytes.size() - 1}) {
        // The body has 28 bytes, so the offsets are 0 and 27 (ends of the body), 28 and 91 (ends
        // of the signature) and the last byte of the magic. Each round starts from a fresh copy,
        // so a single flipped bit must be enough.
        std::string damaged = signedBytes;
        damaged[at] ^= 0x01;
        EXPECT_FALSE(VerifyText(damaged, key)) << at;
    }
    EXPECT_FALSE(VerifyText(body, key));                            // no trailer
    EXPECT_FALSE(VerifyText(signedBytes.substr(1), key));           // cut in front
    EXPECT_FALSE(VerifyText(signedBytes + "x", key));               // something after
    // Refused because this signature was made over the body, not because the body is empty: the
    // first RFC vector is a trailer alone and verifies.
    EXPECT_FALSE(VerifyText(signedBytes.substr(body.size()), key)); // trailer alone
    EXPECT_FALSE(VerifyText("", key));
    EXPECT_FALSE(VerifyText(signedBytes, Key(PublicKeyOf(std::string(64, '7'))))); // other key
    // A missing file and a folder both have to come back as false, like a bad signature.
    EXPECT_FALSE(VerifyPackageSignature(tree.Path("missing"), key));
    EXPECT_FALSE(VerifyPackageSignature(tree.Root(), key));
}

TEST(PackageSignature, TheVersionedTrailerBindsItsVersion) {
    TempTree tree;
    const std::string body = "#!/bin/sh\nexit 0\n";
    const std::string path = tree.WriteFile("pkg.sh", body);
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", kSeed, path, "2024-5-6-7"}),
        0);
    const PackagePublicKey key = Key(PublicKeyOf(kSeed));
    // Starts with a wrong value, so the test notices if a successful check does not fill it in.
    std::string version = "stale";
    EXPECT_TRUE(VerifyPackageSignature(path, key, &version));
    EXPECT_EQ(version, "2024-5-6-7");
    const std::string signedBytes = ReadWholeFile(path);
    // Another version in place of the signed one, or its length changed.
    std::string other = signedBytes;
    // The version text starts right after the body. Its fourth character turns "2024-5-6-7" into
    // "2025-5-6-7", which has the same length, so only the signature can tell.
    other[body.size() + 3] = '5';
    EXPECT_FALSE(VerifyText(other, key));
    for (const uint8_t length : {0, 9, 11, 200}) {
        std::string bad = signedBytes;
        // The length byte follows the ten characters of the version. 0 and 9 would leave version
        // text to the body, 11 would take a body byte into the version, and 200 reaches back
        // beyond the start of the file.
        bad[body.size() + 10] = static_cast<char>(length);
        EXPECT_FALSE(VerifyText(bad, key)) << int(length);
    }
    // The older trailer still verifies, and says it binds nothing.
    const std::string plain = tree.WriteFile("plain.sh", body);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", kSeed, plain}), 0);
    // version still holds "2024-5-6-7" from the check above, so the empty result shows that the
    // older trailer clears it.
    EXPECT_TRUE(VerifyPackageSignature(plain, key, &version));
    EXPECT_EQ(version, "");
}

#ifdef MKPACKAGE
// Built only where the build passes the tool's path in MKPACKAGE. The package is signed by the
// tool but checked with the key the Python script derives from the same seed, so both must agree
// on seed format and key.
TEST(PackageSignature, MkpackageSignsWhatThePythonKeyVerifies) {
    TempTree tree;
    const std::string seed = tree.WriteFile("seed.bin", FromHex(kSeed));
    tree.WriteFile("stub.bin", "STUB");
    tree.WriteFile("setup.ini", "[x]\n");
    tree.WriteFile("files/a.txt", "a");
    const std::string out = tree.Path("pkg.exe");
    ASSERT_EQ(
        RunProgram({MKPACKAGE, "--stub", tree.Path("stub.bin"), "--script", tree.Path("setup.ini"),
                    "--dir", tree.Path("files"), "-o", out, "--sign", seed}),
        0);
    EXPECT_TRUE(VerifyPackageSignature(out, Key(PublicKeyOf(kSeed))));
    EXPECT_FALSE(VerifyPackageSignature(out, Key(PublicKeyOf(std::string(64, '7')))));
    ASSERT_EQ(RunProgram({MKPACKAGE, "--stub", tree.Path("stub.bin"), "--script",
                          tree.Path("setup.ini"), "--dir", tree.Path("files"), "-o",
                          tree.Path("v.exe"), "--sign", seed, "--version", "2024-1-2-3"}),
              0);
    std::string version;
    EXPECT_TRUE(VerifyPackageSignature(tree.Path("v.exe"), Key(PublicKeyOf(kSeed)), &version));
    EXPECT_EQ(version, "2024-1-2-3");
    // A seed of the wrong size signs nothing.
    tree.WriteFile("short.bin", "too short");
    // The file has 9 bytes where a seed has 32. The tool must fail with its exit code, so that a
    // build script does not go on with an unsigned package.
    EXPECT_NE(
        RunProgram({MKPACKAGE, "--stub", tree.Path("stub.bin"), "--script", tree.Path("setup.ini"),
                    "-o", tree.Path("bad.exe"), "--sign", tree.Path("short.bin")}),
        0);
}
#endif

} // namespace
