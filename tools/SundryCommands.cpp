#include "SundryCommands.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "common/LinkageParam.h"
#include "config/IMiscellanyCfg.h"
#include "host/IMainWnd.h"
#include "platform/winctrl.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"

namespace tools {

namespace {

constexpr UINT kPrintSetupCommand = 57606;
constexpr int kOpenQuoteReportMessage = 10003;

CWnd* mainFrame(CommandHost&) { return nullptr; } // a null parent means the main frame to every slot

// "a@@@b@@@@@@c" → a, b, c: empty parts are dropped, so a doubled separator moves the next part
// forward.
std::vector<std::string> splitParts(const std::string& joined)
{
    std::vector<std::string> parts;
    const std::string separator = "@@@";
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = joined.find(separator, start);
        const std::string part = joined.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!part.empty())
            parts.push_back(part);
        if (at == std::string::npos)
            break;
        start = at + separator.size();
    }
    return parts;
}

void openBlock(ISundry& sundry, CommandHost& host)
{
    std::string name;
    if (!sundry.SelectBlock(name, mainFrame(host)))
        return;
    IMainWnd* main = host.mainWindow();
    if (!main)
        return;
    CLinkageParam linkage(kOpenQuoteReportMessage);
    linkage.AddParam("diagram_layout_name", "QuoteReport");
    linkage.AddParam("diagram_msg_id", "1002");
    linkage.AddParam("block_name", name);
    main->SendLinkage(kOpenQuoteReportMessage, &linkage, 0, 0);
}

void openTrade(const std::string& param, CommandHost& host)
{
    const std::vector<std::string> parts = splitParts(param);
    // Fewer than four parts name no programme to start.
    if (parts.size() < 4)
        return;
    host.launchTradeClient(std::atoi(parts[0].c_str()), parts[1], parts[2], parts[3]);
}

void openDefaultTrade(ISundry& sundry, CommandHost& host)
{
    std::string name;
    std::string path;
    int cell = 0;
    IMxMiscellany* miscellany = host.miscellany();
    if (miscellany && miscellany->GetDefaultIndependentTrade(1, name, path, cell)) {
        host.launchTradeClient(1, name, path, "cellid=" + std::to_string(cell));
        return;
    }
    sundry.ShowTradeClientLauncher(nullptr);
}

void clearHistoryData(ISundry& sundry, CommandHost& host)
{
    if (!sundry.IsDownloading())
        return;
    IMainWnd* main = host.mainWindow();
    // The shipped string table holds another text under 10408: this one is the command's own.
    host.systemMessageBox(main ? main->GetHwnd() : nullptr, "数据下载还未完成，请取消后再试！",
                          host.text(10064, "system", "提示"), MB_ICONINFORMATION);
}

} // namespace

void dispatchCommand(const char* command, const char* param, ISundry& sundry, CommandHost& host)
{
    if (!command)
        return;
    std::string name = command;
    // The plug-in manager hands the command without the module id; the joined form is taken too.
    const std::string module = "ZelTools.";
    if (name.rfind(module, 0) == 0)
        name.erase(0, module.size());
    const std::string parameter = param ? param : "";

    using Action = void (*)(ISundry&, CommandHost&, const std::string&);
    static const std::map<std::string, Action> table = {
        {"OpenBlock", [](ISundry& s, CommandHost& h, const std::string&) { openBlock(s, h); }},
        {"OpenCalc", [](ISundry& s, CommandHost&, const std::string&) { s.ShowCalculator(); }},
        {"PrintSetting",
         [](ISundry&, CommandHost& h, const std::string&) {
             if (IMainWnd* main = h.mainWindow())
                 ::PostMessage(main->GetHwnd(), WM_COMMAND, kPrintSetupCommand, 0);
         }},
        {"DataBrowser", [](ISundry&, CommandHost& h, const std::string&) { h.openDataBrowser(); }},
        {"OpenBlockCalc", [](ISundry& s, CommandHost&, const std::string&) { s.ShowBlockCalc(nullptr); }},
        {"OpenSystemSet",
         [](ISundry& s, CommandHost&, const std::string&) { s.ShowSystemSettings(0, nullptr); }},
        {"UploadLog", [](ISundry& s, CommandHost&, const std::string&) { s.UploadLog(); }},
        {"OpenUserDefinedMgr", [](ISundry& s, CommandHost&, const std::string&) { s.ShowUserDataMgr(); }},
        {"OpenCatchScreen", [](ISundry& s, CommandHost&, const std::string&) { s.CaptureScreen(); }},
        {"OpenUserFeedBack", [](ISundry& s, CommandHost&, const std::string&) { s.ShowUserFeedback(0, 0); }},
        {"OpenWarningSystem", [](ISundry& s, CommandHost&, const std::string&) { s.ShowWarningSystem(SW_SHOW); }},
        {"OpenIntellCustSer", [](ISundry& s, CommandHost&, const std::string&) { s.OpenCustomerService(true); }},
        {"TradeSetting",
         [](ISundry& s, CommandHost&, const std::string&) { s.ShowTradeClientLauncher(nullptr); }},
        {"OpenTrade", [](ISundry&, CommandHost& h, const std::string& p) { openTrade(p, h); }},
        {"OpenDefaultTrade", [](ISundry& s, CommandHost& h, const std::string&) { openDefaultTrade(s, h); }},
        {"DownLoadData", [](ISundry& s, CommandHost&, const std::string&) { s.ShowDownloadData({}, SW_SHOW); }},
        {"ClearHisData", [](ISundry& s, CommandHost& h, const std::string&) { clearHistoryData(s, h); }},
        {"ClipboardMonitor", [](ISundry& s, CommandHost&, const std::string&) { s.ToggleClipboardMonitor(); }},
        {"OpenFontSetting", [](ISundry& s, CommandHost&, const std::string&) { s.ShowFontScaleSetting(); }},
    };
    const auto found = table.find(name);
    if (found != table.end())
        found->second(sundry, host, parameter);
}

} // namespace tools
