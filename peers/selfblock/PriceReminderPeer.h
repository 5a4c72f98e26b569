// The watch-list service's price reminders ("自选股预警") of the HTTP peer: the reminders of each
// token and security, read with "/prewarning/getPrewarningByClientId" and replaced with
// "/prewarning/upPrewarning" (GET, query parameters), with switches for the faulty answers the
// client must survive.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "peerkit/HttpPeer.h"

namespace peerselfblock {

struct PriceReminderFaults {
    bool noPreData = false;       // the answer has no "preData"
    bool preDataFirst = false;    // "preData" is not the last member
    bool codeOnlyInHeader = false; // a set answer whose body code is 500, "200" in a header only
    bool bodyCode500 = false;     // a set answer with body code 500
    int delayMs = 0;              // every answer waits this long
};

class PriceReminderService {
public:
    void setFaults(const PriceReminderFaults& faults);
    // The stored query text of a token and security ("" when none), for tests.
    std::string stored(const std::string& token, const std::string& code);

    peerkit::HttpReply query(const peerkit::HttpRequestView& request);
    peerkit::HttpReply update(const peerkit::HttpRequestView& request);

private:

    std::mutex m_mutex;
    PriceReminderFaults m_faults;
    // token "|" code -> the four values and flags
    std::map<std::string, std::map<std::string, std::string>> m_reminders;
};

std::shared_ptr<PriceReminderService> setupPriceReminderPeer(peerkit::HttpPeer& peer);

} // namespace peerselfblock
