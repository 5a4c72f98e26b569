// What a chosen menu entry or a pressed top button does: most entries are commands for a module,
// routed through the main window; a few menus close the floating F10 window first, the tool-bar
// and status-bar entries tell the main window that a bar changes, "openQuoteBrowser" entries open
// a page of the quote browser by linkage. Top buttons have fixed actions by id.
#include <dlfcn.h>

#include <filesystem>

#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "GrantRules.h"
#include "MenuMng.h"
#include "TopstripServices.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "config/IUrlMng.h"
#include "host/IMainWnd.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/Process.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/UserLog.h"

namespace topstrip {
namespace {

constexpr const char* kOwner = "public_owner";
constexpr const char* kF10 = "quote_f10_browse";

void postQuoteBrowserPage(IMainWnd* main, const std::string& page)
{
    CLinkageParam record(1004);
    record.AddParam("toolbar_id", "openQuoteBrowser");
    record.AddParam("toolbar_option", page);
    record.SetRelease(1);
    main->SendLinkage(1004, &record, 0, 1);
}

// "Module.Command" split at the last point.
void routeJoined(IMainWnd* main, const std::string& joined)
{
    const size_t dot = joined.rfind('.');
    main->ExecuteCommand(joined.substr(0, dot), dot == std::string::npos ? "" : joined.substr(dot + 1), "");
}

// The flip of a bar entry of the tools menu: the new stored flag, the main window told, the
// F10 window's panel told with the shown or hidden code.
void flipBar(IMainWnd* main, CMenuItem& item, bool toolBar, int shownCode, int hiddenCode)
{
    item.checked = item.checked ? 0 : 1;
    if (toolBar)
        main->SetTopBarShown(item.checked);
    else
        main->SetBottomBarShown(item.checked);
    main->ShowPanel(kF10, item.checked ? shownCode : hiddenCode, kOwner);
}

} // namespace

void CDlgMenuBar::RouteCommand(const CMenuItem& item)
{
    if (IMainWnd* main = Main())
        main->ExecuteCommand(item.module, item.command, item.extra);
}

void CDlgMenuBar::OnMenuChosen(UINT commandId)
{
    if (commandId == 0 || m_openMenu < 0 || size_t(m_openMenu) >= m_menus.size())
        return;
    CMenuPopupInfo* menu = m_menus[size_t(m_openMenu)];
    auto found = menu->items.find(uint16_t(commandId));
    if (found == menu->items.end() || !found->second)
        return;
    CMenuItem& item = *found->second;
    IMainWnd* main = Main();
    if (!main)
        return;
    main->SetCurrentMenuCaption(menu->caption);
    const std::string& title = menu->caption;
    if (title == "报价(&Q)" || title == "资讯(&I)") {
        main->ShowPanel(kF10, 3, kOwner);
    } else if (title == "分析(&T)") {
        static const char* const keepF10[] = {"历史回忆", "江恩正方", "江恩六角", "星空图"};
        bool keep = false;
        for (const char* caption : keepF10)
            keep = keep || item.caption == caption;
        if (!keep)
            main->ShowPanel(kF10, 3, kOwner);
    } else if (title == "工具(&O)") {
        // The auto-hide entry's flag runs opposite to the tool bar being shown.
        if (item.caption == "自动隐藏工具栏") {
            item.checked = item.checked ? 0 : 1;
            main->SetTopBarShown(item.checked ? 0 : 1);
            main->ShowPanel(kF10, item.checked ? 7 : 6, kOwner);
        } else if (item.caption == "工具栏") {
            flipBar(main, item, true, 6, 7);
        } else if (item.caption == "状态栏") {
            flipBar(main, item, false, 8, 9);
        }
    }
    if (item.module != "openQuoteBrowser") {
        main->ExecuteCommand(item.module, item.command, item.extra);
        return;
    }
    if (ActivityIdFromName(item.caption) == 1) {
        if (IUserLog* log = IUserLog::instance())
            log->record("炒股大赛点击", {}, 1, "");
        IActivityMgr* activities = IActivityMgr::instance();
        IUrlMng* urls = m_config ? m_config->GetUrlMng() : nullptr;
        if (activities && urls && activities->UseStockContestUrl(1))
            if (const char* page = urls->GetWebUrl("STOCKCONTEST_TRADE_URL"))
                item.command = page;
    }
    postQuoteBrowserPage(main, item.command);
}

int CDlgMenuBar::HandleBtnDown(int id, int)
{
    IMainWnd* main = Main();
    HWND frame = main ? main->GetHwnd() : nullptr;
    auto panel = [main](const std::string& name, int type) {
        if (main)
            main->ShowPanel(name, type, kOwner);
    };
    const std::string trade = m_system ? m_system->GetTradeName() : std::string();
    auto embedPage = [&](int buttonId) {
        std::string page;
        GetTopButtonParam(buttonId, page);
        if (page.empty() || !main)
            return;
        panel(kF10, 3);
        main->ExecuteCommand("Infopop", "EmbedBrowser", page);
    };
    switch (id) {
    case 1:
        if (frame)
            ::PostMessage(frame, WM_SYSCOMMAND, kScClose, 0);
        break;
    case 2:
        if (frame)
            ::PostMessage(frame, WM_SYSCOMMAND, ::IsZoomed(frame) ? kScRestore : kScMaximize, 0);
        break;
    case 3:
        if (frame)
            ::PostMessage(frame, WM_SYSCOMMAND, kScMinimize, 0);
        if (m_frame && m_frame->m_hWnd)
            ::SendMessage(m_frame->m_hWnd, kShowAutoToolBar, 0, 0);
        break;
    case 4: {
        CMxMenuMng* manager = CMxMenuMng::Instance();
        if (!manager || manager->IsAutoHide())
            break;
        if (manager->IsToolBarShown()) {
            manager->HideToolBar();
            panel(kF10, 7);
        } else {
            panel(kF10, 6);
            manager->ShowToolBar();
        }
        UpdateMaxRestoreButton();
        break;
    }
    case 5:
        panel("quote_diagram", 1);
        if (main && main->IsPanelOpen(trade, kOwner)) {
            panel(trade, 3);
            panel(trade, 2);
        }
        break;
    case 7: {
        if (!main)
            break;
        const bool shown = main->IsPanelVisible("information", kOwner) != 0;
        if (!shown && main->IsPanelOpen(trade, kOwner) && main->IsPanelVisible(trade, kOwner)) {
            panel(trade, 3);
            panel(trade, 2);
            panel(trade, 1);
        }
        panel("information", shown ? 3 : 1);
        break;
    }
    case 8: {
        if (!main)
            break;
        const int kind = main->IsPanelVisible("iTP", kOwner) ? 3 : 1;
        panel("iTP", kind);
        if (main->IsPanelOpen(trade, kOwner))
            panel(trade, 3);
        break;
    }
    case 11: {
        // A program inside the install folder, started directly (never through a shell).
        std::string relative = m_system ? m_system->GetProgramPath() : std::string();
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        std::string utf8;
        if (relative.empty() || relative.find("..") != std::string::npos ||
            !platform::sys::gbkToUtf8(installFolder() + relative, utf8) ||
            !std::filesystem::is_regular_file(utf8))
            break;
        platform::sys::ProcessStart start;
        start.program = utf8;
        start.detach = true;
        std::string error;
        if (platform::sys::startProcess(start, &error) < 0)
            MXLOG_ERROR(logger(), "程序启动失败: %s", error.c_str());
        break;
    }
    case 12:
        if (main)
            routeJoined(main, "ZelTools.OpenDefaultTrade");
        break;
    case 13: {
        // The online service library, only as bin/Servline.so of the install folder.
        const std::string library = installFolder() + "bin/Servline.so";
        if (!std::filesystem::is_regular_file(library))
            break;
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            MXLOG_ERROR(logger(), "加载Servline.dll失败！");
            break;
        }
        using ServiceFn = void (*)(int, const char*);
        if (auto call = reinterpret_cast<ServiceFn>(::dlsym(handle, "CallServlineService"))) {
            char title[301] = {};
            if (frame)
                ::GetWindowText(frame, title, 300);
            const std::string text = title;
            const size_t dash = text.find('-');
            call(0, dash == std::string::npos ? "" : text.substr(0, dash).c_str());
        }
        ::dlclose(handle);
        break;
    }
    case 14:
        if (main)
            routeJoined(main, "Brokerlink.OpenHomesWeb");
        break;
    case 89:
        embedPage(89);
        break;
    case 90:
    case 92:
        SwitchTopButtonPair(0);
        embedPage(id);
        break;
    case 91: {
        std::string page;
        GetTopButtonParam(91, page);
        if (!page.empty() && main)
            postQuoteBrowserPage(main, page);
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace topstrip
