// Slot 40 against the IM service route of the HTTP peer: who is assigned, which greeting, and
// every way the answer can fail; the request body is written by a JSON writer.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <sstream>

#include "CustomerService.h"
#include "SundryObj.h"
#include "SundryServices.h"
#include "common/HttpHelper.h"
#include "handlers/ToolsServiceHandlers.h"
#include "peerkit/HttpPeer.h"
#include "platform/winctrl.h"

using namespace tools;

namespace {

struct Launch {
    std::string userInfoId, serviceId, greeting;
};

struct CustomerServiceFixture : ::testing::Test {
    void SetUp() override
    {
        state = peerhandlers::addToolsServiceRoutes(peer);
        ASSERT_TRUE(peer.start().success);
    }

    // A service with the peer as the IM service; timeoutMs bounds the POST.
    std::unique_ptr<CSundryObj> service(long timeoutMs = 5000)
    {
        CSundryObj::Environment e;
        e.showMessageBox = [this](HWND, const MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        };
        e.mainFrame = []() -> HWND { return nullptr; };
        e.text = [](int, const char*, const char* fallback) { return std::string(fallback); };
        e.techServiceEdition = [this] { return techService; };
        e.userId = [this] { return userId; };
        e.accountText = [] { return std::string("13800000000"); };
        e.customServiceUrl = [this] { return peer.baseUrl() + "/custom"; };
        e.productType = [] { return 3; };
        e.post = [timeoutMs](const std::string& address, const std::string& body,
                             std::string& reply) {
            return boundedPost(address, body, reply, timeoutMs);
        };
        e.inServiceHours = [this] { return inHours; };
        e.launchClient = [this](const std::string& info, const std::string& id,
                                const std::string& greeting) {
            launches.push_back({info, id, greeting});
        };
        return std::make_unique<CSundryObj>(e);
    }

    peerkit::HttpPeer peer;
    std::shared_ptr<peerhandlers::ToolsServiceState> state;
    std::vector<std::string> boxes;
    std::vector<Launch> launches;
    bool techService = false;
    bool inHours = true;
    std::string userId = "8001";
};

} // namespace

TEST_F(CustomerServiceFixture, AssignedUserStartsTheClientWithTheGreetingOfTheHour)
{
    service()->OpenCustomerService(true);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].userInfoId, "demo-user");
    EXPECT_EQ(launches[0].serviceId, "demo-desk");
    EXPECT_EQ(launches[0].greeting, "您好，请问有什么可以帮您？");
    inHours = false;
    service()->OpenCustomerService(true);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].greeting, "客服已下班，请留言。");
    EXPECT_TRUE(boxes.empty());

    // The technical desk needs no request.
    techService = true;
    const std::size_t asked = state->employeeRequests().size();
    service()->OpenCustomerService(true);
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[2].serviceId, "7467");
    EXPECT_EQ(launches[2].userInfoId, "kwo_13800000000");
    EXPECT_EQ(state->employeeRequests().size(), asked);
}

TEST_F(CustomerServiceFixture, AnyFailingAnswerMeansNoServiceAssigned)
{
    const char* replies[] = {
        R"({"success":"false","body":{"serviceId":"a","userInfoId":"b","noWorkTimeText":"c","workTimeText":"d"}})",
        R"({"success":true,"body":null})",
        R"({"success":true,"body":{"serviceId":"a","userInfoId":"b","workTimeText":"d"}})", // three
                                                                                            // members
        R"({"success":true,"body":["a"]})",
        R"(not json)",
        R"(["success",true])",
    };
    for (const char* reply : replies) {
        state->setEmployeeReply(reply);
        boxes.clear();
        service()->OpenCustomerService(true);
        EXPECT_TRUE(launches.empty()) << reply;
        EXPECT_EQ(boxes, std::vector<std::string>{"尚未分配客服！"}) << reply;
        boxes.clear();
        service()->OpenCustomerService(false);
        EXPECT_TRUE(boxes.empty()) << reply;
    }
    // "success" read as text: the boolean and the text both count.
    state->setEmployeeReply(
        R"({"success":"true","body":{"serviceId":"a","userInfoId":"b","noWorkTimeText":"c","workTimeText":"d"}})");
    service()->OpenCustomerService(true);
    EXPECT_EQ(launches.size(), 1u);
}

TEST_F(CustomerServiceFixture, ServerErrorsAndSlowServersCountAsUnassigned)
{
    peerkit::HttpFaults faults;
    faults.serverError = true;
    peer.setFaults(faults);
    service()->OpenCustomerService(true);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(boxes.size(), 1u);

    faults = {};
    faults.slowMs = 3000;
    peer.setFaults(faults);
    service(200)->OpenCustomerService(true); // gives up long before the answer
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(CustomerServiceFixture, QuotedUserIdsTravelAsOneJsonText)
{
    userId = "80\"01\\\",\"productType\":\"9";
    service()->OpenCustomerService(false);
    const auto requests = state->employeeRequests();
    ASSERT_EQ(requests.size(), 1u);
    Json::Value body;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(
        reader->parse(requests[0].data(), requests[0].data() + requests[0].size(), &body, nullptr));
    EXPECT_EQ(body["userId"].asString(), userId);
    EXPECT_EQ(body["productType"].asString(), "3");
    EXPECT_EQ(body.size(), 2u);
    EXPECT_EQ(employeeRequestBody("", 1), R"({"productType":"1","userId":""})");
}

// The demo peer keeps the watch list's price reminders per token and security: unset all off,
// then as last set; a reminder switched off keeps no value.
TEST_F(CustomerServiceFixture, PeerKeepsPriceRemindersPerTokenAndSecurity)
{
    HttpHelper client;
    auto reminders = [&](const std::string& token, const std::string& code) {
        std::string reply;
        EXPECT_TRUE(client.get(
            peer.baseUrl() + "/prewarning/getPrewarningByClientId?token=" + token + "&code=" + code,
            reply));
        // The answer's object is its last member, as the client cuts it out.
        EXPECT_EQ(reply.rfind("}"), reply.size() - 1);
        Json::Value value;
        std::istringstream(reply) >> value;
        return value["preData"];
    };
    Json::Value unset = reminders("t1", "600000.SH");
    EXPECT_EQ(unset["upRange"].asString(), "");
    EXPECT_EQ(unset["upRangeFlag"].asInt(), 0);

    std::string reply;
    ASSERT_TRUE(client.get(peer.baseUrl() + "/prewarning/upPrewarning?token=t1&code=600000.SH"
                                            "&upRange=5&upRangeFlag=1&dropRange=3&dropRangeFlag=0"
                                            "&upPrice=12.5&upPriceFlag=1&dropPriceFlag=0",
                           reply));
    EXPECT_NE(reply.find("200"), std::string::npos);
    Json::Value set = reminders("t1", "600000.SH");
    EXPECT_EQ(set["upRange"].asString(), "5");
    EXPECT_EQ(set["upRangeFlag"].asInt(), 1);
    EXPECT_EQ(set["dropRange"].asString(), ""); // switched off
    EXPECT_EQ(set["dropRangeFlag"].asInt(), 0);
    EXPECT_EQ(set["upPrice"].asString(), "12.5");
    EXPECT_EQ(set["upPriceFlag"].asInt(), 1);
    EXPECT_EQ(reminders("t2", "600000.SH")["upRangeFlag"].asInt(), 0);
    EXPECT_EQ(reminders("t1", "000001.SZ")["upRangeFlag"].asInt(), 0);
}
