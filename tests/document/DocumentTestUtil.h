#pragma once
// Helpers shared by the paper and label document tests.
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"

namespace doctest {

inline std::string FixtureDir() {
    return PAPER_FIXTURE_DIR;
}
inline std::string Fixture(const std::string& name) {
    return FixtureDir() + "/" + name;
}

inline QJsonArray LoadJson(const std::string& name) {
    QFile f(QString::fromStdString(Fixture(name)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

inline CRect JsonRect(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return CRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

// One read of the whole file: a character at a time takes a tenth of a
// second a megabyte in the unoptimized sanitizer build.
inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<char> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// A fresh folder under the test's temporary folder.
inline std::string MakeTempDir(const std::string& name) {
    const std::string dir = std::string(LUMORA_TEST_TMPDIR) + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the call with the file-size limit lowered (SIGXFSZ ignored), so that
// writes beyond it fail; answers what the call answered.
template <class Call> auto WithFileSizeLimit(rlim_t bytes, Call call) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto result = call();
    ::setrlimit(RLIMIT_FSIZE, &old);
    return result;
}

inline int CountEntries(const std::string& dir) {
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    return entries;
}

// The program's strings and a scripted responder for every message box.
class ModalFixture : public ::testing::Test {
protected:
    ModalFixture() : m_resources(LumoraResourceModule()), m_scope(m_responder) {}
    std::vector<UINT> Shown() const { return m_responder.ShownMessageIds(); }
    ScriptedResponder m_responder;

private:
    ScopedResourceModule m_resources;
    ScopedModalResponder m_scope;
};

} // namespace doctest

inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}
