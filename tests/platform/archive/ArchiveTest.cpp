/*
 * Compares an archive reader and writer with fixture files byte for byte: values are read from a
 * fixture, checked, written again into memory and compared with the original bytes. Loader and
 * Store set up the two directions over a memory file, and CauseOf turns an expected exception into
 * a number that can be compared. Further tests cover truncated and refused input, a version number
 * handed down to nested records, buffering on a real file and what happens to data when an archive
 * is closed, destroyed or aborted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/core/TextCodec.h"
#include "tests/GeneratedFixtures.h"

LUMORA_GENERATED_FIXTURES(ARCHIVE_FIXTURE_DIR);

namespace {

std::vector<BYTE> Fixture(const char* name) {
    std::string path = std::string(ARCHIVE_FIXTURE_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    // A missing fixture is noted but does not stop the test, which then goes on with an empty
    // vector.
    EXPECT_TRUE(in.good()) << "missing fixture " << path << " (run through ctest)";
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Loads from a copy of the bytes.
struct Loader {
    explicit Loader(std::vector<BYTE> data) : bytes(std::move(data)) {
        // The members are already built here, so the archive was created over a still empty file.
        // This works as long as creating a loading archive reads nothing.
        file.Attach(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    // The order matters: the file uses this buffer without owning it, and the archive points to
    // the file. Destruction runs backwards, so each goes before what it depends on. Do not resize
    // bytes after construction.
    std::vector<BYTE> bytes;
    CMemFile file;
    CArchive ar{&file, CArchive::load};
};

// Runs a storing archive over a memory file and returns the bytes.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // The archive buffers what it is given, so it has to be closed before the contents are
        // taken from the file.
        ar.Close();
    }
    return file.CopyContents();
}

// Returns -1 if nothing was thrown, so a test that expects a cause fails when the call succeeds.
// Exceptions of other types pass through.
int CauseOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Lengths in code page 932 bytes, in the order in which strings.bin holds them. They lie on both
// sides of the points where the length prefix grows, at 255 and at 0xFFFE. The prefix value 0xFFFE
// is the mark of a wide string in this format, so a text of that length already needs the longest
// prefix.
const DWORD kStringLengths[] = {0, 1, 254, 255, 256, 0xFFFD, 0xFFFE, 0xFFFF, 0x10001};
const DWORD kArrayCounts[] = {0, 5, 0xFFFE, 0xFFFF, 0x10001};

} // namespace

TEST(Archive, PrimitivesMatchStructLittleEndian) {
    Loader l(Fixture("primitives.bin"));
    BYTE b;
    WORD w, w2;
    DWORD d, d2;
    int16_t s;
    int32_t i, i2;
    float f1, f2;
    double d1, dd2;
    // The order and the types have to match the fixture exactly: nothing in the data names a
    // field, so a wrong type would shift all that follow.
    l.ar >> b >> w >> d >> s >> i >> f1 >> f2 >> d1 >> dd2 >> w2 >> d2 >> i2;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(f1, 1.5f);
    EXPECT_EQ(f2, -0.1f);
    EXPECT_EQ(d1, 3.141592653589793);
    EXPECT_EQ(dd2, -1e300);
    EXPECT_EQ(w2, 0xFFFF);
    EXPECT_EQ(d2, 0xFFFFFFFFu);
    EXPECT_EQ(i2, INT32_MIN);
    EXPECT_EQ(l.ar.GetBytesRemaining(), 0u);

    EXPECT_EQ(Store([&](CArchive& ar) {
                  // The same variables in the same order, so each type's writer is checked against
                  // bytes that the archive did not produce itself.
                  ar << b << w << d << s << i << f1 << f2 << d1 << dd2 << w2 << d2 << i2;
              }),
              l.bytes);
}

TEST(Archive, StringPrefixesAtEveryBoundary) {
    Loader l(Fixture("strings.bin"));
    std::vector<std::string> texts;
    for (DWORD n : kStringLengths) {
        std::string s;
        l.ar >> s;
        // The archive stores code page 932 but hands out UTF-8, so s.size() would be the wrong
        // measure: a character of two stored bytes takes three in memory.
        EXPECT_EQ(Cp932Length(s), n);
        EXPECT_TRUE(IsValidUtf8(s));
        texts.push_back(s);
    }
    // Some of these characters have 0x5C, the backslash, as their second stored byte, so code that
    // treats the text byte by byte would break them.
    EXPECT_TRUE(texts[3].starts_with("表ソ漢字ｱA表"));
    std::string last;
    l.ar >> last;
    EXPECT_EQ(last, "ラベル表示\\テスト");
    EXPECT_EQ(l.ar.GetBytesRemaining(), 0u);

    // Written again, the bytes are the same: 1-byte prefix up to 254, 3 bytes
    // up to 0xFFFD, 7 bytes from 0xFFFE.
    texts.push_back(last);
    EXPECT_EQ(Store([&](CArchive& ar) {
                  for (const std::string& t : texts)
                      ar << t;
              }),
              l.bytes);
}

TEST(Archive, RawStringBytesAreTheStoredOnes) {
    // The last byte opens a two-byte character that never ends. A conversion would change it, so
    // these calls have to pass bytes through as they are.
    auto bytes = Store([](CArchive& ar) { ar.WriteCp932String("\x95\x5c\x81"); });
    EXPECT_EQ(bytes, (std::vector<BYTE>{3, 0x95, 0x5C, 0x81}));
    Loader l(bytes);
    EXPECT_EQ(l.ar.ReadCp932String(), "\x95\x5c\x81"); // unconverted, even when not text
}

TEST(Archive, ByteArraysAtEveryCountBoundary) {
    Loader l(Fixture("bytearrays.bin"));
    std::vector<std::vector<BYTE>> arrays;
    for (DWORD n : kArrayCounts) {
        std::vector<BYTE> a = l.ar.ReadByteArray();
        // Stops the test at a wrong count, because the loop below and all later arrays would be
        // read from the wrong place.
        ASSERT_EQ(a.size(), n);
        for (size_t k = 0; k < a.size(); ++k)
            ASSERT_EQ(a[k], BYTE(k & 0xFF)) << n << " " << k;
        arrays.push_back(std::move(a));
    }
    EXPECT_EQ(l.ar.GetBytesRemaining(), 0u);
    EXPECT_EQ(Store([&](CArchive& ar) {
                  for (const auto& a : arrays)
                      ar.WriteByteArray(a);
              }),
              l.bytes);
}

TEST(Archive, RefusesWideStringsAndPromisesBeyondTheEnd) {
    struct Case {
        const char* fixture;
        bool byteArray;
        int cause;
    } cases[] = {
        {"wide_string.bin", false, CArchiveException::badFormat},
        {"short_string.bin", false, CArchiveException::endOfFile},
        {"huge_string.bin", false, CArchiveException::endOfFile},
        {"huge_bytearray.bin", true, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        Loader l(Fixture(c.fixture));
        EXPECT_EQ(CauseOf([&] {
                      if (c.byteArray)
                          l.ar.ReadByteArray();
                      else {
                          std::string s;
                          l.ar >> s;
                      }
                  }),
                  c.cause)
            << c.fixture;
    }
    // A 64-bit length announcement is no format of ours either.
    Loader l64({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 'x'});
    // Seven bytes of FF announce the next wider length at each step, from 1 to 2 to 4 bytes, and
    // then 8 bytes hold the length 1. It is refused although the one character it promises is
    // there.
    EXPECT_EQ(CauseOf([&] { l64.ar.ReadCp932String(); }), CArchiveException::badFormat);
}

TEST(Archive, TypedReadsPastTheEndThrowRawReadsComeShort) {
    struct Case {
        size_t size;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {1,
         [](CArchive& ar) {
             WORD v;
             ar >> v;
         }},
        {3,
         [](CArchive& ar) {
             DWORD v;
             ar >> v;
         }},
        {1,
         [](CArchive& ar) {
             int16_t v;
             ar >> v;
         }},
        {3,
         [](CArchive& ar) {
             int32_t v;
             ar >> v;
         }},
        {3,
         [](CArchive& ar) {
             float v;
             ar >> v;
         }},
        {7,
         [](CArchive& ar) {
             double v;
             ar >> v;
         }},
        {0,
         [](CArchive& ar) {
             BYTE v;
             ar >> v;
         }},
        {2, [](CArchive& ar) { ar.ReadCount(); }},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        // Each buffer is one byte shorter than its type needs. For ReadCount the two FF bytes form
        // 0xFFFF, which says that a 32-bit count follows, and that one is missing.
        std::vector<BYTE> bytes(cases[k].size, 0xFF);
        Loader l(bytes);
        EXPECT_EQ(CauseOf([&] { cases[k].read(l.ar); }), CArchiveException::endOfFile) << k;
    }

    Loader l(std::vector<BYTE>{1, 2, 3});
    BYTE buf[8] = {};
    EXPECT_EQ(l.ar.Read(buf, 2), 2u);
    // Asking for 8 with one byte left returns 1 and does not throw; from then on Read returns 0.
    // Callers of Read must check the count, while ReadExact throws instead.
    EXPECT_EQ(l.ar.Read(buf, 8), 1u);
    EXPECT_EQ(buf[0], 3);
    EXPECT_EQ(l.ar.Read(buf, 8), 0u);
    Loader l2(std::vector<BYTE>{1, 2, 3});
    EXPECT_EQ(CauseOf([&] { l2.ar.ReadExact(buf, 4); }), CArchiveException::endOfFile);
}

TEST(Archive, DirectionIsEnforced) {
    Loader l(std::vector<BYTE>{1, 2});
    EXPECT_EQ(CauseOf([&] { l.ar << BYTE(1); }), CArchiveException::readOnly);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_EQ(CauseOf([&] {
                  BYTE v;
                  ar >> v;
              }),
              CArchiveException::writeOnly);
}

namespace {

// A nested record whose layout depends on the version that travels down.
class CNestedRecord : public CObject {
    DECLARE_SERIAL(CNestedRecord)
public:
    void Serialize(CArchive& ar) override {
        // Asking for the version also resets it in the archive, so it is read once, kept in a
        // local, and put back at the end for the next record. Without that, the second record
        // would see the newest version and expect a name in an old file.
        UINT schema = ar.GetObjectSchema();
        seenSchema = schema;
        if (ar.IsStoring()) {
            ar << value;
            // Below 112 a record is just its 2-byte value: in the version 111 fixture no name
            // follows, and the record's name stays empty.
            if (schema >= 112) ar << name;
        } else {
            ar >> value;
            if (schema >= 112) ar >> name;
        }
        ar.SetObjectSchema(schema);
    }
    WORD value = 0;
    std::string name;
    UINT seenSchema = 0;
};
IMPLEMENT_SERIAL(CNestedRecord, CObject, 1)

struct Container {
    std::vector<std::unique_ptr<CNestedRecord>> records;
    DWORD trailer = 0;
};

Container ReadContainer(CArchive& ar, bool passVersionDown) {
    DWORD version, count;
    ar >> version;
    if (passVersionDown) ar.SetObjectSchema(version);
    ar >> count;
    // Every record takes at least the 2 bytes of its value, so a count too large for the remaining
    // data is refused before any record is created. The 2ull makes the product 64 bits wide, so it
    // cannot wrap around to a small number.
    ar.EnsureAvailable(count * 2ull);
    Container c;
    for (DWORD k = 0; k < count; ++k) {
        std::unique_ptr<CObject> obj = RUNTIME_CLASS(CNestedRecord)->CreateObject();
        obj->Serialize(ar);
        // The object comes as its base class; the cast is right because CNestedRecord's own
        // runtime class created it. Ownership passes to the vector.
        c.records.emplace_back(static_cast<CNestedRecord*>(obj.release()));
    }
    ar >> c.trailer;
    return c;
}

} // namespace

TEST(Archive, SchemaTravelsDownAndIsPutBack) {
    for (UINT version : {111u, 144u}) {
        std::string name = "nested_v" + std::to_string(version) + ".bin";
        Loader l(Fixture(name.c_str()));
        Container c = ReadContainer(l.ar, true);
        ASSERT_EQ(c.records.size(), 2u);
        EXPECT_EQ(c.trailer, 0xC0FFEEu) << version;
        EXPECT_EQ(c.records[0]->value, 7);
        EXPECT_EQ(c.records[1]->value, 8);
        EXPECT_EQ(c.records[1]->seenSchema, version); // the first reader put it back
        EXPECT_EQ(c.records[1]->name, version >= 112 ? "表二" : "");
        // Reading it once more resets it: the MFC way.
        EXPECT_EQ(l.ar.GetObjectSchema(), version);
        EXPECT_EQ(l.ar.GetObjectSchema(), CArchive::kNewestSchema);

        EXPECT_EQ(Store([&](CArchive& ar) {
                      ar << DWORD(version) << DWORD(2);
                      // Set once before the loop, which is enough because each record puts the
                      // version back after using it.
                      ar.SetObjectSchema(version);
                      for (auto& r : c.records)
                          r->Serialize(ar);
                      ar << c.trailer;
                  }),
                  l.bytes);
    }
    // Without a version set, readers see 0xFFFFFFFF and take the newest layout.
    Loader l(Fixture("nested_v144.bin"));
    // Leaves the version out on purpose. The version 144 layout is also the newest one, so the
    // records still read correctly.
    Container c = ReadContainer(l.ar, false);
    EXPECT_EQ(c.records[0]->seenSchema, 0xFFFFFFFFu);
    EXPECT_EQ(c.records[0]->name, "一番");
    EXPECT_EQ(c.trailer, 0xC0FFEEu);
}

TEST(Archive, BufferBoundariesOnARealFile) {
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/buffered.bin";
    const std::string text = "表示テスト\\ｱ";
    std::vector<BYTE> big(10000);
    for (size_t k = 0; k < big.size(); ++k)
        big[k] = BYTE(k * 7);
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        // One round writes 18 bytes: 1 for the number, 1 for the length, 12 for the text and 4 for
        // the product. 18 divides no power of two, so values fall across the edges of a buffer of
        // such a size.
        for (int k = 0; k < 1000; ++k)
            ar << BYTE(k) << text << DWORD(k * 1000003u);
        ar.Write(big.data(), UINT(big.size()));
        ar << 2.5;
        ar.Close();
    }
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    for (int k = 0; k < 1000; ++k) {
        BYTE b;
        std::string s;
        DWORD d;
        ar >> b >> s >> d;
        ASSERT_EQ(b, BYTE(k));
        ASSERT_EQ(s, text);
        ASSERT_EQ(d, DWORD(k * 1000003u));
    }
    ULONGLONG before = ar.GetBytesRemaining();
    // Counts what is still unread, whether it already sits in the buffer or not: the 10000 bytes
    // of the block and the 8 of the double.
    EXPECT_EQ(before, big.size() + 8);
    std::vector<BYTE> back(big.size());
    EXPECT_EQ(ar.Read(back.data(), UINT(back.size())), back.size());
    EXPECT_EQ(back, big);
    // Flushing a loading archive puts the file where the reader is.
    ar.Flush();
    // The archive reads ahead, so the file may stand further on than the reader. After the flush
    // it stands at 28000 of 28008 bytes, and reading can go on from there.
    EXPECT_EQ(f.GetPosition(), f.GetLength() - 8);
    double v;
    ar >> v;
    EXPECT_EQ(v, 2.5);
    std::remove(path.c_str());
}

TEST(Archive, DestructorWritesAnUnclosedStore) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << WORD(0xBEEF);
    }
    // Nothing closed the archive, so its destructor wrote the buffered value, low byte first.
    EXPECT_EQ(file.CopyContents(), (std::vector<BYTE>{0xEF, 0xBE}));
    CMemFile file2;
    {
        CArchive ar(&file2, CArchive::store);
        ar << WORD(0xBEEF);
        // Drops what is buffered and keeps the destructor from writing it, so the file stays
        // empty.
        ar.Abort();
    }
    EXPECT_EQ(file2.GetLength(), 0u);
}
