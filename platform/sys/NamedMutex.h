#pragma once
// Named mutexes shared by every process of the user: a lock (flock) on
// "$XDG_RUNTIME_DIR/lumora-mutex-<name>.lock", the name with '/' and '%'
// percent-encoded. Without a runtime folder the files go to a private folder
// of the user in the temporary folder. The system drops the lock when the
// holder ends, however it ends, so a crashed holder never blocks the name.
#include <string>
#include <string_view>

class CNamedMutex {
public:
    CNamedMutex() = default;
    ~CNamedMutex() { Release(); }
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // Creates the mutex owned by this process. False when another holder has
    // it already (the name "already exists") or the lock file cannot be made;
    // AlreadyExists tells the two apart.
    bool Create(std::string_view name);
    // Gives the mutex up; harmless when not held.
    void Release();

    bool IsHeld() const { return m_fd >= 0; }
    bool AlreadyExists() const { return m_alreadyExists; }

    // The lock file of a name (the folder is created when missing).
    static std::string LockFilePath(std::string_view name);

private:
    int m_fd = -1;
    bool m_alreadyExists = false;
};
