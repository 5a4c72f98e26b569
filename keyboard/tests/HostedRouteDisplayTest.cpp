// The wizard as a page in the running client reaches it: real X keys typed on a hosted page go
// through the program's pre-translation (the class library's walk up the window tree to the
// hosted dialog) into IKeyboard::Show with the page's record and IKeyboard::PreTranslateKey.
// The wizard comes up on the page's bottom-right corner with the page's sources, Enter hands the
// security to the page and to the main window, Esc cancels.
#include <algorithm>

#include <gtest/gtest.h>

#include "ChartbaseTestSupport.h"
#include "DisplayTestSupport.h"
#include "Fakes.h"
#include "KeyboardWizardImpl.h"
#include "RecordingMainWnd.h"
#include "host/MxBizDialog.h"
#include "platform/afxwin.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

using namespace keyboard;
using namespace quorvin_test;
using keyboard::test::FakeCodes;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A hosted page as the holder is one: it fills its record the way a quote-table view does and
// finds the wizard through its Keyboard().
class QuotePage : public CMxBizDialog {
public:
    explicit QuotePage(IKeyboard* keyboard) : CMxBizDialog(0, nullptr, 0), m_service(keyboard) {}
    std::vector<WPARAM> commands;
    std::vector<std::string> chosen;

    BOOL Make(CWnd* frame)
    {
        platform::DialogTemplate t;
        t.style = WS_CHILD | WS_VISIBLE;
        t.cx = 300;
        t.cy = 200;
        if (!CreateIndirect(t, frame))
            return FALSE;
        SetBizContext(nullptr, nullptr, nullptr); // owner and focus window: the page
        KeyboardParam().commandFilter = 0;        // the quote report
        KeyboardParam().sources = 11;             // commands, sectors, securities
        return TRUE;
    }

protected:
    IKeyboard* Keyboard() override { return m_service; }
    int OnKeyboardCommand(WPARAM code, LPARAM) override
    {
        commands.push_back(code);
        return 0;
    }
    void OnKeyboardCode(LPARAM code) override
    {
        chosen.push_back(reinterpret_cast<const common::CodeProperty*>(code)->codeId.code);
    }

private:
    IKeyboard* m_service;
};

// The program's message loop: every message is offered to the windows' pre-translation first.
bool runRouted(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    UINT_PTR guard = SetTimer(nullptr, 0, 50, nullptr);
    bool reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        if (GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        if (AfxPreTranslateMessage(&message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    KillTimer(nullptr, guard);
    return reached;
}

void typeKey(const char* keysym)
{
    xKey(keysym, true);
    xKey(keysym, false);
}

} // namespace

TEST(HostedRouteDisplayTest, TypingOnAPageShowsTheWizardOnItsCornerAndHandsTheChoiceOver)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    ResetPyjcCache();
    FakeCodes codes;
    codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                    FakeCodes::Make(0, 1, "000001", "平安银行")};
    keyboard::test::FakePyjc pyjc;
    RecordingMainWnd mainWnd;
    KeyboardServices services;
    services.codes = &codes;
    services.pyjc = &pyjc;
    CKeyboardWizardImpl service(services, &mainWnd);
    service.Create();
    ASSERT_NE(service.Window(), nullptr);
    HWND wizard = service.Window()->Hwnd();

    HWND frame = CreateWindowEx(0, "Static", "行情页", WS_POPUP | WS_VISIBLE, 200, 100, 700, 500,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    {
        QuotePage page(&service);
        ASSERT_TRUE(page.Make(CWnd::FromHandle(frame)));
        SetWindowPos(page.m_hWnd, nullptr, 0, 0, 700, 500, SWP_NOZORDER);
        platform::flushDisplay();
        ASSERT_TRUE(runRouted([] { return xFocusWindowNamed(reinterpret_cast<const char*>(u8"行情页")); }));
        ASSERT_TRUE(runRouted([&] { return GetActiveWindow() == frame; }));
        SetFocus(page.m_hWnd);

        xType("600000");
        ASSERT_TRUE(runRouted([&] {
            return IsWindowVisible(wizard) && service.Window()->InputText() == "600000" &&
                   service.Window()->Table().GetRowCount() == 1;
        })) << "shown " << IsWindowVisible(wizard) << ", text '" << service.Window()->InputText()
            << "', rows " << service.Window()->Table().GetRowCount();
        // Placement 0: the wizard's bottom-right corner on the page's.
        RECT placed{}, pageRect{};
        GetWindowRect(wizard, &placed);
        GetWindowRect(page.m_hWnd, &pageRect);
        EXPECT_EQ(placed.right, pageRect.right);
        EXPECT_EQ(placed.bottom, pageRect.bottom);

        page.commands.clear();
        typeKey("Return");
        ASSERT_TRUE(runRouted([&] { return !page.chosen.empty(); }));
        EXPECT_EQ(page.chosen, std::vector<std::string>{"600000"});
        ASSERT_TRUE(runRouted([&] { return !mainWnd.sent.empty(); }));
        EXPECT_EQ(mainWnd.sent[0].msgId, 10003);
        EXPECT_EQ(mainWnd.sent[0].record.GetCodeID().code, "600000");
        EXPECT_EQ(mainWnd.shows, std::vector<std::string>{"quote_diagram/1/public_owner"});
        EXPECT_FALSE(IsWindowVisible(wizard));

        // Letters: the initials of the name; Esc cancels and gives the page its focus back.
        SetFocus(page.m_hWnd);
        xType("pfyh");
        ASSERT_TRUE(runRouted([&] {
            return IsWindowVisible(wizard) && service.Window()->Table().GetRowCount() == 1;
        }));
        EXPECT_EQ(service.Window()->InputText(), "PFYH");
        page.commands.clear();
        typeKey("Escape");
        ASSERT_TRUE(runRouted([&] { return !IsWindowVisible(wizard); }));
        EXPECT_NE(std::find(page.commands.begin(), page.commands.end(), WPARAM(NotifyCancelled)),
                  page.commands.end());
        EXPECT_EQ(GetFocus(), page.m_hWnd);
    }
    service.Destroy();
    SetKeyboardWindows(nullptr, nullptr);
    DestroyWindow(frame);
}
