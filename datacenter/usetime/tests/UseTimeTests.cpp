// The usage-time recorder on a hand-set clock and a temporary program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <map>
#include <set>

#include "LogCapture.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "platform/sys/FileSystem.h"
#include "usetime/UpdateUseTimeServer.h"

using feedstore::CUpdateUseTimeServer;

namespace {

// Supplies the recorder's surroundings, set by hand from each test. The service functions capture
// this, so a copied or moved Harness would leave its recorder reading the old object. The recorder
// is the last member and is therefore destroyed first, while the folder, the clock and the reports
// its functions use still exist.
struct Harness {
    Harness()
    {
        std::filesystem::create_directories(folder.path() / "system/kwoconfig");
        feedstore::UseTimeServices services;
        services.nowSeconds = [this] { return now; };
        services.today = [this] { return today; };
        services.userId = [this] { return user; };
        services.programFolder = [this] { return folder.path().string(); };
        services.report = [this](const std::vector<std::string>& values) { reports.push_back(values); };
        // Registration is just counted and no thread is started: a pass happens when a test calls
        // doMaintainTask, so the results do not depend on timing.
        services.addMaintainTask = [this](IMaintainTask*) { ++added; };
        services.removeMaintainTask = [this](IMaintainTask*) { ++removed; };
        services.writeFile = [this](const std::string& path, const std::string& bytes) {
            if (breakWrites)
                return false; // broken before the rename: the old file stays
            return platform::sys::writeFileAtomic(path, bytes);
        };
        services.readFile = [](const std::string& path, std::string& bytes) {
            return platform::sys::readWholeFile(path, bytes);
        };
        recorder = std::make_shared<CUpdateUseTimeServer>(std::move(services));
    }
    std::string file(const std::string& name) const
    {
        return (folder.path() / "system/kwoconfig" / name).string();
    }
    void writeUsage(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(platform::sys::writeFileAtomic(file(name), text));
    }
    std::string read(const std::string& name) const
    {
        std::string bytes;
        platform::sys::readWholeFile(file(name), bytes);
        return bytes;
    }
    // Passes of the maintenance thread every 30 s over the given minutes.
    void run(int minutes)
    {
        // Two passes of 30 s make a minute, and the clock moves before the pass, so run(9) makes
        // 18 passes and the last one sees the full 540 s.
        for (int i = 0; i < minutes * 2; ++i) {
            now += 30;
            recorder->doMaintainTask();
        }
    }
    // Date and count as the file holds them, whether or not the recorder accepted them. The parse
    // result is dropped; a file that is no usage record is expected to show as an empty date and
    // "0".
    std::vector<std::string> stored(const std::string& name) const
    {
        std::string date;
        int duration = 0;
        bool ours = false;
        feedstore::parseUsageFile(read(name), date, duration, ours);
        return {date, std::to_string(duration)};
    }

    TestFolder folder;
    int64_t now = 1000000;
    std::string today = "2026-12-17";
    std::string user = "alice";
    std::vector<std::vector<std::string>> reports;
    int added = 0, removed = 0;
    bool breakWrites = false;
    std::shared_ptr<CUpdateUseTimeServer> recorder;
};

using Values = std::vector<std::string>;

} // namespace

TEST(UseTimeTest, CountContinuesAndReportsEveryHalfHour)
{
    Harness h;
    // Reports follow the day's total, not the time since the start: 3000 s stored plus 540 s
    // counted gives 3540 and no report, and the tenth minute reaches 3600, a multiple of 1800.
    // Thirty more minutes reach 5400.
    h.writeUsage("alice.xml", "<root><Item usedate=\"2026-12-17\" duration=\"3000\"/></root>");
    h.recorder->start();
    EXPECT_EQ(h.added, 1);
    EXPECT_EQ(h.recorder->duration(), 3000);
    h.recorder->doMaintainTask(); // the first pass only starts the minute
    h.run(9);
    EXPECT_TRUE(h.reports.empty());
    EXPECT_EQ(h.stored("alice.xml"), (Values{"2026-12-17", "3540"}));
    h.run(1);
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_EQ(h.reports[0], (Values{"alice", "2026-12-17", "3600"}));
    h.run(30);
    ASSERT_EQ(h.reports.size(), 2u);
    EXPECT_EQ(h.reports[1][2], "5400");
    // Closing reports the day's count once; the file stays as last written.
    std::string before = h.read("alice.xml");
    // The second stop must not report again, though it does call removeMaintainTask again, hence
    // two removals for one registration.
    h.recorder->stop();
    h.recorder->stop();
    ASSERT_EQ(h.reports.size(), 3u);
    EXPECT_EQ(h.reports[2], (Values{"alice", "2026-12-17", "5400"}));
    EXPECT_EQ(h.removed, 2);
    EXPECT_EQ(h.read("alice.xml"), before);
}

TEST(UseTimeTest, StoredFilesAtStart)
{
    struct Case {
        const char* content; // null: no file
        int duration;
        Values report;       // empty: none
        Values storedAfter;
    };
    // With today at 2026-12-17, the record of 2026-12-15 is reported as 720 s for its own day and
    // then replaced by a zero count. The negative count becomes 0 in memory while the file keeps
    // -60, so loading that record of the same day writes nothing. An empty date keeps its 120 s,
    // with no report and no rewrite.
    const Case cases[] = {
        {nullptr, 0, {}, {"2026-12-17", "0"}},
        {"<root><Item usedate=\"2026-12-15\" duration=\"720\"/></root>", 0,
         {"alice", "2026-12-15", "720"}, {"2026-12-17", "0"}},
        {"<root><Item usedate=\"2026-12-17\" duration=\"-60\"/></root>", 0, {}, {"2026-12-17", "-60"}},
        {"<root><Item usedate=\"2026-12-17\" duration=\"abc\"/></root>", 0, {}, {"2026-12-17", "0"}},
        {"<root><Item usedate=\"2026-12-17\" duration=\"1e999\"/></root>", 0, {}, {"2026-12-17", "0"}},
        {"<root><Item usedate=\"\" duration=\"120\"/></root>", 120, {}, {"", "120"}},
        // No usage record: never rewritten, nothing counted.
        {"<root/>", 0, {}, {"", "0"}},
        {"<root><Item", 0, {}, {"", "0"}},
    };
    // A count that does not read is kept under a numbered name (named in the log) before the
    // new record replaces it.
    const std::set<std::string> damagedCounts = {"<root><Item usedate=\"2026-12-17\" duration=\"abc\"/></root>",
                                                 "<root><Item usedate=\"2026-12-17\" duration=\"1e999\"/></root>"};
    for (const Case& c : cases) {
        // A new folder and recorder for each case, so a numbered copy found below comes from this
        // case's file.
        Harness h;
        if (c.content)
            h.writeUsage("alice.xml", c.content);
        LogCapture logs;
        h.recorder->start();
        EXPECT_EQ(h.recorder->duration(), c.duration) << (c.content ? c.content : "no file");
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(h.folder.path() / "system/kwoconfig"))
            if (entry.path().filename().string().rfind("alice.xml.broken-", 0) == 0)
                kept.push_back(h.read(entry.path().filename().string()));
        // The null test has to come first: count builds a std::string from the pointer, which is
        // undefined for null.
        const bool damaged = c.content && damagedCounts.count(c.content);
        EXPECT_EQ(kept, damaged ? std::vector<std::string>{c.content} : std::vector<std::string>{});
        if (damaged) {
            EXPECT_NE(logs.text().find("alice.xml.broken-"), std::string::npos) << logs.text();
        }
        if (c.report.empty())
            EXPECT_TRUE(h.reports.empty()) << (c.content ? c.content : "no file");
        else
            EXPECT_EQ(h.reports, (std::vector<Values>{c.report}));
        EXPECT_EQ(h.stored("alice.xml"), c.storedAfter) << (c.content ? c.content : "no file");
    }
}

TEST(UseTimeTest, DayChangeMinuteCountsForTheFinishedDay)
{
    Harness h;
    h.recorder->start();
    h.recorder->doMaintainTask();
    h.run(5);
    h.today = "2026-12-18";
    // Five minutes made 300 s under the old date. The sixth passes after today has changed, yet it
    // is still credited to 2026-12-17: 300 + 60 = 360 is reported, and the new day's record starts
    // at 0. The next minute stores 60, so no minute is counted twice.
    h.run(1);
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_EQ(h.reports[0], (Values{"alice", "2026-12-17", "360"}));
    EXPECT_EQ(h.recorder->useDate(), "2026-12-18");
    EXPECT_EQ(h.stored("alice.xml"), (Values{"2026-12-18", "0"}));
    h.run(1);
    EXPECT_EQ(h.stored("alice.xml"), (Values{"2026-12-18", "60"}));
}

TEST(UseTimeTest, NobodyLoggedInAndUnsafeIds)
{
    Harness h;
    h.user = "";
    h.recorder->start();
    // Six passes without an account must neither create a file nor report, and their three minutes
    // are not carried over to the next login, whose record starts at 0.
    h.run(3);
    EXPECT_TRUE(h.reports.empty());
    EXPECT_TRUE(std::filesystem::is_empty(h.folder.path() / "system/kwoconfig"));
    // Logging in later: the next pass loads the record and counting begins.
    h.user = "bob";
    h.recorder->doMaintainTask();
    EXPECT_EQ(h.recorder->usageFile(), h.file("bob.xml"));
    EXPECT_EQ(h.stored("bob.xml"), (Values{"2026-12-17", "0"}));

}

// Every file under the program folder with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    // Keyed by the path relative to the folder, so comparing two maps shows a file that was added,
    // removed or renamed as well as changed bytes. Empty directories are not seen.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::string bytes;
            platform::sys::readWholeFile(entry.path().string(), bytes);
            files[std::filesystem::relative(entry.path(), folder).string()] = bytes;
        }
    return files;
}

// The shipped configuration documents beside user overlays and records of another kind: no
// user id writes any of them, or anything else, and none counts.
TEST(UseTimeTest, NoUserIdChangesAConfigurationFile)
{
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(testpaths::sourceFolder()) / "config/dist/kwoconfig";
    struct Case {
        std::string id;
        std::string file; // non-empty: an existing file of that name (besides the shipped ones)
        std::string content;
    };
    // Shares the record's root and element name but has no usedate or duration, so a check of the
    // root alone would take it for a usage file and let it be overwritten.
    const std::string rootedConfig = "<root><Item name=\"x\" value=\"1\"/></root>";
    // Three kinds of refusal meet here: configuration names in any case or with the "User" ending,
    // even when no such file exists; ids with separators, dots, spaces, non-ASCII bytes or 300
    // characters; and plain ids whose existing file is not a usage record, such as dave's with its
    // second Item.
    const Case cases[] = {
        {"ServerConfig", "ServerConfig.xml", "<root><Quote/></root>"},
        {"ZelSystem", "", ""},
        {"formula", "", ""},
        {"serverconfig", "", ""},
        {"ZelSystemUser", "ZelSystemUser.xml", "<root><Item usedate=\"1\" duration=\"2\"/></root>"},
        {"KeyboardUser", "", ""}, // not written yet, still a configuration name
        {"9002User", "", ""},
        {"../x", "", ""},
        {"a/b", "", ""},
        {"..", "", ""},
        {"a b", "", ""},
        {"\xC3\xFB\xD7\xD6", "", ""}, // GBK
        {std::string(300, 'a'), "", ""},
        {"carol", "carol.xml", rootedConfig}, // root "root", but no usage record
        {"dave", "dave.xml", "<root><Item usedate=\"2026-12-17\" duration=\"60\"/><Item/></root>"},
        {"erin", "erin.xml", "<config><Url value=\"https://example.invalid\"/></config>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.substr(0, 40));
        Harness h;
        const fs::path config = h.folder.path() / "system/kwoconfig";
        // The order matters: shipped files first, ServerConfig.xml over them, then the case's own
        // file, so that its content wins. The snapshot is taken after these copies because it is
        // the state that must survive.
        fs::copy(shipped, config, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(testpaths::sourceFolder()) / "datacenter/dist/ServerConfig.xml",
                      config / "ServerConfig.xml", fs::copy_options::overwrite_existing);
        if (!c.file.empty())
            h.writeUsage(c.file, c.content);
        const auto before = snapshot(h.folder.path());
        LogCapture logs;
        h.user = c.id;
        h.recorder->start();
        h.recorder->doMaintainTask();
        // 31 minutes is 1860 s, past the first report at 1800, so an account that was counted
        // after all would show up in the reports.
        h.run(31);
        h.recorder->stop();
        EXPECT_EQ(snapshot(h.folder.path()), before);
        EXPECT_TRUE(h.reports.empty());
        EXPECT_EQ(h.recorder->duration(), 0);
        EXPECT_EQ(h.recorder->usageFile(), "");
        // The start and the 63 passes meet the same refused id, and a single log entry must cover
        // them.
        EXPECT_EQ(logs.count("CUpdateUseTimeServer::loadRecord"), 1u) << logs.text();
    }
    // The next account of a plain id counts as usual, in a file of its own.
    Harness h;
    h.user = "carol";
    h.writeUsage("carol.xml", rootedConfig);
    h.recorder->start();
    h.user = "10001";
    h.recorder->doMaintainTask();
    EXPECT_EQ(h.recorder->usageFile(), h.file("10001.xml"));
    EXPECT_EQ(h.read("carol.xml"), rootedConfig);
}

TEST(UseTimeTest, BrokenWriteLeavesTheOldFile)
{
    Harness h;
    h.writeUsage("alice.xml", "<root><Item usedate=\"2026-12-17\" duration=\"120\"/></root>");
    h.recorder->start();
    h.recorder->doMaintainTask();
    h.breakWrites = true;
    // Both minutes fail to save: memory goes from 120 to 240 while the file stays at 120. The next
    // write that works stores the whole count, 120 + 180 = 300, so a failed save loses no time
    // once a later one succeeds.
    h.run(2);
    EXPECT_EQ(h.stored("alice.xml"), (Values{"2026-12-17", "120"}));
    EXPECT_EQ(h.recorder->duration(), 240); // counting goes on
    h.breakWrites = false;
    h.run(1);
    EXPECT_EQ(h.stored("alice.xml"), (Values{"2026-12-17", "300"}));
}

// The recorder's first save of an account cut off before its rename: its temporary is the only
// copy of the count, taken when it is a whole record, else kept and named in the log; none stays.
TEST(UseTimeTest, ACutOffFirstSaveIsTakenWhenWholeElseKeptAndNamed)
{
    const struct {
        const char* temporary;
        int duration;
        bool kept;
    } cases[] = {
        {"<root><Item usedate=\"2026-12-17\" duration=\"600\"/></root>", 600, false},
        {"<root><Item usedate=\"2026-12-17\" dura", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temporary);
        Harness h;
        // Written by this process as an earlier run would have left it.
        const std::string leftover = "alice.xml.tmp" + std::to_string(::getpid()) + "_3";
        h.writeUsage(leftover, c.temporary);
        LogCapture logs;
        h.recorder->start();
        EXPECT_EQ(h.recorder->duration(), c.duration);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(h.folder.path() / "system/kwoconfig"))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order. Sorting puts alice.xml first, since it is a
        // prefix of the kept file's name.
        std::sort(names.begin(), names.end());
        // Has to be an ASSERT, because names[1] is read below when a kept copy is expected.
        ASSERT_EQ(names.size(), c.kept ? 2u : 1u) << "a temporary stays";
        EXPECT_EQ(names[0], "alice.xml");
        if (c.kept) {
            EXPECT_EQ(names[1].rfind("alice.xml.unfinished-", 0), 0u) << names[1];
            EXPECT_EQ(h.read(names[1]), c.temporary);
            EXPECT_NE(logs.text().find(names[1]), std::string::npos) << logs.text();
        }
    }
}
