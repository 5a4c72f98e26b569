// The ranking grid and unit on the whole road: the data centre's routers and quote server
// client, a loopback socket and the quote server peer, which ranks the market lists itself.
#include <cstdlib>

#include "DrawQuoteGeneralSort.h"
#include "DrawQuoteGeneralSortUnit.h"
#include "QuoteRoadFixture.h"
#include "QuoteboardTestSupport.h"

namespace {

using namespace qbtest;

// Each test points the global stores at the fixture's routers, lets a grid or unit subscribe
// through them, waits for the answers and reads the shown cell text back as numbers to check the
// order. The stores, handles and chart sections are shared by the whole process, so they are
// filled after the base set-up and cleared again once the tables are gone.
class RankingRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        // A fatal assertion only leaves the base SetUp, so without this check the rest would run
        // on a road that is not up.
        if (HasFatalFailure())
            return;
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        useUnitTable();
        quoteboard::Handles() = quoteboard::ModuleHandles();
        for (const auto& s : market().securities()) {
            common::CodeProperty& p = stores.add(common::CodeID(s.kind, s.market, s.code), s.name);
            // Prices are kept in thousandths: a previous close of 10.00 is stored as 10000.
            p.preClose = s.previousClose * 1000;
        }
        quoteboard::DataStores& s = quoteboard::Stores();
        s = quoteboard::DataStores();
        s.properties = &stores;
        s.sectors = &stores;
        s.watchLists = &watchLists;
        s.userLog = &userLog;
        s.routers.history = history;
        s.routers.realTime = realTime;
    }
    void TearDown() override
    {
        // The tables go first, while the stores and sections they were given still exist; the
        // stores then drop the routers before the base takes the road down.
        grid.reset();
        unit.reset();
        quoteboard::Stores() = quoteboard::DataStores();
        quoteboard::Handles() = quoteboard::ModuleHandles();
        CChartbaseApp::Get().SetSections(nullptr, nullptr);
        QuoteRoad::TearDown();
    }
    std::vector<double> values(CDrawTableBase& table, int firstCell, int count, int item)
    {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) {
            std::string text;
            table.GetCellText(firstCell + i, item, text);
            // atof skips leading blanks and stops at the percent sign, so " 1.50%" gives 1.5; an
            // empty cell or "-" gives 0.
            out.push_back(std::atof(text.c_str()));
        }
        return out;
    }
    std::string code(CDrawTableBase& table, int cell)
    {
        std::string name;
        table.GetCellText(cell, 0, name);
        for (const auto& s : market().securities())
            if (s.name == name)
                return s.code;
        // An unknown name gives an empty code, which fails the callers' prefix checks without
        // throwing.
        return {};
    }

    chartbase_test::TestColorSection colours;
    chartbase_test::TestFontSection fonts;
    TestStores stores;
    TestWatchLists watchLists;
    TestUserLog userLog;
    TestRegion region;
    std::unique_ptr<CDrawQuoteGeneralSort> grid;
    std::unique_ptr<CDrawQuoteGeneralSortUnit> unit;
};

TEST_F(RankingRoad, TheNineListsOfShanghaiAFillRankedByThePeer)
{
    grid = std::make_unique<CDrawQuoteGeneralSort>(&colours);
    grid->SetRegionNode(&region);
    grid->Create(nullptr);
    grid->SetRect(RECT{0, 0, 900, 24 * 22});
    CDrawBaseParam param;
    param.SetString("type", "174");
    // The page code both sets the sector and subscribes the lists, so no separate request call is
    // needed.
    grid->OnLayoutNotify(10006, &param);
    ASSERT_EQ(grid->GetSectorCode(), "999006");
    ASSERT_EQ(grid->RequestMap().size(), 9u) << "the data centre refused a list";
    ASSERT_TRUE(grid->WaitForFilledLists(9, 10000)) << "not every list arrived";
    // Rise today: rows 2 to 7 of column 0, largest first; fall today: rows 9 to 14, smallest first.
    const auto rises = values(*grid, 2, 6, 2);
    const auto falls = values(*grid, 9, 6, 2);
    // Ascending from the back means descending from the front; equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(rises.rbegin(), rises.rend()));
    EXPECT_TRUE(std::is_sorted(falls.begin(), falls.end()));
    EXPECT_GE(rises.front(), falls.front());
    const auto amplitude = values(*grid, 16, 6, 2);
    EXPECT_TRUE(std::is_sorted(amplitude.rbegin(), amplitude.rend()));
    // Every shown security is a Shanghai stock of the list.
    for (int cell : {2, 9, 16, 22 + 2, 22 * 2 + 16}) {
        const std::string shown = code(*grid, cell);
        EXPECT_EQ(shown.substr(0, 1), "6") << cell << " " << shown;
    }
    // The one-by-four layout: four lists of twenty.
    const int filled = grid->FilledLists();
    grid->SwitchLayout(2, true);
    ASSERT_TRUE(grid->WaitForFilledLists(filled + 4, 10000));
    const auto twenty = values(*grid, 2, 20, 2);
    EXPECT_TRUE(std::is_sorted(twenty.rbegin(), twenty.rend()));
}

TEST_F(RankingRoad, AUnitShowsTheTopAndBottomTenOfTheStarMarket)
{
    unit = std::make_unique<CDrawQuoteGeneralSortUnit>();
    unit->SetRegionNode(&region);
    CDrawBaseParam param;
    param.SetString("title", "科创板");
    param.SetString("code", "999012.OTHER.block");
    param.SetString("linkCode", "STAR.SH");
    param.SetInt("sortType", 12);
    unit->Create(&param);
    unit->SetRect(RECT{0, 0, 240, 600});
    // Twenty rows split into ten risers at rows 0 to 9 and ten fallers at rows 10 to 19, which the
    // reads below rely on.
    ASSERT_EQ(unit->GetShowRowCount(), 20);
    unit->GetRequestData(nullptr, nullptr, 0);
    ASSERT_GE(unit->FirstRequestId(), 0);
    ASSERT_TRUE(unit->WaitForAnswers(2, 10000)) << "the halves did not arrive";
    for (const auto& row : unit->RankRows())
        ASSERT_TRUE(row.property);
    const auto risers = values(*unit, 0, 10, 2);
    const auto fallers = values(*unit, 10, 10, 2);
    EXPECT_TRUE(std::is_sorted(risers.rbegin(), risers.rend()));
    EXPECT_TRUE(std::is_sorted(fallers.begin(), fallers.end()));
    for (const auto& codeId : unit->RowCodes())
        EXPECT_EQ(codeId.code.substr(0, 3), "688");
    // Style 0 ends the subscriptions, and the id falls back to -1.
    unit->SetStyle(0);
    EXPECT_EQ(unit->FirstRequestId(), -1);
}

} // namespace
