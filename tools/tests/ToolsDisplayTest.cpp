// The tools windows on a display (Xvfb): each shows on screen what its headless picture gives,
// and real pointer input reaches the pop-up's link. QUORVIN_SCREENSHOTS=<folder> keeps the
// screen pictures.
#include "AutoPushInfoCenter.h"
#include "ClipboardPeerClient.h"
#include "watchlist/BlockAdscriptionDlg.h"
#include "DesktopAlert.h"
#include "DisplayClick.h"
#include "DisplayTestSupport.h"
#include "DlgMsgPop.h"
#include "InfoWnd.h"
#include "MsgBox.h"
#include "Scripted.h"
#include "SelBlockDlg.h"
#include "SelectMarketDlg.h"
#include "SundryObj.h"
#include "SystemIcons.h"
#include "WindowHostRecorder.h"
#include "data/ClipboardMonitor.h"

using namespace tools;
using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace

TEST(ToolsDisplay, MessagePopupsShowAndTheLinkTakesARealClick)
{
    tools_test::RecordingHost host(false);
    const struct {
        common::MessageItem item;
        const char* name;
    } cases[] = {
        {tools_test::sampleMessage(7, "http://127.0.0.1/notice/1", "600519.SH"), "msgpop_link"},
        {tools_test::sampleMessage(29, "", "600519.SH"), "msgpop_exchange_code"},
        {tools_test::sampleMessage(-2, "", "600519.SH"), "msgpop_watch_list"}};
    for (const auto& c : cases) {
        auto* popup = new CDlgMsgPop(c.item);
        ASSERT_TRUE(popup->CreateAndShow());
        expectScreenIsTheRender(popup->GetSafeHwnd(), c.name);
        if (c.item.columnId == 7) {
            xClick(::GetDlgItem(popup->GetSafeHwnd(), kMsgPopLinkId));
            EXPECT_TRUE(runUntil([&] { return !host.linkages.empty(); }));
            ASSERT_EQ(host.linkages.size(), 1u);
            EXPECT_EQ(host.param(0, "toolbar_option"), "http://127.0.0.1/notice/1");
        }
        popup->DestroyWindow(); // frees the pop-up
    }
}

TEST(ToolsDisplay, DesktopAlertsShow)
{
    tools_test::RecordingHost host(false);
    CDesktopAlertTip maker(0, 30, 255, 0, 0);
    CMFCDesktopAlertWnd* alert = maker.ShowMessageAlert(
        CWnd::FromHandle(host.frame), kMessageAlertTemplateId,
        tools_test::sampleMessage(15, "http://x.test/a", "600519.SH"),
        const_cast<CRuntimeClass*>(RUNTIME_CLASS(CMessageAlertDlg)), nullptr, -1, -1, 0);
    ASSERT_NE(alert, nullptr);
    expectScreenIsTheRender(alert->GetSafeHwnd(), "alert_message");
    alert->DestroyWindow();

    CMFCDesktopAlertWndInfo info;
    HICON icon = createMessageIcon(0x30);
    info.m_hIcon = icon;
    info.m_strText = "账户资金余额不足，请及时补充保证金。";
    info.m_strURL = "查看详情";
    alert =
        maker.ShowAlertWithInfo(CWnd::FromHandle(host.frame), &info, "风险提示", nullptr, 400, 300);
    ASSERT_NE(alert, nullptr);
    expectScreenIsTheRender(alert->GetSafeHwnd(), "alert_info");
    alert->DestroyWindow();
    ::DestroyIcon(icon);

    alert = maker.ShowAlertDialog(CWnd::FromHandle(host.frame), kMessageAlertTemplateId, "条件预警",
                                  const_cast<CRuntimeClass*>(RUNTIME_CLASS(CMessageAlertDlg)),
                                  nullptr, 100, 100);
    ASSERT_NE(alert, nullptr);
    expectScreenIsTheRender(alert->GetSafeHwnd(), "alert_dialog");
    alert->DestroyWindow();
}

TEST(ToolsDisplay, InformationWindowsShow)
{
    tools_test::RecordingHost host(false);
    CAutoPushInfoCenter centre;
    centre.ShowMessage(
        R"({"title":"系统公告","content":"尊敬的用户：系统将于今晚22:00至23:00进行升级维护，期间行情可能短暂中断，敬请谅解。"})",
        0);
    ASSERT_NE(centre.Current(), nullptr);
    expectScreenIsTheRender(centre.Current()->GetSafeHwnd(), "infownd_short");
    centre.ShowMessage(
        R"({"title":"今日策略","content":"早盘关注：\n1. 半导体板块资金持续流入；\n2. 新能源车产业链回调企稳。"})",
        10007);
    ASSERT_NE(centre.Current(), nullptr);
    expectScreenIsTheRender(centre.Current()->GetSafeHwnd(), "infownd_tall");
}

TEST(ToolsDisplay, MessageBoxesShow)
{
    ScriptOwner owner;
    const struct {
        UINT type;
        const char* name;
    } cases[] = {{0x10, "msgbox_error"},
                 {0x24, "msgbox_question"},
                 {0x31, "msgbox_warning"},
                 {0x40, "msgbox_information"}};
    for (const auto& c : cases) {
        owner.play({[&](HWND dialog) {
            expectScreenIsTheRender(dialog, c.name);
            platform::injectKeyPress(VK_ESCAPE);
        }});
        const MessageBoxRequest request = makeMessageBoxRequest(
            "行情数据下载完成。\r\n是否立即刷新当前页面？", nullptr, c.type, "Quorvin");
        EXPECT_EQ(runMsgBox(owner.handle, request), IDCANCEL);
    }
}

TEST(ToolsDisplay, SectorPickerShows)
{
    ScriptOwner owner;
    CSelBlockDlg dialog(CWnd::FromHandle(owner.handle));
    dialog.m_sectors = [](const std::string& kind) {
        if (kind == "行业板块")
            return std::vector<std::string>{"银行", "证券", "白酒"};
        if (kind == "概念板块")
            return std::vector<std::string>{"人工智能", "芯片"};
        return std::vector<std::string>();
    };
    owner.play({[&](HWND window) {
        expectScreenIsTheRender(window, "selblock");
        platform::injectKeyPress(VK_ESCAPE);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(ToolsDisplay, MarketTypePickerShows)
{
    ScriptOwner owner;
    CSelectMarketDlg dialog(CWnd::FromHandle(owner.handle));
    auto kind = [](const char* name, int16_t code) {
        StockType type;
        SetStockTypeName(type, name);
        type.typeCode = code;
        return type;
    };
    dialog.m_offered = {kind("上证A股", 0x1101), kind("深证A股", 0x1201), kind("创业板", 0x1206)};
    dialog.m_selection = {kind("深证A股", 0x1201)};
    owner.play({[&](HWND window) {
        expectScreenIsTheRender(window, "selectmarket");
        platform::injectKeyPress(VK_ESCAPE);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// "关联品种" on screen as its render; a real double click on a row switches the main window to
// that instrument and the dialog stays.
TEST(ToolsDisplay, AssociatedInstrumentsShowAndARowTakesARealDoubleClick)
{
    tools_test::RecordingHost host(false);
    ScriptOwner owner;
    CAssociatedSpeciesDlg dialog(CWnd::FromHandle(owner.handle));
    common::CodeProperty stock, bond;
    stock.codeId = {0, 1, "600000"};
    stock.shortName = "浦发银行";
    bond.codeId = {3, 1, "110059"};
    bond.shortName = "浦发转债";
    dialog.m_records = {stock, bond};
    bool openAfter = false;
    owner.play({[&](HWND window) {
        expectScreenIsTheRender(window, "associated");
        RECT row{};
        dialog.List().GetItemRect(1, &row, LVIR_LABEL);
        POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        ::ClientToScreen(dialog.List().m_hWnd, &at);
        xMove(at.x, at.y);
        for (int click = 0; click < 2; ++click) {
            xButton(1, true);
            xButton(1, false);
        }
        EXPECT_TRUE(runUntil([&] { return !host.linkages.empty(); }));
        openAfter = ::IsWindowVisible(window) != FALSE;
        platform::injectKeyPress(VK_ESCAPE);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfter);
    ASSERT_EQ(host.linkages.size(), 1u);
    EXPECT_EQ(host.linkages[0].message, 10003);
    EXPECT_EQ(host.param(0, "stock_code"), "110059");
}

// Text another program puts on the clipboard is read while the monitor is on, and only then.
TEST(ToolsDisplay, ClipboardMonitorReadsAnotherProgramsTextWhileOn)
{
    CClipboardMonitor monitor;
    ASSERT_TRUE(monitor.Create(nullptr));
    platform::pumpMessages();
    {
        ClipboardPeer writer("set", "000001");
        ASSERT_TRUE(runUntil([&] { return writer.lineArrived(); }));
        std::string text;
        ASSERT_TRUE(runUntil([&] { return platform::clipboardText(text) && text == "000001"; }));
        platform::pumpMessages();
    }
    EXPECT_EQ(monitor.Reads(), 0); // off

    ASSERT_TRUE(monitor.Toggle());
    ClipboardPeer writer("set", reinterpret_cast<const char*>(u8"600519 贵州茅台"));
    ASSERT_TRUE(runUntil([&] { return writer.lineArrived(); }));
    EXPECT_TRUE(runUntil([&] { return monitor.LastText() == "600519 贵州茅台"; }))
        << "read \"" << monitor.LastText() << "\"";
    EXPECT_GE(monitor.Reads(), 1);
}
