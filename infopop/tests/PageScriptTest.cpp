// A page child's script interface without a display: the table of window.external calls and
// what each call does (against a recording main window, code store and web view), and the PDF
// files fetched over FTP from the loopback file server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DlgCEF.h"
#include "FtpPeer.h"
#include "HtmlDialogChild.h"
#include "InfopopFakes.h"
#include "PageExternal.h"
#include "PdfDownload.h"
#include "SimpleClient.h"
#include "platform/headless.h"
#include "platform/web.h"
#include "platform/webview.h"
#include "protocol/PageProtocol.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace pagescripttest {

namespace {

std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class RecordingWebView : public platform::IWebView {
public:
    std::vector<platform::WebPageDialog> dialogs;
    INT_PTR runPageDialog(const platform::WebPageDialog& dialog) override
    {
        dialogs.push_back(dialog);
        return IDOK;
    }
    int openHiddenBrowser(const platform::HiddenBrowser&) override { return 0; }
    void closeHiddenBrowser(int, bool) override {}
};

// A page child whose ending code can be read.
class EndingPage : public infopop::CHtmlDialogChild {
public:
    using CHtmlDialogChild::CHtmlDialogChild;
    int result() const { return m_nModalResult; }
};

pageproto::CallArgument argument(const std::string& text, int number = 0)
{
    return pageproto::CallArgument{text, number};
}

TEST(PageChildScript, CallsAreReadByTheirRowAndOthersRefused)
{
    struct Case {
        std::string name;
        std::vector<pageproto::CallArgument> given;
        bool known;
        std::vector<std::string> entries; // "s:text" or "i:number"
    };
    const std::vector<Case> cases = {
        {"ChangeCode", {argument("600000"), argument("1", 1)}, true, {"s:600000", "i:1"}},
        {"ChangeCode", {argument("600000")}, true, {"s:600000", "i:0"}},
        {"OpenMyself", {argument("http://a/"), argument("t"), argument("extra")}, true, {"s:http://a/", "s:t"}},
        {"ShutMyself2", {argument("7", 7)}, true, {"i:7"}},
        {"GetCurIEVersion", {}, true, {}},
        {"DoOpenKeyboard", {argument("6"), argument("1", 1)}, true, {"s:6", "i:1", "i:0"}},
        {"changecode", {argument("600000"), argument("1", 1)}, false, {}},
        {"ShutMyself", {argument("5", 5)}, false, {}},
        {"", {}, false, {}},
    };
    for (const Case& c : cases) {
        pageproto::PageMessage call;
        ASSERT_EQ(infopop::readPageChildCall(c.name, c.given, call), c.known) << c.name;
        if (!c.known)
            continue;
        std::vector<std::string> entries;
        for (const pageproto::Entry& e : call.entries)
            entries.push_back(e.kind == pageproto::Entry::Text ? "s:" + e.text : "i:" + std::to_string(e.number));
        EXPECT_EQ(entries, c.entries) << c.name;
    }
    // The page is answered at once: ChangeCode 0, the version the engine's major version.
    std::map<std::string, std::string> results;
    for (const platform::web::ExternalFunction& f : infopop::pageChildFunctions())
        results[f.name] = f.result;
    EXPECT_EQ(results.size(), 11u);
    EXPECT_EQ(results["ChangeCode"], "0");
    EXPECT_EQ(results["DoOpenKeyboard"], "0");
    EXPECT_EQ(results["GetCurIEVersion"], std::to_string(platform::web::engineMajorVersion()));
    EXPECT_GE(platform::web::engineMajorVersion(), 2);
    EXPECT_EQ(results["OpenVideo"], "undefined");
}

class PageChildCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = makeTopWindow(0, 0, 400, 300);
        codes.known = {common::CodeID(0, 0, "600000")};
        page = new EndingPage(nullptr, &main, &codes);
        ASSERT_TRUE(page->CreateUnder(CWnd::FromHandle(frame)));
        page->m_openExternal = [this](const std::string& target) {
            opened.push_back(target);
            return true;
        };
        platform::setWebView(&web);
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box.text + "|" + box.caption);
            return IDOK;
        });
    }
    void TearDown() override
    {
        platform::setMessageBoxResponder(previous);
        platform::setWebView(nullptr);
        ::DestroyWindow(frame); // the page goes with it and deletes itself
    }
    void call(const std::string& name, const std::vector<pageproto::CallArgument>& given)
    {
        pageproto::PageMessage message;
        ASSERT_TRUE(infopop::readPageChildCall(name, given, message)) << name;
        page->OnExternalCall(message);
    }

    HWND frame = nullptr;
    RecordingMainWindow main;
    KnownCodes codes;
    RecordingWebView web;
    EndingPage* page = nullptr;
    std::vector<std::string> opened, boxes;
    platform::MessageBoxResponder previous;
};

TEST_F(PageChildCallTest, ChangeCodeOpensTheSecurityOrShowsTheNotice)
{
    call("ChangeCode", {argument("600000"), argument("4353", 0x1101)}); // a Shanghai A share
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, 10003);
    EXPECT_EQ(main.sent[0].params["diagram_msg_id"], "1005");
    EXPECT_EQ(main.sent[0].params["active_quote"], "1");
    EXPECT_EQ(main.sent[0].codes, std::vector<common::CodeID>{common::CodeID(0, 0, "600000")});
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_diagram/1/public_owner"});
    EXPECT_TRUE(boxes.empty());
    call("ChangeCode", {argument("999999"), argument("4353", 0x1101)});
    call("ChangeCode", {argument("600000"), argument("0", 0)}); // market 0: refused quietly
    EXPECT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(boxes, std::vector<std::string>{"当前类型股票不支持|提示"});
}

TEST_F(PageChildCallTest, OpenMyselfRunsTheModalPageDialog)
{
    call("OpenMyself", {argument("http://127.0.0.1:1/m.html"), argument(utf8(u8"模型设置"))});
    ASSERT_EQ(web.dialogs.size(), 1u);
    const platform::WebPageDialog& d = web.dialogs[0];
    EXPECT_EQ(d.kind, platform::WebPageDialog::SystemHtml);
    EXPECT_EQ(d.address, "http://127.0.0.1:1/m.html");
    EXPECT_EQ(d.title, utf8(u8"模型设置")); // back to UTF-8 at the edge
    EXPECT_EQ(d.width, 1200);
    EXPECT_EQ(d.height, 800);
    EXPECT_TRUE(d.frameSize);
    EXPECT_EQ(d.skinName, "modelset");
    EXPECT_EQ(d.owner, main.GetHwnd());
}

TEST_F(PageChildCallTest, WatchListQuotesVideoShutAndVersion)
{
    call("OpenMyFavorShare", {});
    call("OpenQuotes", {});
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[0].post, 1);
    EXPECT_EQ(main.sent[0].params["diagram_layout_name"], "QuoteReport");
    EXPECT_EQ(main.sent[0].params["diagram_msg_id"], "1002");
    EXPECT_EQ(main.sent[0].params["block_name"], "自选股");
    EXPECT_EQ(main.sent[0].params["default_sort_flag"], "FALSE");
    EXPECT_EQ(main.sent[1].params["diagram_layout_name"], "StockAndInfo");

    call("OpenVideo", {argument("https://v.test/live?id=1")});
    call("OpenVideo", {argument("/usr/bin/xterm")});
    call("OpenVideo", {argument("file:///etc/passwd")});
    EXPECT_EQ(opened, std::vector<std::string>{"https://v.test/live?id=1"});

    call("ShutMyself2", {argument("7", 7)});
    EXPECT_EQ(page->result(), 7);

    // The version box once per page; the number every time.
    const int version = platform::web::engineMajorVersion();
    EXPECT_EQ(page->GetCurIEVersion(), version);
    call("GetCurIEVersion", {});
    EXPECT_EQ(page->GetCurIEVersion(), version);
    EXPECT_EQ(boxes, std::vector<std::string>{std::to_string(version) + "|当前IE版本"});

    call("DoOpenKeyboard", {argument("6"), argument("1", 1), argument("2", 2)});
    call("ShowAlert", {});
    call("showhtml", {argument("http://x/")});
    EXPECT_EQ(main.sent.size(), 2u);
    EXPECT_TRUE(web.dialogs.empty());
}

TEST(F10PageClient, ChangeCodeOnlyForAQuoteBrowserOwner)
{
    HWND frame = makeTopWindow(0, 0, 100, 100);
    infopop::CSimpleClient client(frame);
    pageproto::PageMessage two{"changeCode_msg", {}};
    two.entries.resize(2);
    two.entries[0].kind = pageproto::Entry::Text;
    two.entries[0].text = "600000";
    // The F10 window is no quote browser dialog: known and nothing happens; a list without
    // two entries and other messages are not this client's.
    EXPECT_TRUE(client.dispatch(two));
    pageproto::PageMessage one{"changeCode_msg", {two.entries[0]}};
    EXPECT_FALSE(client.dispatch(one));
    EXPECT_FALSE(client.dispatch(pageproto::PageMessage{"OpenQuotes_msg", {}}));
    // A quote browser dialog owner opens the security.
    RecordingMainWindow main;
    KnownCodes codes;
    codes.known = {common::CodeID(0, 0, "600000")};
    infopop::CDlgCEF cef(CWnd::FromHandle(frame), nullptr, &main, &codes);
    ASSERT_TRUE(cef.CreateUnder(CWnd::FromHandle(frame)));
    two.entries[1].kind = pageproto::Entry::Number;
    two.entries[1].number = 0x1101;
    EXPECT_TRUE(infopop::CSimpleClient(cef.m_hWnd).dispatch(two));
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].codes, std::vector<common::CodeID>{common::CodeID(0, 0, "600000")});
    EXPECT_TRUE(client.dispatch(two)); // the plain owner still opens nothing
    EXPECT_EQ(main.sent.size(), 1u);
    cef.DestroyWindow();
    ::DestroyWindow(frame);
}

TEST(PdfFileName, TheLastPartOfTheAddressUnlessItLeavesTheFolder)
{
    struct Case {
        std::string address;
        bool ok;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"ftp://h/reports/a.pdf", true, "a.pdf"},
        {"http://h/docs/", true, ""},
        {"a.pdf", false, ""},
        {"http://h/..", false, ""},
        {"http://h/x..pdf", false, ""},
        {"http://h/a\\b.pdf", false, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(infopop::pdfFileName(c.address, name), c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(name, c.name) << c.address;
        }
    }
    infopop::PdfServer server;
    ASSERT_TRUE(infopop::parsePdfServer("ftp://ftp:7%3A9@10.1.2.3:2121/", server));
    EXPECT_EQ(server.host, "10.1.2.3");
    EXPECT_EQ(server.port, 2121);
    EXPECT_EQ(server.user, "ftp");
    EXPECT_EQ(server.password, "7:9");
    ASSERT_TRUE(infopop::parsePdfServer("ftp://files.test", server));
    EXPECT_EQ(server.port, 21);
    EXPECT_TRUE(server.user.empty());
    for (const char* bad : {"http://h:21/", "ftp://", "ftp://h:99999/", "ftp://h:x/", "ftp://u@:21/"})
        EXPECT_FALSE(infopop::parsePdfServer(bad, server)) << bad;
}

class PdfDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("pdf-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    infopop::PdfServer serverOf(const peers::FtpPeer& peer)
    {
        return infopop::PdfServer{"127.0.0.1", peer.port(), "ftp", "79068"};
    }
    std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder;
};

TEST_F(PdfDownloadTest, AFileIsFetchedOnceAndPathsOutsideAreRefused)
{
    const std::string content = std::string("%PDF-1.4\n\0\r\n\xff", 14) + std::string(200000, 'x');
    peers::FtpPeer::Options options;
    options.password = "79068";
    options.files = {{"r.pdf", content}};
    peers::FtpPeer peer(options);
    ASSERT_TRUE(peer.start());
    using infopop::PdfOutcome;
    EXPECT_EQ(infopop::downloadPdf("http://h/a/r.pdf", folder.string(), serverOf(peer)), PdfOutcome::Fetched);
    EXPECT_EQ(read(folder / "pdf" / "r.pdf"), content);
    const std::vector<std::string> commands = peer.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "CWD \\"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "RETR r.pdf"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS ***"), commands.end());
    const int sessions = peer.sessions();
    // Already there, the folder itself, and names that would leave it: no request.
    EXPECT_EQ(infopop::downloadPdf("http://h/b/r.pdf", folder.string(), serverOf(peer)), PdfOutcome::AlreadyThere);
    EXPECT_EQ(infopop::downloadPdf("http://h/docs/", folder.string(), serverOf(peer)), PdfOutcome::AlreadyThere);
    EXPECT_EQ(infopop::downloadPdf("r.pdf", folder.string(), serverOf(peer)), PdfOutcome::BadPath);
    EXPECT_EQ(infopop::downloadPdf("http://h/..", folder.string(), serverOf(peer)), PdfOutcome::BadPath);
    EXPECT_EQ(peer.sessions(), sessions);
    EXPECT_STREQ(infopop::pdfNotice(PdfOutcome::BadPath), "路径解析出错！");
    EXPECT_EQ(infopop::pdfNotice(PdfOutcome::AlreadyThere), nullptr);
}

TEST_F(PdfDownloadTest, FailuresLeaveNoFile)
{
    using infopop::PdfOutcome;
    struct Case {
        const char* what;
        bool refuseRoot;
        size_t cutAfter;
        std::string password;
        std::string name;
        PdfOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"refused root", true, 0, "79068", "r.pdf", PdfOutcome::DirectoryRefused},
        {"missing file", false, 0, "79068", "none.pdf", PdfOutcome::Failed},
        {"cut transfer", false, 1000, "79068", "r.pdf", PdfOutcome::Failed},
        {"refused login", false, 0, "other", "r.pdf", PdfOutcome::Unreachable},
    };
    for (const Case& c : cases) {
        peers::FtpPeer::Options options;
        options.password = c.password;
        options.files = {{"r.pdf", std::string(50000, 'p')}};
        options.refuseRoot = c.refuseRoot;
        options.cutAfter = c.cutAfter;
        peers::FtpPeer peer(options);
        ASSERT_TRUE(peer.start());
        EXPECT_EQ(infopop::downloadPdf("http://h/" + c.name, folder.string(), serverOf(peer)), c.outcome) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(folder / "pdf")) << c.what;
    }
    EXPECT_STREQ(infopop::pdfNotice(PdfOutcome::DirectoryRefused), "远程文件目录设置失败！");
    EXPECT_STREQ(infopop::pdfNotice(PdfOutcome::Failed), "文件下载失败！");
    EXPECT_EQ(infopop::pdfNotice(PdfOutcome::Unreachable), nullptr);
    // No server configured: nothing is tried, nothing is written.
    EXPECT_EQ(infopop::downloadPdf("http://h/r.pdf", folder.string(), infopop::PdfServer{}), PdfOutcome::Unreachable);
}

} // namespace

} // namespace pagescripttest
