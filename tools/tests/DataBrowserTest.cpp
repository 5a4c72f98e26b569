// "数据浏览器": the main window's answer followed only while asked for, the table of each kind
// filled from the K-line store and the code-property records, rebuilt only when the security or
// the kind changed, and pictures of the K-line, ex-rights and finance tables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "GoldenImage.h"
#include "RecordingKeyboard.h"
#include "common/LinkageParam.h"
#include "data/DlgDataBrowser.h"
#include "klinestore/KlineStore.h"
#include "platform/headless.h"

using namespace tools;
namespace fs = std::filesystem;

namespace {

constexpr UINT kLinkageRecord = WM_USER + 1001;
constexpr UINT kWizardChoice = WM_USER + 1002;

common::CodeProperty record(const char* code, const char* name)
{
    common::CodeProperty out;
    out.codeId = common::CodeID(1, 0, code);
    out.shortName = name;
    return out;
}

struct DataBrowser : ::testing::Test {
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("browser-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        services = BrowserServices::dataCentre(folder.string());
        services.property = [this](const common::CodeID& code) {
            for (const auto& known : {first, second})
                if (known.codeId == code)
                    return std::make_shared<common::CodeProperty>(known);
            return common::PtrCodeProperty();
        };
        services.exRights = [](const common::CodeID&) {
            common::ExcludeRightInfo one, two;
            one.exDate = 20250620;
            one.dividendPerShare = 0.41;
            two.exDate = 20260618;
            two.bonusPerShare = 0.3;
            two.allotPerShare = 0.1;
            two.allotPrice = 8.5;
            return std::vector<common::ExcludeRightInfo>{one, two};
        };
        services.finance = [](const common::CodeID&) {
            auto data = std::make_shared<common::FinanceData>();
            data->report_period = "2026-09-30";
            data->date = "2026-10-28";
            data->total_shares = 293.52;
            data->roe = 7.25;
            return data;
        };
        services.listen = [this](int message, IBizWindow* listener) {
            listening.push_back(message);
            EXPECT_EQ(listener, window.get());
            return true;
        };
        services.stopListening = [this](int message, IBizWindow*) { stopped.push_back(message); };

        std::vector<common::KlineBar> days;
        for (int day = 15; day <= 17; ++day) {
            common::KlineBar bar;
            bar.time = (20261200ULL + uint64_t(day)) * 1000000000ULL;
            // Stored as price times the record's price scale (1000).
            bar.open = 10000.0 + day * 100.0;
            bar.high = bar.open + 500;
            bar.low = bar.open - 250;
            bar.close = bar.open + 130;
            bar.volume = 1000 * day;
            bar.amount = 12345.6 * day;
            days.push_back(bar);
        }
        klinestore::storeBars(klinestore::storePath(folder.string(), first.codeId, kBrowserDaily), kBrowserDaily, days);
        common::KlineBar minute = days[0];
        minute.time = 20261217093500000ULL;
        klinestore::storeBars(klinestore::storePath(folder.string(), first.codeId, kBrowserFiveMinutes),
                              kBrowserFiveMinutes, {minute});

        window = std::make_unique<CDlgDataBrowser>(services);
        ASSERT_TRUE(window->CreateUnder(nullptr));
        handle = window->m_hWnd;
    }
    void TearDown() override
    {
        window.reset();
        platform::pumpMessages();
        fs::remove_all(folder);
    }
    // The main window's answer: linkage 10001 for a security, as a posted copy to be released.
    void answer(const common::CodeProperty& security)
    {
        auto* linkage = new CLinkageParam(10001);
        linkage->addParamCodeID(security.codeId);
        linkage->SetRelease(1);
        ::SendMessage(handle, kLinkageRecord, WPARAM(linkage), 0); // released by the window
    }
    void chooseKind(int position)
    {
        ::SendDlgItemMessage(handle, kBrowserKindId, CB_SETCURSEL, WPARAM(position), 0);
        ::SendMessage(handle, WM_COMMAND, MAKEWPARAM(kBrowserKindId, CBN_SELCHANGE),
                      LPARAM(::GetDlgItem(handle, kBrowserKindId)));
    }
    int columns() { return window->List().GetHeaderCtrl()->GetItemCount(); }
    std::string cell(int row, int column) { return std::string(window->List().GetItemText(row, column)); }
    int columnWidth(int column) { return window->List().GetColumnWidth(column); }
    int textWidth(const char* text)
    {
        HWND list = window->List().m_hWnd;
        HDC dc = ::GetDC(list);
        HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(list, WM_GETFONT, 0, 0)));
        SIZE size{};
        ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(list, dc);
        return int(size.cx);
    }
    std::string title()
    {
        char text[128] = {};
        ::GetWindowText(handle, text, sizeof text);
        return text;
    }
    bool picture(const char* name)
    {
        HBITMAP bitmap = platform::renderWindow(handle, true);
        const bool matched = quorvin_test::matchesGolden(bitmap, name);
        ::DeleteObject(bitmap);
        return matched;
    }

    fs::path folder;
    common::CodeProperty first = record("600000", "浦发银行");
    common::CodeProperty second = record("600519", "贵州茅台");
    BrowserServices services;
    std::vector<int> listening, stopped;
    std::unique_ptr<CDlgDataBrowser> window;
    HWND handle = nullptr;
};

TEST_F(DataBrowser, FollowsTheAskedAnswerAndShowsEveryKindFromTheStoreAndTheRecords)
{
    EXPECT_EQ(listening, std::vector<int>{10001});
    EXPECT_EQ(columns(), 8); // daily at opening
    EXPECT_EQ(::SendDlgItemMessage(handle, kBrowserKindId, CB_GETCURSEL, 0, 0), 2);

    window->m_waiting = 1;
    answer(first);
    EXPECT_EQ(window->m_waiting, 0);
    EXPECT_EQ(title(), "数据浏览器 - 浦发银行");
    ASSERT_EQ(window->List().GetItemCount(), 3);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(2, 0), "3");
    EXPECT_EQ(cell(0, 1), "2026-12-15");
    EXPECT_EQ(cell(0, 2), "11.50");
    EXPECT_EQ(cell(0, 5), "11.63");
    EXPECT_EQ(cell(0, 6), "15000");
    ::ShowWindow(handle, SW_SHOWNA);
    EXPECT_TRUE(picture("data-browser-daily"));

    chooseKind(1); // five minutes: the minute in the date column
    EXPECT_EQ(window->Kind(), kBrowserFiveMinutes);
    ASSERT_EQ(window->List().GetItemCount(), 1);
    EXPECT_EQ(cell(0, 1), "2026-12-17 09:35");
    // The whole time fits its column, with the cell's margins.
    EXPECT_GE(columnWidth(1), textWidth("2026-12-17 09:35") + 6);
    EXPECT_TRUE(picture("data-browser-five-minutes"));
    chooseKind(0); // one minute: nothing stored
    EXPECT_EQ(window->List().GetItemCount(), 0);
    EXPECT_EQ(columns(), 8);

    chooseKind(3);
    EXPECT_EQ(columns(), 6);
    ASSERT_EQ(window->List().GetItemCount(), 2);
    EXPECT_EQ(cell(1, 1), "2026-06-18");
    EXPECT_EQ(cell(1, 2), "0.3000");
    EXPECT_EQ(cell(1, 4), "8.500");
    EXPECT_EQ(cell(0, 5), "0.4100");
    EXPECT_TRUE(picture("data-browser-exrights"));

    chooseKind(4);
    EXPECT_EQ(columns(), 39);
    ASSERT_EQ(window->List().GetItemCount(), 1);
    EXPECT_EQ(cell(0, 0), "2026-09-30");
    EXPECT_EQ(cell(0, 1), "2026-10-28");
    EXPECT_EQ(cell(0, 2), "293.52");
    EXPECT_EQ(cell(0, 10), ""); // no figure for "A2转配股"
    EXPECT_EQ(cell(0, 38), "7.25");
    EXPECT_TRUE(picture("data-browser-finance"));

    chooseKind(2);
    EXPECT_EQ(columns(), 8);
    EXPECT_EQ(window->List().GetItemCount(), 3);

    window.reset(); // the listener goes with the window
    EXPECT_EQ(stopped, std::vector<int>{10001});
}

TEST_F(DataBrowser, UnaskedAnswersEmptyCodesAndUnchangedChoicesLeaveTheTable)
{
    answer(first); // not waiting: ignored, the copy still released (leak checker)
    EXPECT_TRUE(window->Current().codeId.code.empty());
    EXPECT_EQ(title(), "数据浏览器");

    chooseKind(3); // no security yet: nothing changes
    EXPECT_EQ(window->Kind(), kBrowserDaily);

    window->ShowSecurity(first, kBrowserDaily);
    ASSERT_EQ(window->List().GetItemCount(), 3);
    window->List().SetItemText(0, 1, "marked");
    window->ShowSecurity(first, kBrowserDaily); // same security, same kind: untouched
    chooseKind(2);                              // the current kind again
    EXPECT_EQ(cell(0, 1), "marked");
    window->ShowSecurity(record("", "无代码"), kBrowserExRights);
    EXPECT_EQ(window->Kind(), kBrowserDaily);
    EXPECT_EQ(cell(0, 1), "marked");

    // Typing goes to the keyboard wizard, for securities over this window, in row-button mode 1;
    // its choice comes back as 2026 and is shown in the current kind.
    tools_test::RecordingKeyboard keyboard;
    keyboard.takenChar = '6';
    window->m_keyboard = &keyboard;
    MSG typed{handle, WM_CHAR, '6', 0, 0, {0, 0}};
    EXPECT_TRUE(window->PreTranslateMessage(&typed));
    typed.wParam = 'x'; // not taken: the dialog's own handling follows
    window->PreTranslateMessage(&typed);
    EXPECT_EQ(keyboard.modes, (std::vector<int>{1, 1}));
    EXPECT_EQ(keyboard.shown.hwndOwner, handle);
    EXPECT_EQ(keyboard.shown.sources, 8);
    common::CodeProperty chosen = second;
    EXPECT_EQ(::SendMessage(handle, kWizardChoice, 4096, LPARAM(&chosen)), 1);
    EXPECT_EQ(::SendMessage(handle, kWizardChoice, 7, LPARAM(&chosen)), 0);
    EXPECT_EQ(title(), "数据浏览器 - 贵州茅台");
    EXPECT_EQ(window->List().GetItemCount(), 0); // nothing stored for it

    // Shown again: the linked security's table is rebuilt, even when it is the one shown.
    window->m_waiting = 1;
    answer(first);
    window->List().SetItemText(0, 1, "marked");
    ::ShowWindow(handle, SW_HIDE);
    ::ShowWindow(handle, SW_SHOWNA);
    EXPECT_EQ(cell(0, 1), "2026-12-15");
}

} // namespace
