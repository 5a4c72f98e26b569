// The services the tools plug-in asks: the customer-service IM desk's assignment of a user
// (POST "/custom/im/getEmployee" under the API address "CustomService") and the user centre's
// message sound switch (GET "/web/usercenter/companyMessage/getIsOpenMusic?clientId=", under the
// web address "UserCenter"). The demo assigns every user the desk "demo-desk" and has the sound on.
// The watch list's price reminders (GET "/prewarning/getPrewarningByClientId?token=&code=" and
// "/prewarning/upPrewarning?token=&code=&upRange=&upRangeFlag=..." at the host and port of the
// setting "SelfUrl") are kept per token and security, in the state folder's document
// "price-reminders.json", so a restart of the peers gives them back.
#pragma once

#include <map>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/PeerState.h"

namespace peerhandlers {

constexpr const char* kReminderDocument = "price-reminders.json";

constexpr const char* employeePath = "/custom/im/getEmployee";
constexpr const char* soundSwitchPath = "/web/usercenter/companyMessage/getIsOpenMusic";
constexpr const char* reminderQueryPath = "/prewarning/getPrewarningByClientId";
constexpr const char* reminderSetPath = "/prewarning/upPrewarning";

// The four reminders of one security: rise and fall since the open in percent, upper and lower
// price; each a text with its flag (0: off).
struct PriceReminders {
    std::string upRange, dropRange, upPrice, dropPrice;
    int upRangeFlag = 0, dropRangeFlag = 0, upPriceFlag = 0, dropPriceFlag = 0;
};

// Faulty reminder answers a test can ask for.
struct ReminderFaults {
    bool noPreData = false;        // the query's answer has no "preData"
    bool preDataFirst = false;     // "preData" is not the last member
    bool codeOnlyInHeader = false; // the set answer's body code is 500, "200" only in a header
    bool bodyCode500 = false;      // the set answer's body code is 500
    int delayMs = 0;               // every reminder answer waits this long
};

class ToolsServiceState {
public:
    // Replies a test gives instead of the demo's (empty: the demo's).
    void setEmployeeReply(const std::string& reply);
    void setSoundReply(const std::string& reply);
    std::string employeeReply(const std::string& requestBody);
    std::string soundReply(const std::string& clientId);
    std::vector<std::string> employeeRequests() const;
    std::vector<std::string> soundClients() const;
    // The query's answer: {"code":200,"preData":{...}} (the object last, all off when unset).
    std::string reminderReply(const std::string& token, const std::string& code) const;
    void setReminders(const std::string& token, const std::string& code,
                      const PriceReminders& reminders);
    void setReminderFaults(const ReminderFaults& faults);
    ReminderFaults reminderFaults() const;
    // Whether the reminders of a token and security were ever set.
    bool hasReminders(const std::string& token, const std::string& code) const;
    // Keeps the reminders in that document of the state folder current now (none: memory
    // only): what it holds is taken at once and every change is written. A document that does
    // not read is put aside and the peer starts with no reminders.
    void keepReminders(const std::string& documentName = kReminderDocument);

private:
    void saveReminders() const; // under m_mutex
    std::unique_ptr<peerkit::PeerStateDocument> m_document;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, PriceReminders> m_reminders;
    ReminderFaults m_faults;
    std::string m_employee, m_sound;
    std::vector<std::string> m_employeeRequests, m_soundClients;
};

std::shared_ptr<ToolsServiceState> addToolsServiceRoutes(peerkit::HttpPeer& peer);
void registerToolsServicePeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
