/*
 * Takes a snapshot of a path's kind, size and times. Set clears the old values first, so a failed
 * query leaves nothing stale, then asks the system and converts the times through TimeToRecord.
 * Later changes to the file show only after another Set.
 */
#include "util/FileStat.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

void FileStat::Clear() {
    m_exists = false;
    m_created = DateTimeRecord{};
    m_modified = DateTimeRecord{};
    m_accessed = DateTimeRecord{};
    m_size = 0;
    m_folder = false;
    m_link = false;
}

void FileStat::Set(const char* path) {
    Clear();
    if (!path) {
        m_path.clear();
        return;
    }
    m_path = path;

    struct stat lst {};
    // The statx call below follows links, so the link flag needs its own lstat. A dangling link
    // ends with m_link set and m_exists false.
    m_link = lstat(path, &lst) == 0 && S_ISLNK(lst.st_mode);

    struct statx stx {};
    if (statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) return;
    m_exists = true;
    m_folder = S_ISDIR(stx.stx_mode);
    // Folders have no size of their own, as the stored records expect.
    if (!m_folder)
        m_size = stx.stx_size > static_cast<uint64_t>(INT32_MAX)
                     ? INT32_MAX
                     : static_cast<int32_t>(stx.stx_size);
    // File systems without a birth time give the last status change instead.
    time_t created = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_ctime.tv_sec;
    m_created = TimeToRecord(created, false);
    m_modified = TimeToRecord(stx.stx_mtime.tv_sec, false);
    m_accessed = TimeToRecord(stx.stx_atime.tv_sec, false);
}

// Time 0 in UTC gives year 1970, month 0 and day 0, since tm_year counts from 1900 and tm_mday
// from 1. A time the C library cannot convert gives an empty record.
DateTimeRecord FileStat::TimeToRecord(time_t t, bool utc) {
    DateTimeRecord rec;
    struct tm parts {};
    bool ok = utc ? gmtime_r(&t, &parts) != nullptr : localtime_r(&t, &parts) != nullptr;
    if (!ok) return rec;
    rec.m_year = static_cast<int16_t>(parts.tm_year + 1900);
    rec.m_month = static_cast<int8_t>(parts.tm_mon);
    rec.m_day = static_cast<int8_t>(parts.tm_mday - 1);
    rec.m_hour = static_cast<int8_t>(parts.tm_hour);
    rec.m_minute = static_cast<int8_t>(parts.tm_min);
    rec.m_second = static_cast<int8_t>(parts.tm_sec);
    return rec;
}
