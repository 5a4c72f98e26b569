// The K-line chart's commands: the indicator tab bar, the indicator menu and choice, templates,
// formula notifications, maximised panes, title drags, the tick layout, the stock commands and
// pages, and the range statistics, export and tint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>

#include "../../chartbase/tests/ChartbaseTestSupport.h"
#include "../../chartbase/tests/RecordingMainWnd.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "../../tests/support/SundryBase.h"
#include "ChartColors.h"
#include "ChartCommandFakes.h"
#include "IndexTabBar.h"
#include "ManagerTestSupport.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "TStockTrendAdd.h"
#include "common/ThreadPool.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"

using namespace candleview;
using namespace commandtest;

// The skin engine's menu switch, as the chart calls it around its menus.
namespace {
std::vector<int> g_menuSkin;
}
extern "C" int Veneer_Menu_EnableSkin(BOOL enable)
{
    g_menuSkin.push_back(enable);
    return 1;
}

namespace {

const std::string kMore = "\xb8\xfc\xb6\xe0\xd6\xb8\xb1\xea"; // 更多指标
const std::string kSave = "\xb1\xa3\xb4\xe6\xc4\xa3\xb0\xe5"; // 保存模板
const std::string kHint = "\xcc\xe1\xca\xbe";                 // 提示

class Tools : public CSundryBase {
public:
    int ShowWebPopup(const std::string& url, const std::string& title, const RECT* rect) override
    {
        pages.push_back(url + "|" + title + "|" + std::to_string(rect ? rect->right : 0) + "x" +
                        std::to_string(rect ? rect->bottom : 0));
        return 1;
    }
    int AddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int step, int extra) override
    {
        groupDialogs.push_back(codes.size() == 1 ? codes[0]->codeId.code + ":" + std::to_string(step) +
                                                       std::to_string(extra)
                                                 : "?");
        return 1;
    }
    int SelectStocks(std::vector<common::CodeProperty>& chosen, CWnd*) override
    {
        chosen = stocks;
        return int(chosen.size());
    }
    IDataToFileMng* GetDataOutputMng() override { return &exporter; }
    void SaveTechTemplateAs(int16_t kind, const std::vector<std::string>& list, double share) override
    {
        savedKind = kind;
        savedList = list;
        savedShare = share;
    }
    std::vector<std::string> pages, groupDialogs;
    std::vector<common::CodeProperty> stocks;
    Exporter exporter;
    int savedKind = 0;
    std::vector<std::string> savedList;
    double savedShare = -1;
};

// Records the multi-day time-sharing requests besides what the recording wrapper keeps.
class DatesWrapper : public managertest::RecordingWrapper {
public:
    common::Result requestMultiDayTimeShareData(int id, const TimeShareDatesRequest& request) override
    {
        dates[id] = request.dates;
        return ok();
    }
    std::map<int, std::vector<uint32_t>> dates;
};

struct CommandFixture : ::testing::Test {
    void SetUp() override
    {
        InitChartColorTable(nullptr, nullptr, nullptr);
        CTechKLineMgr::UseInstalledServices(false);
        thread = std::make_shared<CTaskThread>("KLINE-commands");
        CTechKLineMgr::SetTaskThread(thread);
        wrapper = std::make_shared<DatesWrapper>();
        CTechKLineMgr::SetQuoteRoutersFactory([w = wrapper] { return w; });
        g_menuSkin.clear();
        section.indicators[2] = {Index("MACD", "MACD"), Index("KDJ", "KDJ"), Index("A&B", "A&B"),
                                 Index("T1", "T1", ""), Index("T2", "T2", ""),  Index("MORE", kMore.c_str()), Index("SAVE", kSave.c_str())};
        section.templates[2] = {Template("T1", "VOL,1:MACD,1", 0.6), Template("T2", "VOL,1:KDJ,1:RSI,1", 0.5)};
        for (const char* name : {"MACD", "KDJ", "VOL", "RSI", "A&B", "WR"})
            formulas.Add(name);
        formulas.Add("BOLL", 1, 8);
        formulas.Add("MA", 1, 8);
    }
    void TearDown() override
    {
        if (chart)
            chart->Release();
        platform::setPopupMenuTracker(nullptr);
        platform::setMessageBoxResponder(nullptr);
        thread->shutdown();
        CTechKLineMgr::SetTaskThread(nullptr);
        CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
        SetIndicatorPaneMaker(nullptr);
        SetUsageLogger(nullptr);
    }
    void Drain()
    {
        for (int round = 0; round < 4; ++round) {
            std::promise<void> done;
            thread->addTask([&] { done.set_value(); });
            done.get_future().wait();
        }
    }
    // A K-line chart of 600000 in an 800 x 600 region with the fakes as its services.
    CTechKLineMgr* MakeChart(int techType = 2)
    {
        chart = new CTechKLineMgr(0, 0, 0);
        chart->klineTabCfg = &section;
        chart->formulaMng = &formulas;
        chart->tools = &tools;
        chart->mainWnd = &mainWnd;
        chart->urlMng = &urls;
        chart->selfBlocks = &lists;
        chart->techType = int16_t(techType);
        chart->SetRegionNode(&node);
        chart->Create(nullptr);
        chart->SetRect(RECT{0, 0, 800, 600});
        common::CodeProperty code;
        code.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000");
        code.shortName = "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0"; // 浦发银行
        code.priceScale = 1000;
        chart->SetCodeProperty(code);
        Drain(); // the first calculations read the bars the cases then set
        return chart;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (auto& e : chart->CurrentPanes())
            out.push_back(e->kind == kPanePrice ? "MAIN" : (e->name.empty() ? "VOLUMN" : e->name) + (e->overlay ? "*" : "") + (e->shown ? "" : "-"));
        return out;
    }
    std::shared_ptr<PaneEntry> Pane(const std::string& name)
    {
        for (auto& e : chart->CurrentPanes())
            if (e->name == name)
                return e;
        return nullptr;
    }
    CDiagramTabItem* Tab(const std::string& caption)
    {
        for (int i = 0; i < chart->indicatorTab->GetSize(); ++i)
            if (chart->indicatorTab->GetAt(i)->GetCaption() == caption)
                return chart->indicatorTab->GetAt(i);
        return nullptr;
    }
    void Click(CDiagramTabItem* tab)
    {
        ASSERT_NE(tab, nullptr);
        const RECT r = tab->GetRect();
        chart->MouseDown(0, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, nullptr);
        Drain();
    }

    std::shared_ptr<CTaskThread> thread;
    std::shared_ptr<DatesWrapper> wrapper;
    TabSection section;
    Formulas formulas;
    Tools tools;
    RecordingMainWnd mainWnd;
    Urls urls;
    WatchLists lists;
    chartbase_test::TestRegionNode node{800, 600};
    CTechKLineMgr* chart = nullptr;
};

} // namespace

// ---- the indicator tab bar ----

TEST_F(CommandFixture, TabBarTakesItsImageHeightAndKeepsTheTwoEndTabs)
{
    MakeChart();
    ASSERT_TRUE(chart->indicatorTab);
    EXPECT_EQ(chart->tabBarHeight, 24); // bar_bg.png
    const RECT strip = chart->indicatorTab->GetRect();
    EXPECT_EQ(strip.top, 576);
    EXPECT_EQ(strip.bottom, 600);
    // Mode tabs, then one tab per indicator; "&" is doubled in the caption.
    EXPECT_EQ(chart->indicatorTab->GetSize(), 2 + 7);
    EXPECT_NE(Tab("A&&B"), nullptr);
    EXPECT_EQ(Tab("A&&B")->GetName(), "A&B");
    EXPECT_EQ(SingleAmpersands(DoubleAmpersands("a&b&&c")), "a&b&&c");
    // The template-mode tab is never given a place.
    const RECT none = chart->indicatorTab->GetAt(1)->GetRect();
    EXPECT_TRUE(none.right <= none.left);
    // A narrow strip hides the normal tabs that do not fit but keeps the two end tabs.
    chart->SetRect(RECT{0, 0, 240, 600});
    const RECT more = Tab(kMore)->GetRect(), save = Tab(kSave)->GetRect();
    EXPECT_GT(more.right, more.left);
    EXPECT_GT(save.right, save.left);
    EXPECT_EQ(save.left, more.right - 1);
    EXPECT_LE(save.right, 240);
    int hidden = 0;
    for (const char* caption : {"MACD", "KDJ", "A&&B", "T1", "T2"}) {
        const RECT r = Tab(caption)->GetRect();
        hidden += r.right <= r.left;
        if (r.right > r.left) {
            EXPECT_LE(r.right, more.left + 1) << caption; // shown ones sit before the end tabs
        }
    }
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, 5);
}

TEST_F(CommandFixture, TabClicksSwitchIndicatorsAndApplyTemplates)
{
    MakeChart();
    ASSERT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD"}));
    // A click on the first mode tab changes nothing: the strip is already in indicator mode.
    Click(chart->indicatorTab->GetAt(0));
    EXPECT_EQ(chart->indicatorTab->mode, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD"}));
    // An indicator tab puts its indicator into the bottom pane.
    Click(Tab("KDJ"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "KDJ"}));
    EXPECT_EQ(Pane("KDJ")->pane->GetIndicatorName(), "KDJ");
    // The tab of an indicator already shown does nothing again.
    const int lookups = formulas.lookups;
    Click(Tab("KDJ"));
    EXPECT_EQ(formulas.lookups, lookups + 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "KDJ"}));
    // A caption with "&" still finds its entry.
    Click(Tab("A&&B"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "A&B"}));
    // An entry without a description applies the template of its caption.
    Click(Tab("T2"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "KDJ", "RSI"}));
    // "更多指标" cancelled leaves the current tab at 0; chosen, the indicator is shown.
    formulas.chosen = {};
    Click(Tab(kMore));
    EXPECT_EQ(chart->indicatorTab->GetActiveItem(), 0);
    EXPECT_EQ(formulas.selections.back(), 3691);
    formulas.chosen.name = "MACD";
    formulas.chosen.kind = 1;
    Click(Tab(kMore));
    EXPECT_EQ(Names().back(), "MACD");
    EXPECT_EQ(chart->indicatorTab->GetActiveItem(), Tab("MACD")->GetIndex());
    // A tab of a formula the service does not hold leaves the panes as they are.
    formulas.known.clear();
    Click(Tab("KDJ"));
    EXPECT_EQ(Names().back(), "MACD");
}

TEST(ChartCommandHelpers, AddressHosts)
{
    EXPECT_EQ(AddressHost("http://127.0.0.1:28180/web"), "127.0.0.1:28180");
    EXPECT_EQ(AddressHost("HTTPS://Pages.Example/x?y"), "pages.example");
    EXPECT_EQ(AddressHost("https://user@evil.example/"), "");
    EXPECT_EQ(AddressHost("file:///etc/passwd"), "");
    EXPECT_EQ(AddressHost("javascript:alert(1)"), "");
}

TEST_F(CommandFixture, TabBarGolden)
{
    MakeChart();
    Click(Tab("KDJ")); // KDJ shown: drawn selected
    HBITMAP picture = quorvin_test::paintCase(560, 24, [&](HDC dc) {
        chart->indicatorTab->SetRect(RECT{0, 0, 560, 24});
        chart->indicatorTab->LayoutTabs();
        std::lock_guard<std::mutex> guard(chart->DataLock());
        chart->indicatorTab->DrawTabs(dc);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "manager_tab_bar"));
    DeleteObject(picture);
}

// ---- the indicator menu, templates and notifications ----

TEST_F(CommandFixture, IndicatorMenuAddsThenRemovesTheVolumePane)
{
    MakeChart();
    chart->RemoveIndicatorPane(Pane("VOL").get());
    ASSERT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "MACD"}));
    std::vector<std::string> items;
    UINT answer = 4354;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        items.clear();
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i) {
            char text[128] = {};
            GetMenuString(request.menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(request.menu, UINT(i), MF_BYPOSITION);
            items.push_back(std::string(text) + ((state & MF_GRAYED) ? " grey" : "") + ((state & MF_CHECKED) ? " checked" : ""));
        }
        EXPECT_EQ(request.owner, node.GetHostWnd());
        EXPECT_EQ(g_menuSkin.back(), 1); // skinned while tracked
        return answer;
    });
    chart->ShowIndicatorMenu();
    Drain();
    EXPECT_EQ(items, (std::vector<std::string>{"\xbc\xbc\xca\xf5\xd6\xb8\xb1\xea", "\xb3\xc9\xbd\xbb\xc1\xbf"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD"}));
    chart->ShowIndicatorMenu();
    Drain();
    EXPECT_EQ(items.back(), "\xb3\xc9\xbd\xbb\xc1\xbf checked");
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "MACD"}));
    EXPECT_EQ(g_menuSkin, (std::vector<int>{1, 0, 1, 0}));
    // A listed entry goes to the end; in the tick period both entries are greyed.
    answer = 4801; // KDJ
    chart->ShowIndicatorMenu();
    Drain();
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "MACD", "KDJ"}));
    chart->periodCode = 0;
    answer = 0;
    chart->ShowIndicatorMenu();
    EXPECT_EQ(items, (std::vector<std::string>{"\xbc\xbc\xca\xf5\xd6\xb8\xb1\xea grey", "\xb3\xc9\xbd\xbb\xc1\xbf grey"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "MACD", "KDJ"}));
}

TEST_F(CommandFixture, SavedTemplateAppliedGivesTheSamePanes)
{
    MakeChart();
    Click(Tab("T2"));
    const auto before = Names();
    ASSERT_EQ(before, (std::vector<std::string>{"MAIN", "MA*", "VOL", "KDJ", "RSI"}));
    Click(Tab(kSave));
    EXPECT_EQ(tools.savedKind, 2);
    EXPECT_EQ(tools.savedList, (std::vector<std::string>{"MA,1", "VOL,1", "KDJ,1", "RSI,1"}));
    EXPECT_GT(tools.savedShare, 0.0);
    // The saved template comes back through the configuration and is applied to other panes.
    std::string layout;
    for (auto& e : tools.savedList)
        layout += (layout.empty() ? "" : ":") + e;
    section.templates[2].push_back(Template("MINE", layout.c_str(), tools.savedShare));
    section.indicators[2].insert(section.indicators[2].begin(), Index("MINE", "MINE", ""));
    chart->indicatorTab->ReLoadCfg();
    Click(Tab("T1"));
    ASSERT_NE(Names(), before);
    Click(Tab("MINE"));
    EXPECT_EQ(Names(), before);
}

TEST_F(CommandFixture, SavingATemplateOnATimeSharingChartKeepsTheTabs)
{
    // The strip shows the K-line chart's indicator group in both charts; reading it again after
    // the save must not look for a time-sharing group there is none of.
    MakeChart(1);
    const int tabs = chart->indicatorTab->GetSize();
    Click(Tab(kSave));
    EXPECT_EQ(tools.savedKind, 1);
    EXPECT_EQ(chart->indicatorTab->GetSize(), tabs);
    EXPECT_NE(Tab("MACD"), nullptr);
}

TEST_F(CommandFixture, FormulaNotificationsRenameTheFirstPaneAndRemoveDeletedOnes)
{
    MakeChart();
    Click(Tab("T2"));
    chart->SwitchIndicator(formula::ExpPropery{"KDJ", "", 1, 0, 0}, 0); // the bottom pane shows KDJ too
    Drain();
    ASSERT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "KDJ", "KDJ"}));
    chart->OnIndexNotify("kdj", 1, "KDJ2", formula::INDEX_NOTIFY_RENAMED);
    Drain();
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "KDJ2", "KDJ"}));
    EXPECT_EQ(chart->CurrentPanes()[3]->pane->GetIndicatorName(), "KDJ2");
    // A trading-system notification for a name the price pane does not use changes nothing.
    chart->OnIndexNotify("KDJ", 4, "X", formula::INDEX_NOTIFY_RENAMED);
    chart->OnIndexNotify("VOL", 1, "", formula::INDEX_NOTIFY_DELETED);
    Drain();
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "KDJ2", "KDJ"}));
    EXPECT_EQ(chart->layoutDirty, 1);
    // Through the calculator's listener, as the formula service calls it.
    formula::IIndexNotify* listener = &chart->indexNotify;
    listener->OnIndexNotify("KDJ", 1, "", formula::INDEX_NOTIFY_DELETED);
    Drain();
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "KDJ2"}));
}

// ---- maximised panes, title drags and the tick layout ----

TEST_F(CommandFixture, DoubleClickMaximisesAnIndicatorPaneAndRestores)
{
    MakeChart();
    Click(Tab("T2"));
    auto kdj = Pane("KDJ");
    const RECT price = chart->CurrentPanes()[0]->rect, k = kdj->rect;
    // The price pane never maximises.
    EXPECT_FALSE(chart->MaximizePane(100, (price.top + price.bottom) / 2));
    EXPECT_TRUE(chart->MouseDBDown(0, POINT{100, (k.top + k.bottom) / 2}, nullptr));
    Drain();
    ASSERT_EQ(chart->IsPaneZoomed(), 1);
    auto zoom = chart->GetZoomPanes();
    ASSERT_EQ(zoom.size(), 1u);
    EXPECT_EQ(zoom[0]->name, "KDJ");
    EXPECT_EQ(zoom[0]->rect.top, price.bottom);
    EXPECT_EQ(zoom[0]->rect.bottom, 600 - 24 - 20);
    EXPECT_EQ(chart->zoomSourceK, kdj);
    // The drawing tools see the price pane and its overlay and the zoom pane, not the covered ones.
    EXPECT_EQ(chart->GetDrawablePanes().size(), 3u);
    // A double-click on the zoom pane restores the arrangement.
    EXPECT_TRUE(chart->MaximizePane(100, (zoom[0]->rect.top + zoom[0]->rect.bottom) / 2));
    EXPECT_EQ(chart->IsPaneZoomed(), 0);
    EXPECT_EQ(chart->GetDrawablePanes().size(), 5u);
    // A deleted formula closes its zoom pane.
    chart->MaximizePane(100, (k.top + k.bottom) / 2);
    chart->OnIndexNotify("KDJ", 1, "", formula::INDEX_NOTIFY_DELETED);
    Drain();
    EXPECT_EQ(chart->IsPaneZoomed(), 0);
    // With the price pane and one indicator pane a double-click is handled and changes nothing.
    Click(Tab("T1"));
    chart->RemoveIndicatorPane(Pane("VOL").get());
    const RECT macd = Pane("MACD")->rect;
    EXPECT_TRUE(chart->MaximizePane(100, (macd.top + macd.bottom) / 2));
    EXPECT_EQ(chart->IsPaneZoomed(), 0);
}

namespace {
LPARAM At(int x, int y) { return LPARAM((y << 16) | (x & 0xFFFF)); }
} // namespace

TEST_F(CommandFixture, TitleDragMakesAnOverlayAndDragsItOutAgain)
{
    MakeChart();
    auto macd = Pane("MACD");
    auto vol = Pane("VOL");
    HWND host = node.GetHostWnd();
    const RECT volRect = vol->rect, macdRect = macd->rect;
    // Dragged by its caption onto the volume pane: an overlay there, with overlay index 1.
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, (volRect.top + volRect.bottom) / 2));
    PostMessage(host, WM_LBUTTONUP, 0, At(300, (volRect.top + volRect.bottom) / 2));
    EXPECT_EQ(chart->DragPaneTitle(0, 300, macdRect.top + 4), 1);
    EXPECT_TRUE(macd->overlay);
    EXPECT_EQ(macd->overlayIndex, 1);
    EXPECT_EQ(std::memcmp(&macd->rect, &vol->rect, sizeof(RECT)), 0);
    EXPECT_EQ(vol->rect.bottom, 600 - 24 - 20); // the volume pane took the freed room
    EXPECT_EQ(GetCapture(), nullptr);
    // A right click cancels a drag.
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 100));
    PostMessage(host, WM_RBUTTONDOWN, 0, At(300, 100));
    chart->DragPaneTitle(0, 300, vol->rect.top + 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD*"}));
    // The loss of the capture ends a drag as a cancel.
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 100));
    PostMessage(host, WM_CAPTURECHANGED, 0, 0);
    chart->DragPaneTitle(0, 300, vol->rect.top + 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD*"}));
    // Dragged by its own caption (right of the volume pane's) out into the strip under the panes,
    // dropped with Esc at the last mouse position: its own pane again, at the bottom.
    const int top = vol->rect.top;
    vol->pane->SetTitleArea(80, top, 200, top + 16, 0);
    macd->pane->SetTitleArea(200, top, 320, top + 16, 0);
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 590));
    PostMessage(host, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(chart->DragPaneTitle(0, 250, top + 4), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD"}));
    EXPECT_EQ(macd->overlayIndex, 0);
    EXPECT_EQ(macd->rect.bottom, 600 - 24 - 20);
    EXPECT_EQ(vol->rect.bottom, macd->rect.top);
    // The only non-overlay indicator pane dragged into empty space changes nothing.
    chart->RemoveIndicatorPane(vol.get());
    macd->pane->SetTitleArea(0, 0, 0, 0, 0);
    const RECT before = macd->rect;
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 590));
    PostMessage(host, WM_LBUTTONUP, 0, At(300, 590));
    EXPECT_EQ(chart->DragPaneTitle(0, 300, macd->rect.top + 4), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "MACD"}));
    EXPECT_EQ(std::memcmp(&before, &macd->rect, sizeof before), 0);
}

TEST_F(CommandFixture, DayToTickAndBackRestoresThePricePaneHeight)
{
    MakeChart();
    const int bottom = chart->CurrentPanes()[0]->rect.bottom;
    const int volumeTop = Pane("VOL")->rect.top;
    ASSERT_EQ(bottom, volumeTop);
    chart->SetPeriodWithTickLayout(0);
    EXPECT_EQ(chart->periodCode, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL-", "MACD-"}));
    EXPECT_EQ(chart->CurrentPanes()[0]->rect.bottom, 600 - 24 - 20);
    EXPECT_EQ(chart->GetMainPane()->GetPaneType(), 1012);
    chart->SetPeriodWithTickLayout(16);
    EXPECT_EQ(chart->periodCode, 16);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "MA*", "VOL", "MACD"}));
    EXPECT_EQ(chart->CurrentPanes()[0]->rect.bottom, bottom);
    EXPECT_EQ(chart->GetMainPane()->GetPaneType(), 1011);
}

// ---- stock commands and pages ----

TEST_F(CommandFixture, WatchListCommandsSendTheChangeRecord)
{
    MakeChart();
    std::vector<std::string> usage;
    SetUsageLogger([&](const std::string& e, const std::string& a, const std::string& b, const std::string&) {
        usage.push_back(e + ":" + a + ":" + b);
    });
    std::vector<std::pair<std::string, bool>> buttons;
    chart->serviceHooks.showToolBarButton = [&](const std::string& caption, bool shown) { buttons.push_back({caption, shown}); };
    auto records = [&] {
        int n = 0;
        for (auto& s : mainWnd.sent)
            n += s.msgId == 10011 && s.record.GetParamText("message_from") == std::to_string(chart->chartId) &&
                 s.post == 1; // posted: a sent record marked for release is freed by its first listener
        return n;
    };
    // Removing with no group at all still tells the other windows.
    chart->RemoveFromSelfSelected();
    EXPECT_EQ(records(), 1);
    EXPECT_TRUE(lists.calls.empty());
    chart->AddToSelfSelected();
    EXPECT_EQ(lists.calls.back(), "add:\xc4\xac\xc8\xcf\xb7\xd6\xd7\xe9:600000");
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(usage.back(), "\xcc\xed\xbc\xd3\xd7\xd4\xd1\xa1:\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0:600000");
    chart->RemoveFromSelfSelected();
    EXPECT_EQ(lists.calls.back(), "delete:\xc4\xac\xc8\xcf\xb7\xd6\xd7\xe9:600000");
    EXPECT_EQ(records(), 3);
    // The group dialog of the tools service, then the buttons follow the default group.
    chart->ShowWatchListGroupDialog();
    EXPECT_EQ(tools.groupDialogs, (std::vector<std::string>{"600000:01"}));
    EXPECT_EQ(records(), 4);
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], (std::pair<std::string, bool>{"\xbc\xd3\xd7\xd4\xd1\xa1", true}));
    // The watch-list service's change callback runs on its own thread and takes the data lock.
    lists.groups[defaultSelfGroupName()].insert("600000");
    const size_t before = buttons.size();
    std::thread worker([&] { lists.Changed(); });
    worker.join();
    EXPECT_EQ(chart->selfSelectRemoveShown, 1);
    EXPECT_EQ(chart->selfSelectAddShown, 0);
    // The tool bar belongs to the user-interface thread: the next paint shows the change.
    EXPECT_EQ(buttons.size(), before);
    DeleteObject(quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); }));
    ASSERT_GE(buttons.size(), before + 2);
    EXPECT_EQ(buttons[before], (std::pair<std::string, bool>{"\xbc\xd3\xd7\xd4\xd1\xa1", false}));
    EXPECT_EQ(buttons[before + 1], (std::pair<std::string, bool>{"\xc9\xbe\xd7\xd4\xd1\xa1", true}));
    EXPECT_FALSE(chart->selfButtonsPending);
}

// Another security in the same view: 加自选 / 删自选 tell the new security's place in the default
// group (the buttons kept the one shown before: a watched index's 删自选 over a stock not in it).
TEST_F(CommandFixture, TheWatchListButtonsFollowTheSecurityShown)
{
    lists.groups[defaultSelfGroupName()].insert("600000");
    MakeChart(1);
    EXPECT_EQ(chart->selfSelectRemoveShown, 1);
    std::vector<std::pair<std::string, bool>> buttons;
    chart->serviceHooks.showToolBarButton = [&](const std::string& caption, bool shown) { buttons.push_back({caption, shown}); };
    const std::string add = "\xbc\xd3\xd7\xd4\xd1\xa1", remove = "\xc9\xbe\xd7\xd4\xd1\xa1";
    auto shown = [&](const std::string& caption) {
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
            if (it->first == caption)
                return int(it->second);
        return -1; // never told
    };
    common::CodeProperty other;
    other.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600001");
    other.shortName = "600001";
    other.priceScale = 1000;
    chart->SetCodeProperty(other);
    EXPECT_EQ(shown(add), 1);
    EXPECT_EQ(shown(remove), 0);
    EXPECT_EQ(chart->selfSelectAddShown, 1);
    EXPECT_EQ(chart->selfSelectRemoveShown, 0);
    // And back to the watched one.
    common::CodeProperty watched = other;
    watched.codeId.code = "600000";
    chart->SetCodeProperty(watched);
    EXPECT_EQ(shown(add), 0);
    EXPECT_EQ(shown(remove), 1);
}

TEST_F(CommandFixture, WatchAlertRefusalsAndRemovalMessage)
{
    MakeChart();
    std::vector<std::string> boxes;
    platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text + "|" + box.caption);
        EXPECT_EQ(box.owner, node.GetHostWnd());
        return IDOK;
    });
    std::vector<common::CodeID> opened;
    chart->serviceHooks.openWatchAlertPage = [&](const common::CodeID& code) { opened.push_back(code); };
    chart->ShowWatchAlert();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "\xc7\xeb\xcf\xc8\xcc\xed\xbc\xd3\xd7\xd4\xd1\xa1\xa3\xac\xb2\xc5\xc4\xdc\xcc\xed\xbc\xd3\xb6\xa2\xc5\xcc|" + kHint);
    // An index in a group: only single stocks.
    common::CodeProperty index = chart->GetCodeProperty();
    index.codeId.kind = common::KIND_INDEX;
    index.codeId.code = "000001";
    chart->SetCodeProperty(index);
    lists.groups["G"].insert("000001");
    chart->ShowWatchAlert();
    EXPECT_EQ(boxes.back(), "\xb8\xf6\xb9\xc9\xb2\xc5\xc4\xdc\xcc\xed\xbc\xd3\xb6\xa2\xc5\xcc|" + kHint);
    EXPECT_TRUE(opened.empty());
    index.codeId.kind = common::KIND_STOCK;
    chart->SetCodeProperty(index);
    chart->ShowWatchAlert();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].code, "000001");
    // Removal from the watched list shows the service's message.
    lists.focusResult = common::Result::fail("\xca\xa7\xb0\xdc");
    chart->RemoveFromWatched();
    EXPECT_EQ(lists.calls.back(), "unwatch:G:000001");
    EXPECT_EQ(boxes.back(), "\xca\xa7\xb0\xdc|" + kHint);
}

TEST_F(CommandFixture, NoteAndDetailsPages)
{
    MakeChart();
    urls.web["Base"] = "http://127.0.0.1:28180/web/";
    urls.api["Base"] = "http://127.0.0.1:28180";
    std::string token = "t0k&n";
    chart->serviceHooks.loginToken = [&] { return token; };
    std::vector<std::string> boxes;
    platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    struct Case {
        const char* code;
        bool opens;
    } cases[] = {{"000001", true}, {"600000", true}, {"300750", true}, {"2A01", true}, {"1A0001", true},
                 {"880001", false}, {"1A0002", false}};
    for (const auto& c : cases) {
        common::CodeProperty code = chart->GetCodeProperty();
        code.codeId.code = c.code;
        chart->SetCodeProperty(code);
        const size_t pages = tools.pages.size(), shown = boxes.size();
        chart->OpenStockNotePage();
        EXPECT_EQ(tools.pages.size(), pages + (c.opens ? 1 : 0)) << c.code;
        EXPECT_EQ(boxes.size(), shown + (c.opens ? 0 : 1)) << c.code;
        if (!c.opens) {
            EXPECT_EQ(boxes.back(), "\xd6\xbb\xd6\xa7\xb3\xd6\xb8\xf6\xb9\xc9\xca\xb9\xd3\xc3!") << c.code;
        }
    }
    EXPECT_EQ(tools.pages[0], "http://127.0.0.1:28180/web/pcnote?stockcode=000001&token=t0k%26n|"
                              "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0|765x650");
    // A page base on another host gets no token.
    urls.web["Base"] = "https://elsewhere.example/";
    common::CodeProperty other = chart->GetCodeProperty();
    other.codeId.code = "1A0001";
    chart->SetCodeProperty(other);
    chart->OpenStockNotePage();
    EXPECT_EQ(tools.pages.back().substr(0, tools.pages.back().find('|')),
              "https://elsewhere.example/pcnote?stockcode=1A0001");
    // The details page per edition, code and name URL-encoded, through the main window.
    urls.web["StockDetails"] = "http://127.0.0.1:28180/web/";
    common::CodeProperty code = chart->GetCodeProperty();
    code.codeId.code = "600000";
    code.shortName = "A&B \xc6\xd6"; // "A&B 浦"
    chart->SetCodeProperty(code);
    for (int edition : {5, 1}) {
        chart->serviceHooks.edition = [edition] { return edition; };
        mainWnd.sent.clear();
        chart->OpenStockDetailsPage();
        ASSERT_EQ(mainWnd.sent.size(), 1u);
        EXPECT_EQ(mainWnd.sent[0].msgId, 1004);
        EXPECT_EQ(mainWnd.sent[0].record.GetParamText("toolbar_id"), "openQuoteBrowser");
        EXPECT_EQ(mainWnd.sent[0].record.GetParamText("toolbar_option"),
                  std::string("http://127.0.0.1:28180/web/") + (edition == 5 ? "znzgDetails" : "stockDetails") +
                      "?stockcode=600000&stockname=A%26B%20%E6%B5%A6&");
    }
    EXPECT_EQ(mainWnd.shows.back(), "quote_diagram/1/public_owner");
    // Only single stocks.
    code.codeId.kind = common::KIND_INDEX;
    chart->SetCodeProperty(code);
    mainWnd.sent.clear();
    chart->OpenStockDetailsPage();
    EXPECT_TRUE(mainWnd.sent.empty());
    EXPECT_EQ(boxes.back(), "\xd6\xbb\xd6\xa7\xb3\xd6\xb8\xf6\xb9\xc9\xb2\xe9\xd1\xaf!");
}

// ---- range statistics, export and tint ----

namespace {

common::KlineBar RangeBar(int day, double open, double high, double low, double close, uint64_t volume, double amount)
{
    common::KlineBar bar;
    bar.time = uint64_t(20240600 + day) * 1000000000ull;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    bar.amount = amount;
    return bar;
}

const std::vector<common::KlineBar> kBars = {
    RangeBar(3, 10000, 10500, 9800, 10200, 100, 1010), RangeBar(4, 10200, 10800, 10100, 10600, 200, 2100),
    RangeBar(5, 10600, 10700, 10300, 10400, 0, 0), RangeBar(6, 10400, 11000, 10350, 10900, 300, 3240)};

constexpr double kNone = 2147483647.0;

} // namespace

TEST_F(CommandFixture, RangeStatisticsEqualHandComputation)
{
    MakeChart();
    chart->klineData.Bars() = kBars;
    chart->dataCount = 4;
    chart->serviceHooks.shareCount = [](const common::CodeID&) { return 10000.0; };
    struct Case {
        int s, e;
        double expected[12];
    } cases[] = {
        // open high low close volume amount ratio amplitude change average weighted turnover
        {1, 3, {10.2, 11.0, 10.1, 10.9, 500, 5340, 700.0 / 10200, 900.0 * 100 / 10200, 0.7,
                (10.5 + 10.4 + 10.8) / 3, 5340.0 / 500, 0.05}},
        // From bar 0 the first open is the previous close.
        {0, 1, {10.0, 10.8, 9.8, 10.6, 300, 3110, 0.06, 10.0, 0.6, (10.1 + 10.5) / 2, 3110.0 / 300, 0.03}},
        // One bar without volume.
        {2, 2, {10.6, 10.7, 10.3, 10.4, 0, 0, -200.0 / 10600, 400.0 * 100 / 10600, -0.2, 10.4, 10.4, 0}},
    };
    for (const auto& c : cases) {
        double v[12] = {};
        chart->CalcRangeStatistics(c.s, c.e, v);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-9) << c.s << ".." << c.e << " value " << i;
    }
    // Nothing for a reversed or outside range.
    double untouched[12] = {1};
    chart->CalcRangeStatistics(3, 1, untouched);
    chart->CalcRangeStatistics(0, 4, untouched);
    EXPECT_EQ(untouched[0], 1);
    // A first open of 0 gives no change ratio and no amplitude; a share count of 0 no turnover.
    chart->klineData.Bars()[0].open = 0;
    chart->serviceHooks.shareCount = [](const common::CodeID&) { return 0.0; };
    double v[12] = {};
    chart->CalcRangeStatistics(0, 0, v);
    EXPECT_EQ(v[6], kNone);
    EXPECT_EQ(v[7], kNone);
    EXPECT_EQ(v[11], kNone);
    EXPECT_TRUE(std::isfinite(v[8]));
    // Times of the bars; an index equal to the number of bars has none.
    EXPECT_EQ(chart->GetTimeByIndex(1), int64_t(TimeHelper::beijingToMilliseconds(20240604, 0) / 1000));
    EXPECT_EQ(chart->GetTimeByIndex(4), 0);
    EXPECT_EQ(chart->GetTimeByIndex(-1), 0);
    // Day periods compare dates only; the last index when no bar is late enough.
    EXPECT_EQ(chart->GetIndexByTime(int64_t(TimeHelper::beijingToMilliseconds(20240605, 143000000) / 1000)), 2);
    EXPECT_EQ(chart->GetIndexByTime(int64_t(TimeHelper::beijingToMilliseconds(20250101, 0) / 1000)), 3);
}

TEST_F(CommandFixture, AGivenSecurityHidesTheRangeWindowAndEndsTheMarkedRange)
{
    MakeChart();
    chart->klineData.Bars() = kBars;
    chart->dataCount = 4;
    chart->serviceHooks.showIntervalStatistics = [](const RangeStatistics&) { return true; };
    int asked = 0, hidden = 0;
    chart->commandHooks.securityChanged = [&](CTechKLineMgr&) {
        ++asked;
        return hidden;
    };
    chart->ShowStatistics(1, 3, false);
    ASSERT_EQ(chart->statShown, 1);
    common::CodeProperty other = chart->GetCodeProperty();
    other.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000001");
    // No window was hidden: the marked range stays.
    chart->SetCodeProperty(other);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chart->statShown, 1);
    // The same security again hides the window too, and the range ends with it.
    hidden = 1;
    chart->SetCodeProperty(other);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chart->statShown, 0);
    // A record without a code changes nothing.
    chart->ShowStatistics(1, 3, false);
    chart->SetCodeProperty(common::CodeProperty{});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chart->statShown, 1);
}

TEST_F(CommandFixture, StatisticsPeriodsInBothViews)
{
    MakeChart();
    for (int p : {0, 48, 64, 80, 96, 176, 192, 16, 128, 144}) {
        chart->periodCode = uint16_t(p);
        chart->techType = 2;
        const int k = chart->IsStatisticsPeriod();
        chart->techType = 1;
        const int f = chart->IsStatisticsPeriod();
        const bool day = p == 16 || p == 128 || p == 144;
        EXPECT_EQ(k, day ? 1 : 0) << p;
        EXPECT_EQ(f, 0) << p;
    }
    chart->techType = 2;
}

TEST_F(CommandFixture, ExportRowsInBothViewsAndTheTimeSharingStatistics)
{
    MakeChart();
    Click(Tab("T1"));
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), kBars, {});
    chart->GetRequestData(nullptr, &chart->GetCodeProperty().codeId, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), kBars, {});
    Drain();
    ASSERT_EQ(chart->dataCount, 4);
    // Paint once so the price pane lays out its bar slots.
    HBITMAP scratch = quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); });
    DeleteObject(scratch);
    const RECT all = chart->GetRangeRect(0, 3);
    ASSERT_GT(all.right, all.left);
    chart->statRect = RECT{all.left, all.top, all.right, all.top + 40};
    chart->ExportRangeData();
    const Exporter& out = tools.exporter;
    ASSERT_EQ(out.header.size(), 2u);
    EXPECT_EQ(out.header[0], "\xb4\xfa\xc2\xeb\xc3\xfb\xb3\xc6 \xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0");
    EXPECT_EQ(out.titles.size(), 7u);
    ASSERT_EQ(out.rows.size(), 4u); // from bar 0 on
    EXPECT_EQ(out.rows[0], (std::vector<std::string>{"2024/06/03", "10.000", "10.500", "9.800", "10.200", "100", "1010000.000"}));
    EXPECT_EQ(out.rows[3], (std::vector<std::string>{"2024/06/06", "10.400", "11.000", "10.350", "10.900", "300", "3240000.000"}));
    EXPECT_EQ(out.saves, (std::vector<std::string>{"7:Mx"}));
    EXPECT_TRUE(chart->statRect.right <= chart->statRect.left); // the selection is cleared

    // The time-sharing view: points of one day, statistics and rows by hand.
    chart->SwitchTechType(1);
    chart->dataCount = 0;
    common::CodeProperty code = chart->GetCodeProperty();
    code.preClose = 9800;
    chart->fenshiData.SetStock(code, 241, 1);
    std::vector<common::TimeShareData> points;
    const double prices[] = {10000, 10100, 9900, 10050};
    for (int i = 0; i < 4; ++i) {
        common::TimeShareData p;
        p.time = uint64_t(20240606) * 1000000000ull + uint64_t(930 + i) * 100000ull;
        p.price = prices[i];
        p.volume = 10 * (i + 1);
        p.averagePrice = prices[i] - 1;
        p.amount = prices[i] * p.volume;
        p.previousClose = 9800;
        points.push_back(p);
    }
    chart->fenshiData.UpdataTreadEx(points, 0);
    chart->GetCodeProperty().preClose = 9800;
    double v[12] = {};
    chart->CalcRangeStatistics(0, 3, v);
    EXPECT_DOUBLE_EQ(v[0], 10.0);
    EXPECT_DOUBLE_EQ(v[3], 10.05);
    // No minute bars of the day: the points give the high and low.
    EXPECT_DOUBLE_EQ(v[1], 10.1);
    EXPECT_DOUBLE_EQ(v[2], 9.9);
    EXPECT_NEAR(v[7], (10100.0 - 9900) * 100 / 10000, 1e-9);
    double volume = 0, averageSum = 0, amount = 0;
    for (int i = 0; i < 4; ++i) {
        const double average = chart->fenshiData.Averages()[size_t(i)] / 1000.0;
        volume += double(chart->fenshiData.Volumes()[size_t(i)]);
        averageSum += average;
        amount += double(chart->fenshiData.Volumes()[size_t(i)]) * average / 1000.0;
    }
    EXPECT_DOUBLE_EQ(v[4], volume);
    EXPECT_DOUBLE_EQ(v[5], amount);
    EXPECT_DOUBLE_EQ(v[9], averageSum / 4);
    EXPECT_NEAR(v[6], (10050.0 - 9800) / 9800, 1e-9);

    // A range dragged over minutes 1 to 3 gives those minutes to the statistics (the panes
    // have minute slots, not bars).
    chart->dataCount = 4;
    DeleteObject(quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); }));
    CTechKLineImp* main = chart->GetMainPane();
    ASSERT_NE(main, nullptr);
    const int x1 = main->GetBarX(1, -1), x3 = main->GetBarX(3, -1);
    ASSERT_LT(x1, x3);
    EXPECT_EQ(chart->PointToIndex(x1, 200), 1);
    EXPECT_EQ(chart->PointToIndex(x3 + 300, 200), 3); // held inside the minutes that came
    std::vector<RangeStatistics> trend;
    chart->serviceHooks.showTrendStatistics = [&](const RangeStatistics& range) { trend.push_back(range); };
    platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return UINT(32855); });
    chart->statRect = RECT{x1, 200, x3 + 1, 201};
    chart->ShowRangeMenu();
    platform::setPopupMenuTracker(nullptr);
    ASSERT_EQ(trend.size(), 1u);
    EXPECT_EQ(trend[0].count, 3);
    EXPECT_EQ(trend[0].startTime, chart->GetTimeByIndex(1));
    EXPECT_EQ(trend[0].endTime, chart->GetTimeByIndex(3));
}

TEST_F(CommandFixture, RangeTintGolden)
{
    MakeChart();
    chart->ApplyTemplate(&section.templates[2][0], 0);
    std::vector<common::KlineBar> bars;
    for (int i = 0; i < 40; ++i) {
        const double c = 10000 + 300 * std::sin(i / 4.0);
        bars.push_back(RangeBar(1 + i % 28, c - 50, c + 120, c - 140, c + 40, 100 + uint64_t(i), 1000));
    }
    chart->GetRequestData(nullptr, &chart->GetCodeProperty().codeId, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), bars, {});
    Drain();
    chart->serviceHooks.showIntervalStatistics = [](const RangeStatistics& s) { return s.count == 11; };
    auto paint = [&] {
        return quorvin_test::paintCase(800, 600, [&](HDC dc) {
            RECT r{0, 0, 800, 600};
            FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
            chart->Draw(dc);
        });
    };
    DeleteObject(paint()); // lays the bar slots out
    const int first = chart->m_nStartPos;
    chart->ShowStatistics(first + 10, first + 20, false);
    EXPECT_EQ(chart->statShown, 1);
    HBITMAP picture = paint();
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "manager_range_tint"));
    DeleteObject(picture);
    // A statistics window that cannot be made leaves the range unmarked.
    chart->ClearSelectionRect();
    chart->serviceHooks.showIntervalStatistics = nullptr;
    chart->ShowStatistics(first + 10, first + 20, false);
    EXPECT_EQ(chart->statShown, 0);
}

TEST_F(CommandFixture, AlertPriceLinesAndTheRangeMenu)
{
    MakeChart();
    chart->klineData.Bars() = kBars;
    chart->dataCount = 4;
    std::vector<PriceLine> lines;
    chart->BuildPriceLines(chart->GetCodeProperty(), lines);
    EXPECT_TRUE(lines.empty()); // no alert record
    lists.alerts["600000"] = StockDingPanData{"11.5", "", "5", "2"};
    chart->fenshiData.SetStock([&] {
        common::CodeProperty c = chart->GetCodeProperty();
        c.preClose = 10000;
        return c;
    }(), 241, 1);
    chart->BuildPriceLines(chart->GetCodeProperty(), lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, COLORREF(0x27279F));
    EXPECT_EQ(lines[0].penStyle, 1);
    EXPECT_DOUBLE_EQ(lines[0].price, 11500);
    EXPECT_EQ(lines[1].penStyle, 0);
    EXPECT_DOUBLE_EQ(lines[1].price, 10500);
    EXPECT_EQ(lines[2].colour, COLORREF(0x3D691D));
    EXPECT_DOUBLE_EQ(lines[2].price, 9800);
    // Texts that are no numbers make no lines.
    lists.alerts["600000"] = StockDingPanData{"abc", "1e999", "5x", " 2 "};
    chart->BuildPriceLines(chart->GetCodeProperty(), lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].price, 9800);

    // The range menu: the zoom entry is not offered in the time-sharing view; export runs.
    std::vector<UINT> offered;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        offered.clear();
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i)
            offered.push_back(GetMenuItemID(request.menu, i));
        return UINT(32858);
    });
    chart->ShowRangeMenu();
    EXPECT_EQ(offered, (std::vector<UINT>{32884, 32855, 32858}));
    EXPECT_EQ(tools.exporter.saves.size(), 1u);
    chart->SwitchTechType(1);
    chart->ShowRangeMenu();
    EXPECT_EQ(offered, (std::vector<UINT>{32855, 32858}));
    EXPECT_EQ(g_menuSkin, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(CommandFixture, SegmentViewOfOneDayOnly)
{
    MakeChart(1);
    chart->BuildSessionOffsets();
    chart->m_nEndPos = 200;
    chart->ToggleSegmentView(nullptr);
    EXPECT_EQ(chart->GetAuctionOff(), 1);
    EXPECT_EQ(chart->m_nStartPos, 121);
    EXPECT_EQ(chart->GetMainPane()->GetSlotCount(), 120);
    EXPECT_EQ(chart->segmentTitle.rfind("\xc7\xf8\xb6\xce", 0), 0u);
    chart->ToggleSegmentView(nullptr); // off again: the whole day
    EXPECT_EQ(chart->GetAuctionOff(), 0);
    EXPECT_EQ(chart->m_nStartPos, 0);
    // Two days shown: it cannot be switched on.
    chart->fenshiData.SetDays(2);
    chart->ToggleSegmentView(nullptr);
    EXPECT_EQ(chart->GetAuctionOff(), 0);
}

namespace {
int g_counted = 0;
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 7)
        ++g_counted;
    return DefWindowProc(window, message, wParam, lParam);
}
} // namespace

TEST_F(CommandFixture, PanDragMovesTheGroupAndEndsOnCaptureLoss)
{
    MakeChart();
    HWND host = node.GetHostWnd();
    auto price = chart->CurrentPanes()[0];
    // Another window's message posted during the drag is dispatched by the drag's own loop.
    WNDCLASS counting{};
    counting.lpfnWndProc = &CountingProcedure;
    counting.lpszClassName = "CommandTestCounter";
    RegisterClass(&counting);
    HWND other = CreateWindowEx(0, "CommandTestCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    platform::pumpMessages();
    g_counted = 0;
    PostMessage(other, WM_USER + 7, 0, 0);
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 110));
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 130));
    PostMessage(host, WM_CAPTURECHANGED, 0, 0);
    PostMessage(host, WM_MOUSEMOVE, 0, At(300, 190)); // after the end: not seen by the drag
    EXPECT_TRUE(chart->DragChart(price, 300, 100));
    EXPECT_EQ(chart->verticalPanActive, 1);
    EXPECT_EQ(chart->verticalPanOffset, 30); // what moved so far stays
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_counted, 1);
    DestroyWindow(other);
    platform::pumpMessages();
    EXPECT_FALSE(chart->DragChart(nullptr, 0, 0));
}

TEST_F(CommandFixture, MultiDayCompletionBeforeNineAsksUpToThePreviousTradingDay)
{
    MakeChart(1);
    auto calendar = common::ITradeCalendar::instance();
    calendar->setTradingDays({20240530, 20240531, 20240603, 20240604, 20240605});
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240605, 83000000));
    common::CodeProperty code = chart->GetCodeProperty();
    chart->fenshiData.SetStock(code, 3 * 240 + 1, 0); // three days, one loaded
    chart->fenshiData.UpdataTreadEx({}, 2);
    ASSERT_EQ(chart->fenshiData.Days(), 3);
    chart->ReloadLatestDay();
    ASSERT_EQ(wrapper->dates.size(), 1u);
    EXPECT_EQ(wrapper->dates.begin()->second, (std::vector<uint32_t>{20240604, 20240603, 20240531})); // newest first
    EXPECT_EQ(chart->m_nStartPos, 0);
    // After nine the days end on the server date.
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240605, 93000000));
    chart->ReloadLatestDay();
    ASSERT_EQ(wrapper->dates.size(), 2u);
    EXPECT_EQ(wrapper->dates.rbegin()->second, (std::vector<uint32_t>{20240605, 20240604, 20240603}));
    EXPECT_EQ(chart->timeShareDates, (std::vector<int>{20240605, 20240604, 20240603}));
    TimeHelper::resetServerTime();
    calendar->setTradingDays({});
}

TEST_F(CommandFixture, ContestPageAndOverlayChoice)
{
    MakeChart();
    std::vector<std::string> boxes;
    platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    chart->OpenStockContestPage();
    ASSERT_EQ(boxes.size(), 1u); // not picked by the stock-picking tool
    EXPECT_TRUE(mainWnd.sent.empty());
    urls.web["STOCKCONTEST_TRADE_URL"] = "http://127.0.0.1:28180/contest?";
    urls.web["STOCKCONTEST_ACTIVITY_URL"] = "http://127.0.0.1:28180/activity";
    chart->serviceHooks.pickedStock = [](const common::CodeID&) { return true; };
    for (bool open : {true, false}) {
        chart->serviceHooks.activityOpen = [open](int id) { return open && id == 1; };
        mainWnd.sent.clear();
        chart->OpenStockContestPage();
        ASSERT_EQ(mainWnd.sent.size(), 1u);
        EXPECT_EQ(mainWnd.sent[0].msgId, 1004);
        EXPECT_EQ(mainWnd.sent[0].record.GetParamText("toolbar_option"),
                  open ? "http://127.0.0.1:28180/contest?stockCodeSuffix=600000&stockName=%E6%B5%A6%E5%8F%91%E9%93%B6%E8%A1%8C"
                       : "http://127.0.0.1:28180/activity");
    }
}

TEST_F(CommandFixture, OverlayChoiceTakesAsManyAsThereIsRoomFor)
{
    MakeChart();
    std::vector<std::string> made;
    SetOverlayPaneMaker([&](CManagerBase* owner, IRegionNode* region, float width, const common::CodeProperty& s, int) {
        made.push_back(s.codeId.code);
        return std::make_shared<CTechKLineImp>(owner, region, width);
    });
    for (const char* present : {"600001", "600002"}) {
        common::CodeProperty p;
        p.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SH, present);
        chart->AddOverlayStock(p);
    }
    for (int i = 0; i < 10; ++i) {
        common::CodeProperty p;
        p.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "00000" + std::to_string(i));
        tools.stocks.push_back(p);
    }
    made.clear();
    chart->AddOverlayStocksFromDialog();
    EXPECT_EQ(made, (std::vector<std::string>{"000000", "000001", "000002", "000003", "000004", "000005"}));
    SetOverlayPaneMaker(nullptr);
}

TEST_F(CommandFixture, PricePaneFormulaNotificationsAndVisibleRangeStatistics)
{
    MakeChart();
    chart->SwitchIndicator(formula::ExpPropery{"TRADE", "", 4, 0, 0}, 0);
    chart->SwitchIndicator(formula::ExpPropery{"COLOUR", "", 8, 0, 0}, 0);
    Drain();
    ASSERT_EQ(chart->GetMainPane()->GetTradeSystem(), "TRADE");
    // A kind that does not match the price pane's use changes nothing.
    chart->OnIndexNotify("TRADE", 8, "X", formula::INDEX_NOTIFY_RENAMED);
    chart->OnIndexNotify("TRADE", 4, "TRADE2", formula::INDEX_NOTIFY_RENAMED);
    chart->OnIndexNotify("COLOUR", 8, "", formula::INDEX_NOTIFY_DELETED);
    Drain();
    EXPECT_EQ(chart->GetMainPane()->GetTradeSystem(), "TRADE2");
    EXPECT_EQ(chart->GetMainPane()->GetColorKLine(), "");

    // The visible range of the K-line view goes to the interval window; in the time-sharing
    // view of a stock the modal window shows it and the range is cleared afterwards.
    chart->klineData.Bars() = kBars;
    chart->dataCount = 4;
    chart->m_nStartPos = 1;
    chart->m_nEndPos = 4;
    std::vector<RangeStatistics> shown;
    chart->serviceHooks.showIntervalStatistics = [&](const RangeStatistics& s) {
        shown.push_back(s);
        return true;
    };
    chart->serviceHooks.showTrendStatistics = [&](const RangeStatistics& s) { shown.push_back(s); };
    chart->ShowVisibleRangeStatistics();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].count, 3);
    EXPECT_EQ(shown[0].techType, 2);
    EXPECT_NEAR(shown[0].values[3], 10.9, 1e-9);
    EXPECT_EQ(chart->statisticsStart, 1);
    EXPECT_EQ(chart->statisticsEnd, 3);
    EXPECT_EQ(chart->statShown, 1);
    chart->SwitchTechType(1);
    chart->m_nEndPos = 10;
    chart->ShowVisibleRangeStatistics();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].techType, 1);
    EXPECT_EQ(shown[1].count, 10);
    EXPECT_EQ(chart->statShown, 0);
    // Time-sharing indexes of clock times: 09:30 is 0, 11:30 is 120, 13:01 is 121, after 15:00 the day's end.
    chart->fenshiData.SetStock(chart->GetCodeProperty(), 241, 1);
    auto at = [](uint32_t hhmm) { return int64_t(TimeHelper::beijingToMilliseconds(20240606, hhmm * 100000) / 1000); };
    EXPECT_EQ(chart->GetIndexByTime(at(900)), 0);
    EXPECT_EQ(chart->GetIndexByTime(at(931)), 1);
    EXPECT_EQ(chart->GetIndexByTime(at(1130)), 120);
    EXPECT_EQ(chart->GetIndexByTime(at(1200)), 120);
    EXPECT_EQ(chart->GetIndexByTime(at(1301)), 121);
    EXPECT_EQ(chart->GetIndexByTime(at(1600)), 240);
}

TEST_F(CommandFixture, RangeZoomAndTheListenerGoesWithTheChart)
{
    MakeChart();
    std::vector<common::KlineBar> bars;
    for (int i = 0; i < 300; ++i)
        bars.push_back(RangeBar(1 + i % 28, 10000, 10100, 9900, 10050, 100, 1000));
    chart->GetRequestData(nullptr, &chart->GetCodeProperty().codeId, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), bars, {});
    Drain();
    HBITMAP scratch = quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); });
    DeleteObject(scratch);
    const float width = chart->GetMainPane()->GetBarWidth();
    const RECT r = chart->GetRangeRect(chart->m_nStartPos + 10, chart->m_nStartPos + 30);
    chart->statRect = RECT{r.left, r.top, r.right, r.top + 50};
    const int end = chart->PointToIndex(chart->statRect.right, chart->statRect.bottom);
    ASSERT_GT(end, 0);
    platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return UINT(32884); });
    chart->ShowRangeMenu();
    EXPECT_GT(chart->GetMainPane()->GetBarWidth(), width);
    EXPECT_EQ(chart->m_nEndPos, end + 1);
    // The watch-list listener is registered while the chart lives, and only then.
    EXPECT_EQ(lists.listeners.count(&chart->watchListListener), 1u);
    chart->Release();
    chart = nullptr;
    EXPECT_TRUE(lists.listeners.empty());
}

// The chart's own commands reach its operations: the context menu's visible-range statistics,
// then a right click on the shown range opens the range menu, whose export runs.
TEST_F(CommandFixture, MenuStatisticsAndTheRangeMenuOnTheShownRange)
{
    MakeChart();
    std::vector<common::KlineBar> bars;
    for (int i = 0; i < 40; ++i)
        bars.push_back(RangeBar(1 + i % 28, 10000, 10100, 9900, 10050, 100, 1000));
    chart->GetRequestData(nullptr, &chart->GetCodeProperty().codeId, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), bars, {});
    Drain();
    std::vector<RangeStatistics> shown;
    chart->serviceHooks.showIntervalStatistics = [&](const RangeStatistics& s) {
        shown.push_back(s);
        return true;
    };
    DeleteObject(quorvin_test::paintCase(800, 600, [&](HDC dc) { chart->Draw(dc); })); // lays the bar slots out
    chart->RunMenuCommand(32855, nullptr, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].count, chart->m_nEndPos - chart->m_nStartPos);
    ASSERT_EQ(chart->statShown, 1);
    ASSERT_GT(chart->statRect.right, chart->statRect.left);
    std::vector<std::vector<UINT>> menus;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i)
            ids.push_back(GetMenuItemID(request.menu, i));
        menus.push_back(ids);
        return UINT(32858);
    });
    const RECT r = chart->statRect;
    EXPECT_EQ(chart->RButtonUp(0, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, nullptr, nullptr), 0);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<UINT>{32884, 32855, 32858})) << "the range menu, not the chart menu";
    EXPECT_EQ(tools.exporter.saves.size(), 1u);
    EXPECT_EQ(chart->statShown, 0) << "the export clears the range";
}

// Down adds a day to the trend (up to ten) and asks for the days; Up drops the oldest again and
// gives the panes the shorter count; the arrows step the day mark of a several-day trend.
TEST_F(CommandFixture, UpAndDownChangeTheDaysOfTheTrend)
{
    MakeChart(1);
    auto calendar = common::ITradeCalendar::instance();
    calendar->setTradingDays({20240528, 20240529, 20240530, 20240531, 20240603, 20240604, 20240605, 20240606,
                              20240607, 20240610, 20240611, 20240612});
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240612, 100000000));
    chart->fenshiData.SetStock(chart->GetCodeProperty(), 3 * 240 + 1, 0);
    chart->fenshiData.UpdataTreadEx({}, 2);
    ASSERT_EQ(chart->fenshiData.Days(), 3);
    const int perDay = chart->fenshiData.PointsPerDay();
    chart->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(chart->fenshiData.Days(), 4);
    ASSERT_FALSE(wrapper->dates.empty());
    EXPECT_EQ(wrapper->dates.rbegin()->second.size(), 4u);
    EXPECT_EQ(chart->dataCount, 4 * perDay + 1);
    chart->OnKey(VK_UP, 1, 0);
    EXPECT_EQ(chart->fenshiData.Days(), 3);
    EXPECT_EQ(chart->dataCount, 3 * perDay + 1);
    EXPECT_EQ(chart->m_nEndPos, chart->dataCount);
    EXPECT_EQ(chart->m_nStartPos, 0);
    EXPECT_EQ(chart->GetMainPane()->GetSlotCount(), chart->dataCount);
    EXPECT_EQ(chart->timeShareDates.size(), 3u);

    // The day mark: from no cursor forward to the first day, on, and past the last day it goes.
    chart->cursorX = chart->cursorY = -1;
    chart->MoveSelectedBar(1, 0);
    EXPECT_EQ(chart->dayMark, 0);
    chart->cursorX = chart->cursorY = 5;
    chart->MoveSelectedBar(1, 0);
    EXPECT_EQ(chart->dayMark, 1);
    chart->cursorX = chart->cursorY = 5;
    chart->MoveSelectedBar(0, 0);
    EXPECT_EQ(chart->dayMark, 0);
    chart->cursorX = chart->cursorY = 5;
    chart->MoveSelectedBar(0, 0);
    EXPECT_EQ(chart->dayMark, 0) << "not below the first day";
    for (int i = 0; i < 3; ++i) {
        chart->cursorX = chart->cursorY = 5;
        chart->MoveSelectedBar(1, 0);
    }
    EXPECT_EQ(chart->dayMark, -1);
    EXPECT_EQ(chart->selectedIndex, 0);

    // Two days less: with two dates left the list is emptied; one day stays.
    chart->OnKey(VK_UP, 1, 0);
    EXPECT_EQ(chart->timeShareDates.size(), 2u);
    chart->OnKey(VK_UP, 1, 0);
    EXPECT_TRUE(chart->timeShareDates.empty());
    EXPECT_EQ(chart->fenshiData.Days(), 1);
    chart->OnKey(VK_UP, 1, 0);
    EXPECT_EQ(chart->fenshiData.Days(), 1);
    for (int i = 0; i < 12; ++i)
        chart->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(chart->fenshiData.Days(), 10) << "at most ten days";
    TimeHelper::resetServerTime();
    calendar->setTradingDays({});
}

// An overlaid security of the time-sharing view follows the chart's days: more days widen it,
// fewer ask for exactly the chart's dates.
TEST_F(CommandFixture, OverlaidTrendsFollowTheDaysOfTheTrend)
{
    MakeChart(1);
    auto calendar = common::ITradeCalendar::instance();
    calendar->setTradingDays({20240528, 20240529, 20240530, 20240531, 20240603, 20240604, 20240605, 20240606,
                              20240607, 20240610, 20240611, 20240612});
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240612, 100000000));
    chart->fenshiData.SetStock(chart->GetCodeProperty(), 3 * 240 + 1, 0);
    chart->fenshiData.UpdataTreadEx({}, 2);
    std::vector<CDrawTStockTrendAdd*> overlays;
    SetOverlayPaneMaker([&](CManagerBase* owner, IRegionNode* region, float width, const common::CodeProperty&, int) {
        auto pane = std::make_shared<CDrawTStockTrendAdd>(owner, region, width, wrapper);
        overlays.push_back(pane.get());
        return pane;
    });
    common::CodeProperty other;
    other.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000001");
    ASSERT_GT(chart->AddOverlayStock(other), 0);
    ASSERT_EQ(overlays.size(), 1u);

    chart->OnKey(VK_DOWN, 1, 0);
    ASSERT_EQ(chart->fenshiData.Days(), 4);
    EXPECT_EQ(overlays[0]->TradingDates().size(), 4u);

    chart->OnKey(VK_UP, 1, 0);
    ASSERT_EQ(chart->timeShareDates.size(), 3u);
    std::vector<uint32_t> expected(chart->timeShareDates.begin(), chart->timeShareDates.end());
    EXPECT_EQ(overlays[0]->TradingDates(), expected);
    bool asked = false;
    for (auto& [id, dates] : wrapper->dates)
        asked |= dates == expected && overlays[0]->Requests().count(id) > 0;
    EXPECT_TRUE(asked) << "the overlay asks for the chart's three dates";
    SetOverlayPaneMaker(nullptr);
    TimeHelper::resetServerTime();
    calendar->setTradingDays({});
}

TEST_F(CommandFixture, MemoMarksAreOnAtTheFirstStart)
{
    MakeChart();
    auto marked = [&] {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 32853, "memo");
        chart->PrepareContextMenu(menu, 0, nullptr);
        const bool checked = (GetMenuState(menu, 32853, MF_BYCOMMAND) & MF_CHECKED) != 0;
        DestroyMenu(menu);
        return checked;
    };
    EXPECT_TRUE(marked());
}
