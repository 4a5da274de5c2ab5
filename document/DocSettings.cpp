/*
 * Passes profile queries to one replaceable reader and answers with the given default when there
 * is none. g_lock guards the reader and the cached CCB value, and replacing the reader drops that
 * cache. ScopedDocumentSettings objects must be nested, as each restores the reader it found.
 */
#include "document/DocSettings.h"

#include <mutex>
#include <optional>

namespace {

std::mutex g_lock;
DocumentSettingReader g_reader;
std::optional<int> g_ccb;

} // namespace

void SetDocumentSettingReader(DocumentSettingReader reader) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_reader = std::move(reader);
    g_ccb.reset();
}

int GetDocumentSetting(const char* section, const char* entry, int defaultValue) {
    // The reader is copied under the lock and called outside it, so it may itself ask for a
    // setting without deadlocking on the non-recursive mutex.
    DocumentSettingReader reader;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        reader = g_reader;
    }
    return reader ? reader(section, entry, defaultValue) : defaultValue;
}

int NetOrThickSetting() {
    return GetDocumentSetting("ENVObject", "NetOrThick", 1);
}
int DpiFixSetting() {
    return GetDocumentSetting("ENVObject", "DpiFix", 1);
}
int ForcePrintDpiSetting() {
    return GetDocumentSetting("", "ForcePrintDPI", 300);
}

int CompatibleBitmapSetting() {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_ccb) return *g_ccb;
    }
    // The lock must be free here because GetDocumentSetting takes it again.
    const int value = GetDocumentSetting("", "CCB", 0);
    std::lock_guard<std::mutex> guard(g_lock);
    g_ccb = value;
    return value;
}

ScopedDocumentSettings::ScopedDocumentSettings(DocumentSettingReader reader) {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_previous = g_reader;
    }
    SetDocumentSettingReader(std::move(reader));
}

ScopedDocumentSettings::~ScopedDocumentSettings() {
    SetDocumentSettingReader(std::move(m_previous));
}
