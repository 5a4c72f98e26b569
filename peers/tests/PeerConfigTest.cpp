/*
 * Checks the peers at three levels: the text of a config parsed into a PeerConfig, a PeerSet
 * started in this process from such a config and a PeerRegistry, and the installed program run as
 * a child process. The child's output comes back through a pipe; readUntil collects it and
 * printedPort picks the port from it that PlainClient then connects to. A child has to be reaped
 * with waitpid before its test ends, and its folder under the temporary directory removed.
 */
#include "PlainClient.h"
#include "TestPaths.h"
#include "common/HttpHelper.h"
#include "handlers/Registrations.h"
#include "peerkit/PeerRegistry.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using namespace peerkit;

namespace {

TEST(PeerConfigTest, ReadsPortsAndLifetime)
{
    PeerConfig config;
    // One text covers the accepted forms: a comment line, blanks around the equals sign or none, a
    // comment after a value, and a line ending in CR LF.
    ASSERT_TRUE(parsePeerConfig("# demo\nlifetime_seconds = 60\nquote = 28101  # main\n"
                                "http=28180\r\ntrading = 0\nftp = 28121\n",
                                config)
                    .success);
    EXPECT_EQ(config.lifetimeSeconds, 60);
    EXPECT_EQ(config.ports.at("quote"), 28101);
    EXPECT_EQ(config.ports.at("http"), 28180);
    EXPECT_EQ(config.ports.at("trading"), 0);
    EXPECT_EQ(config.ports.at("ftp"), 28121); // the program's PDF file server
}

TEST(PeerConfigTest, RejectsBadLinesWithTheirNumber)
{
    // Each text is paired with a fragment its message must contain. The first has its bad line
    // second, which shows that lines count from 1, and "12ab" shows that leading digits alone do
    // not make a port.
    const std::pair<const char*, const char*> cases[] = {
        {"quote = 28101\nfoo = 1\n", "line 2: unknown key \"foo\""},
        {"quote = 70000\n", "line 1: port of quote"},
        {"quote = 12ab\n", "line 1: port of quote"},
        {"quote\n", "line 1: expected key = value"},
        {"lifetime_seconds = 0\n", "line 1: lifetime_seconds"},
    };
    for (const auto& [text, message] : cases) {
        PeerConfig config;
        common::Result result = parsePeerConfig(text, config);
        EXPECT_FALSE(result.success) << text;
        EXPECT_NE(result.message.find(message), std::string::npos) << result.message;
    }
}

TEST(PeerConfigTest, ShippedConfigHasOneDistinctPortPerKind)
{
    PeerConfig config;
    ASSERT_TRUE(readPeerConfig(testpaths::installFolder("/bin/peers.conf"), config).success);
    std::set<int> ports;
    for (const auto& kind : peerKinds()) {
        ASSERT_TRUE(config.ports.count(kind.key)) << kind.key;
        EXPECT_GT(config.ports[kind.key], 1024);
        ports.insert(config.ports[kind.key]);
    }
    // The set drops duplicates, so the sizes agree only when no two kinds share a port.
    EXPECT_EQ(ports.size(), peerKinds().size());
}

TEST(PeerSetTest, StartsRegisteredKindsAndStopsThem)
{
    PeerRegistry registry;
    int quoteSetups = 0;
    registry.addTcp("quote", [&](TcpPeer&) { ++quoteSetups; });
    registry.addTcp("quote", [&](TcpPeer&) { ++quoteSetups; });
    PeerConfig config;
    ASSERT_TRUE(parsePeerConfig("quote = 0\nsector = 0\n", config).success);
    // Both ports are 0, which leaves a kind switched off: the start succeeds and yet nothing runs.
    PeerSet empty;
    ASSERT_TRUE(empty.start(config, registry).success);
    EXPECT_FALSE(empty.anyRunning());

    // A busy port fails the whole start and leaves nothing running.
    TcpPeer blocker{TcpPeerOptions{"blocker", 0, 60000}};
    ASSERT_TRUE(blocker.start().success);
    // The blocker keeps listening on this port until the test ends, so sector cannot bind it.
    // quote stays at 0.
    config.ports["sector"] = blocker.port();
    PeerSet failing;
    EXPECT_FALSE(failing.start(config, registry).success);
    EXPECT_FALSE(failing.anyRunning());
}

TEST(PeerSetTest, TheRegisteredHandlersRunOnFreePorts)
{
    PeerRegistry registry;
    registerPeerHandlers(registry);
    PeerConfig config;
    // anyFreePort is not the 0 that switches a kind off: each kind starts, on a port the system
    // picks, so ports() has to list them all.
    for (const auto& kind : peerKinds())
        config.ports[kind.key] = PeerConfig::anyFreePort;
    config.lifetimeSeconds = 60;
    PeerSet peers;
    ASSERT_TRUE(peers.start(config, registry).success);
    ASSERT_EQ(peers.ports().size(), peerKinds().size());

    PeerMessage beat;
    beat.messageId = 120;
    const std::string heartbeat = CheckedPacketFramer().encode(beat, false);
    for (const char* kind : {"quote", "sector"}) {
        SCOPED_TRACE(kind);
        PlainClient client(peers.tcp(kind)->port());
        ASSERT_TRUE(client.send(heartbeat));
        EXPECT_EQ(client.read(heartbeat.size()), heartbeat);
    }
    HttpHelper client;
    std::string reply;
    EXPECT_TRUE(client.get(peers.http()->baseUrl() + "/peers/status", reply));
    EXPECT_NE(reply.find("\"code\":0"), std::string::npos);
    peers.stop();
    EXPECT_FALSE(peers.anyRunning());
}

// The lines the program prints until it says it runs (at most 20 s); its ports are chosen by
// the system ("any" in its settings) and printed, so no test can take them in between.
std::string readUntil(int fd, const std::string& wanted, int seconds = 20, std::string text = {})
{
    // The deadline is fixed once, so output that trickles in cannot extend the wait. On a timeout
    // or end of output the text so far is returned, and the caller has to look for the wanted
    // words itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The search covers the whole text, not the latest piece, so words split over two reads are
    // found, as are words already in the text passed in.
    while (text.find(wanted) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
            break;
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read of 0 means that no write end of the pipe is open any more, as after the child has
        // ended.
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}

std::string readUntilRunning(int fd)
{
    return readUntil(fd, "quorvin-peers: running");
}

// A quote peer on that port answers a heartbeat with a heartbeat.
void expectHeartbeatAnswered(int port)
{
    // An ASSERT that fails here returns from this helper only; the calling test goes on.
    PeerMessage beat;
    beat.messageId = 120;
    const std::string heartbeat = CheckedPacketFramer().encode(beat, false);
    PlainClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(heartbeat));
    // The 21 bytes asked for must be the whole encoded heartbeat, or the comparison fails.
    EXPECT_EQ(client.read(21, 10000), heartbeat);
}

int printedPort(const std::string& text, const std::string& kind)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, address;
        if (words >> key >> address && key == kind && address.rfind("127.0.0.1:", 0) == 0)
            return std::atoi(address.c_str() + 10);
    }
    return 0;
}

TEST(PeersProgramTest, StartsFromItsConfigAnswersAndStopsOnSigterm)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quorvin-peers-program-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string configPath = (folder / "peers.conf").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child reads it.
    std::ofstream(configPath) << "quote = any\nsector = any\nanalysis = any\npush = any\ntrading = any\nhttp = any\n";
    const std::string program = testpaths::installFolder("/bin/quorvin-peers");
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    pid_t child = fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        execl(program.c_str(), program.c_str(), "--config", configPath.c_str(),
              "--lifetime-seconds", "60", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers and stream
        // flushes copied from the test process.
        _exit(127);
    }
    ASSERT_GT(child, 0);
    ::close(output[1]);
    // The parent has closed its own write end by now; with it open, the read would not see the end
    // of output if the child died early.
    const std::string printed = readUntilRunning(output[0]);
    const int quotePort = printedPort(printed, "quote");
    ASSERT_GT(quotePort, 0) << printed;

    // The quote peer answers a heartbeat with a heartbeat.
    expectHeartbeatAnswered(quotePort);

    kill(child, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so this polls for about 10 s
    // (1000 times 10 ms).
    for (int i = 0; i < 1000 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        // FAIL returns from the test, so the child is killed and reaped first.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "quorvin-peers did not stop on SIGTERM";
    }
    // False if the signal itself ended the process: the program has to catch SIGTERM and exit with
    // 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(output[0]);
    PlainClient after(quotePort);
    EXPECT_FALSE(after.connected());
    std::filesystem::remove_all(folder);
}

// The peers program started with arguments of the case, its standard output read back.
struct PeersProgram {
    // Standard error goes into the same pipe, so messages on either stream can be read. If pipe
    // fails, child and fd stay -1, which the destructor accepts.
    explicit PeersProgram(const std::vector<std::string>& arguments)
        : folder(std::filesystem::temp_directory_path() /
                 ("quorvin-peers-day-test-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder);
        const std::string configPath = (folder / "peers.conf").string();
        std::ofstream(configPath) << "quote = any\nhttp = any\n";
        const std::string program = testpaths::installFolder("/bin/quorvin-peers");
        std::vector<std::string> all = {program, "--config", configPath, "--lifetime-seconds", "60"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        int output[2];
        if (::pipe(output) != 0)
            return;
        child = fork();
        if (child == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(output[1], STDERR_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            // The pointers lead into the strings of all, which must stay unchanged until execv;
            // the list has to end with a null pointer.
            std::vector<char*> argv;
            for (auto& argument : all)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ::close(output[1]);
        fd = output[0];
    }
    ~PeersProgram()
    {
        // The check matters: kill with -1 would signal every process the user may signal.
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (fd >= 0)
            ::close(fd);
        std::filesystem::remove_all(folder);
    }
    // Blocks until the child ends and gives -1 if a signal ended it. Clearing child keeps the
    // destructor from signalling a reaped process id; it also means one call per object.
    int exitCode()
    {
        int status = 0;
        waitpid(child, &status, 0);
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path folder;
    pid_t child = -1;
    int fd = -1;
};

TEST(PeersProgramTest, ANewTradingDayBeginsAtTheCallAuctionOnTheSamePorts)
{
    // Fifteen seconds before 09:15 of a Wednesday (the start takes about one): Tuesday's
    // session, as it closed.
    PeersProgram peers({"--market-time", "2026-12-30 09:14:45"});
    ASSERT_GT(peers.child, 0);
    const std::string started = readUntilRunning(peers.fd);
    EXPECT_NE(started.find("quorvin-peers: trading day 20261229 (its session is over)"), std::string::npos)
        << started;
    const int quotePort = printedPort(started, "quote");
    ASSERT_GT(quotePort, 0) << started;
    // The text read so far is passed on because the pipe gives each byte once. 45 s leaves room
    // beyond the 15 s to 09:15.
    const std::string later = readUntil(peers.fd, "trading day 20261230 begins", 45, started);
    ASSERT_NE(later.find("quorvin-peers: trading day 20261230 begins"), std::string::npos) << later;

    // The quote peer of the new day answers on the port of the old one.
    expectHeartbeatAnswered(quotePort);
}

TEST(PeersProgramTest, AMarketTimeThatDoesNotReadIsRefused)
{
    // A day February does not have, a word, and a minute above 59.
    for (const char* bad : {"2026-02-30 10:00", "tomorrow", "10:75"}) {
        // Each pass uses the same folder name, so the destructor has to clear it before the next
        // pass creates it.
        PeersProgram peers({"--market-time", bad});
        ASSERT_GT(peers.child, 0);
        const std::string printed = readUntil(peers.fd, "\n", 10);
        EXPECT_EQ(peers.exitCode(), 2) << bad;
        EXPECT_NE(printed.find("is not a Beijing moment"), std::string::npos) << printed;
    }
}

} // namespace
