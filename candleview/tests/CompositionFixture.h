// What the composed diagram's tests and benchmark share: a host region that records what the
// diagram asks of the page (code list, linkage posts, repaints, request collections), a wheel
// clock the test advances by hand, a K-line tab section in memory, and composed diagrams whose
// charts run on the single chart's fixture (its formula service and the scripted data centre).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../tests/support/KLineTabBase.h"
#include "../../tests/support/RegionNodeBase.h"
#include "ComposeCharts.h"
#include "DrawBottom.h"
#include "IQuoteWrapper.h"
#include "MultiStockPeriodMgr.h"
#include "ScriptedDataCentre.h"
#include "SingleKLineFixture.h"
#include "config/IKLineTabCfg.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"

namespace composetest {

class CountingCollector final : public IRequestCollector {
public:
    void AddRequest(const void*, int) override {}
    void Release() override { delete this; }
    void Reserved(int, int) override {}
};

// The page's region: its code list, and every linkage post with its parameters.
class PageRegion : public quorvin_test::CRegionNodeBase {
public:
    struct Post {
        UINT message = 0;
        std::string owner;
        std::map<std::string, std::string> values;
    };
    std::string GetLayerName() override { return "composition"; }
    HWND GetHostWnd() override { return host; }
    int InvalidateRegion(const RECT*, int) override { return ++invalidations, 1; }
    IRequestCollector* CreateRequestCollector() override
    {
        ++collectors;
        return new CountingCollector();
    }
    int RegisterSubscriptionUnion(const std::string&, void*) override { return ++unions, 1; }
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int, const std::string& owner,
                        int) override
    {
        Post post;
        post.message = message;
        post.owner = owner;
        if (param) {
            POSITION at = param->GetStartPosition();
            while (at) {
                std::string key, value;
                param->GetNextAssoc(at, key, value);
                post.values[key] = value;
            }
        }
        posts.push_back(post);
    }
    void SetCodeList(const std::vector<common::CodeID>& list) override { codes = list; }
    int GetCodeList(std::vector<common::CodeID>& out) override
    {
        out = codes;
        return int(out.size());
    }

    HWND host = reinterpret_cast<HWND>(uintptr_t(0x5150));
    std::vector<common::CodeID> codes;
    std::vector<Post> posts;
    // The charts' tasks ask for repaints from their threads.
    std::atomic<int> invalidations{0};
    int collectors = 0, unions = 0;
};

// The wheel timer's clock: timers are set and killed as the window system would, and fire only
// when the test says so.
class WheelClock {
public:
    struct Pending {
        HWND window;
        UINT_PTR id;
        UINT elapse;
        TIMERPROC procedure;
    };
    void install()
    {
        candleview::WheelTimerHooks hooks;
        hooks.set = [this](HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) -> UINT_PTR {
            ++sets;
            for (Pending& p : pending)
                if (p.window == window && p.id == id) {
                    p = Pending{window, id, elapse, procedure};
                    return id;
                }
            pending.push_back(Pending{window, id, elapse, procedure});
            return id;
        };
        hooks.kill = [this](HWND window, UINT_PTR id) -> BOOL {
            ++kills;
            for (size_t i = 0; i < pending.size(); ++i)
                if (pending[i].window == window && pending[i].id == id) {
                    pending.erase(pending.begin() + long(i));
                    return TRUE;
                }
            return FALSE;
        };
        candleview::CMultiStockPeriodMgr::SetWheelTimerHooks(std::move(hooks));
    }
    static void uninstall() { candleview::CMultiStockPeriodMgr::SetWheelTimerHooks({}); }
    // The delay has passed: every pending timer fires once (a one-shot timer kills itself).
    void elapse()
    {
        const std::vector<Pending> due = pending;
        for (const Pending& p : due)
            p.procedure(p.window, WM_TIMER, p.id, 0);
    }
    std::vector<Pending> pending;
    int sets = 0, kills = 0;
};

// The K-line tab section: the period menu of every period and the configured grid size.
class MemoryKLineTab : public quorvin_test::CKLineTabBase {
public:
    MemoryKLineTab()
    {
        for (int period : {0, 192, 48, 64, 80, 96, 176, 16, 128, 144, 208, 224}) {
            auto item = std::make_unique<CPeriodMenuInfo>();
            item->id = PeriodToCommandId(period);
            menu.push_back(std::move(item));
        }
    }
    void GetMultiDayLine(int* type, int* value) override
    {
        *type = userUnit;
        *value = userCount;
    }
    void SetMultiDayLine(const int* type, const int* value) override
    {
        userUnit = *type;
        userCount = *value;
    }
    int GetMultiBase() override { return grid; }
    void SetMultiBase(int value) override { grid = value; }
    int GetPeriodMenu(std::vector<CPeriodMenuInfo*>* out) override
    {
        out->clear();
        for (auto& item : menu)
            out->push_back(item.get());
        return int(out->size());
    }

    std::vector<std::unique_ptr<CPeriodMenuInfo>> menu;
    int grid = 2;
    int userUnit = 1, userCount = 3;
};

inline common::CodeID Security(int i)
{
    common::CodeID id;
    id.kind = 1;
    id.market = 1;
    id.code = std::to_string(600000 + i);
    return id;
}

inline common::CodeProperty Property(int i)
{
    common::CodeProperty property;
    property.codeId = Security(i);
    return property;
}

// A time-sharing chart as the compositions see it, until the side diagrams' chart exists: it
// keeps its marks and counts its requests.
class StandInTimeShare : public candleview::CTimeShareCell {
public:
    void SetActive(int flag) override { active = flag; }
    int IsActive() override { return active; }
    void SetStandalone(int flag) override { standalone = flag; }
    int RequestTimeShare() override { return ++requests; }
    int IsOnPaneTitle(POINT point) override
    {
        return point.x >= m_rect.left + 60 && point.x < m_rect.right && point.y >= m_rect.top &&
               point.y < m_rect.bottom;
    }
    int GetPeriodCode() override { return 16; }
    void Repaint() override { ++repaints; }
    BOOL MouseDown(UINT, POINT point, mxRefMouseMsg*) override
    {
        return point.x >= m_rect.left && point.x < m_rect.right && point.y >= m_rect.top && point.y < m_rect.bottom &&
               !active;
    }
    BOOL SetRect(RECT rect) override
    {
        m_rect = rect;
        return 1;
    }

    int active = 0, standalone = 1, requests = 0, repaints = 0;
};

// Composed diagrams whose K-line charts take the fixture's formula service and data centre.
class ComposedPage {
public:
    ComposedPage()
    {
        candleview::SetKLineChartMaker([this] {
            auto* chart = new CDrawTechKLine(0, 0, &service);
            QuoteRouters faces;
            faces.history = std::make_shared<candletest::HistoryFace>(routers);
            faces.realTime = std::make_shared<candletest::RealTimeFace>(routers);
            chart->SetWrapper(IQuoteWrapper::create(faces));
            return chart;
        });
        clock.install();
    }
    ~ComposedPage()
    {
        candleview::SetKLineChartMaker(nullptr);
        candleview::SetTimeShareCellMaker(nullptr);
        WheelClock::uninstall();
    }
    ComposedPage(const ComposedPage&) = delete;
    ComposedPage& operator=(const ComposedPage&) = delete;

    // A diagram as the page builds it: created, in its region, placed, on a security of a code
    // list of count securities.
    std::unique_ptr<candleview::CMultiStockPeriodMgr> Make(int count, int current, const std::string& composition = "",
                                                           RECT rect = RECT{0, 0, 800, 506})
    {
        for (int i = 0; i < count; ++i)
            region.codes.push_back(Security(i));
        auto diagram = std::make_unique<candleview::CMultiStockPeriodMgr>(&section);
        CDrawBaseParam param;
        if (!composition.empty())
            param.SetString("Composition", composition);
        diagram->Create(&param);
        diagram->SetRegionNode(&region);
        diagram->SetStyle(1);
        diagram->SetRect(rect);
        diagram->SetCodeProperty(Property(current));
        // The page collects the diagram's requests once it is placed.
        IRequestCollector* collector = region.CreateRequestCollector();
        common::CodeID code = Security(current);
        diagram->GetRequestData(collector, &code, 0);
        collector->Release();
        return diagram;
    }
    size_t KlineRequests() { return routers->idsOf("requestKlineData").size(); }
    // Answers every request so far with day bars and waits for the charts' tasks.
    void AnswerAll(const std::vector<CDrawTechKLine*>& charts, int bars = 90)
    {
        for (int id : routers->idsOf("requestKlineData")) {
            if (answered.count(id))
                continue;
            answered[id] = 1;
            const auto data = singletest::DayBars(bars, id % 7);
            common::Result ok;
            ok.success = true;
            routers->deliver(id, [&](common::QuoteDataCallBacker& cb) { cb.onHistoryKline(id, ok, data, {}); });
        }
        for (CDrawTechKLine* chart : charts)
            chart->WaitForTasks();
    }

    singletest::LineService service;
    std::shared_ptr<candletest::ScriptedRouters> routers = std::make_shared<candletest::ScriptedRouters>();
    PageRegion region;
    WheelClock clock;
    MemoryKLineTab section;
    std::map<int, int> answered;
};

} // namespace composetest
