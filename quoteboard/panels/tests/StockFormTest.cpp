// The quote form: forms by kind, the field texts and colours of one quote, trend arrows,
// layout and the holder's property while pushes arrive, the after-hours row, placeholders, dropped answers and subscriptions, golden pictures of the
// stock, index, sector, fund, ETF, bond and after-hours forms.
#include <thread>

#include "DrawRStockForm.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"
#include "config/IQuoteRightFormCfg.h"

namespace {

using namespace paneltest;

class StockFormTest : public PanelFixture {
protected:
    std::unique_ptr<CDrawRStockForm> makeForm(RECT rect = RECT{0, 0, 300, 400}, int level2 = 0)
    {
        auto form = std::make_unique<CDrawRStockForm>(&language, &colours, nullptr, nullptr);
        form->SetFormSection(&shippedForms());
        form->SetRegionNode(&region);
        CDrawBaseParam param;
        param.SetInt("Level2", level2);
        form->Create(&param);
        form->SetRect(rect);
        return form;
    }
    // The text and colour of the value cell of a field.
    struct Shown {
        std::string text;
        int colour = -1;
    };
    Shown shown(CDrawRStockForm& form, int fieldId)
    {
        IMxQuoteRightForm* f = form.CurrentForm();
        for (int column = 0; f != nullptr && column < form.GetColCount(); ++column)
            for (int row = 0; row < form.GetRowCount(); ++row) {
                IMxQuoteRightFormColumn* c = f->GetColumn(column);
                IMxQuoteRightFormCell* cell = c != nullptr ? c->GetCell(row) : nullptr;
                if (cell == nullptr || cell->GetFieldId() != fieldId)
                    continue;
                CDrawItem* item = form.GetItem(POINT{column, row}, cell->GetItemId());
                return item != nullptr ? Shown{item->m_szText, item->m_wColorID} : Shown{};
            }
        return Shown{"<no cell>", -1};
    }
    int64_t trendOf(CDrawRStockForm& form, int fieldId)
    {
        IMxQuoteRightForm* f = form.CurrentForm();
        for (int column = 0; column < form.GetColCount(); ++column)
            for (int row = 0; row < form.GetRowCount(); ++row) {
                IMxQuoteRightFormCell* cell = f->GetColumn(column)->GetCell(row);
                if (cell != nullptr && cell->GetFieldId() == fieldId)
                    return form.GetItemExtent(form.PointToIndex(POINT{column, row}), 0);
            }
        return -1;
    }
    void pushQuote(CDrawRStockForm& form, const common::TableQuote& q)
    {
        push(form.QuoteRequestId(), &common::QuoteDataCallBacker::onRealTimeQuoteTable,
             std::vector<common::TableQuote>{q});
    }
    TestRegion region;
};

TEST_F(StockFormTest, TheFormNameFollowsKindFundTypeAndLevel2)
{
    struct Case {
        int kind, fundType, level2;
        const char* name;
    };
    const Case cases[] = {
        {common::KIND_STOCK, 0, 0, "stock_level1_Ex"},   {common::KIND_STOCK, 0, 1, "stock_level2"},
        {common::KIND_FUND, 10014, 0, "etf_stock_level1"}, {common::KIND_FUND, 10014, 1, "etf_stock_level2"},
        {common::KIND_FUND, 10001, 0, "fund_level1"},    {common::KIND_FUND, 0, 1, "fund_level2"},
        {common::KIND_INDEX, 0, 0, "stock_level1_index"}, {common::KIND_INDEX, 0, 1, "stock_level1_index"},
        {common::KIND_BOND, 0, 0, "bond_level1"},        {common::KIND_BOND, 0, 1, "bond_level2"},
        {common::KIND_BLOCK, 0, 1, "stock_level1_httpindex"}, {9, 0, 0, "stock_level1_Ex"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CDrawRStockForm::FormName(c.kind, c.fundType, c.level2 != 0), c.name)
            << c.kind << "/" << c.fundType << "/" << c.level2;
        // Every chosen form is in the shipped document.
        EXPECT_NE(shippedForms().GetForm(c.name), nullptr) << c.name;
    }
}

TEST_F(StockFormTest, OnePushWritesEveryFieldWithItsColour)
{
    auto form = makeForm();
    choose(*form, stock("600000"));
    ASSERT_GT(form->QuoteRequestId(), 0);
    EXPECT_EQ(shown(*form, 10002).text, "-"); // placeholders until the first push
    common::TableQuote q = quoteOf600000();
    q.limitUpPrice = 999999990.0 * 1000; // no limit: shown as zero
    q.limitDownPrice = 5;                // 0.005 after the scale: shown as zero
    q.offerPrices[4] = 0;                // an empty level: the formatter's " -"
    pushQuote(*form, q);
    struct Case {
        int field;
        std::string text;
        int colour;
    };
    const Case cases[] = {
        {10002, " 10.30", 8},   {10003, " 9.90", 10},  {10001, " 10.05", 8},   {10101, " 10.19", 8},
        {10201, " 10", 14},     {10405, " -", 9},      {10401, " 10.20", 8},   {20093, " 10.00", 9},
        {20087, " -", 9},      {20084, " -", 9},  {20085, " 12.50%", 8},  {20082, " 30", 8},
        {20086, " 7000", 11},  {20083, " 5345", 11}, {20089, " 1.25亿", 11}, {20077, " 0.37%", 15}, {20081, " 1.25", 15},
        {10301, "", 14},        {10601, "", 14},       {20130, "<no cell>", -1},
    };
    for (const Case& c : cases) {
        const Shown s = shown(*form, c.field);
        EXPECT_EQ(s.text, c.text) << c.field;
        EXPECT_EQ(s.colour, c.colour) << c.field;
    }
    // The five-level pop-up of the main window gets every field's text.
    std::lock_guard<std::mutex> guard(mainWnd.lock);
    EXPECT_EQ(mainWnd.fields[10101], " 10.19");
}

TEST_F(StockFormTest, TheTotalBidAndAskVolumesAreTheWholeBooks)
{
    // 委买数量 and 委卖数量 of the index form: the record's total bid and ask volumes (the whole
    // book, not its first five levels), in the security's volume unit, without decimals.
    auto form = makeForm(RECT{0, 0, 300, 240});
    choose(*form, common::CodeID(common::KIND_INDEX, 0, "000001"));
    EXPECT_EQ(shown(*form, 20095).text, "-");
    common::TableQuote q;
    q.previousClose = 3000000;
    q.latest = 3021500;
    const uint32_t levels[5] = {1000, 2000, 3000, 4000, 5000};
    std::copy(std::begin(levels), std::end(levels), q.bidVolumes);
    std::copy(std::begin(levels), std::end(levels), q.offerVolumes);
    q.totalBidVolume = 123400;
    q.totalAskVolume = 704;
    pushQuote(*form, q);
    // Lots of 100: 123400 shares are 1234 lots, 704 shares 7 lots.
    EXPECT_EQ(shown(*form, 20095).text, " 1234");
    EXPECT_EQ(shown(*form, 20096).text, " 7");
    EXPECT_EQ(shown(*form, 20095).colour, 11);
}

TEST_F(StockFormTest, BidAndAskKeysTurnTheTrendArrows)
{
    auto form = makeForm();
    choose(*form, stock("600000"));
    common::TableQuote q = quoteOf600000();
    pushQuote(*form, q);
    EXPECT_EQ(trendOf(*form, 10101), 4); // the first push has no arrow
    q.bidPrices[0] += 10;
    q.offerPrices[0] -= 10;
    pushQuote(*form, q);
    EXPECT_EQ(trendOf(*form, 10101), 5);
    EXPECT_EQ(trendOf(*form, 10401), 3);
    q.bidPrices[0] = 0; // an empty bid resets
    pushQuote(*form, q);
    EXPECT_EQ(trendOf(*form, 10101), 4);
    q.bidPrices[0] = 10100;
    pushQuote(*form, q);
    EXPECT_EQ(trendOf(*form, 10101), 5); // compared with the stored key 0
}

// The holder lays the form out and gives it the security's property again on the UI thread
// while pushes format the cells on a data thread (from the property and the rectangles).
TEST_F(StockFormTest, LayoutAndThePropertyWhilePushesArrive)
{
    auto form = makeForm();
    choose(*form, stock("600000"));
    ASSERT_GT(form->QuoteRequestId(), 0);
    const common::CodeProperty pufa = property(stock("600000"));
    std::thread feed([&] {
        common::TableQuote q = quoteOf600000();
        for (int i = 0; i < 100; ++i) {
            q.bidPrices[0] += 10 * (i % 2 == 0 ? 1 : -1);
            pushQuote(*form, q);
        }
    });
    for (int i = 0; i < 200; ++i) {
        form->SetRect(RECT{0, 0, 300 + i % 5, 400});
        form->SetCodeProperty(pufa);
    }
    feed.join();
    pushQuote(*form, quoteOf600000());
    EXPECT_EQ(shown(*form, 10101).text, " 10.19");
}

TEST_F(StockFormTest, TheAfterHoursRowOnlyForTheTwoBoards)
{
    auto form = makeForm();
    choose(*form, stock("600000"));
    EXPECT_EQ(form->GetRowCount(), 18);
    EXPECT_EQ(form->AfterHoursRequestId(), -1);
    stores.add(stock("688001"), "科创一号").stockType = 216011;
    calendar.trading = false;
    choose(*form, stock("688001"));
    EXPECT_EQ(form->GetRowCount(), 19);
    ASSERT_GT(form->AfterHoursRequestId(), 0);
    pushQuote(*form, quoteOf600000());
    EXPECT_EQ(shown(*form, 20130).text, "-"); // not a trading day: no after-hours values
    calendar.trading = true;
    common::AfterHoursQuote afterHours;
    afterHours.code = stock("688001");
    afterHours.volume = 25000;
    afterHours.amount = 2550000;
    push(form->AfterHoursRequestId(), &common::QuoteDataCallBacker::onRealTimeAfterHours,
         std::vector<common::AfterHoursQuote>{afterHours});
    EXPECT_EQ(shown(*form, 20130).text, " 250");
    EXPECT_EQ(shown(*form, 20131).text, " 255.00万");
}

TEST_F(StockFormTest, DroppedAnswersAndTheSubscriptionsLife)
{
    auto form = makeForm();
    choose(*form, stock("600000"));
    const int first = form->QuoteRequestId();
    pushQuote(*form, quoteOf600000());
    const int cells = form->GetCellCount();
    // The same security again (its page shown again): no rebuild, the values shown kept until
    // the new subscription's first push, a new subscription.
    choose(*form, stock("600000"));
    EXPECT_EQ(form->GetCellCount(), cells);
    EXPECT_EQ(shown(*form, 10002).text, " 10.30");
    const int second = form->QuoteRequestId();
    EXPECT_NE(second, first);
    EXPECT_EQ(routers->endCounts()[first], 1);
    // An answer of the ended request, two records, a failed result: none is applied.
    common::TableQuote q = quoteOf600000();
    q.high = 11300;
    push(first, &common::QuoteDataCallBacker::onRealTimeQuoteTable, std::vector<common::TableQuote>{q});
    push(second, &common::QuoteDataCallBacker::onRealTimeQuoteTable, std::vector<common::TableQuote>{q, q});
    push(second, &common::QuoteDataCallBacker::onRealTimeQuoteTable, std::vector<common::TableQuote>{q},
         common::Result::fail("bad"));
    EXPECT_EQ(shown(*form, 10002).text, " 10.30");
    // Hidden: subscription ended; shown again: subscribed anew, the values kept meanwhile.
    form->SetStyle(0);
    EXPECT_EQ(form->QuoteRequestId(), -1);
    EXPECT_EQ(routers->endCounts()[second], 1);
    form->SetStyle(1);
    EXPECT_GT(form->QuoteRequestId(), second);
    EXPECT_EQ(shown(*form, 10002).text, " 10.30");
    pushQuote(*form, q);
    EXPECT_EQ(shown(*form, 10002).text, " 11.30") << "the new push replaces them";
    form->OnLayoutNotify(1007, nullptr);
    EXPECT_EQ(form->QuoteRequestId(), -1);
    EXPECT_GE(mainWnd.hides.load(), 2);
}

// A form of another page (the K-line page after F5) asked for a security another form was pushed
// shows that quote until its own first push, not a form of "-"; a security no form was pushed
// shows placeholders, and another security never shows the quote of the one before.
TEST_F(StockFormTest, AnotherFormOfTheSecurityShowsItsLastQuoteUntilItsOwnPush)
{
    // A form of a page made at the start, asked for the security before anything was pushed.
    auto early = makeForm();
    choose(*early, stock("600000"));
    EXPECT_EQ(shown(*early, 10002).text, "-");
    auto first = makeForm();
    choose(*first, stock("600000"));
    pushQuote(*first, quoteOf600000());
    ASSERT_EQ(shown(*first, 10002).text, " 10.30");
    // Its page shown (F5 to the K-line page): the quote pushed to the other form.
    early->SetStyle(0);
    early->SetStyle(1);
    choose(*early, stock("600000"));
    EXPECT_EQ(shown(*early, 10002).text, " 10.30");

    auto second = makeForm();
    choose(*second, stock("600000"));
    EXPECT_EQ(shown(*second, 10002).text, " 10.30");
    EXPECT_GT(second->QuoteRequestId(), 0) << "subscribed all the same";

    stores.add(stock("600001"), "邯郸钢铁");
    choose(*second, stock("600001"));
    EXPECT_EQ(shown(*second, 10002).text, "-");
    choose(*second, stock("600000"));
    EXPECT_EQ(shown(*second, 10002).text, " 10.30");
}

// The data centre answers a new subscription at once with the quote it kept of it, or, having
// none (each page's subscription is a new one), with a record of the code alone. That record
// carries no quote: the values shown stay until the server's first push, in this form and in the
// last quote another form takes; a real record, a halted one among them, is shown as it comes.
TEST_F(StockFormTest, ARecordOfTheCodeAloneLeavesTheValuesShown)
{
    auto form = makeForm();
    choose(*form, stock("600000"));
    pushQuote(*form, quoteOf600000());
    ASSERT_EQ(shown(*form, 10002).text, " 10.30");
    choose(*form, stock("600000")); // F5 and back: the page's subscription made anew
    common::TableQuote empty;
    empty.code = stock("600000");
    pushQuote(*form, empty);
    EXPECT_EQ(shown(*form, 10002).text, " 10.30");
    EXPECT_EQ(shown(*form, 10003).text, " 9.90");
    auto other = makeForm();
    choose(*other, stock("600000"));
    EXPECT_EQ(shown(*other, 10002).text, " 10.30") << "the kept quote is not the empty record";

    common::TableQuote halted = quoteOf600000(); // no deal yet: no price, a previous close
    halted.latest = halted.open = halted.high = halted.low = 0;
    pushQuote(*form, halted);
    EXPECT_EQ(shown(*form, 10002).text, " -");

    // A security never pushed shows what its first record holds: nothing.
    stores.add(stock("600001"), "邯郸钢铁");
    auto fresh = makeForm();
    choose(*fresh, stock("600001"));
    common::TableQuote none;
    none.code = stock("600001");
    pushQuote(*fresh, none);
    EXPECT_EQ(shown(*fresh, 10002).text, " -");
}

// A subscription the router answers without success is ended at once: what the router kept
// of it (the codes a server took) stops, and neither id is ended a second time later.
TEST_F(StockFormTest, FailedSubscriptionsAreEndedAtOnce)
{
    auto form = makeForm();
    stores.add(stock("688001"), "科创一号").stockType = 216011; // with an after-hours session
    routers->failSubscribe = true;
    choose(*form, stock("688001"));
    EXPECT_EQ(form->QuoteRequestId(), -1);
    EXPECT_EQ(form->AfterHoursRequestId(), -1);
    const auto tables = routers->idsOf("subscribeRTableQuoteBatch");
    const auto afterHours = routers->idsOf("subscribeAfterHoursQuote");
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(afterHours.size(), 1u);
    EXPECT_EQ(routers->idsOf("unsubscribeRTableQuoteBatch"), tables);
    EXPECT_EQ(routers->idsOf("unsubscribeAfterHoursQuote"), afterHours);
    form->SetStyle(0);
    EXPECT_EQ(routers->endCounts()[tables[0]], 1);
    EXPECT_EQ(routers->endCounts()[afterHours[0]], 1);
}

TEST_F(StockFormTest, ARightClickOverASelectablePriceClearsItsHighlight)
{
    struct TradeSys : public TestQuoteSys {
        int IsSupportTrade() override { return 1; }
    } trade;
    auto run = [&](const common::CodeID& code, int field) {
        CDrawRStockForm form(&language, &colours, &trade, nullptr);
        form.SetFormSection(&shippedForms());
        form.SetRegionNode(&region);
        form.Create(nullptr);
        form.SetRect(RECT{0, 0, 300, 390});
        choose(form, code);
        common::TableQuote q = quoteOf600000();
        q.latest = code.kind == common::KIND_INDEX ? 3010000 : q.latest;
        pushQuote(form, q);
        paintOnce(300, 390, [&](HDC dc) { form.Draw(dc); });
        IMxQuoteRightForm* f = form.CurrentForm();
        for (int column = 0; column < form.GetColCount(); ++column)
            for (int row = 0; row < form.GetRowCount(); ++row) {
                IMxQuoteRightFormCell* cell = f->GetColumn(column)->GetCell(row);
                if (cell == nullptr || cell->GetFieldId() != field)
                    continue;
                CDrawItem* item = form.GetItem(POINT{column, row}, 0);
                EXPECT_TRUE(item->m_dwType & 8) << "selectable with trade support";
                const RECT& text = item->m_rcItem;
                form.RButtonDown(0, POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2}, nullptr, nullptr);
                return (item->m_dwType & 0x100) != 0;
            }
        ADD_FAILURE() << "no cell of " << field;
        return true;
    };
    EXPECT_FALSE(run(stock("600000"), 10101)); // a stock's price: highlight cleared
    EXPECT_TRUE(run(common::CodeID(common::KIND_INDEX, 0, "000001"), 10004)); // an index keeps it
}

TEST_F(StockFormTest, GoldenStockAndIndexForms)
{
    auto form = makeForm(RECT{0, 0, 300, 390});
    choose(*form, stock("600000"));
    common::TableQuote q = quoteOf600000();
    pushQuote(*form, q);
    q.bidPrices[0] += 10;  // bid 1 up
    q.offerPrices[0] -= 10; // ask 1 down
    pushQuote(*form, q);
    expectGolden("stock_form", 300, 390, [&](HDC dc) { form->Draw(dc); });

    auto index = makeForm(RECT{0, 0, 300, 240});
    choose(*index, common::CodeID(common::KIND_INDEX, 0, "000001"));
    common::TableQuote i;
    i.previousClose = 3000000;
    i.latest = 3021500;
    i.open = 2995000;
    i.high = 3030000;
    i.low = 2990000;
    i.change = 21500;
    i.changeRatio = 0.72;
    i.volume = 31234567800;
    i.amount = 412345678900;
    i.amplitude = 1.33;
    i.risingCount = 1211;
    i.fallingCount = 980;
    i.unchangedCount = 112;
    i.totalBidVolume = 123456700;
    i.totalAskVolume = 98765400;
    pushQuote(*index, i);
    expectGolden("index_form", 300, 240, [&](HDC dc) { index->Draw(dc); });
}

TEST_F(StockFormTest, GoldenSectorFundEtfBondAndAfterHoursForms)
{
    struct Case {
        const char* golden;
        common::CodeID code;
        int fundType, stockType, height;
    };
    const Case cases[] = {
        {"sector_form", sector("880471"), 0, 0, 240},
        {"fund_form", common::CodeID(common::KIND_FUND, 0, "501001"), 10001, 0, 390},
        {"etf_form", common::CodeID(common::KIND_FUND, 0, "510300"), 10014, 0, 390},
        {"bond_form", common::CodeID(common::KIND_BOND, 0, "019547"), 0, 0, 390},
        {"after_hours_form", stock("688001"), 0, 216011, 410},
    };
    calendar.trading = false; // the after-hours row shows "-"
    for (const Case& c : cases) {
        common::CodeProperty& p = stores.add(c.code, "测试证券");
        p.preClose = 10000;
        p.lotSize = 100;
        p.fundType = c.fundType;
        p.stockType = c.stockType;
        auto form = makeForm(RECT{0, 0, 300, c.height});
        choose(*form, c.code);
        common::TableQuote q = quoteOf600000();
        q.code = c.code;
        q.latest = 9950; // below the previous close: the fall colour
        q.change = -50;
        q.changeRatio = -0.5;
        pushQuote(*form, q);
        expectGolden(c.golden, 300, c.height, [&](HDC dc) { form->Draw(dc); });
    }
}

} // namespace
