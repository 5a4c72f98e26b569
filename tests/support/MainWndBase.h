// A main window for tests: every operation answers as a main window with no panels, pages or
// timers does; a test double overrides only what its test looks at.
#pragma once

#include <string>
#include <vector>

#include "host/IMainWnd.h"

namespace quorvin_test {

// Gives code under test a main window to call without creating a real one. The answers are
// constants (zero, false, null or an empty string) and the class has no fields, so calls can come
// in any order and leave no trace. Listeners, sinks and window handles passed in are not stored,
// which means nothing is ever called back through them and their lifetime is of no concern here. A
// double that has to report or deliver something must keep that state itself.
class CMainWndBase : public IMainWnd {
public:
    virtual ~CMainWndBase() = default;
    // Opening a panel is not remembered: IsPanelOpen and IsPanelVisible still return 0 for the
    // same names afterwards.
    int ShowPanel(std::string, int, std::string) override { return 0; }
    int ClosePanel(std::string, std::string) override { return 0; }
    int IsPanelInDocumentArea(std::string, std::string) override { return 0; }
    int IsPanelVisible(std::string, std::string) override { return 0; }
    int IsPanelActive(std::string, std::string) override { return 0; }
    int IsPanelOpen(std::string, std::string) override { return 0; }
    int IsPanelPopup(std::string, std::string) override { return 0; }
    int AddLinkageListener(int, IBizWindow*) override { return 0; }
    int RemoveLinkageListener(int, IBizWindow*) override { return 0; }
    // The linkage parameter is not read and reaches no listener, including those passed to
    // AddLinkageListener.
    int SendLinkage(int, CLinkageParam*, LPARAM, int) override { return 0; }
    int ExecuteCommand(const std::string&, const std::string&, const std::string&) override { return 0; }
    int IsFullScreen() override { return 0; }
    int ToggleFullScreen() override { return 0; }
    // Code that creates a child window or posts a message through this handle gets null, so a test
    // of such code has to override this with a real window.
    HWND GetHwnd() override { return nullptr; }
    HICON LoadMainIcon() override { return nullptr; }
    void GoHome() override {}
    std::string GetProductName() override { return {}; }
    int AddFollowerWindow(HWND) override { return 0; }
    int RemoveFollowerWindow(HWND) override { return 0; }
    int IsStartupDone() override { return 0; }
    int AddClockListener(IClockListener*, int) override { return 0; }
    void RemoveClockListener(IClockListener*) override {}
    // Both timer calls return 0 every time, so two timers cannot be told apart by their results,
    // and RemoveTimer(0) then returns false. No sink is ever fired; a test drives its sink
    // directly.
    int AddTimeOfDayTimer(ITimerSink*, int, int, int) override { return 0; }
    int AddIntervalTimer(ITimerSink*, int) override { return 0; }
    bool RemoveTimer(int) override { return false; }
    bool GoBack() override { return false; }
    void Restart(int) override {}
    void SetF10Target(std::string, int, std::string) override {}
    int IsF10WindowVisible() override { return 0; }
    void SetCurrentTabCaption(std::string) override {}
    std::string GetCurrentTabCaption() override { return {}; }
    void SetCurrentMenuCaption(std::string) override {}
    std::string GetCurrentMenuCaption() override { return {}; }
    // The value is dropped: SetTopBarShown(1) followed by IsTopBarShown() gives 0. The bottom bar
    // and the two captions behave alike.
    void SetTopBarShown(int) override {}
    int IsTopBarShown() override { return 0; }
    void SetBottomBarShown(int) override {}
    int IsBottomBarShown() override { return 0; }
    int CreateFiveQuoteWindow() override { return 0; }
    void SetFiveQuoteSize(int, int) override {}
    void SetFiveQuotePos(int, int) override {}
    void SetCurrentBusinessWindow(std::string) override {}
    void SetFiveQuoteForBusinessWindow(std::string, int) override {}
    void ShowFiveQuoteForCurrent() override {}
    void HideFiveQuote() override {}
    void CloseFiveQuoteByUser() override {}
    void SetFiveQuoteValue(int) override {}
    void SetFiveQuoteField(int, std::string) override {}
    int ShowGuideImages(const std::vector<std::string>&) override { return 0; }
};

} // namespace quorvin_test
