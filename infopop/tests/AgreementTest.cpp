// The agreement reminder without a display: the pages it writes, its links, and what
// "我已阅读并同意", Escape and Enter do, with a message centre that records the submissions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DlgCCM.h"
#include "InfopopFakes.h"
#include "TestFolder.h"
#include "datacenter/CLocalMessageServer.h"
#include "platform/headless.h"

namespace {

// Stands in for the message centre the reminder submits to: it keeps each submitted order and
// gives back the answer the case has set. The other calls return default results, so they play no
// part in a case's outcome.
class RecordingMessages : public IMessages {
public:
    std::vector<std::string> submitted;
    common::Result answer{true, ""};
    int generateRequestID() override { return 1; }
    common::Result subscribe(int, common::MessageType, std::shared_ptr<common::IMessageCallbacker>) override
    {
        return {};
    }
    common::Result unsubscribe(int) override { return {}; }
    common::Result getQuestionnaire(bool&, std::string&, bool&) override { return {}; }
    AgreementFrameData getAgreementFrame() override { return {}; }
    common::Result postAgreementSubmit(const std::string& order) override
    {
        // The order is recorded before the answer is returned, so a refused submission still
        // counts as one made.
        submitted.push_back(order);
        return answer;
    }
    common::Result postCloseQuestionnaireSyncToServer() override { return {}; }
};

class Notices : public common::IMessageCallbacker {
public:
    std::vector<common::MessageItem> items;
    void OnMessage(const common::MessageItem& item) override { items.push_back(item); }
};

// Runs the reminder, pressing the one key or button the case names once it is up.
class Scripted : public infopop::CDlgCCM {
public:
    using CDlgCCM::CDlgCCM;
    // Called from WindowProc when the message posted by OnInitDialog arrives. While it is empty,
    // that message goes on to the base class like any other.
    std::function<void(HWND)> act;
    std::vector<int> opened;
    std::vector<std::string> links;
    BOOL OnInitDialog() override
    {
        // The base must run first: it fills the link controls whose texts are read below.
        BOOL result = CDlgCCM::OnInitDialog();
        for (int id : {kRiskLinkId, kServiceLinkId, kCautionLinkId}) {
            char text[128] = {};
            ::GetDlgItemText(m_hWnd, id, text, sizeof text);
            links.push_back(text);
        }
        ::PostMessage(m_hWnd, WM_USER + 77, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message was posted, not sent, so it is handled by the dialog's message loop after
        // OnInitDialog has returned. An action that closes the dialog therefore meets a fully
        // started one.
        if (message == WM_USER + 77 && act) {
            act(m_hWnd);
            return 0;
        }
        return CDlgCCM::WindowProc(message, wParam, lParam);
    }

protected:
    // Replaces the real opening, so a click on a link leaves just the document's index here and
    // shows no page.
    void openDocument(int index) override { opened.push_back(index); }
};

// Two orders but three agreements. The agreements' names become the link texts, and their order
// decides which page file each content goes to.
AgreementFrameData threeDocuments()
{
    AgreementFrameData data;
    data.orders = {{"QV1", "A", 1, "2024-06-05 10:00:01"}, {"QV2", "B", 1, "2024-06-05 10:00:02"}};
    data.agreements = {{1, "A", "<p>风险</p>"}, {2, "B", "<p>服务</p>"}, {3, "C", "<p>警示</p>"}};
    return data;
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps the "\r\n" at the page's end as it was written. A file that cannot be
    // opened reads as an empty string, which then fails the comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AgreementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new recorder for each test, subscribed under the id 8601 before any dialog is made, so
        // no notice of the dialog's is missed.
        notices = std::make_shared<Notices>();
        ASSERT_TRUE(CLocalMessageServer::instance()->subscirbeMessage(8601, 1, notices).success);
    }
    // The message server is a single instance that outlives the fixture, so the id must be given
    // back before the next SetUp subscribes it again.
    void TearDown() override { CLocalMessageServer::instance()->unsubscirbeMessage(8601); }
    TestFolder folder;
    RecordingMessages messages;
    std::shared_ptr<Notices> notices;
};

TEST_F(AgreementTest, ThreeDocumentsAreWrittenAsGbkPagesAndNamedAsLinks)
{
    Scripted dialog(threeDocuments(), "QV1", nullptr, folder.path().string(), &messages);
    const char* files[] = {"/BusinessRisk.html", "/InvestmentService.html", "/Caution.html"};
    const char* contents[] = {"<p>风险</p>", "<p>服务</p>", "<p>警示</p>"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder.path().string() + files[i];
        // Checked before Run: the constructor has already written the pages and knows their
        // addresses.
        EXPECT_EQ(dialog.pageAddress(i), "file:///" + path);
        EXPECT_EQ(readFile(path), std::string(infopop::CDlgCCM::kPageHead) + contents[i] + "</body></html>\r\n");
    }
    EXPECT_NE(std::string(infopop::CDlgCCM::kPageHead).find("charset = GB2312"), std::string::npos);
    // SendMessage returns after the message is handled, so the link's click is recorded before the
    // cancel command closes the dialog.
    dialog.act = [](HWND window) {
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(infopop::CDlgCCM::kServiceLinkId, STN_CLICKED), 0);
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    dialog.Run();
    EXPECT_EQ(dialog.links, (std::vector<std::string>{"《A》", "《B》", "《C》"}));
    // The service link is the second of the three, hence index 1, the same index that names
    // InvestmentService.html above.
    EXPECT_EQ(dialog.opened, std::vector<int>{1});
    EXPECT_TRUE(messages.submitted.empty());

    AgreementFrameData two = threeDocuments();
    // With one agreement short, even the first document gets no address. The folder still holds
    // the pages of the first dialog, so the check asks for the address and not for a file.
    two.agreements.pop_back();
    infopop::CDlgCCM incomplete(two, "QV1", nullptr, folder.path().string(), &messages);
    EXPECT_EQ(incomplete.pageAddress(0), ""); // nothing written
}

TEST_F(AgreementTest, AgreeingSubmitsTheOrderOnceAndAnnouncesTheOutcome)
{
    const struct {
        const char* order;
        bool success;
        const char* message;
        const char* notice; // "" when nothing is sent
    } cases[] = {
        {"QV1", true, "", "提交成功，欢迎体验Pellavo。"},
        {"QV2", false, "QV2;重复签订", "QV2;重复签订"},
        {"", true, "", ""},
    };
    // Three outcomes: an accepted order gives the fixed welcome text, a refused one passes on the
    // message of the answer, such as "QV2;重复签订", and an empty order submits and announces nothing.
    for (const auto& c : cases) {
        // The recorders are shared by the cases, so what an earlier case left would be counted
        // again.
        messages.submitted.clear();
        notices->items.clear();
        messages.answer = common::Result(c.success, c.message);
        Scripted dialog(threeDocuments(), c.order, nullptr, folder.path().string(), &messages);
        dialog.act = [](HWND window) {
            ::SendMessage(window, WM_COMMAND, MAKEWPARAM(infopop::CDlgCCM::kAgreeId, BN_CLICKED), 0);
        };
        dialog.Run(); // returns: the dialog closed either way
        // The empty notice marks the case without an order. Its answer is set to success, so the
        // silence comes from the missing order and not from a refusal.
        if (*c.notice == 0) {
            EXPECT_TRUE(messages.submitted.empty()) << c.order;
            EXPECT_TRUE(notices->items.empty()) << c.order;
            continue;
        }
        EXPECT_EQ(messages.submitted, std::vector<std::string>{c.order});
        // An assertion that ends the test, because the lines below index the first notice.
        ASSERT_EQ(notices->items.size(), 1u) << c.order;
        // Success and refusal are announced with the same column, linkage type and empty title;
        // they differ in the content alone.
        EXPECT_EQ(notices->items[0].columnId, -4);
        EXPECT_EQ(notices->items[0].linkageType, -1);
        EXPECT_EQ(notices->items[0].content, c.notice);
        EXPECT_EQ(notices->items[0].title, "");
    }
}

TEST_F(AgreementTest, EscapeAndEnterCloseWithoutSubmitting)
{
    for (int key : {VK_ESCAPE, VK_RETURN}) {
        Scripted dialog(threeDocuments(), "QV1", nullptr, folder.path().string(), &messages);
        dialog.act = [key](HWND window) {
            // The key goes through IsDialogMessage because that is where Win32 turns Escape and
            // Enter into dialog commands. Sent straight to the window procedure, it would skip
            // that step.
            MSG m{};
            m.hwnd = window;
            m.message = WM_KEYDOWN;
            m.wParam = WPARAM(key);
            ::IsDialogMessage(window, &m);
        };
        // Run returning is part of the check: a key that did not close the dialog would leave the
        // test waiting here.
        dialog.Run();
        EXPECT_TRUE(messages.submitted.empty()) << key;
    }
}

} // namespace

#include "DlgCEF.h"
#include "DlgCefDpPop.h"
#include "DlgCefF10.h"
#include "DlgCefPop.h"
#include "GoldenImage.h"

namespace {

// The windows as they stand without a display (no page): frames, captions, the reminder's
// texts and links, the quote browser dialog's black first paint.
TEST(BrowserWindowPicturesTest, WindowsMatchTheirGoldenPictures)
{
    HWND owner = makeTopWindow(0, 0, 1000, 700);
    ASSERT_NE(owner, nullptr);
    CWnd* parent = CWnd::FromHandle(owner);
    // Pending messages are handled first so that the window has painted before it is rendered. The
    // bitmap belongs to the caller and is deleted here; a mismatch is an EXPECT, so the deletion
    // and the later pictures still happen.
    auto picture = [](HWND window, const char* name, bool frame) {
        platform::pumpMessages();
        HBITMAP shot = platform::renderWindow(window, frame);
        EXPECT_TRUE(quorvin_test::matchesGolden(shot, name)) << name;
        DeleteObject(shot);
    };
    {
        // Each block ends its dialogs' lifetime before the owner window is destroyed at the end of
        // the test.
        infopop::CDlgCEFF10 f10(parent, nullptr);
        ASSERT_TRUE(f10.CreateUnder(parent));
        ::MoveWindow(f10.m_hWnd, 0, 0, 300, 200, TRUE);
        ::ShowWindow(f10.m_hWnd, SW_SHOW);
        picture(f10.m_hWnd, "f10-window", false);
        infopop::CDlgCEF cef(parent, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(cef.CreateUnder(parent));
        ::MoveWindow(cef.m_hWnd, 0, 0, 300, 200, TRUE);
        ::ShowWindow(cef.m_hWnd, SW_SHOW);
        picture(cef.m_hWnd, "quote-browser-dialog", false);
    }
    {
        infopop::CDlgCefPop pop(parent, false, nullptr);
        pop.SetTitle("公告详情");
        ASSERT_TRUE(pop.CreateModeless(parent));
        ::MoveWindow(pop.m_hWnd, 0, 0, 420, 260, TRUE); // a size of the test's own
        ::ShowWindow(pop.m_hWnd, SW_SHOW);
        picture(pop.m_hWnd, "page-popup", true);
    }
    {
        infopop::CDlgCefDpPop dp(parent);
        dp.SetTitle("盯盘预警设置");
        // Set before the window is created and not followed by a MoveWindow, so the picture also
        // shows that the dialog takes this size.
        dp.SetSize({450, 300});
        ASSERT_TRUE(dp.CreateModeless(parent));
        ::ShowWindow(dp.m_hWnd, SW_SHOW);
        picture(dp.m_hWnd, "watch-alert-popup", true);
    }
    {
        AgreementFrameData data = threeDocuments();
        TestFolder folder;
        RecordingMessages messages;
        Scripted dialog(data, "QV1", nullptr, folder.path().string(), &messages);
        dialog.act = [&](HWND window) {
            // Run blocks until the reminder closes, so the picture has to be taken from inside the
            // action, before the cancel command.
            picture(window, "agreement-reminder", true);
            ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        dialog.Run();
    }
    ::DestroyWindow(owner);
}

} // namespace
