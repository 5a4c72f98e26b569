// The page messages from the extension's check to the dialog's operations, and the dialog
// base's own operations against a recording main window, region node and code store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BrowserRuntime.h"
#include "CefDlgBase.h"
#include "DlgCefPop.h"
#include "InfopopFakes.h"
#include "MainWndBase.h"
#include "RegionNodeBase.h"
#include "SimpleClient.h"
#include "common/LinkageParam.h"
#include "config/IUrlMng.h"
#include "datacenter/ICodePropertyMng.h"
#include "platform/headless.h"
#include "protocol/PageProtocol.h"
#include "protocol/PageWire.h"

using infopop::CCefDlgBase;

namespace {

// A u8 literal holds UTF-8 bytes whatever the encoding of the other literals. They are passed on
// unchanged as a std::string, the form in which a page's text arrives.
std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Every operation the client may call, recorded as "Name(arguments)".
class RecordingDialog : public CCefDlgBase {
public:
    explicit RecordingDialog(IMainWnd* main = nullptr, ICodePropertyMng* codes = nullptr,
                             IRegionNode* region = nullptr)
        : CCefDlgBase(0, nullptr, region, main, codes)
    {
    }
    std::vector<std::string> calls;
    // Read by CloseAndOpen and OpenCode alone: true records the call, false runs the base class.
    // The module name and policy text are recorded and also passed to the base in either case.
    bool recordOnly = true;
    void add(const std::string& call) { calls.push_back(call); }
    int ChangeCode(const std::string& c, int m) override { add("ChangeCode(" + c + "," + std::to_string(m) + ")"); return 0; }
    int ChangeCodeEx(const std::string& c, int k, int m) override
    {
        add("ChangeCodeEx(" + c + "," + std::to_string(k) + "," + std::to_string(m) + ")");
        return 0;
    }
    void GoToSelfStock() override { add("GoToSelfStock()"); }
    int OpenMyFavorShare() override { add("OpenMyFavorShare()"); return 0; }
    int OpenQuotes() override { add("OpenQuotes()"); return 0; }
    void ShowHtml(const std::string& a) override { add("ShowHtml(" + a + ")"); }
    void GoToAdPop(const std::string& o) override { add("GoToAdPop(" + o + ")"); }
    void OpenVideo(const std::string& a) override { add("OpenVideo(" + a + ")"); }
    bool OpenZhiBoDlg(const std::string& t, const std::string& a) override { add("OpenZhiBoDlg(" + t + "," + a + ")"); return true; }
    void CloseZhiBoDlg() override { add("CloseZhiBoDlg()"); }
    void ShowQuestionnaire() override { add("ShowQuestionnaire()"); }
    void CloseAndOpen(const std::string& o) override
    {
        if (recordOnly)
            add("CloseAndOpen(" + o + ")");
        else
            CCefDlgBase::CloseAndOpen(o);
    }
    void MaxOrMinZhiBoDlg(int s) override { add("MaxOrMinZhiBoDlg(" + std::to_string(s) + ")"); }
    void ReturnZhiBo(const std::string& t) override { add("ReturnZhiBo(" + t + ")"); }
    void ReturnHome() override { add("ReturnHome()"); }
    void UpdateS1FinalSignStatus() override { add("UpdateS1FinalSignStatus()"); }
    void OpenMyself(const std::string& a, const std::string& t) override { add("OpenMyself(" + a + "," + t + ")"); }
    void SetModuleName(const std::string& n) override
    {
        add("SetModuleName(" + n + ")");
        // Passed on as well as recorded, because the base's openings read the stored name and
        // moduleName() must return it.
        CCefDlgBase::SetModuleName(n);
    }
    void OpenCode(const std::string& k, const std::string& l, int n) override
    {
        if (recordOnly)
            add("OpenCode(" + k + "," + l + "," + std::to_string(n) + ")");
        else
            CCefDlgBase::OpenCode(k, l, n);
    }
    void SetPolicyContent(const std::string& t) override
    {
        add("SetPolicyContent(" + t + ")");
        CCefDlgBase::SetPolicyContent(t);
    }
    // Recorded without calling the base, as these dialogs have no window to close. The base's
    // CloseAndOpen reaches this override, which is how its closing step becomes visible.
    void OnCancel() override { add("OnCancel()"); }
};

// A call of a page function, as the page made it.
pageproto::CallArgument text(const std::string& value)
{
    // A text argument carries the number 0, whatever digits the text has: text("600000") has the
    // text "600000" and the number 0.
    pageproto::CallArgument argument;
    argument.text = value;
    argument.number = 0;
    return argument;
}
pageproto::CallArgument number(int value)
{
    // A number argument carries its decimal text too: number(40) has the text "40" and the number
    // 40.
    pageproto::CallArgument argument;
    argument.text = std::to_string(value);
    argument.number = value;
    return argument;
}

// The whole road of a call: the extension's check, the wire both ways, the client's dispatch.
std::vector<std::string> callThrough(const std::string& function,
                                     const std::vector<pageproto::CallArgument>& arguments,
                                     bool& sent)
{
    // A new dialog for each call, so the returned list holds the operations of this call alone.
    RecordingDialog dialog;
    infopop::CSimpleClientEx client(&dialog);
    pageproto::PageMessage message;
    sent = pageproto::buildMessage(function, arguments, message);
    // A refused call ends here, before anything is encoded, with an empty list.
    if (!sent)
        return dialog.calls;
    // A new GVariant may have a floating reference; ref_sink makes it an owned one, which the
    // unref after decoding releases.
    GVariant* parameters = g_variant_ref_sink(pageproto::encodeParameters("http://127.0.0.1:1/x", message.entries));
    pageproto::PageMessage received;
    // The name is not part of the encoded parameters, which carry the frame address and the
    // entries, so it is copied over separately.
    received.name = message.name;
    std::string frame, error;
    EXPECT_TRUE(pageproto::decodeParameters(parameters, frame, received.entries, error)) << error;
    g_variant_unref(parameters);
    EXPECT_EQ(frame, "http://127.0.0.1:1/x");
    // The dispatch must know the name of each message that buildMessage lets through, or the two
    // sides have drifted apart.
    EXPECT_TRUE(client.dispatch(received)) << received.name;
    return dialog.calls;
}

TEST(PageMessageTest, EveryRowIsAcceptedOrRefusedAndReachesItsOperation)
{
    struct Case {
        std::string function;
        std::vector<pageproto::CallArgument> arguments;
        std::string call; // empty: nothing is sent
    };
    const std::string chinese = utf8(u8"精品课程");
    const std::string chineseGbk = "精品课程"; // this file's literals are GBK
    // The rows fix how strict each function is. ChangeCode refuses one and three arguments, while
    // OpenZhiBoDlg drops those after the second. showhtml, OpenMyself and SetModuleName turn UTF-8
    // text into GBK, whereas ChangeCodeEx and closeAndOpen hand it on unchanged. openCode passes
    // 40 through, but 5 or a missing number arrives as 0.
    const std::vector<Case> cases = {
        {"ChangeCode", {text("600000"), number(1)}, "ChangeCode(600000,1)"},
        {"ChangeCode", {text("600000")}, ""},
        {"ChangeCode", {text("600000"), number(1), number(2)}, ""},
        {"OpenMyFavorShare", {number(9)}, "OpenMyFavorShare()"},
        {"OpenQuotes", {}, "OpenQuotes()"},
        {"OpenVideo", {text("v.mp4")}, "OpenVideo(v.mp4)"},
        {"OpenVideo", {text("a"), text("b")}, ""},
        {"showhtml", {text(chinese), text("second")}, "ShowHtml(" + chineseGbk + ")"},
        {"showhtml", {}, ""},
        {"OpenMyself", {text("http://a/"), text(chinese)}, "OpenMyself(http://a/," + chineseGbk + ")"},
        {"OpenMyself", {text("http://a/")}, ""},
        {"goToSelfStock", {}, "GoToSelfStock()"},
        {"goToAdPop", {text("ad")}, "GoToAdPop(ad)"},
        {"ChangeCodeEx", {text(chinese), number(1), number(3)}, "ChangeCodeEx(" + chinese + ",1,3)"},
        {"ChangeCodeEx", {text("1"), number(1)}, ""},
        {"OpenZhiBoDlg", {text("t"), text("u"), text("third")}, "OpenZhiBoDlg(t,u)"},
        {"OpenZhiBoDlg", {text("t"), text("u"), text("3"), text("4")}, "OpenZhiBoDlg(t,u)"},
        {"OpenZhiBoDlg", {text("t")}, ""},
        {"CloseZhiBoDlg", {}, "CloseZhiBoDlg()"},
        {"MaxOrMinZhiBoDlg", {number(2)}, "MaxOrMinZhiBoDlg(2)"},
        {"MaxOrMinZhiBoDlg", {}, ""},
        {"ReturnZhiBo", {text("r")}, "ReturnZhiBo(r)"},
        {"ReturnZhiBo", {}, ""},
        {"CloseCefDlg", {}, "CloseZhiBoDlg()"},
        {"SetModuleName", {text(chinese)}, "SetModuleName(" + chineseGbk + ")"},
        {"openCode", {text("600000.SH"), text("600000.SH,000001.SZ"), number(40)},
         "OpenCode(600000.SH,600000.SH,000001.SZ,40)"},
        {"openCode", {text("600000.SH"), text("l"), number(5)}, "OpenCode(600000.SH,l,0)"},
        {"openCode", {text("600000.SH"), text("l")}, "OpenCode(600000.SH,l,0)"},
        {"openCode", {text("600000.SH")}, ""},
        {"closeAndOpen", {text(chinese)}, "CloseAndOpen(" + chinese + ")"},
        {"questionnaireDlg", {}, "ShowQuestionnaire()"},
        {"SetPolicyContent", {text("p")}, "SetPolicyContent(p)"},
        {"returnHome", {}, "ReturnHome()"},
        {"updateS1FinalSignStatus", {}, "UpdateS1FinalSignStatus()"},
        {"NoSuchFunction", {text("x")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function + " with " + std::to_string(c.arguments.size()) + " arguments");
        bool sent = false;
        std::vector<std::string> calls = callThrough(c.function, c.arguments, sent);
        // An empty expected call means the check must refuse, so "sent" and the list of calls have
        // to agree.
        EXPECT_EQ(sent, !c.call.empty());
        EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    }
    // The table above names 21 different functions, so this count fails when a function is added
    // without a thought for its row.
    EXPECT_EQ(pageproto::pageFunctions().size(), 21u);
}

TEST(PageMessageTest, OpenCodeKeepsIndexTwoEmptyBelowThirtyTwo)
{
    pageproto::PageMessage message;
    // A number below 32 still takes its place in the list, as an empty entry. The entry count
    // therefore tells 5 (three entries, the last one empty) from no number at all (two entries).
    ASSERT_TRUE(pageproto::buildMessage("openCode", {text("a"), text("b"), number(5)}, message));
    ASSERT_EQ(message.entries.size(), 3u);
    EXPECT_EQ(message.entries[2].kind, pageproto::Entry::Empty);
    ASSERT_TRUE(pageproto::buildMessage("openCode", {text("a"), text("b"), number(40)}, message));
    EXPECT_EQ(message.entries[2].kind, pageproto::Entry::Number);
    // The same message object is filled a third time. Two entries afterwards show that
    // buildMessage replaces the old list and does not append to it.
    ASSERT_TRUE(pageproto::buildMessage("openCode", {text("a"), text("b")}, message));
    EXPECT_EQ(message.entries.size(), 2u);
}

TEST(PageMessageTest, UnknownMessagesShortListsAndForgottenDialogsDoNothing)
{
    RecordingDialog dialog;
    infopop::CSimpleClientEx client(&dialog);
    // False means that the name is unknown. A known name returns true even if nothing could be
    // done with it, as the next cases show.
    EXPECT_FALSE(client.dispatch({"msg", {pageproto::Entry{pageproto::Entry::Text, "RET_MSG", 0}}}));
    pageproto::Entry code{pageproto::Entry::Text, "600000", 0};
    // One entry where the operation needs a code and a number: the message is recognised, but the
    // dialog is not called.
    EXPECT_TRUE(client.dispatch({"changeCode_msg", {code}}));
    EXPECT_TRUE(dialog.calls.empty());
    // A client without a dialog still recognises the messages and drops them, so a page message
    // that comes after the dialog is gone does no harm.
    infopop::CSimpleClientEx forgotten(nullptr);
    EXPECT_TRUE(forgotten.dispatch({"changeCode_msg", {code, pageproto::Entry{pageproto::Entry::Number, "", 1}}}));
    EXPECT_TRUE(forgotten.dispatch({"OpenQuotes_msg", {}}));
}

class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The securities the code store knows. 999999 is left out on purpose: the tests use it as
        // the security to be refused.
        codes.known = {{0, 0, "600000"}, {0, 1, "000001"}, {4, 4, "BK0001"}, {1, 2, "510300"}};
        // Answers each message box with OK and records "text|caption", so a refusal neither blocks
        // the test nor goes unnoticed.
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box.text + "|" + box.caption);
            return IDOK;
        });
    }
    // The responder is shared by the whole process and captures this fixture, so the former one
    // must be back before the fixture is destroyed.
    void TearDown() override { platform::setMessageBoxResponder(previous); }
    KnownCodes codes;
    RecordingMainWindow main;
    RecordingRegion region;
    std::vector<std::string> boxes;
    platform::MessageBoxResponder previous;
};

TEST_F(DialogBaseTest, SecurityOpeningsSendTheirRecordAndShowTheQuotePanel)
{
    CCefDlgBase dialog(0, nullptr, &region, &main, &codes);
    dialog.SetModuleName("news");
    dialog.SetPolicyContent("say \"hi\"");
    // Quotes are escaped when the text is set, not when it is sent: the 8 characters of say "hi"
    // are stored as 10, and the record below carries the stored form.
    EXPECT_EQ(dialog.policyContent(), "say \\\"hi\\\"");
    // The market type 0x1101 together with 600000 resolves to the code {0, 0, "600000"} that the
    // record carries.
    ASSERT_EQ(dialog.ChangeCode("600000", 0x1101), 0);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, 10003);
    EXPECT_EQ(main.sent[0].post, 0);
    EXPECT_EQ(main.sent[0].params["diagram_msg_id"], "1005");
    EXPECT_EQ(main.sent[0].params["active_quote"], "1");
    EXPECT_EQ(main.sent[0].params["source_module"], "news");
    EXPECT_EQ(main.sent[0].params["policy_content"], "say \\\"hi\\\"");
    EXPECT_EQ(main.sent[0].codes, (std::vector<common::CodeID>{{0, 0, "600000"}}));
    // Sending the record is not enough: the opening must also bring up the panel that shows the
    // quote.
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_diagram/1/public_owner"});
    // The second opening carries empty texts; selector 3 is BK, not BJ.
    ASSERT_EQ(dialog.ChangeCodeEx("BK0001", 4, 3), 0);
    EXPECT_EQ(main.sent[1].params["source_module"], "");
    EXPECT_EQ(main.sent[1].params["policy_content"], "");
    EXPECT_EQ(main.sent[1].codes, (std::vector<common::CodeID>{{4, 4, "BK0001"}}));
    // Refusals: market type 0, an empty code, a security the data centre does not know.
    EXPECT_EQ(dialog.ChangeCode("600000", 0), -1);
    EXPECT_EQ(dialog.ChangeCodeEx("", 0, 0), -1);
    // Set again because the successful openings used the name up. The refusal that follows must
    // leave it for the next opening.
    dialog.SetModuleName("kept");
    EXPECT_EQ(dialog.ChangeCodeEx("999999", 0, 0), -1);
    // Three refusals, but a single message box among them.
    EXPECT_EQ(boxes, std::vector<std::string>{"当前类型股票不支持|提示"});
    // Still the two records of the successful openings: a refused one sends nothing.
    EXPECT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(dialog.moduleName(), "kept");
}

TEST_F(DialogBaseTest, OpenCodeReplacesThePageListAndMapsTheChartKind)
{
    struct Case {
        std::string key, list;
        int kind;
        bool bothTexts;
        std::vector<common::CodeID> expected;
        std::string techType; // empty: absent
    };
    const common::CodeID sh{0, 0, "600000"}, sz{0, 1, "000001"}, fund{1, 2, "510300"};
    // Row one keeps the order of the list, not that of the key, and maps kind 5 to "130". Row two
    // drops the unknown 999999.SH and maps 64 to "66". Row three has an empty list, so the key
    // alone becomes the page list, and no tech_type is sent.
    const std::vector<Case> cases = {
        {"600000.SH", "000001.SZ,600000.SH,510300.CSI.fund", 5, true, {sz, sh, fund}, "130"},
        {"600000.SH", "000001.SZ,999999.SH", 64, true, {sz, sh}, "66"},
        {"600000.SH", "", 32, false, {sh}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " in " + c.list);
        // The main window and the region are shared by the cases, and the checks below count
        // exactly one entry in each.
        main.sent.clear();
        region.lists.clear();
        RecordingDialog dialog(&main, &codes, &region);
        // Lets OpenCode run the base class, which is what this test is about.
        dialog.recordOnly = false;
        dialog.SetModuleName("m");
        if (c.bothTexts)
            dialog.SetPolicyContent("p");
        dialog.OpenCode(c.key, c.list, c.kind);
        ASSERT_EQ(region.lists.size(), 1u);
        EXPECT_EQ(region.lists[0], c.expected);
        ASSERT_EQ(main.sent.size(), 1u);
        EXPECT_EQ(main.sent[0].params["diagram_no_req_stocklist"], "1");
        // Asks count first because operator[] would add the missing key to the record.
        EXPECT_EQ(main.sent[0].params.count("tech_type") ? main.sent[0].params["tech_type"] : "", c.techType);
        // The opening has used the module name up, so it cannot be sent again with a later one.
        EXPECT_TRUE(dialog.moduleName().empty());
    }
    RecordingDialog dialog(&main, &codes, &region);
    dialog.recordOnly = false;
    main.sent.clear();
    // The key decides: it is unknown, so nothing is sent even though the list names a known
    // security.
    dialog.OpenCode("999999.SH", "600000.SH", 5);
    EXPECT_TRUE(main.sent.empty());
    // The boxes were never cleared during the test, so a single entry also shows that the unknown
    // code inside the second row's list was dropped without a message.
    EXPECT_EQ(boxes, std::vector<std::string>{"当前类型股票不支持|提示"});
}

TEST_F(DialogBaseTest, PagesAndToolBarCommandsGoThroughTheMainWindow)
{
    RecordingDialog dialog(&main, &codes, &region);
    dialog.recordOnly = false;
    // The qualified name bypasses the recorder's override, which would note the call and not reach
    // the base. CloseAndOpen below needs no such name, since recordOnly is false.
    dialog.CCefDlgBase::GoToSelfStock();
    EXPECT_EQ(dialog.CCefDlgBase::OpenMyFavorShare(), 0);
    EXPECT_EQ(dialog.CCefDlgBase::OpenQuotes(), 0);
    dialog.CCefDlgBase::GoToAdPop("ad");
    dialog.CloseAndOpen("next");
    // One record for each of the five calls, in the order of the calls; the indexes below rely on
    // that.
    ASSERT_EQ(main.sent.size(), 5u);
    EXPECT_EQ(main.sent[0].params["diagram_layout_name"], "Self");
    EXPECT_EQ(main.sent[0].params["block_name"], "自选股");
    EXPECT_EQ(main.sent[0].post, 1);
    EXPECT_EQ(main.sent[1].params["diagram_layout_name"], "QuoteReport");
    EXPECT_EQ(main.sent[1].params["default_sort_flag"], "FALSE");
    EXPECT_EQ(main.sent[2].params["diagram_layout_name"], "StockAndInfo");
    EXPECT_EQ(main.sent[2].post, 1);
    EXPECT_EQ(main.sent[3].message, 1004);
    EXPECT_EQ(main.sent[3].params["toolbar_id"], "openQuoteBrowser");
    EXPECT_EQ(main.sent[3].params["toolbar_option"], "ad");
    // The tool bar command is sent with post 0, while the layout records checked above have post
    // 1.
    EXPECT_EQ(main.sent[3].post, 0);
    EXPECT_EQ(main.sent[4].params["toolbar_option"], "next");
    // The one entry comes from CloseAndOpen, which calls OnCancel through the virtual function.
    // The qualified calls before it recorded nothing.
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"OnCancel()"}); // before the command
    // Without a main window there is nobody to send the record to, and the operations report that
    // with -1.
    CCefDlgBase without(0, nullptr, nullptr, nullptr, &codes);
    EXPECT_EQ(without.OpenQuotes(), -1);
    EXPECT_EQ(without.OpenMyFavorShare(), -1);
}

// An address table whose list the test sets itself. GetAllUrls is the part under test; expansions
// return their input and lookups an empty string.
class TableUrls : public IUrlMng {
public:
    std::vector<std::string> all;
    std::string ExpandApiUrl(const std::string& t) override { return t; }
    const char* GetApiUrl(const std::string&) override { return ""; }
    std::string ExpandWebUrl(const std::string& t) override { return t; }
    const char* GetWebUrl(const std::string&) override { return ""; }
    void UseBackupBase() override {}
    std::vector<std::string> GetAllUrls() override { return all; }
};

TEST(PopupPageDialogTest, TheAddressGetsTheClientTypeAndTheH5Version)
{
    // The first parameter is joined with '&' when a '?' stands later in the address, else with
    // '?'. In "?a=1" it is the first character and does not count, so "?client_type=5" follows. An
    // empty H5 version leaves its parameter out.
    const struct {
        std::string address, h5, completed;
    } cases[] = {
        {"page.html", "2.1", "page.html?client_type=5&apph5version=2.1"},
        {"page.html?a=1", "2.1", "page.html?a=1&client_type=5&apph5version=2.1"},
        {"?a=1", "", "?a=1?client_type=5"},
        {"page.html", "", "page.html?client_type=5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(infopop::CDlgCefPop::completeAddress(c.address, 5, c.h5), c.completed) << c.address;
}

TEST(BrowserRuntimeTest, SettingsTakeTheProgramFolderAndEachServiceOriginOnce)
{
    TableUrls urls;
    urls.all = {"http://127.0.0.1:28180/account/login", "http://127.0.0.1:28180/web/home.html",
                "HTTP://LocalHost:28180/x", "https://news.example/a", "not an address"};
    platform::web::RuntimeSettings settings =
        infopop::runtimeSettingsFor("/opt/quorvin/bin", "/data/browsercache", false, &urls);
    EXPECT_EQ(settings.extensionFolder, "/opt/quorvin/bin/webext");
    EXPECT_EQ(settings.cacheFolder, "/data/browsercache");
    EXPECT_EQ(settings.userAgent, std::string(infopop::kUserAgent));
    EXPECT_FALSE(settings.inspector);
    EXPECT_EQ(settings.serviceOrigins, (std::vector<std::string>{"http://127.0.0.1:28180",
                                                                 "http://localhost:28180",
                                                                 "https://news.example:443"}));
    // No address table is needed: a null one is accepted, and the inspector setting still comes
    // through.
    EXPECT_TRUE(infopop::runtimeSettingsFor("/b", "/c", true, nullptr).inspector);
    // The program's folder, not the folder of the library that asks.
    char* program = realpath(testing::internal::GetArgvs()[0].c_str(), nullptr);
    // With a null second argument realpath allocates the result, which is freed below once it is
    // copied; null would mean that the path could not be resolved.
    ASSERT_NE(program, nullptr);
    std::string path = program;
    free(program);
    // The folder is expected without a trailing slash: a program /a/b/test gives "/a/b".
    EXPECT_EQ(platform::web::programFolder(), path.substr(0, path.rfind('/')));
    // Headless there is no runtime.
    EXPECT_EQ(infopop::InitBrowserRuntime(), platform::web::StartResult::Headless);
    // The Headless result must not leave the runtime marked as started, or later code would count
    // on one that does not exist.
    EXPECT_FALSE(platform::web::runtimeStarted());
}

} // namespace
