/*
 * Keeps byte blocks as ordinary files below a root folder, with an index of them in memory.
 * FileNameOfKey turns a key into a relative file name, Lookup finds or makes the dentry for that
 * name, and InodeOf leads from it to the inode with the times, size and open mapping. Store
 * replaces a file and refreshes its inode, while MapForRead hands out a pointer into the inode's
 * mapping. Only Lock takes the mutex, so callers put Lock and UnlockAndFlush around the other
 * calls; the latter closes the mappings.
 */
#include "APP/cache/VRNFS3.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Paths.h"
#include "platform/core/TempFile.h"
#include "platform/core/TextCodec.h"
#include "util/DeleteTree.h"
#include "util/PathUtil.h"

namespace {

constexpr size_t kMaxPath = 260;
constexpr size_t kMaxComponent = 255;

// Encoding '%' as well keeps two keys from sharing a file: "a:b" becomes "a%3Ab", while a literal
// "a%3Ab" becomes "a%253Ab". Other bytes pass through unchanged.
std::string EncodeComponent(std::string_view part) {
    if (part == ".") return "%2E";
    if (part == "..") return "%2E%2E";
    std::string out;
    for (char c : part) {
        if (c == ':' || c == '\\' || c == '%') {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Fills the node only for a regular file; on failure the node is left untouched. A size above
// INT32_MAX is clamped to fit the int.
bool StatTimes(const std::string& path, inode& node, int* size) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    node.accessTime = st.st_atime;
    node.modificationTime = st.st_mtime;
    node.changeTime = st.st_ctime;
    if (size) *size = static_cast<int>(std::min<off_t>(st.st_size, INT32_MAX));
    return true;
}

} // namespace

CVRNFS3::CVRNFS3(std::string appDir)
    : m_appDir(std::move(appDir)), m_cacheDir(AppendPathComponent(m_appDir, "cache")),
      m_root(AppendPathComponent(m_cacheDir, "img")) {}

BOOL CVRNFS3::Init() {
    MakePathFolders(m_root);
    m_counter = 0;
    return TRUE;
}

std::string CVRNFS3::FileNameOfKey(const std::string& key) {
    // The runtime's splitter cuts each part at 255 characters.
    std::string drive, folder, name, ext;
    SplitPath(key, &drive, &folder, &name, &ext);
    if (folder.size() > kMaxComponent * 16 || name.size() > kMaxComponent ||
        ext.size() > kMaxComponent)
        return {};
    std::vector<std::string> parts;
    SplitPathComponents(folder + name + ext, parts);
    if (parts.empty()) return {};
    std::string out = "!";
    for (const std::string& part : parts) {
        std::string encoded = EncodeComponent(part);
        // Checked again here because encoding triples a character: 100 colons pass the test above
        // but grow to 300 bytes and are refused.
        if (encoded.size() > kMaxComponent) return {};
        out += '/';
        out += encoded;
    }
    return out;
}

BOOL CVRNFS3::PathFits(const char* key) {
    if (!key || FileNameOfKey(key).empty()) return FALSE;
    // The 1 counts the separator between root and key. With a root of 40 bytes a key of 218 fits
    // (259 < 260) and one of 219 does not.
    return Cp932Length(key) + Cp932Length(m_root) + 1 < kMaxPath;
}

BOOL CVRNFS3::Lock() {
    m_lock.lock();
    return TRUE;
}

// Ends the life of any data pointer MapForRead gave out for this inode.
void CVRNFS3::CloseView(inode& node) {
    node.view.Close();
    node.inUse = 0;
}

BOOL CVRNFS3::UnlockAndFlush() {
    // Views are closed while the mutex is still held. The mutex is recursive, so an inner unlock
    // also closes the views an outer holder has mapped.
    for (auto& node : m_inodes)
        CloseView(*node);
    m_lock.unlock();
    return TRUE;
}

// Never returns null. A name without a regular file on disk gets a dentry too, with id 0, and
// later lookups find that entry without asking the disk again. Entries are held by unique_ptr, so
// the returned pointer survives growth of the vector, until Remove erases the entry.
dentry* CVRNFS3::Lookup(const std::string& name) {
    for (auto& d : m_dentries)
        if (d->name == name) return d.get();
    auto d = std::make_unique<dentry>();
    d->name = name;
    auto node = std::make_unique<inode>();
    int size = 0;
    if (StatTimes(AppendPathComponent(m_root, name), *node, &size)) {
        node->id = ++m_counter & 0xFFFF;
        node->size = size;
        d->id = node->id;
        m_inodes.push_back(std::move(node));
    }
    m_dentries.push_back(std::move(d));
    return m_dentries.back().get();
}

inode* CVRNFS3::InodeOf(dentry* d) {
    // Store sets the direct pointer; an entry that Lookup filled from disk is matched by id
    // instead.
    if (d->node) return d->node;
    if (d->id == 0) return nullptr;
    for (auto& node : m_inodes)
        if (node->id == d->id) return node.get();
    return nullptr;
}

inode* CVRNFS3::Find(const char* key) {
    if (!IsReady() || !key) return nullptr;
    std::string name = FileNameOfKey(key);
    if (name.empty()) return nullptr;
    return InodeOf(Lookup(name));
}

BOOL CVRNFS3::Store(const char* key, const void* data, int size, time_t accessTime,
                    time_t modificationTime) {
    if (!IsReady() || !key || size < 0 || (size > 0 && !data)) return FALSE;
    std::string name = FileNameOfKey(key);
    if (name.empty()) return FALSE;
    std::string path = AppendPathComponent(m_root, name);
    dentry* d = Lookup(name);
    inode* node = InodeOf(d);
    // The old mapping would go on showing the replaced file after the rename, so it is closed and
    // the next MapForRead opens the new one.
    if (node) CloseView(*node);
    std::string folder = GetParentDir(path);
    MakePathFolders(folder);
    int fd = -1;
    // The temporary file is made in the target's own folder, since rename cannot move a file
    // across file systems.
    std::string temp = CreatePrivateTempFile(".store-", ".tmp", &fd, folder);
    if (temp.empty()) return FALSE;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    // write may take only part of the data, so the loop goes on from what is done. A size of 0
    // skips it and stores an empty file.
    while (ok && done < static_cast<size_t>(size)) {
        ssize_t n = write(fd, p + done, static_cast<size_t>(size) - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    timespec times[2] = {{accessTime, 0}, {modificationTime, 0}};
    // The times are set after the last write, which would otherwise move the modification time on.
    ok = ok && fchmod(fd, 0644) == 0 && futimens(fd, times) == 0;
    close(fd);
    // A folder or anything else in the file's place is not replaced.
    struct stat st {};
    if (ok && lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ok = false;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return FALSE;
    }
    // Reached when Lookup found no file: the entry still has id 0 and gets an id now, shared with
    // its new inode.
    if (!node) {
        m_inodes.push_back(std::make_unique<inode>());
        node = m_inodes.back().get();
        if (d->id == 0) d->id = ++m_counter & 0xFFFF;
    }
    StatTimes(path, *node, nullptr);
    node->inUse = 0;
    std::fill(std::begin(node->reserved), std::end(node->reserved), 0);
    node->id = d->id;
    node->size = size;
    d->node = node;
    return TRUE;
}

BOOL CVRNFS3::MapForRead(const char* key, const BYTE** data, int* size) {
    if (!IsReady() || !key || !data || !size) return FALSE;
    std::string name = FileNameOfKey(key);
    if (name.empty()) return FALSE;
    inode* node = InodeOf(Lookup(name));
    if (!node) return FALSE;
    if (!node->view.IsOpen() &&
        !node->view.Open(AppendPathComponent(m_root, name).c_str(), 0, TRUE))
        return FALSE;
    // The size read is what the file holds now, never more.
    *data = node->view.data();
    *size = static_cast<int>(std::min<size_t>(node->view.size(), INT32_MAX));
    return TRUE;
}

// Pointers from Find or MapForRead for this key are dead afterwards. The dentry goes as well, so
// the next Lookup asks the disk afresh.
BOOL CVRNFS3::Remove(const char* key) {
    if (!IsReady() || !key) return FALSE;
    std::string name = FileNameOfKey(key);
    if (name.empty()) return FALSE;
    dentry* d = Lookup(name);
    inode* node = InodeOf(d);
    if (!node) return FALSE;
    CloseView(*node);
    unlink(AppendPathComponent(m_root, name).c_str());
    std::erase_if(m_inodes, [&](const std::unique_ptr<inode>& n) { return n.get() == node; });
    std::erase_if(m_dentries, [&](const std::unique_ptr<dentry>& e) { return e.get() == d; });
    return TRUE;
}

BOOL CVRNFS3::Clear(int flag) {
    if (flag != 0) return FALSE;
    // Never the whole system, and only a root that lies inside the application folder.
    if (m_appDir.size() <= 1 || m_root.empty() || m_root == "/" ||
        MakeRelativeTo(m_root, m_appDir) == m_root || m_root.size() <= m_appDir.size())
        return FALSE;
    CDeleteCounter counter;
    DeleteTree(counter, m_root, "*.*", false);
    return counter.m_failed == 0;
}
