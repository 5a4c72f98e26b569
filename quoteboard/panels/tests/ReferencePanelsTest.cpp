// The reference panels without live data: the finance table (captions, values, rebuilt per
// call, 30 rows for every kind), the ex-rights lines (newest first, part texts, the one-number
// format check), the value labels and the shareholder category lookup; golden pictures.
#include "DrawExitRight.h"
#include "DrawRFinance.h"
#include "DrawRValue.h"
#include "PanelTestSupport.h"
#include "PanelText.h"
#include "chartbase/MxCalculate.h"
#include "util/StringTableCfg.h"

#include <cstring>

namespace {

using namespace paneltest;
using quoteboard::panels::FormatOneNumber;
using quoteboard::panels::HasOneFloatingConversion;

// Serves twice: SetUp fills the column names from it, and the finance test expects the rows in
// exactly this order, row 0 being 50002 and row 29 being 50010.
const std::pair<int, const char*> kFinanceCaptions[] = {
    {50002, "报告期"}, {40001, "总股本"}, {40003, "流通A股"}, {50006, "净资收益率"}, {50028, "主营收入"},
    {50033, "利润总额"}, {50009, "每股未分配"}, {40009, "国家股"}, {40013, "发起人法人股"}, {40017, "法人股"},
    {40004, "B股"}, {40005, "H股"}, {40018, "职工股"}, {50015, "总资产"}, {50016, "流动资产"},
    {50017, "固定资产"}, {50018, "无形资产"}, {50019, "流动负债"}, {50020, "长期负债"}, {50023, "资本公积金"},
    {50008, "每股公积金"}, {50022, "股东权益"}, {50030, "营业利润"}, {50031, "投资收益"}, {50032, "营业外收支"},
    {50040, "税后利润"}, {50034, "净利润"}, {50004, "每股收益"}, {50005, "每股净资产"}, {50010, "股东权益比"}};

// Only 600000 gets a finance report here; other securities have none and show the table's empty
// values.
class ReferencePanelsTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        for (const auto& [id, caption] : kFinanceCaptions)
            columns.add(id, caption);
        // Only some figures are set; the others keep the defaults of the record.
        auto report = std::make_shared<common::FinanceData>();
        report->report_period = "2024-09-30";
        report->total_shares = 29352000000;
        report->float_shares_A = 29352000000;
        report->roe = 0.0648;
        report->total_revenue = 129600000000;
        report->net_profit = 37800000000;
        report->f001n = 1.26;
        report->np_per_share = 22.15;
        stores.finance[stock("600000")] = report;
    }
    // The table keeps using region, a fixture member, which outlives a table held by a test body.
    std::unique_ptr<CDrawRFinance> finance()
    {
        auto table = std::make_unique<CDrawRFinance>(&columns, CDrawRFinance::DefaultFields());
        table->SetRegionNode(&region);
        table->SetRect(RECT{0, 0, 300, 30 * 22});
        return table;
    }
    // Takes a cell index, not a row. Cells run down the columns, so in the finance table 0 to 29
    // are captions and 30 to 59 their values; in a table of one column the index is the row.
    std::string text(CDrawTableBase& table, int index)
    {
        std::string out;
        table.GetCellText(index, 0, out);
        return out;
    }
    TestRegion region;
};

TEST_F(ReferencePanelsTest, FinanceTableShowsThirtyFiguresRebuiltOnEveryCall)
{
    // There are 37 default fields but 30 rows, so the row count can't be taken from the size of
    // the field list.
    ASSERT_EQ(CDrawRFinance::DefaultFields().size(), 37u);
    auto table = finance();
    EXPECT_EQ(table->GetRowCount(), 30);
    EXPECT_EQ(table->GetColCount(), 2);
    for (int row = 0; row < 30; ++row) {
        EXPECT_EQ(text(*table, row), kFinanceCaptions[row].second) << row;
        EXPECT_EQ(table->GetItemExtent(row, 0), kFinanceCaptions[row].first);
        // A value cell carries the same id as the caption beside it: cells 0 and 30 both give
        // 50002.
        EXPECT_EQ(table->GetItemExtent(30 + row, 0), kFinanceCaptions[row].first);
        // Before the first request a value is an empty text; " -" appears only once a security has
        // been asked for.
        EXPECT_EQ(text(*table, 30 + row), "");
    }
    common::CodeID none;
    EXPECT_EQ(table->GetRequestData(nullptr, &none, 0), 0);
    // Read after the request with an empty code, so the difference below counts the two choices
    // alone. The second choice names the same security without force and still rebuilds the table.
    const int builds = table->Builds();
    choose(*table, stock("600000"));
    choose(*table, stock("600000"));
    EXPECT_EQ(table->Builds(), builds + 2);
    EXPECT_EQ(table->GetRowCount(), 30);
    char expected[64] = {};
    for (int row = 0; row < 30; ++row) {
        // The expected text comes from the same record through the calculator, so this loop checks
        // that each id lands in its row and that an empty text turns into " -".
        CMxCalculate::GetTextByID(kFinanceCaptions[row].first, stores.finance[stock("600000")].get(), expected);
        EXPECT_EQ(text(*table, 30 + row), expected[0] != 0 ? expected : " -") << kFinanceCaptions[row].first;
    }
    // A literal, so one value is checked without relying on the calculator for the expected text.
    EXPECT_EQ(text(*table, 30), "2024-09-30");
    EXPECT_GT(region.invalidations(), 0);
    // An index without finance data: still 30 rows, every value " -".
    choose(*table, common::CodeID(common::KIND_INDEX, 0, "000001"));
    // The table held the values of 600000 until now, so the loop also shows that none of them
    // stays behind.
    EXPECT_EQ(table->GetRowCount(), 30);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(text(*table, 30 + row), " -");
}

TEST_F(ReferencePanelsTest, ExRightsLinesNewestFirstWithTheirParts)
{
    // Amounts are per share, while the lines speak of ten shares: a dividend of 0.35 reads
    // 10派3.500元 and a bonus of 0.3 reads 10送3.000股. The allotment price is not multiplied, so 4.5
    // reads 配价4.500元.
    auto event = [](int date, double bonus, double allot, double price, double dividend) {
        common::ExcludeRightInfo info;
        info.exDate = date;
        info.bonusPerShare = bonus;
        info.allotPerShare = allot;
        info.allotPrice = price;
        info.dividendPerShare = dividend;
        return info;
    };
    struct Case {
        common::ExcludeRightInfo event;
        std::string line;
    };
    // A part whose amount is zero is left out, down to the last case, where the date stands alone.
    // The year keeps two digits, so 2000 reads 00.
    const Case cases[] = {
        {event(20230615, 0, 0, 0, 0.35), " 23/06/15 10派3.500元"},
        {event(20040105, 0.3, 0, 0, 0), " 04/01/05 10送3.000股"},
        {event(20191231, 0.2, 0.1, 4.5, 0.12), " 19/12/31 10送2.000股 10配1.000股 配价4.500元 10派1.200元"},
        {event(20000101, 0, 0, 0, 0), " 00/01/01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrawExitRight::EventLine(c.event), c.line);

    // Rows come in the reverse of the stored order, without comparing dates: stored as 2023, 2004,
    // 2019, they show as 2019, 2004, 2023. The newest leads when the store holds the oldest first.
    stores.exRights[stock("600000")] = {cases[0].event, cases[1].event, cases[2].event};
    CDrawExitRight table;
    table.SetRegionNode(&region);
    table.SetRect(RECT{0, 0, 300, 200});
    common::CodeID none;
    EXPECT_EQ(table.GetRequestData(nullptr, &none, 0), 0);
    // Taken after the empty request, so only a repaint asked for by the choice can raise it.
    const int before = region.invalidations();
    choose(table, stock("600000"));
    EXPECT_GT(region.invalidations(), before);
    ASSERT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(text(table, 0), cases[2].line);
    EXPECT_EQ(text(table, 1), cases[1].line);
    EXPECT_EQ(text(table, 2), cases[0].line);
    // A security without records, or a failed request: an empty table.
    choose(table, stock("000001", 1));
    // The three rows of 600000 were showing, so this also proves that a choice without records
    // clears them.
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetCellCount(), 0);
}

TEST_F(ReferencePanelsTest, ExRightsPartsFromTheStringTable)
{
    // Another table's wording: parts that end in ",", one text that is no format of a number.
    struct Texts : qbtest::UnitTable {
        // Answers four ids itself and passes the rest to the unit table, so other texts stay as
        // usual.
        int GetTextById(int id, char* buffer, unsigned size, const char* group) override
        {
            const std::map<int, const char*> texts = {
                {10201, "送%.2f股,"}, {10202, "配%s股,"}, {10204, "派%.2f,"}, {10054, "元,"}};
            auto found = texts.find(id);
            if (found == texts.end())
                return qbtest::UnitTable::GetTextById(id, buffer, size, group);
            std::snprintf(buffer, size, "%s", found->second);
            // The count includes the terminating zero.
            return int(std::strlen(found->second)) + 1;
        }
    } texts;
    // The configuration now points to a local object, so the unit table has to be put back before
    // this test ends.
    GetStringTableCfg().setSection(&texts);
    // With 0.3 the bonus gives 送3.00股, and with 0.35 the dividend gives 派3.50, followed by the
    // unit 元, from its own id. Only the comma at the very end of the line is dropped; the inner
    // ones stay.
    common::ExcludeRightInfo event;
    event.exDate = 20230615;
    event.bonusPerShare = 0.3;
    event.allotPerShare = 0.1;
    event.dividendPerShare = 0.35;
    // The allotment text holds %s: the default text is used; the last "," goes.
    EXPECT_EQ(CDrawExitRight::EventLine(event), " 23/06/15 送3.00股, 10配1.000股 派3.50,元");
    // The check above is an EXPECT, which doesn't leave the test when it fails, so this line is
    // reached either way.
    qbtest::useUnitTable();
}

TEST_F(ReferencePanelsTest, TableTextsAreFormatsOfOneNumberOnly)
{
    struct Case {
        const char* format;
        bool usable;
    };
    // A usable text takes exactly one double. %% takes no argument and may stand beside it; %s,
    // %d, %n, a second %f or the width in %*.3f would make the formatter use an argument that is
    // missing or of another type, which is undefined behaviour. A lone % at the end and a text
    // without a number are refused too.
    const Case cases[] = {
        {"10派%.3f", true}, {"%f", true},        {"%-8.2lf元", true}, {"100%% %e", true},
        {"%s", false},      {"%d", false},       {"%.3f%.3f", false}, {"无数字", false},
        {"%n%f", false},    {"%*.3f", false},    {"%.3f%", false},    {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasOneFloatingConversion(c.format), c.usable) << c.format;
    // The first format is usable, so the fallback x%.1f plays no part; in the next line the first
    // is refused and the fallback formats the number.
    EXPECT_EQ(FormatOneNumber("10派%.3f", "x%.1f", 3.5), "10派3.500");
    EXPECT_EQ(FormatOneNumber("%s%s", "10派%.3f", 3.5), "10派3.500");
}

TEST_F(ReferencePanelsTest, ValuePanelLabelsWithEmptyValues)
{
    // Each label contains its id, so a caption in the wrong row is recognised by its text.
    struct Labels : TestLexipack {
        std::string GetText(UINT id) override { return "标签" + std::to_string(id); }
    } labels;
    CDrawRValue panel(&colours, &labels);
    panel.SetRegionNode(&region);
    panel.SetRect(RECT{0, 0, 300, 240});
    // In row order, which is not one unbroken run of numbers: 4264 stands between 4256 and 4356.
    const UINT ids[] = {4253, 4254, 4255, 4256, 4264, 4356, 4357, 4358, 4359, 4360, 4361, 4362};
    // Twelve captions in cells 0 to 11 and twelve values in cells 12 to 23; the loop reads the
    // type of a value cell at 12 + row.
    ASSERT_EQ(panel.GetCellCount(), 24);
    EXPECT_EQ(panel.GetRowCount(), 12);
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(text(panel, row), "标签" + std::to_string(ids[row]));
        EXPECT_EQ(panel.GetItemType(row, 0), 1u);
        EXPECT_EQ(panel.GetItemType(12 + row, 0), 4u);
    }
    // A null code is accepted. The result is 0 here and for a real code as well, so it is Shown
    // that tells whether the security was taken over.
    EXPECT_EQ(panel.GetRequestData(nullptr, nullptr, 0), 0);
    common::CodeID code = stock("600000");
    EXPECT_EQ(panel.GetRequestData(nullptr, &code, 0), 0);
    EXPECT_EQ(panel.Shown().code, "600000");
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(text(panel, 12 + row), "");
}

TEST(HolderCategory, IndexOfEachCode)
{
    // The match is exact and respects case: shebao is not SHEBAO, and 5190031 does not count as
    // 519003. Unknown and empty codes share index 4 with QT.
    const std::pair<const char*, int> cases[] = {{"519001", 0}, {"519002", 1}, {"519003", 2}, {"SHEBAO", 3},
                                                 {"QT", 4},     {"shebao", 4}, {"", 4},       {"5190031", 4}};
    for (const auto& [code, index] : cases)
        EXPECT_EQ(HolderCategoryIndex(code), index) << code;
}

TEST_F(ReferencePanelsTest, GoldenFinanceExRightsAndValue)
{
    auto table = finance();
    // Gives the table the size of the picture instead of the taller one finance() sets.
    table->SetRect(RECT{0, 0, 260, 300});
    // Painted before a security is chosen, the only moment at which the value cells are still
    // empty.
    qbtest::expectGolden("finance_empty", 260, 300, [&](HDC dc) { table->Draw(dc); });
    choose(*table, stock("600000"));
    qbtest::expectGolden("finance", 260, 300, [&](HDC dc) { table->Draw(dc); });

    common::ExcludeRightInfo dividend;
    dividend.exDate = 20230615;
    dividend.dividendPerShare = 0.35;
    common::ExcludeRightInfo bonus;
    bonus.exDate = 20240705;
    bonus.bonusPerShare = 0.3;
    bonus.dividendPerShare = 0.12;
    // Stored oldest first, so the line of 2024 with its bonus and dividend is painted above the
    // one of 2023.
    stores.exRights[stock("600000")] = {dividend, bonus};
    CDrawExitRight events;
    events.SetRegionNode(&region);
    events.SetRect(RECT{0, 0, 260, 120});
    choose(events, stock("600000"));
    qbtest::expectGolden("ex_rights", 260, 120, [&](HDC dc) { events.Draw(dc); });

    // Real captions instead of numbered ones, so the picture shows them at their true widths. An
    // id that isn't listed gives an empty text.
    struct Labels : TestLexipack {
        std::string GetText(UINT id) override
        {
            const std::map<UINT, std::string> texts = {
                {4253, "涨停"},     {4254, "跌停"},     {4255, "市盈[动]"}, {4256, "市净"},
                {4264, "换手"},     {4356, "流通盘"},   {4357, "总金额"},   {4358, "成交笔数"},
                {4359, "每笔均量"}, {4360, "每笔均额"}, {4361, "分钟均量"}, {4362, "分钟均额"}};
            auto found = texts.find(id);
            return found != texts.end() ? found->second : std::string();
        }
    } labels;
    CDrawRValue value(&colours, &labels);
    value.SetRegionNode(&region);
    value.SetRect(RECT{0, 0, 260, 240});
    // No security is chosen for this panel, so the picture holds the captions with empty values.
    qbtest::expectGolden("value", 260, 240, [&](HDC dc) { value.Draw(dc); });
}

} // namespace
