// A small main window for tests: panels by name, the linkage records and commands it receives,
// in the main window service's slot order.
#pragma once

#include <string>
#include <vector>

#include "../../tests/support/MainWndBase.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"

class RecordingMainWnd : public quorvin_test::CMainWndBase {
public:
    int ShowPanel(std::string name, int type, std::string owner) override
    {
        // Noted before canShow is looked at, so a refused request is recorded too; ShowPanel("a",
        // 2, "b") adds a/2/b.
        shows.push_back(name + "/" + std::to_string(type) + "/" + owner);
        if (!canShow)
            return 0;
        // One pair of flags serves all panels: the queries below ignore the names they get, so
        // showing one panel makes every name report open and active.
        open = active = true;
        return 1;
    }
    int IsPanelVisible(std::string, std::string) override { return open; }
    int IsPanelActive(std::string, std::string) override { return active; }
    int IsPanelOpen(std::string, std::string) override { return open; }
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) override
    {
        // The record is copied out of *param, so it outlives the caller's object; param must not
        // be null, and extra is kept only as an int.
        sent.push_back({msgId, *param, static_cast<int>(extra), post});
        return 0;
    }
    int ExecuteCommand(const std::string& module, const std::string& command,
                       const std::string& parameter) override
    {
        commands.push_back(module + "." + command + "(" + parameter + ")");
        return 0;
    }
    int IsStartupDone() override { return 1; }
    // Both timer calls answer -1 and drop the sink, so nothing calls back from here.
    int AddTimeOfDayTimer(ITimerSink*, int, int, int) override { return -1; }
    int AddIntervalTimer(ITimerSink*, int) override { return -1; }
    int IsTopBarShown() override { return 1; }
    int IsBottomBarShown() override { return 1; }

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

