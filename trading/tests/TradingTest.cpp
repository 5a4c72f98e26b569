#include "CMxDSEngine.h"
#include "Crateform.h"
#include "CounterFixture.h"
#include "CounterPeer.h"
#include "Quib.h"
#include "TestAccount.h"
#include "Wirevale.h"
#include "engine/Trading.h"
#include "engine/TradingSettings.h"
#include "trading/IChannels.h"
#include "trading/IDataItem.h"
#include "trading/ITradeConfigObj.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace trading {
namespace {

// What a composed message holds, read back with the composer.
struct Composed {
    std::map<int, int> headers;
    std::vector<std::pair<std::string, std::string>> units;
    std::string unit(const std::string& name) const
    {
        for (const auto& [unitName, bytes] : units)
            if (unitName == name)
                return bytes;
        return "<absent>";
    }
};

Composed readBack(const std::string& bytes)
{
    Composed composed;
    QuibMessage message;
    EXPECT_TRUE(message.parse(bytes.data(), static_cast<int>(bytes.size())));
    for (int index = 0; index < 8; ++index)
        composed.headers[index] = message.getHeader(index);
    // The composer keeps units in order; walk them through the wire layout.
    size_t at = 4 + 5 * static_cast<uint8_t>(bytes[3]);
    int count = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    at += 2;
    for (int i = 0; i < count; ++i) {
        size_t nameLength = static_cast<uint8_t>(bytes[at + 1]);
        std::string name = bytes.substr(at + 2, nameLength);
        at += 2 + nameLength;
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        composed.units.emplace_back(name, bytes.substr(at + 4, length));
        at += 4 + length;
    }
    return composed;
}

std::map<std::string, std::string> innerFields(const std::string& packed, size_t header)
{
    std::map<std::string, std::string> fields;
    crateform::IPackService* service = getPackServiceInstance(0);
    crateform::IResultSet* set =
        service->Unpack(packed.data() + header, static_cast<int>(packed.size() - header));
    EXPECT_NE(set, nullptr);
    if (!set)
        return fields;
    for (int column = 0; column < set->GetColCount(); ++column)
        fields[set->GetColName(column)] = set->GetStrByIndex(column);
    service->Free(set);
    return fields;
}

// Channels that hand out serials and answer from a script, for the message layout tests.
class ScriptedChannels : public IChannels {
public:
    std::string sent;
    std::string answer;
    int SendAndWait(int, const char* bytes, int length, int, char** out, int* outLength) override
    {
        sent.assign(bytes, length);
        *out = new char[answer.size() + 1];
        std::memcpy(*out, answer.data(), answer.size());
        *outLength = static_cast<int>(answer.size());
        return 0;
    }
    void FreeAnswer(int, char* bytes) override { delete[] bytes; }
    const char* GetLastErrorText(int) override { return "scripted failure"; }
    int GetNextSerial(int) override { return 41; }
};

std::string answerMessage(int function, int returnCode,
                          const std::vector<std::pair<std::string, std::string>>& units,
                          int header2 = 5, int header3 = 6)
{
    QuibMessage message;
    message.setHeader(0, function);
    message.setHeader(2, header2);
    message.setHeader(3, header3);
    message.setHeader(4, returnCode);
    for (const auto& [name, bytes] : units)
        message.pushUnit(name == "mxans" ? 3 : 1, name.c_str(), bytes.data(),
                         static_cast<int>(bytes.size()));
    std::string bytes;
    message.compose(bytes);
    return bytes;
}

std::string rowsBehind19(const std::vector<std::string>& names,
                         const std::vector<std::vector<std::string>>& rows)
{
    return std::string(19, '\0') + crateform::packRows(names, rows);
}

void makeStockAccount(TestAccount& account)
{
    account.handle = 3;
    account.branchNo = "57";
    account.clientId = "C1";
    account.fundAccount = "F1";
    account.password = "secret";
    account.header1 = 11;
    account.header2 = 22;
    account.header3 = 33;
    account.accountData = {{"fund_account", "F1"}, {"branch_no", "57"}};
    account.loginParams = {{"op_station", "127000000001"}, {"SessionNo", "S9"}};
}

TEST(TradingMessageTest, WithoutAnAccountOnlyHeadersAndPlainUnits)
{
    ScriptedChannels channels;
    CTrading trading(0, &channels, nullptr);
    trading.SetReqType(10000);
    trading.SetChannel(3);
    trading.SetReqValue("version", "1");
    Composed message = readBack(trading.TradePack());
    EXPECT_EQ(message.headers[0], 60003);
    EXPECT_EQ(message.headers[1], 0);
    EXPECT_EQ(message.headers[6], 41);
    QuibMessage parsed;
    std::string bytes = trading.TradePack();
    parsed.parse(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(static_cast<uint8_t>(bytes[3]), 6) << "headers 0 to 4 and 6, no header 5";
    ASSERT_EQ(message.units.size(), 1u);
    EXPECT_EQ(message.units[0], (std::pair<std::string, std::string>("version", "1")));
}

TEST(TradingMessageTest, AnOrderCarriesAccountValuesAndThePackedInnerRequest)
{
    ScriptedChannels channels;
    TestAccount account;
    makeStockAccount(account);
    CTrading trading(0, &channels, nullptr);
    trading.SetReqType(20000); // function 302
    trading.SetAccount(&account);
    trading.SetInnerValue("stock_code", "600000");
    trading.SetInnerValue("password", "typed by the caller");
    Composed message = readBack(trading.TradePack());
    EXPECT_EQ(message.headers[0], 302);
    EXPECT_EQ(message.headers[1], 11);
    EXPECT_EQ(message.headers[2], 22);
    EXPECT_EQ(message.headers[3], 33);
    EXPECT_EQ(message.headers[5], 0x0100007F);
    EXPECT_EQ(message.headers[6], 41);
    EXPECT_EQ(message.unit("fund_account"), "F1");
    EXPECT_EQ(message.unit("reqserialno"), "41");
    EXPECT_EQ(message.unit("providertype"), "0");
    EXPECT_EQ(message.unit("division"), "0");
    EXPECT_EQ(message.unit("jyreq"), "mxreq");
    std::string packed = message.unit("mxreq");
    ASSERT_GT(packed.size(), 19u);
    const uint8_t head[11] = {1, 0, 57, 0, 0x2E, 0x01, 0, 0, 0, 0, 0}; // branch 57, function 302
    EXPECT_EQ(packed.substr(0, 11), std::string(reinterpret_cast<const char*>(head), 11));
    uint32_t bodyLength = 0;
    std::memcpy(&bodyLength, packed.data() + 11, 4);
    EXPECT_EQ(bodyLength, packed.size() - 19);
    auto fields = innerFields(packed, 19);
    EXPECT_EQ(fields["stock_code"], "600000");
    EXPECT_EQ(fields["password"], "secret") << "the account's password replaces the caller's";
    EXPECT_EQ(fields["client_id"], "C1");
    EXPECT_EQ(fields["SessionNo"], "S9");
}

// Parameters of one request type, as the trade configuration gives them.
class OneTypeConfig : public ITradeConfigObj {
public:
    struct Pair : ITradeConfigPair {
        std::string name, value;
        const char* GetName() override { return name.c_str(); }
        const char* GetValue() override { return value.c_str(); }
    };
    struct Pairs : ITradeConfigPairList {
        std::vector<Pair> pairs;
        int released = 0;
        int GetCount() override { return static_cast<int>(pairs.size()); }
        ITradeConfigPair* GetAt(int index) override
        {
            return index >= 0 && index < GetCount() ? &pairs[index] : nullptr;
        }
        void Release() override { ++released; }
    };
    int type = 0;
    Pairs params;
    ITradeServerEntry* GetServerEntry(const char*) override { return nullptr; }
    ITradeConfigPairList* GetRequestParams(int requestType) override
    {
        return requestType == type ? &params : nullptr;
    }
    int QueryValue(int) override { return 0; }
};

TEST(TradingMessageTest, ConfiguredParametersComeFirstAndTheCallerAndLoginParametersWin)
{
    ScriptedChannels channels;
    TestAccount account;
    makeStockAccount(account);
    OneTypeConfig config;
    config.type = 20000;
    for (auto [name, value] : {std::pair<const char*, const char*>{"entrust_way", "7"},
                               {"SessionNo", "from config"},
                               {"stock_code", "000000"}}) {
        OneTypeConfig::Pair pair;
        pair.name = name;
        pair.value = value;
        config.params.pairs.push_back(pair);
    }
    account.tradeConfig = &config;
    CTrading trading(0, &channels, nullptr);
    trading.SetReqType(20000);
    trading.SetAccount(&account);
    trading.SetInnerValue("stock_code", "600000");
    auto fields = innerFields(readBack(trading.TradePack()).unit("mxreq"), 19);
    EXPECT_EQ(fields["entrust_way"], "7");
    EXPECT_EQ(fields["SessionNo"], "S9") << "login parameters replace configured ones";
    EXPECT_EQ(fields["stock_code"], "600000") << "the request's own fields come last";
    EXPECT_EQ(config.params.released, 1);
}

TEST(TradingMessageTest, PushSubscriptionUsesTheLongHeaderAndNoAccountFields)
{
    ScriptedChannels channels;
    TestAccount account;
    makeStockAccount(account);
    CTrading trading(0, &channels, nullptr);
    trading.SetReqType(20600);
    trading.SetAccount(&account);
    trading.SetInnerValue("entrust_no", "7");
    Composed message = readBack(trading.TradePack());
    EXPECT_EQ(message.headers[0], 60000);
    EXPECT_NE(message.headers[6], 0) << "a subscription has a serial of its own, so its answer is matched";
    EXPECT_EQ(message.unit("providertype"), "<absent>");
    std::string packed = message.unit("mxreq");
    ASSERT_GT(packed.size(), 26u);
    EXPECT_EQ(packed[0], 1);
    EXPECT_EQ(static_cast<uint8_t>(packed[2]), 200);
    auto fields = innerFields(packed, 26);
    EXPECT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields["entrust_no"], "7");
}

// Only the stock push subscription is framed as a push: the futures one (40002, function 60005)
// goes as any request.
TEST(TradingMessageTest, TheFuturesPushSubscriptionIsAnOrdinaryRequest)
{
    ScriptedChannels channels;
    TestAccount account;
    makeStockAccount(account);
    CTrading trading(0, &channels, nullptr);
    trading.SetReqType(40002);
    trading.SetAccount(&account);
    trading.SetInnerValue("packettype", "0");
    trading.SetInnerValue("subscribeflag", "0");
    Composed message = readBack(trading.TradePack());
    EXPECT_EQ(message.headers[0], 60005);
    EXPECT_EQ(message.headers[6], 41);
    EXPECT_EQ(message.unit("providertype"), "0");
    EXPECT_EQ(message.unit("division"), "0");
    std::string packed = message.unit("mxreq");
    ASSERT_GT(packed.size(), 19u);
    const uint8_t head[11] = {1, 0, 57, 0, 0x65, 0xEA, 0, 0, 0, 0, 0}; // branch 57, function 60005
    EXPECT_EQ(packed.substr(0, 11), std::string(reinterpret_cast<const char*>(head), 11));
    uint32_t bodyLength = 0;
    std::memcpy(&bodyLength, packed.data() + 11, 4);
    EXPECT_EQ(bodyLength, packed.size() - 19);
    auto fields = innerFields(packed, 19);
    EXPECT_EQ(fields["packettype"], "0");
    EXPECT_EQ(fields["subscribeflag"], "0");
    EXPECT_EQ(fields["fund_account"], "F1");
    EXPECT_EQ(fields["client_id"], "C1");
    EXPECT_EQ(fields["password"], "secret");
    EXPECT_EQ(fields["SessionNo"], "S9");
}

TEST(TradingAnswerTest, ParseOutcomes)
{
    std::string rows = rowsBehind19({"error_no", "enable_balance"}, {{"0", "100.5"}});
    struct Case {
        const char* what;
        std::string answer;
        int result;
        bool list;
        int rowCount;
        std::string error;
    } cases[] = {
        {"rows", answerMessage(405, 0, {{"jyans", "MXANS"}, {"mxans", rows}}), 1, true, 1, ""},
        {"no jyans: mxans", answerMessage(405, 0, {{"mxans", rows}}), 1, true, 1, ""},
        {"empty inner unit", answerMessage(405, 0, {{"mxans", ""}}), 1, false, 0, ""},
        {"return code", answerMessage(405, -1, {{"errormessage", "柜台忙"}}), 0, false, 0, "柜台忙"},
        {"another function", answerMessage(999, 0, {{"mxans", rows}}), 0, false, 0, ""},
        {"broken bytes", "QJ\x01", 0, false, 0, "trading message ends before its header count"},
        {"short inner", answerMessage(405, 0, {{"mxans", std::string(10, 'x')}}), 1, true, 0, ""},
    };
    for (const Case& test : cases) {
        TestAccount account;
    makeStockAccount(account);
        CTrading trading(0, nullptr, nullptr);
        trading.SetReqType(20100);
        trading.SetAccount(&account);
        EXPECT_EQ(trading.ParseData(test.answer.data(), static_cast<int>(test.answer.size())),
                  test.result)
            << test.what;
        EXPECT_EQ(trading.GetAnswerList() != nullptr, test.list) << test.what;
        if (IDataList* list = trading.GetAnswerList()) {
            EXPECT_EQ(list->GetCount(), test.rowCount) << test.what;
            if (test.rowCount) {
                EXPECT_EQ(list->GetAt(0)->GetValue("enable_balance"), "100.5");
            }
        }
        EXPECT_EQ(trading.GetLastErrorText(), test.error) << test.what;
        trading.ReleaseAnswerList();
    }
}

TEST(TradingAnswerTest, SessionHeadersGoBackToTheAccountAndErrorsOfTheFirstRow)
{
    TestAccount account;
    makeStockAccount(account);
    CTrading trading(0, nullptr, nullptr);
    trading.SetReqType(20000);
    trading.SetAccount(&account);
    std::string text;
    EXPECT_EQ(trading.GetAnswerError(text), 1) << "no answer list yet";
    EXPECT_FALSE(trading.IsSuccess());
    std::string answer = answerMessage(
        302, 0, {{"mxans", rowsBehind19({"error_no", "error_info"}, {{"-66", "可用资金不足"}})}}, 77, 88);
    ASSERT_EQ(trading.ParseData(answer.data(), static_cast<int>(answer.size())), 1);
    EXPECT_EQ(account.header2, 77);
    EXPECT_EQ(account.header3, 88);
    EXPECT_EQ(trading.GetAnswerError(text), 1);
    EXPECT_EQ(text, "可用资金不足");
    EXPECT_EQ(trading.ReleaseAnswerList(), 0);
    EXPECT_EQ(trading.ReleaseAnswerList(), 0) << "nothing left to release";
}

TEST(TradingAnswerTest, TheDiagnosticDumpIsWrittenOnlyOnRequestAndMasksSecrets)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("trading-dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::string answer = answerMessage(
        200, 0,
        {{"mxans", rowsBehind19({"error_no", "fund_account", "password", "SessionNo"},
                                {{"0", "F1", "secret", "S-SESSION"}})}},
        1, 4242);
    TradingSettings settings = tradingSettings();
    for (bool dump : {false, true}) {
        settings.dumpAnswers = dump;
        setTradingSettings(settings);
        CTrading trading(0, nullptr, nullptr);
        trading.SetReqType(10001);
        trading.ParseData(answer.data(), static_cast<int>(answer.size()));
        trading.ReleaseAnswerList();
        EXPECT_EQ(std::filesystem::exists("hxPack"), dump);
    }
    std::ifstream file("hxPack");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("fund_account=F1"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("secret"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("S-SESSION"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("4242"), std::string::npos) << "session header masked";
    settings.dumpAnswers = false;
    setTradingSettings(settings);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST(TradingAnswerTest, HeartbeatValues)
{
    CReqHeart heart(nullptr, nullptr);
    std::string answer = answerMessage(
        60003, 0, {{"version", "2.1"}, {"jrid", "J7"}, {"onlineNums", "12"}, {"maxnums", "x"}});
    ASSERT_EQ(heart.ParseData(answer.data(), static_cast<int>(answer.size())), 1);
    EXPECT_EQ(heart.GetVersion(), "2.1");
    EXPECT_EQ(heart.GetJrid(), "J7");
    EXPECT_EQ(heart.GetOnlineNums(), 12);
    EXPECT_EQ(heart.GetMaxNums(), 0);
    EXPECT_EQ(heart.GetUpdateStrCrc(), "");
}

// The whole path over loopback: connection, channels, engine and the counter peer.
class CounterRoundTripTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        engine.drain();
        CounterFixture::waitForSelfDeletes(liveBefore);
    }
    void SetUp() override
    {
        liveBefore = CTrading::liveCount();
        counter.install(peer);
        ASSERT_TRUE(peer.start().success);
        wirevale::ChannelConfig config;
        wirevale::ServerEntry server;
        server.channelType = 1001;
        server.name = "counter";
        server.host = "127.0.0.1";
        server.port = peer.port();
        config.servers.push_back(server);
        config.asyncTimeoutMs = 2000;
        channels = std::make_unique<wirevale::CWirevale>(config);
        channels->attachEngine(&engine);
        account.handle = channels->Connect(1001, "", nullptr);
        ASSERT_NE(account.handle, 0);
    }

    void login(const char* password = "123456")
    {
        CTrading trading(0, channels.get(), &engine);
        trading.SetReqType(10001);
        trading.SetAccount(&account);
        trading.SetInnerValue("account_content", "100001");
        account.password = password;
        ASSERT_EQ(trading.SyncSend(5), 1) << trading.GetLastErrorText();
        std::string error;
        loggedIn = trading.GetAnswerError(error) == 0;
        lastError = error;
        trading.ReleaseAnswerList();
    }

    counterpeer::CounterPeer counter;
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"counter", 0, 60000}};
    tickwell::CMxDSEngine engine;
    std::unique_ptr<wirevale::CWirevale> channels;
    TestAccount account;
    bool loggedIn = false;
    std::string lastError;
    int liveBefore = 0;
};

TEST_F(CounterRoundTripTest, SynchronousLoginAndQueries)
{
    login("wrong");
    EXPECT_FALSE(loggedIn);
    EXPECT_EQ(lastError, "客户号或密码错误");

    CTrading before(0, channels.get(), &engine);
    before.SetReqType(20100);
    before.SetAccount(&account);
    ASSERT_EQ(before.SyncSend(5), 1);
    std::string error;
    EXPECT_EQ(before.GetAnswerError(error), 1);
    EXPECT_EQ(error, "请先登录");
    before.ReleaseAnswerList();

    login();
    ASSERT_TRUE(loggedIn) << lastError;
    EXPECT_EQ(account.header3, 7001) << "the session header came back";

    CTrading capital(0, channels.get(), &engine);
    capital.SetReqType(20100);
    capital.SetAccount(&account);
    ASSERT_EQ(capital.SyncSend(5), 1) << capital.GetLastErrorText();
    ASSERT_NE(capital.GetAnswerList(), nullptr);
    ASSERT_EQ(capital.GetAnswerList()->GetCount(), 1);
    EXPECT_EQ(capital.GetAnswerList()->GetAt(0)->GetValue("enable_balance"), "1000000.00");
    capital.ReleaseAnswerList();
}

class RecordingCallback : public ITradingAsyncCallBack {
public:
    struct Answer {
        int result;
        std::string error;
        std::string entrustNo;
    };
    void OnAsyncAnswer(ITrading* connection, int) override
    {
        Answer answer{connection->GetAsyncResult(), connection->GetLastErrorText(), ""};
        if (IDataList* list = connection->GetAnswerList()) {
            if (list->GetCount() > 0)
                answer.entrustNo = list->GetAt(0)->GetEntrustNo();
            list->Release(); // the callback took the list over
        }
        std::lock_guard<std::mutex> guard(lock);
        answers.push_back(answer);
        changed.notify_all();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10),
                                [&] { return answers.size() >= count; });
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Answer> answers;
};

TEST_F(CounterRoundTripTest, AsynchronousOrdersAreAnsweredOnceEvenWhenTheConnectionDrops)
{
    login();
    ASSERT_TRUE(loggedIn);
    RecordingCallback callback;
    auto order = [&](const char* price) {
        auto* trading = new CTrading(1, channels.get(), &engine); // deletes itself after its answer
        trading->SetReqType(20000);
        trading->SetAccount(&account);
        trading->SetInnerValue("stock_code", "600000");
        trading->SetInnerValue("entrust_bs", "1");
        trading->SetInnerValue("entrust_price", price);
        trading->SetInnerValue("entrust_amount", "100");
        return trading->AsyncSend(&callback, -1);
    };
    counter.setFaults(counterpeer::CounterFaults{0, true}); // answers come twice
    ASSERT_EQ(order("10.00"), 1);
    ASSERT_EQ(order("9.00"), 1);
    ASSERT_TRUE(callback.waitFor(2));
    counter.setFaults(counterpeer::CounterFaults{0, false, true}); // the next request drops it
    ASSERT_EQ(order("9.50"), 1);
    ASSERT_TRUE(callback.waitFor(3));
    engine.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // self-deletes run
    engine.drain();

    std::lock_guard<std::mutex> guard(callback.lock);
    ASSERT_EQ(callback.answers.size(), 3u);
    EXPECT_EQ(callback.answers[0].result, 1);
    EXPECT_EQ(callback.answers[0].entrustNo, "1001");
    EXPECT_EQ(callback.answers[1].entrustNo, "1002");
    EXPECT_EQ(callback.answers[2].result, 0);
    EXPECT_EQ(callback.answers[2].error, "与服务器的连接已断开！");
    EXPECT_EQ(account.tradingCount(), 0u) << "every connection removed itself";
    std::lock_guard<std::mutex> counterGuard(counter.account().lock);
    ASSERT_EQ(counter.account().orders.size(), 2u);
    EXPECT_EQ(counter.account().orders[0].status, '8') << "filled at the market price";
    EXPECT_EQ(counter.account().orders[1].status, '2') << "below the market: open";
}

} // namespace
} // namespace trading
