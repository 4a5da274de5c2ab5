#pragma once
// The program's leveled text log: one line per event, each stamped with the
// local time ("Thu Jan  4 09:00:00 2007:text"), written to the file at once
// or kept in memory and appended to the file when the log closes.
//
// Lines come from the GUI thread and from worker threads (the news fetch), so
// a line is built per thread between BeginLine and EndLine and reaches the
// file in one piece under the log's lock: lines never interleave.
#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

class CLog {
public:
    enum { modeDirect = 0, modeBuffered = 1 };

    CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;
    virtual ~CLog();

    // Opens the log on the file (appending) and writes "log open ---". A null
    // name does nothing. A file that cannot be created is reported once with a
    // message box; the lines of that session are then dropped.
    void Open(const char* fileName, int mode = modeDirect);
    // Writes "log close ---"; a buffered log appends its lines to the file now.
    void Close();
    // A buffered log normally reaches its file at close. The Installer keeps
    // its buffer only when a run went wrong: it drops the buffer at close
    // until an error asks for it to be kept.
    void SetDropBufferAtClose(bool drop) { m_dropBuffer.store(drop); }
    bool GetDropBufferAtClose() const { return m_dropBuffer.load(); }

    // A line of level L is kept when L <= the threshold (0 at first).
    void SetLevel(int level) { m_level.store(level); }
    int GetLevel() const { return m_level.load(); }
    // Takes the threshold from the variable (decimal) when it is set.
    void SetLevelFromEnvironment(const char* variable = "QV_LOGLEVEL");

    // Starts this thread's line with the time text and ":" and returns the
    // stream to insert its text into; EndLine ends the line and writes it.
    std::ostream& BeginLine(int level = 0);
    void EndLine(int level = 0);
    void WriteLine(std::string_view text, int level = 0);

    bool IsOpen() const;
    const std::string& GetFileName() const { return m_fileName; }

    // The 24 characters of the current local time as ctime gives them.
    static std::string GetTimeText();

private:
    struct PendingLine {
        std::ostringstream text;
        int level = 0;
    };

    // Writes a finished line (with its line feed) where the mode sends it,
    // when its level is kept. Called with the lock held.
    void EmitLevelled(const std::string& line, int level);

    mutable std::mutex m_lock;
    int m_mode = modeDirect;
    bool m_open = false;
    std::string m_fileName;
    std::atomic<bool> m_dropBuffer{false};
    std::ofstream m_file;
    std::string m_buffer;
    std::atomic<int> m_level{0};
    std::map<std::thread::id, std::unique_ptr<PendingLine>> m_pending;
};

// The one log of the program; closed when the program ends.
CLog& GetLog();
