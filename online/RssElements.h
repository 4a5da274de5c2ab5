#pragma once
// The records of the news feed and the event its listeners get.
#include <string>

#include "util/InternetDateTime.h"

class CRssElm {
public:
    virtual ~CRssElm() = default;
};

class CRssChannel : public CRssElm {
public:
    long m_nTtl = 60; // minutes; the feed's "ttl" sets it
};

class CRssItem : public CRssElm {
public:
    std::string m_strTitle;
    std::string m_strLink;
    CRssDateTime m_date; // UTC, or the empty date
};

// 869 loading begins, 868 no news (download or parse failed), 0 new items.
struct CRssEventObj {
    int m_nEvent = 0;
};

inline constexpr int kRssEventLoading = 869;
inline constexpr int kRssEventNoNews = 868;
inline constexpr int kRssEventNewItems = 0;
