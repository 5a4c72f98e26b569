// The brokers' trading programmes: "TradeDownList.xml" read into records (shared path, digests,
// pinyin keys), and what "OpenTrade" starts, refuses or repairs; one real start of a recording
// stand-in programme.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "trade/TradeLaunch.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace tradelaunchtest {

using namespace tools;

namespace {

// The tests address these items by position, programs[0] to programs[5], so a new item belongs at
// the end. 长江证券 stands under stock with cell 5 and under futures with cell 11, which makes the
// name alone ambiguous and forces a lookup by type and name.
const char* const kList = R"(<?xml version="1.0" encoding="GB2312"?>
<Trade>
  <QuorvinTrade value="trade/shared/qtrade"/>
  <List type="stock">
    <Item value="长江证券" programName="cj.exe" cellID="5"><FilePath value="QuorvinTrade"/></Item>
    <Item value="海通证券" programName="ht.exe" cellID="7">
      <Download value="https://a.example/ht.exe" sha256="ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789"/>
      <Download value="https://b.example/ht.exe" sha256="not-a-digest"/>
    </Item>
    <Item value="越界证券" cellID="9"><FilePath value="../../bin/sh"/></Item>
    <Item value="自带证券" cellID="3"><FilePath value="trade\own\own.exe"/></Item>
  </List>
  <List type="futures">
    <Item value="长江证券" cellID="11"><FilePath value="trade/futures/cjf"/></Item>
  </List>
  <List type="bonds"><Item value="其他"/></List>
</Trade>)";

// 长 has the readings C and Z; 江 J; 证 Z; 券 Q.
bool initials(const std::string& character, std::string& out)
{
    // The order of the letters matters: "CZ" for 长 makes C the first initial and puts the key CJZQ
    // before ZJZQ.
    static const std::pair<const char*, const char*> table[] = {
        {"长", "CZ"}, {"江", "J"}, {"证", "Z"}, {"券", "Q"}, {"海", "H"}, {"通", "T"}};
    for (const auto& [text, letters] : table)
        if (character == text) {
            out = letters;
            return true;
        }
    // Characters such as 越 or 自 have no entry here, so the reader also meets names whose initials
    // it cannot get in full.
    return false;
}

// Stands in for everything a launch asks of the system. The tests set the fields as the state of
// the machine and afterwards read what was started, told and announced.
struct Recorder {
    std::vector<platform::sys::ProcessStart> starts;
    std::vector<std::string> told;
    std::vector<std::string> running;
    std::vector<std::string> files;
    std::vector<std::string> chosen;
    std::string installed; // where 海通证券's shortcut says it is installed
    std::string wine = "/usr/bin/wine";
    int announced = 0;
    // Read once, when services() is called, so it has to be set before; the other fields are
    // looked up at each call of a service.
    bool repairs = false;

    // Most of the lambdas hold the recorder's address, so the recorder must stay where it is and
    // outlive the services made from it.
    TradeLaunchServices services()
    {
        TradeLaunchServices s;
        s.programFolder = "/opt/quorvin/";
        s.readList = [](std::string& text) {
            text = kList;
            return true;
        };
        s.initials = initials;
        s.chosenPaths = [this](int) { return chosen; };
        // Only 海通证券 has a shortcut. An empty answer means not installed, which is also what 海通证券
        // gets while the field is empty.
        s.findInstalled = [this](const TradeProgram& program) {
            return program.name == "海通证券" ? installed : std::string();
        };
        s.exists = [this](const std::string& path) { return std::find(files.begin(), files.end(), path) != files.end(); };
        s.running = [this](const std::string& path) { return std::find(running.begin(), running.end(), path) != running.end(); };
        s.findProgram = [this](const std::string& name) { return name == "wine" ? wine : std::string(); };
        // Notes the start and reports success without running anything, so paths such as
        // /opt/quorvin need not exist on the machine.
        s.start = [this](const platform::sys::ProcessStart& start) {
            starts.push_back(start);
            return true;
        };
        s.tell = [this](const std::string& text) { told.push_back(text); };
        // Without this the repair service stays unset, and a programme that needs a download then
        // ends as NotRepaired.
        if (repairs)
            s.repair = [](const TradeProgram& program, std::string& installed) {
                // The name installed is the lambda's own out parameter here, not the recorder's
                // field. For 海通证券 the path becomes /opt/quorvin/trade/ht.exe.
                installed = "/opt/quorvin/trade/" + program.programName;
                return true;
            };
        s.announce = [this] { ++announced; };
        return s;
    }
};

} // namespace

// Reads the list once and checks the records item by item, then the lookup by type and name, and
// last that damaged texts leave no more than an empty record behind.
TEST(TradeDownList, ItemsBecomeRecordsWithTheSharedPathDigestsAndPinyinKeys)
{
    std::vector<TradeProgram> programs;
    ASSERT_TRUE(readTradeDownList(kList, "/opt/quorvin/", initials, programs));
    // An item whose path is refused and one under an unknown type still become records, so the
    // count is that of the items in the list: four stock, one futures, one of bonds.
    ASSERT_EQ(programs.size(), 6u);
    const TradeProgram& cj = programs[0];
    EXPECT_EQ(cj.type, kTradeStock);
    EXPECT_EQ(cj.shortName, "长江");
    EXPECT_EQ(cj.cellId, 5);
    // A FilePath gives 0 with the path filled in; a Download gives 1 with the path left empty, as
    // the next item shows.
    EXPECT_EQ(cj.needsDownload, 0);
    EXPECT_EQ(cj.path, "/opt/quorvin/trade/shared/qtrade") << "\"QuorvinTrade\" stands for the shared path";
    EXPECT_EQ(cj.firstInitial, 'C');
    // One key for each combination of readings: 2 for 长 times 1 each for 江, 证 and 券 makes two.
    EXPECT_EQ(cj.pinyinKeys, (std::vector<std::string>{"CJZQ", "ZJZQ"}));
    const TradeProgram& ht = programs[1];
    EXPECT_EQ(ht.needsDownload, 1);
    EXPECT_TRUE(ht.path.empty());
    // The entry with the unusable digest is kept with its address; only its digest is dropped.
    ASSERT_EQ(ht.downloads.size(), 2u);
    EXPECT_EQ(ht.downloads[0].address, "https://a.example/ht.exe");
    // The list writes this digest in mixed case, and the record holds it in lower case.
    EXPECT_EQ(ht.downloads[0].sha256, "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
    EXPECT_TRUE(ht.downloads[1].sha256.empty()) << "what is no digest counts as none";
    EXPECT_TRUE(programs[2].path.empty()) << "a path out of the program folder is not taken";
    // The list writes this path with backslashes; they become slashes and the programme folder is
    // put in front.
    EXPECT_EQ(programs[3].path, "/opt/quorvin/trade/own/own.exe");
    EXPECT_EQ(programs[4].type, kTradeFutures);
    // The type "bonds" is neither stock nor futures and is kept as -1, so a search by a real type
    // passes the record by.
    EXPECT_EQ(programs[5].type, -1);
    // The type decides between the two items of this name: futures gives cell 11, where stock
    // would give 5.
    EXPECT_EQ(findTradeProgram(programs, kTradeFutures, "长江证券")->cellId, 11);
    EXPECT_EQ(findTradeProgram(programs, kTradeStock, "自带证券")->cellId, 3);
    // The item is in the list, but with type -1, so asking for it as stock finds nothing.
    EXPECT_EQ(findTradeProgram(programs, kTradeStock, "其他"), nullptr);

    for (const char* broken : {"", "<Trade>", "no xml at all", "<a><List type=\"stock\"><Item/></List></a>"}) {
        programs.clear();
        const bool read = readTradeDownList(broken, "/opt/quorvin/", initials, programs);
        // Whether such a text is read or refused is left open. Fixed is only that a refusal leaves
        // no records and a success at most one.
        if (read) // an item without attributes is read as an empty record, never more
            EXPECT_LE(programs.size(), 1u) << broken;
        else
            EXPECT_TRUE(programs.empty()) << broken;
    }
    // A list that ends inside a character (a UTF-8 lead byte, then nothing) is refused; reading
    // it touches no byte past its text.
    const std::string cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Trade><List type=\"stock\">"
                            "<Item value=\"\xE9\x95\xBF\xE6";
    // E9 95 BF is the whole of 长, while E6 announces a character of three bytes whose other two
    // are missing. The text ends there, inside an attribute value.
    EXPECT_FALSE(readTradeDownList(cut, "/opt/quorvin/", initials, programs));
    EXPECT_TRUE(programs.empty());
}

// Each row is one call of launchTradeClient with its result, the start it makes and the message it
// shows. An unlisted name gives Missing for a path in the programme folder but Refused for /bin/sh
// outside it.
TEST(TradeLaunch, OnlyListedOrChosenProgrammesStartAndWindowsOnesRunUnderWine)
{
    // The parameters are the same "cellid=5" in all rows, also for the futures item whose cell in
    // the list is 11: the launch passes on the caller's text and does not take the cell from the
    // list.
    const struct {
        const char* what;
        int type;
        const char* name;
        // Also the path reported as running when isRunning is set, and its folder is the expected
        // working folder.
        const char* path;
        bool wine;
        bool isRunning;
        TradeLaunch result;
        const char* program;     // of the start, empty: none
        const char* arguments;   // joined by "|"
        const char* told;
    } cases[] = {
        {"a listed installed programme with its cell id", 1, "长江证券", "/opt/quorvin/trade/shared/qtrade", true, false,
         TradeLaunch::Started, "/opt/quorvin/trade/shared/qtrade", "cellid=5", ""},
        {"the futures list for type 2", 2, "长江证券", "/opt/quorvin/trade/futures/cjf", true, false,
         TradeLaunch::Started, "/opt/quorvin/trade/futures/cjf", "cellid=5", ""},
        {"the stock path asked as futures", 2, "长江证券", "/opt/quorvin/trade/shared/qtrade", true, false,
         TradeLaunch::Refused, "", "", ""},
        {"a Windows programme of the list", 1, "自带证券", "/opt/quorvin/trade/own/own.exe", true, false,
         TradeLaunch::Started, "/usr/bin/wine", "/opt/quorvin/trade/own/own.exe|cellid=5", ""},
        {"without wine", 1, "自带证券", "/opt/quorvin/trade/own/own.exe", false, false, TradeLaunch::NeedsWine, "", "",
         kTradeNeedsWine},
        {"a chosen programme elsewhere, without parameters", 1, "x", "/home/u/.wine/drive_c/broker/x.exe", true, false,
         TradeLaunch::Started, "/usr/bin/wine", "/home/u/.wine/drive_c/broker/x.exe", ""},
        {"a chosen programme already running", 1, "x", "/home/u/.wine/drive_c/broker/x.exe", true, true,
         TradeLaunch::AlreadyRunning, "", "", "您所选的委托已经启动!"},
        {"an unlisted programme elsewhere", 1, "sh", "/bin/sh", true, false, TradeLaunch::Refused, "", "", ""},
        {"an unlisted item of the list", 1, "无名证券", "/opt/quorvin/trade/shared/qtrade", true, false,
         TradeLaunch::Missing, "", "", ""},
        {"a file that is not there", 1, "长江证券", "/opt/quorvin/trade/gone", true, false, TradeLaunch::Missing, "", "", ""},
        {"a programme to download without a repair", 1, "海通证券", "/opt/quorvin/trade/ht.exe", true, false,
         TradeLaunch::NotRepaired, "", "", ""},
        {"a listed programme where its shortcut says it was installed", 1, "海通证券", "/home/u/.local/share/ht/ht",
         true, false, TradeLaunch::Started, "/home/u/.local/share/ht/ht", "", ""},
        {"the same installed programme asked as futures", 2, "海通证券", "/home/u/.local/share/ht/ht", true, false,
         TradeLaunch::Refused, "", "", ""},
    };
    // A new recorder for each row keeps the starts and messages of one row out of the next.
    for (const auto& c : cases) {
        Recorder recorder;
        // Every path of the table except /opt/quorvin/trade/gone exists, so /bin/sh is refused
        // although it is there, and ht.exe ends as NotRepaired although it is there.
        recorder.files = {"/opt/quorvin/trade/shared/qtrade", "/opt/quorvin/trade/futures/cjf",
                          "/opt/quorvin/trade/own/own.exe", "/home/u/.wine/drive_c/broker/x.exe", "/bin/sh",
                          "/opt/quorvin/trade/ht.exe", "/home/u/.local/share/ht/ht"};
        // A path the user chose may start from outside the programme folder and under a name the
        // list lacks, but it gets no parameters.
        recorder.chosen = {"/home/u/.wine/drive_c/broker/x.exe"};
        recorder.installed = "/home/u/.local/share/ht/ht";
        if (!c.wine)
            recorder.wine.clear();
        if (c.isRunning)
            recorder.running = {c.path};
        EXPECT_EQ(launchTradeClient(c.type, c.name, c.path, "cellid=5", recorder.services()), c.result) << c.what;
        // An empty programme in the row means that nothing may have been started, whatever the
        // result is called.
        if (*c.program) {
            ASSERT_EQ(recorder.starts.size(), 1u) << c.what;
            EXPECT_EQ(recorder.starts[0].program, c.program) << c.what;
            std::string joined;
            // Under wine the programme's path comes first and the parameters follow, so own.exe
            // gives "/opt/quorvin/trade/own/own.exe|cellid=5".
            for (const std::string& argument : recorder.starts[0].arguments)
                joined += (joined.empty() ? "" : "|") + argument;
            EXPECT_EQ(joined, c.arguments) << c.what;
            // The folder is that of the trading programme even when wine is what gets started:
            // /opt/quorvin/trade/own for own.exe, not /usr/bin.
            EXPECT_EQ(recorder.starts[0].workingFolder,
                      std::filesystem::path(c.path).parent_path().string()) << c.what;
        } else {
            EXPECT_TRUE(recorder.starts.empty()) << c.what;
        }
        // Compares the whole list of messages, so a second message fails as well as a missing one.
        EXPECT_EQ(recorder.told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}) << c.what;
    }
}

// 海通证券 has only downloads in the list, so its launch goes through the repair service, which hands
// back the path to start.
TEST(TradeLaunch, ARepairedProgrammeStartsUnlessRunningAndIsAnnounced)
{
    for (bool isRunning : {false, true}) {
        Recorder recorder;
        recorder.repairs = true;
        recorder.files = {"/opt/quorvin/trade/ht.exe"};
        if (isRunning)
            recorder.running = {"/opt/quorvin/trade/ht.exe"};
        // The result is Repaired both times: it tells that the repair took place, not whether a
        // start followed.
        EXPECT_EQ(launchTradeClient(1, "海通证券", "/opt/quorvin/trade/ht.exe", "cellid=7", recorder.services()),
                  TradeLaunch::Repaired);
        // The announcement is made once in both rounds, also when the programme is running and is
        // not started again.
        EXPECT_EQ(recorder.announced, 1);
        ASSERT_EQ(recorder.starts.size(), isRunning ? 0u : 1u);
        if (!isRunning) {
            EXPECT_EQ(recorder.starts[0].arguments, (std::vector<std::string>{"/opt/quorvin/trade/ht.exe", "cellid=7"}));
            // After a repair the start carries no working folder, unlike the start of a programme
            // that was already there.
            EXPECT_TRUE(recorder.starts[0].workingFolder.empty());
        }
    }
}

// Uses the client's own services except for the list, the chosen paths and the messages, so the
// file check, the splitting of the parameters and the start are the real ones.
TEST(TradeLaunch, AListedProgrammeReallyStartsWithItsParameters)
{
    // A stand-in programme that writes its arguments and working folder into a file.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "trade-launch";
    // A result file left by an earlier run would end the wait below at once and be read as this
    // run's.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "trade/shared");
    const std::filesystem::path program = folder / "trade/shared/qtrade";
    const std::filesystem::path written = folder / "written";
    {
        // The block closes the stream, so the script is complete on the disk before it is started.
        std::ofstream script(program);
        // The script writes to a ".part" file and then renames it, so the waiting loop, which
        // looks only for the final name, cannot read a half-written line.
        script << "#!/bin/sh\necho \"$* $(pwd)\" > \"" << written.string() << ".part\"\nmv \"" << written.string()
               << ".part\" \"" << written.string() << "\"\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    TradeLaunchServices services = TradeLaunchServices::client();
    // The slash at the end is needed, as in "/opt/quorvin/": the relative paths of the list are
    // put directly behind it.
    services.programFolder = folder.string() + "/";
    services.readList = [](std::string& text) {
        text = kList;
        return true;
    };
    // With no chosen paths, only the list can permit this start.
    services.chosenPaths = [](int) { return std::vector<std::string>(); };
    services.tell = [](const std::string& text) { ADD_FAILURE() << text; };
    // "a b" is quoted in the parameters and arrives without its quotes, so the text is split as on
    // a command line and not handed over raw.
    ASSERT_EQ(launchTradeClient(1, "长江证券", program.string(), "cellid=5 \"a b\"", services), TradeLaunch::Started);
    // Started only says that the process was launched; its output comes later, so the test polls
    // for it up to 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(written) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(written);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "cellid=5 a b " + (folder / "trade/shared").string());
    std::filesystem::remove_all(folder);
}

} // namespace tradelaunchtest
