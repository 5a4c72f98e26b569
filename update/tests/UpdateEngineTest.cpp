// The engine against an update server over HTTPS: the version check, the log, the question,
// the manifest and the files with every check that can fail, the stop in mid-file, the flag
// file's servers, the server testers and the configuration update.
#include <algorithm>

#include "UpdateServerFixture.h"
#include "UpdatePeer.h"
#include "common/VersionDefine.h"
#include "common/FilePath.h"
#include "platform/headless.h"

#include "ServerTester.h"
#include "UpdateTexts.h"

using namespace updatetest;
namespace texts = refreshkit::texts;

namespace {

// Bytes of a given size that do not pack to nothing.
std::string bytesOf(size_t size, int seed)
{
    std::string bytes(size, '\0');
    // The xorshift below stays at zero for good once it holds zero, so the start value and the
    // seed must not add up to zero.
    uint32_t x = 2463534242u + seed;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Sixteen letters, 'a' to 'p', carry four bits in each byte, so 150 KB pack to roughly 75
        // KB: smaller than the plain file, yet far from empty.
        c = static_cast<char>('a' + x % 16);
    }
    return bytes;
}

const std::map<std::string, std::string>& releaseFiles()
{
    static const std::map<std::string, std::string> files = {
        {"readme.txt", "installed already\n"},
        {"bin/already.txt", "downloaded already\n"},
        {"bin/Hotmend", "#!/bin/sh\necho patch\n"},
        {"bin/big.dat", bytesOf(150 * 1024, 1)},
        {"system/kwoconfig/a.xml", "<a>new</a>"},
    };
    return files;
}

// Faults of one path of the server.
peerkit::HttpFaults faultsOn(const std::string& path, const std::function<void(peerkit::HttpFaults&)>& set)
{
    peerkit::HttpFaults faults;
    set(faults);
    // Set after the callback has run, so a callback that assigns a whole new HttpFaults cannot
    // widen the fault to other paths.
    faults.onlyPath = path;
    return faults;
}

} // namespace

class UpdateCheck : public UpdateServerTest {};

TEST_F(UpdateCheck, ResultByVersionsAndStoredType)
{
    makeRelease({{"readme.txt", "x"}});
    startServer();
    const struct {
        const char* installed;
        int stored;
        EUpdateType result;
    } cases[] = {
        {"3.5.6.9", 2, UPDATE_ASK}, {"3.5.6.9", 0, UPDATE_NONE}, {"3.5.6.9", 7, UPDATE_SILENT},
        {"3.5.6.9", 3, UPDATE_FORCE}, {"3.5.7.0", 2, UPDATE_NONE}, {"3.5.8.0", 3, UPDATE_NONE},
    };
    for (const auto& c : cases) {
        auto e = engine(c.installed);
        e->SetUpdateServerAddress(address(), 80); // 80 never goes onto the https address
        e->SetUpdateType(static_cast<EUpdateType>(c.stored));
        // Runs the check on the calling thread, so the state can be read on the next line without
        // waiting. CheckVersion is the threaded way in and needs waitForState.
        e->CheckVersionImpl(0);
        EXPECT_TRUE(e->GetUpdateState() & STATE_CHECK_DONE);
        EXPECT_EQ(e->CheckVersionResult(), c.result) << c.installed << " " << c.stored;
        EXPECT_EQ(e->GetServerVersion(), "3.5.7.0");
    }
    // Without an installed manifest the update is forced, whatever the stored type.
    fs::remove(home.path() / "system/kwoconfig/update.xml");
    auto forced = engine();
    forced->SetUpdateServerAddress(address(), 0);
    forced->SetUpdateType(UPDATE_NONE);
    forced->CheckVersionImpl(0);
    EXPECT_EQ(forced->CheckVersionResult(), UPDATE_FORCE);
    // The flag file was only a temporary file.
    EXPECT_FALSE(fs::exists(home.path() / "temp_update_flag.xml"));
}

TEST_F(UpdateCheck, ThreePartServerVersionAndNoServerGiveNoUpdate)
{
    makeRelease({{"readme.txt", "x"}});
    startServer();
    editServed("update_flag.xml", [](std::string& text) {
        text.replace(text.find("3.5.7.0"), 7, "3.5.7");
    });
    auto e = engine();
    e->SetUpdateServerAddress(address(), 0);
    e->SetUpdateType(UPDATE_ASK);
    e->CheckVersionImpl(0);
    EXPECT_EQ(e->CheckVersionResult(), UPDATE_NONE);

    // The threaded check is used here: with no address to ask, the thread must still set the done
    // bit, or a client that waits for it would hang.
    auto alone = engine();
    alone->SetUpdateType(UPDATE_ASK);
    alone->CheckVersion();
    ASSERT_TRUE(waitForState(*alone, STATE_CHECK_DONE));
    EXPECT_EQ(alone->CheckVersionResult(), UPDATE_NONE);
}

// The flag file names an extra server, which would be written into the saved list if the file were
// used. The unchanged list, the empty server version and UPDATE_NONE together show that nothing
// was taken from it.
TEST_F(UpdateCheck, UnsignedFlagFileIsNotUsedAndSavesNothing)
{
    makeRelease({{"readme.txt", "x"}});
    startServer();
    ASSERT_TRUE(served->addFlagServer("https://elsewhere.example", 443));
    for (bool remove : {true, false}) {
        ASSERT_TRUE(served->breakSignature("update_flag.xml", remove));
        auto e = engine();
        e->SetUpdateServerAddress(address(), 0);
        e->Init(); // the tester's probe is not counted below
        // Read after SetUpdateServerAddress and Init, because setting the address already writes
        // the list; the comparison then covers the check alone.
        const std::string listBefore = readFile(home.path() / "system/kwoconfig/update_server.xml");
        e->SetUpdateType(UPDATE_ASK);
        peer->clearRequests();
        e->CheckVersionImpl(0);
        EXPECT_EQ(e->CheckVersionResult(), UPDATE_NONE) << remove;
        EXPECT_EQ(e->GetServerVersion(), "") << remove;
        EXPECT_EQ(readFile(home.path() / "system/kwoconfig/update_server.xml"), listBefore);
        EXPECT_EQ(peer->requestCount("/up/update_flag.xml"), 1u);
        fs::remove(home.path() / "system/kwoconfig/update_server.xml");
    }
}

// A check that learns of a new server saves it and checks again at once with the longer list. A
// server that is already known must not cause that second check, or each check would cost two
// requests.
TEST_F(UpdateCheck, ExtraFlagServerRewritesTheListAndChecksOnceMore)
{
    makeRelease({{"readme.txt", "x"}});
    startServer();
    // The flag file names the same server: no second check.
    ASSERT_TRUE(served->addFlagServer(address(), 0));
    auto same = engine();
    same->SetUpdateServerAddress(address(), 0);
    same->Init(); // the tester's probe is not counted below
    same->SetUpdateType(UPDATE_ASK);
    peer->clearRequests();
    same->CheckVersionImpl(0);
    EXPECT_EQ(peer->requestCount("/up/update_flag.xml"), 1u);

    ASSERT_TRUE(served->addFlagServer("https://mirror.example/up", 8443));
    auto e = engine();
    e->SetUpdateServerAddress(address(), 0);
    e->Init();
    e->SetUpdateType(UPDATE_ASK);
    peer->clearRequests();
    e->CheckVersionImpl(0);
    // Once more for the new list, not a third time.
    EXPECT_EQ(peer->requestCount("/up/update_flag.xml"), 2u);
    EXPECT_EQ(e->CheckVersionResult(), UPDATE_ASK);
    CEncryptXMLDoc list;
    ASSERT_TRUE(list.LoadFromFile((home.path() / "system/kwoconfig/update_server.xml").string(), 1));
    std::vector<UP_SERVER_CFG> saved = refreshkit::parseServerList(list.GetRoot());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].address, "https://mirror.example/up");
    EXPECT_EQ(saved[1].port, 8443);
}

// A server list that does not read is kept under its own name before a new list replaces it.
TEST_F(UpdateCheck, ADamagedServerListIsKeptBeforeANewOneReplacesIt)
{
    const fs::path list = home.path() / "system/kwoconfig/update_server.xml";
    writeFile(list, "<root><server address=");
    auto e = engine();
    e->SetUpdateServerAddress("https://mirror.example/up", 8443);
    std::vector<std::string> kept;
    // rfind with position 0 looks at the start of the name only, which makes it a test for the
    // prefix. What follows the dash is left open.
    for (const auto& entry : fs::directory_iterator(list.parent_path()))
        if (entry.path().filename().string().rfind("update_server.xml.broken-", 0) == 0)
            kept.push_back(entry.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), "<root><server address=");
    CEncryptXMLDoc written;
    ASSERT_TRUE(written.LoadFromFile(list.string(), 1));
    EXPECT_FALSE(refreshkit::parseServerList(written.GetRoot()).empty());
}

class UpdateDownload : public UpdateServerTest {
public:
    void SetUp() override
    {
        UpdateServerTest::SetUp();
        makeRelease(releaseFiles());
        writeFile(home.path() / "readme.txt", releaseFiles().at("readme.txt"));
        writeFile(home.path() / "updatetemp/bin/already.txt", releaseFiles().at("bin/already.txt"));
        startServer();
    }
    // Check, list and files; the files result.
    int run(TestEngine& e)
    {
        e.SetUpdateServerAddress(address(), 0);
        e.SetUpdateType(UPDATE_ASK);
        e.CheckVersionImpl(0);
        // The list and files steps run on threads of their own, so each one is waited for before
        // the next begins: the files step works from the manifest that the list step fetched.
        e.DownloadList();
        EXPECT_TRUE(waitForState(e, STATE_LIST_DONE));
        // Expected also in the cases with a bad or missing signature: such a manifest passes the
        // list step and is refused by the files step.
        EXPECT_EQ(e.DownloadListResult(), 1);
        e.DownloadFiles(nullptr);
        EXPECT_TRUE(waitForState(e, STATE_FILES_DONE));
        return e.DownloadFilesResult();
    }
};

// The whole way of a client through one update: check and log side by side, the question, the
// manifest, the files. The second half looks at what is on disk afterwards and, by the server's
// request counts, at what was never asked for.
TEST_F(UpdateDownload, CheckLogQuestionListAndFiles)
{
    writeFile(fs::path(served->servedFolder()) / "update_log.txt",
              "$$20261201 3.5.6.8\r\nold\r\n$$20261202 35.7.0\r\n行情更快\r\n");
    auto e = engine();
    e->SetUpdateServerAddress(address(), 0);
    e->Init(); // the tester now knows the server
    e->SetUpdateType(UPDATE_ASK);
    e->CheckVersion();
    e->LoadLog();
    ASSERT_TRUE(waitForState(*e, STATE_CHECK_DONE | STATE_LOG_DONE));
    EXPECT_EQ(e->CheckVersionResult(), UPDATE_ASK);
    ASSERT_EQ(e->logItems().size(), 2u);
    // A header ends at its carriage return, so the line feed after it is the first character of
    // the text.
    EXPECT_EQ(e->logItems()[1].text, "\n行情更快\r\n");
    // With the dialog switched off the answer is 1, as if the user had agreed, and the question
    // count stays at 0. Once it is switched on, the count shows that the question was really put.
    EXPECT_EQ(e->AskUserUpdate(nullptr, 0), 1);
    EXPECT_EQ(e->questions, 0); // EnableAskUserDialog(0)
    e->EnableAskUserDialog(1);
    EXPECT_EQ(e->AskUserUpdate(nullptr, 0), 1);
    EXPECT_EQ(e->questions, 1);

    peer->clearRequests();
    e->DownloadList();
    ASSERT_TRUE(waitForState(*e, STATE_LIST_DONE));
    ASSERT_EQ(e->DownloadListResult(), 1);
    e->DownloadFiles(nullptr);
    ASSERT_TRUE(waitForState(*e, STATE_FILES_DONE));
    ASSERT_EQ(e->DownloadFilesResult(), 1) << e->getLastError();

    const fs::path temp = home.path() / "updatetemp";
    EXPECT_EQ(readFile(temp / "bin/big.dat"), releaseFiles().at("bin/big.dat"));
    // The packed download must not outlive its unpacking. The next line makes sure the release
    // really packed this file, without which the missing .zip would prove nothing.
    EXPECT_FALSE(fs::exists(temp / "bin/big.dat.lzma.zip"));
    EXPECT_TRUE(entry("big.dat")->compressed);
    EXPECT_EQ(readFile(temp / "system/kwoconfig/a.xml"), "<a>new</a>");
    // Installed and already downloaded files were not fetched.
    EXPECT_FALSE(fs::exists(temp / "readme.txt"));
    EXPECT_EQ(peer->requestCount(storedPath(*entry("readme.txt"))), 0u);
    EXPECT_EQ(peer->requestCount(storedPath(*entry("already.txt"))), 0u);
    EXPECT_EQ(peer->requestCount(storedPath(*entry("big.dat"))), 1u);
    // The patch program is in place (and executable), its download gone, the marker made.
    EXPECT_EQ(readFile(home.path() / "bin/Hotmend"), releaseFiles().at("bin/Hotmend"));
    EXPECT_TRUE((fs::status(home.path() / "bin/Hotmend").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_FALSE(fs::exists(temp / "bin/Hotmend"));
    EXPECT_TRUE(marker());
}

// Each row damages one thing and names the start of the error text it must lead to. nothingFetched
// marks the rows in which the manifest itself is refused, which must happen before any file of the
// release is requested.
TEST_F(UpdateDownload, EveryFailureHasItsTextAndLeavesNoMarker)
{
    const refreshkit::ManifestEntry big = *entry("big.dat");
    const refreshkit::ManifestEntry xml = *entry("a.xml");
    ASSERT_NE(xml.checksum.find_first_of("ABCDEF"), std::string::npos) << "the case test needs a letter";
    const struct {
        const char* name;
        std::function<void(UpdateDownload&)> arrange;
        std::string text;
        bool nothingFetched;
    } cases[] = {
        {"500", [&](UpdateDownload& t) { t.peer->setFaults(faultsOn(storedPath(big), [](peerkit::HttpFaults& f) { f.serverError = true; })); },
         texts::kFetchFailed, false},
        {"cut body", [&](UpdateDownload& t) { t.peer->setFaults(faultsOn(storedPath(big), [](peerkit::HttpFaults& f) { f.cutBody = true; })); },
         texts::kFetchFailed, false},
        {"slow", [&](UpdateDownload& t) { t.peer->setFaults(faultsOn(storedPath(big), [](peerkit::HttpFaults& f) { f.slowMs = 6000; })); },
         texts::kFetchFailed, false},
        {"packed size", [&](UpdateDownload& t) {
             const fs::path file = fs::path(t.served->servedFolder()) / big.serverpath / big.servername;
             writeFile(file, readFile(file) + "x");
         }, texts::kSizeFailed, false},
        {"crc", [&](UpdateDownload& t) {
             const fs::path file = fs::path(t.served->servedFolder()) / xml.serverpath / xml.servername;
             // Ten characters like the original "<a>new</a>", so the size check passes and the CRC
             // is the first to notice.
             writeFile(file, "<a>old</a>");
         }, texts::kCrcFailed, false},
        {"equal crc", [&](UpdateDownload& t) {
             // The file is swapped for one with the same CRC-32, which leaves the digest as the
             // check that catches it.
             ASSERT_TRUE(t.served->swapForEqualCrc(xml.serverpath + xml.servername));
         }, texts::kDigestFailed, false},
        {"bad signature", [&](UpdateDownload& t) { ASSERT_TRUE(t.served->breakSignature("update.xml")); },
         texts::kBadSignature, true},
        {"no signature", [&](UpdateDownload& t) { ASSERT_TRUE(t.served->breakSignature("update.xml", true)); },
         texts::kBadSignature, true},
        {"parent path", [&](UpdateDownload& t) {
             t.editServed("update.xml", [](std::string& text) {
                 // The 24 characters are path=, both quotes and the 17 characters between them.
                 // The expected text is the one for the path and not for the signature, so
                 // editServed must leave the edited file validly signed.
                 text.replace(text.find("path=\"system/kwoconfig/\""), 24, "path=\"../../\"");
             });
         }, texts::kOutsidePath, true},
        {"lower-case checksum", [&](UpdateDownload& t) {
             t.editServed("update.xml", [&](std::string& text) {
                 std::string lower = xml.checksum;
                 // The checksum keeps its value and changes only its letters, and is still
                 // refused: the manifest's text is compared as written, in capitals.
                 for (char& c : lower)
                     c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                 text.replace(text.find(xml.checksum), lower.size(), lower);
             });
         }, texts::kCrcFailed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the row before would count as downloaded already and hide the fault of
        // this row.
        fs::remove_all(home.path() / "updatetemp");
        writeFile(home.path() / "updatetemp/bin/already.txt", releaseFiles().at("bin/already.txt"));
        // Undoes what the previous row did to the served files and signatures; the faults are
        // reset separately because they belong to the running server. The new damage must come
        // after both.
        ASSERT_TRUE(served->prepare());
        peer->setFaults({});
        c.arrange(*this);
        peer->clearRequests();
        auto e = engine();
        EXPECT_EQ(run(*e), 0);
        EXPECT_EQ(e->getLastError().rfind(c.text, 0), 0u) << e->getLastError();
        EXPECT_FALSE(marker());
        if (c.nothingFetched) {
            for (const auto& listed : releaseManifest().entries)
                EXPECT_EQ(peer->requestCount(storedPath(listed)), 0u) << listed.name;
            // The installation is not cleared between rows, so this also shows that the failed
            // downloads of earlier rows did not put the patch program in place.
            EXPECT_FALSE(fs::exists(home.path() / "bin/Hotmend"));
        }
    }
}

// A signed manifest whose version has three parts is refused as it is read: the list step ends
// with its failure, and a files step started anyway fetches nothing and marks nothing ready (the
// installer would refuse such a manifest after the client had closed for it).
TEST_F(UpdateDownload, ThreePartManifestEndsTheCheckWithItsFailure)
{
    editServed("update.xml", [](std::string& text) {
        const size_t at = text.find("3.5.7.0");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 7, "3.5.7");
    });
    peer->clearRequests();
    auto e = engine();
    e->SetUpdateServerAddress(address(), 0);
    e->DownloadList();
    ASSERT_TRUE(waitForState(*e, STATE_LIST_DONE));
    EXPECT_EQ(e->DownloadListResult(), 0);
    EXPECT_EQ(e->getLastError(), texts::kManifestRefused);
    e->DownloadFiles(nullptr);
    ASSERT_TRUE(waitForState(*e, STATE_FILES_DONE));
    EXPECT_EQ(e->DownloadFilesResult(), 0);
    EXPECT_EQ(e->getLastError(), texts::kManifestRefused);
    EXPECT_FALSE(marker());
    for (const auto& listed : releaseManifest().entries)
        EXPECT_EQ(peer->requestCount(storedPath(listed)), 0u) << listed.name;
    EXPECT_FALSE(fs::exists(home.path() / "bin/Hotmend"));
}

// The stop must reach a thread that sits in a transfer with no end in sight, and must leave it no
// chance to write afterwards. The order matters: wait until bytes are on disk, stop, note the file
// size, destroy the engine, compare.
TEST_F(UpdateDownload, TerminateInMidFileStopsTheThreadAndMakesNoMarker)
{
    const refreshkit::ManifestEntry big = *entry("big.dat");
    // The big file never ends: its length is announced far beyond what is sent.
    peer->setFaults(faultsOn(storedPath(big), [](peerkit::HttpFaults& f) { f.claimedLength = size_t(1) << 30; }));
    auto e = engine();
    UpdateTimeouts timeouts;
    // Sixty seconds are well beyond the 20 seconds of the wait below, so the transfer cannot have
    // ended by its own time-out when the stop comes.
    timeouts.fileMs = 60000;
    e->SetTimeouts(timeouts);
    e->SetUpdateServerAddress(address(), 0);
    e->DownloadList();
    ASSERT_TRUE(waitForState(*e, STATE_LIST_DONE));
    e->DownloadFiles(nullptr);
    const fs::path partial = home.path() / "updatetemp/bin/big.dat.lzma.zip";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code error;
    // exists is asked first because file_size answers a failure with the largest value, which
    // would pass as greater than zero.
    while (!(fs::exists(partial, error) && fs::file_size(partial, error) > 0) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(fs::file_size(partial, error), 0u);
    e->DownloadFilesTerminate();
    EXPECT_TRUE(e->GetUpdateState() & STATE_FILES_DONE);
    EXPECT_EQ(e->DownloadFilesResult(), 0);
    // Taken after the stop and compared again once the engine is gone; a thread still writing in
    // between would change it.
    const auto size = fs::file_size(partial, error);
    EXPECT_FALSE(marker());
    // Nothing writes on after the done bit.
    e.reset();
    EXPECT_EQ(fs::file_size(partial, error), size);
    EXPECT_FALSE(marker());
}

// The progress window hears of the download as it goes: posted percentages of the bytes of
// every file to fetch, never going back, the last one 100 once every file is checked.
std::vector<int>& progressHeard()
{
    // The window procedure is a plain function that receives none of the test's locals, so both
    // sides share this vector. It lives until the program ends, which is why the test clears it
    // first.
    static std::vector<int> heard;
    return heard;
}

LRESULT CALLBACK progressListener(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kUpdateProgressMessage)
        progressHeard().push_back(int(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(UpdateDownload, TheProgressWindowHearsEachStepUpToAHundred)
{
    progressHeard().clear();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &progressListener;
    windowClass.lpszClassName = "UpdateProgressListener";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "UpdateProgressListener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    auto e = engine();
    e->SetUpdateServerAddress(address(), 0);
    e->DownloadList();
    ASSERT_TRUE(waitForState(*e, STATE_LIST_DONE));
    ASSERT_EQ(e->DownloadListResult(), 1);
    e->DownloadFiles(window);
    ASSERT_TRUE(waitForState(*e, STATE_FILES_DONE));
    ASSERT_EQ(e->DownloadFilesResult(), 1) << e->getLastError();
    // Posted messages wait in this thread's queue until they are pumped. Pumping after the done
    // bit delivers them all together, in the order in which they were posted.
    platform::pumpMessages();
    const std::vector<int> heard = progressHeard();
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), 100);
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](int p) { return p > 0 && p < 100; }))
        << "only the end was told";
    DestroyWindow(window);
}

// The demo release carries the version the engine reads once it is installed: the
// installation's edition definition with the release's version, so after the update the next
// check finds nothing newer; the manifest names the same version.
TEST(DemoRelease, CarriesTheVersionTheEngineReads)
{
    const std::string own = IVersionDefine::instance()->GetVersion();
    const std::string installed =
        readFile(fs::path(IFilePath::instance()->GetProgramFolder(1)) / "system/kwosetting/version.ini");
    ASSERT_NE(installed.find("Version=" + own), std::string::npos);
    for (bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "one up" : "own version");
        TestFolder folder;
        // A setting of the whole program and not of one release, hence the reset after the loop.
        peerupdate::setOfferNewer(newer);
        std::string version;
        ASSERT_TRUE(peerupdate::makeDemoRelease(folder.path().string(), fixture("test-publisher.pem"), version));
        int part[4] = {0, 0, 0, 0};
        ASSERT_EQ(std::sscanf(own.c_str(), "%d.%d.%d.%d", &part[0], &part[1], &part[2], &part[3]), 4);
        const std::string up = std::to_string(part[0]) + "." + std::to_string(part[1]) + "." +
                               std::to_string(part[2] + 1) + ".0";
        EXPECT_EQ(version, newer ? up : own);
        const std::string definition = readFile(folder.path() / "install/system/kwosetting/version.ini");
        // One version line, the release's; every other line the installation's own.
        std::string expected = installed;
        const size_t at = expected.find("Version=" + own);
        // The 8 are the characters of Version=, so name and number are exchanged as one piece,
        // even when the two versions differ in length.
        expected.replace(at, own.size() + 8, "Version=" + version);
        EXPECT_EQ(definition, expected);
        CEncryptXMLDoc manifest;
        ASSERT_TRUE(manifest.LoadFromFile((folder.path() / "release/update.xml").string(), 1));
        refreshkit::Manifest parsed;
        ASSERT_TRUE(refreshkit::parseManifest(manifest.GetRoot(), true, parsed));
        EXPECT_EQ(parsed.version, version);
        for (const char* name : {"version.ini", "welcome.htm"})
            EXPECT_TRUE(std::any_of(parsed.entries.begin(), parsed.entries.end(), [&](const refreshkit::ManifestEntry& e) {
                return e.path == "system/kwosetting/" && e.name == name;
            })) << name;
        // The release's announcement names its version.
        EXPECT_NE(readFile(folder.path() / "install/system/kwosetting/welcome.htm").find("Quorvin " + version + " "),
                  std::string::npos);
    }
    peerupdate::setOfferNewer(false);
}

// Takes the bytes done and the total. An empty total counts as finished, which also avoids a
// division by zero, and more done than expected stays at 100: 11 of 10 would otherwise give 110.
TEST(UpdateProgress, PercentIn64BitsAndAnEmptyTotal)
{
    EXPECT_EQ(CUpdateList::percent(0, 0), 100u);
    EXPECT_EQ(CUpdateList::percent(30ull << 20, 60ull << 20), 50u);          // bytes × 100 past 21 MB
    EXPECT_EQ(CUpdateList::percent(5ull << 30, 10ull << 30), 50u);
    EXPECT_EQ(CUpdateList::percent(11, 10), 100u);
}

// The URL is put together from address, port and file. A missing scheme becomes http, the port
// goes between host and path, and a slash at the end of the address is not doubled.
TEST(UpdateUrls, PortsOfTheAddressWinAndHttpsGetsNo80)
{
    using refreshkit::serverUrl;
    EXPECT_EQ(serverUrl("u.example", 80, "/update.xml"), "http://u.example/update.xml");
    EXPECT_EQ(serverUrl("http://u.example/up", 8080, "/update.xml"), "http://u.example:8080/up/update.xml");
    // 80 is the port of plain HTTP; on an https address it would lead to the wrong port, so it is
    // dropped.
    EXPECT_EQ(serverUrl("https://u.example/up", 80, "/update.xml"), "https://u.example/up/update.xml");
    EXPECT_EQ(serverUrl("https://u.example:8443/up/", 80, "/update.xml"), "https://u.example:8443/up/update.xml");
    // The colons inside the brackets belong to the IPv6 address. Only the one behind the bracket
    // introduces a port, and it wins over the 82.
    EXPECT_EQ(serverUrl("http://[::1]:81", 82, "/f"), "http://[::1]:81/f");
}

class UpdateTesters : public UpdateServerTest {};

// Of ten servers a single one gives a usable answer in time: s0 is too slow, s1 starts with an XML
// declaration, which does not count as a flag file here, and of the others only s7 has a handler.
TEST_F(UpdateTesters, FirstFlagFileAnswerWinsAndSlowOnesAreLeft)
{
    peerkit::HttpPeerOptions options{"servers", 0, 60000,
                                     testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem"),
                                     testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-key.pem")};
    peerkit::HttpPeer servers(options);
    auto text = [](const std::string& body) {
        // body is captured by value because the parameter refers to a temporary string that is
        // gone when the first request arrives.
        return [body](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.body = body;
            reply.contentType = "text/xml";
            return reply;
        };
    };
    servers.get("/s1/update_flag.xml", text("<?xml version=\"1.0\"?><last_version version=\"1.0.0.0\"/>"));
    servers.get("/s0/update_flag.xml", text("<last_version version=\"1.0.0.0\"/>"));
    servers.get("/s7/update_flag.xml", text("<last_version version=\"1.0.0.0\"/>"));
    servers.setFaults(faultsOn("/s0/update_flag.xml", [](peerkit::HttpFaults& f) { f.slowMs = 5000; }));
    ASSERT_TRUE(servers.start().success);
    std::vector<UP_SERVER_CFG> list;
    for (int i = 0; i < 10; ++i)
        list.push_back({servers.baseUrl() + "/s" + std::to_string(i), 0});
    CWinINetSvrTester tester;
    tester.SetServerList(list);
    tester.SetTimeLimitMs(3000);
    tester.Test(5);
    EXPECT_EQ(tester.GetBestServer().address, servers.baseUrl() + "/s7");

    // Only the slow one and the "<?xml" one: none within the bound.
    CWinINetSvrTester none;
    none.SetServerList({list[0], list[1]});
    none.SetTimeLimitMs(500);
    none.Test(5);
    EXPECT_EQ(none.GetBestServer().address, "");
    EXPECT_EQ(none.GetBestServer().port, 0);
    servers.stop();
}

TEST_F(UpdateTesters, ProxySettingsAreRecorded)
{
    writeFile(home.path() / "system/kwoconfig/ServerUser.xml",
              "<ServerUser><Proxy enable=\"1\"><addr type=\"2\" IP=\"127.0.0.1\" port=\"1\" username=\"u\""
              " userpwd=\"p\"/></Proxy></ServerUser>");
    auto e = engine();
    e->Init();
    EXPECT_EQ(e->proxy().kind, 3);
    EXPECT_EQ(e->proxy().address, "127.0.0.1");
    EXPECT_EQ(e->proxy().port, 1);
    EXPECT_EQ(e->proxy().user, "u");
    // The settings file became the packed form on first use and still reads the same.
    CEncryptXMLDoc again;
    EXPECT_TRUE(again.LoadFromFile((home.path() / "system/kwoconfig/ServerUser.xml").string(), 1));
    EXPECT_EQ(refreshkit::parseProxyInfo(again.GetRoot()).kind, 3);
}

class UpdateConfiguration : public UpdateServerTest {
protected:
    // A configuration release on the served folder: files (relative path -> bytes), the list
    // entry paths as given.
    void publish(const std::vector<std::pair<std::string, std::string>>& files, bool sign = true)
    {
        const fs::path folder = work.path() / "served/config_update";
        // Removes the signature of an earlier release as well, otherwise the unsigned one could
        // find it there.
        fs::remove_all(folder);
        std::string manifest = "<files>";
        for (const auto& [relative, bytes] : files) {
            std::string name = fs::path(relative).filename().string();
            std::string path = relative.substr(0, relative.size() - name.size());
            std::string stored = name + ".20261217000000.zip";
            writeFile(folder / "stored" / stored, bytes);
            // Checksum, digest and size are worked out from the very bytes stored, so a list can
            // be refused for its paths or its signature but not for its contents.
            manifest += "<file name=\"" + name + "\" path=\"" + path + "\" checksum=\"" +
                        refreshkit::crcText(CFileCRC32::ofBytes(bytes)) + "\" sha256=\"" +
                        refreshkit::bytesSha256(bytes) + "\" size=\"" + std::to_string(bytes.size()) +
                        "\" servername=\"" + stored + "\" serverpath=\"/stored/\" compressed=\"0\"/>";
        }
        writeFile(folder / "config_update.xml", manifest + "</files>");
        if (sign) {
            ASSERT_TRUE(refreshkit::signFile((folder / "config_update.xml").string(), fixture("test-publisher.pem")));
        }
    }
    // Runs the configuration update and waits for its end. Whether it is still running when
    // UpdateConfig returns is the worker's affair (a quick one is done already); only the end is
    // waited for, and it comes within the engine's own time-outs.
    int update(TestEngine& e)
    {
        e.UpdateConfig();
        EXPECT_TRUE(waitForCondition([&] { return e.IsUpdateConfigFinished() == 1; })) << "the update never ended";
        EXPECT_FALSE(fs::exists(home.path() / "updateconfigtemp"));
        return e.GetUpdateConfigCount();
    }
};

// The count is the number of files that differed and were copied: 0 for an identical release, 1
// when one of two has changed, 0 for a refused one.
TEST_F(UpdateConfiguration, ChangedFilesAreCopiedAndUnsafeListsRefused)
{
    makeRelease({{"readme.txt", "x"}});
    startServer();
    writeFile(home.path() / "system/kwoconfig/a.xml", "<a>1</a>");
    writeFile(home.path() / "system/kwoconfig/b.xml", "<b>1</b>");

    publish({{"system/kwoconfig/a.xml", "<a>1</a>"}, {"system/kwoconfig/b.xml", "<b>1</b>"}});
    auto current = engine();
    current->SetUpdateServerAddress(address(), 0);
    EXPECT_EQ(update(*current), 0);

    publish({{"system/kwoconfig/a.xml", "<a>2</a>"}, {"system/kwoconfig/b.xml", "<b>1</b>"}});
    auto changed = engine();
    changed->SetUpdateServerAddress(address(), 0);
    EXPECT_EQ(update(*changed), 1);
    EXPECT_EQ(readFile(home.path() / "system/kwoconfig/a.xml"), "<a>2</a>");

    // Each list also carries a valid change to a.xml. That this change is not applied shows that
    // one bad entry, or a missing signature, refuses the list as a whole.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        bool sign;
    } refused[] = {
        {"parent", {{"system/kwoconfig/a.xml", "<a>3</a>"}, {"../escaped.xml", "<e/>"}}, true},
        {"bin", {{"system/kwoconfig/a.xml", "<a>3</a>"}, {"bin/Pellavo", "#!/bin/sh"}}, true},
        {"unsigned", {{"system/kwoconfig/a.xml", "<a>3</a>"}}, false},
    };
    for (const auto& c : refused) {
        publish(c.files, c.sign);
        auto e = engine();
        e->SetUpdateServerAddress(address(), 0);
        EXPECT_EQ(update(*e), 0) << c.name;
        EXPECT_EQ(readFile(home.path() / "system/kwoconfig/a.xml"), "<a>2</a>") << c.name;
        EXPECT_FALSE(fs::exists(home.path().parent_path() / "escaped.xml")) << c.name;
        EXPECT_FALSE(fs::exists(home.path() / "bin/Pellavo")) << c.name;
    }

    auto alone = engine();
    EXPECT_EQ(update(*alone), 0);
}

extern "C" void* GetServiceObject(const char* name);

// Each call makes a new object that the caller owns and gives back with Release. The name is
// compared with its capitals, and a null name is answered with a null pointer.
TEST(UpdateEngineObject, ServiceObjectByExactName)
{
    EXPECT_EQ(GetServiceObject("updateobj"), nullptr);
    EXPECT_EQ(GetServiceObject(nullptr), nullptr);
    auto* first = static_cast<IUpdateObj*>(GetServiceObject("UpdateObj"));
    auto* second = static_cast<IUpdateObj*>(GetServiceObject("UpdateObj"));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetUpdateState(), 0);
    EXPECT_EQ(first->IsUpdateConfigFinished(), 1);
    first->Release();
    second->Release();
}

// Whatever step is under way, Release must stop its thread and wait for it before the object goes;
// otherwise the thread would work on freed memory.
TEST_F(UpdateDownload, ReleaseDuringEachStepStopsAndJoinsIt)
{
    const refreshkit::ManifestEntry big = *entry("big.dat");
    peer->setFaults(faultsOn(storedPath(big), [](peerkit::HttpFaults& f) { f.claimedLength = size_t(1) << 30; }));
    const std::vector<std::function<void(TestEngine&)>> steps = {
        [](TestEngine& e) { e.CheckVersion(); },
        [](TestEngine& e) { e.LoadLog(); },
        [](TestEngine& e) { e.DownloadList(); },
        [&](TestEngine& e) {
            e.DownloadList();
            ASSERT_TRUE(waitForState(e, STATE_LIST_DONE));
            e.DownloadFiles(nullptr);
        },
        [](TestEngine& e) { e.UpdateConfig(); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // A plain pointer, because Release ends the object's life; a smart pointer would delete it
        // a second time.
        auto* e = new TestEngine(home.path().string(), "3.5.6.9");
        UpdateTimeouts timeouts;
        // Far above the 10 seconds allowed below: an early end of the big file can then only come
        // from the stop.
        timeouts.fileMs = 60000;
        e->SetTimeouts(timeouts);
        e->SetUpdateServerAddress(address(), 0);
        steps[i](*e);
        auto begun = std::chrono::steady_clock::now();
        e->Release();
        // The never-ending file is left within the stop's poll, not after its time bound.
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10)) << i;
    }
}
