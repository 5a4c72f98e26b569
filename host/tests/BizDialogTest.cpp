// The hosted-window base: context, the host's window messages as hooks, linkage stamped with the
// layout's key, Enter and the arrow keys.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/MxBizDialog.h"
#include "platform/dialogtemplate.h"
#include "platform/headless.h"

namespace {

class Probe : public CMxBizDialog {
public:
    Probe() : CMxBizDialog(0, nullptr, 0) {}
    std::vector<std::string> hooks;
    CLinkageParam* arrived = nullptr;
    int keyboardAnswer = 0;
    BOOL Make()
    {
        platform::DialogTemplate t;
        t.cx = 100;
        t.cy = 60;
        t.items = {{11, "Edit", "", 5, 5, 40, 12, WS_TABSTOP, 0}, {12, "Edit", "", 5, 20, 40, 12, WS_TABSTOP, 0}};
        return CreateIndirect(t, nullptr);
    }

protected:
    void OnActivateHook(int active) override { hooks.push_back("activate " + std::to_string(active) + (m_activating ? " in" : "")); }
    void OnNotifyHook(LPARAM v) override { hooks.push_back("notify " + std::to_string(v)); }
    void OnFocusHook() override { hooks.push_back("focus"); }
    void OnHook6(LPARAM v) override { hooks.push_back("6 " + std::to_string(v)); }
    void OnHook7() override { hooks.push_back("7"); }
    void OnHook8(LPARAM v) override { hooks.push_back("8 " + std::to_string(v)); }
    int OnInfoHook() override { hooks.push_back("info"); return 1; }
    int OnLinkageArrived(CLinkageParam* r) override { arrived = r; hooks.push_back("linkage"); return 0; }
    int OnKeyboardCommand(WPARAM w, LPARAM) override { hooks.push_back("command " + std::to_string(w)); return keyboardAnswer; }
    void OnKeyboardCode(LPARAM) override { hooks.push_back("code"); }
};

class StampingLayout : public TestLayout {
public:
    std::vector<std::pair<int, CLinkageParam*>> sent;
    std::vector<int> posts;
    int SendLinkage(int msgId, CLinkageParam* p, LPARAM, int post) override
    {
        sent.emplace_back(msgId, p);
        posts.push_back(post);
        return 0;
    }
};

TEST(BizDialog, HostMessagesBecomeHooks)
{
    Probe probe;
    ASSERT_TRUE(probe.Make());
    EXPECT_EQ(probe.KeyboardParam().commandFilter, 3);
    struct Case {
        UINT message;
        WPARAM w;
        LPARAM l;
        const char* hook;
    } cases[] = {
        {2024, 1, 1, "activate 1 in"}, {2024, 1, 0, "activate 0 in"}, {2024, 2, 0, "activate 0"},
        {2024, 4, 9, "notify 9"},      {2024, 5, 0, "focus"},         {2024, 6, 2, "6 2"},
        {2024, 7, 0, "7"},             {2024, 8, 7, "8 7"},           {2024, 9, 0, "info"},
        {2026, 12, 0, "command 12"},
    };
    for (const Case& c : cases) {
        probe.hooks.clear();
        EXPECT_EQ(SendMessage(probe.m_hWnd, c.message, c.w, c.l), 0);
        ASSERT_EQ(probe.hooks.size(), 1u) << c.hook;
        EXPECT_EQ(probe.hooks[0], c.hook);
    }
    probe.hooks.clear();
    SendMessage(probe.m_hWnd, 2026, 4096, 5);
    EXPECT_EQ(probe.hooks, (std::vector<std::string>{"command 4096", "code"}));
    probe.hooks.clear();
    probe.keyboardAnswer = 1;
    SendMessage(probe.m_hWnd, 2026, 4096, 5);
    EXPECT_EQ(probe.hooks, (std::vector<std::string>{"command 4096"}));

    auto* kept = new CLinkageParam(1);
    kept->SetRelease(0);
    SendMessage(probe.m_hWnd, 2025, WPARAM(kept), 0);
    EXPECT_EQ(probe.arrived, kept);
    delete kept; // release flag 0: the sender keeps it
    auto* handed = new CLinkageParam(2);
    handed->SetRelease(1);
    SendMessage(probe.m_hWnd, 2025, WPARAM(handed), 0); // freed by the dialog (checked by ASan builds)
    probe.DestroyWindow();
}

TEST(BizDialog, LinkageIsStampedWithTheLayoutKey)
{
    Probe probe;
    ASSERT_TRUE(probe.Make());
    CLinkageParam record(0);
    EXPECT_EQ(probe.SendLinkageHook(&record, 10003), -1); // no panel yet
    StampingLayout layout;
    layout.key = "[public_owner]quote_diagram";
    EXPECT_EQ(probe.SetBizContext(nullptr, &layout, nullptr), 1);
    EXPECT_EQ(probe.GetBizOwner(), &layout);
    EXPECT_EQ(probe.SendLinkageHook(&record, 10003), 0);
    EXPECT_EQ(record.GetMsgType(), 10003);
    EXPECT_EQ(record.GetRelease(), 0);
    EXPECT_EQ(record.GetOwner(), "[public_owner]quote_diagram");
    EXPECT_EQ(probe.PostLinkageHook(&record, 10005), 0);
    EXPECT_EQ(record.GetRelease(), 1);
    EXPECT_EQ(layout.posts, (std::vector<int>{0, 1}));
    probe.DestroyWindow();
}

TEST(BizDialog, ArrowKeysMoveTheFocus)
{
    Probe probe;
    ASSERT_TRUE(probe.Make());
    ShowWindow(probe.m_hWnd, SW_SHOW);
    HWND first = GetDlgItem(probe.m_hWnd, 11), second = GetDlgItem(probe.m_hWnd, 12);
    SetFocus(first);
    MSG down{first, WM_KEYDOWN, 40, 0, 0, {}};
    EXPECT_TRUE(probe.PreTranslateMessage(&down));
    EXPECT_EQ(GetFocus(), second);
    MSG up{second, WM_KEYDOWN, 38, 0, 0, {}};
    EXPECT_TRUE(probe.PreTranslateMessage(&up));
    EXPECT_EQ(GetFocus(), first);
    probe.DestroyWindow();
}

} // namespace
