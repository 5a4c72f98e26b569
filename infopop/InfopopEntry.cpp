// The plug-in entry family of the browser dialogs module.
#include <cstring>

#include "DrawQuoteBrowser.h"
#include "InfopopService.h"
#include "datacenter/IMessages.h"
#include "infopop/DlgCefPopMgr.h"
#include "modhost/PluginEntry.h"

namespace {
infopop::CInfopop* service = nullptr;
}

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(infopop::logger(), "Infopop");
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(infopop::logger(), "Infopop");
    delete service;
    service = nullptr;
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    if (!name || std::strcmp(name, "MainInterface") != 0)
        return nullptr;
    if (!service)
        service = new infopop::CInfopop;
    return static_cast<IInfopop*>(service);
}

// After the login the main program asks for these once: the pending questionnaire and the
// agreement reminders show modally; nothing is handed back.
QUORVIN_PLUGIN_EXPORT IBizWindow* GetEntityInstance(const char* name, HWND /*parent*/)
{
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

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* /*command*/, const char* /*param*/) {}

// 1: the main frame closes: the page of the latest quote browser diagram closes first.
QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    if (code == 1)
        if (infopop::CDrawQuoteBrowser* diagram = infopop::CDrawQuoteBrowser::latest())
            diagram->CloseCurrent();
    return 1;
}
