/*
 * Shows a dialog with four price reminders for one security, reads the stored ones from a server
 * and sends back the user's choice. runSelfBlockWarning supplies m_token and m_get before DoModal,
 * because OnInitDialog already queries through them. OnOK builds its request with ReminderSetPath
 * and judges the reply with ReminderSetSucceeded. Both handlers use only the first entry of
 * m_securities. The index 0 to 3 ties together controls, labels, JSON keys, flags and values, so
 * their order must agree everywhere.
 */
#include "SelfBlockWarning.h"

#include <json/json.h>

#include <memory>

#include "common/JsonText.h"
#include "SundryServices.h"
#include "common/PlainHttp.h"
#include "common/Url.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "platform/dialogtemplate.h"
#include "userkeep/LoginAccount.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

// These names serve both as query parameters when saving and as JSON members when reading, so a
// changed name affects both directions.
const char* const kValueKeys[4] = {"upRange", "dropRange", "upPrice", "dropPrice"};
const char* const kFlagKeys[4] = {"upRangeFlag", "dropRangeFlag", "upPriceFlag", "dropPriceFlag"};

const platform::DialogTemplate& reminderTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kStockWarningTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 200;
        d.cy = 128;
        d.caption = "自选股预警";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        const char* texts[4] = {"开盘后涨幅超过", "开盘后跌幅超过", "股价上涨达到或高于", "股票下跌达到或低于"};
        const char* units[4] = {"%", "%", "元", "元"};
        d.items.push_back({-1, "Button", "股价提醒", 7, 5, 186, 94, BS_GROUPBOX, 0});
        for (int at = 0; at < 4; ++at) {
            // The rows start at 20, 39, 58 and 77 dialog units; the edit field sits one unit
            // higher and the unit label one lower to line up with the text.
            const short y = short(20 + at * 19);
            d.items.push_back({kReminderChecks[at], "Button", texts[at], 14, y, 86, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0});
            d.items.push_back({kReminderEdits[at], "Edit", "", 104, short(y - 1), 64, 13,
                               WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0});
            d.items.push_back({-1, "Static", units[at], 172, short(y + 1), 16, 10, SS_LEFT, 0});
        }
        d.items.push_back({IDOK, "Button", "确定", 86, 106, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0});
        d.items.push_back({IDCANCEL, "Button", "取消", 143, 106, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0});
        return d;
    }();
    return t;
}

// Returns at most 255 bytes; longer input is cut.
std::string itemText(HWND dialog, int id)
{
    char text[256] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

} // namespace

// Code 600000 of Shanghai gives "600000.SH". Another market or an empty code gives an empty
// string, which the dialog treats as having no security.
std::string ReminderSecurity(const common::CodeID& code)
{
    const char* suffix = code.market == common::MARKET_SH   ? "SH"
                         : code.market == common::MARKET_SZ ? "SZ"
                         : code.market == common::MARKET_BJ ? "BJ"
                                                            : nullptr;
    return suffix && !code.code.empty() ? code.code + "." + suffix : std::string();
}

// Accepts digits with at most one point anywhere: "5", "5." and ".5" pass, while "", ".", "1.2.3",
// "-1" and "1e3" do not.
bool ReminderValueValid(const std::string& value)
{
    int digits = 0, points = 0;
    for (char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

std::string UrlEncoded(const std::string& text) { return CUrl::encode(text); }

std::string ReminderQueryPath(const std::string& token, const std::string& security)
{
    return "/prewarning/getPrewarningByClientId?token=" + UrlEncoded(token) + "&code=" + UrlEncoded(security);
}

// All four flags are always written on success, so a reminder that is not wanted is switched off
// by name. Row 0 checked with "5" and the rest unchecked adds
// "&upRange=5&upRangeFlag=1&dropRangeFlag=0&upPriceFlag=0&dropPriceFlag=0". A checked row without
// text also gets flag 0. When the result is false, path holds an unfinished text and must not be
// used.
bool ReminderSetPath(const std::string& token, const std::string& security, const std::array<bool, 4>& checked,
                     const std::array<std::string, 4>& values, std::string& path)
{
    path = "/prewarning/upPrewarning?token=" + UrlEncoded(token) + "&code=" + UrlEncoded(security);
    for (int at = 0; at < 4; ++at) {
        if (checked[at] && !values[at].empty()) {
            if (!ReminderValueValid(values[at]))
                return false;
            path += std::string("&") + kValueKeys[at] + "=" + UrlEncoded(values[at]) + "&" + kFlagKeys[at] + "=1";
        } else {
            path += std::string("&") + kFlagKeys[at] + "=0";
        }
    }
    return true;
}

namespace {

bool parseJson(const std::string& body, Json::Value& root)
{
    common::JsonReadOptions options;
    options.failIfExtra = true; // the whole body is the answer
    // The object test matters because JsonCpp allows access by member name only on an object or
    // null, and the callers do that next.
    return common::parseJsonText(body, root, options) && root.isObject();
}

} // namespace

bool ParseReminderReply(const std::string& body, PriceReminders& reminders)
{
    Json::Value root;
    if (!parseJson(body, root))
        return false;
    const Json::Value& data = root["preData"];
    if (!data.isObject())
        return false;
    // Filled apart from the caller's object, so a reply without preData changes nothing. A member
    // of the wrong type, such as a number where a string is expected, keeps its default.
    PriceReminders read;
    for (int at = 0; at < 4; ++at) {
        if (data[kValueKeys[at]].isString())
            read.values[at] = data[kValueKeys[at]].asString();
        if (data[kFlagKeys[at]].isInt())
            read.flags[at] = data[kFlagKeys[at]].asInt();
    }
    reminders = read;
    return true;
}

bool ReminderSetSucceeded(const std::string& body)
{
    Json::Value root;
    if (!parseJson(body, root))
        return false;
    const Json::Value& code = root["code"];
    // The code is accepted as a number or as a string; both 200 and "200" mean success.
    return (code.isInt() && code.asInt() == 200) || (code.isString() && code.asString() == "200");
}

bool TokenMayGoTo(const std::string& selfUrl)
{
    UrlParts parts;
    SplitUrl(selfUrl, parts);
    const bool https = selfUrl.rfind("https://", 0) == 0;
    const bool loopback = parts.host == "localhost" || parts.host.rfind("127.", 0) == 0 || parts.host == "[::1]";
    return https || loopback;
}

// Sets only the message box, which may be replaced or emptied. m_token and m_get stay empty unless
// assigned, and the handlers test them before use.
CSelfBlockWarning::CSelfBlockWarning(const std::vector<common::CodeProperty>& securities, CWnd* owner)
    : m_securities(securities)
{
    InitModalIndirect(reminderTemplate(), owner);
    m_box = [](HWND dialog, const std::string& text, UINT type) {
        ::MessageBox(dialog, text.c_str(), stringText(10064, "system", "提示").c_str(), type);
    };
}

BOOL CSelfBlockWarning::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    const std::string security = m_securities.empty() ? std::string() : ReminderSecurity(m_securities[0].codeId);
    const std::string token = m_token ? m_token() : std::string();
    // The query finishes before the rows are filled. Without a security, or with an empty or
    // unrecognised reply, m_read keeps what it had and the dialog still opens.
    if (!security.empty() && m_get) {
        const std::string body = m_get(ReminderQueryPath(token, security));
        if (!body.empty() && !ParseReminderReply(body, m_read))
            MXLOG_ERROR(logger(), "自选股预警 %s: 查询结果无法识别", security.c_str());
    }
    for (int at = 0; at < 4; ++at) {
        ::CheckDlgButton(m_hWnd, kReminderChecks[at], m_read.flags[at] > 0 ? BST_CHECKED : BST_UNCHECKED);
        ::SetDlgItemText(m_hWnd, kReminderEdits[at], m_read.values[at].c_str());
    }
    return TRUE;
}

void CSelfBlockWarning::OnOK()
{
    std::array<bool, 4> checked{};
    std::array<std::string, 4> values;
    bool anyChecked = false, anyGiven = false;
    for (int at = 0; at < 4; ++at) {
        checked[at] = ::IsDlgButtonChecked(m_hWnd, kReminderChecks[at]) == BST_CHECKED;
        // Text is read from checked rows only, so anyGiven means that at least one checked row has
        // text; input in an unchecked row is ignored.
        if (checked[at])
            values[at] = itemText(m_hWnd, kReminderEdits[at]);
        anyChecked = anyChecked || checked[at];
        anyGiven = anyGiven || !values[at].empty();
    }
    const std::string security = m_securities.empty() ? std::string() : ReminderSecurity(m_securities[0].codeId);
    std::string path;
    // Refuses checked rows that are all empty, a missing security and a malformed number. No row
    // checked is valid and sends four zero flags, which cancels the reminders. Row 0 checked but
    // empty together with row 2 holding "10" also passes, and row 0 is sent as off.
    if ((anyChecked && !anyGiven) || security.empty() ||
        !ReminderSetPath(m_token ? m_token() : std::string(), security, checked, values, path)) {
        if (m_box)
            m_box(m_hWnd, "参数设置不正确！", MB_OK | MB_ICONWARNING);
        CDialog::OnOK(); // nothing is sent; the dialog closes as after every confirmation
        return;
    }
    // A missing m_get or an empty reply counts as not sent, so the user is told to try again.
    const bool sent = m_get && ReminderSetSucceeded(m_get(path));
    if (m_box) {
        if (sent)
            m_box(m_hWnd, anyGiven ? "设置成功!" : "取消设置成功！", MB_OK | MB_ICONINFORMATION);
        else
            m_box(m_hWnd, "本次设置未成功！请稍后重试...", MB_OK | MB_ICONQUESTION);
    }
    CDialog::OnOK();
}

int runSelfBlockWarning(const std::vector<common::CodeProperty>& securities, CWnd* owner)
{
    CSelfBlockWarning dialog(securities, owner);
    std::string selfUrl;
    IMxInterfaceMng* config = configuration();
    if (IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr)
        system->GetSelfChoiceUrl(selfUrl, 0);
    // Asked anew for each request, so the save uses the token valid at that moment rather than the
    // one from opening.
    dialog.m_token = [] {
        LoginUserInfo user;
        ILoginAccount* account = ILoginAccount::instance();
        if (account)
            account->GetUserInfo(user);
        return user.token;
    };
    dialog.m_get = [selfUrl](const std::string& path) -> std::string {
        if (selfUrl.empty()) {
            MXLOG_ERROR(logger(), "自选股预警: 没有SelfUrl设置");
            return {};
        }
        if (!TokenMayGoTo(selfUrl)) {
            MXLOG_ERROR(logger(), "自选股预警: SelfUrl既非https也非本机，令牌不发送");
            return {};
        }
        // The reminders are at the host and port of the setting; its path is not used.
        UrlParts parts;
        SplitUrl(selfUrl, parts);
        return HttpGetText(parts.host, path, parts.port);
    };
    return int(dialog.DoModal());
}

} // namespace tools
