// The K-line tab section (slot 15) on the shipped document 3095: indicator groups, templates,
// saves into the user overlay, display settings, the period menu and the intervals; the
// template upload against the HTTP peer's template service.
#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "TemplatePeer.h"
#include "TestPaths.h"
#include "sections/CMxKLineTab.h"

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the K-line tab section over a configuration storage whose default layer is the source
// tree's 3095 document, served from memory, and whose user layer is a file in a temporary folder.
// The fixture prepares the document and folder, and open() builds the storage and then the section
// on top of it. The tests change settings through the section, then check both what it answers
// from its cache and what text reached the user file. The last two tests cover the template
// address: uploads to a local HTTP peer, and the queued address task against the section's
// lifetime.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class KLineTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep the folders of parallel runs and of different tests apart;
        // the removal below clears one left by an earlier process with the same id.
        folder = fs::temp_directory_path() /
                 ("qv-klinetab-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string text = readFile(fs::path(testpaths::sourceFolder("/lang/resources/xml")) /
                                    "3095-techkline.xml");
        const std::string declared = "encoding=\"GB2312\"";
        // Only the declared encoding changes, in the memory copy; the other bytes stay. The exact
        // declaration must be present: if the file is missing or worded differently, find gives
        // npos and replace throws out_of_range, ending SetUp.
        text.replace(text.find(declared), declared.size(), "encoding=\"UTF-8\"");
        language.documents[3095] = text;
        prefstore::setLanguageLibrary(&language);
    }
    void TearDown() override
    {
        // The section was built on the raw storage pointer, so it goes first. The language library
        // is unset last, before the fixture's own language member is destroyed.
        section.reset();
        storage.reset();
        prefstore::setLanguageLibrary(nullptr);
        fs::remove_all(folder);
    }
    prefstore::CMxKLineTab& open(prefstore::KLineTabServices services = {},
                                 const std::string& userText = "")
    {
        // A repeated open() in one test drops the old pair in the same order as TearDown, so no
        // section is left holding a freed storage.
        section.reset();
        storage.reset();
        if (!userText.empty())
            std::ofstream(folder / "TechKLineUser.xml", std::ios::binary) << userText;
        storage = std::make_unique<CConfigBase>();
        storage->Init(3095, "", (folder / "TechKLineUser.xml").string(), 0);
        // Overrides the caller's choice: sections made here never queue the address task. A test
        // that needs it builds the section itself.
        services.queueAddressTask = false;
        if (!services.templateAddress)
            services.templateAddress = [] { return std::string("http://127.0.0.1:9"); };
        section = std::make_unique<prefstore::CMxKLineTab>(storage.get(), services);
        return *section;
    }
    fs::path folder;
    FixtureLanguage language;
    std::unique_ptr<CConfigBase> storage;
    std::unique_ptr<prefstore::CMxKLineTab> section;
};

TEST_F(KLineTab, IndicatorGroupsAndTemplatesFromTheShippedDefault)
{
    auto& tab = open();
    EXPECT_EQ(tab.GetDefaultGroup(), "指标");
    EXPECT_EQ(tab.GetIndexGroupCount(2), 1);
    EXPECT_EQ(tab.GetIndexGroupCount(1), INT_MAX); // no FenShiIndex anywhere
    EXPECT_EQ(tab.GetIndexGroupName(0, 2), "指标");
    std::vector<TechIndex*> indexes;
    ASSERT_EQ(tab.GetIndexList(0, 2, &indexes), 32);
    EXPECT_STREQ(indexes[0]->name, "资金监控");
    EXPECT_EQ(indexes[0]->line_type, 16);
    // The bar's two fixed tabs end the list.
    EXPECT_STREQ(indexes[30]->name, "更多指标");
    EXPECT_STREQ(indexes.back()->name, "保存模板");
    EXPECT_EQ(indexes.back()->index_type, 0);
    EXPECT_EQ(tab.GetIndexList(0, 2, &indexes), 32);
    ASSERT_EQ(indexes.size(), 64u);
    EXPECT_EQ(indexes[32], indexes[0]); // the same records, appended again
    std::vector<TechIndex*> none;
    EXPECT_EQ(tab.GetIndexList(1, 2, &none), 0);

    EXPECT_EQ(tab.GetTempleteGroupCount(2), 2);
    EXPECT_EQ(tab.GetTempleteGroupName(1), "");
    EXPECT_EQ(tab.GetTempleteOffset(2), 0);
    std::vector<TechTemplete*> templetes;
    ASSERT_EQ(tab.GetTempleteList(0, 2, &templetes), 7);
    EXPECT_STREQ(templetes[0]->name, "缺省");
    EXPECT_DOUBLE_EQ(templetes[6]->raito, 0.2);
    // The offset for 2 was 0 before the list was read; now it is 17, the 10 answered for 3 plus
    // the 7 templates just listed.
    EXPECT_EQ(tab.GetTempleteOffset(2), 17);
    EXPECT_EQ(tab.GetTempleteOffset(3), 10);
}

TEST_F(KLineTab, SavesWriteTheOverlayAndKeepTheCache)
{
    auto& tab = open();
    std::vector<TechIndex*> indexes;
    tab.GetIndexList(0, 2, &indexes);
    std::vector<TechIndex*> three{indexes[2], indexes[1], indexes[0]};
    // Copied as a string before the save, so the later comparison does not depend on what saving
    // does to the record.
    const std::string firstName = indexes[2]->name;
    ASSERT_EQ(tab.SaveIndexList(0, 2, &three), 3);
    // The 32 listed records less the 3 kept leave 29 spare.
    EXPECT_EQ(tab.spareIndexCount(), 29u);
    std::vector<TechIndex*> again;
    ASSERT_EQ(tab.GetIndexList(0, 2, &again), 3);
    EXPECT_EQ(again[0]->name, firstName);
    tab.Save();
    const std::string saved = readFile(folder / "TechKLineUser.xml");
    EXPECT_NE(saved.find(R"(<Index count="1")"), std::string::npos);

    // No count in any layer: the rewrite writes the groups there are, not 2147483647.
    std::vector<TechIndex*> fenshi;
    EXPECT_EQ(tab.SaveIndexList(0, 1, &fenshi), 0);
    EXPECT_EQ(tab.GetIndexGroupCount(1), 0);

    std::vector<TechTemplete*> templetes;
    tab.GetTempleteList(0, 2, &templetes);
    // The change is made on a copy, so the cached record stays as it was and the 0.333 read back
    // below can only have come through SaveTempleteList.
    TechTemplete third = *templetes[0];
    third.raito = 0.333;
    std::vector<TechTemplete*> list{&third};
    ASSERT_EQ(tab.SaveTempleteList(0, 2, &list), 1);
    EXPECT_EQ(tab.lastUpload(), 0); // no union marks: nothing sent
    tab.Save();
    // The file holds the ratio with one decimal, 0.333 becoming 0.3, while the cache keeps the
    // full value until the document is read again.
    EXPECT_NE(readFile(folder / "TechKLineUser.xml").find(R"(raito="0.3")"), std::string::npos);
    std::vector<TechTemplete*> cached;
    tab.GetTempleteList(0, 2, &cached);
    EXPECT_DOUBLE_EQ(cached[0]->raito, 0.333);
}

TEST_F(KLineTab, DisplaySettingsPeriodMenuAndIntervals)
{
    auto& tab = open();
    int type = -1, value = -1;
    tab.GetMultiDayLine(&type, &value);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(value, 10);
    uint16_t second = 2, third = 3;
    int maxValue = -1;
    EXPECT_EQ(tab.GetMultiDayParam(&second, &value, &maxValue), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(maxValue, 0);
    EXPECT_EQ(tab.GetMultiDayParam(&third, &value, &maxValue), 0);
    const int newType = 2, newValue = 5;
    // No Save() call is needed here: the setter has written the file by the time it is read. The
    // type 2 entry takes the value 5 and keeps its maximum of 0, and the type 1 entry stays in the
    // file with 10 and 1000.
    tab.SetMultiDayLine(&newType, &newValue);
    const std::string saved = readFile(folder / "TechKLineUser.xml");
    EXPECT_NE(saved.find(R"(type="2" value="5" max_value="0")"), std::string::npos);
    EXPECT_NE(saved.find(R"(type="1" value="10" max_value="1000")"), std::string::npos);
    EXPECT_EQ(tab.GetMultiSetFirst(), 1);
    tab.SetMultiSetFirst(0);
    EXPECT_NE(readFile(folder / "TechKLineUser.xml").find(R"(<MultiSetFirst value="0")"), std::string::npos);

    EXPECT_EQ(tab.GetMultiBase(), 2);
    tab.SetMultiBase(3);
    EXPECT_EQ(tab.GetMultiBase(), 3);
    EXPECT_EQ(tab.GetFenShiAveragePrice(), 1);
    EXPECT_EQ(tab.GetCursorFollow(), 1);
    EXPECT_EQ(tab.GetInfoCursorDisplay(), 0);
    EXPECT_EQ(tab.IsKLineYAxisLeft(), 0);
    EXPECT_EQ(tab.GetFenShiCallauction(), 1);
    tab.SetFenShiCallauction(0);
    EXPECT_EQ(tab.GetFenShiCallauction(), 0);

    std::vector<CPeriodMenuInfo*> menu;
    ASSERT_EQ(tab.GetPeriodMenu(&menu), 15);
    EXPECT_EQ(menu[0]->id, 32772);
    EXPECT_EQ(menu[0]->name, "分时走势\tF5");
    EXPECT_EQ(menu[1]->id, -1);
    EXPECT_EQ(menu[1]->name, "");
    // The user-defined period ends the menu, as in the chart period menu of the language library.
    EXPECT_EQ(menu[14]->id, 32868);
    EXPECT_EQ(menu[14]->name, "多日线(&U)");
    // A second call appends the cached entries again and answers their count.
    EXPECT_EQ(tab.GetPeriodMenu(&menu), 15);
    EXPECT_EQ(menu.size(), 30u);
    EXPECT_EQ(menu[15], menu[0]);

    tab.LoadTechIntervalBg(0, 0, "", 0);
    // Asserted rather than expected, because at() below throws if the key is absent; the size
    // check likewise guards the indexing in the loop.
    ASSERT_EQ(tab.intervals().count(0x3100), 1u);
    const auto& times = tab.intervals().at(0x3100);
    ASSERT_EQ(times.size(), 4u);
    const std::pair<short, short> expected[] = {{595, 600}, {655, 660}, {835, 840}, {895, 900}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(times[i].begin, expected[i].first);
        EXPECT_EQ(times[i].end, expected[i].second);
    }

    EXPECT_FALSE(tab.IsGapDisplay(0));
    tab.SetGapDisplay(5, 1);
    EXPECT_TRUE(tab.IsGapDisplay(2));
    EXPECT_FALSE(tab.IsMarketIndustryDisplay(4));
    tab.SetTempleteMenuDisplay(2, "1");
    EXPECT_EQ(tab.GetTempleteMenuDisplay(2), "1");
    EXPECT_EQ(tab.GetTempleteMenuDisplay(1), "");
}

TEST_F(KLineTab, UnionMarkedTemplatesAreUploadedAndARefusalIsLogged)
{
    peerkit::HttpPeer peer;
    auto service = peerselfblock::setupTemplatePeer(peer);
    ASSERT_TRUE(peer.start().success);
    prefstore::KLineTabServices services;
    const std::string base = peer.baseUrl() + "/bussmacd";
    // The address is captured by value, so the callback does not depend on the local string.
    services.templateAddress = [base] { return base; };
    auto& tab = open(services);
    EXPECT_EQ(tab.templateAddress(), base);
    std::vector<TechTemplete*> templetes;
    tab.GetTempleteList(0, 2, &templetes);
    std::vector<TechTemplete> copies;
    for (TechTemplete* record : templetes)
        copies.push_back(*record);
    // Seven shipped templates become ten, the last three being copies of the seventh, so indexes 7
    // and 9 exist to be marked.
    copies.resize(10, copies.back());
    copies[7].myunion = 1;
    copies[9].myunion = 1;
    std::vector<TechTemplete*> list;
    // Pointers are taken only after the resize, which may move the elements.
    for (TechTemplete& record : copies)
        list.push_back(&record);
    ASSERT_EQ(tab.SaveTempleteList(0, 2, &list), 10);
    EXPECT_EQ(tab.lastUpload(), 1);
    // Both marked templates travel in one request. The ids follow the position in the list: 20011
    // for index 0, so index 7 gives 20018 and index 9 gives 20020, and the unmarked first template
    // must not appear.
    ASSERT_EQ(service->bodies().size(), 1u);
    const std::string body = service->bodies()[0];
    EXPECT_NE(body.find(R"("id":"20018")"), std::string::npos);
    EXPECT_NE(body.find(R"("id":"20020")"), std::string::npos);
    EXPECT_EQ(body.find(R"("id":"20011")"), std::string::npos);
    EXPECT_NE(body.find(R"("tempInfoFlag":1)"), std::string::npos);

    service->setRefuse(true);
    ASSERT_EQ(tab.SaveTempleteList(0, 2, &list), 10); // the local save stands
    EXPECT_EQ(tab.lastUpload(), -1);
    // A stopped peer is the second kind of failure: again the save returns 10 and the upload
    // result is -1.
    peer.stop();
    EXPECT_EQ(tab.SaveTempleteList(0, 2, &list), 10);
    EXPECT_EQ(tab.lastUpload(), -1);
}

TEST_F(KLineTab, TheAddressTaskRunsOnThePoolAndNeverAfterTheSectionEnds)
{
    // Built by hand because open() turns the address task off. The storage is a fixture member and
    // so outlives every section made below.
    storage = std::make_unique<CConfigBase>();
    storage->Init(3095, "", (folder / "TechKLineUser.xml").string(), 0);
    std::mutex mutex;
    std::condition_variable asked;
    int calls = 0;
    prefstore::KLineTabServices services;
    // Runs on a pool thread and refers to this test's locals, which is why no call may come after
    // the test returns. The counter changes only under the mutex.
    services.templateAddress = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
        asked.notify_all();
        return std::string("http://127.0.0.1:9/bussmacd");
    };
    {
        prefstore::CMxKLineTab queued(storage.get(), services);
        // Declared after the section, so the lock is released before the section's destructor
        // runs; otherwise a destructor waiting for a task that needs this mutex could never
        // finish. The predicate is tested before waiting, so a call that came earlier is not
        // missed.
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(asked.wait_for(lock, std::chrono::seconds(20), [&] { return calls == 1; }));
    }
    // Sections that end at once: each task is withdrawn or waited for, none runs later.
    for (int i = 0; i < 50; ++i)
        prefstore::CMxKLineTab shortLived(storage.get(), services);
    std::lock_guard<std::mutex> lock(mutex);
    // At most one call for each section, 1 + 50 = 51. It is an upper bound because a withdrawn
    // task never asks for the address.
    EXPECT_LE(calls, 51);
}

} // namespace
