// The short-term wizard against scripted routers: alert texts and colours, the duplicate test,
// the day's list and pushes for the current request only, the kind filter of the full list,
// double click and keys posting the linkage messages, the selection shared in the layer, the
// mini list's throttle, and golden pictures.
#include "PanelTestSupport.h"
#include "ShortTermWizard.h"
#include "config/IShortTermWizardCfg.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

ShortTermAlertItem alert(int time, const char* code, const char* name, int kind, double value)
{
    ShortTermAlertItem a;
    a.time = time;
    a.code = stock(code);
    a.name = name;
    a.eventType = kind;
    a.hasValue = true;
    a.valueIsInteger = kind == 1 || kind == 2;
    a.integerValue = a.valueIsInteger ? int64_t(value) : 0;
    a.doubleValue = a.valueIsInteger ? 0 : value;
    return a;
}

TEST(ShortTermAlertTest, TextsAndColoursOfEveryKind)
{
    struct Case {
        ShortTermAlertItem item;
        const char *time, *kind, *value;
        unsigned short colour;
    };
    const Case cases[] = {
        {alert(93005, "600000", "浦发银行", 1, 1500), "09:30", "大笔买入", "1500", 8},
        {alert(150000, "600000", "浦发银行", 2, -20), "15:00", "大笔卖出", "-20", 10},
        {alert(100000, "600000", "浦发银行", 3, 10.5), "10:00", "封涨停板", "10.50元", 8},
        {alert(100000, "600000", "浦发银行", 4, 10.5), "10:00", "打开涨停板", "10.50元", 8},
        {alert(100000, "600000", "浦发银行", 5, 9.5), "10:00", "封跌停板", "9.50元", 10},
        {alert(100000, "600000", "浦发银行", 6, 9.5), "10:00", "打开跌停板", "9.50元", 10},
        {alert(131500, "600000", "浦发银行", 7, 0.0325), "13:15", "火箭发射", "3.25%", 8},
        {alert(131500, "600000", "浦发银行", 8, -0.05), "13:15", "步入低谷", "-5.00%", 10},
        {alert(131500, "600000", "浦发银行", 9, 1.234), "13:15", "", "1.23", 9},
    };
    for (const Case& c : cases) {
        const AlertTexts texts = TextsOfAlert(c.item);
        EXPECT_EQ(texts.time, c.time) << c.item.eventType;
        EXPECT_EQ(texts.kind, c.kind) << c.item.eventType;
        EXPECT_EQ(texts.value, c.value) << c.item.eventType;
        EXPECT_EQ(texts.colour, c.colour) << c.item.eventType;
        EXPECT_EQ(texts.name, "浦发银行");
    }
}

TEST(ShortTermAlertTest, LargeOrdersCompareTheirIntegerValues)
{
    ShortTermAlertItem a = alert(93005, "600000", "浦发银行", 1, 1500), b = a;
    EXPECT_TRUE(SameAlert(a, b));
    b.integerValue = 1501;
    b.doubleValue = a.doubleValue; // the bytes beyond the integer say nothing
    EXPECT_FALSE(SameAlert(a, b));
    ShortTermAlertItem c = alert(93005, "600000", "浦发银行", 7, 0.03), d = c;
    d.doubleValue += 0.00005;
    EXPECT_TRUE(SameAlert(c, d));
    d.doubleValue += 0.0001;
    EXPECT_FALSE(SameAlert(c, d));
    d = c;
    d.time += 1;
    EXPECT_FALSE(SameAlert(c, d));
}

class TestFilter : public IMxShortTermWizard {
public:
    int Save() override { return 1; }
    int IsModified() override { return modified; }
    void ReloadEvents() override { ++reloads; }
    int GetMarketEvent(uint16_t, int, std::string&, int&, int&, std::string&, std::string&) override { return 0; }
    int GetEventList(std::vector<unsigned>&, std::vector<std::string>&) override { return 0; }
    int GetChosenEvents(std::vector<unsigned>& ids) override
    {
        ids = hidden;
        return int(ids.size());
    }
    int SetChosenEvents(const std::vector<unsigned>& ids) override
    {
        hidden = ids;
        return 1;
    }
    std::vector<unsigned> hidden;
    int modified = 0;
    int reloads = 0;
};

class ShortTermWizardTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        CDrawShortTermWizard::ResetMiniThrottle();
    }
    template <class Wizard>
    void place(Wizard& wizard, int height = 300)
    {
        CDrawBaseParam param;
        param.SetString("title", "短线精灵");
        param.SetString("marketInfo", "4352,4608");
        wizard.Create(&param);
        wizard.SetRegionNode(&region);
        wizard.SetRect(RECT{0, 0, 300, height});
    }
    // The router's ids of the wizard's current request: the day's list and the pushes.
    int dayId() { return routers->idsOf("requestShortTermData").back(); }
    int pushId() { return routers->idsOf("subscribeShortTerm").back(); }
    void day(const std::vector<ShortTermAlertItem>& alerts)
    {
        push(dayId(), &common::QuoteDataCallBacker::onHistoryShortTerm, alerts);
    }
    void pushed(const ShortTermAlertItem& a)
    {
        push(pushId(), &common::QuoteDataCallBacker::onRealTimeShortTerm, std::vector<ShortTermAlertItem>{a});
    }
    std::vector<int> kinds(CDrawShortTermWizard& wizard)
    {
        std::vector<int> out;
        for (const ShortTermAlertItem& a : wizard.Shown())
            out.push_back(a.eventType);
        return out;
    }
    std::vector<ShortTermAlertItem> dayOfEveryKind()
    {
        std::vector<ShortTermAlertItem> list;
        const char* names[] = {"浦发银行", "平安银行", "万科Ａ", "国农科技", "世纪星源", "深振业Ａ", "全新好", "神州高铁", "中国宝安"};
        const double values[] = {1500, 800, 10.5, 11.2, 3.3, 4.4, 0.0325, -0.041, 1.5};
        for (int kind = 1; kind <= 9; ++kind)
            list.push_back(alert(93000 + kind * 100, "600000", names[kind - 1], kind, values[kind - 1]));
        list[1].code = stock("000001", 1);
        return list;
    }
    TestFilter filter;
    TestRegion region;
};

TEST_F(ShortTermWizardTest, DayListAndPushesForTheCurrentRequestOnly)
{
    CDrawShortTermWizard wizard(&colours, &filter, nullptr);
    place(wizard);
    wizard.SetStyle(1);
    ASSERT_NE(wizard.RequestId(), -1);
    day(dayOfEveryKind());
    EXPECT_EQ(kinds(wizard), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(wizard.GetRowCount(), 9);
    const ShortTermAlertItem a = alert(100000, "600000", "浦发银行", 1, 2000), b = alert(100000, "000001", "平安银行", 1, 2000);
    pushed(a);
    pushed(a); // the same alert again: one row
    pushed(b);
    pushed(a); // again after another one: a row of its own
    EXPECT_EQ(wizard.GetRowCount(), 12);
    ItemConstructionStruct item;
    ASSERT_TRUE(wizard.GetItemStyle(11, 3, item));
    EXPECT_STREQ(item.szText, "2000");
    EXPECT_EQ(item.wColorID, 8);

    // after a new request the old ids are stale
    const int oldDay = dayId(), oldPush = pushId();
    wizard.SetStyle(0);
    EXPECT_EQ(wizard.RequestId(), -1);
    wizard.SetStyle(1);
    push(oldPush, &common::QuoteDataCallBacker::onRealTimeShortTerm, std::vector<ShortTermAlertItem>{b});
    push(oldDay, &common::QuoteDataCallBacker::onHistoryShortTerm, std::vector<ShortTermAlertItem>{});
    EXPECT_EQ(wizard.GetRowCount(), 12);
    day({a});
    EXPECT_EQ(wizard.GetRowCount(), 1);
    // a failed answer changes nothing
    wizard.SetStyle(1);
    push(dayId(), &common::QuoteDataCallBacker::onHistoryShortTerm, dayOfEveryKind(), common::Result::fail("refused"));
    EXPECT_EQ(wizard.GetRowCount(), 1);
}

// The data centre waits for a push in flight (past its routing, on its delivery thread) while
// it ends a route: neither a cancel nor a new request may hold what the push needs, and the
// push of the route being ended is not applied.
TEST_F(ShortTermWizardTest, EndingWhileAPushIsInFlightNeitherDeadlocksNorTakesIt)
{
    CDrawShortTermWizard wizard(&colours, &filter, nullptr);
    place(wizard);
    wizard.SetStyle(1);
    day(dayOfEveryKind());
    ASSERT_EQ(wizard.GetRowCount(), 9);
    std::vector<int> inFlight; // the wizard's ids current when each route began to end
    int current = wizard.RequestId();
    routers->beforeEnd = [&](int) {
        const std::vector<ShortTermAlertItem> late{alert(110000, "600000", "浦发银行", 1, 3000)};
        const int id = current;
        inFlight.push_back(id);
        std::thread([&] {
            wizard.onHistoryShortTerm(id, common::Result::ok(), late);
            wizard.onRealTimeShortTerm(id, common::Result::ok(), late);
        }).join();
    };
    wizard.SetStyle(1); // a new request ends the open one
    EXPECT_EQ(wizard.GetRowCount(), 9);
    current = wizard.RequestId();
    wizard.SetStyle(0); // the cancel ends the new one
    routers->beforeEnd = nullptr;
    EXPECT_FALSE(inFlight.empty());
    EXPECT_EQ(wizard.RequestId(), -1);
    EXPECT_EQ(wizard.GetRowCount(), 9);
}

TEST_F(ShortTermWizardTest, FilterHidesKindsInTheFullListOnly)
{
    CDrawShortTermWizard full(&colours, &filter, nullptr);
    place(full);
    full.SetStyle(1);
    day(dayOfEveryKind());
    filter.hidden = {2};
    filter.modified = 1;
    CDrawBaseParam notice;
    full.OnLayoutNotify(1015, &notice);
    EXPECT_EQ(kinds(full), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    pushed(alert(100000, "600000", "浦发银行", 2, 10)); // hidden: no row
    EXPECT_EQ(full.GetRowCount(), 8);
    EXPECT_TRUE(full.IsKindHidden(2));

    CDrawShortTermWizardMini mini(&colours, nullptr);
    place(mini);
    mini.SetCodeProperty(property(stock("600000")));
    mini.SetStyle(1);
    day(dayOfEveryKind());
    EXPECT_EQ(kinds(mini).size(), 9u);
}

TEST_F(ShortTermWizardTest, DoubleClickAndKeysPostTheLinkageMessages)
{
    CDrawShortTermWizard wizard(&colours, &filter, nullptr);
    place(wizard);
    wizard.SetStyle(1);
    day(dayOfEveryKind());
    paintOnce(300, 300, [&](HDC dc) { wizard.Draw(dc); });
    // no row chosen: the keys go to the table
    EXPECT_EQ(wizard.OnKey(VK_F1, 1, 0), 0);
    EXPECT_TRUE(region.posted.empty());
    const POINT second{150, 6 + 22 + 11}; // under the title bar and the top margin
    ASSERT_EQ(wizard.MouseDown(MK_LBUTTON, second, nullptr), 1);
    ASSERT_TRUE(wizard.MouseDBDown(MK_LBUTTON, second, nullptr)) << "row " << wizard.GetLastActiveRow();
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 10003u);
    EXPECT_EQ(region.posted[0].values["diagram_msg_id"], "1005");
    common::CodeID posted;
    ASSERT_TRUE(wizard.GetSelectedCode(posted));
    EXPECT_EQ(region.posted[0].values["code"], CodeIdToString(posted));
    const std::pair<UINT, const char*> keys[] = {{VK_RETURN, nullptr}, {VK_F5, nullptr}, {VK_F1, "DealDetail"},
                                                 {VK_F2, "PriceBook"}, {VK_F10, "F10Info"}};
    for (const auto& [key, layout] : keys) {
        region.posted.clear();
        EXPECT_EQ(wizard.OnKey(key, 1, 0), 1) << key;
        ASSERT_EQ(region.posted.size(), 1u) << key;
        EXPECT_EQ(region.posted[0].values["diagram_msg_id"], layout ? "1004" : "1005") << key;
        if (layout) {
            EXPECT_EQ(region.posted[0].values["diagram_layout_name"], layout) << key;
        }
    }
    const std::pair<const char*, const char*> commands[] = {
        {"fenshi", "FenShiChart"}, {"tech", "TechAnalysis"}, {"f10", "F10Info"}, {"express", nullptr}};
    for (const auto& [id, layout] : commands) {
        region.posted.clear();
        CDrawBaseParam param;
        param.SetString("id", id);
        wizard.OnLayoutNotify(1013, &param);
        ASSERT_EQ(region.posted.size(), layout ? 1u : 0u) << id;
        if (layout) {
            EXPECT_EQ(region.posted[0].values["diagram_layout_name"], layout) << id;
        }
    }
}

TEST_F(ShortTermWizardTest, SelectionIsOneInTheLayer)
{
    CDrawShortTermWizard wizard(&colours, &filter, nullptr);
    place(wizard);
    wizard.SetStyle(1);
    day(dayOfEveryKind());
    ASSERT_TRUE(wizard.SetActiveRow(3));
    ASSERT_EQ(region.layer.size(), 1u);
    EXPECT_EQ(region.layer[0].message, 1016u);
    const std::string self = region.layer[0].values["this_addr"];
    CDrawBaseParam own;
    own.SetString("this_addr", self);
    wizard.OnLayoutNotify(1016, &own); // its own notice keeps the row
    EXPECT_EQ(wizard.GetActiveRowsCount(), 1);
    CDrawBaseParam other;
    other.SetString("this_addr", "12345");
    wizard.OnLayoutNotify(1016, &other);
    EXPECT_EQ(wizard.GetActiveRowsCount(), 0);
}

TEST_F(ShortTermWizardTest, MiniListsAskOnceInTwoSecondsAndOnlyForASecurity)
{
    CDrawShortTermWizardMini first(&colours, nullptr), second(&colours, nullptr);
    place(first);
    place(second);
    common::CodeID none;
    EXPECT_EQ(first.GetRequestData(nullptr, &none, 0), 1);
    EXPECT_EQ(first.RequestId(), -1); // no security: nothing asked
    CDrawShortTermWizard::ResetMiniThrottle();
    common::CodeID code = stock("600000");
    EXPECT_EQ(first.GetRequestData(nullptr, &code, 0), 1);
    EXPECT_EQ(second.GetRequestData(nullptr, &code, 0), 0);
    EXPECT_NE(first.RequestId(), -1);
    EXPECT_EQ(second.RequestId(), -1);
    EXPECT_EQ(routers->idsOf("requestShortTermData").size(), 1u);
}

// The time of day is the row's first item: a narrow list (the mini list beside a chart) keeps
// room between it and the name; before, the centred time ran up against the name
// ("09:31浦发银行"). The name's pixels are those that differ from the same row without a name.
TEST_F(ShortTermWizardTest, TheTimeKeepsRoomBeforeTheNameInANarrowList)
{
    constexpr int width = 240, height = 120;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto rowPicture = [&](const std::string& name) {
        CDrawShortTermWizardMini mini(&colours, nullptr);
        place(mini, height);
        mini.SetRect(RECT{0, 0, width, height});
        mini.SetCodeProperty(property(stock("600000")));
        mini.SetStyle(1);
        day({alert(93100, "600000", name.c_str(), 1, 1500)});
        RECT all{0, 0, width, height};
        FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        mini.Draw(dc);
        std::vector<COLORREF> pixels(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + size_t(x)] = GetPixel(dc, x, y);
        return pixels;
    };
    const std::vector<COLORREF> named = rowPicture("浦发银行"), unnamed = rowPicture("");
    // The first data row: below the title bar, where the two pictures differ (the name).
    int nameLeft = width, rowTop = height, rowBottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            if (named[size_t(y) * width + size_t(x)] != unnamed[size_t(y) * width + size_t(x)]) {
                nameLeft = std::min(nameLeft, x);
                rowTop = std::min(rowTop, y);
                rowBottom = std::max(rowBottom, y);
            }
    ASSERT_LT(nameLeft, width / 2) << "no name drawn";
    // The time: the lit pixels of that row left of the name, in the picture without a name.
    const COLORREF background = unnamed[size_t(rowTop) * width + size_t(width - 30)];
    int timeRight = -1;
    for (int y = rowTop; y <= rowBottom; ++y)
        for (int x = 0; x < nameLeft; ++x)
            if (unnamed[size_t(y) * width + size_t(x)] != background)
                timeRight = std::max(timeRight, x);
    ASSERT_GE(timeRight, 0) << "no time drawn";
    EXPECT_GE(nameLeft - timeRight - 1, 6) << "time ends at " << timeRight << ", name begins at " << nameLeft;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ShortTermWizardTest, GoldenFullAndMiniLists)
{
    CDrawShortTermWizard full(&colours, &filter, nullptr);
    place(full, 260);
    full.SetStyle(1);
    day(dayOfEveryKind());
    expectGolden("short_term_full", 300, 260, [&](HDC dc) { full.Draw(dc); });
    CDrawShortTermWizardMini mini(&colours, nullptr);
    place(mini, 260);
    mini.SetCodeProperty(property(stock("600000")));
    mini.SetStyle(1);
    day(dayOfEveryKind());
    expectGolden("short_term_mini", 300, 260, [&](HDC dc) { mini.Draw(dc); });
}

} // namespace
