/*
 * Creates uniquely named files and folders by letting the system fill in a name pattern, and ties
 * a file's lifetime to a CTempFile object. An empty path stands for failure throughout, and in
 * CTempFile also for owning nothing. Moving or releasing empties the path, which is what keeps the
 * destructor from unlinking a file that now belongs to someone else.
 */
#include "platform/core/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string FolderOrDefault(std::string_view folder) {
    std::string dir = folder.empty() ? GetTempFolder() : std::string(folder);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// Names never carry a separator: the file must land in the folder asked for.
bool IsPlainName(std::string_view s) {
    return s.find('/') == std::string_view::npos;
}

} // namespace

std::string GetTempFolder() {
    const char* env = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, since its meaning would change with the current folder.
    if (env && *env == '/') {
        struct stat st;
        if (::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) {
            std::string dir = env;
            while (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            return dir;
        }
    }
    return "/tmp";
}

std::string CreatePrivateTempFile(std::string_view prefix, std::string_view suffix, int* fd,
                                  std::string_view folder) {
    // Set before the first check, so the caller sees -1 after every failure.
    if (fd) *fd = -1;
    if (!IsPlainName(prefix) || !IsPlainName(suffix)) return {};
    // The system call overwrites the six X characters in place, so this string becomes the real
    // path; the suffix length tells it where they end.
    std::string pattern =
        FolderOrDefault(folder) + "/" + std::string(prefix) + "XXXXXX" + std::string(suffix);
    // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
    int f = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (f < 0) return {};
    ::fchmod(f, 0600);
    if (fd)
        *fd = f;
    else
        ::close(f);
    return pattern;
}

std::string CreatePrivateTempFolder(std::string_view prefix, std::string_view folder) {
    if (!IsPlainName(prefix)) return {};
    std::string pattern = FolderOrDefault(folder) + "/" + std::string(prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

CTempFile::CTempFile(std::string_view prefix, std::string_view suffix)
    : m_path(CreatePrivateTempFile(prefix, suffix)) {}

CTempFile::~CTempFile() {
    Remove();
}

// exchange guarantees that the source is left empty, which a plain string move does not promise.
CTempFile::CTempFile(CTempFile&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

CTempFile& CTempFile::operator=(CTempFile&& other) noexcept {
    // Without this test, a self-move would delete the object's own file.
    if (this != &other) {
        Remove();
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

bool CTempFile::WriteAll(const void* bytes, size_t count) {
    if (m_path.empty()) return false;
    // O_NOFOLLOW: the name is ours; never write through a link put in its place.
    int f = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0) return false;
    const auto* p = static_cast<const char*>(bytes);
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop goes on from done; an interrupted call
    // is repeated.
    while (done < count) {
        ssize_t n = ::write(f, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == count;
    // Some file systems report a delayed write error only at close, so its result counts too.
    if (::close(f) != 0) ok = false;
    return ok;
}

std::string CTempFile::Release() {
    return std::exchange(m_path, {});
}

void CTempFile::Remove() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    // Cleared even if unlink fails, so a later call or the destructor does nothing.
    m_path.clear();
}
