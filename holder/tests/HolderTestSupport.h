// Test equipment of the holder tests: a recording main window, a layout panel and window that
// record listeners and linkage records, the test module of diagrams behind every module id, a
// small security table, a stored-state map, and a fixture that builds a holder with a view.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/support/MainWndBase.h"
#include "DiagramFactory.h"
#include "DiagramLayer.h"
#include "DiagramView.h"
#include "DlgPanehost.h"
#include "HolderParam.h"
#include "HolderServices.h"
#include "PageLayout.h"
#include "RegionNode.h"
#include "TestDiagramLog.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "host/IMainWnd.h"

namespace holder_test {

struct SentRecord {
    int msgId = 0;
    int post = 0;
    CLinkageParam record;
};

class FakeMainWnd : public quorvin_test::CMainWndBase {
public:
    std::vector<std::string> calls;
    std::vector<SentRecord> sent;
    std::map<std::string, int> visible;
    std::map<std::string, int> active;
    std::map<std::string, int> open;
    bool goBackAnswer = false;

    int ShowPanel(std::string name, int type, std::string owner) override
    {
        calls.push_back("ShowPanel " + name + " " + std::to_string(type) + " " + owner);
        visible[name] = type == 1;
        return 1;
    }
    int IsPanelVisible(std::string name, std::string) override { return visible[name]; }
    int IsPanelActive(std::string name, std::string) override { return active[name]; }
    int IsPanelOpen(std::string name, std::string) override { return open[name]; }
    int AddLinkageListener(int, IBizWindow*) override { return 1; }
    int RemoveLinkageListener(int, IBizWindow*) override { return 1; }
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM, int post) override
    {
        sent.push_back({msgId, post, param ? *param : CLinkageParam()});
        return 1;
    }
    int ExecuteCommand(const std::string& module, const std::string& command, const std::string& param) override
    {
        calls.push_back("ExecuteCommand " + module + " " + command + " " + param);
        return 1;
    }
    int ToggleFullScreen() override { calls.push_back("ToggleFullScreen"); return 1; }
    void GoHome() override { calls.push_back("GoHome"); }
    std::string GetProductName() override { return ""; }
    int IsStartupDone() override { return 1; }
    bool GoBack() override { calls.push_back("GoBack"); return goBackAnswer; }
    void SetCurrentTabCaption(std::string caption) override { calls.push_back("SetCurrentTabCaption " + caption); }
    std::string GetCurrentTabCaption() override { return ""; }
    std::string GetCurrentMenuCaption() override { return ""; }
    void SetCurrentBusinessWindow(std::string name) override { calls.push_back("SetCurrentBusinessWindow " + name); }
};

class FakeLayoutWindow : public ILayoutWindow, public ILayoutPanel {
public:
    std::vector<SentRecord> sent;
    std::multimap<int, IBizWindow*> listeners;
    int hostId = 7;

    ILayoutWindow* GetLayoutWindow() override { return this; }
    int ActivateWindow(IBizWindow*) override { return 1; }
    void TogglePane() override {}
    int OpenLayout(const std::string&, const std::string&, const std::string&, int, int) override { return 0; }
    int ResizeHost(int, int) override { return 0; }
    int AddLinkageListener(int msgId, IBizWindow* listener) override
    {
        listeners.emplace(msgId, listener);
        return 1;
    }
    int RemoveLinkageListener(int msgId, IBizWindow* listener) override
    {
        for (auto it = listeners.lower_bound(msgId); it != listeners.upper_bound(msgId); ++it)
            if (it->second == listener) {
                listeners.erase(it);
                return 1;
            }
        return 0;
    }
    std::string GetLayoutKeyOf(IBizWindow*) override { return "[public_owner]quote_diagram"; }
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM, int post) override
    {
        sent.push_back({msgId, post, param ? *param : CLinkageParam()});
        return 1;
    }
    int RegisterHotKey(int, int, int, IBizWindow*) override { return 0; }
    int UnregisterHotKey(int, int, IBizWindow*) override { return 0; }
    int GetHostId() override { return hostId; }
    int SetHostCaption(const std::string&) override { return 0; }
};

// The test module's log (the module is loaded through the plug-in manager).
TestDiagramLog& diagramLog();
// Puts test services in: every plain module id reaches the test module, except "Missing*".
// Counts the module lookups in moduleLookups.
void installTestServices(FakeMainWnd* mainWnd);
extern std::map<std::string, int> moduleLookups;
extern std::map<std::string, std::string> storedClickHide;
extern std::map<int, int> storedGroups;
extern std::vector<std::string> userLogs;
extern std::vector<std::string> openedAddresses;
extern std::vector<std::string> messageBoxes;
extern int adPopups;
// The security table of the tests: stocks 600000, 600004, 600006 (SH), 000001 (SZ), indexes
// 000001 (SH), 399001 (SZ), 000016, 000300, 000905 (SH), fund 510050, sector 880001 (market 6).
common::CodeProperty security(int kind, int market, const std::string& code, const std::string& name = "");
// The language library's built-in page layouts (resource 3154) as the plug-in manager gives them.
std::string builtinLayouts();

// A visible top-level window for holders and bars.
HWND makeParent(int width, int height);

// A parent window with a holder of the given view class and layout.
class HolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the holder; answers its view.
    holder::CDiagramViewBase* MakeHolder(const std::string& viewClass, const std::string& layout,
                                         int width = 1200, int height = 800, const std::string& code = "",
                                         int type = -1);
    holder::CDiagramView* PageView() { return dynamic_cast<holder::CDiagramView*>(holder->View()); }
    // Delivers a linkage record to the holder as the router does (message 2025).
    void Deliver(int msgId, const std::vector<std::pair<std::string, std::string>>& pairs,
                 const common::CodeID* code = nullptr);
    std::string LayerName();
    void Pump();

    FakeMainWnd mainWnd;
    FakeLayoutWindow layout;
    holder::CHolderParam param;
    HWND parent = nullptr;
    holder::CDlgPanehost* holder = nullptr;
};

} // namespace holder_test
