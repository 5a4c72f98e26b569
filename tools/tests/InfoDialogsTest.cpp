// The information dialogs headless: when the announcement is due, the risk reminder accepted
// once per key, the announcement's stored choice and layout, and the related information's
// categories and title.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "../../quoteboard/tests/TestQuoteSys.h"
#include "OwnerFixture.h"
#include "config/IInformationCfg.h"
#include "info/InfoDialogs.h"
#include "SundryObj.h"
#include "sections/CMxCommunication.h"
#include "web/DHtmlShowDlg.h"

namespace fs = std::filesystem;
using namespace tools;
using InfoDialogs = tools_test::OwnerFixture;

namespace {

// The communication section's risk confirmations in memory (no storage behind it).
class RecordingCommunication : public CMxCommunication {
public:
    bool AddRiskCheck(const std::string& value) override
    {
        added.push_back(value);
        keys.insert(value);
        return true;
    }
    bool HasRiskCheck(const std::string& value) override { return keys.count(value) != 0; }
    std::set<std::string> keys;
    std::vector<std::string> added;
};

class RecordingSystem : public qbtest::TestQuoteSys {
public:
    int SetWelcome(int notToday, int crc, int date) override
    {
        stored.push_back({notToday, crc, date});
        return 0;
    }
    // Writes count; a full disk fails them.
    int Save() override
    {
        ++saves;
        return failing ? 0 : 1;
    }
    std::vector<std::array<int, 3>> stored;
    int saves = 0;
    bool failing = false;
};

class FixedInfo : public IMxInfo {
public:
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    std::string GetInfoProvider() override { return {}; }
    void GetInfoValues(std::vector<std::string>& out) override { out = {"F10", "新闻"}; }
    void GetValuesAt(std::vector<std::string>& out, const std::string& path) override
    {
        out = path == "//Infomation/XXDLTabName" ? categories : std::vector<std::string>{};
    }
    void SetInfoProvider(const std::string&) override {}
    std::vector<std::string> categories;
};

struct PageFolder {
    PageFolder() : path(fs::temp_directory_path() / ("qv-info-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
        std::ofstream(path / "RiskRemind.htm") << "<html><title>risk</title></html>";
    }
    ~PageFolder() { fs::remove_all(path); }
    std::string page() const { return (path / "RiskRemind.htm").string(); }
    fs::path path;
};

CRect childPlace(HWND dialog, HWND child)
{
    CRect place;
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

} // namespace

TEST(WelcomeDue, OnceADayUnlessThePageChanges)
{
    constexpr int kToday = 20261218, kCrc = 0x1234;
    struct Case {
        const char* what;
        WelcomeState state;
        bool due;
    } cases[] = {
        {"nothing stored", {}, true},
        {"a missing WelcomeRequired counts as enabled", {INT_MAX, 0, 0, 0, 0}, true},
        {"WelcomeRequired 0", {0, 0, 0, 0, 0}, false},
        {"NotShow", {1, 1, 0, 0, 0}, false},
        {"not today, chosen today for this page", {1, 0, 1, kCrc, kToday}, false},
        {"not today, but the page changed", {1, 0, 1, kCrc + 1, kToday}, true},
        {"not today, chosen yesterday", {1, 0, 1, kCrc, kToday - 1}, true},
        {"today's date and page without the choice", {1, 0, 0, kCrc, kToday}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(welcomeDue(c.state, kCrc, kToday), c.due) << c.what;
}

TEST_F(InfoDialogs, RiskReminderIsAcceptedOncePerKey)
{
    PageFolder folder;
    RecordingCommunication communication;
    const auto run = [&](const std::string& key, const std::string& page) {
        CRiskRemindDlg dialog;
        dialog.m_key = key;
        dialog.m_pagePath = page;
        dialog.m_communication = &communication;
        return dialog.Run(ownerWnd());
    };

    // Refused: nothing remembered, and the next call asks again.
    owner->play({[](HWND window) {
        EXPECT_EQ(CWnd::FromHandle(window)->GetWindowText(), "风险提示书");
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    EXPECT_EQ(run("创业板", folder.page()), 0);
    EXPECT_TRUE(communication.added.empty());

    owner->play({[](HWND window) { ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
    EXPECT_EQ(run("创业板", folder.page()), 1);
    EXPECT_EQ(communication.added, std::vector<std::string>{"创业板"});

    // Accepted before, or no page: accepted without a window (a step would be used up).
    owner->play({});
    EXPECT_EQ(run("创业板", folder.page()), 1);
    EXPECT_EQ(run("科创板", (folder.path / "missing.htm").string()), 1);
    EXPECT_EQ(owner->next, 0u);
    EXPECT_EQ(communication.added.size(), 1u);

    // Another key asks on its own.
    owner->play({[](HWND window) { ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
    EXPECT_EQ(run("科创板", folder.page()), 1);
    EXPECT_EQ(communication.added, (std::vector<std::string>{"创业板", "科创板"}));
}

TEST_F(InfoDialogs, WelcomeStoresTheNotTodayChoiceAtOnceAndWhenClosed)
{
    RecordingSystem system;
    auto dialog = std::make_unique<CWelcomeDlg>();
    dialog->m_system = &system;
    dialog->m_fileCrc = 77;
    dialog->m_today = 20261218;
    dialog->m_width = 500;
    dialog->m_height = 400;
    ASSERT_TRUE(dialog->CreateOver(ownerWnd()));
    HWND window = dialog->GetSafeHwnd();
    EXPECT_FALSE(::GetWindowLongPtr(window, GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(dialog->GetWindowText(), "公告");
    EXPECT_EQ(::IsDlgButtonChecked(window, kWelcomeNotTodayId), BST_UNCHECKED);

    // A configured size: the buttons keep to the corners, 5 pixels from the edges.
    dialog->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    dialog->GetClientRect(&client);
    const CRect confirm = childPlace(window, ::GetDlgItem(window, kWelcomeConfirmId));
    const CRect check = childPlace(window, ::GetDlgItem(window, kWelcomeNotTodayId));
    EXPECT_EQ(confirm.right, client.right - 5);
    EXPECT_EQ(confirm.bottom, client.bottom - 5);
    EXPECT_EQ(check.left, 5);
    EXPECT_EQ(check.bottom, client.bottom - 5);
    const CRect pane = childPlace(window, dialog->pane()->GetSafeHwnd());
    EXPECT_EQ(pane, CRect(0, 0, client.Width(), client.Height() - 30));

    ::SendMessage(::GetDlgItem(window, kWelcomeNotTodayId), BM_CLICK, 0, 0);
    ASSERT_EQ(system.stored.size(), 1u);
    EXPECT_EQ(system.stored[0], (std::array<int, 3>{1, 77, 20261218}));
    EXPECT_EQ(system.saves, 1); // on disk at once

    // Enter and Escape keep it open; "确认" stores the choice again, on disk before it closes: a
    // write that fails says so and keeps it open.
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(window));
    {
        quorvin_test::BoxResponder boxes({IDOK});
        system.failing = true;
        ::SendMessage(::GetDlgItem(window, kWelcomeConfirmId), BM_CLICK, 0, 0);
        system.failing = false;
        EXPECT_TRUE(::IsWindow(window));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("今日不再提示"), std::string::npos) << boxes.boxes[0].text;
    }
    ::SendMessage(::GetDlgItem(window, kWelcomeConfirmId), BM_CLICK, 0, 0);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(system.saves, 3);
    ASSERT_EQ(system.stored.size(), 4u); // the last as it closed
    EXPECT_EQ(system.stored[2], (std::array<int, 3>{1, 77, 20261218}));
}

TEST_F(InfoDialogs, RelatedInformationShowsCategoriesAndTheSecurityTitle)
{
    struct Case {
        std::vector<std::string> categories;
        bool tabs;
        int listTop;
    } cases[] = {{{"1-公告"}, false, 0}, {{"1-公告", "2-研报", "新闻"}, true, 20}};
    for (const Case& c : cases) {
        FixedInfo info;
        info.categories = c.categories;
        CRelatedInformationDlg dialog;
        dialog.m_info = &info;
        dialog.m_nameOf = [](const common::CodeID& code) { return code.code == "600000" ? std::string("浦发银行") : std::string(); };
        ASSERT_TRUE(dialog.CreateOver(ownerWnd()));
        HWND window = dialog.GetSafeHwnd();
        EXPECT_EQ(dialog.hasTabs(), c.tabs);
        EXPECT_EQ(childPlace(window, dialog.list().GetSafeHwnd()).top, c.listTop);
        EXPECT_EQ(childPlace(window, dialog.list().GetSafeHwnd()).bottom, 160);
        if (c.tabs) {
            HWND tabs = ::GetDlgItem(window, kRelatedTabsId);
            char caption[32] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption;
            item.cchTextMax = sizeof caption;
            ::SendMessage(tabs, TCM_GETITEM, 1, LPARAM(&item));
            EXPECT_STREQ(caption, "研报");
            ::SendMessage(tabs, TCM_GETITEM, 2, LPARAM(&item));
            EXPECT_STREQ(caption, "新闻");
        }
        LVCOLUMN column{};
        char header[32] = {};
        column.mask = LVCF_TEXT;
        column.pszText = header;
        column.cchTextMax = sizeof header;
        dialog.list().GetColumn(0, &column);
        EXPECT_STREQ(header, "信息地雷索引");

        const common::CodeID bank(1, 1, "600000");
        EXPECT_EQ(dialog.SetSecurity(bank), 1);
        EXPECT_EQ(dialog.GetWindowText(), "浦发银行-信息地雷");
        dialog.SetWindowText("kept");
        EXPECT_EQ(dialog.SetSecurity(bank), 0); // the same security leaves the window alone
        EXPECT_EQ(dialog.GetWindowText(), "kept");
        EXPECT_EQ(dialog.SetSecurity(common::CodeID(1, 1, "999999")), 1);
        EXPECT_EQ(dialog.GetWindowText(), "-信息地雷");

        // Closing hides it; the window stays for the next security.
        ::SendMessage(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(::IsWindow(window));
        EXPECT_FALSE(::IsWindowVisible(window));
        dialog.DestroyWindow();
    }
}

TEST_F(InfoDialogs, PageWindowOfTheServiceIsMadeOnceAndHiddenByOkAndCancel)
{
    CSundryObj::Environment environment;
    HWND frame = owner->handle;
    ::MoveWindow(frame, 100, 50, 1200, 900, FALSE);
    environment.mainFrame = [frame] { return frame; };
    CSundryObj service(environment);
    EXPECT_EQ(service.ShowHtmlPage("", "空", nullptr), 0);
    EXPECT_EQ(service.HtmlPageWindow(), nullptr);

    // An empty rectangle: 800 x 600, centred over the main window.
    const RECT none{0, 0, 0, 0};
    ASSERT_EQ(service.ShowHtmlPage("http://127.0.0.1:1/note", "浦发银行", &none), 1);
    CDHtmlShowDlg* window = service.HtmlPageWindow();
    ASSERT_NE(window, nullptr);
    HWND handle = window->GetSafeHwnd();
    CRect place;
    window->GetWindowRect(&place);
    EXPECT_EQ(place.Size(), CSize(800, 600));
    EXPECT_EQ(place.CenterPoint(), CPoint(700, 500));
    EXPECT_EQ(window->GetWindowText(), "浦发银行");
    EXPECT_TRUE(::IsWindowVisible(handle));
    EXPECT_TRUE(::GetWindowLongPtr(handle, GWL_STYLE) & WS_THICKFRAME);

    ::SendMessage(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowVisible(handle));
    const RECT given{0, 0, 765, 650};
    ASSERT_EQ(service.ShowHtmlPage("http://127.0.0.1:1/other", "研报", &given), 1);
    EXPECT_EQ(service.HtmlPageWindow()->GetSafeHwnd(), handle); // the same window again
    window->GetWindowRect(&place);
    EXPECT_EQ(place.Size(), CSize(765, 650));
    EXPECT_EQ(window->m_url, "http://127.0.0.1:1/other");
    ::SendMessage(handle, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowVisible(handle));
    EXPECT_TRUE(::IsWindow(handle));

    // A kept window's keys get the plug-in's pre-translation (the host's own windows do not):
    // Escape hides it as Cancel does.
    EXPECT_TRUE(service.KeepsWindow(handle));
    EXPECT_FALSE(service.KeepsWindow(frame));
    EXPECT_FALSE(service.KeepsWindow(nullptr));
    ASSERT_EQ(service.ShowHtmlPage("http://127.0.0.1:1/other", "研报", &given), 1);
    ASSERT_TRUE(::IsWindowVisible(handle));
    MSG escape{};
    escape.hwnd = handle;
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    EXPECT_TRUE(AfxPreTranslateMessage(&escape));
    EXPECT_FALSE(::IsWindowVisible(handle));
}

TEST_F(InfoDialogs, RiskReminderOfTheServiceWithoutItsPageAccepts)
{
    PageFolder folder;
    fs::remove(folder.page());
    CSundryObj::Environment environment;
    const std::string settings = folder.path.string() + "/";
    environment.settingsFolder = [settings] { return settings; };
    CSundryObj service(environment);
    owner->play({});
    EXPECT_EQ(service.ShowRiskReminder("创业板", ownerWnd()), 1);
    EXPECT_EQ(owner->next, 0u);
}

TEST(PageAddress, LocalPathsBecomeFileAddresses)
{
    EXPECT_EQ(pageAddressOf("http://a/b?c"), "http://a/b?c");
    EXPECT_EQ(pageAddressOf("https://a/"), "https://a/");
    EXPECT_EQ(pageAddressOf("/q/system/kwosetting/welcome.htm"), "file:///q/system/kwosetting/welcome.htm");
    EXPECT_EQ(pageAddressOf("/q/a b#?.htm"), "file:///q/a%20b%23%3F.htm");
    EXPECT_EQ(pageAddressOf("/q/公告.htm"), "file:///q/%E5%85%AC%E5%91%8A.htm"); // GBK in, UTF-8 escaped out
}
