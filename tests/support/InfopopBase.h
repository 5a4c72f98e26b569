// The browser dialogs plug-in's service for tests: every operation does nothing; a test double
// overrides only what its test looks at.
#pragma once

#include "infopop/IInfopop.h"

namespace quorvin_test {

class CInfopopBase : public IInfopop {
public:
    void ShowWebDialog(HWND, const std::string&, const std::string&) override {}
    void DestroyF10Window() override {}
    void CreateF10Window(HWND, int) override {}
    int HasF10Browser() override { return 0; }
    void MoveF10Window(int, int, int, int, int, UINT) override {}
    void SetF10Address(const std::string&) override {}
    void ShowF10Window(int) override {}
    void DestroyF10Browser() override {}
    void AttachWindow(HWND) override {}
    void MoveSecondPage(int, int, int, int, UINT) override {}
    void InitBrowserRuntime() override {}
    void ShutdownBrowserRuntime() override {}
    void ReloadF10Page() override {}
};

} // namespace quorvin_test
