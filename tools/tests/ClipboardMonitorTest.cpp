// The clipboard monitor through the tools service: made once (emptying the clipboard), switched
// on (emptying it again) and off, text read at a change only while on.
#include <gtest/gtest.h>

#include "SundryObj.h"
#include "data/ClipboardMonitor.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

using namespace tools;

namespace {

std::string clipboard()
{
    std::string text;
    return platform::clipboardText(text) ? text : std::string("<none>");
}

TEST(ClipboardMonitor, SwitchTwiceAndTextReadOnlyWhileOn)
{
    CSundryObj::Environment environment;
    CSundryObj service(environment);
    EXPECT_EQ(service.IsClipboardMonitorOn(), 0);

    platform::setClipboardText("before");
    EXPECT_EQ(service.CreateClipboardMonitor(), 1);
    EXPECT_EQ(clipboard(), "<none>"); // made: emptied
    platform::setClipboardText("kept");
    EXPECT_EQ(service.CreateClipboardMonitor(), 1); // once only: nothing emptied
    EXPECT_EQ(clipboard(), "kept");

    EXPECT_EQ(service.ToggleClipboardMonitor(), 1);
    EXPECT_EQ(service.IsClipboardMonitorOn(), 1);
    EXPECT_EQ(clipboard(), "<none>"); // switched on: emptied

    // Another program's text: the platform tells every top-level window of the change.
    platform::setClipboardText("600519 贵州茅台");
    ::SendMessage(HWND_BROADCAST, WM_CLIPBOARDUPDATE, 0, 0);
    EXPECT_EQ(service.ToggleClipboardMonitor(), 0);
    EXPECT_EQ(clipboard(), "600519 贵州茅台"); // switched off: kept
    platform::setClipboardText("after");
    ::SendMessage(HWND_BROADCAST, WM_CLIPBOARDUPDATE, 0, 0);
    EXPECT_EQ(service.IsClipboardMonitorOn(), 0);
}

TEST(ClipboardMonitor, ReadsAtEachChangeWhileOn)
{
    CClipboardMonitor monitor;
    ASSERT_TRUE(monitor.Create(nullptr));
    ::SendMessage(monitor.m_hWnd, WM_CLIPBOARDUPDATE, 0, 0);
    EXPECT_EQ(monitor.Reads(), 0); // off
    ASSERT_TRUE(monitor.Toggle());
    platform::setClipboardText("600000");
    ::SendMessage(monitor.m_hWnd, WM_CLIPBOARDUPDATE, 0, 0);
    EXPECT_EQ(monitor.LastText(), "600000");
    platform::setClipboardText("000001");
    ::SendMessage(monitor.m_hWnd, WM_CLIPBOARDUPDATE, 0, 0);
    EXPECT_EQ(monitor.LastText(), "000001");
    EXPECT_EQ(monitor.Reads(), 2);
    EXPECT_FALSE(monitor.Toggle());
    platform::setClipboardText("ignored");
    ::SendMessage(monitor.m_hWnd, WM_CLIPBOARDUPDATE, 0, 0);
    EXPECT_EQ(monitor.LastText(), "000001");
}

} // namespace
