// INews: the data centre's cache of the short news lists (hot spots, brief news, news of the
// default watch-list group), refreshed from the information service every 60 s. Readers only
// copy the cached lists. Slot order fixed; the reserved slots answer success and do nothing.
#pragma once

#include <string>
#include <vector>

#include "common/Result.h"

// Texts in GBK.
struct NewsItem {
    std::string secCode;
    std::string title;
    std::string link;
    std::string releaseTime;
};

class INews {
public:
    virtual ~INews() = default;                                                   // 0
    virtual common::Result reserved1(int argument) = 0;                           // 1
    virtual common::Result getSelfGroupNews(std::vector<NewsItem>& out) = 0;      // 2
    virtual common::Result reserved3(int first, int second) = 0;                  // 3
    virtual common::Result getHotspotInformation(std::vector<NewsItem>& out) = 0; // 4
    virtual common::Result getBriefNews(std::vector<NewsItem>& out) = 0;          // 5
    virtual common::Result getSecondBriefNews(std::vector<NewsItem>& out) = 0;    // 6 (empty)
    virtual common::Result reserved7(int first, int second) = 0;                  // 7
    virtual common::Result reserved8(int first, int second) = 0;                  // 8
    virtual common::Result reserved9(int first, int second) = 0;                  // 9
    // Runs the refresh steps of the edition now, on the calling thread.
    virtual common::Result updateNewsFromServer() = 0;                            // 10

    // The one service, started on the first call (addresses from the system settings).
    static INews* instance();
};
