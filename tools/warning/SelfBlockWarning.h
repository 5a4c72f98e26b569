// "自选股预警": four price reminders of one watch-list security kept on the watch-list service
// ("SelfUrl"): a rise and a fall since the open in %, an upper and a lower price. The dialog
// reads them when it opens and sends the new ones on "确定".
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kStockWarningTemplateId = 10036;
// Check box, edit, unit of each reminder in order: rise, fall, upper price, lower price.
inline constexpr int kReminderChecks[4] = {10432, 10330, 10255, 10174};
inline constexpr int kReminderEdits[4] = {10106, 10107, 10104, 10105};

struct PriceReminders {
    std::array<std::string, 4> values; // upRange, dropRange, upPrice, dropPrice
    std::array<int, 4> flags{};        // their flags
};

// "600000.SH": the code text and the market's suffix (SH, SZ, BJ); empty for another market.
std::string ReminderSecurity(const common::CodeID& code);
// A value the service takes: digits with at most one ".", not empty.
bool ReminderValueValid(const std::string& value);
std::string UrlEncoded(const std::string& text);
std::string ReminderQueryPath(const std::string& token, const std::string& security);
// The set request; values of unchecked boxes are sent as flag 0 only. False when a checked
// value is not a number.
bool ReminderSetPath(const std::string& token, const std::string& security, const std::array<bool, 4>& checked,
                     const std::array<std::string, 4>& values, std::string& path);
// The query's answer: the whole body is JSON and its member "preData" an object; false (and
// nothing changed) otherwise.
bool ParseReminderReply(const std::string& body, PriceReminders& reminders);
// The set request's answer: a JSON body whose "code" is 200.
bool ReminderSetSucceeded(const std::string& body);
// Whether the token may travel in a plain query to this service: over https or to loopback.
bool TokenMayGoTo(const std::string& selfUrl);

class CSelfBlockWarning : public CDialog {
public:
    // The watch-list service answer of a GET path (empty on failure); a message box.
    using Get = std::function<std::string(const std::string& path)>;
    using Box = std::function<void(HWND dialog, const std::string& text, UINT type)>;

    CSelfBlockWarning(const std::vector<common::CodeProperty>& securities, CWnd* owner);

    Get m_get;
    Box m_box;
    std::function<std::string()> m_token;
    const PriceReminders& Read() const { return m_read; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<common::CodeProperty> m_securities;
    PriceReminders m_read;
};

// The dialog over the owner with the client's service: the "SelfUrl" setting, the plain GET,
// the account manager's token.
int runSelfBlockWarning(const std::vector<common::CodeProperty>& securities, CWnd* owner);

} // namespace tools
