// The watch-list services of the HTTP peer: each user's groups of the generated market (at
// first "默认分组", one group of 2,000 codes, one of 150 for paging), their changes, the watched
// list and the price alerts; with fault switches for bad replies, another client's changes,
// refusals and slow answers. A user is the account of the request's session token ("-" for a
// request without one); the lists of every user, with the version each change raises, are kept
// in the state folder's "watchlists.json" when the peers have one, so a restart keeps them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PeerMarket.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/PeerState.h"

namespace peerselfblock {

// Roots of the two services under the peer ("SelfUrl" and "BUSSNews" point at them).
inline constexpr const char* kSelfRoot = "/bussselfchoice";
inline constexpr const char* kAlertRoot = "/bussnews";

inline constexpr const char* kLargeGroup = "全市场";   // 2,000 codes
inline constexpr const char* kPagingGroup = "沪深精选"; // 150 codes

enum class BadJson { None, Cut, UnpairedBraces, WrongTypes };

struct WatchListFaults {
    BadJson badJson = BadJson::None;
    bool refuseChanges = false; // code 5 to every change
    // Another client changes the lists at every group-list request: the default group's first
    // code moves to its end, and the last group added beyond the three first is deleted.
    bool otherClient = false;
    std::string onlyPath; // non-empty: bad JSON for this path (below the roots) only
    std::string failGroup; // non-empty: the stock pages of this group answer cut JSON
    // Every request waits, unanswered, until faults without this flag are set (a test looks
    // at the client's state while nothing from the server can change it).
    bool holdAnswers = false;
    // Non-empty: every request must name this user in its headers (the client's token and uc
    // id headers), or it is refused with status 401; another token stands for a stale one.
    std::string userToken;
    std::string userUcId;
    // A body not written byte for byte as its request's format (members in the format's
    // order, no spaces) is refused with code 1.
    bool exactBodies = false;
};

struct Alert {
    std::string upPrice, downPrice, upRange, downRange;
};

// The user the accessors below look at by default: the one of the latest request ("-" before
// any), the one client of a test.
inline const std::string kLatestUser;

// The state folder's document of the lists.
inline constexpr const char* kWatchListDocument = "watchlists.json";

class WatchListService : public std::enable_shared_from_this<WatchListService> {
public:
    // Takes the lists kept in the state folder current now (none without a folder).
    explicit WatchListService(std::shared_ptr<const peermarket::PeerMarket> market);

    void install(peerkit::HttpPeer& peer);

    void setFaults(const WatchListFaults& faults);
    // What the server holds for a user (security texts "600000.SH", group names GBK).
    std::vector<std::string> groupNames(const std::string& user = kLatestUser) const;
    std::vector<std::string> groupCodes(const std::string& group, const std::string& user = kLatestUser) const;
    bool isWatched(const std::string& key, const std::string& user = kLatestUser) const;
    // The version of a user's lists: 0 as they start, one up with every change.
    uint64_t version(const std::string& user = kLatestUser) const;
    int upperLimit() const { return m_upperLimit; }
    // Changes of another client.
    void setGroup(const std::string& group, const std::vector<std::string>& keys,
                  const std::string& user = kLatestUser);
    void deleteGroup(const std::string& group, const std::string& user = kLatestUser);
    void setAlert(const std::string& key, const Alert& alert);
    // Keys of the market a group may hold (SH and SZ securities), in market order.
    const std::vector<std::string>& eligibleKeys() const { return m_keys; }

    // Replies of one path (below the roots) are composed as usual, then held back until
    // releaseHeld(): they reach the client after whatever happens meanwhile. With
    // beforeApplying the request itself waits, so the server learns of it only at the release.
    // waitHeld waits until count of them are held (false after 20 s); releaseHeld lets them go
    // and holds no more. A held reply goes by itself after a minute, so a failing test cannot
    // hang the peer.
    void holdReplies(const std::string& path, bool beforeApplying = false);
    bool waitHeld(size_t count);
    void releaseHeld();

private:
    struct Group {
        std::string name;
        std::vector<std::string> keys;
    };
    // One user's lists.
    struct Lists {
        std::vector<Group> groups;
        std::set<std::string> watched;
        uint64_t version = 0;
    };
    peerkit::HttpReply handle(const std::string& path, const std::string& body, const std::string& user);
    // The refusal of a request that misses the user or its body's format; none: answer it.
    std::optional<peerkit::HttpReply> refusal(const std::string& path,
                                              const peerkit::HttpRequestView& request);
    std::string reply(const std::string& path, int code, const std::string& message,
                      const void* data) const;
    static Group* find(Lists& lists, const std::string& name);
    // Under m_mutex: the lists of a user (kLatestUser: the latest one), new ones as they start.
    Lists& listsOf(const std::string& user);
    const Lists* listsIfAny(const std::string& user) const;
    // Under m_mutex: a change of the user's lists: one version up, the document written.
    void changed(Lists& lists);
    void load();
    void save() const;
    std::string stockList(const std::string& body);
    void otherClientStep(Lists& lists);
    void holdIfAsked(const std::string& path, bool beforeApplying);

    std::shared_ptr<const peermarket::PeerMarket> m_market;
    std::vector<std::string> m_keys;
    mutable std::mutex m_mutex;
    std::condition_variable m_faultsChanged;
    Lists m_initial; // what every user starts with
    std::map<std::string, Lists> m_users;
    std::string m_latestUser = "-";
    std::unique_ptr<peerkit::PeerStateDocument> m_document;
    std::map<std::string, Alert> m_alerts;
    WatchListFaults m_faults;
    int m_upperLimit = 2000;

    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    std::string m_holdPath;
    bool m_holdBefore = false;
    size_t m_held = 0;
    uint64_t m_holdRound = 0;
};

std::shared_ptr<WatchListService> setupWatchListPeer(peerkit::HttpPeer& peer,
                                                     uint64_t seed = 20240605);
void registerWatchListPeer(peerkit::PeerRegistry& registry);

} // namespace peerselfblock
