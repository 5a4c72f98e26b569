// The K-line chart's commands: the tool bar's items per view, kind and edition, the dispatch of
// clicked items, the display bits, the context menu's entries per view and kind, the keys, the
// keyboard wizard's messages and the selected bar. The language texts and the chart menu are the
// language library's own; the tools service, the edition and the configuration are scripted.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>

#include "../../tests/support/KLineTabBase.h"
#include "../../tests/support/RegionNodeBase.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "../../tests/support/SundryBase.h"
#include "../../tests/support/TestPaths.h"
#include "CLexipack.h"
#include "DrawBottom.h"
#include "ManagerTestSupport.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "common/ThreadPool.h"
#include "common/VersionDefine.h"
#include "config/IKLineTabCfg.h"
#include "config/IUserDataCfg.h"
#include "holder/IRegionNode.h"
#include "host/IToolBar.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"

using namespace candleview;
using managertest::RecordingWrapper;

// The skin engine's menu switch: every call is recorded, so a test sees it on for the menu and
// off again afterwards.
std::vector<int> g_menuSkin;
// C linkage at global scope lets a caller bind to this definition by its plain name. Calls are
// kept in order as 1 or 0, so the context menu test can read {1} from inside the tracker and {1,
// 0} once the click has returned. The list is global and SetUp clears it for each test.
extern "C" int Veneer_Menu_EnableSkin(BOOL enable)
{
    g_menuSkin.push_back(enable ? 1 : 0);
    return 1;
}

namespace {

// The K-line tab section: a period menu, templates, the gap switches and the current template.
class ScriptedKLineTab : public quorvin_test::CKLineTabBase {
public:
    int Save() override { return ++saves; }
    int GetTempleteGroupCount(int) override { return 1; }
    // The pointers handed out lead into klineTemplates and hold only while that vector is
    // unchanged, so a test fills it before making the chart that should see it. Only chart type 2
    // has templates here; another type gets an emptied list and 0.
    int GetTempleteList(int, int chartType, std::vector<TechTemplete*>* out) override
    {
        out->clear();
        if (chartType == 2)
            for (auto& t : klineTemplates)
                out->push_back(&t);
        return int(out->size());
    }
    void GetMultiDayLine(int* type, int* value) override { *type = 0, *value = 1; }
    int GetFenShiAveragePrice() override { return 1; }
    int GetFenShiCallauction() override { return 1; }
    // Gives pointers into periodMenu in its order, which is also the order expected of the chart's
    // period codes. They hold until the vector changes, so tests edit the list first and then make
    // a new chart to look at the result.
    int GetPeriodMenu(std::vector<CPeriodMenuInfo*>* out) override
    {
        out->clear();
        for (auto& p : periodMenu)
            out->push_back(&p);
        return int(out->size());
    }
    // Kept per chart type, so a test reads the K-line view's choice as current[2]. The getter uses
    // operator[] as well: a type never set reads as an empty name and gains an entry.
    void SetTempleteMenuDisplay(int chartType, std::string value) override { current[chartType] = value; }
    std::string GetTempleteMenuDisplay(int chartType) override { return current[chartType]; }
    // The switch number indexes a three-element array directly, so it must be 0 to 2. The context
    // menu test finds its first gap command in gaps[0].
    void SetGapDisplay(int which, int show) override { gaps[which] = show; }
    bool IsGapDisplay(int which) override { return gaps[which] != 0; }

    // An entry carries only its menu command and an empty text. Period names that a test expects,
    // such as 周线, therefore do not come from this list.
    static CPeriodMenuInfo Period(int id) { return CPeriodMenuInfo{id, ""}; }
    // tick, 1, 5, 15, 30, 60 minutes, day, week, month (menu commands of the period bar)
    std::vector<CPeriodMenuInfo> periodMenu{Period(32773), Period(32774), Period(32775), Period(32776),
                                            Period(32777), Period(32778), Period(32780), Period(32781),
                                            Period(32782)};
    std::vector<TechTemplete> klineTemplates;
    std::map<int, std::string> current;
    int gaps[3] = {0, 0, 0};
    int saves = 0;
};

// Only stallis and edition vary; the other answers are constants. Charts hold a pointer to the
// fixture's single object, so a test sets these two before MakeChart, while the tool bar is still
// to be built.
class ScriptedEdition : public IVersionDefine {
public:
    std::string GetUserIdPrefix() const override { return {}; }
    std::string GetH5Version() const override { return {}; }
    std::string GetEditionText() const override { return "PC"; }
    bool IsCustomServiceOffered() const override { return false; }
    // With true the second list gains key 4875 at position 5, which pushes 4737 from 5 to 6, 4721
    // from 6 to 7 and 4733 from 7 to 8. The cases of the first test show both numberings.
    bool IsStallisOffered() const override { return stallis; }
    std::string GetProductCode() const override { return {}; }
    std::string GetProductName() const override { return {}; }
    std::string GetVersion() const override { return {}; }
    std::string GetBuildDate() const override { return {}; }
    std::string GetRegistryRoot() const override { return {}; }
    int32_t GetEdition() const override { return edition; }
    int32_t GetClientType() const override { return 1; }
    int32_t GetAnnounceClientType() const override { return 1; }
    int32_t GetVersionNumber() const override { return 0; }
    int32_t GetColorStyle() const override { return 0; }
    std::string GetChannel() const override { return {}; }
    bool IsTraditional() const override { return false; }
    std::string GetProductCodeOfEdition(int32_t) const override { return {}; }
    bool IsTechServiceEdition() const override { return false; }
    int32_t GetPlatformNumber() const override { return 0; }
    bool IsAccountLoginEdition() const override { return false; }
    bool IsPhoneLoginEdition() const override { return false; }
    int32_t GetProductType() const override { return 0; }
    bool IsRemoteDebugging() const override { return false; }
    void Reload() override {}
    bool stallis = false;
    int edition = 0;
};

// Stands in for the tools service: a request to open something becomes an entry in a list. Nothing
// clears the lists, so a test compares them with all the requests since its start; each test has
// its own fixture and so its own lists.
class RecordingTools : public CSundryBase {
public:
    void ShowSystemSettings(int page, CWnd*) override { pages.push_back(page); }
    int ShowStockBlocks(const common::CodeID& code) override
    {
        blocks.push_back(code.code);
        return 1;
    }
    int ShowStockWarning(const std::vector<common::CodeProperty*>& codes) override
    {
        // One entry is stored per security and a null pointer is stored as "(none)", so a
        // comparison with {"600000"} checks the number of securities as well as the code.
        for (const common::CodeProperty* code : codes)
            warnings.push_back(code ? code->codeId.code : "(none)");
        return 1;
    }
    std::vector<int> pages;
    std::vector<std::string> blocks, warnings;
};

// A region node on a headless window that records the linkage messages posted through it.
class RecordingNode : public quorvin_test::CRegionNodeBase {
public:
    RecordingNode()
    {
        // A window class is registered per process, while each test's fixture builds its own node.
        // The static flag keeps the registration to the first node, because registering the same
        // class name again fails in Win32.
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &DefWindowProc;
            windowClass.lpszClassName = "ChartCommandsTestView";
            RegisterClass(&windowClass);
            registered = true;
        }
        window = CreateWindowEx(0, "ChartCommandsTestView", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    }
    // The node is a member of the fixture, so this runs after TearDown. The charts are released
    // there, which means they go while their host window still exists.
    virtual ~RecordingNode() { DestroyWindow(window); }

    // A copy of one linkage message, with the parameter's entries flattened into strings. Tests
    // look values up with at(), so an entry that was not posted throws and fails the test instead
    // of reading as empty.
    struct Posted {
        UINT message;
        std::map<std::string, std::string> values;
        std::string owner;
    };
    std::string GetLayerName() override { return layer; }
    HWND GetHostWnd() override { return window; }
    int AcceptText(const std::string&) override { return 1; }
    int ZoomRegion(IDrawBase*, int on) override
    {
        zooms.push_back(on);
        return 1;
    }
    int InvalidateRegion(const RECT*, int) override { return 1; }
    int SetRegionCursor(int) override { return 1; }
    int SetLayerParam(const std::string&, const std::string&) override { return 1; }
    int RegisterSubscriptionUnion(const std::string&, void*) override { return 1; }
    // The whole parameter is copied during the call, because it belongs to the poster and nothing
    // here keeps it alive afterwards. Layer, target and the numeric arguments are ignored;
    // message, owner and values are what the tests compare.
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int, const std::string& owner,
                        int) override
    {
        Posted p{message, {}, owner};
        POSITION at = param->GetStartPosition();
        // GetNextAssoc moves the position on as it reads, and a null position ends the walk. A
        // parameter without entries starts at null and leaves the map empty.
        while (at) {
            std::string key, value;
            param->GetNextAssoc(at, key, value);
            p.values[key] = value;
        }
        // The security is not one of the string entries, so it is fetched separately and filed
        // under "code". When the parameter has none the key stays absent.
        common::CodeID code;
        if (param->GetCode(code).success)
            p.values["code"] = code.code;
        posted.push_back(p);
    }

    HWND window = nullptr;
    std::string layer = "TechAnalysis";
    std::vector<Posted> posted;
    // Holds the on argument of each ZoomRegion call. The command test never clears it, so its
    // expected {0} also proves that the layout posts before it did not go through ZoomRegion.
    std::vector<int> zooms;
};

// The skin pictures of the tool bar, written once into this run's copy of the install folder.
void WriteSkin()
{
    // The flag lasts for the process, so later tests reuse the files written by the first. SetUp
    // calls this before any chart is made, and the pictures must be there when a tool bar loads
    // them.
    static bool written = false;
    if (written)
        return;
    written = true;
    const auto folder = std::filesystem::path(testpaths::installFolder()) / "skin" / "Diagram" / "TechKLine";
    std::filesystem::create_directories(folder);
    // Writes one flat picture as PNG, optionally with a grey edge one pixel wide that makes an
    // item's extent visible. Colours have their alpha in the top byte, FF for opaque. Pixel (x, y)
    // sits at y * w + x, which relies on rows without padding.
    auto write = [&](const std::string& name, int w, int h, uint32_t colour, bool frame) {
        platform::CImage image;
        image.Create(w, h);
        uint32_t* pixels = image.MutablePixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool edge = frame && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
                pixels[y * w + x] = edge ? 0xFF808080u : colour;
            }
        image.SavePng((folder / name).string());
    };
    // The height of 28 is a value the tests depend on: it becomes toolBarHeight, the top of the
    // price pane and the height of the golden picture. These sizes and colours are part of that
    // golden picture, so changing one here means renewing it.
    write("toolbar_bg.png", 10, 28, 0xFF1E1E28u, false);
    write("bar_Item_normal.png", 12, 22, 0xFF333340u, true);
    write("bar_Item_down.png", 12, 22, 0xFF8C6626u, true);
    write("bar_Item_over.png", 12, 22, 0xFF4C4C66u, true);
    write("switch_arrow_normal.png", 14, 22, 0xFF666680u, true);
    write("switch_arrow_down.png", 14, 22, 0xFF998033u, true);
    write("switch_arrow_over.png", 14, 22, 0xFF808099u, true);
    const std::pair<const char*, uint32_t> buttons[] = {{"addstock", 0xFFCC3333u}, {"deletestock", 0xFF33CC33u},
                                                        {"addplate", 0xFF3333CCu}, {"starewarn", 0xFFCCCC33u},
                                                        {"zg", 0xFF33CCCCu}, {"pricewarn", 0xFFCC33CCu}};
    // Six stems times three states give 18 files, for instance btn_zg_over.png. The three states
    // of a button share one colour, so these pictures do not tell a normal button from a pressed
    // one.
    for (const auto& [stem, colour] : buttons)
        for (const char* state : {"_normal.png", "_over.png", "_down.png"})
            write(std::string("btn_") + stem + state, 20, 18, colour, true);
}

// Charts made here hold plain pointers to node, tab, edition and tools, and their hooks capture
// the fixture. The charts must therefore be released before the members go, which TearDown does
// for every chart listed in charts; a test that makes one with new has to add it there.
struct ChartCommandsTest : ::testing::Test {
    void SetUp() override
    {
        WriteSkin();
        g_menuSkin.clear();
        // The services switch, the task thread and the router factory are set on the class, not on
        // one chart. They have to be in place before the first chart is constructed and are shared
        // by all charts of the test.
        CTechKLineMgr::UseInstalledServices(false);
        thread = std::make_shared<CTaskThread>("KLINE-commands");
        CTechKLineMgr::SetTaskThread(thread);
        wrapper = std::make_shared<RecordingWrapper>();
        // The factory returns the same wrapper each time, so the requests of all charts in a test
        // collect in one object that the test can inspect.
        CTechKLineMgr::SetQuoteRoutersFactory([w = wrapper] { return w; });
        // Each record becomes {event, first, second, third}, for example {"分时K线", "周K", "600000",
        // "浦发银行"}. The mutex covers records arriving from the task thread as well as from the
        // test's own thread.
        SetUsageLogger([this](const std::string& e, const std::string& a, const std::string& b, const std::string& c) {
            std::lock_guard<std::mutex> guard(usageMutex);
            usage.push_back({e, a, b, c});
        });
    }
    void TearDown() override
    {
        // Charts go first, while the task thread and the scripted services they point to are still
        // alive. Only then is the thread shut down. Releasing them after the members were gone
        // would leave them with dangling pointers.
        for (CTechKLineMgr* chart : charts)
            chart->Release();
        // The tracker, the factory and the logger outlive a test unless they are reset. Trackers
        // refer to locals of the test body, which have ended by now, and the logger captures this
        // fixture.
        platform::setPopupMenuTracker(nullptr);
        thread->shutdown();
        CTechKLineMgr::SetTaskThread(nullptr);
        CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
        SetUsageLogger(nullptr);
    }
    void Drain()
    {
        // A round adds a marker task and waits until it has run, so with tasks run in order
        // everything queued before it is done. Work that those tasks queue themselves lies before
        // the next marker; four rounds cover a chain of four such steps.
        for (int round = 0; round < 4; ++round) {
            std::promise<void> done;
            thread->addTask([&] { done.set_value(); });
            done.get_future().wait();
        }
    }
    // A chart of 600000 (or an index) in a view, its tool bar built with the language library.
    CTechKLineMgr* MakeChart(int techType, int kind = common::KIND_STOCK, int qszz = 0, const std::string& display = "")
    {
        // The three constructor arguments are the history-memory, special and QSZZ switches.
        // MakeChart leaves the first two at 0; tests of those charts construct them directly,
        // since most of the setup below is not needed for them.
        auto* chart = new CTechKLineMgr(0, 0, qszz);
        charts.push_back(chart);
        // The services are assigned before Create, because the tool bar is built from them there:
        // the edition decides on key 4875 and contestRunning on key 4881. Setting them afterwards
        // would test a bar built without them.
        chart->lang = &CLexipack::instance();
        chart->tools = &tools;
        chart->edition = &edition;
        chart->klineTabCfg = &tab;
        // Reads the fixture's flag at the time of the call, not at the time of this assignment. A
        // test still has to set contest before MakeChart to get key 4881 into the bar.
        chart->contestRunning = [this] { return contest; };
        // Counts the requests and returns the new count, so the first call already answers with a
        // non-zero value. No period is chosen here, which is why a test can expect the chart's
        // period to stay as it was.
        chart->commandHooks.showUserPeriodDialog = [this](CTechKLineMgr&) { return ++userPeriodDialogs; };
        common::CodeProperty code;
        // Only an index gets 000001; any other kind is given 600000, and both are on the Shanghai
        // market. The short name is the same for all, as usage records are compared for the stock
        // only.
        code.codeId.code = kind == common::KIND_INDEX ? "000001" : "600000";
        code.codeId.market = common::MARKET_SH;
        code.codeId.kind = kind;
        code.shortName = "浦发银行";
        chart->SetCodeProperty(code);
        chart->SetRegionNode(&node);
        CDrawBaseParam params;
        params.SetInt("tech_type", techType);
        // An empty display leaves the parameter out altogether. The value is read as hexadecimal:
        // "7F" gives 0x7F, and without a value the chart takes 0x7FF.
        if (!display.empty())
            params.SetString("tool_bar_display", display);
        chart->Create(&params);
        // The rectangle has the size of the node's window. Positions used in the tests, such as
        // {400, 300} for a point in the panes or {10, 5} for one in the bar, rest on this size and
        // the bar's height of 28.
        chart->SetRect(RECT{0, 0, 800, 600});
        return chart;
    }
    // A key that is not in the bar counts as not visible. An expectation of false therefore does
    // not prove that the button exists; the first test checks presence separately through its
    // positions.
    static bool Visible(CTechKLineMgr* chart, int key)
    {
        auto found = chart->toolBarKeys.find(key);
        if (found == chart->toolBarKeys.end())
            return false;
        // Positions are counted separately in the two lists, so 4569 and 4605 both have position 0
        // and only this flag tells them apart. The eleven keys named here belong to the second
        // list. A new second-list key has to be added, or the lookup returns the main item at the
        // same position.
        const bool main = key != 4605 && key != 4606 && key != 4641 && key != 4671 && key != 4672 && key != 4875 &&
                          key != 4737 && key != 4721 && key != 4733 && key != 4719 && key != 4720;
        CDrawToolBarItem* item = chart->toolBar->GetToolBarItem(found->second, main);
        return item && item->GetVisible();
    }
    // Collects a group's entry ids by asking for each number from 0 to 299, so the result is
    // ascending whatever the menu's own order is. GetItemByIndex is used with the command id here.
    // An id of 300 or more would not be found, and a key that is not in the bar throws.
    static std::vector<int> EntryIds(CTechKLineMgr* chart, int key)
    {
        std::vector<int> ids;
        CDrawToolBarItem* item = chart->toolBar->GetToolBarItem(chart->toolBarKeys.at(key), TRUE);
        for (int id = 0; id < 300; ++id)
            if (item && item->GetItemByIndex(id))
                ids.push_back(id);
        return ids;
    }
    // Builds the argument of a click as the chart receives it: the item's position in its list,
    // then the command id, with no text. Many commands are tested with position 0, as the id alone
    // selects them.
    static MenuListStruct Item(int position, int id) { return MenuListStruct(position, id, ""); }

    std::shared_ptr<CTaskThread> thread;
    std::shared_ptr<RecordingWrapper> wrapper;
    RecordingNode node;
    ScriptedKLineTab tab;
    ScriptedEdition edition;
    RecordingTools tools;
    bool contest = false;
    int userPeriodDialogs = 0;
    std::vector<CTechKLineMgr*> charts;
    std::mutex usageMutex;
    std::vector<std::vector<std::string>> usage;
};

} // namespace

TEST_F(ChartCommandsTest, ToolBarItemsPerViewVariantAndEdition)
{
    struct Case {
        int techType, qszz;
        bool stallis, contest;
        // Only the keys that matter to a case are listed, so an extra key in the bar goes
        // unnoticed unless it shifts one of these positions.
        std::map<int, int> positions; // key -> position in its list
        std::vector<int> shown, hidden;
    } cases[] = {
        {2, 0, false, false,
         {{4569, 0}, {4874, 1}, {4572, 2}, {4570, 3}, {4643, 4}, {4661, 5}, {4662, 6}, {4873, 7}, {4876, 8},
          {4879, 9}, {4878, 10}, {4605, 0}, {4606, 1}, {4641, 2}, {4671, 3}, {4672, 4}, {4737, 5}, {4721, 6}, {4733, 7}},
         {4569, 4572, 4570, 4643, 4661, 4878, 4605, 4606},
         {4874, 4641, 4671, 4672, 4737, 4721, 4733}},
        {1, 0, true, true,
         {{4878, 10}, {4881, 11}, {4875, 5}, {4737, 6}, {4721, 7}, {4733, 8}},
         {4569, 4641, 4672, 4881},
         {4605, 4606, 4671, 4875, 4737, 4721, 4733}},
        {2, 1, false, false, {{4569, 0}, {4874, 1}}, {4874}, {4569}},
    };
    for (const Case& c : cases) {
        // Both switches are set for every case, also to false, because the fixture's objects are
        // shared by the charts of the loop and would otherwise carry the previous case's values
        // over.
        edition.stallis = c.stallis;
        contest = c.contest;
        CTechKLineMgr* chart = MakeChart(c.techType, common::KIND_STOCK, c.qszz);
        const std::string where = "view " + std::to_string(c.techType) + " qszz " + std::to_string(c.qszz);
        ASSERT_TRUE(chart->toolBar) << where;
        for (const auto& [key, position] : c.positions) {
            // The presence check has to come first and has to stop the test. The operator[] in the
            // next line would insert an absent key with value 0, which equals the expected
            // position of 4569 or 4605.
            ASSERT_TRUE(chart->toolBarKeys.count(key)) << where << " key " << key;
            EXPECT_EQ(chart->toolBarKeys[key], position) << where << " key " << key;
        }
        // These two keys are absent from the bar when their switch is off, not merely hidden. That
        // is why the positions after 4875 depend on the edition.
        EXPECT_EQ(chart->toolBarKeys.count(4881), c.contest ? 1u : 0u) << where;
        EXPECT_EQ(chart->toolBarKeys.count(4875), c.stallis ? 1u : 0u) << where;
        for (int key : c.shown)
            EXPECT_TRUE(Visible(chart, key)) << where << " key " << key;
        for (int key : c.hidden)
            EXPECT_FALSE(Visible(chart, key)) << where << " key " << key;
        EXPECT_EQ(chart->toolBarHeight, 28) << "the bar's picture gives the height";
    }
}

TEST_F(ChartCommandsTest, PeriodGroupsOfferTheConfiguredPeriods)
{
    tab.periodMenu.erase(tab.periodMenu.begin()); // no tick period
    CTechKLineMgr* chart = MakeChart(2);
    // Entry 7 leads to the trend and comes from no period in this list; 9 to 16 are one minute up
    // to the month. With command 32773 removed, entry 8 for ticks is gone and the other ids keep
    // their numbers.
    EXPECT_EQ(EntryIds(chart, 4569), (std::vector<int>{7, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(EntryIds(chart, 4874), (std::vector<int>{7, 9, 10, 11, 12, 13, 14, 15, 16}));
    tab.periodMenu.insert(tab.periodMenu.begin(), ScriptedKLineTab::Period(32773));
    tab.periodMenu.push_back(ScriptedKLineTab::Period(32878)); // year
    // A second chart is made because the changed list is read while the bar is built. Its group
    // gains 8 for ticks and 45 for the year.
    CTechKLineMgr* second = MakeChart(2);
    EXPECT_EQ(EntryIds(second, 4569), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 45}));
    EXPECT_EQ(EntryIds(second, 4874).front(), 7) << "the QSZZ group never offers ticks";
    EXPECT_EQ(EntryIds(second, 4874)[1], 9);
    // One code per configured period, in the menu's order: 0 for ticks, 192 for one minute, 16 for
    // the day, 224 for the year. Entry 7 has no code here, which leaves ten codes against eleven
    // entries in the group.
    EXPECT_EQ(second->periodCodes, (std::vector<int>{0, 192, 48, 64, 80, 96, 16, 128, 144, 224}));
    // The selected entry follows the chart's period.
    MenuListStruct current;
    // Position 0 of the main list is the period group, key 4569. Entry 14 stands for the day, the
    // period a new chart starts with.
    second->toolBar->GetToolBarItem(0, TRUE)->GetMenuItem(current);
    EXPECT_EQ(current.commandId, 14);
    EXPECT_EQ(EntryIds(second, 4572), std::vector<int>{}) << "without templates the group is empty";
    // The tick entry is greyed for an index and open for a stock.
    auto tickStyle = [](CTechKLineMgr* chart) {
        return chart->toolBar->GetToolBarItem(chart->toolBarKeys.at(4569), TRUE)->GetItemByIndex(8)->style;
    };
    EXPECT_FALSE(tickStyle(second) & MenuListStruct::DISABLED);
    EXPECT_TRUE(tickStyle(MakeChart(2, common::KIND_INDEX)) & MenuListStruct::DISABLED);
}

TEST_F(ChartCommandsTest, ClickedItemsReachTheirCommands)
{
    CTechKLineMgr* chart = MakeChart(2);
    struct Case {
        int id;
        const char* layout; // posted 1004 layout, or null for 1005 / none
        const char* techType;
        const char* value;
    } posts[] = {
        {7, nullptr, "1", nullptr},     {3, "F10Info", nullptr, "0"},        {23, "Composition", nullptr, "0"},
        {24, "Composition", nullptr, "386"}, {25, "Composition", nullptr, "642"}, {48, "AnalyseOption", nullptr, "0"},
        {46, "TechAnalysis", nullptr, "0"},
    };
    // Entry 7 asks for another view with message id 1005 and a tech_type; the other ids ask for a
    // layout with 1004 and a value in "int". Both kinds travel in the same outer message 10003, so
    // the inner diagram_msg_id is what separates them.
    for (const Case& c : posts) {
        // Cleared per case so that the size check means exactly one message for this click. It is
        // an ASSERT because the lines after it read element 0.
        node.posted.clear();
        chart->OnToolBarCommand(Item(0, c.id));
        ASSERT_EQ(node.posted.size(), 1u) << c.id;
        const auto& v = node.posted[0].values;
        EXPECT_EQ(node.posted[0].message, 10003u);
        EXPECT_EQ(node.posted[0].owner, "public_owner");
        if (c.layout) {
            EXPECT_EQ(v.at("diagram_msg_id"), "1004") << c.id;
            EXPECT_EQ(v.at("diagram_layout_name"), c.layout) << c.id;
            EXPECT_EQ(v.at("int"), c.value) << c.id;
            EXPECT_EQ(v.at("diagram_no_req_stocklist"), "1");
            EXPECT_EQ(v.at("code"), "600000");
        } else {
            EXPECT_EQ(v.at("diagram_msg_id"), "1005");
            EXPECT_EQ(v.at("tech_type"), c.techType);
        }
    }
    EXPECT_EQ(chart->pageZoomed, 1);
    EXPECT_EQ(chart->IsPageZoomed(), 1);
    // Entry 47 undoes the zoom. It calls the node's ZoomRegion with 0 and posts nothing that this
    // test looks for, whereas the layout entries above went out as messages.
    chart->OnToolBarCommand(Item(0, 47));
    EXPECT_EQ(chart->pageZoomed, 0);
    EXPECT_EQ(node.zooms, std::vector<int>{0});

    // Period entries switch the K-line period and leave a usage record.
    struct Period {
        int id, code;
        const char* label;
    } periods[] = {{15, 128, "周K"}, {8, 0, "Tick线"}, {9, 192, "1分"}, {43, 176, "120分"}, {44, 208, "季K"},
                   {45, 224, "年K"}, {14, 16, "日K"}};
    // The order matters for the end of the test: the day is last, so the chart stands at code 16
    // when the entries without effect are tried. A click on a period must leave exactly one usage
    // record, labelled with that period.
    for (const Period& p : periods) {
        usage.clear();
        chart->OnToolBarCommand(Item(0, p.id));
        EXPECT_EQ(chart->periodCode, p.code) << p.id;
        ASSERT_EQ(usage.size(), 1u);
        EXPECT_EQ(usage[0], (std::vector<std::string>{"分时K线", p.label, "600000", "浦发银行"}));
    }
    // Toggles and switches.
    chart->OnToolBarCommand(Item(0, 31));
    EXPECT_EQ(chart->keepOverlays, 0);
    chart->OnToolBarCommand(Item(0, 30));
    EXPECT_EQ(chart->keepOverlays, 1);
    chart->OnToolBarCommand(Item(0, 35));
    EXPECT_EQ(chart->panMode, 1);
    EXPECT_TRUE(chart->toolBar->GetToolBarItem(chart->toolBarKeys[4605], FALSE)->IsSelected());
    chart->OnToolBarCommand(Item(0, 35));
    EXPECT_EQ(chart->panMode, 0);
    EXPECT_FALSE(chart->toolBar->GetToolBarItem(chart->toolBarKeys[4605], FALSE)->IsSelected());
    node.posted.clear();
    // None of these ids may post a message or move the chart off the day set above. The posted
    // list is emptied first, as it still holds the last message of the loop over layouts.
    for (int id : {4, 5, 26, 27, 28, 2, 62, 0})
        chart->OnToolBarCommand(Item(0, id));
    EXPECT_TRUE(node.posted.empty());
    EXPECT_EQ(chart->periodCode, 16);
}

TEST_F(ChartCommandsTest, APeriodButtonInTheTrendSwitchesToTheKLineView)
{
    // In view 1 a period entry cannot simply change the period, because the chart is not showing K
    // lines. It posts a request for the view with the period inside tech_type: 130 for the day and
    // 50 for five minutes.
    CTechKLineMgr* chart = MakeChart(1);
    struct Case {
        int id;
        const char* techType;
    } cases[] = {{14, "130"}, {10, "50"}};
    for (const Case& c : cases) {
        node.posted.clear();
        usage.clear();
        chart->OnToolBarCommand(Item(0, c.id));
        ASSERT_EQ(node.posted.size(), 1u);
        EXPECT_EQ(node.posted[0].values.at("tech_type"), c.techType) << c.id;
        ASSERT_EQ(usage.size(), 1u);
        // In the trend the usage label is 分时 whichever period was clicked. In the K-line view the
        // same field holds the period's own label.
        EXPECT_EQ(usage[0][1], "分时");
    }
    // The five-minute code from the last click is stored in the chart even though the page is
    // asked to change the view, so the period is ready when the K-line view comes up.
    EXPECT_EQ(chart->periodCode, 48);
}

TEST_F(ChartCommandsTest, TemplateButtonsApplyAndTheManagerOpensTheSettings)
{
    // The empty braces zero both records, so name and index fields that are not filled below are
    // empty strings and myunion is 0.
    TechTemplete a{}, b{};
    std::strcpy(a.name, "均线");
    std::strcpy(a.Default_Index, "VOL,1:MACD,1");
    a.raito = 0.6;
    std::strcpy(b.name, "KDJ");
    std::strcpy(b.Default_Index, "KDJ,1");
    b.raito = 0.7;
    tab.klineTemplates = {a, b};
    CTechKLineMgr* chart = MakeChart(2);
    const int position = chart->toolBarKeys.at(4572);
    // A template's entry id is 255 plus its index in the list: 均线 at index 0 is 255 and KDJ at
    // index 1 is 256. The number after the last template, 257 here, is the manager's entry.
    EXPECT_EQ(EntryIds(chart, 4572), (std::vector<int>{255, 256}));
    chart->OnToolBarCommand(MenuListStruct(position, 256, "KDJ"));
    EXPECT_EQ(tab.current[2], "KDJ");
    // At least one save is asked for, not exactly one, so a save made for another reason does not
    // fail the test.
    EXPECT_GE(tab.saves, 1);
    EXPECT_EQ(chart->klineTemplateName, "KDJ");
    chart->OnToolBarCommand(MenuListStruct(position, 257, "管理模板"));
    EXPECT_EQ(tools.pages, std::vector<int>{8});
    EXPECT_EQ(tab.current[2], "KDJ") << "the manager switches no template";
    // Ids 17 to 22 take the template at id - 16 only while there is one.
    chart->klineTemplateName.clear();
    // 18 means index 2, which does not exist with two templates, so the cleared name stays empty.
    // 17 means index 1 and picks KDJ. The name is cleared beforehand because it already was KDJ
    // and the check would pass without any effect.
    chart->OnToolBarCommand(Item(0, 18));
    EXPECT_TRUE(chart->klineTemplateName.empty());
    chart->OnToolBarCommand(Item(0, 17));
    EXPECT_EQ(chart->klineTemplateName, "KDJ");
    // A template marked for the drop-down goes to "我的模板" in edition 9, and is dropped elsewhere.
    tab.klineTemplates[0].myunion = 1;
    CTechKLineMgr* other = MakeChart(2);
    EXPECT_EQ(EntryIds(other, 4572), std::vector<int>{256});
    edition.edition = 9;
    CTechKLineMgr* nine = MakeChart(2);
    EXPECT_EQ(EntryIds(nine, 4572), (std::vector<int>{255, 256, 257, 258})) << "KDJ, mine with 均线 and the manager";
}

TEST_F(ChartCommandsTest, DisplayBitsHideAndForbidTheSecondListButtons)
{
    CTechKLineMgr* chart = MakeChart(2, common::KIND_STOCK, 0, "7F");
    // 0x7F has the low seven bits set; the default 0x7FF has eleven. The bits 0x80 to 0x400 are
    // off here, and with them go the five second-list buttons checked next, while the main list is
    // untouched.
    EXPECT_EQ(chart->toolBarDisplay, 0x7F);
    for (int key : {4605, 4606, 4641, 4671, 4672}) {
        EXPECT_FALSE(Visible(chart, key)) << key;
        EXPECT_EQ(chart->toolBarAllowed[key], 0) << key;
    }
    for (int key : {4569, 4572, 4570, 4643, 4661})
        EXPECT_TRUE(Visible(chart, key)) << key;
    // A later state update cannot show a forbidden button, nor a view switch.
    chart->ShowToolBarButton(4605, 1, 0);
    EXPECT_FALSE(Visible(chart, 4605));
    chart->SwitchTechType(1);
    EXPECT_EQ(chart->toolBarDisplay, 0x7F);
    // Works out the auction buttons again in the trend, where one of the pair would normally show.
    // The bits have to win over this update as well.
    chart->UpdateAuctionButtons();
    EXPECT_FALSE(Visible(chart, 4671));
    EXPECT_FALSE(Visible(chart, 4641));
    // An empty value is 7FF: everything the view offers is allowed again.
    CDrawBaseParam empty;
    // The parameter names no tech_type, and the chart stays in the trend it was switched to above.
    // That is why the ruler is expected and the pan button is not, although both are allowed
    // again.
    chart->UpdateParam(&empty);
    EXPECT_EQ(chart->toolBarDisplay, 0x7FF);
    EXPECT_TRUE(Visible(chart, 4641)) << "the ruler belongs to the trend";
    EXPECT_TRUE(Visible(chart, 4672)) << "the call auction is on: its off button shows";
    EXPECT_FALSE(Visible(chart, 4671));
    EXPECT_FALSE(Visible(chart, 4605)) << "pan mode belongs to the K-line view";
    CDrawBaseParam bad;
    // The chart was at 0x7FF before this, so the value must neither be taken as 0, which would
    // forbid the buttons, nor throw while it is parsed.
    bad.SetString("tool_bar_display", "zz");
    chart->UpdateParam(&bad);
    EXPECT_EQ(chart->toolBarDisplay, 0x7FF) << "a value that is no number counts as empty";
}

TEST_F(ChartCommandsTest, DrawLineAndCallAuctionFileNotifications)
{
    // 1013: the drawing-line button shows the palette in the K-line view only.
    CTechKLineMgr* kline = MakeChart(2);
    int palettes = 0;
    kline->commandHooks.showDrawToolPalette = [&](CTechKLineMgr& c) {
        // The palette takes the lock for each call on the controller: it opens without it (the
        // task thread may hold it a moment; this thread never does).
        bool taken = false;
        // The deadline turns a lock that is held for good into a failed expectation instead of a
        // test that never ends. Yielding between attempts gives the task thread the chance to
        // finish and let go.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(taken = c.DataLock().try_lock()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_TRUE(taken) << "the palette opens outside the data lock";
        // The lock is given back only if it was taken, since unlocking a mutex one does not hold
        // is undefined behaviour.
        if (taken)
            c.DataLock().unlock();
        ++palettes;
        return 1;
    };
    struct Case {
        const char* id;
        int techType;
        int shown;
    } cases[] = {{"drawline", 2, 1}, {"drawlinebtn", 2, 1}, {"other", 2, 0}, {"drawline", 1, 0}};
    for (const auto& c : cases) {
        palettes = 0;
        // The view is switched only when it differs, so the first three cases run in the K-line
        // view the chart was made in. The last case leaves it in the trend, and the test has to
        // switch back before going on.
        if (kline->techType != c.techType)
            kline->SwitchTechType(c.techType);
        CDrawBaseParam param;
        param.SetString("id", c.id);
        kline->OnLayoutNotify(1013, &param);
        EXPECT_EQ(palettes, c.shown) << c.id << " in view " << c.techType;
    }
    palettes = 0;
    kline->SwitchTechType(2);
    kline->OnLayoutNotify(1013, nullptr);
    // Set after the chart was built, so the panes and the bar are those of an ordinary chart and
    // only the check in the notification handler sees the history-memory state. It is set back to
    // 0 before the palette itself is tried.
    kline->historyMemory = 1;
    CDrawBaseParam draw;
    draw.SetString("id", "drawline");
    kline->OnLayoutNotify(1013, &draw);
    EXPECT_EQ(palettes, 0) << "no parameter, or a history-memory chart";
    // Without a hook the chart's own palette opens, linked with its controller.
    kline->historyMemory = 0;
    kline->commandHooks.showDrawToolPalette = nullptr;
    kline->OnLayoutNotify(1013, &draw);
    ASSERT_NE(kline->drawToolPalette, nullptr);
    EXPECT_TRUE(kline->drawToolPalette->IsWindowVisible());
    EXPECT_EQ(kline->drawToolPalette->Shown(), 1);
    EXPECT_EQ(kline->drawToolPalette->Controller(), kline->drawingController.get());
    // It opens over the price pane's drawing area, on no axis.
    ASSERT_NE(kline->drawingView, nullptr);
    RECT placed{};
    kline->drawToolPalette->GetWindowRect(&placed);
    // GetWindowRect answers in screen coordinates, while pane rectangles belong to the chart's
    // window. The corner of the plot, the pane's corner plus its insets, is converted with
    // ClientToScreen before the two are compared.
    for (const drawing::DrawingPane& pane : kline->drawingView->Panes())
        if (pane.main) {
            POINT plot{pane.rect.left + pane.insets.left, pane.rect.top + pane.insets.top};
            ClientToScreen(kline->GetHostWnd(), &plot);
            EXPECT_GE(placed.left, plot.x);
            EXPECT_GE(placed.top, plot.y);
            EXPECT_GT(pane.insets.left, 0) << "the price pane has its axis on the left";
        }
    // WM_CLOSE must only hide the window, not destroy it. The chart keeps the same palette object,
    // and the next notification shows that object again.
    kline->drawToolPalette->SendMessage(WM_CLOSE);
    EXPECT_FALSE(kline->drawToolPalette->IsWindowVisible()) << "closing hides it";
    kline->OnLayoutNotify(1013, &draw);
    EXPECT_TRUE(kline->drawToolPalette->IsWindowVisible()) << "and the next \"drawline\" shows it again";

    // 1017: the call-auction file of a stock that lost its span brings the buttons in line.
    CTechKLineMgr* chart = MakeChart(1);
    CDrawBaseParam empty;
    chart->UpdateParam(&empty);
    ASSERT_TRUE(Visible(chart, 4672));
    // A span whose end equals its start is empty, which is how the chart knows a stock without a
    // call auction. Changing the field alone updates nothing; the buttons move only with the
    // notification for the right file.
    chart->auctionEnd = chart->auctionStart;
    CDrawBaseParam otherFile;
    otherFile.SetString("file_name", "sysconfig.xml");
    chart->OnLayoutNotify(1017, &otherFile);
    EXPECT_TRUE(Visible(chart, 4672)) << "another file changes nothing";
    CDrawBaseParam auction;
    auction.SetString("file_name", "CallAuctionTime.XML");
    chart->OnLayoutNotify(1017, &auction);
    EXPECT_TRUE(Visible(chart, 4671));
    EXPECT_FALSE(Visible(chart, 4672));
}

TEST_F(ChartCommandsTest, ThePaletteIsHiddenWithTheChartAndShownAgainWhileItsFlagIsSet)
{
    CTechKLineMgr* kline = MakeChart(2);
    CDrawBaseParam draw;
    draw.SetString("id", "drawline");
    kline->OnLayoutNotify(1013, &draw);
    ASSERT_NE(kline->drawToolPalette, nullptr);
    // Looks the palette up through the chart at each call, after the assertion above has proved
    // that it exists.
    auto visible = [kline] { return bool(kline->drawToolPalette->IsWindowVisible()); };
    ASSERT_TRUE(visible());
    // step: what happens to the chart, whether the palette shows afterwards
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"the chart's page is switched away", [&] { kline->SetStyle(0); }, false},
        {"and back", [&] { kline->SetStyle(1); }, true},
        {"the chart shows its time-sharing view", [&] { kline->SwitchTechType(1); }, false},
        {"a hidden chart keeps the palette hidden", [&] { kline->SetStyle(0); }, false},
        {"shown again in the time-sharing view", [&] { kline->SetStyle(1); }, false},
        {"back to the K-line view", [&] { kline->SwitchTechType(2); }, true},
        {"the user closes the palette", [&] { kline->drawToolPalette->SendMessage(WM_CLOSE); }, false},
        {"a closed palette stays closed when the chart is hidden", [&] { kline->SetStyle(0); }, false},
        {"and when it is shown again", [&] { kline->SetStyle(1); }, false},
        {"the next \"drawline\" shows it", [&] { kline->OnLayoutNotify(1013, &draw); }, true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(visible(), step.shown) << step.what;
    }
}

namespace {
struct MenuEntry {
    UINT id;
    bool grayed, checked;
};
// Flattens a menu into one list: entries of a submenu take the place of the submenu itself, whose
// own title is not listed. The order is that of the display, which lets a test compare a short
// menu exactly.
std::vector<MenuEntry> Entries(HMENU menu)
{
    std::vector<MenuEntry> out;
    // For an invalid handle Win32 answers -1, so the loop does not run and the result is empty.
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            auto inner = Entries(sub);
            out.insert(out.end(), inner.begin(), inner.end());
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        // Entries with id 0 are separators here and carry no command. The same 0 is what a tracker
        // returns for a menu closed without a choice.
        if (id == 0)
            continue;
        // Asked by position, because a lookup by command id also searches submenus and could
        // report the state of another entry.
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        out.push_back({id, (state & MF_GRAYED) != 0, (state & MF_CHECKED) != 0});
    }
    return out;
}
} // namespace

TEST_F(ChartCommandsTest, ContextMenuEntriesPerViewAndKind)
{
    struct Case {
        const char* name;
        int techType, kind;
        POINT at;
        // Present and absent are not a full list of the menu, so an entry named in neither is not
        // judged. The grayed, checked and unchecked lists also demand that the entry exists.
        std::vector<UINT> present, absent, grayed, checked, unchecked;
    } cases[] = {
        {"K-line stock chart", 2, common::KIND_STOCK, {400, 300},
         {32800, 32904, 32908, 32886, 32791, 32912, 4863, 4860, 32855, 32804, 32805, 32806, 32854},
         {32797, 32798, 32880, 32882, 32803, 32905},
         {32888, 32891},
         {32806, 32791},
         {32804, 32805, 32908}},
        {"K-line index chart", 2, common::KIND_INDEX, {400, 300},
         {32804, 32805, 32806},
         {32797, 32798, 32880, 32803},
         {32804, 32805, 32912, 32913},
         {32806},
         {32804, 32805}},
        {"trend stock chart", 1, common::KIND_STOCK, {400, 300},
         {32800, 32912, 4863, 32855},
         {32804, 32805, 32806, 32854, 32880, 32882, 32797, 32798, 32791, 32886, 32908},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        CTechKLineMgr* chart = MakeChart(c.techType, c.kind);
        std::vector<MenuEntry> shown;
        HWND owner = nullptr;
        // Runs in place of the modal menu while RButtonUp is still on the stack. The menu is
        // copied here because it need not exist after the call. Returning 0 means nothing was
        // chosen, so no command changes the chart.
        platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
            shown = Entries(request.menu);
            owner = request.owner;
            EXPECT_EQ(g_menuSkin, std::vector<int>{1}) << "the menu skin is on while the menu tracks";
            return UINT(0);
        });
        g_menuSkin.clear();
        // Below the price pane's title and outside every indicator title: the chart's menu.
        chart->RButtonUp(0, POINT{c.at.x, 200}, node.window, nullptr);
        EXPECT_EQ(g_menuSkin, (std::vector<int>{1, 0})) << c.name;
        EXPECT_EQ(owner, node.window) << c.name;
        // Returns null for an id the menu does not have. The state checks test the pointer first,
        // so an absent entry fails its expectation instead of being read through null.
        auto find = [&](UINT id) -> const MenuEntry* {
            for (const auto& e : shown)
                if (e.id == id)
                    return &e;
            return nullptr;
        };
        for (UINT id : c.present)
            EXPECT_TRUE(find(id)) << c.name << " lacks " << id;
        for (UINT id : c.absent)
            EXPECT_FALSE(find(id)) << c.name << " shows " << id;
        for (UINT id : c.grayed)
            EXPECT_TRUE(find(id) && find(id)->grayed) << c.name << " " << id << " not grayed";
        for (UINT id : c.checked)
            EXPECT_TRUE(find(id) && find(id)->checked) << c.name << " " << id << " not checked";
        for (UINT id : c.unchecked)
            EXPECT_TRUE(find(id) && !find(id)->checked) << c.name << " " << id << " checked";
    }
}

TEST_F(ChartCommandsTest, ContextMenuOnAnIndicatorTitleAndItsCommands)
{
    CTechKLineMgr* chart = MakeChart(2);
    std::shared_ptr<PaneEntry> indicator;
    // The loop has no break, so the last indicator pane that is shown and is no overlay is taken.
    // Holding the shared pointer keeps its name readable after the pane has been deleted from the
    // chart.
    for (auto& entry : chart->klinePanes)
        if (entry->kind == kPaneIndicator && !entry->overlay && entry->shown)
            indicator = entry;
    ASSERT_TRUE(indicator);
    std::vector<MenuEntry> shown;
    // The tracker reads this variable at each click, so the test scripts the user's choice by
    // setting it before RButtonUp.
    UINT answer = 0;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        shown = Entries(request.menu);
        return answer;
    });
    // Computed once from the pane's place, 40 pixels in and 4 down, which lies in its title. Both
    // clicks use the same point, and the second one deletes the pane.
    const POINT title{indicator->rect.left + 40, indicator->rect.top + 4};
    std::vector<std::tuple<std::string, int, int>> dialogs;
    chart->commandHooks.showFormulaDialog = [&](CTechKLineMgr&, const std::string& name, int kind, int mode) {
        dialogs.emplace_back(name, kind, mode);
        return 1;
    };
    answer = 32788;
    chart->RButtonUp(0, title, node.window, nullptr);
    std::vector<UINT> ids;
    for (const auto& e : shown)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<UINT>{32786, 32787, 32788}));
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog gets the name of the pane that was clicked. The test holds the kind at 1 and the
    // mode at 2, so a mix-up of indicator or mode is noticed.
    EXPECT_EQ(dialogs[0], std::make_tuple(indicator->name, 1, 2));
    // Delete removes the pane.
    answer = 32786;
    const size_t before = chart->klinePanes.size();
    chart->RButtonUp(0, title, node.window, nullptr);
    EXPECT_EQ(chart->klinePanes.size(), before - 1);
    EXPECT_EQ(chart->layoutDirty, 1);
    // Chart commands: the first gap switch is stored, hiding the indicators offers showing them.
    answer = 32908;
    chart->RButtonUp(0, POINT{400, 200}, node.window, nullptr);
    EXPECT_EQ(tab.gaps[0], 1);
    answer = 32904;
    chart->RButtonUp(0, POINT{400, 200}, node.window, nullptr);
    // This third click chooses nothing and serves only to read the menu after the two commands.
    // Entry 32905 replaces 32904 once the indicators are hidden, and 32908 now carries its check
    // mark.
    answer = 0;
    chart->RButtonUp(0, POINT{400, 200}, node.window, nullptr);
    bool showOffered = false, gapChecked = false;
    for (const auto& e : shown) {
        showOffered |= e.id == 32905;
        gapChecked |= e.id == 32908 && e.checked;
    }
    EXPECT_TRUE(showOffered);
    EXPECT_TRUE(gapChecked);
    // The tool bar takes its own right clicks.
    EXPECT_EQ(chart->RButtonUp(0, POINT{10, 5}, node.window, nullptr), 1);
}

// The shipped period menu: the trend entry, separators, the minute and day periods up to the year,
// and the user-defined 多日线 last. F8 on the year goes round to one minute, F7 on one minute
// round to the year; the 多日线 entry, a dialog and not a period, is passed over by the keys.
TEST_F(ChartCommandsTest, PeriodKeysWrapAtBothEndsOfTheShippedPeriodMenu)
{
    tab.periodMenu.clear();
    for (int id : {32772, -1, 32774, 32775, 32776, 32777, 32778, 32874, -1, 32780, 32781, 32782,
                   32876, 32878, 32868})
        tab.periodMenu.push_back(ScriptedKLineTab::Period(id));
    CTechKLineMgr* chart = MakeChart(2);
    // The eleven codes a key can reach, in the menu's order. The trend entry 32772, the two
    // separators given as -1 and the user-defined 32868 have no place among them.
    const std::vector<int> periods{192, 48, 64, 80, 96, 176, 16, 128, 144, 208, 224};
    chart->SetPeriodCode(224, 0);
    std::vector<int> forward;
    // Eleven presses make one full circle. F8 from the year, 224, gives 192 first and ends on 224
    // again; F7 from one minute gives 224 first and ends on 192, which is the same list read
    // backwards.
    for (size_t i = 0; i < periods.size(); ++i) {
        EXPECT_EQ(chart->OnKey(VK_F8, 1, 0), 1);
        forward.push_back(chart->periodCode);
    }
    EXPECT_EQ(forward, periods) << "F8 from the year";
    chart->SetPeriodCode(192, 0);
    std::vector<int> backward;
    for (size_t i = 0; i < periods.size(); ++i) {
        chart->OnKey(VK_F7, 1, 0);
        backward.push_back(chart->periodCode);
    }
    EXPECT_EQ(backward, std::vector<int>(periods.rbegin(), periods.rend())) << "F7 from one minute";
}

TEST_F(ChartCommandsTest, KeysToCommands)
{
    CTechKLineMgr* chart = MakeChart(2);
    // F7 and F8 wrap around the configured periods.
    chart->SetPeriodCode(144, 0);
    EXPECT_EQ(chart->OnKey(VK_F8, 1, 0), 1);
    EXPECT_EQ(chart->periodCode, 0);
    EXPECT_EQ(chart->OnKey(VK_F7, 1, 0), 1);
    EXPECT_EQ(chart->periodCode, 144);
    chart->OnKey(VK_F7, 1, 0);
    EXPECT_EQ(chart->periodCode, 128);
    chart->SetPeriodCode(208, 0); // not in the list: applied again
    chart->OnKey(VK_F8, 1, 0);
    // The quarter, 208, has no neighbour to go to as it is not configured. The key must keep the
    // period and not fall back to the first entry of the list.
    EXPECT_EQ(chart->periodCode, 208);
    // Tab between tick and day; an index stays where it is.
    chart->SetPeriodCode(16, 0);
    chart->OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(chart->periodCode, 0);
    chart->OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(chart->periodCode, 16);
    MenuListStruct current;
    chart->toolBar->GetToolBarItem(0, TRUE)->GetMenuItem(current);
    EXPECT_EQ(current.commandId, 14) << "the period group follows the key";
    CTechKLineMgr* index = MakeChart(2, common::KIND_INDEX);
    index->OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(index->periodCode, 16);
    // Return and F5 ask the page for the other view.
    node.posted.clear();
    // The chart does not change its own view on Return. It posts a request with tech_type 1, the
    // trend, and the page decides, so the check reads the message and not the chart's view.
    EXPECT_EQ(chart->OnKey(VK_RETURN, 1, 0), 1);
    ASSERT_EQ(node.posted.size(), 1u);
    EXPECT_EQ(node.posted[0].values.at("tech_type"), "1");
    // Escape ends the cross-hair and is only handled while there is one.
    EXPECT_EQ(chart->OnKey(VK_ESCAPE, 1, 0), 0);
    chart->SetCrossCursorOn(1);
    EXPECT_EQ(chart->OnKey(VK_ESCAPE, 1, 0), 1);
    EXPECT_EQ(chart->crossCursorOn, 0);
    // Ctrl+R needs Ctrl and a security that is no sector.
    EXPECT_EQ(chart->OnKey('R', 1, 0), 0);
    EXPECT_EQ(chart->OnKey(VK_F12, 1, 0), 0);
    // The trend: Tab toggles the segment view.
    CTechKLineMgr* trend = MakeChart(1);
    trend->OnKey(VK_TAB, 1, 0);
    EXPECT_EQ(trend->GetAuctionOff(), 1) << "Tab switches the one-day trend to its segments";
    trend->OnKey(VK_F8, 1, 0);
    EXPECT_EQ(trend->periodCode, 16) << "F8 does nothing in the trend";
    // The special chart leaves Tab to others; the history chart handles only Escape.
    auto* special = new CTechKLineMgr(0, 1, 0);
    charts.push_back(special);
    EXPECT_EQ(special->OnKey(VK_TAB, 1, 0), 0);
    EXPECT_EQ(special->OnKey(VK_F8, 1, 0), 0);
    auto* history = new CTechKLineMgr(1, 0, 0);
    charts.push_back(history);
    EXPECT_EQ(history->OnKey(VK_TAB, 1, 0), 1);
    EXPECT_EQ(history->OnKey(VK_ESCAPE, 1, 0), 0);
}

// Tab in the K-line view goes to the tick period only where the configured periods offer it
// (the tool bar names no other period): the shipped period menu has none, and the day stays.
TEST_F(ChartCommandsTest, TabOffersTheTickPeriodOnlyWhereItIsConfigured)
{
    // A copy, since the loop assigns a new list to the fixture's periodMenu for each case.
    const std::vector<CPeriodMenuInfo> withTick = tab.periodMenu;
    std::vector<CPeriodMenuInfo> shipped;
    for (const CPeriodMenuInfo& entry : withTick)
        if (entry.id != 32773)
            shipped.push_back(entry);
    // With ticks configured Tab leads to code 0 and entry 8; without them the chart stays on code
    // 16 and entry 14. Checking both shows that the period and the bar's text never part.
    const struct {
        std::vector<CPeriodMenuInfo> menu;
        int afterTab, entryAfterTab;
    } cases[] = {{withTick, 0, 8}, {shipped, 16, 14}};
    for (const auto& c : cases) {
        tab.periodMenu = c.menu;
        CTechKLineMgr* chart = MakeChart(2);
        chart->SetPeriodCode(16, 0);
        EXPECT_EQ(chart->OnKey(VK_TAB, 1, 0), 1);
        EXPECT_EQ(chart->periodCode, c.afterTab) << c.menu.size() << " periods";
        MenuListStruct current;
        chart->toolBar->GetToolBarItem(0, TRUE)->GetMenuItem(current);
        EXPECT_EQ(current.commandId, c.entryAfterTab) << "the tool bar names the period shown";
        chart->OnKey(VK_TAB, 1, 0);
        EXPECT_EQ(chart->periodCode, 16) << "a second Tab shows the day";
    }
}

// Whatever period the chart shows, from the period bar's menu or the tool bar, the tool bar's
// period group names it; the user-defined period by the period bar's text of it ("10日线(多)").
TEST_F(ChartCommandsTest, TheToolBarNamesEveryConfiguredPeriod)
{
    tab.periodMenu.clear();
    for (int id : {32772, 32774, 32775, 32776, 32777, 32778, 32874, 32780, 32781, 32782, 32876, 32878, 32868})
        tab.periodMenu.push_back(ScriptedKLineTab::Period(id));
    CTechKLineMgr* chart = MakeChart(2);
    ASSERT_TRUE(chart->periodBar);
    // Taken from the period bar and not written out, because the text depends on the user's own
    // number of days. The assertion after it keeps an empty text from matching an empty entry.
    const std::string userText = chart->periodBar->GetUserPeriodText(0);
    ASSERT_FALSE(userText.empty());
    const struct {
        int code, entry;
        std::string text;
    } cases[] = {{192, 9, "1分钟"}, {48, 10, "5分钟"},   {64, 11, "15分钟"}, {80, 12, "30分钟"},
                 {96, 13, "60分钟"}, {176, 43, "120分钟"}, {0xFFFF, 50, userText}, {128, 15, "周线"},
                 {144, 16, "月线"},  {208, 44, "季线"},    {224, 45, "年线"},   {16, 14, "日线"}};
    // Reads the group's selected entry as a pair of id and text, so one comparison covers both. An
    // entry with the right number and an old text would fail.
    auto shown = [&] {
        MenuListStruct current;
        chart->toolBar->GetToolBarItem(chart->toolBarKeys[4569], TRUE)->GetMenuItem(current);
        return std::make_pair(int(current.commandId), current.GetText());
    };
    for (const auto& c : cases) {
        // The table ends on the day, so the user period clicked after the loop is a real change
        // from 16 to 0xFFFF.
        chart->SetPeriodCode(c.code, 1); // as the period bar's menu does
        EXPECT_EQ(shown(), std::make_pair(c.entry, c.text)) << "period " << c.code;
    }
    // The tool bar's own entry of the user period goes through the period bar as well.
    chart->OnToolBarCommand(Item(0, 50));
    EXPECT_EQ(chart->periodCode, 0xFFFF);
    EXPECT_EQ(shown(), std::make_pair(50, userText));
}

TEST_F(ChartCommandsTest, ControlKeysNeedControl)
{
    CTechKLineMgr* chart = MakeChart(2);
    // The chart looks at the keyboard's state for Ctrl, not at an argument of OnKey. In Win32 that
    // state changes as key messages are taken from the queue, so the injected key is pumped before
    // the first OnKey.
    SetFocus(node.window);
    platform::injectKey(VK_CONTROL, true);
    platform::pumpMessages();
    node.posted.clear();
    EXPECT_EQ(chart->OnKey('R', 1, 0), 1);
    EXPECT_EQ(tools.blocks, std::vector<std::string>{"600000"});
    EXPECT_EQ(chart->OnKey('M', 1, 0), 1);
    ASSERT_EQ(node.posted.size(), 1u);
    EXPECT_EQ(node.posted[0].values.at("diagram_layout_name"), "Composition");
    // 130 | 0x100 is 130 + 256 = 386, the same value the tool bar's entry 24 posts for this
    // layout.
    EXPECT_EQ(node.posted[0].values.at("int"), std::to_string(130 | 0x100));
    chart->isBlock = 1;
    EXPECT_EQ(chart->OnKey('R', 1, 0), 0) << "a sector chart has no sectors of a stock";
    // The keyboard's state belongs to the process and not to the fixture. A Ctrl left down would
    // make the keys of later tests act as shortcuts.
    platform::injectKey(VK_CONTROL, false);
    platform::pumpMessages();
}

TEST_F(ChartCommandsTest, WizardMessagesSwitchPeriods)
{
    CTechKLineMgr* chart = MakeChart(2);
    // Indexed by value - 200: message value 200 gives one minute, 192, and 207 gives the month,
    // 144. The loop's last period is what the checks after it expect to be kept.
    const int expected[] = {192, 48, 64, 80, 96, 16, 128, 144};
    for (int value = 200; value <= 207; ++value) {
        EXPECT_TRUE(chart->OnDiagramMsg(4114, value));
        EXPECT_EQ(chart->periodCode, expected[value - 200]) << value;
    }
    EXPECT_TRUE(chart->OnDiagramMsg(4114, 208));
    EXPECT_EQ(userPeriodDialogs, 1);
    EXPECT_EQ(chart->periodCode, 144);
    // A known message with a value outside the table still counts as answered and changes nothing.
    // An unknown message number, 4999, is refused instead.
    EXPECT_TRUE(chart->OnDiagramMsg(4114, 300));
    EXPECT_EQ(chart->periodCode, 144);
    EXPECT_FALSE(chart->OnDiagramMsg(4999, 0));
    common::CodeID empty, code;
    code.code = "600000";
    // The message carries a pointer to a CodeID in its LPARAM, so the object has to live until the
    // call returns. A security without a code is refused.
    EXPECT_FALSE(chart->OnDiagramMsg(4115, LPARAM(&empty)));
    EXPECT_TRUE(chart->OnDiagramMsg(4115, LPARAM(&code)));
    auto* history = new CTechKLineMgr(1, 0, 0);
    charts.push_back(history);
    EXPECT_TRUE(history->OnDiagramMsg(4999, 0)) << "the history chart answers every message";
}

TEST_F(ChartCommandsTest, HomeEndAndArrowsKeepOneAbsoluteSelectedIndex)
{
    CTechKLineMgr* chart = MakeChart(2);
    common::CodeID code = chart->GetCodeProperty().codeId;
    // Puts out the K-line request whose id the answer below has to carry. Without an outstanding
    // request there would be no id to take.
    chart->GetRequestData(nullptr, &code, 1);
    std::vector<common::KlineBar> bars;
    for (int d = 0; d < 300; ++d) {
        common::KlineBar bar;
        // The day number sits above nine digits of time. Counting up by one gives values such as
        // 20230132 that are not calendar dates, but they rise strictly, which keeps the bars in
        // order.
        bar.time = uint64_t(20230101 + d) * 1000000000ull;
        bar.open = bar.close = 10000 + d * 10;
        bar.high = bar.close + 50;
        bar.low = bar.close - 50;
        bars.push_back(bar);
    }
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), bars, {});
    // The bars are handed over on this thread but worked into the chart on the task thread, so
    // dataCount can be read only after the queue has run empty.
    Drain();
    ASSERT_EQ(chart->dataCount, 300);
    // The range is half open: m_nEndPos is the index after the last visible bar. With 50 visible
    // bars and a start of 100, End selects 149. The selected index counts from the first stored
    // bar, not from the left edge.
    const int visible = chart->m_nEndPos - chart->m_nStartPos;
    ASSERT_GT(visible, 10);
    // Scroll back by hand: the view shows [100, 100 + visible).
    chart->m_nStartPos = 100;
    chart->m_nEndPos = 100 + visible;
    chart->OnKey(VK_HOME, 1, 0);
    EXPECT_EQ(chart->selectedIndex, 100);
    chart->OnKey(VK_END, 1, 0);
    EXPECT_EQ(chart->selectedIndex, 100 + visible - 1);
    // Right at the last visible bar moves the range on by one bar.
    chart->cursorX = chart->cursorY = 5;
    // The first argument is the direction, 1 for right and 0 for left; the second asks to stop at
    // the last bar. The answer is the new selected index.
    EXPECT_EQ(chart->MoveSelectedBar(1, 0), 100 + visible);
    EXPECT_EQ(chart->m_nStartPos, 101);
    EXPECT_EQ(chart->m_nEndPos, 101 + visible);
    EXPECT_FALSE(chart->atLatestBar);
    chart->OnKey(VK_LEFT, 1, 0);
    EXPECT_EQ(chart->selectedIndex, 100 + visible - 1);
    char price[32];
    // The selection is back on index 99 + visible, and prices are in thousandths. With 50 visible
    // bars that is index 149: 10000 + 1490 = 11490, shown as "11.49".
    std::snprintf(price, sizeof price, "%.2f", (10000 + (99 + visible) * 10) / 1000.0);
    EXPECT_EQ(chart->scratchText, price) << "the close in the security's decimals";
    // At the newest bar the range stays; stop-at-last keeps the selection.
    chart->m_nStartPos = 300 - visible;
    chart->m_nEndPos = 300;
    chart->selectedIndex = 299;
    chart->cursorX = chart->cursorY = 5;
    EXPECT_EQ(chart->MoveSelectedBar(1, 1), 299);
    EXPECT_EQ(chart->MoveSelectedBar(1, 0), 299);
    EXPECT_TRUE(chart->atLatestBar);
    // Left at the first stored bar asks for older bars.
    chart->m_nStartPos = 0;
    chart->m_nEndPos = visible;
    chart->selectedIndex = 0;
    chart->pointCount = 300;
    chart->cursorX = chart->cursorY = 5;
    // Counted beforehand, so the check means one new request and does not depend on how many the
    // chart has made so far.
    const int requests = chart->RequestCount();
    EXPECT_EQ(chart->MoveSelectedBar(0, 0), 0);
    EXPECT_EQ(chart->RequestCount(), requests + 1);
    // A drag scrolls whole bars.
    chart->m_nStartPos = 100;
    chart->m_nEndPos = 100 + visible;
    CTechKLineImp* main = chart->GetMainPane();
    // The bar width is a float and is cut to whole pixels; the lower bound of 1 keeps the drag
    // from becoming 0. Three widths to the right move the start from 100 to 97, towards older
    // bars, and no distance moves nothing.
    const int width = std::max(1, int(main->GetBarWidth()));
    EXPECT_EQ(chart->ScrollByPixels(width * 3, nullptr), 1);
    EXPECT_EQ(chart->m_nStartPos, 97);
    EXPECT_EQ(chart->ScrollByPixels(0, nullptr), 0);
}

TEST_F(ChartCommandsTest, ToolBarPicture)
{
    contest = false;
    CTechKLineMgr* chart = MakeChart(2);
    // Painted at exactly the bar's size, so the golden picture holds the bar and nothing of the
    // panes. The bitmap belongs to the test, which deletes it after the comparison.
    HBITMAP picture = quorvin_test::paintCase(800, 28, [&](HDC dc) { chart->DrawToolBar(dc); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "kline_tool_bar"));
    DeleteObject(picture);
}

TEST_F(ChartCommandsTest, AClickOnThePriceReminderButtonOpensTheToolsServiceWarning)
{
    CTechKLineMgr* chart = MakeChart(2);
    HBITMAP picture = quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); }); // places the items
    DeleteObject(picture);
    CDrawToolBarItem* button = chart->toolBar->GetToolBarItem(chart->toolBarKeys.at(4878), TRUE);
    ASSERT_TRUE(button);
    const RECT r = button->GetRect();
    // An item has a usable rectangle only after a paint. Without this check an unplaced item would
    // give the point (0, 0), and the click would test something else.
    ASSERT_GT(r.right, r.left);
    const POINT on{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Press and release go to the same point, as a click is complete only with both. The command
    // must have run by the time MouseUp returns, because the list is read at once.
    EXPECT_TRUE(chart->MouseDown(MK_LBUTTON, on, nullptr));
    EXPECT_TRUE(chart->MouseUp(0, on, nullptr));
    EXPECT_EQ(tools.warnings, std::vector<std::string>{"600000"}) << "one security, the chart's";
    // Without the tools service the button does nothing.
    chart->tools = nullptr;
    // Sends the button's command 54 directly, without the mouse. The list still has the one entry
    // from the click, so the size must stay 1.
    chart->OnToolBarCommand(Item(chart->toolBarKeys.at(4878), 54));
    EXPECT_EQ(tools.warnings.size(), 1u);
}

TEST_F(ChartCommandsTest, AClickOnThePeriodGroupSwitchesTheChartToTheWeek)
{
    CTechKLineMgr* chart = MakeChart(2);
    HBITMAP picture = quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); }); // places the items
    DeleteObject(picture);
    CDrawToolBarItem* group = chart->toolBar->GetToolBarItem(chart->toolBarKeys.at(4569), TRUE);
    const RECT r = group->GetRect();
    ASSERT_GT(r.right, r.left);
    // Five pixels in from the left edge, where a click steps to the next entry. The usage list is
    // emptied first, so the single record belongs to this click.
    const POINT on{r.left + 5, (r.top + r.bottom) / 2};
    usage.clear();
    EXPECT_TRUE(chart->MouseDown(MK_LBUTTON, on, nullptr));
    EXPECT_TRUE(chart->MouseUp(0, on, nullptr));
    EXPECT_EQ(chart->periodCode, 128) << "the group steps from the day to the next entry, the week";
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0][1], "周K");
    // The requests are kept in order of their key, and the last one is the newest. The request has
    // its own numbering of periods: the chart's code 128 for the week goes out as 12.
    EXPECT_EQ(wrapper->klineRequests.rbegin()->second.period, 12) << "week bars are asked for";
    // A click below the bar goes to the panes, not to the tool bar.
    EXPECT_FALSE(chart->ToolBarMouse(0, MK_LBUTTON, POINT{400, 300}));
}

TEST_F(ChartCommandsTest, HidingTheToolBarGivesItsHeightToThePanes)
{
    CTechKLineMgr* chart = MakeChart(2);
    // Looks the price pane up again at each call and gives its upper edge, or -1 if the chart has
    // none, a value no expectation below accepts.
    auto top = [&] {
        for (auto& entry : chart->klinePanes)
            if (entry->kind == kPanePrice)
                return entry->rect.top;
        return -1;
    };
    EXPECT_EQ(top(), 28);
    // Calls the notification the way the tool bar does, with 1 for hidden. The chart has to lay
    // its panes out again in the call itself, since their position is read right after it.
    chart->toolBarNotify->OnHideChanged(1);
    EXPECT_EQ(chart->toolBarHeight, 0);
    EXPECT_EQ(top(), 0);
    chart->toolBarNotify->OnHideChanged(0);
    EXPECT_EQ(chart->toolBarHeight, 28);
    EXPECT_EQ(top(), 28);
    // The history chart and the special chart have no tool bar.
    for (auto [historyMemory, special] : {std::pair{1, 0}, std::pair{0, 1}}) {
        auto* other = new CTechKLineMgr(historyMemory, special, 0);
        charts.push_back(other);
        other->lang = &CLexipack::instance();
        // Create has to accept a null parameter. The language library is set, so the absence of
        // the bar comes from the kind of chart and not from a lack of texts.
        other->Create(nullptr);
        EXPECT_FALSE(other->toolBar);
        EXPECT_EQ(other->toolBarHeight, 0);
    }
}

namespace {
// Plays the menu's tool bar and keeps each button state in the order it was set. It reports itself
// as ready and shown, so the chart has no ground to hold a state back.
class RecordingMenuToolBar : public IToolBar {
public:
    int SetButtonState(const std::string& name, int state) override
    {
        states.emplace_back(name, state);
        return 1;
    }
    int IsToolBarReady(int) override { return 1; }
    void HideToolBar() override {}
    void ShowToolBar() override {}
    int IsToolBarShown() override { return 1; }
    void MarkButton(const std::string&) override {}
    void WaitToolBarPaint() override {}
    int IsAutoHide() override { return 0; }
    std::vector<std::pair<std::string, int>> states;
};
} // namespace

TEST_F(ChartCommandsTest, TheMenuBarsDrawLineButtonFollowsTheView)
{
    RecordingMenuToolBar menu;
    // Built by hand because the menu bar has to be attached before Create, whose own first state
    // is part of the test. MakeChart would have run Create already.
    auto* chart = new CTechKLineMgr(0, 0, 0);
    charts.push_back(chart);
    chart->lang = &CLexipack::instance();
    chart->menuToolBar = &menu;
    CDrawBaseParam params;
    params.SetInt("tech_type", 2);
    // Answers with an empty name and -1 when nothing was recorded, so a state that was never sent
    // fails as a mismatch; calling back() on an empty vector is undefined.
    const auto last = [&] { return menu.states.empty() ? std::make_pair(std::string(), -1) : menu.states.back(); };
    chart->Create(&params);
    EXPECT_EQ(last(), std::make_pair(std::string("drawline"), 1));
    chart->SwitchTechType(1);
    EXPECT_EQ(last(), std::make_pair(std::string("drawline"), 0));
    chart->UpdateParam(&params); // the page shows the K-line view again
    EXPECT_EQ(last(), std::make_pair(std::string("drawline"), 1));
}

TEST_F(ChartCommandsTest, UpAndDownChangeTheBarWidthAndThePeriodGroupFollowsEveryPeriodChange)
{
    CTechKLineMgr* chart = MakeChart(2);
    common::CodeID code = chart->GetCodeProperty().codeId;
    chart->GetRequestData(nullptr, &code, 1);
    // All bars are equal, as only the widths and the range are looked at here. 400 bars let the
    // view stand at the end, so m_nEndPos equals the number of bars.
    std::vector<common::KlineBar> bars(400);
    for (size_t d = 0; d < bars.size(); ++d) {
        bars[d].time = uint64_t(20200101 + d) * 1000000000ull;
        bars[d].open = bars[d].close = 10000;
        bars[d].high = 10100;
        bars[d].low = 9900;
    }
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), bars, {});
    Drain();
    CTechKLineImp* main = chart->GetMainPane();
    const float width = main->GetBarWidth();
    EXPECT_EQ(chart->OnKey(VK_UP, 1, 0), 1);
    EXPECT_GT(main->GetBarWidth(), width);
    EXPECT_EQ(chart->cursorX, -1);
    chart->OnKey(VK_DOWN, 1, 0);
    // Down must bring back exactly the width Up started from, which holds because the widths are
    // steps in a table and not factors multiplied together.
    EXPECT_FLOAT_EQ(main->GetBarWidth(), width);
    EXPECT_EQ(chart->m_nEndPos, 400) << "the view stays on the newest bars";
    // A period change from elsewhere (the period bar, the page) moves the group's selection too.
    chart->SetPeriodCode(144, 0);
    MenuListStruct current;
    chart->toolBar->GetToolBarItem(0, TRUE)->GetMenuItem(current);
    EXPECT_EQ(current.commandId, 16);
}

// Another security: the bars back at the middle width (zoom index 7), an index out of the
// tick chart into days, 炒股大赛 for a security the contest takes and 智能解票 for stocks only,
// and the indicators shown reported as one 指标切换 record.
TEST_F(ChartCommandsTest, AnotherSecurityResetsTheZoomLeavesTheTickChartOfAnIndexAndSetsItsButtons)
{
    // Set before the chart is made, because key 4881 enters the bar only while the contest runs.
    // Later changes of security can then only show or hide it.
    contest = true;
    CTechKLineMgr* chart = MakeChart(2);
    ASSERT_TRUE(Visible(chart, 4881));
    ASSERT_TRUE(Visible(chart, 4879));
    CTechKLineImp* main = chart->GetMainPane();
    ASSERT_TRUE(main);
    const float middle = main->GetBarWidth();
    chart->OnKey(VK_UP, 1, 0);
    chart->OnKey(VK_UP, 1, 0);
    ASSERT_GT(main->GetBarWidth(), middle);
    chart->OnToolBarCommand(Item(0, 8)); // the tick chart
    ASSERT_EQ(chart->periodCode, 0);
    auto security = [](int kind, int market, const char* code, const char* name) {
        common::CodeProperty p;
        p.codeId = common::CodeID(kind, market, code);
        p.shortName = name;
        return p;
    };
    // Emptied so that only records caused by the change of security are searched. Other events may
    // be among them, hence the filter on the first field before the count is checked.
    usage.clear();
    chart->SetCodeProperty(security(common::KIND_INDEX, common::MARKET_SH, "000001", "上证指数"));
    EXPECT_EQ(chart->klineData.ZoomIndex(), 7);
    EXPECT_FLOAT_EQ(chart->klineData.BarWidth(), 7);
    EXPECT_FLOAT_EQ(main->GetBarWidth(), 7);
    EXPECT_GE(chart->pointCount, main->GetSlotCount()) << "the request fills the pane at its new width";
    EXPECT_EQ(chart->periodCode, 16) << "an index has no tick chart";
    MenuListStruct current;
    chart->toolBar->GetToolBarItem(chart->toolBarKeys.at(4569), TRUE)->GetMenuItem(current);
    EXPECT_EQ(current.commandId, 14) << "the period group names the day";
    EXPECT_FALSE(Visible(chart, 4881));
    EXPECT_FALSE(Visible(chart, 4879));
    std::vector<std::vector<std::string>> switched;
    for (const auto& record : usage)
        if (record[0] == "指标切换")
            switched.push_back(record);
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_FALSE(switched[0][1].empty()) << "the names of the indicators shown";
    EXPECT_EQ(switched[0][2], "000001");
    EXPECT_EQ(switched[0][3], "上证指数");

    chart->SetCodeProperty(security(common::KIND_STOCK, common::MARKET_SH, "900901", "云赛B股"));
    EXPECT_FALSE(Visible(chart, 4881)) << "a B share is not in the contest";
    EXPECT_TRUE(Visible(chart, 4879));
    // The same six digits as the index above, now a stock in Shenzhen. The buttons must come back,
    // so the chart has to judge by kind and market and not by the code alone.
    chart->SetCodeProperty(security(common::KIND_STOCK, common::MARKET_SZ, "000001", "平安银行"));
    EXPECT_TRUE(Visible(chart, 4881));
    EXPECT_TRUE(Visible(chart, 4879));
    // A stock keeps the tick chart it is shown in.
    chart->OnToolBarCommand(Item(0, 8));
    chart->SetCodeProperty(security(common::KIND_STOCK, common::MARKET_SH, "600036", "招商银行"));
    EXPECT_EQ(chart->periodCode, 0);
}

TEST_F(ChartCommandsTest, TheTradeSystemsTitleGivesTheIndicatorMenuAndDeleteClearsIt)
{
    CTechKLineMgr* chart = MakeChart(2);
    CTechKLineImp* main = chart->GetMainPane();
    Drain(); // the first calculation reads the names
    main->SetTradeSystem("MACD");
    // The title painter places the title and then the trade system's name in it.
    const RECT price = main->GetRect();
    // Nothing is painted in this test, so the areas are placed by hand. The last argument says
    // which: 0 for the whole title and 1 for the trade system's name, which lies inside the title
    // at 300 to 360 pixels.
    main->SetTitleArea(price.left, price.top, price.right, price.top + 16, 0);
    main->SetTitleArea(price.left + 300, price.top, price.left + 360, price.top + 16, 1);
    const RECT title = main->TradeTitleRect();
    ASSERT_GT(title.right, title.left);
    std::vector<MenuEntry> shown;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        shown = Entries(request.menu);
        // Always chooses 32786, the entry that removes the pane when it is picked on an
        // indicator's title. Here the same entry may only clear the name.
        return UINT(32786);
    });
    chart->RButtonUp(0, POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2}, node.window, nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].id, 32786u);
    EXPECT_EQ(shown.size(), 3u) << "the indicator menu";
    Drain(); // the name goes on the task thread
    EXPECT_TRUE(main->GetTradeSystem().empty());
    EXPECT_TRUE(chart->GetMainPane()) << "the price pane stays";
}

TEST_F(ChartCommandsTest, CallAuctionButtonsSwitchTheAuctionOfAStocksTrend)
{
    CTechKLineMgr* chart = MakeChart(1);
    ASSERT_EQ(chart->callAuctionOn, 1);
    EXPECT_GT(chart->GetAuctionPointCount(), 0);
    // Entry 42 turns the auction off and 41 turns it on. The visible button is the one for the
    // opposite state: 4672 while the auction is on, 4671 while it is off. The auction's points
    // must vanish with it.
    chart->OnToolBarCommand(Item(0, 42));
    EXPECT_EQ(chart->callAuctionOn, 0);
    EXPECT_EQ(chart->GetAuctionPointCount(), 0);
    EXPECT_TRUE(Visible(chart, 4671));
    EXPECT_FALSE(Visible(chart, 4672));
    chart->OnToolBarCommand(Item(0, 41));
    EXPECT_EQ(chart->callAuctionOn, 1);
    EXPECT_FALSE(Visible(chart, 4671));
    EXPECT_TRUE(Visible(chart, 4672));
    // An index has no call auction.
    CTechKLineMgr* index = MakeChart(1, common::KIND_INDEX);
    // The same entry on an index must leave the switch at 1, its starting value, even though the
    // command itself is delivered.
    index->OnToolBarCommand(Item(0, 42));
    EXPECT_EQ(index->callAuctionOn, 1);
}
