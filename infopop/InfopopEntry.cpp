// The plug-in entry family of the browser dialogs module.
#include <cstring>

#include "DialogQuorvinTool.h"
#include "DialogSiteBrowse.h"
#include "DrawQuoteBrowser.h"
#include "EmbedBrowserWnd.h"
#include "InfopopWindows.h"
#include "InfopopService.h"
#include "OwnWindowKeys.h"
#include "datacenter/IMessages.h"
#include "infopop/DlgCefPopMgr.h"
#include "modhost/PluginEntry.h"
#include "skin/VeneerApi.h"

namespace {
infopop::CInfopop* service = nullptr;
}

// The library's windows are drawn with the shipped skin: loaded when the plug-in starts,
// released when it ends.
QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(infopop::logger(), "Infopop");
    Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins");
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(infopop::logger(), "Infopop");
    delete service;
    service = nullptr;
    infopop::releaseWindows();
    UnstallVeneer();
    return 1;
}

// Keys and accelerators of the library's own dialogs (the F10 page's keys to the keyboard
// wizard, Escape in a page child, Enter in the live room).
QUORVIN_PLUGIN_EXPORT int DLLPreTranslateMsg(MSG* message)
{
    return infopop::preTranslateOwnWindows(message);
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    if (!name || std::strcmp(name, "MainInterface") != 0)
        return nullptr;
    if (!service)
        service = new infopop::CInfopop;
    return static_cast<IInfopop*>(service);
}

// The page windows of the layouts, and (asked for once after the login) the pending
// questionnaire and the agreement reminders, which show modally and hand nothing back.
QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND parent)
{
    if (name && std::strcmp(name, "WndSiteBrowse") == 0)
        return static_cast<IBizWindow*>(infopop::siteBrowser(parent));
    if (name && std::strcmp(name, "EmbedBrowser") == 0) {
        infopop::CEmbedBrowserWnd* window = infopop::embedBrowser(parent);
        return window ? static_cast<IBizWindow*>(window) : nullptr;
    }
    if (name && std::strcmp(name, "WndQuorvinTool") == 0) {
        // A new window per request.
        auto* tool = new infopop::CDialogQuorvinTool;
        if (!parent || !::IsWindow(parent) || !tool->CreateUnder(CWnd::FromHandle(parent))) {
            delete tool;
            return nullptr;
        }
        tool->ShowWindow(SW_SHOW);
        return static_cast<IBizWindow*>(tool);
    }
    IMessages* messages = name ? IMessages::instance() : nullptr;
    if (!messages)
        return nullptr;
    if (std::strcmp(name, "QuestionnaireDlg") == 0) {
        bool pending = false, modal = false;
        std::string address;
        if (messages->getQuestionnaire(pending, address, modal).success && pending && !address.empty())
            CDlgCefPopMgr().ShowQuestionnaireDlg(address, modal);
    } else if (std::strcmp(name, "CCMDlg") == 0) {
        AgreementFrameData data = messages->getAgreementFrame();
        if (!data.orders.empty())
            CDlgCefPopMgr().ShowAgreementFrame(data);
    }
    return nullptr;
}

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    return infopop::makeQuoteBrowserDiagram(name);
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char* param)
{
    if (command)
        infopop::runCommand(command, param ? param : "", infopop::runningServices());
}

// 1: the main frame closes: the page of the latest quote browser diagram closes first.
QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    if (code == 1)
        if (infopop::CDrawQuoteBrowser* diagram = infopop::CDrawQuoteBrowser::latest())
            diagram->CloseCurrent();
    return 1;
}
