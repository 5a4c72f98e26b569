// The index time-sharing chart: the board index of the page's security, the fixed tiles'
// selection, keys, layouts and reset, the quote-table title and the subscriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <vector>

#include "../../platform/draw/tests/GoldenImage.h"
#include "../../tests/support/RealTimeQuoteBase.h"
#include "../../tests/support/RegionNodeBase.h"
#include "ChartColors.h"
#include "FenshiMgr.h"
#include "RecordingQuoteWrapper.h"
#include "basedata/CodePropertyMng.h"
#include "ColourSectionBase.h"
#include "config/IColorCfg.h"

using quorvin_test::matchesGolden;
using quorvin_test::paintCase;
using quotetest::RecordingWrapper;

namespace {

// Keeps the quote-table subscriptions made and ended.
class TableQuotes : public CRealTimeQuoteBase {
public:
    // Answers ok without calling back: pushes are delivered by the tests themselves through
    // onRealTimeQuoteTable. A second subscription under the same id replaces the first entry
    // instead of adding one, so the size of live is the number of different ids still open.
    common::Result subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& subscribe) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        live[id] = subscribe;
        return common::Result::ok();
    }
    common::Result unsubscribeRTableQuoteBatch(int id) override
    {
        // The hook runs before the mutex is taken and before the entry leaves live. It can
        // therefore wait for another thread without holding this recorder's lock, and during the
        // wait the old subscription still counts as open.
        if (beforeEnd)
            beforeEnd(id);
        std::lock_guard<std::mutex> guard(mutex);
        live.erase(id);
        return common::Result::ok();
    }
    std::mutex mutex;
    std::map<int, common::RTableQuoteSubscribe> live;
    // Called at the start of every unsubscribe (the data centre waiting for a push in flight).
    std::function<void(int)> beforeEnd;
};

// A page layer of tiles: a notice reaches every tile; linkage messages are kept.
class TileLayer : public quorvin_test::CRegionNodeBase {
public:
    // Runs in the caller's thread and in the order the tiles were made, and the tile that sent the
    // notice gets it too. The tiles are not owned here, so they have to be alive whenever a notice
    // is sent.
    void NotifyLayer(UINT message, IDrawBaseParam* param) override
    {
        for (IDrawBase* tile : tiles)
            tile->OnLayoutNotify(message, param);
    }
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int, const std::string&,
                        int) override
    {
        // The fields are copied out because param belongs to the caller. A missing tech_type is
        // kept as "-", which lets a test tell a message without that field from one that carries a
        // value or an empty string.
        Posted post{message, param->GetString("diagram_msg_id", ""), param->GetString("diagram_layout_name", ""),
                    param->GetString("tech_type", "-"), {}};
        param->GetCode(post.code);
        posted.push_back(post);
    }
    struct Posted {
        UINT message;
        std::string messageId, layout, techType;
        common::CodeID code;
    };
    std::vector<IDrawBase*> tiles;
    std::vector<Posted> posted;
};

common::CodeID Code(const char* text, int market, int kind)
{
    common::CodeID code;
    code.code = text;
    code.market = market;
    code.kind = kind;
    return code;
}

class IndexTimeShare : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture; the tests only read the store afterwards.
    // The keys carry the market suffix, while the charts' codes are compared without it.
    static void SetUpTestSuite()
    {
        // The indexes the charts show, as the quote server's code-property table fills the store.
        feedstore::codePropertyStore()->initProperty(
            {}, {{"000001.SH", 0, 3000}, {"000688.SH", 0, 900}, {"399001.SZ", 0, 9600}, {"399006.SZ", 0, 1900}}, {},
            {}, {});
    }
    // Starts each test from a colour table made without any colour section, so a test does not
    // depend on the colours that an earlier one loaded.
    void SetUp() override { InitChartColorTable(nullptr, nullptr, nullptr); }

    // Without a fixed code Create gets empty parameters and the chart follows the page's security;
    // with one, the chart is a tile bound to that index. The region node is set after Create, and
    // the chart joins layer.tiles last, so notices reach it only when it is complete. The caller
    // owns the chart; the layer keeps a plain pointer.
    std::unique_ptr<CFenshiMgr> Make(const char* fixed = nullptr, int selected = 0)
    {
        auto chart = std::make_unique<CFenshiMgr>(quotes);
        chart->SetWrapper(wrapper);
        CDrawBaseParam params;
        if (fixed) {
            params.SetCode(Code(fixed, 0, common::KIND_INDEX));
            params.SetInt("selected", selected);
        }
        chart->Create(&params);
        chart->SetRegionNode(&layer);
        chart->SetRect(RECT{0, 0, 300, 200});
        layer.tiles.push_back(chart.get());
        return chart;
    }
    // Takes the highest key of the recorded requests, which is the newest one as long as request
    // ids grow. Returns -1 when nothing was requested. The wrapper's mutex is held while its map
    // is read.
    int LastRequest()
    {
        std::lock_guard<std::mutex> guard(wrapper->mutex);
        return wrapper->shareRequests.empty() ? -1 : wrapper->shareRequests.rbegin()->first;
    }

    std::shared_ptr<RecordingWrapper> wrapper = std::make_shared<RecordingWrapper>();
    std::shared_ptr<TableQuotes> quotes = std::make_shared<TableQuotes>();
    TileLayer layer;
};

// A colour section holding the background colour; a scheme change marks it modified.
class SchemeColours : public ColourSectionBase {
public:
    // The flag stays set until the test changes it; reading it does not clear it.
    int IsModified() override { return modified; }
    // Answers for the background's id alone. Every other id gets null, so the table has to cope
    // with a section that lacks a colour.
    ColorProperty* GetColorProperty(WORD id, std::string) override { return id == 3 ? &background : nullptr; }
    COLORREF GetIndexLineColor(int) override { return 0xFFFFFF; }

    ColorProperty background = [] {
        ColorProperty c;
        c.id = 3;
        c.colour = RGB(0, 0, 0);
        return c;
    }();
    int modified = 0;
};

} // namespace

TEST(BoardIndex, EachBoardHasItsIndex)
{
    // Market and board decide together: 216011 gives 000688 in Shanghai but no index in the last
    // row, where only the market differs.
    struct Case {
        int market, board;
        const char* index;
    } cases[] = {{common::MARKET_SH, 216011, "000688"}, {common::MARKET_SH, 211001, "000001"},
                 {common::MARKET_SZ, 216003, "399006"}, {common::MARKET_SZ, 216001, "399001"},
                 {common::MARKET_BK, 216011, ""}};
    for (const Case& c : cases) {
        common::CodeProperty stock;
        stock.codeId = Code("123456", c.market, common::KIND_STOCK);
        stock.boardType = c.board;
        const common::CodeID index = BoardIndexOf(stock);
        EXPECT_EQ(index.code, c.index) << c.market << " " << c.board;
        // An empty code is the whole answer for "no index", so market and kind are compared only
        // where an index is expected.
        if (*c.index) {
            EXPECT_EQ(index.kind, common::KIND_INDEX);
            EXPECT_EQ(index.market, c.market);
        }
    }
    EXPECT_TRUE(BoardIndexOf(common::CodeProperty()).code.empty());
}

TEST_F(IndexTimeShare, AFollowingChartShowsTheIndexOfTheSecuritysBoard)
{
    auto chart = Make();
    EXPECT_EQ(chart->Fixed(), 0);
    common::CodeProperty star;
    star.codeId = Code("688001", common::MARKET_SH, common::KIND_STOCK);
    star.boardType = 216011;
    chart->SetCodeProperty(star);
    // The chart reports the index it shows, not the stock it was given: 688001 went in and 000688
    // comes out.
    EXPECT_EQ(chart->GetCodeProperty().codeId.code, "000688");
    const int first = LastRequest();
    // Stops here if nothing was requested: the lookup below uses operator[], which would quietly
    // insert an empty request under -1.
    ASSERT_NE(first, -1);
    EXPECT_EQ(wrapper->shareRequests[first].code.code, "000688");
    ASSERT_EQ(quotes->live.size(), 1u);
    EXPECT_EQ(quotes->live.begin()->second.codes.front().code, "000688");

    // Another STAR-board stock: the index is shown already, nothing is sent.
    star.codeId.code = "688002";
    chart->SetCodeProperty(star);
    EXPECT_EQ(LastRequest(), first);
    // A security of another market keeps the index.
    common::CodeProperty other;
    other.codeId = Code("BK0001", common::MARKET_BK, common::KIND_BLOCK);
    chart->SetCodeProperty(other);
    // No index belongs to this market, and an empty answer must not blank a chart that already
    // shows one.
    EXPECT_EQ(chart->GetCodeProperty().codeId.code, "000688");

    common::CodeProperty chinext;
    chinext.codeId = Code("300750", common::MARKET_SZ, common::KIND_STOCK);
    chinext.boardType = 216003;
    chart->SetCodeProperty(chinext);
    EXPECT_EQ(chart->GetCodeProperty().codeId.code, "399006");
    EXPECT_NE(LastRequest(), first);
    // The move to 399006 has to withdraw the request for 000688 exactly once; a late answer to it
    // would otherwise belong to an index no longer shown.
    EXPECT_EQ(std::count(wrapper->cancelled.begin(), wrapper->cancelled.end(), first), 1);
    // One quote-table subscription at a time.
    ASSERT_EQ(quotes->live.size(), 1u);
    EXPECT_EQ(quotes->live.begin()->second.codes.front().code, "399006");

    chart->UnsubscribeAll();
    EXPECT_TRUE(quotes->live.empty());
    EXPECT_EQ(chart->PendingRequest(), -1);
}

TEST_F(IndexTimeShare, ATileClickSelectsOnlyThatTileAndEnterOpensIt)
{
    auto shanghai = Make("000001", 1);
    auto shenzhen = Make("399001");
    EXPECT_EQ(shanghai->Selected(), 1);
    EXPECT_EQ(shenzhen->Selected(), 0);
    // A fixed tile ignores which security the page shows. Even an empty one makes it load its own
    // index, so this call is how the tests start a tile.
    common::CodeProperty none;
    shanghai->SetCodeProperty(none);
    shenzhen->SetCodeProperty(none);
    EXPECT_EQ(shanghai->GetCodeProperty().codeId.code, "000001");
    EXPECT_EQ(shenzhen->GetCodeProperty().codeId.code, "399001");

    EXPECT_EQ(shenzhen->MouseDown(1, POINT{50, 50}, nullptr), 1);
    // The test calls nothing on the Shanghai tile between the two checks, so its deselection has
    // to come out of the click on the other tile.
    EXPECT_EQ(shanghai->Selected(), 0);
    EXPECT_EQ(shenzhen->Selected(), 1);
    common::CodeProperty active;
    EXPECT_FALSE(shanghai->GetActiveCodeInfo(&active, nullptr));
    ASSERT_TRUE(shenzhen->GetActiveCodeInfo(&active, nullptr));
    EXPECT_EQ(active.codeId.code, "399001");

    EXPECT_EQ(shanghai->OnKey(13, 1, 0), 0); // not selected
    EXPECT_EQ(shenzhen->OnKey(13, 1, 0), 1);
    // Both tiles were given the Enter key (13), yet one message exists: the unselected tile
    // returned 0 and posted nothing.
    ASSERT_EQ(layer.posted.size(), 1u);
    EXPECT_EQ(layer.posted[0].message, 10003u);
    EXPECT_EQ(layer.posted[0].messageId, "1005");
    // "-" is the recorder's mark for a missing field: Enter sends no tech_type, while the double
    // click below sends "1".
    EXPECT_EQ(layer.posted[0].techType, "-");
    EXPECT_EQ(layer.posted[0].code.code, "399001");
    // A double click opens the time-sharing page of the tile, selected or not.
    EXPECT_EQ(shanghai->MouseDBDown(1, POINT{50, 50}, nullptr), 1);
    ASSERT_EQ(layer.posted.size(), 2u);
    EXPECT_EQ(layer.posted[1].techType, "1");
    EXPECT_EQ(layer.posted[1].code.code, "000001");
    EXPECT_EQ(shanghai->MouseDBDown(1, POINT{500, 50}, nullptr), 0);

    // The page's layout buttons reach the selected tile only.
    struct Case {
        const char* id;
        const char* layout;
    } cases[] = {{"fenshi", "FenShiChart"}, {"tech", "TechAnalysis"}, {"f10", "F10Info"}, {"other", nullptr}};
    for (const Case& c : cases) {
        // The count is taken before the notice because messages pile up over the cases. An
        // increase of exactly one shows that one of the two notified tiles answered.
        const size_t before = layer.posted.size();
        CDrawBaseParam param;
        param.SetString("id", c.id);
        layer.NotifyLayer(1013, &param);
        if (!c.layout) {
            EXPECT_EQ(layer.posted.size(), before) << c.id;
            continue;
        }
        ASSERT_EQ(layer.posted.size(), before + 1) << c.id;
        EXPECT_EQ(layer.posted.back().messageId, "1004");
        EXPECT_EQ(layer.posted.back().layout, c.layout);
        // Still the Shenzhen tile: the double click on the Shanghai tile opened its page but did
        // not move the selection.
        EXPECT_EQ(layer.posted.back().code.code, "399001");
    }
}

// A page of index tiles only (the home page): applying a new colour scheme repaints the tiles in
// it, as no other chart of the page reloads the colours.
TEST_F(IndexTimeShare, SettingsAppliedReloadTheColoursOfASchemeChange)
{
    // Declared before the tile and handed to the table by address, so it has to outlive each
    // colour reload that a notice can cause.
    SchemeColours colours;
    InitChartColorTable(&colours, nullptr, nullptr);
    auto tile = Make("000001");
    ASSERT_EQ(ChartColour(CLR_BACKGROUND), RGB(0, 0, 0));
    colours.background.colour = RGB(250, 250, 240);
    tile->OnLayoutNotify(1015, nullptr);
    EXPECT_EQ(ChartColour(CLR_BACKGROUND), RGB(0, 0, 0)) << "an unchanged section is not read again";
    colours.modified = 1;
    tile->OnLayoutNotify(1015, nullptr);
    EXPECT_EQ(ChartColour(CLR_BACKGROUND), RGB(250, 250, 240));
    // Detaches the table from the local section before that goes out of scope; the reload above
    // shows that the table goes back to the section after it was first filled.
    InitChartColorTable(nullptr, nullptr, nullptr);
}

TEST_F(IndexTimeShare, TheTileTitleFollowsTheQuoteTableAndTheResetEmptiesIt)
{
    auto tile = Make("000001");
    tile->SetCodeProperty(common::CodeProperty());
    const int subscription = tile->Subscription();
    ASSERT_GT(subscription, 0);

    // Prices are in thousandths and the ratio is a fraction: 3062960 less 3050000 is 12960, shown
    // as 12.96, and 0.00424 is shown as 0.42%. An unchanged price shows a change of 0.00 but a
    // dash for the ratio. A latest price of 0 means no quote yet, so all three are dashes rather
    // than a fall of 100%.
    struct Case {
        double latest, previous, ratio;
        std::vector<std::string> texts;
        int colour;
    } cases[] = {
        {3062960, 3050000, 0.00424, {"3062.96  ", "12.96  ", "0.42%  "}, CLR_UP},
        {3040000, 3050000, -0.00328, {"3040.00  ", "-10.00  ", "-0.33%  "}, CLR_DOWN},
        {3050000, 3050000, 0, {"3050.00  ", "0.00  ", " -  "}, CLR_FLAT},
        {0, 3050000, 0, {" -  ", " -  ", " -  "}, CLR_FLAT},
    };
    for (const Case& c : cases) {
        common::TableQuote quote;
        quote.code = tile->GetCodeProperty().codeId;
        quote.latest = c.latest;
        quote.previousClose = c.previous;
        quote.changeRatio = c.ratio;
        tile->onRealTimeQuoteTable(subscription + 100, common::Result::ok(), {quote}); // another subscription
        tile->onRealTimeQuoteTable(subscription, common::Result::ok(), {quote});
        const auto title = tile->TitleLine();
        // The first piece comes before the three figures and is checked only for its closing
        // blank, which separates it from the price.
        ASSERT_EQ(title.size(), 4u);
        EXPECT_EQ(title[0].first.back(), ' ');
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(title[i + 1].first, c.texts[i]) << c.latest;
            EXPECT_EQ(title[i + 1].second, ChartColour(c.colour)) << c.latest;
        }
    }
    // The last case left a latest price of 0, so a real quote is put back first; otherwise the
    // emptied snapshot would look the same as before the reset.
    common::TableQuote quote;
    quote.latest = 3062960;
    quote.previousClose = 3050000;
    tile->onRealTimeQuoteTable(subscription, common::Result::ok(), {quote});
    // The page's reset keeps the subscription but empties the snapshot.
    tile->OnLayoutNotify(1030, nullptr);
    EXPECT_EQ(tile->Snapshot().latest, 0);
    EXPECT_EQ(tile->Subscription(), subscription);
    EXPECT_EQ(tile->TitleLine()[1].first, " -  ");
}

TEST_F(IndexTimeShare, PictureOfAPageOfTiles)
{
    auto a = Make("000001", 1);
    auto b = Make("399001");
    HBITMAP picture = paintCase(800, 200, [&](HDC dc) {
        for (CFenshiMgr* tile : {a.get(), b.get()}) {
            tile->SetCodeProperty(common::CodeProperty());
            std::vector<common::TimeShareData> minutes;
            const double base = tile == a.get() ? 3050000 : 9600000;
            for (int i = 0; i < 90; ++i) {
                common::TimeShareData point;
                // Minutes since midnight: 570 is 9:30, and the 90 points run to 659, which is
                // 10:59.
                const int m = 9 * 60 + 30 + i;
                // The date fills the digits above nine places, and the time stands below it as
                // HHMMSS and milliseconds. For m = 570, 9 * 10000 + 30 * 100 is 93000, times 1000
                // gives 93000000.
                point.time = 20261218ull * 1000000000ull + uint64_t(m / 60 * 10000 + m % 60 * 100) * 1000ull;
                point.price = base * (1 + 0.004 * std::sin(i / 12.0) + 0.00005 * i);
                point.averagePrice = base * (1 + 0.002 * std::sin(i / 20.0));
                // Scattered but repeatable volumes between 40000 and 69999, as the golden picture
                // must come out the same on each run: i = 1 gives 47919, i = 4 gives 41676.
                point.volume = 40000 + (i * 7919) % 30000;
                point.previousClose = base;
                minutes.push_back(point);
            }
            // The newest request is this tile's own only because each tile is fed before the next
            // one makes its request. Loading both tiles first would hand the first one a foreign
            // id.
            tile->onHistoryTimeShare(LastRequest(), common::Result::ok(), minutes, {});
            common::TableQuote quote;
            quote.latest = minutes.back().price;
            quote.previousClose = base;
            quote.changeRatio = (quote.latest - base) / base;
            tile->onRealTimeQuoteTable(tile->Subscription(), common::Result::ok(), {quote});
        }
        // Make gave both tiles the same place, so they are set side by side before painting.
        a->SetRect(RECT{0, 0, 400, 200});
        b->SetRect(RECT{400, 0, 800, 200});
        a->Draw(dc);
        b->Draw(dc);
    });
    EXPECT_TRUE(matchesGolden(picture, "index_tiles"));
    DeleteObject(picture);
}

TEST_F(IndexTimeShare, APushInFlightEndsWhileTheChartMovesToAnotherSubscription)
{
    auto tile = Make("000001");
    tile->SetCodeProperty(common::CodeProperty());
    const int first = tile->Subscription();
    ASSERT_GT(first, 0);
    // As the data centre: ending the old subscription waits for its push in flight, delivered on
    // the centre's own thread.
    std::future<void> inFlight;
    bool delivered = false;
    quotes->beforeEnd = [&](int id) {
        // Only the end of the old subscription has a push in flight; other ids pass straight
        // through.
        if (id != first)
            return;
        CFenshiMgr* chart = tile.get();
        // The async policy forces a second thread, as a push on this thread would not show the
        // lock conflict. The future is kept outside the hook because the destructor of a future
        // from std::async waits for its task, and inside the hook that could block for good.
        inFlight = std::async(std::launch::async,
                              [chart, id] { chart->onRealTimeQuoteTable(id, common::Result::ok(), {}); });
        // The wait is bounded. If the chart ended the subscription while holding the mutex that a
        // push takes, the push could not finish, and the test reports a failure after ten seconds
        // instead of hanging.
        delivered = inFlight.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    tile->SubscribeTimeShare(Code("399001", 1, common::KIND_INDEX), 1);
    // The hook refers to locals of this test while quotes belongs to the fixture and outlives
    // them, so an unsubscribe during clean-up must not find it.
    quotes->beforeEnd = nullptr;
    // After a timeout the push may still be running inside the chart, so it has to finish before
    // the results are read and the tile is destroyed.
    inFlight.wait();
    EXPECT_TRUE(delivered) << "the old subscription was ended under the mutex its pushes take";
    EXPECT_NE(tile->Subscription(), first);
    EXPECT_GT(tile->Subscription(), 0);
}
