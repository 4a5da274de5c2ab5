/*
 * Collects log lines per thread and passes each one whole to a file or a memory buffer. BeginLine
 * keeps a stamped stream in m_pending under the calling thread's id, the caller inserts text
 * without holding the lock, and EndLine on the same thread takes the stream out and hands it to
 * EmitLevelled. m_lock guards the map, the file and the buffer.
 */
#include "util/Log.h"

#include <cstdlib>
#include <ctime>

#include "platform/core/TimeText.h"
#include "platform/ui/dialogs/MessageBox.h"

CLog::~CLog() {
    Close();
}

void CLog::Open(const char* fileName, int mode) {
    if (!fileName) return;
    // Close takes m_lock itself and std::mutex is not recursive, so this call must come before the
    // guard below.
    Close();
    bool failed = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fileName = fileName;
        m_mode = mode == modeBuffered ? modeBuffered : modeDirect;
        m_open = true;
        m_buffer.clear();
        if (m_mode == modeDirect) {
            m_file.clear();
            m_file.open(m_fileName, std::ios::out | std::ios::app | std::ios::binary);
            failed = !m_file.is_open();
        }
        EmitLevelled(GetTimeText() + ":log open ---\n", 0);
    }
    // Shown after the lock is released, so other threads can go on logging while the box is open.
    if (failed) AfxMessageBox(std::string("ログファイルを作成できませんでした。"), MB_OK);
}

void CLog::Close() {
    std::string stamp = GetTimeText();
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return;
    // Written under the same lock as the closing, so no line can follow it.
    EmitLevelled(stamp + ":log close ---\n", 0);
    if (m_mode == modeDirect) {
        m_file.close();
    } else {
        if (!m_dropBuffer.load()) {
            std::ofstream out(m_fileName, std::ios::out | std::ios::app | std::ios::binary);
            out << m_buffer;
        }
        m_buffer.clear();
    }
    m_open = false;
}

bool CLog::IsOpen() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}

void CLog::SetLevelFromEnvironment(const char* variable) {
    if (const char* value = variable ? std::getenv(variable) : nullptr)
        SetLevel(static_cast<int>(std::atol(value)));
}

std::ostream& CLog::BeginLine(int level) {
    std::string stamp = GetTimeText();
    std::lock_guard<std::mutex> guard(m_lock);
    auto& slot = m_pending[std::this_thread::get_id()];
    if (!slot) slot = std::make_unique<PendingLine>();
    // A second BeginLine without an EndLine starts the line afresh and discards the earlier text.
    slot->text.str(std::string());
    slot->text.clear();
    slot->level = level;
    slot->text << stamp << ":";
    return slot->text;
}

void CLog::EndLine(int /*level*/) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_pending.find(std::this_thread::get_id());
    if (it == m_pending.end()) return;
    std::unique_ptr<PendingLine> line = std::move(it->second);
    m_pending.erase(it);
    // The level given at BeginLine decides, so a line is kept or dropped whole.
    line->text << '\n';
    EmitLevelled(line->text.str(), line->level);
}

void CLog::WriteLine(std::string_view text, int level) {
    BeginLine(level) << text;
    EndLine(level);
}

void CLog::EmitLevelled(const std::string& line, int level) {
    // With a threshold of 1, levels 0 and 1 pass and level 2 is dropped. The threshold is read
    // when the line ends, not when it begins.
    if (!m_open || level > m_level.load()) return;
    if (m_mode == modeDirect) {
        if (m_file.is_open()) {
            m_file << line;
            // Flushed line by line, so finished lines do not wait in the stream's buffer if the
            // program ends abruptly.
            m_file.flush();
        }
    } else {
        m_buffer += line;
    }
}

std::string CLog::GetTimeText() {
    return CtimeText(std::time(nullptr));
}

CLog& GetLog() {
    static CLog log;
    return log;
}
