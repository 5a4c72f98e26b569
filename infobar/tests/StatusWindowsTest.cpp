// The windows the status bar opens, driven headless: the news ticker's appearance sheet (OK
// and Cancel), the floating frame in its one-line and several-line forms, the system status
// dialog (rows, options, the picked server connected), the connection tip.
#include <gtest/gtest.h>

#include "common/VersionDefine.h"

#include <regex>

#include "skin/VeneerApi.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "DialogCommStatus.h"
#include "GoldenImage.h"
#include "InfobarServices.h"
#include "NewsSettings.h"
#include "StatusBarFixture.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "platform/commctrl.h"
#include "platform/sys/FileSystem.h"
#include "Scripted.h"
#include "storage/CConfigBase.h"
#include "storage/SharedStorages.h"

using namespace infobar;
using namespace infobar_test;

namespace {

// Steps run on each dialog the module shows, in order; a dialog with no step left is cancelled.
std::deque<std::function<void(HWND, UINT)>> g_steps;
void runStep(HWND dialog, UINT id)
{
    if (g_steps.empty()) {
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step(dialog, id);
}

// The page inside the sheet (the child that holds the speed slider).
HWND pageOf(HWND sheet)
{
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, CProp::IDC_SPEED))
            return child;
    return nullptr;
}

void click(HWND button) { SendMessage(button, BM_CLICK, 0, 0); }

// The window with its frame as the screen shows it, against its golden picture.
::testing::AssertionResult looksLike(HWND window, const std::string& golden)
{
    HBITMAP picture = platform::renderWindow(window, true);
    ::testing::AssertionResult result = quorvin_test::matchesGolden(picture, golden);
    DeleteObject(picture);
    return result;
}

class StatusWindows : public StatusBar {
protected:
    void SetUp() override
    {
        StatusBar::SetUp();
        g_steps.clear();
        setDialogShownHook(&runStep);
    }
    void TearDown() override
    {
        setDialogShownHook(nullptr);
        g_steps.clear();
        CProp::chooseColour = nullptr;
        CProp::chooseFont = nullptr;
        StatusBar::TearDown();
    }
    // The ticker's values as a sheet would give them back.
    void PutBack(COLORREF background, COLORREF text, int period, int clickWay)
    {
        CProp page;
        page.m_background = background;
        page.m_text = text;
        page.m_speed = SpeedPositionOfPeriod(period);
        page.m_clickWay = clickWay;
        LOGFONT font{};
        GetObject(bar->NewsBar()->NewsFont(), sizeof font, &font);
        page.SetFont(font);
        bar->NewsBar()->TakeSettings(page);
    }
};

} // namespace

TEST(NewsSettings, TheSliderShowsOneHundredAndOneLessThePeriod)
{
    const struct {
        int period, position;
    } cases[] = {{1, 100}, {101, 0}, {80, 21}, {0, 100}, {500, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SpeedPositionOfPeriod(c.period), c.position) << c.period;
    EXPECT_EQ(PeriodOfSpeedPosition(100), 1);
    EXPECT_EQ(PeriodOfSpeedPosition(0), 101);
    EXPECT_EQ(PeriodOfSpeedPosition(21), 80);
}

TEST_F(StatusWindows, TheSettingsSheetTakesColoursSpeedAndClickOnOk)
{
    CScrollNewsBar* news = bar->NewsBar();
    ASSERT_NE(news, nullptr);
    IMxColor* colours = configuration()->GetColor();
    const COLORREF background = news->Background(), text = news->TextColour();
    const int period = news->Period(), clickWay = news->ClickWay();
    ASSERT_EQ(period, 80);
    int shownSpeed = -1;
    bool applyShown = true;
    CProp::chooseColour = [](CWnd*, COLORREF& colour) {
        colour = RGB(10, 20, 30);
        return true;
    };
    g_steps.push_back([&](HWND sheet, UINT id) {
        EXPECT_EQ(id, CProp::kTemplateId);
        HWND page = pageOf(sheet);
        ASSERT_NE(page, nullptr);
        shownSpeed = int(SendMessage(GetDlgItem(page, CProp::IDC_SPEED), TBM_GETPOS, 0, 0));
        applyShown = IsWindowVisible(GetDlgItem(sheet, CPropertySheet::kApplyId));
        EXPECT_TRUE(looksLike(sheet, "news_settings_sheet"));
        click(GetDlgItem(page, CProp::IDC_BACK_COLOUR));
        SendMessage(GetDlgItem(page, CProp::IDC_SPEED), TBM_SETPOS, TRUE, 50);
        SendMessage(page, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), LPARAM(GetDlgItem(page, CProp::IDC_SPEED)));
        click(GetDlgItem(page, CProp::IDC_DOUBLE_CLICK));
        PostMessage(sheet, WM_COMMAND, IDOK, 0);
    });
    // A right click on the ticker: its menu, "高级设置" chosen.
    std::vector<std::string> items;
    UINT floatingState = 0;
    platform::PopupMenuTracker previous = platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& r) {
        for (int i = 0; i < GetMenuItemCount(r.menu); ++i) {
            char name[64] = {};
            GetMenuString(r.menu, UINT(i), name, sizeof name, MF_BYPOSITION);
            items.push_back(name);
        }
        floatingState = GetMenuState(r.menu, CScrollNewsBar::ID_FLOATING, MF_BYCOMMAND);
        return UINT(CScrollNewsBar::ID_SETTINGS);
    });
    news->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 10));
    platform::setPopupMenuTracker(previous);
    EXPECT_EQ(items, (std::vector<std::string>{"多行模式", "浮动显示", "", "高级设置"}));
    EXPECT_EQ(floatingState & MF_CHECKED, 0u); // fixed in the bar
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(shownSpeed, 21); // the shipped 80 ms
    EXPECT_FALSE(applyShown);
    EXPECT_EQ(news->Background(), RGB(10, 20, 30));
    EXPECT_EQ(colours->GetColorProperty(1004, "")->colour, RGB(10, 20, 30));
    EXPECT_EQ(news->TextColour(), text); // the text colour was not touched
    EXPECT_EQ(news->Period(), 51);
    EXPECT_EQ(news->ClickWay(), 1);
    PutBack(background, text, period, clickWay);
    EXPECT_EQ(colours->GetColorProperty(1004, "")->colour, background);
}

namespace {

// The user file of a storage as it is on disk now.
std::string userFileBytes(prefstore::StorageId id)
{
    std::string bytes;
    platform::sys::readWholeFile(prefstore::sharedStorage(id)->UserFilePath(), bytes);
    return bytes;
}

} // namespace

// "确定" writes the colour (the colours file) and the speed (the system file) before the sheet
// closes: a kill right after keeps them. A write that fails says so, keeps the sheet open with
// the files as they were, and the next "确定" writes them.
TEST_F(StatusWindows, OkPutsTheSettingsOnDiskAndAFailedWriteKeepsTheSheetOpen)
{
    using prefstore::StorageId;
    CScrollNewsBar* news = bar->NewsBar();
    ASSERT_NE(news, nullptr);
    const COLORREF background = news->Background(), text = news->TextColour();
    const int period = news->Period(), clickWay = news->ClickWay();
    for (const bool failFirst : {false, true}) {
        SCOPED_TRACE(failFirst ? "a full disk at the first OK" : "OK");
        const std::string colours = userFileBytes(StorageId::Colour), system = userFileBytes(StorageId::System);
        CProp::chooseColour = [failFirst](CWnd*, COLORREF& colour) {
            colour = failFirst ? RGB(40, 50, 60) : RGB(10, 20, 30);
            return true;
        };
        quorvin_test::BoxResponder boxes({IDOK});
        bool stillOpen = false, unchangedMeanwhile = false;
        g_steps.push_back([&](HWND sheet, UINT) {
            HWND page = pageOf(sheet);
            click(GetDlgItem(page, CProp::IDC_BACK_COLOUR));
            SendMessage(GetDlgItem(page, CProp::IDC_SPEED), TBM_SETPOS, TRUE, failFirst ? 60 : 50);
            if (failFirst) {
                platform::sys::failWritesForTests(ENOSPC);
                SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                platform::sys::failWritesForTests(0);
                stillOpen = IsWindow(sheet) && IsWindowVisible(sheet);
                unchangedMeanwhile = userFileBytes(StorageId::Colour) == colours &&
                                     userFileBytes(StorageId::System) == system;
            }
            SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_SETTINGS, 0);
        HoldNews();
        EXPECT_TRUE(g_steps.empty());
        EXPECT_EQ(news->Period(), failFirst ? 41 : 51);
        EXPECT_NE(userFileBytes(StorageId::Colour), colours) << "the colour is only in memory";
        EXPECT_NE(userFileBytes(StorageId::System), system) << "the speed is only in memory";
        if (failFirst) {
            EXPECT_TRUE(stillOpen) << "closed as if saved";
            EXPECT_TRUE(unchangedMeanwhile) << "the earlier files are not whole";
            ASSERT_EQ(boxes.boxes.size(), 1u) << "a failed write said nothing";
            EXPECT_NE(boxes.boxes[0].text.find("资讯"), std::string::npos) << boxes.boxes[0].text;
            EXPECT_NE(boxes.boxes[0].text.find("磁盘空间已满"), std::string::npos) << boxes.boxes[0].text;
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
    PutBack(background, text, period, clickWay);
    EXPECT_TRUE(news->SaveSettings(nullptr));
}

namespace {

// The colour at a point of a picture.
COLORREF pixelAt(HBITMAP picture, POINT at)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// A control's client rectangle in its parent's client coordinates.
RECT placeInParent(HWND control)
{
    RECT area;
    GetClientRect(control, &area);
    MapWindowPoints(control, GetParent(control), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// What the page shows now, read from its window as it was last painted (nothing repainted).
HBITMAP asShown(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC from = GetDC(window), to = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(from, client.right, client.bottom);
    HGDIOBJ old = SelectObject(to, picture);
    BitBlt(to, 0, 0, client.right, client.bottom, from, 0, 0, SRCCOPY);
    SelectObject(to, old);
    DeleteDC(to);
    ReleaseDC(window, from);
    return picture;
}

} // namespace

// Under the client's look the page paints its own face and the radio buttons and the group
// boxes' captions lie on it: the free end of a radio button's line and the band of a caption
// beside its text (where the box's frame would run) show the page's face. A radio button that
// loses the check and the focus to a click on the other one keeps nothing of what it showed.
TEST_F(StatusWindows, TheSheetsRadioButtonsAndGroupCaptionsLieOnThePagesFace)
{
    CScrollNewsBar* news = bar->NewsBar();
    ASSERT_NE(news, nullptr);
    const int clickWay = news->ClickWay();
    g_steps.push_back([&](HWND sheet, UINT) {
        HWND page = pageOf(sheet);
        ASSERT_NE(page, nullptr);
        const HWND radios[] = {GetDlgItem(page, CProp::IDC_SINGLE_CLICK),
                               GetDlgItem(page, CProp::IDC_DOUBLE_CLICK)};
        std::vector<HWND> groups;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassName(child, name, sizeof name);
            if (std::strcmp(name, "Button") == 0 &&
                (GetWindowLongPtr(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX)
                groups.push_back(child);
        }
        ASSERT_EQ(groups.size(), 2u);
        HBITMAP picture = platform::renderWindow(page, false);
        const COLORREF face = pixelAt(picture, POINT{2, 2}); // beside every control
        for (HWND radio : radios) {
            const RECT area = placeInParent(radio);
            EXPECT_EQ(pixelAt(picture, POINT{area.right - 2, (area.top + area.bottom) / 2}), face)
                << "radio button " << GetDlgCtrlID(radio);
        }
        for (HWND group : groups) {
            const RECT area = placeInParent(group);
            HDC dc = GetDC(group);
            HGDIOBJ old = SelectObject(dc, HFONT(SendMessage(group, WM_GETFONT, 0, 0)));
            TEXTMETRIC metrics{};
            GetTextMetrics(dc, &metrics);
            SelectObject(dc, old);
            ReleaseDC(group, dc);
            char caption[32] = {};
            GetWindowText(group, caption, sizeof caption);
            EXPECT_EQ(pixelAt(picture, POINT{area.left + 9, area.top + metrics.tmHeight / 2}), face)
                << caption;
        }
        DeleteObject(picture);

        // A real click on each radio button in turn: the check and the focus go to the second
        // and come back to the first.
        for (HWND radio : {radios[1], radios[0]}) {
            RECT area;
            GetWindowRect(radio, &area);
            platform::injectMouseClick(platform::MouseButton::Left, area.left + 6,
                                       (area.top + area.bottom) / 2);
            platform::pumpMessages();
        }
        EXPECT_EQ(IsDlgButtonChecked(page, CProp::IDC_SINGLE_CLICK), BST_CHECKED);
        HBITMAP shown = asShown(page);
        HBITMAP repainted = platform::renderWindow(page, false); // every window painted afresh
        for (HWND radio : radios) {
            const RECT area = placeInParent(radio);
            int stale = 0;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    stale += pixelAt(shown, POINT{x, y}) != pixelAt(repainted, POINT{x, y});
            EXPECT_EQ(stale, 0) << "radio button " << GetDlgCtrlID(radio);
        }
        DeleteObject(shown);
        DeleteObject(repainted);
        PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_SETTINGS, 0);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(news->ClickWay(), clickWay);
}

TEST_F(StatusWindows, CancelChangesNothingAndTheSameFontWritesNothing)
{
    CScrollNewsBar* news = bar->NewsBar();
    ASSERT_NE(news, nullptr);
    const COLORREF background = news->Background();
    HFONT font = news->NewsFont();
    CProp::chooseColour = [](CWnd*, COLORREF& colour) {
        colour = RGB(1, 2, 3);
        return true;
    };
    // The font dialog answers the font it was given.
    CProp::chooseFont = [](CWnd*, LOGFONT&) { return true; };
    g_steps.push_back([&](HWND sheet, UINT) {
        HWND page = pageOf(sheet);
        click(GetDlgItem(page, CProp::IDC_BACK_COLOUR));
        SendMessage(GetDlgItem(page, CProp::IDC_SPEED), TBM_SETPOS, TRUE, 90);
        PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_SETTINGS, 0);
    EXPECT_EQ(news->Background(), background);
    EXPECT_EQ(news->Period(), 80);
    // The scroll timer runs again with the old period: a tick comes.
    const int ticks = news->Ticks();
    EXPECT_TRUE(pumpUntil([&] { return news->Ticks() > ticks; }));
    HoldNews();

    g_steps.push_back([&](HWND sheet, UINT) {
        click(GetDlgItem(pageOf(sheet), CProp::IDC_FONT));
        PostMessage(sheet, WM_COMMAND, IDOK, 0);
    });
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_SETTINGS, 0);
    HoldNews();
    EXPECT_EQ(news->NewsFont(), font); // not written, so not fetched anew
    EXPECT_EQ(configuration()->GetFont()->GetScrollNewsFont(false), font);
}

TEST_F(StatusWindows, TheTickerFloatsInItsFrameOnOneLineAndOnSeveral)
{
    PushThree();
    CScrollNewsBar* news = bar->NewsBar();
    CScrollFrame* frame = bar->NewsFrame();
    ASSERT_NE(news, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetParent(news->m_hWnd), bar->m_hWnd);
    EXPECT_FALSE(frame->IsWindowVisible());

    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_FLOATING, 0);
    HoldNews();
    EXPECT_FALSE(news->Fixed());
    EXPECT_EQ(GetParent(news->m_hWnd), frame->m_hWnd);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(GetWindowLong(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLong(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetMenuState(news->Menu(), CScrollNewsBar::ID_FLOATING, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    RECT client{}, outer{};
    news->GetClientRect(&client);
    frame->GetWindowRect(&outer);
    EXPECT_EQ(client.bottom, 16);
    EXPECT_EQ(outer.right - outer.left, 500 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(news->Grip().right, 16);
    EXPECT_EQ(news->MenuButton().left, client.right - 16);
    EXPECT_EQ(news->NewsArea().left, 16);
    // The status bar is one line now that the news is elsewhere.
    EXPECT_EQ(bar->Areas().news.right, bar->Areas().news.left);
    // The top and bottom edges move a one-line frame; the side edges size it.
    const LONG middle = (outer.left + outer.right) / 2;
    EXPECT_EQ(frame->HitTest(POINT{middle, outer.top + 1}), HTCAPTION);
    EXPECT_EQ(frame->HitTest(POINT{middle, outer.bottom - 1}), HTCAPTION);
    EXPECT_EQ(frame->HitTest(POINT{outer.left + 1, outer.top + 1}), HTLEFT);
    EXPECT_EQ(frame->HitTest(POINT{outer.right - 1, outer.bottom - 1}), HTRIGHT);
    MINMAXINFO limits{};
    frame->SendMessage(WM_GETMINMAXINFO, 0, LPARAM(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 250);
    EXPECT_EQ(limits.ptMinTrackSize.y, 22);
    EXPECT_TRUE(looksLike(frame->m_hWnd, "news_frame_one_line"));

    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_MULTI_LINE, 0);
    HoldNews();
    EXPECT_TRUE(news->MultiLine());
    frame->GetWindowRect(&outer);
    EXPECT_EQ(outer.bottom - outer.top, 96);
    EXPECT_EQ(frame->HitTest(POINT{(outer.left + outer.right) / 2, outer.top + 1}), HTTOP);
    news->GetClientRect(&client);
    EXPECT_EQ(news->Grip().bottom, 16);
    EXPECT_EQ(news->Grip().right, client.right - 16);
    EXPECT_EQ(news->NewsArea().top, 16);
    EXPECT_TRUE(
        looksLike(frame->m_hWnd, "news_frame_several_lines"));

    // Back to the shipped form: fixed on one line inside the bar, nothing left to store.
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_MULTI_LINE, 0);
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_FLOATING, 0);
    HoldNews();
    EXPECT_TRUE(news->Fixed());
    EXPECT_EQ(GetParent(news->m_hWnd), bar->m_hWnd);
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_GT(bar->Areas().news.right, bar->Areas().news.left);
}

namespace {

common::QuoteServerInfo server(int id, int type, const char* address, int port, const char* name, bool connected)
{
    common::QuoteServerInfo info;
    info.serverId = id;
    info.type = type;
    info.address = address;
    info.port = port;
    info.name = name;
    info.connected = connected;
    return info;
}

std::map<int, std::vector<common::QuoteServerInfo>> twoGroups()
{
    return {{0,
             {server(1, 0, "10.0.0.1", 7709, "上海电信主站", true), server(2, 0, "10.0.0.2", 7709, "深圳联通", false),
              server(3, 0, "10.0.0.3", 7711, "北京移动", false)}},
            {2, {server(4, 2, "10.0.0.9", 7800, "趋势", true)}},
            {3, {server(5, 3, "10.0.1.1", 8601, "资讯一", false), server(6, 3, "10.0.1.2", 8601, "资讯二", false)}}};
}

} // namespace

TEST(StatusRows, EveryGroupButTheTrendServiceWithItsConnectedServer)
{
    const auto rows = StatusRows("/opt/quorvin/bin/", "1.2.3.4", 0, twoGroups(), 1);
    ASSERT_EQ(rows.size(), 5u); // three information rows, the quote and the message servers
    EXPECT_EQ(rows[0].name, "程序路径");
    EXPECT_EQ(rows[0].value, "/opt/quorvin/bin/");
    EXPECT_EQ(rows[1].name, "版本信息");
    EXPECT_EQ(rows[2].name, "启动时间");
    EXPECT_EQ(rows[0].flags & StatusRow::kServerRow, 0u);
    EXPECT_EQ(rows[3].name, "行情服务器");
    EXPECT_EQ(rows[3].value, "10.0.0.1 : 7709  已连接");
    EXPECT_EQ(rows[3].flags & StatusRow::kServerRow, StatusRow::kServerRow);
    EXPECT_EQ(rows[4].name, "消息服务器");
    EXPECT_EQ(rows[4].value, "未连接");
    EXPECT_EQ(ServerOptions(rows[3], 1),
              (std::vector<std::string>{"10.0.0.1 : 7709  已连接", "10.0.0.2 : 7709", "10.0.0.3 : 7711"}));
    // A web server's base address that names its port is shown once, not with the port again.
    StatusRow web{"行情服务器", "", StatusRow::kServerRow,
                  {server(9, 0, "http://127.0.0.1:28180", 28180, "扩展", false),
                   server(10, 0, "http://h.example/quote", 80, "扩展二", false)}};
    EXPECT_EQ(ServerOptions(web, 1),
              (std::vector<std::string>{"http://127.0.0.1:28180", "http://h.example/quote : 80"}));
    // Display mode 2 lists the names.
    const auto named = StatusRows("", "", 0, twoGroups(), 2);
    EXPECT_EQ(ServerOptions(named[3], 2), (std::vector<std::string>{"上海电信主站  已连接", "深圳联通", "北京移动"}));
    // The picked option: another server of the group; the connected one's own and unknown text nothing.
    const struct {
        const char* text;
        int server;
    } picks[] = {{"10.0.0.2 : 7709", 2}, {"10.0.0.1 : 7709  已连接", -1}, {"10.0.0.1 : 7709", -1}, {"x", -1}};
    for (const auto& p : picks)
        EXPECT_EQ(PickedServer(rows[3], p.text, 1), p.server) << p.text;
    EXPECT_EQ(PickedServer(named[3], "北京移动", 2), 3);
    EXPECT_EQ(PickedServer(rows[0], "anything", 1), -1);
}

TEST_F(StatusWindows, TheStatusDialogConnectsThePickedServerOnOkAndNothingOnCancel)
{
    HeldDirectory directory;
    directory.groups = twoGroups();
    ModuleStartTime() = 1767225600; // 2026-01-01 00:00:00 UTC
    std::vector<std::string> names;
    std::string version;
    g_steps.push_back([&](HWND dialog, UINT id) {
        EXPECT_EQ(id, CDialogCommStatus::kTemplateId);
        auto* status = static_cast<CDialogCommStatus*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(status, nullptr);
        for (int row = 0; row < status->Grid().RowCount(); ++row)
            names.push_back(status->Grid().GetItemText(row, 0));
        version = status->Grid().GetItemText(1, 1);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, CDialogCommStatus::IDC_SETTINGS)));
        CComboBox* quotes = status->Grid().Combo(3);
        ASSERT_NE(quotes, nullptr);
        EXPECT_EQ(quotes->GetCount(), 3);
        quotes->SetCurSel(2);
        // Enter takes the highlighted server and closes the list; the second Enter is the OK.
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    CDialogCommStatus dialog(nullptr, &directory);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(names, (std::vector<std::string>{"程序路径", "版本信息", "启动时间", "行情服务器", "消息服务器"}));
    // No version file is shipped: the row shows the installation's version as the login dialog
    // and 关于本系统 do ("V1.0.0.1", not the build's own number), and the build day.
    const std::string installed = "V" + IVersionDefine::instance()->GetVersion();
    EXPECT_EQ(version.rfind(installed + "  ", 0), 0u) << version << " is not " << installed;
    EXPECT_TRUE(std::regex_match(version, std::regex("V[0-9]+\\.[0-9]+.*构建日期 20[0-9]{2}-[01][0-9]-[0-3][0-9]\\)")))
        << version;
    EXPECT_EQ(directory.connected, std::vector<int>{3});

    g_steps.push_back([&](HWND dialog, UINT) {
        auto* status = static_cast<CDialogCommStatus*>(CWnd::FromHandlePermanent(dialog));
        status->Grid().Combo(4)->SetCurSel(1);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CDialogCommStatus cancelled(nullptr, &directory);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(directory.connected, std::vector<int>{3});
}

TEST_F(StatusWindows, EnterAndEscapeOnADroppedServerListCloseTheListOnly)
{
    HeldDirectory directory;
    directory.groups = twoGroups();
    struct Case {
        UINT first, second; // the dialog's commands: the first with the list dropped
        int answer;
        std::vector<int> connected;
    } cases[] = {
        {IDCANCEL, IDOK, IDOK, {}},     // Escape: the list closes without the highlighted server
        {IDOK, IDOK, IDOK, {3}},        // Enter: the list closes with it; OK connects it
        {IDOK, IDCANCEL, IDCANCEL, {}}, // Enter, then Escape: the dialog closes, nothing connects
    };
    for (const Case& c : cases) {
        directory.connected.clear();
        bool closed = false;
        g_steps.push_back([&](HWND dialog, UINT) {
            auto* status = static_cast<CDialogCommStatus*>(CWnd::FromHandlePermanent(dialog));
            CComboBox* quotes = status->Grid().Combo(3);
            ASSERT_NE(quotes, nullptr);
            quotes->SetCurSel(2);
            quotes->ShowDropDown(TRUE);
            ASSERT_TRUE(quotes->GetDroppedState());
            SendMessage(dialog, WM_COMMAND, c.first, 0);
            closed = !quotes->GetDroppedState() && IsWindow(dialog);
            PostMessage(dialog, WM_COMMAND, c.second, 0);
        });
        CDialogCommStatus dialog(nullptr, &directory);
        EXPECT_EQ(dialog.DoModal(), c.answer) << c.first;
        EXPECT_TRUE(closed) << c.first;
        EXPECT_EQ(directory.connected, c.connected) << c.first;
    }
}

TEST_F(StatusWindows, TheStatusDialogLooksRightWithTwoGroupsAndWithTwenty)
{
    // Skinned, as in the client (the common-controls library loads the skin; another case
    // of this program shuts the skin engine down).
    Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins");
    // The start time shows in local time: the picture is made in UTC.
    const char* zone = std::getenv("TZ");
    const std::string kept = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    HeldDirectory directory;
    ModuleStartTime() = 1767225600;
    const struct {
        const char* golden;
        int groups;
    } cases[] = {{"status_dialog_two_groups", 0}, {"status_dialog_twenty_groups", 20}};
    for (const auto& c : cases) {
        directory.groups = twoGroups();
        for (int type = 5; type < 5 + c.groups - 2; ++type)
            directory.groups[type] = {server(100 + type, type, "10.1.0.1", 9000 + type, "备用", type % 3 == 0)};
        int rows = 0;
        g_steps.push_back([&](HWND dialog, UINT) {
            auto* status = static_cast<CDialogCommStatus*>(CWnd::FromHandlePermanent(dialog));
            rows = status->Grid().RowCount();
            EXPECT_TRUE(looksLike(dialog, c.golden)) << c.golden;
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        CDialogCommStatus dialog(nullptr, &directory);
        dialog.m_folder = "/opt/quorvin/bin/"; // the test program's own folder differs by machine
        dialog.m_version = "";
        dialog.DoModal();
        EXPECT_EQ(rows, 3 + (c.groups ? c.groups : 2)) << c.golden; // a row per group, however many
    }
    if (zone)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(StatusWindows, AClickOnTheStateIconOpensTheStatusDialogWithTheBarAsOwner)
{
    HWND owner = nullptr;
    g_steps.push_back([&](HWND dialog, UINT id) {
        EXPECT_EQ(id, CDialogCommStatus::kTemplateId);
        owner = GetWindow(dialog, GW_OWNER);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const RECT icon = bar->Areas().connection;
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
    EXPECT_TRUE(g_steps.empty());
    EXPECT_TRUE(owner == bar->m_hWnd || owner == host) << "the dialog belongs to the bar's window";
}

TEST(ConnectionTip, ALinePerServerWithItsKindStateAndName)
{
    std::map<int, std::vector<common::QuoteServerInfo>> servers = twoGroups();
    servers[9] = {server(7, 9, "10.9.9.9", 1, "其他", false)};
    EXPECT_EQ(ConnectionTipText(servers), "行情服务器-已连接: 上海电信主站\r\n行情服务器-已断开: 深圳联通\r\n"
                                          "行情服务器-已断开: 北京移动\r\n消息服务器-已断开: 资讯一\r\n"
                                          "消息服务器-已断开: 资讯二\r\n-已断开: 其他\r\n");
}

TEST_F(StatusWindows, TheTipShowsOverTheStateIconAndGoesElsewhere)
{
    const RECT icon = bar->Areas().connection;
    // The bar's directory is the client's, with no servers here: the tip has its title only.
    POINT at{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    ::ClientToScreen(bar->m_hWnd, &at);
    platform::injectMouseMove(at.x, at.y);
    bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
    EXPECT_TRUE(pumpUntil([&] { return bar->Tip().Shown(); })) << "shown once the cursor rests";
    EXPECT_EQ(bar->Tip().Title(), "连接\\断开");
    platform::injectMouseMove(at.x - 300, at.y);
    bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(bar->Tip().Shown());
}
