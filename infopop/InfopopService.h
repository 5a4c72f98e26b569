// The service "Infopop.MainInterface" of the browser dialogs plug-in.
#pragma once

#include "infopop/IInfopop.h"
#include "journaler/MxLogger.h"

class IMxInterfaceMng;

namespace infopop {

CMxLoggerWrapper& logger();
IMxInterfaceMng* configuration();

class CInfopop final : public IInfopop {
public:
    void ShowWebDialog(HWND parent, const std::string& title, const std::string& address) override;
    // The F10 window and the second page window are other windows of the plug-in, not built
    // yet: their operations do nothing, as when the service is missing.
    void DestroyF10Window() override {}
    void CreateF10Window(HWND, int) override {}
    void Reserved3() override {}
    void MoveF10Window(int, int, int, int, int, UINT) override {}
    void SetF10Address(const std::string&) override {}
    void ShowF10Window(int) override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void MoveSecondPage(int, int, int, int, UINT) override {}
    void InitBrowserRuntime() override;
    void ShutdownBrowserRuntime() override;
};

} // namespace infopop
