// The time-sharing chart: its factory rows, creation parameters, layout, requests and answers
// (a replaced request's late answers, pushes, bad minutes), linkage, the title line, the cursor
// keys and the mouse, and its pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "../../platform/draw/tests/GoldenImage.h"
#include "../../tests/support/RegionNodeBase.h"
#include "ChartColors.h"
#include "DiagramFactory.h"
#include "DrawBottom.h"
#include "DrawBox.h"
#include "DrawFenShi.h"
#include "FenshiMgr.h"
#include "RecordingQuoteWrapper.h"
#include "TechKLineImp.h"

using quorvin_test::matchesGolden;
using quorvin_test::paintCase;
using quotetest::RecordingWrapper;

namespace {

// The day as a yyyymmdd number. Minute shifts it left by nine decimal digits to make room for the
// time of day.
constexpr uint64_t kDay = 20261218;

// The page region: counts repaints and keeps the linkage messages posted.
class TestRegion : public quorvin_test::CRegionNodeBase {
public:
    // The rectangle is ignored: a partial and a full invalidation both count as one repaint.
    int InvalidateRegion(const RECT*, int) override { return ++repaints; }
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int, const std::string& owner,
                        int) override
    {
        // The message is copied into a record of its own, so a test can look at it after the call
        // has returned. Without a parameter object techType and code stay empty.
        Posted post{message, owner, {}, {}};
        if (param) {
            post.techType = param->GetString("tech_type", "");
            param->GetCode(post.code);
        }
        posted.push_back(post);
    }
    struct Posted {
        UINT message;
        std::string owner;
        std::string techType;
        common::CodeID code;
    };
    std::vector<Posted> posted;
    int repaints = 0;
};

// Prices are whole numbers in thousandths: with priceScale 1000 and two decimals, a preClose of
// 10000 is shown as 10.00.
common::CodeProperty Stock(const char* code, const char* name, double preClose = 10000)
{
    common::CodeProperty record;
    record.codeId.code = code;
    record.codeId.market = 1;
    record.codeId.kind = 1;
    record.shortName = name;
    record.preClose = preClose;
    record.priceScale = 1000;
    record.priceDecimals = 2;
    return record;
}

// Minute i of the morning session (09:30 + i).
common::TimeShareData Minute(int i, double price, int64_t volume = 1000, double preClose = 10000)
{
    // For i = 31 this is 601 minutes, which is 10:01. The time below then becomes 100100 as
    // hhmmss, and the factor 1000 adds three digits for milliseconds, which stay zero.
    const int minutes = 9 * 60 + 30 + i;
    common::TimeShareData point;
    point.time = kDay * 1000000000ull + uint64_t(minutes / 60 * 10000 + minutes % 60 * 100) * 1000ull;
    point.price = price;
    point.volume = volume;
    // Ten units under the price, so that the average differs from the price in every minute.
    point.averagePrice = price - 10;
    point.amount = price * double(volume);
    point.previousClose = preClose;
    return point;
}

// A fixed wave without random numbers, so the golden pictures come out the same on each run. The
// price swings by 80 around a line rising 0.6 a minute and is rounded to a whole number: minute 0
// is 10000, minute 1 is 10009. Volumes lie between 800 and 1699.
std::vector<common::TimeShareData> Minutes(int n, double from = 10000)
{
    std::vector<common::TimeShareData> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Minute(i, std::round(from + 80 * std::sin(i / 9.0) + i * 0.6), 800 + (i * 37) % 900));
    return out;
}

// The wrapper and the region belong to the fixture, while the tests hold their charts in local
// variables. A chart is therefore gone before the region it points to.
class TimeShareChart : public ::testing::Test {
protected:
    // The expected colours are looked up with ChartColour, so the table has to be filled before a
    // test body runs.
    void SetUp() override { InitChartColorTable(nullptr, nullptr, nullptr); }

    // A chart made as the page makes it: created, placed in the region, laid out.
    CDrawFenShi* Make(int single, CDrawBaseParam* params = nullptr, RECT rect = RECT{0, 0, 480, 300})
    {
        // The caller owns the chart; the tests put it straight into a unique_ptr.
        auto* chart = new CDrawFenShi(single);
        chart->SetWrapper(wrapper);
        // Stands in when the test gives no parameters, so that Create receives an object and not a
        // null pointer.
        CDrawBaseParam none;
        chart->Create(params ? params : &none);
        chart->SetRegionNode(&region);
        chart->SetRect(rect);
        return chart;
    }
    // The id of the one time-sharing request sent last.
    int LastRequest()
    {
        // The map is sorted by request id, so its last key is the newest request as long as ids
        // rise. Must not be called with wrapper->mutex already held, because a std::mutex cannot
        // be locked twice by one thread. Without a request the result is -1, the value
        // PendingRequest also gives when nothing is pending.
        std::lock_guard<std::mutex> guard(wrapper->mutex);
        return wrapper->shareRequests.empty() ? -1 : wrapper->shareRequests.rbegin()->first;
    }

    std::shared_ptr<RecordingWrapper> wrapper = std::make_shared<RecordingWrapper>();
    TestRegion region;
};

} // namespace

TEST(TimeShareFactory, TheTimeSharingRowsBuildTheirOwnChartsNotAKLine)
{
    // Registers the builders the rows below depend on. The registration is shared by the whole
    // process, which is why the test takes it back at its end.
    candleview::InstallTimeshareBuilders();
    struct Case {
        const char* name;
        int single;
    } cases[] = {{"DiagramNormalFenshi", 0}, {"DiagramSingleFenShi", 1}};
    for (const Case& c : cases) {
        auto* diagram = static_cast<IDrawBase*>(candleview::BuildDiagram(
            candleview::DiagramRows()[candleview::ChooseDiagramRow(c.name)]));
        // The cast checks the class of the object actually built, so a row that falls back to some
        // other diagram fails here.
        auto* chart = dynamic_cast<CDrawFenShi*>(diagram);
        ASSERT_NE(chart, nullptr) << c.name;
        EXPECT_EQ(chart->Single(), c.single) << c.name;
        // A single chart is active from the moment it is built, a normal one waits for SetActive.
        EXPECT_EQ(chart->IsActive(), c.single) << c.name;
        delete diagram;
    }
    // The index row builds the index time-sharing chart.
    auto* index = static_cast<IDrawBase*>(
        candleview::BuildDiagram(candleview::DiagramRows()[candleview::ChooseDiagramRow("DiagramFenshi")]));
    EXPECT_NE(dynamic_cast<CFenshiMgr*>(index), nullptr);
    delete index;
    // The compositions' cell is the normal chart.
    candleview::CTimeShareCell* cell = candleview::MakeTimeShareCell();
    ASSERT_NE(dynamic_cast<CDrawFenShi*>(cell), nullptr);
    delete cell;
    // Clears the two builders and the cell maker, so that tests running later in the same process
    // do not find them installed.
    candleview::SetDiagramBuilder(candleview::DiagramClass::DrawFenShi, nullptr);
    candleview::SetDiagramBuilder(candleview::DiagramClass::FenshiMgr, nullptr);
    candleview::SetTimeShareCellMaker(nullptr);
}

TEST_F(TimeShareChart, CreationParametersDecideBoxCursorAndBlockFlag)
{
    // The two kinds read different parameters: a normal chart has its box unless DrawBoxVisible
    // takes it away, a single chart has none unless display_drawbox asks for it. In the third row
    // a single chart gets just IsBlock = 1, so it ends with no box, the cursor off and block flag
    // 1.
    struct Case {
        const char* what;
        int single;
        int displayBox, boxVisible, block; // -1: parameter absent
        bool box, cursorOff;
        int blockFlag;
    } cases[] = {
        {"normal chart: a box", 0, -1, -1, -1, true, false, 0},
        {"normal chart with DrawBoxVisible: no box", 0, -1, 1, -1, false, false, 0},
        {"single chart without display_drawbox: no box, no cursor", 1, -1, -1, 1, false, true, 1},
        {"single chart with display_drawbox", 1, 1, -1, -1, true, false, 0},
        {"normal chart ignores IsBlock at creation", 0, -1, -1, 1, true, false, 0},
    };
    for (const Case& c : cases) {
        CDrawBaseParam params;
        // A parameter is set only when the row gives a value, because a missing parameter and one
        // set to 0 need not mean the same.
        if (c.displayBox >= 0)
            params.SetInt("display_drawbox", c.displayBox);
        if (c.boxVisible >= 0)
            params.SetInt("DrawBoxVisible", c.boxVisible);
        if (c.block >= 0)
            params.SetInt("IsBlock", c.block);
        std::unique_ptr<CDrawFenShi> chart(Make(c.single, &params));
        EXPECT_EQ(chart->Box() != nullptr, c.box) << c.what;
        // EXPECT_EQ above lets the test run on after a failure, so the pointer is checked again
        // before it is used.
        if (chart->Box()) {
            EXPECT_EQ(chart->Box()->Kind(), 1) << c.what;
        }
        EXPECT_EQ(chart->CursorOff() != 0, c.cursorOff) << c.what;
        EXPECT_EQ(chart->BlockFlag(), c.blockFlag) << c.what;
        ASSERT_EQ(chart->Panes().size(), 2u) << c.what;
        ASSERT_NE(chart->Bottom(), nullptr) << c.what;
    }
}

TEST_F(TimeShareChart, LayoutSplitsTwoThirdsAboveTheTwentyPixelBottomBar)
{
    // The rectangle starts at 10, 40 and not at the origin, which catches a layout that forgets
    // the offset. Of its 300 pixels the bottom bar takes 20; two thirds of the remaining 280, cut
    // to a whole number, are 186 for the price pane, and the volume pane gets the other 94.
    std::unique_ptr<CDrawFenShi> chart(Make(0, nullptr, RECT{10, 40, 490, 340}));
    const RECT price = chart->Panes().front()->GetRect();
    const RECT volume = chart->Panes().back()->GetRect();
    const RECT bottom = chart->Bottom()->GetRect();
    EXPECT_EQ(price.top, 40);
    EXPECT_EQ(price.bottom, 40 + 186);
    EXPECT_EQ(volume.top, 40 + 186);
    EXPECT_EQ(volume.bottom, 320);
    EXPECT_EQ(bottom.top, 320);
    EXPECT_EQ(bottom.bottom, 340);
    EXPECT_EQ(price.left, 10);
    EXPECT_EQ(volume.right, 490);
}

TEST_F(TimeShareChart, AnswersFillTheModelAndPushesFollowIt)
{
    std::unique_ptr<CDrawFenShi> chart(Make(0));
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    // GetRequestData sends the request, and the chart remembers its id. Answers have to carry that
    // id to be accepted.
    ASSERT_TRUE(chart->GetRequestData(nullptr, &chart->GetCodeProperty().codeId, 0));
    const int id = LastRequest();
    ASSERT_NE(id, -1);
    EXPECT_EQ(chart->PendingRequest(), id);
    EXPECT_EQ(wrapper->shareRequests[id].code.code, "600000");
    EXPECT_EQ(wrapper->shareRequests[id].callBacker != nullptr, true);

    // Taken just before the answer, so the comparison below does not count repaints caused by
    // setting up the chart.
    const int before = region.repaints;
    chart->onHistoryTimeShare(id, common::Result::ok(), Minutes(30), {});
    EXPECT_EQ(chart->dataCount, 30);
    EXPECT_EQ(chart->m_nEndPos, 30);
    EXPECT_EQ(chart->m_nStartPos, 0);
    EXPECT_GT(region.repaints, before);

    // The 30 minutes already held are 0 to 29, so a push for minute 30 adds a point and the shown
    // end moves along with it.
    chart->onRealTimeTimeShare(id, common::Result::ok(), {Minute(30, 10123, 5000)}, {});
    EXPECT_EQ(chart->dataCount, 31);
    EXPECT_EQ(chart->m_nEndPos, 31);
    EXPECT_EQ(chart->fenshiData.Prices()[30].price, 10123);

    // An empty answer and bad minutes leave the model as it was.
    chart->onHistoryTimeShare(id, common::Result::ok(), {}, {});
    // One bad price spoils the whole answer. Were the other nine minutes taken, dataCount would
    // become 9 or 10, and it has to stay 31. NaN, a huge value and, in a push, a negative price
    // are tried in turn.
    auto bad = Minutes(10);
    bad[4].price = std::nan("");
    chart->onHistoryTimeShare(id, common::Result::ok(), bad, {});
    bad[4].price = 1e300;
    chart->onHistoryTimeShare(id, common::Result::ok(), bad, {});
    chart->onRealTimeTimeShare(id, common::Result::ok(), {Minute(31, -5)}, {});
    EXPECT_EQ(chart->dataCount, 31);
    EXPECT_EQ(chart->fenshiData.Prices()[30].price, 10123);
}

TEST_F(TimeShareChart, ASecurityChangeCancelsTheRequestAndDropsItsLateAnswers)
{
    std::unique_ptr<CDrawFenShi> chart(Make(0));
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    chart->RequestTimeShare(chart->GetCodeProperty().codeId);
    const int first = LastRequest();
    // Two requests in a row leave one pending: the first is cancelled before the second.
    chart->RequestTimeShare(chart->GetCodeProperty().codeId);
    const int second = LastRequest();
    // Ids are not reused for the same security; otherwise an answer to the cancelled request could
    // pass for the new one.
    EXPECT_NE(first, second);
    EXPECT_EQ(chart->PendingRequest(), second);
    // Exactly one cancel is expected: none would leave the old request running, two would end it
    // twice.
    EXPECT_EQ(std::count(wrapper->cancelled.begin(), wrapper->cancelled.end(), first), 1);

    chart->onHistoryTimeShare(second, common::Result::ok(), Minutes(20), {});
    ASSERT_EQ(chart->dataCount, 20);
    // The same security again keeps the data.
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    EXPECT_EQ(chart->dataCount, 20);

    chart->SetCodeProperty(Stock("000001", "平安银行", 12000));
    // The change of security itself ends the request and empties the model, before anything is
    // asked for the new one. The chart never shows the old minutes under the new name.
    EXPECT_EQ(chart->PendingRequest(), -1);
    EXPECT_EQ(std::count(wrapper->cancelled.begin(), wrapper->cancelled.end(), second), 1);
    EXPECT_EQ(chart->dataCount, 0);
    chart->RequestTimeShare(chart->GetCodeProperty().codeId);
    const int third = LastRequest();
    // The old security's answers arrive late: they never reach the new model.
    chart->onHistoryTimeShare(second, common::Result::ok(), Minutes(60), {});
    // Both kinds of answer, history and push, are checked against the pending id, which is now
    // third.
    chart->onRealTimeTimeShare(second, common::Result::ok(), {Minute(61, 9999)}, {});
    EXPECT_EQ(chart->dataCount, 0);
    // The request still pending is answered normally, so the late answers above did no harm to it.
    chart->onHistoryTimeShare(third, common::Result::ok(), Minutes(5, 12000), {});
    EXPECT_EQ(chart->dataCount, 5);
    EXPECT_EQ(chart->GetCodeProperty().codeId.code, "000001");
}

TEST_F(TimeShareChart, LinkageWithAnEmptySecurityEmptiesOnlyASingleChart)
{
    // Both kinds of chart are given the same security and the same twelve minutes, so the
    // different outcome at the end comes from the kind alone.
    std::unique_ptr<CDrawFenShi> single(Make(1));
    std::unique_ptr<CDrawFenShi> normal(Make(0));
    // The single chart holds a security bound earlier by its page.
    single->SetCode(Stock("600000", "浦发银行"));
    // The normal chart takes its security through SetCodeProperty. The single chart ignores that
    // call, which is why SetCode is used for it above.
    normal->SetCodeProperty(Stock("600000", "浦发银行"));
    single->RequestTimeShare(single->GetCodeProperty().codeId);
    // LastRequest has to be read before the other chart sends its request, since the wrapper is
    // shared and the newest id would then belong to that one.
    single->onHistoryTimeShare(LastRequest(), common::Result::ok(), Minutes(12), {});
    normal->RequestTimeShare(normal->GetCodeProperty().codeId);
    normal->onHistoryTimeShare(LastRequest(), common::Result::ok(), Minutes(12), {});
    ASSERT_EQ(single->dataCount, 12);
    // A single chart ignores the code property its owner hands it.
    single->SetCodeProperty(Stock("000001", "平安银行"));
    EXPECT_EQ(single->GetCodeProperty().codeId.code, "600000");

    // A linkage message that carries a security with an empty code, as opposed to one without any
    // security.
    CDrawBaseParam empty;
    empty.SetCode(common::CodeID());
    normal->OnLayoutNotify(1020, &empty);
    single->OnLayoutNotify(1002, &empty); // not a block chart: 1002 is not its message
    EXPECT_EQ(single->dataCount, 12);
    // For a single chart this message clears the minutes, the shown range, the cursor and the
    // security together, so nothing of the old one is left behind.
    single->OnLayoutNotify(1020, &empty);
    EXPECT_EQ(single->dataCount, 0);
    EXPECT_EQ(single->m_nEndPos, 0);
    EXPECT_EQ(single->CursorIndex(), -1);
    EXPECT_TRUE(single->GetCodeProperty().codeId.code.empty());
    EXPECT_EQ(normal->dataCount, 12);
    EXPECT_EQ(normal->GetCodeProperty().codeId.code, "600000");
}

TEST_F(TimeShareChart, TitleLineOfNormalAndSingleCharts)
{
    std::unique_ptr<CDrawFenShi> normal(Make(0));
    std::unique_ptr<CDrawFenShi> single(Make(1));
    normal->SetCodeProperty(Stock("600000", "浦发银行"));
    single->SetCode(Stock("600000", "浦发银行"));
    struct Case {
        double last;
        const char* change;
        int colour;
    } cases[] = {{9880, "▼0.12  ", CLR_DOWN}, {10120, "▲0.12  ", CLR_UP}, {10000, "0.00  ", CLR_FLAT}};
    // The change is the last price less the previous close, divided by the scale: 9880 against
    // 10000 gives 0.12 with the down arrow, 10120 gives 0.12 with the up arrow, and an equal price
    // gives 0.00 without an arrow.
    for (const Case& c : cases) {
        for (CDrawFenShi* chart : {normal.get(), single.get()}) {
            // Every case asks again and answers with the new id. Only the last minute is altered,
            // since the title takes its price from there.
            chart->RequestTimeShare(chart->GetCodeProperty().codeId);
            auto minutes = Minutes(10);
            minutes.back().price = c.last;
            chart->onHistoryTimeShare(LastRequest(), common::Result::ok(), minutes, {});
        }
        const auto one = single->TitleLine();
        ASSERT_EQ(one.size(), 4u) << c.change;
        EXPECT_EQ(one[0].first, "浦发银行 ");
        // The text carries an arrow in place of a sign and two trailing blanks that set it off
        // from the next piece; both are part of the comparison.
        EXPECT_EQ(one[2].first, c.change);
        EXPECT_EQ(one[2].second, ChartColour(c.colour)) << c.change;
        EXPECT_EQ(one[1].second, ChartColour(c.colour)) << c.change;
        // The normal chart's line has five pieces: it also shows the code, and it puts labels
        // before price, volume and change.
        const auto both = normal->TitleLine();
        ASSERT_EQ(both.size(), 5u);
        EXPECT_EQ(both[1].first, "600000 ");
        // Searching backwards from position 0 can match at the very start only, so this is a test
        // for the prefix.
        EXPECT_EQ(both[2].first.rfind("价:", 0), 0u) << both[2].first;
        EXPECT_EQ(both[3].first.rfind("量:", 0), 0u) << both[3].first;
        EXPECT_EQ(both[4].first.rfind("幅:", 0), 0u) << both[4].first;
        EXPECT_EQ(both[2].second, ChartColour(c.colour));
    }
}

TEST_F(TimeShareChart, CursorKeysWalkTheShownMinutes)
{
    std::unique_ptr<CDrawFenShi> chart(Make(0));
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    chart->RequestTimeShare(chart->GetCodeProperty().codeId);
    chart->onHistoryTimeShare(LastRequest(), common::Result::ok(), Minutes(40), {});
    chart->SetActive(1);
    // The chart is painted once before the keys arrive, as it would be on screen. The caller owns
    // the bitmap from paintCase, so it is deleted even though nobody looks at it.
    DeleteObject(paintCase(480, 300, [&](HDC dc) { chart->Draw(dc); }));
    // Left on a hidden cursor lands on the last minute, Right on the first.
    EXPECT_EQ(chart->OnKey(37, 1, 0), 1);
    EXPECT_EQ(chart->CursorIndex(), 39);
    EXPECT_EQ(chart->crossCursorOn, 1);
    EXPECT_TRUE(chart->Box()->shown);
    // Escape hides the cursor and reports the key as used. Pressed again with the cursor already
    // off, it returns 0, which leaves the key to others.
    EXPECT_EQ(chart->OnKey(27, 1, 0), 1);
    EXPECT_EQ(chart->crossCursorOn, 0);
    EXPECT_EQ(chart->OnKey(27, 1, 0), 0);
    // Forgets the position as well, so that Right starts from a cursor that has no place yet and
    // lands on minute 0.
    chart->cursorX = chart->cursorY = -1;
    chart->OnKey(39, 1, 0);
    EXPECT_EQ(chart->CursorIndex(), 0);
    chart->OnKey(39, 1, 0);
    EXPECT_EQ(chart->CursorIndex(), 1);
    chart->OnKey(35, 1, 0); // End
    EXPECT_EQ(chart->CursorIndex(), 39);
    // Remembered at the last minute, to show that Right does not push the cursor past the data and
    // that Home moves it left.
    const int x = chart->cursorX;
    const int repaints = region.repaints;
    chart->OnKey(39, 1, 0); // Right on the last minute: stays and repaints
    EXPECT_EQ(chart->CursorIndex(), 39);
    EXPECT_EQ(chart->cursorX, x);
    EXPECT_GT(region.repaints, repaints);
    chart->OnKey(36, 1, 0); // Home
    EXPECT_EQ(chart->CursorIndex(), 0);
    EXPECT_LT(chart->cursorX, x);
    // Up is taken by the chart, while a letter key such as A is not and returns 0.
    EXPECT_EQ(chart->OnKey(38, 1, 0), 1);
    EXPECT_EQ(chart->OnKey(65, 1, 0), 0);
}

TEST_F(TimeShareChart, MouseMovesTheCursorAndDoubleClickOpensTheAnalysis)
{
    // Wide enough that every minute has pixels of its own.
    std::unique_ptr<CDrawFenShi> chart(Make(0, nullptr, RECT{0, 0, 1200, 300}));
    // Enter on a chart without a security does nothing.
    chart->OnKey(13, 1, 0);
    // Nothing may be posted without a security, since the message would carry an empty code.
    EXPECT_TRUE(region.posted.empty());
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    chart->RequestTimeShare(chart->GetCodeProperty().codeId);
    chart->onHistoryTimeShare(LastRequest(), common::Result::ok(), Minutes(100), {});
    DeleteObject(paintCase(1200, 300, [&](HDC dc) { chart->Draw(dc); }));
    // An inactive chart moves its cursor and takes the click.
    const RECT price = chart->GetMainPaneRect();
    // Halfway down the price pane, so the clicks land well inside it and the bar alone decides the
    // result.
    const int y = (price.top + price.bottom) / 2;
    // The return value tells the two states apart: 1 on an inactive chart, 0 on an active one. The
    // cursor moves in both.
    EXPECT_EQ(chart->MouseDown(1, POINT{chart->GetBarX(60), y}, nullptr), 1);
    EXPECT_EQ(chart->CursorIndex(), 60);
    chart->SetActive(1);
    EXPECT_EQ(chart->MouseDown(1, POINT{chart->GetBarX(30), y}, nullptr), 0);
    EXPECT_EQ(chart->crossCursorOn, 1);
    EXPECT_EQ(chart->CursorIndex(), 30);
    // A drag follows the mouse; a move without the button only in follow-mouse mode.
    chart->cursorFollow = 0;
    // The first argument is the button state. With 0 and following switched off, the cursor stays
    // on minute 30; with 1, the move counts as a drag.
    chart->MouseMove(0, POINT{chart->GetBarX(70), y}, nullptr);
    EXPECT_EQ(chart->CursorIndex(), 30);
    chart->MouseMove(1, POINT{chart->GetBarX(80), y}, nullptr);
    EXPECT_EQ(chart->CursorIndex(), 80);
    chart->cursorFollow = 1;
    chart->MouseMove(0, POINT{chart->GetBarX(90), y}, nullptr);
    EXPECT_EQ(chart->CursorIndex(), 90);
    EXPECT_FALSE(chart->CursorTexts(0).empty()); // the value label of the cursor row
    const POINT mid{chart->GetBarX(90), y};
    // A click outside the chart is not taken, and it returns 0.
    EXPECT_EQ(chart->MouseDown(1, POINT{-5, -5}, nullptr), 0);

    chart->MouseDBDown(1, mid, nullptr);
    // Stops the test here if the message is missing, because the lines below read posted[0].
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 10003u);
    EXPECT_EQ(region.posted[0].owner, "public_owner");
    EXPECT_EQ(region.posted[0].techType, "1");
    EXPECT_EQ(region.posted[0].code.code, "600000");
    // With a security set, Enter posts a message too, just as the double click does, so the count
    // goes from 1 to 2.
    chart->OnKey(13, 1, 0);
    EXPECT_EQ(region.posted.size(), 2u);
}

TEST_F(TimeShareChart, TooLowAChartPaintsNothingAndTwentyPixelsTheBackground)
{
    // One pixel decides: 20 is the height of the bottom bar alone. The sampled pixel at 100, 10
    // lies inside the chart at both heights, so white means that the chart left the canvas
    // untouched.
    for (int height : {19, 20}) {
        std::unique_ptr<CDrawFenShi> chart(Make(0, nullptr, RECT{0, 0, 200, height}));
        HBITMAP picture = paintCase(200, 30, [&](HDC dc) { chart->Draw(dc); });
        HDC dc = CreateCompatibleDC(nullptr);
        // GetPixel needs the bitmap selected into a memory context. The old object goes back
        // before the clean-up, because a bitmap still selected in a context cannot be deleted.
        HGDIOBJ old = SelectObject(dc, picture);
        const COLORREF inside = GetPixel(dc, 100, 10);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        EXPECT_EQ(inside, height == 19 ? RGB(255, 255, 255) : ChartColour(CLR_BACKGROUND)) << height;
    }
}

TEST_F(TimeShareChart, PicturesOfTheChartWithCursorAndBox)
{
    std::unique_ptr<CDrawFenShi> chart(Make(0, nullptr, RECT{0, 0, 480, 300}));
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    chart->RequestTimeShare(chart->GetCodeProperty().codeId);
    chart->onHistoryTimeShare(LastRequest(), common::Result::ok(), Minutes(150), {});
    HBITMAP picture = paintCase(480, 300, [&](HDC dc) { chart->Draw(dc); });
    EXPECT_TRUE(matchesGolden(picture, "timeshare_chart"));
    DeleteObject(picture);
    // The first picture shows an inactive chart without a cursor. The first Left then brings the
    // cursor up on the last minute, index 149, and the second goes to a cursor already shown.
    chart->SetActive(1);
    chart->OnKey(37, 1, 0);
    chart->OnKey(37, 1, 0);
    // The overlay is drawn after the chart on the same context; the other way round the chart's
    // background would cover it.
    picture = paintCase(480, 300, [&](HDC dc) {
        chart->Draw(dc);
        chart->DrawOverlay(dc);
    });
    EXPECT_TRUE(matchesGolden(picture, "timeshare_chart_cursor"));
    DeleteObject(picture);
}

// Pushes arrive on the data centre's thread while the layout moves the chart between regions:
// each push repaints the region the chart has as it comes, and once the chart stays in one,
// only that one is repainted.
TEST_F(TimeShareChart, PushesWhileTheLayoutMovesTheChartRepaintTheRegionItHas)
{
    // The counter is atomic because the feeding thread calls InvalidateRegion. TestRegion counts
    // in a plain int, which suits the tests that run on one thread.
    struct CountingRegion : quorvin_test::CRegionNodeBase {
        int InvalidateRegion(const RECT*, int) override { return ++repaints; }
        std::atomic<int> repaints{0};
    };
    // Declared before the chart, so they are destroyed after it and the chart never holds a
    // pointer to a dead region.
    CountingRegion first, second;
    std::unique_ptr<CDrawFenShi> chart(Make(0));
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    ASSERT_TRUE(chart->GetRequestData(nullptr, &chart->GetCodeProperty().codeId, 0));
    const int id = LastRequest();
    chart->onHistoryTimeShare(id, common::Result::ok(), Minutes(30), {});
    // The chart leaves the fixture's region before the thread starts, which keeps the plain
    // counter there out of the feeding thread's reach.
    chart->SetRegionNode(&first);
    std::thread feed([&] {
        for (int i = 0; i < 200; ++i)
            chart->onRealTimeTimeShare(id, common::Result::ok(), {Minute(29, 10100 + i)}, {});
    });
    // The last round, i = 199, leaves the chart in first, so the later move to second is a real
    // change.
    for (int i = 0; i < 200; ++i)
        chart->SetRegionNode(i % 2 ? &first : &second);
    feed.join();
    // How the two threads interleave is not fixed, so just the sum can be checked, not either
    // region's share.
    EXPECT_GT(first.repaints + second.repaints, 0);
    chart->SetRegionNode(&second);
    // Read after the move and after the thread has ended, so neither a repaint caused by the move
    // nor a late push can blur the comparison.
    const int before = second.repaints, other = first.repaints;
    chart->onRealTimeTimeShare(id, common::Result::ok(), {Minute(29, 10400)}, {});
    EXPECT_GT(second.repaints, before);
    EXPECT_EQ(first.repaints, other);
}

// Pushes delivered under the wrapper's lock, as the data centre delivers them, while the page
// asks the chart's time-sharing again and again: asking again ends the old request, which takes
// the wrapper's lock, outside the chart's own lock, so that a push waiting for the chart and a
// request waiting for the wrapper never wait for each other (it hung before, and the thread
// checker reported the lock-order cycle).
TEST_F(TimeShareChart, AskingAgainWhilePushesArriveTakesTheLocksInTheDeliveryOrder)
{
    std::unique_ptr<CDrawFenShi> chart(Make(0));
    chart->SetCodeProperty(Stock("600000", "浦发银行"));
    // A copy of the security, so that the loop does not pass a pointer into the chart while pushes
    // are changing it.
    common::CodeID code = chart->GetCodeProperty().codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &code, 0));
    chart->onHistoryTimeShare(LastRequest(), common::Result::ok(), Minutes(30), {});
    std::atomic<bool> done{false};
    std::thread feed([&] {
        for (int i = 0; !done; ++i) {
            // Read before the wrapper's lock is taken. The request may be replaced before the push
            // is delivered; its id is then out of date and the push is dropped as a late answer.
            const int id = chart->PendingRequest();
            // Held during the push, so the order here is the wrapper's lock first and the chart's
            // second. It is released at the end of each round, which lets the asking thread in.
            std::lock_guard<std::mutex> delivery(wrapper->mutex);
            chart->onRealTimeTimeShare(id, common::Result::ok(), {Minute(29, 10100 + i % 50)}, {});
        }
    });
    // Successes are counted and checked after the join. A failing ASSERT inside the loop would
    // leave the function with the thread still running, and destroying a joinable std::thread ends
    // the program.
    int asked = 0;
    for (int i = 0; i < 200; ++i)
        asked += chart->GetRequestData(nullptr, &code, 0) ? 1 : 0;
    // Has to come before the join, since the feeding loop has no other way to end.
    done = true;
    feed.join();
    EXPECT_EQ(asked, 200);
    // After 200 replacements the chart still waits for the newest request and not for one already
    // cancelled.
    EXPECT_EQ(chart->PendingRequest(), LastRequest());
}
