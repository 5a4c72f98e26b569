// The entry's start with the real configuration and language modules loaded by the plug-in
// manager: the sections and services the tables take, the report's columns from the shipped
// column document, the language's texts in the cells and the variant's menu, and the main
// window service the report announces a reordered watch-list group through.
#include "DrawMiniQuoteReportEx.h"
#include "InstallFolder.h"
#include "QuoteboardTestSupport.h"
#include "RecordingMainWnd.h"
#include "lang/ILexipack.h"

namespace {

const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(
    new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {}));

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quoteboard::Handles() = quoteboard::ModuleHandles();
        quoteboard::DataStores& s = quoteboard::Stores();
        s = quoteboard::DataStores();
        s.properties = &stores;
        s.sectors = &stores;
        s.watchLists = &watchLists;
        s.userLog = &userLog;
        routers = std::make_shared<candletest::ScriptedRouters>();
        s.routers.history = std::make_shared<candletest::HistoryFace>(routers);
        s.routers.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        quoteboard::InitModule();
    }
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        quoteboard::UninitModule();
        quoteboard::Handles() = quoteboard::ModuleHandles();
        quoteboard::Stores() = quoteboard::DataStores();
    }
    qbtest::TestStores stores;
    qbtest::TestWatchLists watchLists;
    qbtest::TestUserLog userLog;
    std::shared_ptr<candletest::ScriptedRouters> routers;
};

TEST_F(ModuleTest, InitEntityTakesTheSectionsAndTheLanguageAndLeavesAMissingToolsServiceNull)
{
    const quoteboard::ModuleHandles& h = quoteboard::Handles();
    EXPECT_NE(h.color, nullptr);
    EXPECT_NE(h.font, nullptr);
    EXPECT_NE(h.system, nullptr);
    EXPECT_NE(h.columns, nullptr);
    EXPECT_NE(h.codeMarks, nullptr);
    EXPECT_NE(h.language, nullptr);
    EXPECT_EQ(h.tools, nullptr) << "no tools module in this install";
    const int starts = quoteboard::GdiplusStarts();
    quoteboard::UninitModule();
    EXPECT_EQ(quoteboard::GdiplusStarts(), starts - 1);
    quoteboard::InitModule();
}

TEST_F(ModuleTest, TheShippedColumnDocumentGivesTheCaptionsAndTheLanguageTheArrows)
{
    auto members = std::vector<common::CodeID>{qbtest::stock("600000"), qbtest::stock("600001")};
    stores.add(members[0], "浦发银行");
    stores.add(members[1], "白云机场");
    stores.addSector(qbtest::sector("880001"), "板块", members);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,2,3,4,25,9");
    param.SetString("code", "880001.BK.block");
    param.SetInt("defaultSort", 25);
    auto table = qbtest::makeTable(param, nullptr);
    // The plug-in listens to the watch lists while a table lives, and no longer after the
    // last one: no notice reaches it once it is unloaded.
    EXPECT_EQ(watchLists.listeners.size(), 1u);
    auto second = qbtest::makeTable(param, nullptr);
    EXPECT_EQ(watchLists.listeners.size(), 1u);
    second.reset();
    EXPECT_EQ(watchLists.listeners.size(), 1u);
    ASSERT_EQ(table->GetColCount(), 6);
    const char* captions[] = {"序", "箭", "代码", "名称", "涨幅", "现价"};
    for (int c = 0; c < 6; ++c) {
        std::string caption;
        table->GetCellText(table->GetRowCount() * c, 0, caption);
        EXPECT_EQ(caption, captions[c]) << "column " << c;
    }
    QuoteTableEntry record;
    record.quote.code = members[0];
    record.quote.previousClose = 10000;
    record.quote.latest = 10100;
    table->SetRowData(1, record, 0, false);
    std::string arrow;
    table->GetCellText(table->GetRowCount() * table->ColumnPosition(2) + 1, 0, arrow);
    // The rising arrow is the language library's string 4854.
    EXPECT_EQ(arrow, quoteboard::Handles().language->GetText(4854));
    EXPECT_FALSE(arrow.empty());
    table.reset();
    EXPECT_TRUE(watchLists.listeners.empty());
}

TEST_F(ModuleTest, ADraggedSelfSelectedRowIsAnnouncedThroughTheMainWindow)
{
    RecordingMainWnd main;
    IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
    std::vector<common::CodeID> codes;
    for (const char* code : {"600000", "600001", "600002"}) {
        codes.push_back(qbtest::stock(code));
        stores.add(codes.back(), code);
    }
    watchLists.groups = {{"我的自选", codes}};
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    auto table = qbtest::makeTable(param, nullptr);
    ASSERT_TRUE(table->IsSelfBlockReport());
    table->MoveRow(3, 1);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].msgId, 10011);
    EXPECT_FALSE(main.sent[0].record.GetParamText("message_from").empty());
    EXPECT_EQ(watchLists.groups[0].second,
              (std::vector<common::CodeID>{codes[2], codes[0], codes[1]}));
}

} // namespace
