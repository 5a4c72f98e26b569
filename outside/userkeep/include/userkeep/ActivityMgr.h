// Userkeep: the account's activities (campaigns such as the stock contest, id 1). Which are open
// for the user comes with the login ("data"."activities", a list of ids) and again with each
// refresh from the account services' authority address. The operations sit in their slots.
#pragma once

#include <cstdint>
#include <string>

class IActivityMgr {
public:
    static IActivityMgr* instance();

    // slot 0: not used by the modules of this system.
    virtual void unusedSlot0() {}
    // slot 1: whether the activity is open for the logged-in user (never while nobody is).
    virtual bool IsActivityOpen(int activityId) = 0;
    // slot 2: the page of the activity (the stock contest's, for id 1) while it is open for
    // the logged-in user; empty otherwise.
    virtual std::string GetActivityUrl(int activityId) { (void)activityId; return {}; }
    // slot 3 (activity id 1): whether the stock-contest address is to be used.
    virtual bool UseStockContestUrl(int activityId) = 0;
    // slot 4: refreshes the user's activity state (the data centre calls it every five minutes).
    virtual void refresh() = 0;

    // Refreshes since start and the time of the last one (seconds since 1970).
    virtual int64_t refreshCount() const = 0;
    virtual int64_t lastRefreshTime() const = 0;
    // The authority address ("AuthorityUrl") that refresh asks; empty: refresh asks nobody.
    virtual void setAuthorityUrl(const std::string& address) = 0;

protected:
    virtual ~IActivityMgr() = default;
};
