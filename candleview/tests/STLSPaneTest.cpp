// The STLS-fed indicator pane with a scripted date service: marks at 90 % of the low, the
// subscription following the chart's security, late or failed answers dropped, the picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DrawTechLineSTLS.h"
#include "PaneTestOwner.h"
#include "platform/headless.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// Records subscriptions in order and answers on a thread of its own when told.
class ScriptedSTLS : public ISTLSQuote {
public:
    // Counts instead of deleting, because the service is a member of the fixture.
    void release() override { ++released; }
    // The first id is 1, and an attempt that is refused later has still used up its id.
    int generateRequestID() override { return ++nextId; }
    common::Result subscribe(int id, const STLSQuoteSubscribe& s) override
    {
        // Call and callback are kept before the refusal is decided, so a refused attempt shows up
        // in calls too.
        calls.push_back("subscribe " + std::to_string(id) + " " + s.code.code);
        callback = s.callBacker;
        return refuse ? common::Result(false, "refused") : common::Result::ok();
    }
    common::Result unsubscribe(int id) override
    {
        calls.push_back("unsubscribe " + std::to_string(id));
        return common::Result::ok();
    }
    // Sends the answer to the callback of the latest subscribe call, with whatever id the test
    // passes; that is how an outdated id reaches a live pane. A subscription must have come first,
    // or callback is still null. The join makes the by-reference captures valid and means the
    // answer has been handled on return.
    void Answer(int id, std::vector<int> dates, bool ok = true)
    {
        std::thread([&] { callback->onSTLSQuote(id, ok ? common::Result::ok() : common::Result(false, "x"), dates); }).join();
    }
    int nextId = 0;
    int released = 0;
    bool refuse = false;
    std::vector<std::string> calls;
    common::STLSQuoteCallBacker* callback = nullptr;
};

// Owns the chart owner and the scripted service. Tests keep their pane in a local variable, so it
// is destroyed before both; its destructor still calls the service.
class STLSPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        owner.code.codeId = common::CodeID(0, 0, "600000");
        owner.code.priceScale = 1000;
        owner.code.priceDecimals = 2;
        std::vector<common::KlineBar> bars;
        // Twenty daily bars from 1 January 2024. The lows repeat every four days: bars 1 and 5
        // both have 10000 + 1 * 40 = 10040.
        for (int d = 1; d <= 20; ++d)
            bars.push_back(Bar(d, 10000 + d * 30, 10300 + d * 30, 10000 + (d % 4) * 40, 10100 + d * 30));
        owner.SetBars(bars);
    }
    std::unique_ptr<CDrawTechLineSTLS> Make()
    {
        auto pane = std::make_unique<CDrawTechLineSTLS>(&owner, nullptr, 0, 12.0f, [this] { return &quote; });
        pane->SetIndicatorName("Stallis");
        pane->SetIndicatorFlags(72);
        pane->SetHidden(1);
        pane->SetRect(RECT{0, 0, 300, 200});
        return pane;
    }
    // Plays the owner's calculation round: calculate, hand the results over, then delete what is
    // in the first list. The calculation is also where the pane compares its subscription with the
    // chart's security, so tests call this to trigger a subscribe.
    void Fetch(CDrawTechLineSTLS& pane)
    {
        std::vector<formula::FormulaLine*> lines, second;
        pane.CalcSignalFormulas(lines, second);
        pane.SetSignalResults(lines, second);
        for (formula::FormulaLine* l : lines)
            delete l;
    }
    PaneOwner owner;
    ScriptedSTLS quote;
};

} // namespace

TEST_F(STLSPaneTest, MarksAtNinetyPercentOfTheLow)
{
    auto pane = Make();
    Fetch(*pane);
    ASSERT_EQ(quote.calls, std::vector<std::string>{"subscribe 1 600000"});
    // A list without any visible bar's date leaves the lines unmarked.
    quote.Answer(1, {20230105});
    HBITMAP none = paintCase(300, 200, [&](HDC dc) { pane->Draw(dc); });
    DeleteObject(none);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pane->TradeResults()[0]->values[i].other, nullptr) << i;
    // The answer itself must request a repaint; the count is taken after the first drawing so that
    // earlier requests don't satisfy the check.
    const int before = owner.invalidations;
    quote.Answer(1, {20240101, 20240105});
    EXPECT_GT(owner.invalidations, before);
    HBITMAP picture = paintCase(300, 200, [&](HDC dc) { pane->Draw(dc); });
    DeleteObject(picture);
    const auto& lines = pane->TradeResults();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->style & 0x200100, 0x200100u);
    // Bar 1's low is 10040 stored: 9.036; bar 5's 10040 too.
    EXPECT_DOUBLE_EQ(lines[0]->values[0].value, 10040 * 0.9 / 1000);
    // Cells count from 0, so the bar of 5 January is cell 4. One line carries the text and the
    // other the second mark for the same bar.
    ASSERT_NE(lines[0]->values[4].other, nullptr);
    EXPECT_EQ(lines[0]->values[4].other->kind, 3);
    EXPECT_STREQ(lines[0]->values[4].other->text, "加");
    EXPECT_EQ(lines[1]->values[4].other->kind, 1);
    EXPECT_EQ(lines[1]->values[4].other->p1, 3);
    // 2 January is not in the answer, so its cell has neither extras nor a value.
    EXPECT_EQ(lines[0]->values[1].other, nullptr);
    EXPECT_EQ(lines[0]->values[1].value, formula::kChartEmptyValue);
}

// The stored price 10000 gives 10000 * 0.9 / 1000 = 9.0. No drawing takes place here: a second
// calculation after the answer is enough to bring the mark into the results.
TEST_F(STLSPaneTest, ATenYuanBarIsMarkedAtNine)
{
    std::vector<common::KlineBar> bars{Bar(1, 10000, 10000, 10000, 10000)};
    owner.SetBars(bars);
    auto pane = Make();
    Fetch(*pane);
    quote.Answer(1, {20240101});
    Fetch(*pane);
    EXPECT_DOUBLE_EQ(pane->TradeResults()[0]->values[0].value, 9.0);
}

TEST_F(STLSPaneTest, ASecuritySwitchUnsubscribesBeforeSubscribingAndDropsLateAnswers)
{
    auto pane = Make();
    Fetch(*pane);
    // Changing the owner's code does nothing by itself; the next Fetch notices it and moves the
    // subscription.
    owner.code.codeId.code = "600001";
    Fetch(*pane);
    EXPECT_EQ(quote.calls, (std::vector<std::string>{"subscribe 1 600000", "unsubscribe 1", "subscribe 2 600001"}));
    // The old security's answer and a failed answer change nothing.
    quote.Answer(1, {20240101});
    // Both answers arrive through the same callback, so the pane has to tell them apart by id and
    // by result. The failed one leaves the subscription in place: a good answer with id 2 is still
    // accepted below.
    quote.Answer(2, {20240102}, false);
    EXPECT_TRUE(pane->Dates().empty());
    quote.Answer(2, {20240102});
    EXPECT_EQ(pane->Dates(), (std::set<uint32_t>{20240102}));
    // Hidden (style 0) ends the subscription; shown again subscribes for the chart's security.
    pane->SetStyle(0);
    EXPECT_EQ(quote.calls.back(), "unsubscribe 2");
    pane->SetStyle(1);
    EXPECT_EQ(quote.calls.back(), "subscribe 3 600001");
    // Destroying the pane ends the open subscription and releases the service once.
    pane.reset();
    EXPECT_EQ(quote.calls.back(), "unsubscribe 3");
    EXPECT_EQ(quote.released, 1);
}

TEST_F(STLSPaneTest, ARefusedSubscriptionIsTriedAgain)
{
    quote.refuse = true;
    auto pane = Make();
    Fetch(*pane);
    // -1 stands for no subscription, which is what lets the next Fetch try again. The refused
    // attempt took id 1, so the retry gets 2.
    EXPECT_EQ(pane->RequestId(), -1);
    quote.refuse = false;
    Fetch(*pane);
    EXPECT_EQ(pane->RequestId(), 2);
}

TEST_F(STLSPaneTest, MarksOverTheMainPane)
{
    // Declared before the indicator pane, so it is destroyed after it.
    CTechKLineImp mainPane(&owner, nullptr, 12.0f);
    owner.pane = &mainPane;
    mainPane.SetRect(RECT{0, 0, 300, 200});
    auto pane = Make();
    pane->SetDisplayFlag(1);
    Fetch(*pane);
    quote.Answer(1, {20240103, 20240108, 20240115});
    HBITMAP picture = paintCase(300, 200, [&](HDC dc) {
        // The main pane is painted first, so the marks land on top of its bars instead of being
        // covered by them.
        EXPECT_EQ(mainPane.Draw(dc), 0);
        EXPECT_EQ(pane->Draw(dc), 0);
    });
    EXPECT_TRUE(matchesGolden(picture, "stls_marks"));
    DeleteObject(picture);
}
