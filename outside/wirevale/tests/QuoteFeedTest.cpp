// The data source engine's quotes over its own connection to the quote server: the table of
// securities reaches the engine's code lookups, quote requests are answered to the sinks that
// asked, a lost connection is opened again with the subscriptions sent again, and without a
// quote server a request fails.
#include "CMxDSEngine.h"
#include "SecurityTable.h"
#include "ServerLoginPeer.h"
#include "Wirevale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// 0x1101 is 4353 in decimal, the form in which the table lines at the end of this file carry it;
// 0x1201, the market of 000001, is 4609 there.
constexpr uint16_t kShanghaiStock = 0x1101;

// Reads four bytes with the lowest first: 10 27 00 00 gives 0x2710, that is 10000. An answer too
// short for the field makes at() throw, so the test fails instead of reading beyond the end.
uint32_t little32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Goes from the highest byte down, so that each shift makes room for the next lower one. The
    // cast keeps a byte of 0x80 or more from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

// Builds a 20-byte header (type at 0, count at 16) and then 8 bytes a code: the 16-bit market, low
// byte first, and six characters. Two codes make 36 bytes; type 527 (0x020F) is stored as 0F 02.
std::string quoteRequest(uint16_t type, std::initializer_list<std::pair<uint16_t, const char*>> codes)
{
    // Filled with zeros, so header bytes not set below stay 0 and a code shorter than six
    // characters is padded.
    std::string request(20 + 8 * codes.size(), '\0');
    request[0] = static_cast<char>(type & 0xFF);
    request[1] = static_cast<char>(type >> 8);
    request[4] = 0x2A; // the asker's value, to come back
    // One byte is written and the next stays 0, which holds for up to 255 codes.
    request[16] = static_cast<char>(codes.size());
    size_t at = 20;
    for (const auto& [market, code] : codes) {
        request[at] = static_cast<char>(market & 0xFF);
        request[at + 1] = static_cast<char>(market >> 8);
        // Copied without its terminator. The code must have at most six characters, or it runs
        // over the next entry or past the end of the request.
        std::memcpy(&request[at + 2], code, std::strlen(code));
        at += 8;
    }
    return request;
}

// Keeps what the engine hands over until the test asks for it. The lock guards answers and states,
// since the calls may come on another thread than the one waiting.
class Sink : public trading::ITickwellSink {
public:
    int IsAlive(const trading::TickwellStatus* status) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // A call may come without a status; it then leaves no trace and is answered 1 all the
        // same.
        if (status)
            states.insert(status->state);
        return 1;
    }
    void OnReceive(const uint8_t* bytes, int length, intptr_t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The bytes are copied, so the test does not depend on the engine's buffer after the call
        // returns.
        answers.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        changed.notify_all();
    }
    // Counts answers since the sink was made, not new ones: after waitFor(1), two further answers
    // are awaited with waitFor(3). Gives false after ten seconds.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return answers.size() >= count; });
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> answers;
    std::multiset<int> states; // the engine's reports
};

// The callback is a plain function, so the handles it hears of are kept in globals, which SetUp
// empties for each test.
std::mutex g_lostLock;
std::condition_variable g_lostChanged;
std::set<int> g_lost;
void recordLoss(const trading::ChannelEvent* event)
{
    std::lock_guard<std::mutex> guard(g_lostLock);
    // Code 4 tells of a lost connection; other events wake the waiter too, but it looks for its
    // handle again and goes on waiting.
    if (event->code == 4)
        g_lost.insert(event->handle);
    g_lostChanged.notify_all();
}

class QuoteFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        servers.setQuoteSource([] {
            return std::map<std::string, counterpeer::QuotedSecurity>{{"600000", {10.0, "浦发银行"}},
                                                                      {"000001", {12.5, "平安银行"}}};
        });
        servers.install(peer);
        ASSERT_TRUE(peer.start().success);
        std::lock_guard<std::mutex> guard(g_lostLock);
        g_lost.clear();
    }
    // Channel type 1 is the one openQuoteConnection looks for. The peer's port is read here, so
    // this must be called after SetUp has started the peer.
    wirevale::ChannelConfig quoteServer()
    {
        wirevale::ChannelConfig config;
        wirevale::ServerEntry entry;
        entry.channelType = 1;
        entry.name = "level1";
        entry.host = "127.0.0.1";
        entry.port = peer.port();
        config.servers.push_back(entry);
        return config;
    }
    // True says that the engine took the request; the quotes themselves arrive later through the
    // sink.
    bool send(tickwell::CMxDSEngine& engine, intptr_t sink, const std::string& request)
    {
        return engine.SendRequestPacket(sink, reinterpret_cast<const uint8_t*>(request.data()),
                                        static_cast<int>(request.size())) == 1;
    }

    counterpeer::ServerLoginPeer servers;
    // Declared after servers and so destroyed before it: what was installed on the peer outlives
    // the peer.
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
};

TEST_F(QuoteFeedTest, SecuritiesAndQuotesReachTheEngineAndComeBackAfterALostConnection)
{
    tickwell::CMxDSEngine engine;
    wirevale::CWirevale channels(quoteServer());
    channels.attachEngine(&engine);
    channels.RegisterCallback(recordLoss);
    // Declared after the engine and so destroyed before it, which is why the sink has to be
    // unregistered at the end of the test.
    Sink sink;
    intptr_t handle = engine.RegisterSink(&sink, 0, "quotes");
    const int first = channels.openQuoteConnection();
    ASSERT_NE(first, 0);
    EXPECT_EQ(channels.openQuoteConnection(), first) << "a live quote connection is kept";

    ASSERT_TRUE(send(engine, handle, quoteRequest(527, {{kShanghaiStock, "600000"}, {kShanghaiStock, "999999"}})));
    ASSERT_TRUE(sink.waitFor(1));
    {
        std::lock_guard<std::mutex> guard(sink.lock);
        const std::string& answer = sink.answers[0];
        // One security makes 192 bytes in all; a record for 999999 would make the answer longer.
        ASSERT_EQ(answer.size(), 20u + 36 + 136) << "the unknown code is left out";
        EXPECT_EQ(little32(answer, 0) & 0xFFFF, 527u);
        EXPECT_EQ(answer[4], 0x2A);
        EXPECT_EQ(little32(answer, 16) & 0xFFFF, 1u);
        EXPECT_EQ(answer.substr(26, 6), "600000");
        // The source's price of 10.0 becomes 10000; the first bid and ask lie 10 thousandths, one
        // hundredth, to either side.
        EXPECT_EQ(little32(answer, 20 + 40 + 12), 10000u) << "last price in thousandths";
        EXPECT_EQ(little32(answer, 20 + 40 + 24), 9990u) << "bid 1";
        EXPECT_EQ(little32(answer, 20 + 40 + 64), 10010u) << "ask 1";
    }
    // The table of securities was answered before the quote on the same connection.
    trading::StockUserInfo info;
    ASSERT_TRUE(engine.LookupStockInfo("600000", 6, kShanghaiStock, &info, 0));
    EXPECT_EQ(info.priceUnit, 1000);
    EXPECT_EQ(info.decimals, 2);
    EXPECT_EQ(info.previousClose, 10000);
    // A tenth above and below the previous close: 10000 + 1000 and 10000 - 1000.
    EXPECT_EQ(info.limitUp, 11000);
    EXPECT_EQ(info.limitDown, 9000);
    EXPECT_STREQ(info.text, "浦发银行");
    ASSERT_TRUE(engine.LookupStockInfo("000001", 6, 0x1201, &info, 0));
    EXPECT_EQ(info.previousClose, 12500);

    peer.dropAllClients();
    {
        std::unique_lock<std::mutex> guard(g_lostLock);
        // Waits until the loss of this very handle has been told, so that the next request is not
        // sent while the old connection still counts as live.
        ASSERT_TRUE(g_lostChanged.wait_for(guard, std::chrono::seconds(10), [&] { return g_lost.count(first) > 0; }));
    }
    // The next request opens a new connection, on which the engine's kept requests go again.
    ASSERT_TRUE(send(engine, handle, quoteRequest(2575, {{0x1201, "000001"}})));
    // Three in all: the first snapshot, the same request answered again on the new connection, and
    // the answer to 2575.
    ASSERT_TRUE(sink.waitFor(3));
    // The counts and states below are compared exactly, so the engine's outstanding work is
    // finished first.
    engine.drain();
    EXPECT_NE(channels.openQuoteConnection(), first);
    EXPECT_EQ(servers.requests(527), 2u) << "the snapshot asked again on the new connection";
    EXPECT_GE(servers.requests(2575), 1u);
    EXPECT_EQ(servers.requests(5), 2u) << "each connection asks for the table of securities";
    {
        // Each table told the sinks (state 2), the new connection once (state 1).
        std::lock_guard<std::mutex> guard(sink.lock);
        EXPECT_EQ(sink.states, (std::multiset<int>{1, 2, 2}));
    }
    engine.UnregisterSink(handle);
    channels.UnregisterCallback(recordLoss);
}

TEST_F(QuoteFeedTest, WithoutAQuoteServerARequestFails)
{
    tickwell::CMxDSEngine engine;
    wirevale::CWirevale channels(wirevale::ChannelConfig{});
    channels.attachEngine(&engine);
    Sink sink;
    intptr_t handle = engine.RegisterSink(&sink, 0, "quotes");
    EXPECT_EQ(channels.openQuoteConnection(), 0);
    // The failure shows in the return value at once; there is no answer to wait for.
    EXPECT_FALSE(send(engine, handle, quoteRequest(527, {{kShanghaiStock, "600000"}})));
    engine.UnregisterSink(handle);
}

TEST(SecurityTableTest, ReadsGoodLinesAndSkipsTheRest)
{
    struct Case {
        const char* line;
        bool read;
    };
    const Case cases[] = {
        {"4353,600000,name,1000,2,10000,11000,9000", true},
        {"4609,1,,100,0,5,6,4\r", true},   // a short code, an empty name, a CR line end
        {"4353,600000,name,0,2,10000,11000,9000", false},  // zero price unit
        {"4353,6000001,name,1000,2,10000,11000,9000", false}, // code too long
        {"4353,,name,1000,2,10000,11000,9000", false},     // no code
        {"4353,600000,name,1000,2,-1,11000,9000", false},  // negative price
        {"4353,600000,name,1000,2,10000,11000", false},    // a field missing
        {"4353,600000,a,b,1000,2,10000,11000,9000", false}, // a field too many
        {"70000,600000,name,1000,2,10000,11000,9000", false}, // market type beyond 16 bits
        {"4353,600000,name,1000,2,99999999999,11000,9000", false}, // price beyond 32 bits
        {"4353,600000,name,1000,x2,10000,11000,9000", false},
    };
    for (const Case& item : cases) {
        int rejected = 0;
        // The second line end leaves an empty line behind each case, which must count neither as a
        // security nor as rejected.
        auto securities = wirevale::parseSecurityTable(std::string(item.line) + "\n\n", rejected);
        EXPECT_EQ(securities.size(), item.read ? 1u : 0u) << item.line;
        EXPECT_EQ(rejected, item.read ? 0 : 1) << item.line;
    }
    int rejected = 0;
    // This line has no line end and must be read nevertheless.
    auto securities =
        wirevale::parseSecurityTable("4353,600000," + std::string(40, 'N') + ",1000,2,1,2,3", rejected);
    ASSERT_EQ(securities.size(), 1u);
    EXPECT_EQ(std::strlen(securities[0].name), sizeof securities[0].name - 1) << "a long name is cut";
    // Takes exactly six characters, so the code field need not end in a terminator.
    EXPECT_EQ(std::string(securities[0].code.code, 6), "600000");
}

} // namespace
