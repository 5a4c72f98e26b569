// The tools plug-in's application object: owns the tools service from the module's load to its
// unload and carries out the "ZelTools" commands.
#pragma once

#include <memory>

#include "AutoPushInfoCenter.h"
#include "MessageCenter.h"
#include "SundryCommands.h"
#include "SundryObj.h"

namespace tools {

class CSundryApp : public CommandHost {
public:
    static CSundryApp& Instance();
    CSundryApp();

    CSundryObj& Service() { return m_service; }
    CMessageCenter& MessageCenter() { return *m_messageCenter; }
    CAutoPushInfoCenter& InfoCenter() { return m_infoCenter; }
    void ExitInstance();

    IMainWnd* mainWindow() override;
    IMxMiscellany* miscellany() override;
    void launchTradeClient(int type, const std::string& name, const std::string& path,
                           const std::string& cell) override;
    int systemMessageBox(HWND owner, const std::string& text, const std::string& caption,
                         UINT type) override;
    std::string text(int id, const char* group, const char* fallback) override;
    void openDataBrowser() override;

private:
    CSundryObj m_service;
    CAutoPushInfoCenter m_infoCenter;
    std::shared_ptr<CMessageCenter> m_messageCenter;
};

} // namespace tools
