// The crash uploader against a loopback "/Dump/" route: the archive and its entries, the
// headers, the extra file, the status, and the addresses that never carry a report.
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>

#include "CrashPacket.h"
#include "common/HttpHelper.h"
#include "GoldenImage.h"
#include "UploadInfoDialog.h"
#include "platform/headless.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "handlers/CrashHandlers.h"
#include "peerkit/HttpPeer.h"

namespace fs = std::filesystem;
using namespace wreckpost;

namespace {

void writeAll(const fs::path& path, const std::string& bytes)
{
    // Lets a test write "Record/x(1).dmp" into a folder that is still empty.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The entries (name -> bytes) of an archive in memory.
std::map<std::string, std::string> entriesOf(const std::string& archive, const fs::path& scratch)
{
    // unzOpen takes a path, not a buffer, so the received bytes go to the scratch file first,
    // replacing what an earlier call left there.
    writeAll(scratch, archive);
    std::map<std::string, std::string> out;
    unzFile zip = unzOpen(scratch.string().c_str());
    // Bytes that are no archive give an empty map, which then fails the caller's comparison.
    if (!zip)
        return out;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info info;
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Sized from the entry's header, so one read call can fetch the whole content.
        std::string bytes(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        // Two entries of the same name would collapse into one here, the later one winning.
        out[name] = bytes;
    }
    unzClose(zip);
    return out;
}

std::string header(const peerkit::HttpRequestView& request, const std::string& name)
{
    for (const auto& [key, value] : request.headers) {
        std::string lower = key, wanted = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : wanted)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == wanted)
            return value;
    }
    return "<none>";
}

// Gives each test its own peer and an empty list of requests. The handler stores the request
// before it replies, so once upload has received its answer the request is already in the list.
class CrashUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer.post("/Dump/", [this](const peerkit::HttpRequestView& request) {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(request);
            peerkit::HttpReply reply;
            // Read when the request arrives, so a test can set another status before it uploads.
            reply.status = status;
            reply.body = "ok";
            return reply;
        });
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a peer
        // that did not start.
        ASSERT_TRUE(peer.start().success);
    }
    void TearDown() override { peer.stop(); }
    // The base URL has to pass addressAllowed, otherwise upload returns false before it contacts
    // the peer.
    std::string address() const { return peer.baseUrl() + "/Dump/"; }

    TestFolder folder;
    peerkit::HttpPeer peer;
    std::mutex mutex;
    std::vector<peerkit::HttpRequestView> received;
    int status = 200;
};

} // namespace

TEST(CrashPacketArguments, KeysNamesAndHeaderValues)
{
    // The list holds a repeated key, an argument without "=", an empty value and a value with its
    // own "=", one for each rule of the parser.
    CommandLineArgs args({"strVersion=1", "loose", "strShowDlg=", "strVersion=2", "strPostUrl=a=b"});
    EXPECT_EQ(args.get("strVersion"), "2");
    EXPECT_EQ(args.get(""), "loose");
    EXPECT_EQ(args.getInt("strShowDlg"), 0);
    EXPECT_EQ(args.get("strPostUrl"), "a=b");
    EXPECT_EQ(args.get("strDumpPath", "none"), "none");

    // The backslash path checks that Windows separators are cut on this platform too, and
    // "b.c.dmp" that only the last extension goes.
    const std::pair<const char*, const char*> names[] = {
        {"/r/x(1).dmp", "x(1).zip"}, {"C:\\a\\b.c.dmp", "b.c.zip"}, {"/r/noext", ".zip"}, {"plain.log", "plain.zip"}};
    for (const auto& [path, name] : names)
        EXPECT_EQ(archiveName(path), name) << path;

    EXPECT_EQ(headerValue("line one\r\nline two\nthree"), "line one\\nline two\\nthree");
    // The tab and the 0x01 byte vanish. The literal is split because "\x01d" would be read as one
    // hexadecimal escape that swallows the "d".
    EXPECT_EQ(headerValue("a\\b\tc\x01" "d"), "a\\\\bcd");
    // The break turns into two visible characters, so the second part stays inside the value and
    // does not begin a header line of its own.
    EXPECT_EQ(headerValue("X-Injected: yes\r\nHost: evil"), "X-Injected: yes\\nHost: evil");

    const std::pair<const char*, bool> addresses[] = {
        {"https://logs.example/Dump/", true}, {"http://127.0.0.1:28180/Dump/", true},
        {"http://127.0.0.1/Dump/", true},     {"http://127.0.0.10/Dump/", false},
        {"http://logs.example/Dump/", false}, {"ftp://127.0.0.1/", false}, {"https://", false}};
    for (const auto& [address, allowed] : addresses)
        EXPECT_EQ(addressAllowed(address), allowed) << address;
}

TEST_F(CrashUpload, TheArchiveAndHeadersReachTheRoute)
{
    writeAll(folder.path() / "Record/x(1).dmp", "dump bytes");
    writeAll(folder.path() / "log/zelion.log", "log lines\n");
    writeAll(folder.path() / "Record/x(1).dmpData", "picture");
    // The dump comes first because the first file names the archive: "x(1).dmp" becomes "x(1).zip"
    // in the Filename header.
    Packet packet{{(folder.path() / "Record/x(1).dmp").string(), (folder.path() / "log/zelion.log").string()},
                  (folder.path() / "Record/x(1).dmpData").string(),
                  address(),
                  "Quorvin_Pro_V1_0_0_1"};
    Contact contact{"张三", "123", "a@b.c", "first\r\nsecond"};
    ASSERT_TRUE(upload(packet, contact, "AA-BB-CC-DD-EE-FF"));
    // Fatal on purpose: received[0] below would be out of range if nothing had arrived.
    ASSERT_EQ(received.size(), 1u);
    const peerkit::HttpRequestView& request = received[0];
    EXPECT_EQ(header(request, "Filename"), "x(1).zip");
    EXPECT_EQ(header(request, "Version"), "Quorvin_Pro_V1_0_0_1");
    // The UTF-8 bytes pass the control character filter unchanged.
    EXPECT_EQ(header(request, "Username"), "张三");
    EXPECT_EQ(header(request, "Describe"), "first\\nsecond");
    EXPECT_EQ(header(request, "DesMAC"), "AA-BB-CC-DD-EE-FF");
    EXPECT_EQ(header(request, "Content-Type"), "application/zip");
    auto entries = entriesOf(request.body, folder.path() / "received.zip");
    // Folders are cut from the entry names, and ".dmpData" has become ".jpg" for the extra file.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {"x(1).dmp", "dump bytes"}, {"zelion.log", "log lines\n"}, {"x(1).jpg", "picture"}}));
    // The extra file is gone, the dump and the log stay.
    EXPECT_FALSE(fs::exists(folder.path() / "Record/x(1).dmpData"));
    EXPECT_TRUE(fs::exists(folder.path() / "Record/x(1).dmp"));
}

TEST_F(CrashUpload, CancelledContactAndAMissingExtraFileAreFine)
{
    writeAll(folder.path() / "r.dmp", "dump");
    Packet packet{{(folder.path() / "r.dmp").string()}, (folder.path() / "r.dmpData").string(), address(), "v"};
    // With an empty device token the DesMAC header is left out, not sent empty.
    ASSERT_TRUE(upload(packet, Contact{}, ""));
    ASSERT_EQ(received.size(), 1u);
    // The contact headers go empty ("Username:"); the peer's HTTP library drops empty header
    // lines, so here they are empty or absent, never filled.
    for (const char* name : {"Username", "Phone", "Email", "Describe"}) {
        const std::string value = header(received[0], name);
        EXPECT_TRUE(value.empty() || value == "<none>") << name << ": " << value;
    }
    EXPECT_EQ(header(received[0], "DesMAC"), "<none>");
    // The extra path is set but no such file exists, so the archive holds just the dump.
    EXPECT_EQ(entriesOf(received[0].body, folder.path() / "received.zip").size(), 1u);
}

// Separates two kinds of failure by the request count: a 500 reply means the report did arrive,
// while a refused address stops before anything is sent.
TEST_F(CrashUpload, AFailedStatusOrAPlainRemoteAddressIsNoSuccess)
{
    writeAll(folder.path() / "r.dmp", "dump");
    status = 500;
    Packet packet{{(folder.path() / "r.dmp").string()}, "", address(), "v"};
    EXPECT_FALSE(upload(packet, Contact{}, ""));
    EXPECT_EQ(received.size(), 1u);
    packet.address = "http://localhost.example/Dump/";
    EXPECT_FALSE(upload(packet, Contact{}, ""));
    EXPECT_EQ(received.size(), 1u); // nothing went out
}

TEST_F(CrashUpload, APeerThatDoesNotAnswerInTimeIsNoSuccess)
{
    writeAll(folder.path() / "r.dmp", "dump");
    // The gate variables are declared before the peer, so they are destroyed after it; its handler
    // refers to them.
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    peerkit::HttpPeer slow;
    slow.post("/Dump/", [&](const peerkit::HttpRequestView&) {
        std::unique_lock<std::mutex> lock(gate);
        // Holds the reply back until the test opens the gate. The predicate absorbs spurious
        // wakeups, and the ten second limit ends the wait even if the gate is never opened.
        opened.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
        peerkit::HttpReply reply;
        reply.body = "late";
        return reply;
    });
    ASSERT_TRUE(slow.start().success);
    // The helper is a shared instance, so its settings are saved here and put back after the
    // upload; otherwise the short timeouts would reach later tests.
    const HttpHelper::Settings kept = HttpHelper::getInstance()->settings();
    HttpHelper::getInstance()->setTimeouts(1000, 300);
    Packet packet{{(folder.path() / "r.dmp").string()}, "", slow.baseUrl() + "/Dump/", "v"};
    EXPECT_FALSE(upload(packet, Contact{}, ""));
    HttpHelper::getInstance()->setSettings(kept);
    {
        // The flag changes under the mutex the handler waits with, so the wakeup cannot fall
        // between its check and its wait.
        std::lock_guard<std::mutex> lock(gate);
        open = true;
    }
    opened.notify_all();
    // Stopped after the gate is open, so the handler can finish without sitting out its wait.
    slow.stop();
}

// bin/Wreckpost as the crash handler starts it, against the demo's "/Dump/" route.
TEST(WreckpostProgram, TheDemoRouteKeepsTheLastTenUploads)
{
    TestFolder folder;
    // The route is told to keep ten uploads, one fewer than the loop below sends.
    peerhandlers::PeerCrash route(10);
    peerkit::HttpPeer peer;
    route.addRoute(peer);
    ASSERT_TRUE(peer.start().success);
    writeAll(folder.path() / "x(1).dmp", "dump bytes");
    writeAll(folder.path() / "zelion.log", "log\n");
    // Runs the installed program in a child process and returns its exit code, or -1 when it did
    // not exit normally, for example when a signal ended it.
    auto run = [&](std::vector<std::string> arguments) {
        std::string program = testpaths::installFolder("/bin/Wreckpost");
        // The program's main skips argv[0], so the path has to stand there or the first real
        // argument would be lost.
        arguments.insert(arguments.begin(), program);
        // These pointers lead into the strings of arguments, which must not change before execv;
        // the null pointer added last marks the end of the list.
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child = fork();
        if (child == 0) {
            ::unsetenv("DISPLAY");
            execv(program.c_str(), argv.data());
            // Reached only if execv fails. _exit skips the exit handlers copied from the test
            // process, and 127 matches neither of the expected codes 0 and 1.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Two paths joined by "$", which the program splits into two archive entries.
    const std::string dumps =
        "strDumpPath=" + (folder.path() / "x(1).dmp").string() + "$" + (folder.path() / "zelion.log").string();
    // Sends V0 to V10, eleven uploads for ten places: V0 drops out and V1 becomes the oldest one
    // kept.
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(run({dumps, "loose", "strPostUrl=" + peer.baseUrl() + "/Dump/", "strVersion=V" + std::to_string(i),
                       "strShowDlg=0"}),
                  0);
    auto uploads = route.uploads();
    ASSERT_EQ(uploads.size(), 10u);
    EXPECT_EQ(uploads.front().headers["version"], "V1");
    EXPECT_EQ(uploads.back().headers["filename"], "x(1).zip");
    EXPECT_TRUE(uploads.back().archiveRead);
    EXPECT_EQ(uploads.back().entries,
              (std::map<std::string, std::string>{{"x(1).dmp", "dump bytes"}, {"zelion.log", "log\n"}}));
    // Missing keys and a plain remote address send nothing.
    EXPECT_EQ(run({dumps, "strVersion=V"}), 1);
    EXPECT_EQ(run({dumps, "strPostUrl=http://crash.example/Dump/", "strVersion=V"}), 1);
    // The newest upload is still V10, which shows that the two refused runs did not reach the
    // route.
    EXPECT_EQ(route.uploads().back().headers["version"], "V10");
    peer.stop();
}

TEST(UploadInfoDialog, PictureAndTheContactTexts)
{
    CUploadInfoDlg dialog;
    // Shown modeless, because DoModal would not return until the dialog is closed.
    ASSERT_TRUE(dialog.CreateShown());
    platform::pumpMessages();
    // Rendered before any text is set, so the reference picture shows empty fields.
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "upload_info"));
    DeleteObject(picture);
    ::SetDlgItemText(dialog.m_hWnd, 1008, "张三");
    ::SetDlgItemText(dialog.m_hWnd, 1011, "第一行\r\n第二行");
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CUploadInfoDlg::kSubmitId, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, CUploadInfoDlg::kSubmitId)));
    // SendMessage returns after the command is handled, so the contact can be read at once. It
    // lives in the dialog object and remains after EndDialog.
    EXPECT_EQ(dialog.contact().user, "张三");
    // The line break is kept as typed here; it is escaped later, when the headers are built.
    EXPECT_EQ(dialog.contact().description, "第一行\r\n第二行");
    dialog.DestroyWindow();
}
