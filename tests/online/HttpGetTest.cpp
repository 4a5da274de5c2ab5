// Downloads against the loopback server: statuses, names, headers, the file
// left behind, TLS certificates, redirects, time-outs and cancelling.
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <iterator>

#include "OnlineTestSupport.h"
#include "online/EncodeUrl.h"
#include "online/HttpStatusCode.h"
#include "platform/core/TextCodec.h"
#include "platform/core/TimeText.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/VersionInfo.h"

namespace {

// Registered while the statics are set up, as it has to be in place before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new OnlineTestApp);

class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree.WriteFile("www/file.txt", "hello");
        m_tree.WriteFile("www/dir/a b.txt", "blank");
        // The three bytes are one Japanese character in UTF-8, for the tests of escaped paths.
        m_tree.WriteFile("www/dir/\xE3\x81\x82.txt", "japanese");
        m_server = std::make_unique<TestServer>(m_tree.Path("www"));
        ASSERT_TRUE(m_server->Ok());
    }
    // Downloads into dl below the test's own folder. Without a name the file is called after the
    // last segment of the address; ims asks for If-Modified-Since and progress for the dialog.
    CHttpStatusCode Get(const std::string& path, const char* name = nullptr, bool ims = false,
                        bool progress = false) {
        return m_rig.services.HttpGet(m_server->Url(path), m_tree.Path("dl"), name, ims, progress);
    }
    bool Exists(const std::string& name) {
        return std::filesystem::exists(m_tree.Path("dl/" + name));
    }
    std::string Local(const std::string& name) { return ReadWholeFile(m_tree.Path("dl/" + name)); }

    TempTree m_tree;
    OnlineRig m_rig{m_tree.Path("prog")};
    std::unique_ptr<TestServer> m_server;
};

// 203 and 206 are successes in HTTP but not here. 304 counts, since it says that the copy already
// on disk is current.
TEST(HttpStatusCode, SuccessIsExactlyTheFourCodes) {
    for (int code : {0, 199, 200, 201, 202, 203, 204, 206, 298, 301, 302, 304, 400, 404, 500})
        EXPECT_EQ(CHttpStatusCode(code).IsSuccess(),
                  code == 200 || code == 201 || code == 202 || code == 304)
            << code;
}

// A percent sign is left alone, so an address that is already escaped is not escaped twice. Each
// byte of a multi-byte character becomes its own escape in lower-case hex: two bytes give two,
// four bytes give four.
TEST(EncodeUrl, EscapesBlanksAndMultiByteCharactersOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/\xE3\x81\x82.txt", "http://h/%e3%81%82.txt"},
        {"http://h/%41?x=1&y=/z#f:", "http://h/%41?x=1&y=/z#f:"},
        {"\xF0\x9F\x98\x80", "%f0%9f%98%80"},
        {"\xC3\xA9 ", "%c3%a9%20"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeUrl(c.in), c.out) << c.in;
}

TEST(UserAgent, NamesTheVersionRecordAndTheProductTwice) {
    TempTree tree;
    OnlineRig rig(tree.Path("prog"));
    // The version record's 5 and 1 appear as 5.1 and the platform id as the word before them. The
    // build number is not part of the text.
    EXPECT_EQ(rig.services.GetUserAgent(),
              "Mozilla/5.0 (Windows; U; Windows NT 5.1; ja-JP) Lumora/8.0 Lumora/8.0");
    const struct {
        DWORD id;
        const char* name;
    } platforms[] = {{0, "Win32"}, {1, "Win9x"}, {3, "Unknown"}, {7, "Unknown"}};
    for (const auto& p : platforms) {
        SetVersionRecord(6, 1, 7600, p.id);
        EXPECT_EQ(rig.services.GetUserAgent(), std::string("Mozilla/5.0 (Windows; U; ") + p.name +
                                                   " 6.1; ja-JP) Lumora/8.0 Lumora/8.0");
    }
    // The record belongs to the process and not to the rig. Left on the last platform, it would
    // break the later test that expects Windows NT 5.1.
    SetVersionRecord(5, 1, 2600, VER_PLATFORM_WIN32_NT);
}

// A file appears only for a status of success with a body that arrived whole. 203 and 298 bring a
// status but no file, an empty body is 200 without a file, and a body shorter than announced gives
// 0, the value for a transfer that did not complete.
TEST_F(HttpGetTest, StatusesDecideTheFileAndTheResult) {
    const struct {
        const char* path;
        const char* name;
        int status;
        const char* body; // null: no file afterwards
    } cases[] = {
        {"/file.txt", nullptr, 200, "hello"},
        {"/file.txt", "given.txt", 200, "hello"},
        {"/x/status/203/s203.bin", nullptr, 203, nullptr},
        {"/x/status/298/s298.bin", nullptr, 298, nullptr},
        {"/x/status/404/nf.bin", nullptr, 404, nullptr},
        {"/x/status/500/e.bin", nullptr, 500, nullptr},
        {"/x/empty/empty.bin", nullptr, 200, nullptr},
        {"/x/short/short.bin", nullptr, 0, nullptr},
        {"/x/redirect?to=/file.txt", "moved.txt", 200, "hello"},
        {"/x/loop/0", "loop.bin", 0, nullptr},
        // Ten redirects are followed; an eleventh is not.
        {"/x/loop/0?upto=9", "ten.txt", 200, "hello"},
        {"/x/loop/0?upto=10", "eleven.txt", 0, nullptr},
        {"/missing.txt", nullptr, 404, nullptr},
    };
    for (const auto& c : cases) {
        const CHttpStatusCode st = Get(c.path, c.name);
        EXPECT_EQ(st.GetStatus(), c.status) << c.path;
        // The same rule as the download's own: the name given or else the last segment.
        const std::string name =
            c.name ? c.name : std::filesystem::path(c.path).filename().string();
        EXPECT_EQ(Exists(name), c.body != nullptr) << c.path;
        if (c.body) {
            EXPECT_EQ(Local(name), c.body) << c.path;
        }
        // The body is collected under this second name, which must be gone after success and
        // failure alike.
        EXPECT_FALSE(Exists(name + ".part")) << c.path;
    }
}

TEST_F(HttpGetTest, FailuresLeaveTheOldFileAsItWas) {
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/x/short/old.bin", 0},        {"/x/nolength/old.bin", 0},
        {"/x/status/203/old.bin", 203}, {"/x/status/404/old.bin", 404},
        {"/x/status/500/old.bin", 500}, {"/x/loop/0", 0},
    };
    for (const auto& c : cases) {
        // Written anew each round, so that one case that damages the file cannot spoil the next.
        m_tree.WriteFile("dl/old.bin", "previous");
        EXPECT_EQ(Get(c.path, "old.bin").GetStatus(), c.status) << c.path;
        EXPECT_EQ(Local("old.bin"), "previous") << c.path;
    }
    // A complete transfer replaces it.
    EXPECT_EQ(Get("/file.txt", "old.bin").GetStatus(), 200);
    EXPECT_EQ(Local("old.bin"), "hello");
}

// A chunked body is taken whole; one whose connection drops before its last
// chunk is cut, and keeps nothing.
TEST_F(HttpGetTest, ChunkedBodiesAreTakenWhole) {
    // Here the end of the body is marked by the last chunk, so it can be told whole without a
    // length; the nolength address above has neither and fails.
    EXPECT_EQ(Get("/x/chunked/c.bin").GetStatus(), 200);
    EXPECT_EQ(Local("c.bin"), std::string(3 * 65536, 'c'));
    m_tree.WriteFile("dl/cut.bin", "previous");
    EXPECT_EQ(Get("/x/cutchunked/cut.bin").GetStatus(), 0);
    EXPECT_EQ(Local("cut.bin"), "previous");
}

// Three limits are tried: the announced length, the bytes really received, and the time for the
// whole transfer. The first alone would not stop a body that announces nothing, and the second
// would not stop one that only trickles in.
TEST_F(HttpGetTest, BodiesOverTheCeilingAndTransfersPastTheDeadlineFail) {
    const auto start = std::chrono::steady_clock::now();
    // A declared 64 GiB is refused before anything is written.
    m_tree.WriteFile("dl/huge.bin", "previous");
    // The last argument is the ceiling in bytes, here 1 MiB.
    EXPECT_EQ(m_rig.services
                  .HttpGet(m_server->Url("/x/huge/huge.bin"), m_tree.Path("dl"), nullptr, false,
                           false, 1 << 20)
                  .GetStatus(),
              0);
    EXPECT_EQ(Local("huge.bin"), "previous");
    // An endless chunked body ends at the ceiling.
    EXPECT_EQ(m_rig.services
                  .HttpGet(m_server->Url("/x/endless/e.bin"), m_tree.Path("dl"), nullptr, false,
                           false, 1 << 20)
                  .GetStatus(),
              0);
    EXPECT_FALSE(Exists("e.bin"));
    EXPECT_FALSE(Exists("e.bin.part"));
    // A drip that never lets the idle time-out strike still meets the deadline.
    SetHttpTransferDeadline(1500);
    m_tree.WriteFile("dl/drip.bin", "previous");
    EXPECT_EQ(Get("/x/drip/drip.bin").GetStatus(), 0);
    SetHttpTransferDeadline(0);
    EXPECT_EQ(GetHttpTransferDeadline(), 600000);
    EXPECT_EQ(Local("drip.bin"), "previous");
    // Bounds the three transfers above together. Far above the deadline of 1.5 s, it leaves room
    // for a slow machine and still catches a limit that does not work.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    // A list download takes a body of exactly the lists' ceiling (4 MiB) and
    // refuses one byte more, keeping nothing of it.
    m_tree.WriteFile("www/list-at.xml", std::string(size_t{4} << 20, 'a'));
    m_tree.WriteFile("www/list-over.xml", std::string((size_t{4} << 20) + 1, 'a'));
    std::string cached;
    EXPECT_TRUE(m_rig.services.DownloadToNetCache(cached, m_server->Url("/list-at.xml"),
                                                  "list-at.xml", false, false));
    EXPECT_EQ(std::filesystem::file_size(cached), size_t{4} << 20);
    std::string refused = "untouched";
    EXPECT_FALSE(m_rig.services.DownloadToNetCache(refused, m_server->Url("/list-over.xml"),
                                                   "list-over.xml", false, false));
    // The caller's path is written on success only.
    EXPECT_EQ(refused, "untouched");
    EXPECT_FALSE(std::filesystem::exists(m_rig.services.GetNetCacheFolder() + "/list-over.xml"));
    // A body right at a ceiling is whole.
    EXPECT_EQ(m_rig.services
                  .HttpGet(m_server->Url("/file.txt"), m_tree.Path("dl"), "at.txt", false, false, 5)
                  .GetStatus(),
              200);
    EXPECT_EQ(
        m_rig.services
            .HttpGet(m_server->Url("/file.txt"), m_tree.Path("dl"), "over.txt", false, false, 4)
            .GetStatus(),
        0);
    EXPECT_FALSE(Exists("over.txt"));
}

// The name is checked before anything is sent. It must be a single path segment: not empty, not a
// dot name, without slash, backslash or colon, and at most 255 bytes long.
TEST_F(HttpGetTest, NamesThatLeaveTheFolderMakeNoRequest) {
    const std::string longName(256, 'n');
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("a\\b"),
          std::string("a:b"), std::string("a/b"), longName}) {
        EXPECT_EQ(Get("/file.txt", name.c_str()).GetStatus(), 0) << name;
        EXPECT_EQ(
            m_rig.services
                .HttpGet(m_server->Url("/file.txt"), m_tree.Path("dl"), name.c_str(), false, false)
                .GetStatus(),
            0);
    }
    // Without a name the last segment names the file; an address without one is refused.
    EXPECT_EQ(m_rig.services.HttpGet(m_server->Url("/"), m_tree.Path("dl"), nullptr, false, false)
                  .GetStatus(),
              0);
    EXPECT_EQ(
        m_rig.services.HttpGet("nohost", m_tree.Path("dl"), nullptr, false, false).GetStatus(), 0);
    EXPECT_EQ(m_rig.services.HttpGet("", m_tree.Path("dl"), "x", false, false).GetStatus(), 0);
    // The length 2 is given because a plain C string would end at the zero byte, and the address
    // would then be an ordinary one.
    const std::string addressWithNul = m_server->Url("/a") + std::string("\0b", 2);
    EXPECT_EQ(m_rig.services.HttpGet(addressWithNul, m_tree.Path("dl"), nullptr, false, false)
                  .GetStatus(),
              0);
    // Has to come before the last download, which does reach the server.
    EXPECT_TRUE(m_server->Requests().empty());
    EXPECT_EQ(Get("/file.txt", std::string(255, 'n').c_str()).GetStatus(), 200);
}

// The requests are counted across the cases. Both spellings of http raise the count to 2, and it
// stays there for the refused schemes: they fail without a request, not just with status 0.
TEST_F(HttpGetTest, SchemesHttpAndHttpsOnlyInAnyCase) {
    const std::string hostPort = "127.0.0.1:" + std::to_string(m_server->Port());
    const struct {
        std::string address;
        int status;
        size_t requests; // requests the server saw afterwards
    } cases[] = {
        {"HTTP://" + hostPort + "/file.txt", 200, 1},
        {"hTtP://" + hostPort + "/file.txt", 200, 2},
        {"ftp://" + hostPort + "/file.txt", 0, 2},
        {"file:///etc/hostname", 0, 2},
        {"javascript:alert(1)/x", 0, 2},
        // No scheme: https, which the plain server cannot answer.
        {hostPort + "/file.txt", 0, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            m_rig.services.HttpGet(c.address, m_tree.Path("dl"), "s.txt", false, false).GetStatus(),
            c.status)
            << c.address;
        EXPECT_EQ(m_server->Requests().size(), c.requests) << c.address;
    }
}

// The address is escaped for the server, but the local name is taken from it as written: a blank
// stays a blank, and %41x.txt is saved under that name even though the server reads the escape as
// A.
TEST_F(HttpGetTest, RequestCarriesAgentIdentityEncodingAndEscapedPath) {
    m_tree.WriteFile("www/ok/Ax.txt", "escaped");
    // The path as the server receives it: new escapes in lower-case hex, the
    // address's own escapes as they were written, no fragment.
    const struct {
        const char* path;
        const char* local;
        const char* body;
        const char* arrives;
    } cases[] = {
        {"/dir/a b.txt", "a b.txt", "blank", "/dir/a%20b.txt"},
        {"/dir/\xE3\x81\x82.txt", "\xE3\x81\x82.txt", "japanese", "/dir/%e3%81%82.txt"},
        {"/ok/%41x.txt", "%41x.txt", "escaped", "/ok/%41x.txt"},
        {"/ok/%41x.txt?q=%7e&r=%2F#top", "s.txt", "escaped", "/ok/%41x.txt?q=%7e&r=%2F"},
    };
    for (const auto& c : cases) {
        // This address ends in a query, so the file gets a name of its own; the others test the
        // name made from the address.
        const char* name = std::strcmp(c.local, "s.txt") == 0 ? c.local : nullptr;
        EXPECT_EQ(Get(c.path, name).GetStatus(), 200) << c.path;
        EXPECT_EQ(Local(c.local), c.body) << c.path;
    }
    const auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(requests[i].path, cases[i].arrives);
    for (const auto& r : requests) {
        EXPECT_EQ(r.Header("user-agent"),
                  "Mozilla/5.0 (Windows; U; Windows NT 5.1; ja-JP) Lumora/8.0 Lumora/8.0");
        // Asks for the body uncompressed, so that the bytes received are the bytes of the file.
        EXPECT_EQ(r.Header("accept-encoding"), "identity");
        EXPECT_FALSE(r.Has("if-modified-since"));
    }
}

// Four downloads of one address, each with another state of flag and local file. The headers are
// compared at the end, by the order of the requests.
TEST_F(HttpGetTest, IfModifiedSinceOnlyWithFlagAndFile) {
    // No local file: no header even with the flag.
    ASSERT_EQ(Get("/file.txt", nullptr, true).GetStatus(), 200);
    // The local copy is not older than the server's: 304, file untouched.
    m_tree.WriteFile("dl/file.txt", "local copy");
    EXPECT_EQ(Get("/file.txt", nullptr, true).GetStatus(), 304);
    EXPECT_TRUE(CHttpStatusCode(304).IsSuccess());
    EXPECT_EQ(Local("file.txt"), "local copy");
    // An old local copy is replaced.
    struct utimbuf old = {1000000000, 1000000000};
    ASSERT_EQ(::utime(m_tree.Path("dl/file.txt").c_str(), &old), 0);
    EXPECT_EQ(Get("/file.txt", nullptr, true).GetStatus(), 200);
    EXPECT_EQ(Local("file.txt"), "hello");
    // Without the flag nothing is sent.
    EXPECT_EQ(Get("/file.txt").GetStatus(), 200);

    const auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].Has("if-modified-since"));
    struct stat st;
    ASSERT_EQ(::stat(m_tree.Path("dl/file.txt").c_str(), &st), 0);
    // The runtime's asctime form: the day with two digits.
    EXPECT_EQ(requests[2].Header("if-modified-since"), "Sun Sep 09 01:46:40 2001");
    // The second request's time is that of a file just written and not known here, so only its
    // length is checked: 24 characters, without the line break that asctime puts at the end.
    EXPECT_EQ(requests[1].Header("if-modified-since").size(), 24u);
    EXPECT_FALSE(requests[3].Has("if-modified-since"));
}

// The dialog runs through a range of 0 to 1 while connecting and gets a new range once the answer
// is there. For the five bytes of hello that is 0 to 5, ending at 5. After a 404 there is nothing
// to download, and it is just hidden.
TEST_F(HttpGetTest, ProgressShowsConnectingThenDownloading) {
    using Calls = std::vector<std::string>;
    const Calls connecting = {"show", "pos 0", "text 998", "range 0 1", "pos 0", "pos 1"};
    const struct {
        const char* path;
        Calls after;
    } cases[] = {
        {"/file.txt", {"range 0 5", "text 997", "pos 5", "hide"}},
        // Without a length the bar stays at 0.
        {"/x/nolength/n.bin", {"range 0 0", "text 997", "hide"}},
        {"/x/status/404/nf.bin", {"hide"}},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all cases, so each has to start with an empty list.
        m_rig.host.progress->calls.clear();
        Get(c.path, nullptr, false, true);
        Calls want = connecting;
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(m_rig.host.progress->calls, want) << c.path;
    }
    // Without the flag no dialog is made.
    const int made = m_rig.host.progressCount;
    Get("/file.txt");
    EXPECT_EQ(m_rig.host.progressCount, made);
}

TEST_F(HttpGetTest, CancelEndsTheTransferAndKeepsNothing) {
    m_tree.WriteFile("dl/big.bin", "previous");
    m_rig.host.progress->cancelAfterPos = 50 * 1024;
    EXPECT_EQ(Get("/x/slow/big.bin", nullptr, false, true).GetStatus(), 0);
    EXPECT_EQ(Local("big.bin"), "previous");
    EXPECT_FALSE(Exists("big.bin.part"));
}

TEST_F(HttpGetTest, SilenceEndsAfterTheTransferTimeout) {
    SetHttpTransferTimeout(1000);
    m_tree.WriteFile("dl/quiet.bin", "previous");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/x/silence/quiet.bin").GetStatus(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The time-out is not part of the fixture and would stay at one second for the tests that
    // follow.
    SetHttpTransferTimeout(30000);
    EXPECT_EQ(Local("quiet.bin"), "previous");
}

TEST_F(HttpGetTest, UnwritableFolderGivesStatusZero) {
    // A plain file takes the folder's place, so the folder below it cannot be created although the
    // server would answer.
    m_tree.WriteFile("blocker", "a file where the folder should be");
    EXPECT_EQ(
        m_rig.services
            .HttpGet(m_server->Url("/file.txt"), m_tree.Path("blocker/sub"), nullptr, false, false)
            .GetStatus(),
        0);
}

// TLS: only a certificate of the trusted authority for the host we asked passes.
class HttpsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; without the authority even the good
    // certificate would be refused.
    static void SetUpTestSuite() {
        ASSERT_TRUE(AddTrustedCaCertificates(CertFolder() + "/ca.pem"));
    }
    // Starts a server with the named certificate for this one request and saves under the
    // certificate's name. -1 means that the server did not start, which keeps that apart from a
    // refused connection with status 0.
    int Fetch(const std::string& cert, const std::string& host = "127.0.0.1") {
        TestServer server(m_tree.Path("www"), CertFolder(), cert);
        if (!server.Ok()) return -1;
        const std::string url =
            "https://" + host + ":" + std::to_string(server.Port()) + "/file.txt";
        return m_rig.services.HttpGet(url, m_tree.Path("dl"), cert.c_str(), false, false)
            .GetStatus();
    }
    TempTree m_tree;
    OnlineRig m_rig{m_tree.Path("prog")};
};

TEST_F(HttpsTest, CertificatesAreVerified) {
    m_tree.WriteFile("www/file.txt", "secret");
    EXPECT_EQ(Fetch("good"), 200);
    EXPECT_EQ(ReadWholeFile(m_tree.Path("dl/good")), "secret");
    // The good certificate holds for the address and for the host name alike.
    EXPECT_EQ(Fetch("good", "localhost"), 200);
    EXPECT_EQ(Fetch("selfsigned"), 0);
    EXPECT_EQ(Fetch("expired"), 0);
    EXPECT_EQ(Fetch("wronghost"), 0);
    // A refused certificate must stop the transfer before any of the body is kept.
    EXPECT_FALSE(std::filesystem::exists(m_tree.Path("dl/expired")));
}

TEST_F(HttpsTest, AddressWithoutSchemeGoesOverHttpsAndNeverDownToHttp) {
    m_tree.WriteFile("www/file.txt", "secret");
    TestServer secure(m_tree.Path("www"), CertFolder(), "good");
    TestServer plain(m_tree.Path("www"));
    ASSERT_TRUE(secure.Ok() && plain.Ok());
    EXPECT_EQ(m_rig.services
                  .HttpGet("127.0.0.1:" + std::to_string(secure.Port()) + "/file.txt",
                           m_tree.Path("dl"), "bare", false, false)
                  .GetStatus(),
              200);
    // The first hop is a good https address that sends the client on to the plain server. The
    // status must be 0 and the plain server must see no request: the redirect is refused before
    // anything goes out unencrypted.
    const std::string down = secure.Url("/x/redirect?to=" + plain.Url("/file.txt"));
    EXPECT_EQ(m_rig.services.HttpGet(down, m_tree.Path("dl"), "down", false, false).GetStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_tree.Path("dl/down")));
    EXPECT_TRUE(plain.Requests().empty());
}

} // namespace
