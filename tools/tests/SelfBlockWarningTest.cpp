// "自选股预警": the request texts, the answers' checks, and the dialog against the watch-list
// HTTP peer's price reminders with its fault switches.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "handlers/ToolsServiceHandlers.h"
#include "Scripted.h"
#include "common/PlainHttp.h"
#include "warning/SelfBlockWarning.h"

using namespace tools;
using tools_test::press;

TEST(PriceReminderTextsTest, SecuritiesValuesAndAnswers)
{
    const struct {
        common::CodeID code;
        const char* parameter;
    } securities[] = {
        {{2, common::MARKET_SH, "000001"}, "000001.SH"}, // the market decides, not the digits
        {{0, common::MARKET_SH, "688001"}, "688001.SH"},
        {{0, common::MARKET_SZ, "000001"}, "000001.SZ"},
        {{0, common::MARKET_SZ, "300750"}, "300750.SZ"},
        {{0, common::MARKET_BJ, "830799"}, "830799.BJ"},
        {{4, common::MARKET_BK, "880301"}, ""},
    };
    // Digits alone are not enough: 000001 gives .SH or .SZ depending on its market. A MARKET_BK
    // code has no form the service takes and gives an empty text.
    for (const auto& s : securities)
        EXPECT_EQ(ReminderSecurity(s.code), s.parameter) << s.code.code;
    for (const char* good : {"12.5", "3", "0.01"})
        EXPECT_TRUE(ReminderValueValid(good)) << good;
    // Only plain ASCII digits with at most one point pass. A sign, a space, full-width digits or
    // an & are refused; the last would otherwise add a parameter of its own to the request.
    for (const char* bad : {"", ".", "1.2.3", "-1", "1&x=2", "1 2", "１２"})
        EXPECT_FALSE(ReminderValueValid(bad)) << bad;
    std::string path;
    // Flags and values go by position, and position 2 is upPrice. A checked one sends its value
    // and flag 1, an unchecked one only flag 0. The space in the token becomes %20.
    EXPECT_TRUE(ReminderSetPath("t k", "600000.SH", {false, false, true, false}, {"", "", "12.5", ""}, path));
    EXPECT_EQ(path, "/prewarning/upPrewarning?token=t%20k&code=600000.SH&upRangeFlag=0&dropRangeFlag=0"
                    "&upPrice=12.5&upPriceFlag=1&dropPriceFlag=0");
    // One bad value behind a checked flag is enough for the whole request to be refused.
    EXPECT_FALSE(ReminderSetPath("t", "600000.SH", {true, false, false, false}, {"1&x=2", "", "", ""}, path));

    PriceReminders read;
    // The reply is read into the same positions as the request, so upPrice lands in values[2] and
    // its flag in flags[2]. A reply without a preData object, or with text after the JSON, is
    // rejected.
    EXPECT_TRUE(ParseReminderReply("{\"preData\":{\"upPrice\":\"12.5\",\"upPriceFlag\":1},\"code\":200}", read));
    EXPECT_EQ(read.values[2], "12.5");
    EXPECT_EQ(read.flags[2], 1);
    for (const char* bad : {"", "{\"code\":200}", "{\"preData\":null}", "{\"preData\":{}} trailing", "[1]"})
        EXPECT_FALSE(ParseReminderReply(bad, read)) << bad;
    EXPECT_TRUE(ReminderSetSucceeded("{\"code\":200}"));
    // Success needs the number 200 in the body's own code field. A 200 inside msg, in a status
    // line or as part of "2000" does not count.
    for (const char* bad : {"{\"code\":500,\"msg\":\"200\"}", "HTTP/1.1 200 OK", "", "{\"code\":\"2000\"}"})
        EXPECT_FALSE(ReminderSetSucceeded(bad)) << bad;
    // The token may travel over plain http to the local machine and over https to a named host,
    // but not over plain http to a named host.
    EXPECT_TRUE(TokenMayGoTo("http://127.0.0.1:28180/bussselfchoice"));
    EXPECT_TRUE(TokenMayGoTo("https://self.example.com/bussselfchoice"));
    EXPECT_FALSE(TokenMayGoTo("http://self.example.com/bussselfchoice"));
}

namespace {

// Gives the dialog a constructor that takes the owner alone, with an empty list of securities, for
// use with warmUpOnce.
struct ReminderOverOwner : CSelfBlockWarning {
    explicit ReminderOverOwner(CWnd* owner) : CSelfBlockWarning({}, owner) {}
};

} // namespace

struct ReminderDialogFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<ReminderOverOwner>();
        OwnerFixture::SetUp();
        service = peerhandlers::addToolsServiceRoutes(peer);
        // Routes are added before the peer starts. ASSERT makes a failed start fatal, so
        // GoogleTest skips the test body instead of running it without a service.
        ASSERT_TRUE(peer.start().success);
        security.codeId = common::CodeID(0, common::MARKET_SH, "600000");
        security.shortName = "浦发银行";
    }
    // Runs the dialog: script on it, boxes recorded; answers the checks and edits it opened with.
    std::vector<std::string> run(const std::function<void(HWND)>& script)
    {
        std::vector<std::string> opened;
        // Each run builds a new dialog, so reminders seen in a later run can only have come back
        // from the service, not from an earlier window.
        CSelfBlockWarning dialog({security}, ownerWnd());
        dialog.m_token = [] { return std::string("token-1"); };
        // Each request the dialog makes passes through here, so the counter covers the query at
        // opening as well as a set request. The port is read at the time of the call, after the
        // peer has started.
        dialog.m_get = [this](const std::string& path) {
            ++requests;
            return HttpGetText("127.0.0.1", path, peer.port());
        };
        dialog.m_box = [this](HWND, const std::string& text, UINT) { boxes.push_back(text); };
        owner->play({[&](HWND window) {
            // Reads the four pairs before the script touches them. An entry is the check state and
            // the edit's text: "1:12.5" is checked with 12.5, "0:" unchecked and empty.
            for (int at = 0; at < 4; ++at)
                opened.push_back(std::to_string(::IsDlgButtonChecked(window, kReminderChecks[at])) + ":" +
                                 quorvin_test::itemText(window, kReminderEdits[at]));
            script(window);
        }});
        dialog.DoModal();
        return opened;
    }

    peerkit::HttpPeer peer{peerkit::HttpPeerOptions{"reminder-http", 0, 60000}};
    std::shared_ptr<peerhandlers::ToolsServiceState> service;
    common::CodeProperty security;
    std::vector<std::string> boxes;
    int requests = 0;
};

TEST_F(ReminderDialogFixture, SetReadBackAndRemoveTheRemindersOnTheService)
{
    bool matched = false;
    run([&](HWND window) {
        ::CheckDlgButton(window, kReminderChecks[2], BST_CHECKED);
        ::SetDlgItemText(window, kReminderEdits[2], "12.5");
        HBITMAP bitmap = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(bitmap, "warning-stock-reminder");
        ::DeleteObject(bitmap);
        press(window, IDOK);
    });
    EXPECT_TRUE(matched);
    EXPECT_EQ(boxes, std::vector<std::string>{"设置成功!"});
    // Asks the service itself what it holds, so the check does not rest on the dialog's success
    // box alone.
    const std::string kept = service->reminderReply("token-1", "600000.SH");
    EXPECT_NE(kept.find("\"upPrice\":\"12.5\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"upPriceFlag\":1"), std::string::npos) << kept;

    peerhandlers::ReminderFaults faults;
    faults.preDataFirst = true;
    // Even with the reply held back by 200 ms, the window must already show 1:12.5 when the script
    // begins.
    faults.delayMs = 200;
    service->setReminderFaults(faults);
    const auto opened = run([](HWND window) {
        ::CheckDlgButton(window, kReminderChecks[2], BST_UNCHECKED);
        press(window, IDOK); // nothing checked: removes them
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"0:", "0:", "1:12.5", "0:"}));
    EXPECT_EQ(boxes.back(), "取消设置成功！");
    EXPECT_NE(service->reminderReply("token-1", "600000.SH").find("\"upPriceFlag\":0"), std::string::npos);
}

TEST_F(ReminderDialogFixture, FaultyAnswersAndWrongValuesChangeNothing)
{
    peerhandlers::ReminderFaults faults;
    // Two faults for two requests: without preData the query fills nothing and all four pairs open
    // as "0:", and a success code outside the body makes the set request count as failed.
    faults.noPreData = true;
    faults.codeOnlyInHeader = true;
    service->setReminderFaults(faults);
    auto opened = run([](HWND window) {
        ::CheckDlgButton(window, kReminderChecks[0], BST_CHECKED);
        ::SetDlgItemText(window, kReminderEdits[0], "5");
        press(window, IDOK);
    });
    EXPECT_EQ(opened, (std::vector<std::string>(4, "0:")));
    // Resets the earlier faults first, so that the next failure comes from the code 500 in the
    // body alone.
    faults = {};
    faults.bodyCode500 = true;
    service->setReminderFaults(faults);
    run([](HWND window) {
        ::CheckDlgButton(window, kReminderChecks[1], BST_CHECKED);
        ::SetDlgItemText(window, kReminderEdits[1], "3");
        press(window, IDOK);
    });
    // Two runs and two boxes: the query without data puts up no box of its own, only the failed
    // settings do.
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "本次设置未成功！请稍后重试...")));
    EXPECT_FALSE(service->hasReminders("token-1", "600000.SH"));

    // With the service answering normally again, the refusals that follow can only come from the
    // dialog's own check of the values.
    service->setReminderFaults({});
    boxes.clear();
    const int before = requests;
    run([](HWND window) {
        ::CheckDlgButton(window, kReminderChecks[0], BST_CHECKED); // checked, no value
        press(window, IDOK);
    });
    run([](HWND window) {
        ::CheckDlgButton(window, kReminderChecks[3], BST_CHECKED);
        ::SetDlgItemText(window, kReminderEdits[3], "1&x=2");
        press(window, IDOK);
    });
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "参数设置不正确！")));
    EXPECT_EQ(requests, before + 2); // the two queries at opening, no set request
}
