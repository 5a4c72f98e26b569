// The service "Infopop.MainInterface" of the browser dialogs plug-in.
#pragma once

#include "infopop/IInfopop.h"
#include "journaler/MxLogger.h"

class IMainWnd;
class IMxInterfaceMng;

namespace infopop {

CMxLoggerWrapper& logger();
IMxInterfaceMng* configuration();
// The host's main window service ("IMainWnd"), or null before the host registered it.
IMainWnd* hostMainWindow();

class CDlgCEFF10;

// Owns the one F10 window (made by operation 2, destroyed by 7 or 1) and keeps the attached
// window of operation 8. Operations on a window do nothing while it is missing.
class CInfopop final : public IInfopop {
public:
    ~CInfopop();
    void ShowWebDialog(HWND parent, const std::string& title, const std::string& address) override;
    void DestroyF10Window() override { DestroyF10Browser(); }
    void CreateF10Window(HWND parent, int reserved) override;
    int HasF10Browser() override;
    void MoveF10Window(int reserved, int x, int y, int width, int height, UINT flags) override;
    void SetF10Address(const std::string& address) override;
    void ShowF10Window(int show) override;
    void DestroyF10Browser() override;
    void AttachWindow(HWND window) override { m_attached = window; }
    void MoveSecondPage(int x, int y, int width, int height, UINT flags) override;
    void InitBrowserRuntime() override;
    void ShutdownBrowserRuntime() override;
    void ReloadF10Page() override;

    CDlgCEFF10* f10Window() const { return m_f10; }

private:
    CDlgCEFF10* f10WithWindow() const;
    CDlgCEFF10* m_f10 = nullptr;
    HWND m_attached = nullptr;
};

} // namespace infopop
