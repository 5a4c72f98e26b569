// Desktop alerts: the maker's kept settings and close times, the message alert's caption and
// dialog, the fade in, the close and the pictures of the three kinds of alert.
#include <gtest/gtest.h>

#include "DesktopAlert.h"
#include "GoldenImage.h"
#include "SystemIcons.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "platform/winmonitor.h"

using namespace tools;
using tools_test::RecordingHost;

namespace {

// Column id and link vary between callers while the exchange code is filled in for every record,
// so whether an alert shows that code depends on the column id, not on the field being empty.
common::MessageItem message(int columnId, const std::string& url = "")
{
    common::MessageItem item;
    item.title = "主力资金净流入";
    item.content = "半导体板块主力资金净流入超过20亿元。";
    item.columnId = columnId;
    item.url = url;
    item.stockExchangeCode = "600519.SH";
    return item;
}

CRuntimeClass* dialogClass() { return const_cast<CRuntimeClass*>(RUNTIME_CLASS(CMessageAlertDlg)); }

// The host member is constructed before SetUp takes the baseline, so its windows are not counted
// as leaks. TearDown destroys the alerts still listed in made and then expects the window count to
// be back at that baseline.
struct AlertFixture : ::testing::Test {
    void SetUp() override { start = platform::liveObjectCounts(); }
    void TearDown() override
    {
        // The check calls through the pointer, so an alert that has already freed itself must be
        // taken out of made before the test ends. Null entries are tolerated.
        for (CMFCDesktopAlertWnd* alert : made)
            if (alert && ::IsWindow(alert->GetSafeHwnd()))
                alert->DestroyWindow();
        // Messages still queued by the closing windows are handled before the count is compared.
        platform::pumpMessages();
        EXPECT_EQ(platform::liveObjectCounts().windows, start.windows) << "every alert freed itself";
    }
    CMFCDesktopAlertWnd* showMessage(CDesktopAlertTip& maker, const common::MessageItem& item)
    {
        CMFCDesktopAlertWnd* alert = maker.ShowMessageAlert(CWnd::FromHandle(host.frame), kMessageAlertTemplateId,
                                                            item, dialogClass(), nullptr, -1, -1, 0);
        made.push_back(alert);
        return alert;
    }

    RecordingHost host;
    platform::LiveObjectCounts start;
    std::vector<CMFCDesktopAlertWnd*> made;
};

// IsWindowVisible also requires every parent to be visible, so this is true only while the alert
// itself is on screen.
bool shown(CMFCDesktopAlertWnd* alert, int id)
{
    return ::IsWindowVisible(::GetDlgItem(alert->GetDialog()->GetSafeHwnd(), id)) != FALSE;
}

} // namespace

TEST_F(AlertFixture, MessageAlertsTakeTheirKindsCaptionAndCloseTime)
{
    CDesktopAlertTip maker(3, 30, 255, 0, 10000);
    // Column 7 appears with and without a URL, which ties its link to the URL; column -2 has a URL
    // and still shows no link.
    const struct {
        int columnId;
        std::string url;
        const char* caption;
        int closeTime;
        bool link;
        bool exchangeCode;
    } cases[] = {
        {15, "http://x.test/a", "盯盘消息", 10000, true, false},
        {-2, "http://x.test/a", "自选股消息", 3000, false, false},
        {7, "http://x.test/a", "系统消息", 10000, true, false},
        {-4, "", "提醒", 3000, false, false},
        {29, "http://x.test/a", "决策预警消息", 10000, false, true},
        {7, "", "系统消息", 10000, false, false},
    };
    // All rows share one maker, so column 7 getting 10000 straight after column -2 got 3000 shows
    // that the time is set anew for each message.
    for (const auto& c : cases) {
        CMFCDesktopAlertWnd* alert = showMessage(maker, message(c.columnId, c.url));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->GetWindowText(), c.caption);
        EXPECT_EQ(alert->GetAutoCloseTime(), c.closeTime) << c.columnId;
        EXPECT_EQ(shown(alert, kAlertLinkId), c.link) << c.columnId << c.url;
        EXPECT_EQ(shown(alert, kAlertExchangeCodeId), c.exchangeCode) << c.columnId;
        EXPECT_GE(alert->GetCaptionRect().Height(), 36);
        EXPECT_EQ(alert->GetAnimationType(), 3);
        EXPECT_EQ(alert->GetTransparency(), 255);
    }
    // The last message's close time stays the maker's for its next alert of any kind.
    showMessage(maker, message(15));
    // The maker was constructed with 10000 and column 15 also gives 10000, so the 3000 read next
    // can only come from this message.
    showMessage(maker, message(-4));
    EXPECT_EQ(maker.AutoCloseTime(), 3000);
    // This alert is never shown, so no window destruction will free it and the test deletes it
    // itself.
    CMFCDesktopAlertWnd* plain = maker.NewAlertWnd();
    EXPECT_EQ(plain->GetAutoCloseTime(), 3000);
    delete plain;

    // The dialog's texts are the record's; the alert stands at the work area's corner.
    CMFCDesktopAlertWnd* alert = showMessage(maker, message(7, "http://x.test/a"));
    char text[256] = {};
    ::GetDlgItemText(alert->GetDialog()->GetSafeHwnd(), kAlertTitleId, text, sizeof text);
    EXPECT_STREQ(text, "主力资金净流入");
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect r;
    alert->GetWindowRect(&r);
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
}

TEST_F(AlertFixture, FadesInClosesAfterItsTimeAndFreesItself)
{
    CDesktopAlertTip maker(3, 30, 200, 0, 10000);
    CMFCDesktopAlertWnd* alert = showMessage(maker, message(7));
    EXPECT_EQ(alert->CurrentAlpha(), 0);
    // Ticks are sent by hand, so no real time passes. The alpha must reach the maker's 200 within
    // twenty of them and not run past it.
    for (int i = 0; i < 20; ++i)
        ::SendMessage(alert->GetSafeHwnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(alert->CurrentAlpha(), 200);
    // The auto-close time: the fade out, then the window goes.
    const HWND window = alert->GetSafeHwnd();
    ::SendMessage(window, WM_TIMER, 2, 0);
    // The bound makes a stuck fade fail instead of hanging. The saved handle is tested because the
    // alert object goes with its window.
    for (int i = 0; i < 30 && ::IsWindow(window); ++i)
        ::SendMessage(window, WM_TIMER, 1, 0);
    EXPECT_FALSE(::IsWindow(window));
    made.clear();

    // Without the fade the close is at once; the close button closes too.
    CDesktopAlertTip still(0, 30, 255, 0, 10000);
    alert = showMessage(still, message(7));
    EXPECT_EQ(alert->CurrentAlpha(), 255);
    const CRect button = alert->GetCloseButtonRect();
    ::SendMessage(alert->GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    // TearDown will not destroy this alert, so a click that failed to close it would show up as an
    // extra window in the count.
    made.clear();
}

TEST_F(AlertFixture, PicturesOfTheThreeAlerts)
{
    // Animation 0 gives full alpha at once, so no picture catches a half-faded alert.
    CDesktopAlertTip maker(0, 30, 255, 0, 10000);
    CMFCDesktopAlertWnd* alert = showMessage(maker, message(7, "http://x.test/a"));
    HBITMAP picture = platform::renderWindow(alert->GetSafeHwnd(), true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "alert_message"));
    ::DeleteObject(picture);

    CMFCDesktopAlertWndInfo info;
    HICON icon = createMessageIcon(0x30);
    info.m_hIcon = icon;
    info.m_strText = "账户资金余额不足，请及时补充保证金。";
    info.m_strURL = "查看详情";
    alert = maker.ShowAlertWithInfo(CWnd::FromHandle(host.frame), &info, "风险提示", nullptr, -1, -1);
    made.push_back(alert);
    picture = platform::renderWindow(alert->GetSafeHwnd(), true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "alert_info"));
    ::DeleteObject(picture);

    alert = maker.ShowAlertDialog(CWnd::FromHandle(host.frame), kMessageAlertTemplateId, "条件预警", dialogClass(),
                                  nullptr, 100, 100);
    made.push_back(alert);
    CRect r;
    alert->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(100, 100));
    picture = platform::renderWindow(alert->GetSafeHwnd(), true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "alert_dialog"));
    ::DeleteObject(picture);
    // The alerts go before the icon that one of them was given, and the list is cleared because
    // its pointers are then dead.
    for (CMFCDesktopAlertWnd* each : made)
        each->DestroyWindow();
    made.clear();
    ::DestroyIcon(icon);
}
