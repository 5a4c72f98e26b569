// Creation parameters of the quote report as a page layout gives them, one per line:
// "colInfo", "code", "pageType", "title", "defaultSort", "defaultSortType", "HorScroll",
// "firstSelect", "title_button_text". The table is created, laid out, scrolled, sorted by
// every column, handed a page of quotes and painted; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

#include "QuoteboardTestSupport.h"

namespace {

using namespace qbtest;

// The surroundings shared by all inputs: test sections, stores and routers, hooked into the
// module's globals by address. It must therefore outlive every table that reads them.
struct World {
    World()
    {
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        useUnitTable();
        quoteboard::Handles().columns = &columns;
        quoteboard::Handles().codeMarks = &marks;
        quoteboard::Handles().language = &language;
        routers = std::make_shared<candletest::ScriptedRouters>();
        quoteboard::DataStores& s = quoteboard::Stores();
        s.properties = &stores;
        s.sectors = &stores;
        s.watchLists = &watchLists;
        s.userLog = &userLog;
        s.routers.history = std::make_shared<candletest::HistoryFace>(routers);
        s.routers.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        std::vector<common::CodeID> members;
        // Makes 120 securities, "600000" to "600119". They all belong to sector "880001", which is
        // itself the one member of "101004", so a table can meet a sector of securities and a
        // sector of sectors.
        for (int i = 0; i < 120; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            members.push_back(stock(code));
            stores.add(members.back(), "股票");
        }
        stores.addSector(sector("880001"), "板块", members);
        stores.addSector(sector("101004"), "板块类", {sector("880001")});
        watchLists.groups = {{"我的自选", {members[0], members[5]}}};
        marks.mark(members[1], 4);
        marks.mark(members[2], -1);
    }
    chartbase_test::TestColorSection colours;
    chartbase_test::TestFontSection fonts;
    TestColumns columns;
    TestMarks marks;
    TestLexipack language;
    TestStores stores;
    TestWatchLists watchLists;
    TestUserLog userLog;
    std::shared_ptr<candletest::ScriptedRouters> routers;
};

World& world()
{
    // Deliberately not deleted: the module's globals keep pointers into it, and static destructors
    // at exit could otherwise still reach them.
    static World* one = new World();
    return *one;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first input builds the world; this has to come before the table, whose quote wrapper
    // gets its routers from Stores().
    World& w = world();
    (void)w;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    const char* keys[] = {"colInfo",  "code",      "pageType",    "title",            "defaultSort",
                          "defaultSortType", "HorScroll", "firstSelect", "title_button_text"};
    CDrawBaseParam param;
    std::string line;
    for (const char* key : keys) {
        // Missing lines leave their parameters unset, which differs from an empty line, set as an
        // empty text. Lines after the ninth are ignored.
        if (!std::getline(lines, line))
            break;
        param.SetString(key, line);
    }
    // Declared before the table and so destroyed after it, since the table keeps its address.
    TestRegion region;
    CDrawMiniQuoteReport table;
    table.SetRegionNode(&region);
    table.Create(&param);
    table.SetRect(RECT{0, 0, 500, 300});
    table.GetRequestData(nullptr, nullptr, 0);
    table.IScrollNotify_SetPosition(45, 1, 1);
    // The count is read again on each pass, because sorting runs in between, and positions without
    // column information are skipped.
    for (int position = 0; position < table.GetColCount(); ++position)
        if (ColInfoStruct* info = table.GetColInfo(position))
            table.SortByColumn(info->nID, 1, false);
    std::vector<QuoteTableEntry> rows = page(table.GetRowList());
    if (rows.size() > 60)
        rows.resize(60);
    const int id = table.GetWantedRequest().requestId;
    // Delivers the quotes from a second thread, as a data-centre callback may arrive. The
    // immediate join keeps the captured references valid.
    std::thread([&] { table.onQuoteRTableQuoteEx(id, common::Result::ok(), rows); }).join();
    // Waits for the handed rows to be written, so that the keys and the painting below meet them;
    // with no request or no rows there is nothing to wait for.
    if (id >= 0 && !rows.empty())
        table.WaitForWrittenPages(1, 2000);
    table.OnKey(VK_NEXT, 1, 0);
    table.OnKey(VK_RETURN, 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC holds a 1 by 1 bitmap, so one of the table's 500 by 300 size is selected for
    // painting.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 500, 300);
    HGDIOBJ old = SelectObject(dc, bitmap);
    table.Draw(dc);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
