#pragma once
// Dates as news feeds write them (RFC 822: "Mon, 01 Jan 2007 09:00:00 +0900"),
// kept in UTC.
#include <string_view>

#include "util/DateTimeRecord.h"

class CInternetDateTime {
public:
    CInternetDateTime() = default;
    virtual ~CInternetDateTime() = default;

    // Sets the date from the text, or the empty date when it cannot be read.
    const DateTimeRecord& Parse(std::string_view text);
    // Seconds by which this date is later than the other. Dates the local
    // calendar conversion cannot hold (before 1970, after 2037, the empty
    // date) all count as the same moment.
    long Compare(const CInternetDateTime& other) const;

    const DateTimeRecord& GetDate() const { return m_date; }
    void SetDate(const DateTimeRecord& date) { m_date = date; }

private:
    DateTimeRecord m_date;
};

class CRssDateTime : public CInternetDateTime {};
