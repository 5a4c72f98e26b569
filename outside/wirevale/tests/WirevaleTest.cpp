/*
 * Runs the channels against a counter peer on the loopback address, and the download manager
 * against a local HTTP peer. Requests are heartbeats composed with quib and sent either by
 * SendAndWait or through the engine; parse reads the answers back. Before a send, setFaults tells
 * the peer to repeat an answer, to withhold it or to drop the connection, and the test then checks
 * how the request ends. Callbacks are plain functions and leave their findings in globals under a
 * lock, which have to be reset before the next test uses them. Events, asynchronous answers and
 * downloads arrive on other threads, so the tests wait for them with a limit before they compare.
 */
#include "CMxDSEngine.h"
#include "CounterPeer.h"
#include "Quib.h"
#include "TlsFront.h"
#include "Wirevale.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include "HttpManager.h"
#include "TestPaths.h"
#include "peerkit/HttpPeer.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// The channel type of the servers configured in this file; Connect picks its server by it, so 9999
// finds none.
constexpr int kCounterType = 1001;

// Header value 0 is the function number, 60003, which the tests look for in the answer; value 6 is
// the serial. An asynchronous send must pass the same serial to SendAsync as it composed here.
std::string heartbeat(int serial)
{
    QuibHandle message = quib_create_pm();
    quib_set_header_value(message, 0, 60003);
    quib_set_header_value(message, 6, serial);
    int length = 0;
    // Called twice: without a buffer it only gives the length, and with one of that length it
    // writes the bytes.
    quib_compose(message, nullptr, &length);
    std::string bytes(length, '\0');
    quib_compose(message, bytes.data(), &length);
    quib_destroy_pm(message);
    return bytes;
}

// The defaults stand for an answer that carries no error: code 0 and no text.
struct Parsed {
    int function = 0, returnCode = 0;
    std::string error;
};

// A message that cannot be parsed marks the test as failed but does not end it, since EXPECT is
// used; the caller then gets whatever could be read.
Parsed parse(const char* bytes, int length)
{
    Parsed parsed;
    QuibHandle message = quib_create_pm();
    EXPECT_EQ(quib_parse_proto_mesg(message, bytes, length), 0);
    quib_get_header_value(message, 0, &parsed.function);
    quib_get_header_value(message, 4, &parsed.returnCode);
    int size = 0;
    // Asks for the size first. A result other than 0 means there is no such text, and error stays
    // empty. The size has to count the text alone, as the tests compare the whole string.
    if (quib_get_proto_unit(message, "errormessage", nullptr, &size) == 0) {
        parsed.error.resize(size);
        quib_get_proto_unit(message, "errormessage", parsed.error.data(), &size);
    }
    quib_destroy_pm(message);
    return parsed;
}

// An empty caFile leaves the certificate to be checked against the system store, and a
// certificateName sets the name it must be issued for; the TLS test goes through both.
wirevale::ServerEntry server(const char* name, int port, bool tls = false,
                             std::string caFile = "", std::string certificateName = "")
{
    wirevale::ServerEntry entry;
    entry.channelType = kCounterType;
    entry.name = name;
    entry.host = "127.0.0.1";
    entry.port = port;
    entry.tls = tls;
    entry.caFile = std::move(caFile);
    entry.certificateName = std::move(certificateName);
    return entry;
}

// Event codes in the order they were told: 3 for a connection made, 4 for one lost.
std::vector<int> g_events;
std::mutex g_eventLock;
void recordEvent(const trading::ChannelEvent* event)
{
    std::lock_guard<std::mutex> guard(g_eventLock);
    g_events.push_back(event->code);
}

class WirevaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counter.install(peer);
        ASSERT_TRUE(peer.start().success);
        {
            // The list is global, so without this a test would find the events of the one before
            // it.
            std::lock_guard<std::mutex> guard(g_eventLock);
            g_events.clear();
        }
    }

    // The time limit here concerns asynchronous sends; SendAndWait is given its own with each
    // call.
    wirevale::ChannelConfig configFor(int port, int asyncTimeoutMs = 30000)
    {
        wirevale::ChannelConfig config;
        config.servers.push_back(server("counter", port));
        config.asyncTimeoutMs = asyncTimeoutMs;
        return config;
    }

    counterpeer::CounterPeer counter;
    // Declared after counter and so destroyed first, while the counter installed on it still
    // exists.
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"counter", 0, 60000}};
};

TEST_F(WirevaleTest, SendAndWaitRoundTripsAndUnknownChannelsFail)
{
    wirevale::CWirevale channels(configFor(peer.port()));
    channels.RegisterCallback(recordEvent);
    int handle = channels.Connect(kCounterType, "", nullptr);
    ASSERT_NE(handle, 0);
    for (int round = 0; round < 3; ++round) {
        std::string request = heartbeat(channels.GetNextSerial(handle));
        char* answer = nullptr;
        int length = 0;
        ASSERT_EQ(channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()),
                                       5000, &answer, &length),
                  0)
            << channels.GetLastErrorText(handle);
        EXPECT_EQ(parse(answer, length).function, 60003);
        // The answer's buffer comes from the channels and has to be given back to them, not
        // deleted by the caller.
        channels.FreeAnswer(handle, answer);
    }
    char* answer = nullptr;
    int length = 0;
    // A handle that was not given out fails with -1, yet an error text is kept under that number
    // for the caller to read.
    EXPECT_EQ(channels.SendAndWait(handle + 100, "x", 1, 1000, &answer, &length), -1);
    EXPECT_STRNE(channels.GetLastErrorText(handle + 100), "");
    EXPECT_EQ(channels.Connect(9999, "", nullptr), 0) << "no server of that type is configured";
    // Made last and so released first, before channels is destroyed: an event told during the
    // destruction would otherwise wait for this lock.
    std::lock_guard<std::mutex> guard(g_eventLock);
    // Just the one connection is told; the failed send and the refused Connect add no event.
    EXPECT_EQ(g_events, std::vector<int>{3});
}

TEST_F(WirevaleTest, DuplicatedAnswersAreIgnoredAndTimeOutsFail)
{
    wirevale::CWirevale channels(configFor(peer.port()));
    int handle = channels.Connect(kCounterType, "counter", nullptr);
    ASSERT_NE(handle, 0);
    // The second field makes the peer send every answer twice. A repeat may arrive while the next
    // round is already waiting and must not be taken for that round's answer.
    counter.setFaults(counterpeer::CounterFaults{0, true});
    for (int round = 0; round < 3; ++round) {
        std::string request = heartbeat(round);
        char* answer = nullptr;
        int length = 0;
        ASSERT_EQ(channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()),
                                       5000, &answer, &length),
                  0);
        channels.FreeAnswer(handle, answer);
    }
    EXPECT_EQ(channels.pendingCount(), 0u);

    // Replaces the repeating fault: now one answer is withheld, and the wait runs out after 300
    // ms.
    counter.setFaults(counterpeer::CounterFaults{1});
    std::string request = heartbeat(9);
    char* answer = nullptr;
    int length = 0;
    EXPECT_EQ(channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()), 300,
                                   &answer, &length),
              -1);
    // The text says that the request timed out, which tells this -1 apart from a lost connection.
    EXPECT_STREQ(channels.GetLastErrorText(handle), "请求超时！");
    // A request given up must leave no entry behind for a late answer to find.
    EXPECT_EQ(channels.pendingCount(), 0u);
}

TEST_F(WirevaleTest, ADroppedConnectionFailsTheRequestInFlight)
{
    wirevale::CWirevale channels(configFor(peer.port()));
    channels.RegisterCallback(recordEvent);
    int handle = channels.Connect(kCounterType, "", nullptr);
    ASSERT_NE(handle, 0);
    // The third field makes the peer drop the connection on the next request.
    counter.setFaults(counterpeer::CounterFaults{0, false, true});
    std::string request = heartbeat(1);
    char* answer = nullptr;
    int length = 0;
    // The limit of 20 seconds is far longer than the drop takes, so the -1 comes from the loss;
    // the text below, saying that the connection to the server is broken, confirms it.
    EXPECT_EQ(channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()), 20000,
                                   &answer, &length),
              -1);
    EXPECT_STREQ(channels.GetLastErrorText(handle), "与服务器的连接已断开！");
    // The handle stays dead: sending does not connect it again.
    EXPECT_EQ(channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()), 1000,
                                   &answer, &length),
              -1)
        << "the channel is gone";
    // SendAndWait may return before the callbacks have been told of the loss, so the second event
    // is polled for, up to 500 times 10 ms, or five seconds. The lambda takes the lock for each
    // look only, so that recordEvent can get in.
    for (int wait = 0; wait < 500 && [] {
             std::lock_guard<std::mutex> guard(g_eventLock);
             return g_events.size() < 2;
         }();
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard<std::mutex> guard(g_eventLock);
    EXPECT_EQ(g_events, (std::vector<int>{3, 4}));
}

namespace {

// A callback held on its way while it is told of a lost connection, until let go.
struct HeldTelling {
    std::mutex lock;
    std::condition_variable changed;
    // The callback sets entered when it begins and ended just before it returns; the test sets
    // released in between to let it go on.
    bool entered = false, released = false, ended = false;
} g_held;

void holdOnLoss(const trading::ChannelEvent* event)
{
    // Only the loss is held. Holding the connect event as well would keep Connect from returning.
    if (event->code != 4)
        return;
    std::unique_lock<std::mutex> guard(g_held.lock);
    g_held.entered = true;
    g_held.changed.notify_all();
    // The wait gives up the lock, so the test can see entered and set released while the callback
    // is still under way.
    g_held.changed.wait(guard, [] { return g_held.released; });
    g_held.ended = true;
}

wirevale::CWirevale* g_selfRemoving = nullptr;
int g_selfRemoved = 0;
// Runs on the thread that is telling it. UnregisterCallback waits for other threads' tellings
// only; if it waited for its own as well, this call would never return.
void removeItself(const trading::ChannelEvent*)
{
    g_selfRemoved = g_selfRemoving->UnregisterCallback(removeItself);
}

} // namespace

// The owner of a callback goes once it is unregistered: a reading thread that was telling it of
// its lost connection then has done so; a callback may unregister itself as it is told.
TEST_F(WirevaleTest, UnregisteringWaitsForTheTellingUnderWay)
{
    {
        std::lock_guard<std::mutex> guard(g_held.lock);
        // These are globals; a released left true by an earlier run would let the callback pass
        // without being held.
        g_held.entered = g_held.released = g_held.ended = false;
    }
    // However the case ends, the telling held is let go before the channels go.
    struct LetGo {
        ~LetGo()
        {
            {
                std::lock_guard<std::mutex> guard(g_held.lock);
                g_held.released = true;
            }
            g_held.changed.notify_all();
        }
    };
    wirevale::CWirevale channels(configFor(peer.port()));
    // Declared after channels, so it lets the callback go before the channels are destroyed, also
    // when an ASSERT leaves the test early.
    LetGo letGo;
    // Set before the callback is registered, as removeItself uses the pointer as soon as an event
    // is told.
    g_selfRemoving = &channels;
    g_selfRemoved = 0;
    channels.RegisterCallback(removeItself);
    channels.RegisterCallback(holdOnLoss);
    int handle = channels.Connect(kCounterType, "", nullptr);
    ASSERT_NE(handle, 0);
    // Read straight after Connect with no wait, so the connect event has to be told before Connect
    // returns.
    EXPECT_EQ(g_selfRemoved, 1) << "unregistered from within its own telling";

    counter.setFaults(counterpeer::CounterFaults{0, false, true}); // the next request drops the line
    // (Asked on a thread of its own: the asker may hold the connection last, and then waits for
    // its reading thread, which is held.)
    std::atomic<int> sent{0};
    std::thread asking([&] {
        std::string request = heartbeat(1);
        char* answer = nullptr;
        int length = 0;
        sent = channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()), 20000, &answer, &length);
    });
    // Destroying a thread that can still be joined ends the program. This joins it on every way
    // out of the test, before the variables the thread writes to are gone.
    struct Joined {
        std::thread& thread;
        ~Joined()
        {
            // The temporary is destroyed at the semicolon, which releases the callback before the
            // join. Leaving that to letGo would be too late: it is destroyed after this object,
            // and the join might wait for ever.
            LetGo{}; // (a case that ended early: the asker may wait for the telling held)
            if (thread.joinable())
                thread.join();
        }
    } askingJoined{asking};
    {
        std::unique_lock<std::mutex> guard(g_held.lock);
        // Goes on only once the callback is inside its telling; unregistering earlier would find
        // nothing to wait for.
        ASSERT_TRUE(g_held.changed.wait_for(guard, std::chrono::seconds(30), [] { return g_held.entered; }));
    }
    std::atomic<bool> returned{false}, endedFirst{false};
    // No ASSERT may stand between here and the join below: leaving the test then would destroy a
    // running thread.
    std::thread unregistering([&] {
        channels.UnregisterCallback(holdOnLoss);
        std::lock_guard<std::mutex> guard(g_held.lock);
        // Taken right after UnregisterCallback returned: true only if the callback had got to its
        // end by then.
        endedFirst = g_held.ended;
        returned = true;
    });
    // (A while for a wrong return to show; the right one waits whatever the while.)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Read before the callback is released, so true can only mean that UnregisterCallback did not
    // wait for it.
    const bool early = returned.load();
    {
        std::lock_guard<std::mutex> guard(g_held.lock);
        g_held.released = true;
    }
    g_held.changed.notify_all();
    unregistering.join();
    asking.join();
    EXPECT_EQ(sent.load(), -1) << "the request on the line dropped fails";
    EXPECT_FALSE(early) << "returned while the callback was still told";
    EXPECT_TRUE(endedFirst) << "returned before the telling under way had ended";
}

// Collects what the engine hands a sink.
class RecordingSink : public trading::ITickwellSink {
public:
    int IsAlive(const trading::TickwellStatus*) override { return 1; }
    void OnReceive(const uint8_t* bytes, int length, intptr_t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // An empty answer may come with a null pointer; the literal gives the string a valid
        // address, and length 0 makes it an empty entry.
        answers.emplace_back(reinterpret_cast<const char*>(bytes ? bytes : (const uint8_t*)""),
                             static_cast<size_t>(length));
        changed.notify_all();
    }
    // The count is of all answers since the sink was made, not of those still to come.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10),
                                [&] { return answers.size() >= count; });
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> answers;
};

TEST_F(WirevaleTest, AsynchronousSendsAreAnsweredOnceWithDataErrorOrTimeOut)
{
    tickwell::CMxDSEngine engine;
    // 400 ms for asynchronous sends, so that the request left unanswered below ends soon with its
    // empty answer.
    wirevale::CWirevale channels(configFor(peer.port(), 400));
    channels.attachEngine(&engine);
    RecordingSink sink;
    intptr_t sinkHandle = engine.RegisterSink(&sink, 0, "test");
    int handle = channels.Connect(kCounterType, "", nullptr);
    ASSERT_NE(handle, 0);

    // Takes the serial once and uses it for both the message and SendAsync. The result 1 says only
    // that the request was taken.
    auto send = [&](int serial) {
        std::string request = heartbeat(serial);
        return engine.SendAsync(handle, sinkHandle, reinterpret_cast<const uint8_t*>(request.data()),
                                static_cast<int>(request.size()), serial, 1);
    };
    counter.setFaults(counterpeer::CounterFaults{0, true}); // every answer twice
    ASSERT_EQ(send(channels.GetNextSerial(handle)), 1);
    // Each answer is awaited before the fault is changed, so the answers stand in the order of the
    // sends: data at 0, time-out at 1, loss at 2.
    ASSERT_TRUE(sink.waitFor(1));
    counter.setFaults(counterpeer::CounterFaults{1}); // the next answer never comes
    ASSERT_EQ(send(channels.GetNextSerial(handle)), 1);
    ASSERT_TRUE(sink.waitFor(2));
    counter.setFaults(counterpeer::CounterFaults{0, false, true}); // the connection drops
    ASSERT_EQ(send(channels.GetNextSerial(handle)), 1);
    ASSERT_TRUE(sink.waitFor(3));
    engine.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // room for a stray repeat
    engine.drain();
    engine.UnregisterSink(sinkHandle);

    std::lock_guard<std::mutex> guard(sink.lock);
    // The first request was answered twice on the wire; a repeat let through would make four
    // entries here.
    ASSERT_EQ(sink.answers.size(), 3u) << "each request answered exactly once";
    EXPECT_EQ(parse(sink.answers[0].data(), static_cast<int>(sink.answers[0].size())).function,
              60003);
    EXPECT_TRUE(sink.answers[1].empty()) << "a time-out is an empty answer";
    // A loss is told as a complete message, not an empty one: it carries the function number of
    // the request, the code -1 and the error text.
    Parsed dropped = parse(sink.answers[2].data(), static_cast<int>(sink.answers[2].size()));
    EXPECT_EQ(dropped.function, 60003);
    EXPECT_EQ(dropped.returnCode, -1);
    EXPECT_EQ(dropped.error, "与服务器的连接已断开！");
    EXPECT_EQ(channels.pendingCount(), 0u);
}

// The engine's module may unload first: its time-outs and the channels' end never reach it.
TEST_F(WirevaleTest, AnEngineDestroyedFirstIsForgotten)
{
    // Declared outside the block below, so the channels outlive the engine; 200 ms keeps the wait
    // for the time-out short.
    wirevale::CWirevale channels(configFor(peer.port(), 200));
    int handle = channels.Connect(kCounterType, "", nullptr);
    ASSERT_NE(handle, 0);
    {
        tickwell::CMxDSEngine engine;
        channels.attachEngine(&engine);
        RecordingSink sink;
        intptr_t sinkHandle = engine.RegisterSink(&sink, 0, "test");
        counter.setFaults(counterpeer::CounterFaults{1}); // never answered
        int serial = channels.GetNextSerial(handle);
        std::string request = heartbeat(serial);
        ASSERT_EQ(engine.SendAsync(handle, sinkHandle, reinterpret_cast<const uint8_t*>(request.data()),
                                   static_cast<int>(request.size()), serial, 1), 1);
        // The sink goes before the engine as the block closes, so it has to be unregistered while
        // both exist.
        engine.UnregisterSink(sinkHandle);
    }
    // The engine's end does not drop its request: the entry stays until its time is up. This holds
    // as long as fewer than 200 ms have passed since the send.
    EXPECT_EQ(channels.pendingCount(), 1u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls, as there is no longer an engine or sink to be told; ten seconds leaves ample room for
    // the 200 ms.
    while (channels.pendingCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(channels.pendingCount(), 0u) << "the time-out passed with no engine to tell";
}

TEST_F(WirevaleTest, TlsChecksTheServerCertificate)
{
    // Takes TLS connections with the given certificate and key in front of the plain counter peer,
    // so the same heartbeats can be answered behind it.
    counterpeer::TlsFront front(
        testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem"),
        testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-key.pem"), peer.port());
    ASSERT_TRUE(front.start().success);
    // The loopback certificate serves as its own CA in the first and third cases. The third
    // therefore fails by the name alone, the second by the missing issuer alone.
    struct Case {
        const char* what;
        std::string caFile;
        std::string name;
        bool accepted;
    } cases[] = {
        {"signed by the configured CA",
         testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem"), "", true},
        {"unknown to the system store", "", "", false},
        {"issued for another name",
         testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem"),
         "counter.example", false},
    };
    for (const Case& test : cases) {
        wirevale::ChannelConfig config;
        config.servers.push_back(server("counter", front.port(), true, test.caFile, test.name));
        wirevale::CWirevale channels(config);
        int handle = channels.Connect(kCounterType, "", nullptr);
        // A certificate that is refused shows as handle 0 from Connect, so nothing can be sent on
        // such a connection.
        EXPECT_EQ(handle != 0, test.accepted) << test.what;
        if (!handle)
            continue;
        std::string request = heartbeat(1);
        char* answer = nullptr;
        int length = 0;
        ASSERT_EQ(channels.SendAndWait(handle, request.data(), static_cast<int>(request.size()),
                                       5000, &answer, &length),
                  0)
            << channels.GetLastErrorText(handle);
        EXPECT_EQ(parse(answer, length).function, 60003);
        channels.FreeAnswer(handle, answer);
        EXPECT_EQ(channels.IsSecure(handle), 1) << test.what;
    }
    // The plain connection below goes to the counter peer directly and no longer needs the front.
    front.stop();
    // A plain connection, and a handle that is none, do not count as TLS.
    wirevale::ChannelConfig config;
    config.servers.push_back(server("counter", peer.port()));
    wirevale::CWirevale plain(config);
    const int handle = plain.Connect(kCounterType, "", nullptr);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(plain.IsSecure(handle), 0);
    EXPECT_EQ(plain.IsSecure(handle + 100), 0);
}

TEST_F(WirevaleTest, RedirectsOnlyToConfiguredServers)
{
    wirevale::ChannelConfig config = configFor(peer.port());
    // A second server of the same type on a port where nothing listens, so a Connect that fails
    // shows that the redirect took effect.
    config.servers.push_back(server("backup", 1));
    wirevale::CWirevale channels(config);
    // A target must match the host and port of a configured server. Any other is refused with 0
    // and leaves the choice of server as it was.
    EXPECT_EQ(channels.Redirect("evil.example:443"), 0);
    EXPECT_NE(channels.Connect(kCounterType, "", nullptr), 0) << "still the first server";
    EXPECT_EQ(channels.Redirect("127.0.0.1:1"), 1);
    EXPECT_EQ(channels.Connect(kCounterType, "", nullptr), 0) << "now the backup (not listening)";
    trading::ConnectInfo infos[4];
    // Gives the number of servers of the type, here within the capacity of 4. They come in the
    // order configured, and the redirect has not moved the backup to the front.
    EXPECT_EQ(channels.GetConnectInfos(kCounterType, infos, 4), 2);
    EXPECT_STREQ(infos[1].host, "127.0.0.1");
    EXPECT_EQ(infos[1].port, 1);
}

TEST(ChannelConfigTest, ReadsServersAndSkipsBadLines)
{
    // The process number in the name keeps test runs going on at the same time from sharing a
    // file.
    std::string path = ::testing::TempDir() + "/channels-" + std::to_string(::getpid()) + ".ini";
    {
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("# comment\nserver = 1001, counter, 127.0.0.1, 28105\n"
                   "server = 1002, tls, host.example, 443, 1, certs/ca.pem, counter.example\n"
                   "server = x, bad, host, 1\nasync_timeout_ms = 1500\nunknown = 1\n",
                   file);
        std::fclose(file);
    }
    wirevale::ChannelConfig config;
    // Bad lines do not make loading fail: the server whose type is not a number and the unknown
    // key are passed over, and the rest is still read.
    ASSERT_TRUE(wirevale::loadChannelConfig(path, "/base", config));
    ASSERT_EQ(config.servers.size(), 2u);
    EXPECT_EQ(config.servers[0].port, 28105);
    // The first server line ends after the port, and TLS is then off.
    EXPECT_FALSE(config.servers[0].tls);
    EXPECT_TRUE(config.servers[1].tls);
    // A relative path is taken from the folder given as the second argument: /base and
    // certs/ca.pem.
    EXPECT_EQ(config.servers[1].caFile, "/base/certs/ca.pem");
    EXPECT_EQ(config.servers[1].certificateName, "counter.example");
    EXPECT_EQ(config.asyncTimeoutMs, 1500);
    std::remove(path.c_str());
}

} // namespace

namespace {

// Handed to StartDownload as the user pointer, so it must outlive the download that reports into
// it.
struct DownloadReport {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<int, int>> calls; // percent, failed
};

// Returns as soon as there is any call. On a report already used it does not wait at all, so a
// second download into the same report needs a wait of its own.
bool waitForCall(DownloadReport& report)
{
    std::unique_lock<std::mutex> guard(report.lock);
    return report.changed.wait_for(guard, std::chrono::seconds(20),
                                   [&] { return !report.calls.empty(); });
}

// Called from the download; it notes the percent and the failure code and leaves out the middle
// number, which the tests do not compare.
void onProgress(int percent, double, int failed, void* user)
{
    auto* report = static_cast<DownloadReport*>(user);
    std::lock_guard<std::mutex> guard(report->lock);
    report->calls.emplace_back(percent, failed);
    report->changed.notify_all();
}

TEST(HttpManagerTest, TheFirstAddressThatAnswersGivesTheFileAndFailuresAreReported)
{
    peerkit::HttpPeer http;
    // Only this address is served; /missing is answered too, but without a file.
    http.get("/setup.bin", [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.body = std::string(5000, 'z');
        reply.contentType = "application/octet-stream";
        return reply;
    });
    ASSERT_TRUE(http.start().success);
    std::string path = ::testing::TempDir() + "/download-" + std::to_string(::getpid()) + ".bin";
    wirevale::CHttpManager downloads;

    // What an earlier download cut off before its rename left goes once the file is whole.
    const std::string leftover = path + ".tmp" + std::to_string(::getpid()) + "_1";
    // Stands for a partial file of an interrupted download: the target's name, then .tmp, the
    // process number and a count.
    std::ofstream(leftover) << "zz";
    DownloadReport done;
    int handle = downloads.OpenHandle();
    // Named strings, because the array below holds pointers into them and is used until the end of
    // the test.
    std::string missing = http.baseUrl() + "/missing", good = http.baseUrl() + "/setup.bin";
    const char* addresses[] = {missing.c_str(), good.c_str()};
    // The first address has no file, so a success shows that the second was tried. The report
    // still holds a single call, 100 percent with failure 0: the miss on the way is not told.
    ASSERT_EQ(downloads.StartDownload(handle, addresses, 2, path.c_str(), onProgress, &done), 1);
    EXPECT_EQ(downloads.StartDownload(handle, addresses, 2, path.c_str(), onProgress, &done), 0)
        << "one download per handle";
    ASSERT_TRUE(waitForCall(done));
    downloads.ReleaseHandle(handle);
    ASSERT_EQ(done.calls, (std::vector<std::pair<int, int>>{{100, 0}}));
    EXPECT_EQ(std::filesystem::file_size(path), 5000u);
    EXPECT_FALSE(std::filesystem::exists(leftover));

    // The same handle again: after a download ended, and after one was cancelled, the next
    // one starts (a settings window keeps one handle for every download it makes).
    DownloadReport again, afterCancel;
    handle = downloads.OpenHandle();
    ASSERT_EQ(downloads.StartDownload(handle, addresses, 2, path.c_str(), onProgress, &done), 1);
    {
        std::unique_lock<std::mutex> guard(done.lock);
        // done already holds the call of the first download, so this waits for the second one.
        ASSERT_TRUE(done.changed.wait_for(guard, std::chrono::seconds(20), [&] { return done.calls.size() == 2; }));
    }
    ASSERT_EQ(downloads.StartDownload(handle, addresses, 2, path.c_str(), onProgress, &again), 1)
        << "a second download once the first ended";
    ASSERT_TRUE(waitForCall(again));
    // Here the download has already ended. The cancel must not stay with the handle, or the next
    // start would end as cancelled.
    downloads.Cancel(handle);
    ASSERT_EQ(downloads.StartDownload(handle, addresses, 2, path.c_str(), onProgress, &afterCancel), 1)
        << "a download after a cancel";
    ASSERT_TRUE(waitForCall(afterCancel));
    downloads.ReleaseHandle(handle);
    EXPECT_EQ(again.calls, (std::vector<std::pair<int, int>>{{100, 0}}));
    EXPECT_EQ(afterCancel.calls, (std::vector<std::pair<int, int>>{{100, 0}})) << "the cancel was the earlier one's";

    DownloadReport failed;
    handle = downloads.OpenHandle();
    // The count of 1 leaves out the good address, so the only server asked refuses.
    ASSERT_EQ(downloads.StartDownload(handle, addresses, 1, path.c_str(), onProgress, &failed), 1);
    ASSERT_TRUE(waitForCall(failed));
    downloads.ReleaseHandle(handle);
    EXPECT_EQ(failed.calls, (std::vector<std::pair<int, int>>{{0, wirevale::kServerRefused}}))
        << "the server answered without the file";
    EXPECT_EQ(downloads.StartDownload(handle, addresses, 1, path.c_str(), onProgress, &failed), 0)
        << "a released handle is unknown";

    // No server at all (a port that was free a moment ago): a network failure.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof local;
    // The port in local is 0, so the system picks a free one and getsockname reads which. The
    // socket is then closed without ever listening, and a connection to that port is refused.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &size), 0);
    ::close(probe);
    // sin_port is in network byte order and has to be turned round before it is printed.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(ntohs(local.sin_port)) + "/setup.bin";
    const char* unanswered[] = {nowhere.c_str(), missing.c_str()};
    DownloadReport lost;
    handle = downloads.OpenHandle();
    ASSERT_EQ(downloads.StartDownload(handle, unanswered, 2, path.c_str(), onProgress, &lost), 1);
    ASSERT_TRUE(waitForCall(lost));
    downloads.ReleaseHandle(handle);
    // The last address did answer, without the file, yet the failure is told as 1 and not as a
    // refusal: one address that could not be reached decides.
    EXPECT_EQ(lost.calls, (std::vector<std::pair<int, int>>{{0, 1}})) << "one address did not answer";
    std::remove(path.c_str());
}

} // namespace
