/*
 * Builds the surroundings in which the holder tests run: services that record what is asked of
 * them, a small table of securities, a real parent window and a holder with its view. SetUp
 * installs the services and resets the call log, MakeHolder then creates parent, dialog and view,
 * and Deliver sends linkage records to that dialog. The records are plain globals and the call log
 * is one shared object, so tests must run one after another. TearDown closes the windows first and
 * resets the services last.
 */
#include "HolderTestSupport.h"

#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "common/Convert.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/winuser.h"

namespace holder_test {

// Filled by the service lambdas further down and emptied by installTestServices, so a test sees
// just what happened since its own set-up.
std::map<std::string, int> moduleLookups;
std::map<std::string, std::string> storedClickHide;
std::map<int, int> storedGroups;
std::vector<std::string> userLogs;
std::vector<std::string> openedAddresses;
std::vector<std::string> messageBoxes;
int adPopups = 0;

// The log belongs to the test module and is reached through an untyped service pointer, so module
// and tests must be built with the same TestDiagramLog. A null answer throws, which spares the
// callers a check.
TestDiagramLog& diagramLog()
{
    auto* log = static_cast<TestDiagramLog*>(
        IModulePluginMgr::getInstance()->GetServiceObject("HolderTestDiagrams.CallLog", nullptr));
    if (!log)
        throw std::runtime_error("the test module of diagrams is not in bin/");
    return *log;
}

// Without a name the short name is made from the code: "600004" becomes "N600004".
common::CodeProperty security(int kind, int market, const std::string& code, const std::string& name)
{
    common::CodeProperty property;
    property.codeId = common::CodeID(kind, market, code);
    property.shortName = name.empty() ? "N" + code : name;
    return property;
}

namespace {

// Built once, at the first use. The code "000001" stands in it twice, as kind 0 in market 1 and as
// kind 2 in market 0, so a lookup has to compare the whole CodeID.
const std::vector<common::CodeProperty>& table()
{
    static const std::vector<common::CodeProperty> all = {
        security(0, 0, "600000", "浦发银行"), security(0, 0, "600004"), security(0, 0, "600006"),
        security(0, 1, "000001", "平安银行"), security(2, 0, "000001", "上证指数"), security(2, 1, "399001"),
        security(2, 0, "000016"), security(2, 0, "000300"), security(2, 0, "000905"),
        security(1, 0, "510050"), security(4, 6, "880001"), security(0, 2, "430001"),
    };
    return all;
}

} // namespace

// Reads the layout file from the source folder and converts it from UTF-8 to GBK. A missing file
// raises no error here: the text just stays empty.
std::string builtinLayouts()
{
    std::ifstream file(testpaths::sourceFolder("/lang/resources/xml/3154-diagramlayout.xml"));
    std::ostringstream text;
    text << file.rdbuf();
    return Convert::utf8_2_gbk(text.str());
}

// Starts from reset services and empty records, then sets the answers. The main window is kept as
// a bare pointer, so it must outlive the services; a fixture holds it as a member and resets them
// in TearDown.
void installTestServices(FakeMainWnd* mainWnd)
{
    using namespace holder;
    resetServices();
    moduleLookups.clear();
    storedClickHide.clear();
    storedGroups.clear();
    userLogs.clear();
    openedAddresses.clear();
    messageBoxes.clear();
    adPopups = 0;
    Services& s = services();
    s.mainWnd = [mainWnd] { return static_cast<IMainWnd*>(mainWnd); };
    s.keyboard = [] { return nullptr; };
    // Every id that does not begin with "Missing" gets the same test module, so "Quoteboard" and
    // "Candleview" both lead to its diagrams. The count goes up before the outcome is known and so
    // includes failed lookups.
    s.moduleHandle = [](const std::string& id) -> void* {
        ++moduleLookups[id];
        if (id.rfind("Missing", 0) == 0)
            return nullptr;
        IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
        if (!plugins->LoadModule("HolderTestDiagrams"))
            return nullptr;
        return plugins->GetModuleHandle("HolderTestDiagrams");
    };
    // The output is written on a match only; for an unknown code it keeps what the caller had in
    // it.
    s.codeProperty = [](const common::CodeID& code, common::CodeProperty& out) {
        for (const auto& property : table())
            if (property.codeId == code) {
                out = property;
                return true;
            }
        return false;
    };
    // Lists in table order and answers true even when nothing fits. Kind 2 gives five entries,
    // beginning with 000001 and 399001.
    s.codeList = [](int kind, std::vector<common::CodeProperty>& out) {
        out.clear();
        for (const auto& property : table())
            if (property.codeId.kind == kind)
                out.push_back(property);
        return true;
    };
    // A key never stored answers an empty string, or group 0 in the getter below. Reading it also
    // adds that empty entry to the map.
    s.clickHideGet = [](const std::string& key) { return storedClickHide[key]; };
    s.clickHideSet = [](const std::string& key, const std::string& value) { storedClickHide[key] = value; };
    s.activeGroupGet = [](int key) { return storedGroups[key]; };
    s.activeGroupSet = [](int key, int group) { storedGroups[key] = group; };
    s.layoutResource = [](unsigned id) { return id == 3154 ? builtinLayouts() : std::string(); };
    s.edition = [] { return 0; };
    s.systemInt = [](const std::string&, int value) { return value; };
    s.url = [](const std::string& key) { return key == "ZNJPURL" ? std::string("https://example.test/") : std::string(); };
    s.productInfo = [](std::string&, std::string&) { return false; };
    // Joins the event and its values with bars: "open" with "a" and "b" is kept as "open|a|b".
    s.userLog = [](const std::string& event, const std::vector<std::string>& values) {
        std::string line = event;
        for (const auto& value : values)
            line += "|" + value;
        userLogs.push_back(line);
    };
    s.openExternal = [](const std::string& address) {
        openedAddresses.push_back(address);
        return true;
    };
    s.showAdPopup = [] { ++adPopups; };
    s.messageBox = [](const std::string& text, const std::string& caption) { messageBoxes.push_back(caption + ":" + text); };
    // A test that needs one of these sets it after this call, which would otherwise clear it
    // again.
    s.toolBar = nullptr;
    s.sundry = nullptr;
    s.infopop = nullptr;
    s.account = nullptr;
}

HWND makeParent(int width, int height)
{
    // The static registers the window class once per process, as a second registration under the
    // same name would fail. Later calls check the stored result.
    static const bool registered = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "HolderTestParent";
        return ::RegisterClass(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    // A visible top-level window, because IsWindowVisible answers false for the children of a
    // hidden parent.
    return ::CreateWindowEx(0, "HolderTestParent", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                            nullptr, nullptr, nullptr, nullptr);
}

void HolderFixture::SetUp()
{
    installTestServices(&mainWnd);
    // Counters and memories that are static would otherwise carry over from the test before; the
    // view id test counts on 1000.
    holder::CDlgPanehost::NextViewId() = 1000;
    holder::CDiagramView::ResetUsageMemory();
    diagramLog().clear();
    // These settings live in the shared log and outlast a test, so a veto or a taken key left
    // behind would change the next one.
    diagramLog().vetoLeave.clear();
    diagramLog().takeKeys.clear();
    diagramLog().takeWheel.clear();
    diagramLog().logDrawing = false;
}

// The holder goes before its parent: destroying the parent first would take the child window with
// it, and the holder deletes itself when its window ends.
void HolderFixture::TearDown()
{
    if (holder && ::IsWindow(holder->GetSafeHwnd()))
        holder->DestroyWindow(); // the holder deletes itself
    holder = nullptr;
    if (parent)
        ::DestroyWindow(parent);
    parent = nullptr;
    holder::createdDiagrams().clear();
    holder::resetServices();
}

// The result is null when no view was made, as with an empty view class. Parent, holder and
// parameters stay in the fixture for later calls and for TearDown.
holder::CDiagramViewBase* HolderFixture::MakeHolder(const std::string& viewClass, const std::string& layoutName,
                                                    int width, int height, const std::string& code, int type)
{
    parent = makeParent(width, height);
    holder = new holder::CDlgPanehost(CWnd::FromHandle(parent), 1);
    EXPECT_TRUE(holder->CreateHolder(CWnd::FromHandle(parent)));
    // Sized before SetBizContext, so that the view is built in a holder that already has its final
    // size.
    holder->MoveWindow(0, 0, width, height, TRUE);
    param.Set("ViewClassName", viewClass);
    param.Set("LayoutName", layoutName);
    // Without a code neither Code nor Type is set, so the type argument has no effect then.
    if (!code.empty()) {
        param.Set("Code", code);
        param.Set("Type", std::to_string(type));
    }
    holder->SetBizContext(&mainWnd, &layout, &param);
    return holder->View();
}

// Needs a holder made by MakeHolder. The record is sent, not posted, so the holder's handler has
// run when this returns.
void HolderFixture::Deliver(int msgId, const std::vector<std::pair<std::string, std::string>>& pairs,
                            const common::CodeID* code)
{
    auto* record = new CLinkageParam(msgId);
    for (const auto& [key, value] : pairs)
        record->AddParam(key, value);
    if (code)
        record->addParamCodeID(*code);
    // Set before sending, because this function does not release the record itself afterwards.
    record->SetRelease(1);
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1001, WPARAM(record), 0);
}

std::string HolderFixture::LayerName()
{
    // Empty both before MakeHolder and for a holder without a view.
    return holder && holder->View() ? holder->View()->CurrentLayerName() : std::string();
}

// For work that was posted to the queue; messages sent directly need no pumping.
void HolderFixture::Pump() { platform::pumpMessages(); }

} // namespace holder_test
