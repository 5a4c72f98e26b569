// The graph settings (slot 3) and keyboard (slot 9) sections on the shipped documents 3023 and
// 3042, with and without user overlays; changed values reach the user overlay only.
#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "sections/CMxColumnProperty.h"
#include "sections/CMxDockMngCfg.h"
#include "sections/CMxGraphCfg.h"
#include "sections/CMxKeyboardCfg.h"
#include "sections/CMxLinePositionCtrl.h"
#include "sections/CMxMemoData.h"
#include "sections/CMxMiscellany.h"
#include "sections/CMxTabCfg.h"
#include "sections/CQuoteReportConfig.h"
#include "sections/CMxUserDataCfg.h"

#include "TestPaths.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "util/ChineseText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored, so searches see exactly what the storage wrote. A path
// that cannot be opened gives an empty string, not an error, so a check that some text is absent
// also holds when there is no file.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A built-in document as the language library carries it, declared UTF-8 for the storage.
std::string builtIn(const char* file)
{
    std::string text = readFile(fs::path(testpaths::sourceFolder("/lang/resources/xml")) / file);
    const std::string declared = "encoding=\"GB2312\"";
    const size_t at = text.find(declared);
    // Only the declaration changes; the bytes after it stay as they were read. A document without
    // this exact declaration passes through unchanged, and replacing at npos would throw
    // std::out_of_range.
    if (at != std::string::npos)
        text.replace(at, declared.size(), "encoding=\"UTF-8\"");
    return text;
}

// Gives each test a folder and a set of built-in documents of its own. Sections work on the raw
// storage pointers that open() and another() return, and the fixture keeps ownership of the
// storages. A pointer from open() is valid until the next open(), so a section built on it must
// not be called after that, while those from another() last until TearDown.
class DisplaySections : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test processes that run side by side out
        // of each other's folder.
        folder = fs::temp_directory_path() /
                 ("qv-display-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so files left by an interrupted run are cleared
        // first. Otherwise an old user file would be read as an overlay.
        fs::remove_all(folder);
        fs::create_directories(folder);
        language.documents[3023] = builtIn("3023-system.xml");
        language.documents[3042] = builtIn("3042-keyboard.xml");
        language.documents[3024] = builtIn("3024-reportcolumn.xml");
        language.documents[3095] = builtIn("3095-techkline.xml");
        language.documents[3061] = builtIn("3061-dock.xml");
        language.documents[3026] = builtIn("3026-reporttab.xml");
        language.documents[3025] = builtIn("3025-dispcolumn.xml");
        // The library is registered by address. A test can therefore replace an entry of
        // language.documents later, and the next open() of that resource sees the new text.
        prefstore::setLanguageLibrary(&language);
    }
    // The order matters: the storages go first, while the library is still registered and the
    // folder still exists. The library pointer is cleared before the fixture destroys the object
    // behind it, and the folder goes last.
    void TearDown() override
    {
        extra.clear();
        storage.reset();
        prefstore::setLanguageLibrary(nullptr);
        fs::remove_all(folder);
    }
    // A storage on the built-in document only (no default file), userText as its overlay.
    CConfigBase* open(int resource, const std::string& userText = "")
    {
        // The old storage is destroyed before its user file is replaced, so nothing it does on the
        // way out can touch the file prepared for the new one.
        storage.reset();
        const fs::path user = folder / "User.xml";
        // Two calls in one test share the same user file name. Without the removal, values saved
        // by the first section would come back as the overlay of the second, even when userText is
        // empty.
        fs::remove(user);
        // The temporary stream closes at the end of this statement, so the whole overlay is on
        // disk before Init is given its path.
        if (!userText.empty())
            std::ofstream(user, std::ios::binary) << userText;
        storage = std::make_unique<CConfigBase>();
        storage->Init(resource, (folder / "Default.xml").string(), user.string(), 0);
        return storage.get();
    }
    // A further storage of its own: built-in resource, default file, user file (names in the
    // folder; "" for none), kept until the test ends.
    CConfigBase* another(int resource, const std::string& defaultFile, const std::string& userFile)
    {
        // Growing the vector moves the unique_ptrs, not the storages they own. Pointers handed out
        // earlier stay valid, which callers need when they fetch three storages for one
        // constructor.
        extra.push_back(std::make_unique<CConfigBase>());
        // Unlike open(), existing files are left alone. A test can write the user file beforehand,
        // or ask for the same name again and go on from what is on disk.
        extra.back()->Init(resource, defaultFile.empty() ? "" : (folder / defaultFile).string(),
                           userFile.empty() ? "" : (folder / userFile).string(), 0);
        return extra.back().get();
    }
    fs::path folder;
    FixtureLanguage language;
    std::unique_ptr<CConfigBase> storage;
    // Holds several storages at once, for sections that take more than one or for tests that
    // reopen a file. It is separate from the single storage that open() replaces.
    std::vector<std::unique_ptr<CConfigBase>> extra;
};

TEST_F(DisplaySections, GraphSettingsFromTheDefaultsAndTheOverlay)
{
    struct Case {
        std::string user;
        int result, times, span;
        std::string layout;
    };
    // The first row has no overlay, so the values are those of the shipped document. In the second
    // the overlay sets times but not span, and span reads 0 instead of the default's 300.
    const Case cases[] = {
        {"", 1, 5, 300, ""},
        // The user element wins as a whole: no span of the default is merged in.
        {R"(<root><MxGraph><QuoteReport><Highlight times="2"/><MouseDBDown layoutName="K线"/></QuoteReport></MxGraph></root>)",
         1, 2, 0, "K线"},
    };
    for (const Case& c : cases) {
        prefstore::CMxGraphCfg section(open(3023, c.user));
        // Starting at -1 tells a value that was written from one left alone, as 0 is a legitimate
        // span here.
        int times = -1, span = -1;
        EXPECT_EQ(section.GetHighlight(&times, &span), c.result);
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(span, c.span);
        EXPECT_EQ(section.GetDoubleClickLayout(), c.layout);
        // Reading through the getters must not mark the section as changed.
        EXPECT_EQ(section.IsModified(), 0);
    }
    // With the element in neither layer the result is 0 and the output arguments stay untouched,
    // so a caller has to check the result or set its own defaults first.
    language.documents[3023] = "<root/>";
    prefstore::CMxGraphCfg bare(open(3023));
    int times = -1, span = -1;
    EXPECT_EQ(bare.GetHighlight(&times, &span), 0);
    EXPECT_EQ(times, -1);
    EXPECT_EQ(bare.GetDoubleClickLayout(), "");
}

TEST_F(DisplaySections, KeyboardGroupsShortcutsAndThreshold)
{
    prefstore::CMxKeyboardCfg section(open(3042));
    std::vector<std::string> types{"kept"};
    const int count = section.GetOrderMarketTypes(types, "Quorvin证券风格");
    ASSERT_GT(count, 1);
    EXPECT_EQ(types[0], "kept"); // appended to
    EXPECT_EQ(types[1], "1101");
    KeyboardTextArray array;
    // An existing group without entries gives 0 and an unknown group gives -1, so callers can tell
    // the two apart.
    EXPECT_EQ(section.GetOrderMarketTypes(array, "股票风格"), 0); // an empty group
    EXPECT_EQ(section.GetOrderMarketTypes(array, "无此风格"), -1);
    KeyboardTextArray shortcuts;
    // The shortcuts come as a flat array of three strings for each entry: 132 entries make 396
    // strings.
    ASSERT_EQ(section.GetShortcuts(shortcuts), 132 * 3);
    bool daily = false;
    // Steps from entry to entry. The bound is written as i + 2 < size because size() - 2 would
    // wrap round to a huge unsigned value on an empty array.
    for (size_t i = 0; i + 2 < shortcuts.size(); i += 3)
        daily = daily || (shortcuts[i] == "6" && shortcuts[i + 2] == "205");
    EXPECT_TRUE(daily);
    EXPECT_EQ(section.GetClickFrequencyThreshold(), 10);
    language.documents[3042] = "<root/>";
    prefstore::CMxKeyboardCfg bare(open(3042));
    // Without a threshold element the getter returns the largest int, not 0, so a count compared
    // with it stays at or below the threshold.
    EXPECT_EQ(bare.GetClickFrequencyThreshold(), INT_MAX);
    EXPECT_EQ(bare.GetShortcuts(shortcuts), -1);
}

TEST_F(DisplaySections, ClickCountsComeFromOneLayerAndGoToTheOverlay)
{
    // The defaults hold three items and the overlay below holds two, so the count names the
    // source: 3 for the defaults, 2 for the overlay, 5 if the layers were merged.
    language.documents[3042] =
        R"(<root><KeyboardStockClickFrequency threshold="10"><Item Code="600001" Type="4353" ClickFrequency="1"/>)"
        R"(<Item Code="600002" Type="4353" ClickFrequency="2"/><Item Code="600003" Type="4353" ClickFrequency="3"/></KeyboardStockClickFrequency></root>)";
    prefstore::CMxKeyboardCfg fromDefaults(open(3042));
    KeyboardClickMap counts;
    EXPECT_EQ(fromDefaults.LoadClickFrequencies(counts), 3);

    const std::string user =
        R"(<root><KeyboardStockClickFrequency><Item Code="000001" Type="4609" ClickFrequency="7"/>)"
        R"(<Item Code="12345" Type="29000" ClickFrequency="4"/></KeyboardStockClickFrequency></root>)";
    prefstore::CMxKeyboardCfg section(open(3042, user));
    counts.clear();
    ASSERT_EQ(section.LoadClickFrequencies(counts), 2); // the user items only
    KeyboardCodeKey key;
    key.SetCode(4609, "000001");
    EXPECT_EQ(counts.at(key), 7);
    key.SetCode(29000, "12345"); // 0x7148: the code as a number
    EXPECT_EQ(counts.at(key), 4);
    EXPECT_EQ(key.CodeText(), "12345");

    key.SetCode(4353, "600000");
    // The map now has three entries: the two loaded from the overlay and this new one. The checks
    // on the saved file look for the new item and for one of the loaded ones.
    counts[key] = 9;
    ASSERT_TRUE(section.SaveClickFrequencies(counts));
    EXPECT_EQ(section.IsModified(), 1);
    // SaveClickFrequencies hands the map to the storage and sets the modified state; Save comes
    // before the file is read back.
    section.Save();
    const std::string saved = readFile(folder / "User.xml");
    EXPECT_NE(saved.find(R"(Code="600000" Type="4353" ClickFrequency="9")"), std::string::npos);
    EXPECT_NE(saved.find(R"(Code="12345")"), std::string::npos);

    // An empty map leaves an empty element: the items of the defaults count again.
    prefstore::CMxKeyboardCfg again(open(3042, saved));
    ASSERT_TRUE(again.SaveClickFrequencies({}));
    counts.clear();
    EXPECT_EQ(again.LoadClickFrequencies(counts), 3);
    // The threshold still reads 10, the value in the default document, although the overlay has an
    // element of the same name and the user text gave it no threshold. The layers are not chosen
    // here as for the graph settings, where the user element hides the default's attributes.
    EXPECT_EQ(again.GetClickFrequencyThreshold(), 10);
}

TEST_F(DisplaySections, MiscellanyLeadCodesAndServerDates)
{
    prefstore::CMxMiscellany section(open(3023));
    EXPECT_EQ(section.GetDisplayLead(), 1);
    std::vector<common::CodeID> lead;
    ASSERT_EQ(section.GetLeadCodes(lead), 2);
    EXPECT_EQ(lead[0], common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001"));
    EXPECT_EQ(lead[1], common::CodeID(common::KIND_INDEX, common::MARKET_SZ, "399001"));
    // The change is visible through the same section at once, without a Save in between.
    section.SetDisplayLead(0);
    EXPECT_EQ(section.GetDisplayLead(), 0);

    // The old content shows that a failed lookup clears the output string, unlike the highlight
    // getter, which leaves its arguments alone.
    std::string date = "old";
    EXPECT_EQ(section.GetServerDate("1", "day", date), 0);
    EXPECT_EQ(date, "");
    EXPECT_EQ(section.SetServerDate("1", "day", "20240605"), 0); // no layer has the element

    // An empty ServerUpdateDate element in the overlay is enough for dates to be stored. The
    // setter fills an existing element and gives 0 when there is none.
    const std::string user = "<root><Miscellany><ServerUpdateDate/></Miscellany></root>";
    prefstore::CMxMiscellany dated(open(3023, user));
    ASSERT_EQ(dated.SetServerDate("1", "day", "20240605"), 1);
    ASSERT_EQ(dated.SetServerDate("1", "week", "20240601"), 1);
    EXPECT_EQ(dated.GetServerDate("1", "day", date), 1);
    EXPECT_EQ(date, "20240605");
    EXPECT_EQ(dated.GetServerDate("1", "week", date), 1);
    EXPECT_EQ(dated.IsModified(), 1);
    // The removal names "type", yet the date stored under "day" for the same key is gone
    // afterwards. Repeating it finds nothing and gives 0.
    EXPECT_EQ(dated.RemoveServerDate("1", "type"), 1);
    EXPECT_EQ(dated.GetServerDate("1", "day", date), 0);
    EXPECT_EQ(dated.RemoveServerDate("1", "type"), 0);
}

TEST_F(DisplaySections, MiscellanyIndependentTradingListsAndButtons)
{
    prefstore::CMxMiscellany section(open(3023));
    std::vector<std::string> names{"kept"}, paths;
    std::vector<unsigned> cells;
    EXPECT_EQ(section.GetIndependentTradeList(1, names, paths, cells), 1); // never written
    // Shorter path and cell lists: the common length is written.
    ASSERT_EQ(section.SetIndependentTradeList(1, {"交易一", "Trade Two", "三"},
                                              {"/opt/one", "/opt/two"}, {7, 8, 9}),
              1);
    names.clear();
    ASSERT_EQ(section.GetIndependentTradeList(1, names, paths, cells), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"交易一", "Trade Two"}));
    EXPECT_EQ(cells, (std::vector<unsigned>{7, 8}));
    std::string name, path;
    int cell = -1;
    EXPECT_EQ(section.GetDefaultIndependentTrade(1, name, path, cell), 0);
    // The name is matched without regard to case, and the getter returns the stored spelling
    // "Trade Two", not the one passed in.
    ASSERT_EQ(section.SetDefaultIndependentTrade(1, "trade two"), 1);
    ASSERT_EQ(section.GetDefaultIndependentTrade(1, name, path, cell), 1);
    EXPECT_EQ(name, "Trade Two");
    EXPECT_EQ(path, "/opt/two");
    EXPECT_EQ(cell, 8);
    EXPECT_EQ(section.SetIndependentTradePath(1, "TRADE TWO", "/opt/2"), 1);
    // The default is read again after the path change and must show the new path. A copy of the
    // path taken when the default was chosen would still say /opt/two.
    section.GetDefaultIndependentTrade(1, name, path, cell);
    EXPECT_EQ(path, "/opt/2");
    // No list was written under number 2, so there is no entry to change and the result is 0.
    EXPECT_EQ(section.SetIndependentTradePath(2, "x", "y"), 0);

    EXPECT_EQ(section.GetClickHideButtonStatus("btnNews"), "");
    section.SetClickHideButtonStatus("btnNews", "hide");
    EXPECT_EQ(section.GetClickHideButtonStatus("btnNews"), "hide");
    section.SetClickHideButtonStatus("btnTrade", "show");
    // Setting a known button again replaces its status, and the other button's entry must survive
    // that.
    section.SetClickHideButtonStatus("btnNews", "show");
    EXPECT_EQ(section.GetClickHideButtonStatus("btnNews"), "show");
    // Written at once.
    const std::string saved = readFile(folder / "User.xml");
    EXPECT_NE(saved.find("btnTrade"), std::string::npos);
    EXPECT_NE(saved.find("ClickHideButtons"), std::string::npos);
}

TEST_F(DisplaySections, CodeMarksReachTheFileAtOnceAndSurviveARestart)
{
    const std::string file = (folder / "ZelCodeMarkUser.xml").string();
    {
        // This section lives in a block of its own, so it is gone before the file is edited from
        // outside. The one built further down then has to read everything from disk, as after a
        // restart.
        prefstore::CMxUserDataCfg marks(file, 0);
        EXPECT_EQ(marks.FindMark("600000"), nullptr);
        MxCodeMark kind;
        kind.type = 3;
        std::strcpy(kind.code, "600000");
        kind.text.clear();
        ASSERT_EQ(marks.SetMark(kind), 1);
        MxCodeMark note;
        note.type = -1;
        std::strcpy(note.code, "000001");
        // The angle brackets have to be escaped in the file. Written raw they would open an
        // element that is not closed, and the file could not be parsed when it is read again.
        note.text = "观察<回调>";
        marks.SetMark(note);
        ASSERT_NE(marks.FindMark("600000"), nullptr);
        EXPECT_EQ(marks.FindMark("600000")->type, 3);
        EXPECT_EQ(marks.FindMark("600000")->text, "");
        const std::string saved = readFile(file);
        EXPECT_NE(saved.find(R"(code="600000" type="3")"), std::string::npos);
        // Removing a code that has no mark must leave the other marks in the file.
        marks.RemoveMark("nothing");
        EXPECT_NE(readFile(file).find("000001"), std::string::npos);
    }
    // Two elements of one code: the later one counts, and the next save writes one.
    std::string text = readFile(file);
    // The last "</" starts the closing tag of the root, so the new element becomes the root's last
    // child and comes after the earlier mark of the same code.
    text.insert(text.rfind("</"), R"(<mark code="000001" type="-1">later</mark>)");
    std::ofstream(file, std::ios::binary) << text;
    prefstore::CMxUserDataCfg marks(file, 0);
    ASSERT_NE(marks.FindMark("000001"), nullptr);
    EXPECT_EQ(marks.FindMark("000001")->text, "later");
    marks.RemoveMark("600000");
    EXPECT_EQ(marks.FindMark("600000"), nullptr);
    const std::string saved = readFile(file);
    EXPECT_EQ(saved.find("600000"), std::string::npos);
    // Equal first and last positions mean a single occurrence. They would also be equal if the
    // code were missing, which the text check after Reload rules out.
    EXPECT_EQ(saved.find("000001"), saved.rfind("000001")); // one element
    marks.Reload();
    EXPECT_EQ(marks.IsModified(), 1);
    EXPECT_EQ(marks.FindMark("000001")->text, "later");
    // A code longer than its field is cut to 511 characters.
    MxCodeMark longCode;
    // Filling the whole array leaves no terminating zero, so SetMark has to limit its read to the
    // size of the field.
    std::memset(longCode.code, 'x', sizeof longCode.code);
    marks.SetMark(longCode);
    EXPECT_NE(marks.FindMark(std::string(511, 'x')), nullptr);
}

TEST_F(DisplaySections, ReportColumnsFromTheDictionaryAndTheColumnSets)
{
    // another() takes names inside the test folder, so the shipped file is copied there. It serves
    // as the default layer of a storage with resource 0, and changes go to ExtendUser.xml.
    fs::copy_file(fs::path(testpaths::sourceFolder("/config/dist/kwosetting")) /
                      "quote_extend_config.xml",
                  folder / "quote_extend_config.xml");
    // The three storages have separate roles: the first holds the dictionary of column kinds, the
    // second the column sets of the tables, the third the instrument units.
    prefstore::CMxColumnProperty columns(
        another(3024, "ReportColumn.xml", "ReportColumnUser.xml"),
        another(3025, "DispColumn.xml", "DispColumnUser.xml"),
        another(0, "quote_extend_config.xml", "ExtendUser.xml"));
    ASSERT_TRUE(columns.ready());
    // The dictionary: 11 groups, 171 kinds; "30" is hexadecimal.
    std::vector<std::string> groups;
    ASSERT_EQ(columns.GetColumnGroups(&groups), 11);
    EXPECT_EQ(groups[0], "基本行情字段");
    auto* basic = columns.GetGroupColumns("基本行情字段");
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->size(), 31u);
    // The same pointer on the second call shows that the group is built once and then handed out
    // again.
    EXPECT_EQ(columns.GetGroupColumns("基本行情字段"), basic); // cached
    EXPECT_EQ(columns.GetGroupColumns("没有"), nullptr);
    TableColProperty* first = columns.GetColumnProperty(1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "序");
    EXPECT_EQ(first->width, 42);
    // Unknown ids are not errors: the name comes back empty, the width and the cell mask as -1.
    EXPECT_EQ(columns.GetColumnName(999999), "");
    EXPECT_EQ(columns.GetColumnWidth(999999), -1);
    EXPECT_EQ(columns.GetColumnCellMask(999999), -1);
    std::map<int, TableColProperty*> byId;
    EXPECT_EQ(columns.GetGroupColumnMap(&byId, "财务数据"), 1);
    EXPECT_EQ(byId.size(), 30u);
    // The dictionary calls its group "财务数据", while this is "财务", the name used among the table
    // groups below. The two must not be interchanged.
    EXPECT_EQ(columns.GetFinanceGroupName(), "财务");

    // Column sets: default/行情 has 25 columns, the first 1 at width 42.
    std::vector<unsigned>* set = nullptr;
    // A set is a flat array of id and width pairs, so 25 columns give 50 values: element 0 is the
    // id of the first column and element 1 its width. The call hands out a pointer to an array and
    // does not fill one of the caller's.
    ASSERT_EQ(columns.GetDispColumns("default", "行情", &set), 50);
    EXPECT_EQ((*set)[0], 1u);
    EXPECT_EQ((*set)[1], 42u);
    EXPECT_EQ(columns.GetDispColumns("default", "没有", &set), -1);
    std::vector<std::string> tableGroups;
    EXPECT_EQ(columns.GetTableGroups("default", &tableGroups), 4);
    EXPECT_EQ(tableGroups, (std::vector<std::string>{"行情", "自选行情", "扩展", "财务"}));
    // The getter adds to the list it is given, so the list is emptied before the next count.
    tableGroups.clear();
    EXPECT_EQ(columns.GetDefaultTableGroups("index", &tableGroups), 1);

    // The same array changes nothing; a new one reaches the user overlay and is read back.
    columns.GetDispColumns("default", "行情", &set);
    // A copy is passed back, so the comparison that finds nothing changed has to go by content and
    // not by address.
    std::vector<unsigned> same = *set;
    columns.SetDispColumns("default", "行情", &same);
    EXPECT_EQ(columns.IsModified(), 0);
    // Two pairs: column 1 at width 40 and column 3 at width 90. The read after the set returns 4
    // values.
    const std::vector<unsigned> fewer{1, 40, 3, 90};
    columns.SetDispColumns("default", "行情", &fewer);
    ASSERT_EQ(columns.GetDispColumns("default", "行情", &set), 4);
    EXPECT_EQ(*set, fewer);
    // No Save is called before this read, so SetDispColumns itself has to write the overlay.
    EXPECT_NE(readFile(folder / "DispColumnUser.xml").find(R"(ColumnWidth="90")"), std::string::npos);

    // Groups of a table: added, refused twice, deleted.
    const std::vector<unsigned> mine{1, 30};
    tableGroups.clear();
    columns.GetTableGroups("index", &tableGroups);
    EXPECT_TRUE(columns.AddDispGroup("index", "我的", &mine));
    EXPECT_FALSE(columns.AddDispGroup("index", "我的", &mine));
    tableGroups.clear();
    EXPECT_EQ(columns.GetTableGroups("index", &tableGroups), 2);
    EXPECT_EQ(columns.GetDispColumns("index", "我的", &set), 2);
    EXPECT_EQ(columns.DeleteDispGroup("index", "我的"), 1);
    EXPECT_EQ(columns.GetDispColumns("index", "我的", &set), -1);
    tableGroups.clear();
    EXPECT_EQ(columns.GetTableGroups("index", &tableGroups), 1);

    // Units: the code followed by the market's hexadecimal digits.
    ASSERT_NE(columns.GetInstrumentUnits("IF4101"), nullptr);
    EXPECT_EQ(columns.GetInstrumentUnits("IF4101")->tradingUnit, "手");
    EXPECT_EQ(columns.GetInstrumentUnits("IF0x4101"), nullptr);
}

TEST_F(DisplaySections, ColumnKindsOfTheDefaultsWinAndLongTitlesAreCut)
{
    const std::string user =
        R"(<root><ColumnProperty><Mine name="自定"><Item id="1" name="改" CellMask="30" width="9"/>)"
        R"(<Item id="77777" name="一二三四五六七八九十一二三四五六七八九十" CellMask="30" width="5"/></Mine></ColumnProperty></root>)";
    // The overlay is written before the storages are created, because Init reads it. It redefines
    // id 1 with width 9 and adds id 77777, which the defaults do not have.
    std::ofstream(folder / "ReportColumnUser.xml", std::ios::binary) << user;
    prefstore::CMxColumnProperty columns(another(3024, "", "ReportColumnUser.xml"),
                                         another(3025, "", "DispColumnUser.xml"),
                                         another(0, "", ""));
    EXPECT_EQ(columns.GetColumnWidth(1), 42); // the default's kind stays
    TableColProperty* cut = columns.GetColumnProperty(77777);
    ASSERT_NE(cut, nullptr);
    // The title has 20 characters of two bytes each. The cut falls between characters, since a cut
    // at an odd byte would leave half a character at the end.
    EXPECT_EQ(std::strlen(cut->name), 30u); // 15 whole characters of 40 bytes
    // The mask "30" is read as 0x30, which has two bits set and matches the two flags. Read as
    // decimal, 30 would be 0x1E with four bits set.
    EXPECT_EQ(cut->cellMask, CELL_RESIZABLEWE | CELL_MOVABLE_COL);
    std::vector<std::string> groups;
    // The 11 groups of the defaults come first and the user's own group is added behind them.
    EXPECT_EQ(columns.GetColumnGroups(&groups), 12);
    EXPECT_EQ(groups.back(), "自定");
    EXPECT_EQ(columns.GetInstrumentUnits("IF4101"), nullptr);
}

TEST_F(DisplaySections, MemoCommentsAndMemos)
{
    const std::vector<std::string> shipped{"机构买入", "机构卖出", "券商推荐", "严重关注", "值得关注"};
    {
        prefstore::CMxMemoData memos(open(3095));
        std::vector<std::string> comments;
        ASSERT_EQ(memos.GetCommentList(&comments), 5);
        EXPECT_EQ(comments, shipped);
        // The second argument chooses the action: 1 adds the comment, 0 removes it. The first
        // change has to carry the five shipped comments into the overlay, otherwise the list would
        // shrink to the new one alone.
        ASSERT_EQ(memos.ChangeComment("新评语", 1), 1);
        comments.clear();
        memos.GetCommentList(&comments);
        ASSERT_EQ(comments.size(), 6u);
        EXPECT_EQ(comments.back(), "新评语");
        EXPECT_NE(readFile(folder / "User.xml").find("新评语"), std::string::npos); // at once
    }
    // Opening without overlay text removes the user file, so the comment added above is gone and
    // the list starts from the shipped five again.
    prefstore::CMxMemoData fresh(open(3095));
    ASSERT_EQ(fresh.ChangeComment("值得关注", 0), 1);
    std::vector<std::string> comments;
    EXPECT_EQ(fresh.GetCommentList(&comments), 4); // the defaults' five no longer show

    std::vector<std::string> ids{"kept"};
    // The result is the size of the list after the call, not the number of memos found: there are
    // none yet, and the 1 is the "kept" entry. The lookup of an unknown memo further down returns
    // 7 for the same reason.
    EXPECT_EQ(fresh.GetMemoIds(&ids), 1);
    // The first field is the id and seven values follow. GetMemo returns the seven without the id,
    // hence the comparison from begin() + 1.
    std::vector<std::string> fields{"m1", "2", "20240605093000", "600000", "10.5", "1.2", "看好", "主"};
    EXPECT_EQ(fresh.AddMemo(&fields), 0);
    std::vector<std::string> shortFields{"m2", "x"};
    // Two fields are too few for a memo, so the row is left out and the id list still holds m1
    // alone.
    fresh.AddMemo(&shortFields);
    ids.clear();
    ASSERT_EQ(fresh.GetMemoIds(&ids), 1);
    EXPECT_EQ(ids[0], "m1");
    std::vector<std::string> memo;
    ASSERT_EQ(fresh.GetMemo("m1", &memo), 7);
    EXPECT_EQ(memo, std::vector<std::string>(fields.begin() + 1, fields.end()));
    EXPECT_EQ(fresh.GetMemo("none", &memo), 7); // appends nothing
    // One replace rebuilds the memos from rows (short ones left out) and writes the file.
    const std::vector<std::vector<std::string>> rows{
        {"0", "1", "2024-06-05 09:30:00", "600000.SH.stock", "10.500000", "0.000000", "第一条", ""},
        {"1"},
        {"1", "3", "2024-06-06 10:00:00", "000001.SZ.stock", "9.000000", "0.000000", "第二条", "V"}};
    EXPECT_EQ(fresh.ReplaceMemos(rows), 1);
    ids.clear();
    ASSERT_EQ(fresh.GetMemoIds(&ids), 2);
    EXPECT_EQ(ids, (std::vector<std::string>{"0", "1"}));
    memo.clear();
    fresh.GetMemo("1", &memo);
    EXPECT_EQ(memo, std::vector<std::string>(rows[2].begin() + 1, rows[2].end()));
    EXPECT_NE(readFile(folder / "User.xml").find("第二条"), std::string::npos);
    // The memo added earlier must be gone from the file as well, because ReplaceMemos does not
    // merge with what was there.
    EXPECT_EQ(readFile(folder / "User.xml").find("看好"), std::string::npos);
    fresh.ClearMemos();
    ids.clear();
    EXPECT_EQ(fresh.GetMemoIds(&ids), 0);
    EXPECT_EQ(fresh.UpdateComment("别名", 1), 1); // the other name of slot 3

    // A section without a storage must stay callable: these calls return 0 and do not touch a null
    // pointer.
    prefstore::CMxMemoData none(nullptr);
    EXPECT_EQ(none.ReplaceMemos(rows), 0);
    EXPECT_EQ(none.GetCommentList(&comments), 0);
    EXPECT_EQ(none.ChangeComment("x", 1), 0);
}

TEST_F(DisplaySections, DockWindowsAndGroups)
{
    const std::string user =
        R"(<root><AllDock><Quote><DockWnd name="x" panelName="y"/></Quote></AllDock>)"
        R"(<DockGroup name="B"><UserWnd name="行情" panelName="dock_quote_report" id="1" ActiveGroup="2" AccountKey="acc"/>)"
        R"(<UserWnd name="无号"/></DockGroup></root>)";
    prefstore::CMxDockMngCfg dock(open(3061, user));
    std::vector<std::string> names, panels;
    ASSERT_EQ(dock.GetQuoteDockWnds(&names, &panels), 3); // the overlay's AllDock changes nothing
    EXPECT_EQ(panels, (std::vector<std::string>{"dock_quote_report", "dock_quote_tech_analysis",
                                                "dock_quote_fenshi"}));
    names.clear();
    // A caller that needs just the names may pass a null list for the panels.
    EXPECT_EQ(dock.GetTradeDockWnds(&names, nullptr), 1);
    EXPECT_EQ(dock.SetDefaultGroup("B"), 0); // no layer has DefaultGroup
    EXPECT_EQ(dock.GetDefaultGroup(), "");

    std::vector<DockWndInfo*> windows;
    ASSERT_EQ(dock.GetDockGroup("B", &windows), 2);
    ASSERT_EQ(dock.GetDockGroup("B", &windows), 2); // replaced, not appended
    // The second window of the overlay has no id attribute, which is reported as -1.
    EXPECT_EQ(windows[1]->id, -1);
    EXPECT_EQ(dock.GetActiveGroup(1, "B"), 2);
    EXPECT_EQ(dock.GetActiveGroup(-1, "B"), 0);
    EXPECT_EQ(dock.GetAccountKey(1, "B"), "acc");
    dock.SetAccountKey(1, std::string(40, 'k'), "B");
    // The key field keeps 31 characters plus the terminating zero, so a key of 40 is shortened
    // without an error.
    EXPECT_EQ(dock.GetAccountKey(1, "B"), std::string(31, 'k'));
    dock.SetActiveGroup(1, 5, "B");
    EXPECT_EQ(dock.GetActiveGroup(1, "B"), 5);

    DockWndInfo one;
    prefstore::copyField(one.name, "分时");
    one.id = 7;
    std::vector<DockWndInfo*> list{&one};
    ASSERT_EQ(dock.SetDockGroup("A", &list), 1);
    names.clear();
    EXPECT_EQ(dock.GetDockGroupNames(&names), 2);
    // A new group goes behind the existing ones; the names are not sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
    ASSERT_EQ(dock.GetDockGroup("A", &windows), 1);
    EXPECT_STREQ(windows[0]->name, "分时");
    EXPECT_EQ(windows[0]->id, 7);

    char field[32];
    // Nine two-byte characters after 15 letters need 33 bytes, but 31 fit beside the terminator.
    // Eight characters fill it exactly, 15 + 16 = 31, and the ninth is dropped whole.
    prefstore::copyField(field, std::string(15, 'a') + "一二三四五六七八九");
    EXPECT_EQ(std::strlen(field), 31u); // 15 + 8 whole characters
}

TEST_F(DisplaySections, ChartLayoutsAreWrittenAndReadPaneByPane)
{
    std::string user = "u1";
    CConfigBase* positions = another(0, "", "KLinePositionLayout.xml");
    prefstore::CMxLinePositionCtrl section(positions, [&user] { return user; });
    std::vector<std::string> first{"A", "B"}, second{"C"}, third{"D"}, none;
    // A layout is written as a sequence. The third argument set to 1 starts a new one, each
    // AddRatio follows the pane it belongs to, and the fourth argument set to 1 finishes the
    // layout and writes the file.
    section.AddNames(2, &first, 1, 0);
    section.AddRatio(2, 0.6f);
    section.AddNames(2, &second, 0, 0);
    section.AddRatio(2, 0.2f);
    section.AddNames(2, &third, 0, 0);
    EXPECT_EQ(readFile(folder / "KLinePositionLayout.xml").find("POSCTROL"), std::string::npos);
    section.AddNames(2, &none, 0, 1); // the file is written now
    const std::string saved = readFile(folder / "KLinePositionLayout.xml");
    // Ratios are stored as text with three decimals, so 0.6 becomes 0.600.
    EXPECT_NE(saved.find(R"(ratio="0.600")"), std::string::npos);

    std::vector<std::string> names;
    // Reading mirrors writing: a 1 as third argument goes back to the first pane and a 0 moves on
    // to the next one. GetNextRatio has to follow the pane it belongs to, since the section keeps
    // the position between calls.
    EXPECT_EQ(section.GetNextNames(2, &names, 1), 2);
    EXPECT_EQ(names, first);
    EXPECT_FLOAT_EQ(section.GetNextRatio(2), 0.6f);
    std::vector<std::string> pane;
    EXPECT_EQ(section.GetNextNames(2, &pane, 0), 1);
    EXPECT_EQ(pane, second);
    EXPECT_FLOAT_EQ(section.GetNextRatio(2), 0.2f);
    pane.clear();
    section.GetNextNames(2, &pane, 0);
    EXPECT_EQ(pane, third);
    // No ratio was added after the last pane, so it reads as 0. One more step past the last pane
    // returns no names.
    EXPECT_EQ(section.GetNextRatio(2), 0.0f);
    pane.clear();
    EXPECT_EQ(section.GetNextNames(2, &pane, 0), 0);
    names.clear();
    EXPECT_EQ(section.GetNextNames(1, &names, 1), 0); // no intraday layout yet
    EXPECT_EQ(section.GetNextNames(3, &names, 1), 0);
    std::vector<std::string> replaced{"X"};
    // Both flags are set, so this single call starts and finishes a layout. It replaces the three
    // panes written before, and the first pane now has one name.
    section.AddNames(2, &replaced, 1, 1);
    names.clear();
    EXPECT_EQ(section.GetNextNames(2, &names, 1), 1);

    EXPECT_EQ(section.GetKLineShape(), "1");
    section.SetKLineShape("2");
    EXPECT_EQ(section.GetKLineShape(), "2");
    section.SetExchangeName("上证");
    EXPECT_EQ(section.GetExchangeName(), "上证");
    EXPECT_EQ(section.GetMoreKLineName(), "");
}

TEST_F(DisplaySections, ExrightTypesPerUserKeepTheOtherUsersEntries)
{
    std::string user = "u2";
    CConfigBase* positions = another(0, "", "KLinePositionLayout.xml");
    {
        TiXmlElement stored("ExrightType");
        // Entries are separated by "-", and a user and the type by ":". The entries "a:b:c" and
        // ":1" do not have the form user:type and are missing when the list is written again.
        stored.SetAttribute("value", "u1:2-u2:1-a:b:c-:1-");
        // InsertEndChild stores a copy of the element, so the local one may end with this block.
        positions->GetBaseNode(LAYER_USER)->InsertEndChild(stored);
    }
    prefstore::CMxLinePositionCtrl section(positions, [&user] { return user; });
    EXPECT_EQ(section.GetExrightType(), 1);
    // The section calls the supplied function for the current user on a read and does not keep the
    // name from its construction, so changing the captured variable is enough to switch users.
    user = "u1";
    EXPECT_EQ(section.GetExrightType(), 2);
    // A fresh section (nothing read yet) keeps the stored entries of the other users.
    prefstore::CMxLinePositionCtrl fresh(positions, [&user] { return user; });
    user = "u3";
    // This section has not read the stored list yet, so the setter has to do that first. Writing
    // straight away would reduce the value to u3:0 and lose the entries of u1 and u2.
    fresh.SetExrightType(0);
    EXPECT_EQ(positions->GetString("ExrightType", "value", "", "", "", LAYER_ALL), "u1:2-u2:1-u3:0");
    EXPECT_EQ(fresh.GetExrightType(), 0);
    user.clear();
    // Without a user name there is no entry to look up, and the type falls back to 1.
    EXPECT_EQ(fresh.GetExrightType(), 1);
}

// A damaged layout file is kept under a numbered name and named once to the user; the chart
// starts from its defaults and the next save writes a new file, never over a kept copy.
TEST_F(DisplaySections, ADamagedChartLayoutFileIsKeptAndNamedOnce)
{
    std::vector<std::string> boxes;
    // The responder answers the message box in place of a user and records its text. It refers to
    // the local boxes, so the earlier one has to be put back before this function can return.
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    const fs::path file = folder / "KLinePositionLayout.xml";
    // Two kinds of damage: a declaration with no root element, and a document that breaks off
    // inside a tag. The second round overwrites the good layout saved by the first, so it also
    // tests that the first kept copy survives.
    for (const char* damaged : {"<?xml version=\"1.0\" encoding=\"GB2312\"?>\n", "<root><POSCTROL><Chart"}) {
        std::ofstream(file, std::ios::binary) << damaged;
        prefstore::CMxLinePositionCtrl section(another(0, "", "KLinePositionLayout.xml"), [] { return std::string("u1"); });
        std::vector<std::string> names;
        EXPECT_EQ(section.GetNextNames(2, &names, 1), 0) << "the defaults";
        std::vector<std::string> pane{"A"}, none;
        section.AddNames(2, &pane, 1, 0);
        section.AddRatio(2, 0.5f);
        section.AddNames(2, &none, 0, 1); // written
    }
    // Restored before the ASSERT below, which leaves the function when it fails and would
    // otherwise leave the responder pointing at a destroyed vector.
    platform::setMessageBoxResponder(previous);
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("KLinePositionLayout.xml.broken-", 0) == 0)
            kept.push_back(readFile(entry.path()));
    // A directory is listed in no particular order. After sorting, the declaration comes first
    // because "?" sorts before "r".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"GB2312\"?>\n", "<root><POSCTROL><Chart"}));
    ASSERT_EQ(boxes.size(), 2u) << "each damaged file is named once";
    EXPECT_NE(boxes[0].find("KLinePositionLayout.xml"), std::string::npos) << boxes[0];
    EXPECT_NE(readFile(file).find("POSCTROL"), std::string::npos) << "the new layout is written";
}

TEST_F(DisplaySections, ReportTabGroupsWithSectorsAndWatchLists)
{
    bool ready = true;
    prefstore::TabSources sources;
    // Stands in for the sector source. Category 101001 gives the codes 1010011 and unknown; the
    // second has no name in the source below, so it must not become a tab.
    sources.sectors = [](int category, std::vector<common::CodeID>& sectors) {
        if (category == 101002)
            return false; // a failed answer: no sectors
        sectors = {common::CodeID(4, 4, std::to_string(category) + "1"),
                   common::CodeID(4, 4, "unknown")};
        return true;
    };
    sources.codeName = [](const common::CodeID& code, std::string& name) {
        if (code.code == "unknown")
            return false;
        name = "板块" + code.code;
        return true;
    };
    sources.watchListGroups = [&ready](std::vector<std::string>& groups) {
        if (!ready)
            return false;
        groups = {"默认分组", "自选1"};
        return true;
    };
    prefstore::CMxTabCfg tabs(open(3026), sources);
    TabGroupTable groups;
    std::vector<unsigned> selections;
    ASSERT_EQ(tabs.GetDefaultTabGroups(groups, selections), 8);
    EXPECT_EQ(selections, (std::vector<unsigned>{0, 0, 0, 1, 0, 0, 1, 0}));
    // The system sectors: three headings and the sectors the code properties know.
    const TabGroup& system = *groups[6];
    // Three headings plus one named sector for each of the two categories that answered make 5.
    // The failed category keeps its heading and adds nothing below it.
    ASSERT_EQ(system.size(), 5u);
    EXPECT_STREQ(system[0]->name, "地域板块");
    EXPECT_EQ(system[0]->childCount, 2);
    // The count covers both codes the source returned, including the one without a name, so it can
    // be larger than the number of sector tabs that follow the heading.
    EXPECT_STREQ(system[1]->name, "板块1010011");
    EXPECT_EQ(system[1]->pageType, 0x200);
    EXPECT_EQ(system[1]->pageTagType, 0x8200);
    EXPECT_EQ(system[1]->code, common::CodeID(4, 4, "1010011"));
    EXPECT_STREQ(system[2]->name, "概念板块");
    EXPECT_EQ(system[2]->childCount, 0);
    const TabGroup& watchLists = *groups[7];
    ASSERT_EQ(watchLists.size(), 2u);
    EXPECT_STREQ(watchLists[1]->name, "自选1");
    // Items of the document: hexadecimal page types, codes, markets.
    bool sawPageTag = false, sawCode = false;
    // The first six groups come from the document; 6 and 7 are the system sectors and the watch
    // lists checked above.
    for (size_t g = 0; g < 6; ++g)
        for (const TabItem* item : *groups[g]) {
            sawPageTag = sawPageTag || (item->pageType == 0x200 && item->pageTagType == 0x8100);
            sawCode = sawCode || item->code.code.size() > 0;
        }
    EXPECT_TRUE(sawPageTag);
    EXPECT_TRUE(sawCode);

    // A second read gives equal content in new records; the first ones stay readable.
    const TabItem* earlier = (*groups[0])[0];
    const std::string caption = earlier->name;
    TabGroupTable again;
    std::vector<unsigned> againSelections;
    // The callback refers to this variable, so the source fails from the next read on. The group
    // count must stay 8, with the last group empty, so that the selections still line up with the
    // groups.
    ready = false; // the watch-list manager is not ready
    ASSERT_EQ(tabs.GetDefaultTabGroups(again, againSelections), 8);
    EXPECT_NE((*again[0])[0], earlier);
    EXPECT_EQ(caption, earlier->name);
    EXPECT_TRUE(again[7]->empty());

    TabGroupTable user;
    std::vector<unsigned> userSelections;
    EXPECT_EQ(tabs.GetUserTabGroups(user, userSelections), 0);
}

TEST_F(DisplaySections, UserTabGroupsAreBuiltOnceAndCaptionsAreCut)
{
    const std::string user = "<root><Node name=\"我的\" defaultItem=\"1\"><Item id=\"3\" name=\"" +
                             std::string(600, 'n') +
                             R"(" Code="999006.OTHER.block" PageType="0200"><m market="600000.SH.stock"/><m market="bad"/></Item>)"
                             R"(<Item name="无码" Code="nodot"/></Node></root>)";
    // No sources are supplied, as groups from the user overlay are built from the document alone.
    prefstore::CMxTabCfg tabs(open(3026, user), {});
    TabGroupTable groups;
    std::vector<unsigned> selections;
    ASSERT_EQ(tabs.GetUserTabGroups(groups, selections), 1);
    EXPECT_EQ(selections, (std::vector<unsigned>{1}));
    const TabItem* item = (*groups[0])[0];
    EXPECT_EQ(std::strlen(item->name), 511u);
    EXPECT_EQ(item->code, common::CodeID(4, 6, "999006"));
    // The entry "bad" cannot be split into a code and a market. It still takes its place as a
    // default CodeID, so the positions match those in the document.
    ASSERT_EQ(item->markets.size(), 2u);
    EXPECT_EQ(item->markets[0], common::CodeID(0, 0, "600000"));
    EXPECT_EQ(item->markets[1], common::CodeID());
    EXPECT_EQ((*groups[0])[1]->code, common::CodeID());
    TabGroupTable again;
    tabs.GetUserTabGroups(again, selections);
    // User groups are kept after the first read. The default groups differ in this: they are built
    // anew on each read, with new records.
    EXPECT_EQ(again[0], groups[0]); // the same pointers
}

TEST_F(DisplaySections, TheDataCentreWatchListManagerNotReadyGivesNoWatchListTabs)
{
    // Prefstore is not loaded as a plug-in here: the watch-list manager starts uninitialised.
    prefstore::CMxTabCfg tabs(open(3026), prefstore::dataCentreTabSources());
    TabGroupTable groups;
    std::vector<unsigned> selections;
    ASSERT_EQ(tabs.GetDefaultTabGroups(groups, selections), 8);
    EXPECT_TRUE(groups[7]->empty());
    EXPECT_EQ(groups[6]->size(), 3u); // headings only: no sectors loaded
}

TEST_F(DisplaySections, TabJumpTargetsOfTheReportTabDocument)
{
    prefstore::CQuoteReportConfig shipped(open(3026));
    // The six items are expected in document order, as callers address them by index.
    ASSERT_EQ(shipped.GetCount(), 6);
    const char* const ids[] = {"stocka", "fund", "gem", "bond", "stiBlock", "index"};
    const char* const codes[] = {"999001", "999022", "999011", "999028", "999012", "999017"};
    for (int i = 0; i < 6; ++i) {
        IChangeTabItemInfo* item = shipped.GetItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->GetId(), ids[i]);
        EXPECT_EQ(item->GetType(), 0);
        ASSERT_EQ(item->GetCodeCount(), 1);
        EXPECT_EQ(item->GetCode(0), common::CodeID(4, 6, codes[i]));
        EXPECT_NE(item->GetCodes(), nullptr);
    }
    EXPECT_EQ(shipped.GetItem(6), nullptr);
    EXPECT_EQ(shipped.GetItem(-1), nullptr);

    const std::string user =
        R"(<root><QuoteReportConfig><ChangeTabCurItemConfig>)"
        R"(<item><market>600000.SH</market><type>market</type><id>early</id></item>)"
        R"(<item><type>market</type><id>gaps</id><market>600000.SH,,000001.SZ.index</market></item>)"
        R"(<item><type>block</type><block>半导体</block></item><item><type>odd</type><odd>x</odd></item>)"
        R"(</ChangeTabCurItemConfig></QuoteReportConfig></root>)";
    prefstore::CQuoteReportConfig mine(open(3026, user));
    // The four items of the overlay replace the six of the document. The item with an unknown type
    // is kept and reported as type -1.
    ASSERT_EQ(mine.GetCount(), 4);
    EXPECT_STREQ(mine.GetItem(0)->GetValue(), ""); // the value came before the type
    EXPECT_EQ(mine.GetItem(0)->GetCodes(), nullptr);
    // The list "600000.SH,,000001.SZ.index" gives three codes. The empty part between the commas
    // becomes a default CodeID, so the last code stays at index 2.
    ASSERT_EQ(mine.GetItem(1)->GetCodeCount(), 3);
    EXPECT_EQ(mine.GetItem(1)->GetCode(1), common::CodeID());
    EXPECT_EQ(mine.GetItem(1)->GetCode(2), common::CodeID(2, 1, "000001"));
    // An index past the end also returns a default CodeID, which looks just like the gap at index
    // 1. GetCodeCount is what tells them apart.
    EXPECT_EQ(mine.GetItem(1)->GetCode(3), common::CodeID());
    EXPECT_EQ(mine.GetItem(2)->GetType(), 1);
    EXPECT_STREQ(mine.GetItem(2)->GetValue(), "半导体");
    EXPECT_EQ(mine.GetItem(2)->GetCodeCount(), 0);
    EXPECT_EQ(mine.GetItem(3)->GetType(), -1);

    language.documents[3026] = "<root/>";
    prefstore::CQuoteReportConfig empty(open(3026));
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(DisplaySections, ATraditionalSystemSeesBig5AndDocumentsKeepGbk)
{
    // The override has to be in place before the sections below are built and read, as it decides
    // which encoding they hand out.
    util::overrideTraditionalChineseSystem(true);
    auto big5 = [](const char* gbk) {
        std::string out;
        GbkToBig5(gbk, out);
        return out;
    };
    {
        prefstore::CMxMemoData memos(open(3095));
        std::vector<std::string> comments;
        ASSERT_EQ(memos.GetCommentList(&comments), 5);
        EXPECT_EQ(comments[0], big5("机构买入"));
    }
    prefstore::CMxColumnProperty columns(another(3024, "", "ReportColumnUser.xml"),
                                         another(3025, "", "DispColumnUser.xml"),
                                         another(0, "", ""));
    std::vector<std::string> groups;
    columns.GetColumnGroups(&groups);
    EXPECT_EQ(groups[0], big5("基本行情字段"));
    // A caller's Big5 group name goes back to GBK before it meets the documents.
    EXPECT_NE(columns.GetGroupColumns(groups[0]), nullptr);
    std::vector<unsigned>* set = nullptr;
    // The same 50 values as on a system without the override: the group name given in Big5 finds
    // the set stored under its GBK name.
    EXPECT_EQ(columns.GetDispColumns("default", big5("行情"), &set), 50);
    // The override is not part of the fixture and would outlast this test, so it is withdrawn for
    // the tests that follow in the same process.
    util::overrideTraditionalChineseSystem(std::nullopt);
}

} // namespace
