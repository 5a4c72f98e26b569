// Userkeep: the account's activities (campaigns and notices), refreshed periodically.
#pragma once

#include <cstdint>

class IActivityMgr {
public:
    static IActivityMgr* instance();

    virtual ~IActivityMgr() = default;
    // Refreshes the account's activities; the data centre calls it every five minutes.
    virtual void refresh() = 0;
    // Number of refreshes since start and the time of the last one (seconds since 1970).
    virtual int64_t refreshCount() const = 0;
    virtual int64_t lastRefreshTime() const = 0;
};
