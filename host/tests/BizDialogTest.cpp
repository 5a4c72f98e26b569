// The hosted-window base: context, the host's window messages as hooks, linkage stamped with the
// layout's key, the keyboard wizard, Enter, Escape and the arrow keys.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/MxBizDialog.h"
#include "platform/dialogtemplate.h"
#include "platform/headless.h"

namespace {

// A keyboard wizard that takes every key offered while it is told to.
class Wizard : public IKeyboard {
public:
    bool takes = false;
    int shown = 0;
    std::vector<UINT> offered;
    // Keeps the address rather than a copy, so a test can check that the dialog passed its own
    // KeyboardParam() object.
    const KeyboardShowParam* request = nullptr;
    bool PreTranslateKey(const MSG* msg, int) override
    {
        // Recorded before the answer, so refused keys are listed too.
        offered.push_back(UINT(msg->wParam));
        return takes;
    }
    int Show(const KeyboardShowParam* param) override
    {
        ++shown;
        request = param;
        return 1;
    }
    void ShowText(const std::string*) override {}
    void ShowEmpty(int) override {}
    void Hide() override {}
    void SetAnchorRect(int, int, int, int) override {}
    void Create() override {}
    void ClearTypedText() override {}
    void Destroy() override {}
};

// A real dialog window with two edits and a button, whose overridden hooks write what they were
// called with into one list. Tests clear that list between messages and compare it, which shows
// both which hook ran and in what order.
class Probe : public CMxBizDialog {
public:
    Probe() : CMxBizDialog(0, nullptr, 0) {}
    std::vector<std::string> hooks;
    std::vector<int> commands;
    CLinkageParam* arrived = nullptr;
    // Answer given by OnKeyboardCommand; 1 keeps OnKeyboardCode from being called for the same
    // message.
    int keyboardAnswer = 0;
    // Not owned; while null, Keyboard() falls back to the base class's.
    Wizard* wizard = nullptr;
    BOOL Make()
    {
        platform::DialogTemplate t;
        t.cx = 100;
        t.cy = 60;
        t.items = {{11, "Edit", "", 5, 5, 40, 12, WS_TABSTOP, 0},
                   {12, "Edit", "", 5, 20, 40, 12, WS_TABSTOP, 0},
                   {13, "Button", "go", 5, 35, 40, 12, WS_TABSTOP, 0}};
        return CreateIndirect(t, nullptr);
    }
    // Clicks are recorded first and then passed on, so the base class still handles the command.
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == WM_COMMAND && HIWORD(w) == BN_CLICKED) // not the edits' focus notices
            commands.push_back(LOWORD(w));
        return CMxBizDialog::WindowProc(message, w, l);
    }

protected:
    // The " in" suffix shows that m_activating was set during the call, which tells the two routes
    // to this hook apart.
    void OnActivateHook(int active) override { hooks.push_back("activate " + std::to_string(active) + (m_activating ? " in" : "")); }
    void OnNotifyHook(LPARAM v) override { hooks.push_back("notify " + std::to_string(v)); }
    void OnFocusHook() override { hooks.push_back("focus"); }
    void OnHook6(LPARAM v) override { hooks.push_back("6 " + std::to_string(v)); }
    void OnHook7() override { hooks.push_back("7"); }
    void OnHook8(LPARAM v) override { hooks.push_back("8 " + std::to_string(v)); }
    // The 1 isn't passed on: the test expects SendMessage to answer 0 for this hook as well.
    int OnInfoHook() override { hooks.push_back("info"); return 1; }
    int OnLinkageArrived(CLinkageParam* r) override { arrived = r; hooks.push_back("linkage"); return 0; }
    int OnKeyboardCommand(WPARAM w, LPARAM) override { hooks.push_back("command " + std::to_string(w)); return keyboardAnswer; }
    void OnKeyboardCode(LPARAM) override { hooks.push_back("code"); }
    IKeyboard* Keyboard() override { return wizard ? wizard : CMxBizDialog::Keyboard(); }
};

// A layout that records linkage calls and delivers nothing. It stores the record pointers as they
// are and frees none, so a test may pass a record from its own stack even when posting.
class StampingLayout : public TestLayout {
public:
    std::vector<std::pair<int, CLinkageParam*>> sent;
    std::vector<int> posts;
    std::vector<std::pair<int, IBizWindow*>> listeners;
    int AddLinkageListener(int msgId, IBizWindow* window) override
    {
        listeners.emplace_back(msgId, window);
        // Differs from the 0 that RegisterLinkageMsg is expected to return, so the dialog's result
        // isn't simply this value.
        return 1;
    }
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
    // For message 2024, w selects the hook and l carries its value. {2024, 1, 0} activates with
    // m_activating set, while {2024, 2, 0} reaches the same hook with it clear.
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
    // Values of w on both sides of the handled ones, and 3 between them: answered 0 with no hook
    // called.
    for (WPARAM nothing : {WPARAM(3), WPARAM(0), WPARAM(10)}) {
        probe.hooks.clear();
        EXPECT_EQ(SendMessage(probe.m_hWnd, 2024, nothing, 1), 0);
        EXPECT_TRUE(probe.hooks.empty()) << nothing;
    }
    probe.hooks.clear();
    EXPECT_EQ(SendMessage(probe.m_hWnd, 2025, 0, 0), 0); // a null record is ignored
    EXPECT_TRUE(probe.hooks.empty());
    // With 4096 the second parameter matters: 0 calls the command hook alone, 5 calls the code
    // hook after it, and a command hook that answers 1 stops the code hook.
    SendMessage(probe.m_hWnd, 2026, 4096, 0);
    EXPECT_EQ(probe.hooks, (std::vector<std::string>{"command 4096"}));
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
    // Ownership goes to the dialog with this flag, so the record must not be read or deleted after
    // the send.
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
    // Without a layout there is nowhere to send to, and all three calls answer -1.
    EXPECT_EQ(probe.SendLinkageHook(&record, 10003), -1); // no panel yet
    EXPECT_EQ(probe.PostLinkageHook(&record, 10003), -1);
    EXPECT_EQ(probe.RegisterLinkageMsg(10003), -1);
    StampingLayout layout;
    layout.key = "[public_owner]quote_diagram";
    EXPECT_EQ(probe.SetBizContext(nullptr, &layout, nullptr), 1);
    EXPECT_EQ(probe.GetBizOwner(), &layout);
    // The keyboard request now names the window itself.
    EXPECT_EQ(probe.KeyboardParam().hwndOwner, probe.m_hWnd);
    EXPECT_EQ(probe.KeyboardParam().hwndFocus, probe.m_hWnd);
    EXPECT_TRUE(layout.sent.empty());
    EXPECT_EQ(probe.RegisterLinkageMsg(10011), 0);
    EXPECT_EQ(layout.listeners, (std::vector<std::pair<int, IBizWindow*>>{{10011, &probe}}));
    EXPECT_EQ(probe.SendLinkageHook(&record, 10003), 0);
    EXPECT_EQ(record.GetMsgType(), 10003);
    // A sent record stays with the caller, hence 0; the posted one below is marked 1, for the
    // receiver to free. The hook itself fills in message type and owner.
    EXPECT_EQ(record.GetRelease(), 0);
    EXPECT_EQ(record.GetOwner(), "[public_owner]quote_diagram");
    EXPECT_EQ(probe.PostLinkageHook(&record, 10005), 0);
    EXPECT_EQ(record.GetRelease(), 1);
    // The same layout call serves both, told apart by the last argument: 0 for sent, 1 for posted.
    EXPECT_EQ(layout.posts, (std::vector<int>{0, 1}));
    probe.DestroyWindow();
    // Gone: the keyboard request names no window any more.
    EXPECT_EQ(probe.KeyboardParam().hwndOwner, nullptr);
    EXPECT_EQ(probe.KeyboardParam().hwndFocus, nullptr);
}

TEST(BizDialog, ArrowKeysWalkTheTabStops)
{
    Probe probe;
    ASSERT_TRUE(probe.Make());
    // Tab navigation passes over invisible controls, so the window has to be shown first.
    ShowWindow(probe.m_hWnd, SW_SHOW);
    HWND first = GetDlgItem(probe.m_hWnd, 11), second = GetDlgItem(probe.m_hWnd, 12),
         button = GetDlgItem(probe.m_hWnd, 13);
    SetFocus(first);
    // The message is made by hand and given straight to PreTranslateMessage, so no message loop
    // has to run.
    MSG down{first, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    probe.PreTranslateMessage(&down);
    EXPECT_EQ(GetFocus(), second);
    MSG up{second, WM_KEYDOWN, VK_UP, 0, 0, {}};
    probe.PreTranslateMessage(&up);
    EXPECT_EQ(GetFocus(), first);
    // Down on the last tab stop: round to the first, as the next-tab-item rule gives.
    SetFocus(button);
    MSG last{button, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    probe.PreTranslateMessage(&last);
    EXPECT_EQ(GetFocus(), first);
    probe.DestroyWindow();
}

TEST(BizDialog, KeysTheWizardTakesNeverReachTheDialog)
{
    Probe probe;
    Wizard wizard;
    probe.wizard = &wizard;
    ASSERT_TRUE(probe.Make());
    ShowWindow(probe.m_hWnd, SW_SHOW);
    HWND first = GetDlgItem(probe.m_hWnd, 11);
    SetFocus(first);
    wizard.takes = true;
    MSG down{first, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    EXPECT_TRUE(probe.PreTranslateMessage(&down));
    EXPECT_EQ(GetFocus(), first); // taken: the focus stays
    EXPECT_EQ(wizard.request, &probe.KeyboardParam());
    EXPECT_EQ(wizard.request->commandFilter, 3);
    wizard.takes = false;
    probe.PreTranslateMessage(&down);
    EXPECT_EQ(GetFocus(), GetDlgItem(probe.m_hWnd, 12)); // offered, left: the arrow walks on
    EXPECT_EQ(wizard.offered, (std::vector<UINT>{VK_DOWN, VK_DOWN}));
    // Show runs for both offers, the refused one included.
    EXPECT_EQ(wizard.shown, 2);
    probe.DestroyWindow();
}

TEST(BizDialog, EnterPressesAButtonOrMovesOnAndEscapeClosesNothing)
{
    Probe probe;
    ASSERT_TRUE(probe.Make());
    ShowWindow(probe.m_hWnd, SW_SHOW);
    // Enter with the button focused is a click, recorded once as command 13; from an edit it just
    // moves the focus on and adds no command.
    SetFocus(GetDlgItem(probe.m_hWnd, 13));
    probe.OnOK();
    EXPECT_EQ(probe.commands, std::vector<int>{13});
    SetFocus(GetDlgItem(probe.m_hWnd, 11));
    probe.OnOK();
    EXPECT_EQ(GetFocus(), GetDlgItem(probe.m_hWnd, 12));
    EXPECT_EQ(probe.commands, std::vector<int>{13});
    // Cancel must neither destroy nor hide the window. Both are checked, since a hidden window
    // would still be a valid one.
    SendMessage(probe.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindow(probe.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(probe.m_hWnd));
    probe.DestroyWindow();
}

} // namespace
