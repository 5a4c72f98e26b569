// A small main window for tests: panels by name, the linkage records and commands it receives,
// in the main window service's slot order.
#pragma once

#include <string>
#include <vector>

#include "common/LinkageParam.h"
#include "host/IMainWnd.h"

class RecordingMainWnd : public IMainWnd {
public:
    int ShowPanel(std::string name, int type, std::string owner) override
    {
        shows.push_back(name + "/" + std::to_string(type) + "/" + owner);
        if (!canShow)
            return 0;
        open = active = true;
        return 1;
    }
    int ClosePanel(std::string, std::string) override { return 0; }
    int IsPanelInDocumentArea(std::string, std::string) override { return 0; }
    int IsPanelVisible(std::string, std::string) override { return open; }
    int IsPanelActive(std::string, std::string) override { return active; }
    int IsPanelOpen(std::string, std::string) override { return open; }
    int IsPanelPopup(std::string, std::string) override { return 0; }
    int AddLinkageListener(int, IBizWindow*) override { return 0; }
    int RemoveLinkageListener(int, IBizWindow*) override { return 0; }
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) override
    {
        sent.push_back({msgId, *param, static_cast<int>(extra), post});
        return 0;
    }
    int ExecuteCommand(const std::string& module, const std::string& command,
                       const std::string& parameter) override
    {
        commands.push_back(module + "." + command + "(" + parameter + ")");
        return 0;
    }
    int IsFullScreen() override { return 0; }
    int ToggleFullScreen() override { return 0; }
    HWND GetHwnd() override { return nullptr; }
    HICON LoadMainIcon() override { return nullptr; }
    void GoHome() override {}
    std::string GetProductName() override { return {}; }
    int AddFollowerWindow(HWND) override { return 0; }
    int RemoveFollowerWindow(HWND) override { return 0; }
    int IsStartupDone() override { return 1; }
    int AddClockListener(IClockListener*, int) override { return 0; }
    void RemoveClockListener(IClockListener*) override {}
    int AddTimeOfDayTimer(ITimerSink*, int, int, int) override { return -1; }
    int AddIntervalTimer(ITimerSink*, int) override { return -1; }
    bool RemoveTimer(int) override { return false; }
    bool GoBack() override { return false; }
    void Restart(int) override {}
    void SetF10Target(std::string, int, std::string) override {}
    int IsF10WindowVisible() override { return 0; }
    void SetCurrentTabCaption(std::string) override {}
    std::string GetCurrentTabCaption() override { return {}; }
    void SetCurrentMenuCaption(std::string) override {}
    std::string GetCurrentMenuCaption() override { return {}; }
    void SetTopBarShown(int) override {}
    int IsTopBarShown() override { return 1; }
    void SetBottomBarShown(int) override {}
    int IsBottomBarShown() override { return 1; }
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

    struct Sent {
        int msgId;
        CLinkageParam record;
        int extra, post;
    };
    bool open = false, active = false, canShow = true;
    std::vector<std::string> shows;
    std::vector<Sent> sent;
    std::vector<std::string> commands;
};

