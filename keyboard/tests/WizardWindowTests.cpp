#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "Fakes.h"
#include "KeyboardWizardWnd.h"
#include "RecordingMainWnd.h"
#include "TestPaths.h"
#include "formula/FormulaChange.h"
#include "platform/commctrl.h"
#include "platform/headless.h"

using namespace keyboard;
using keyboard::test::FakeCodes;

namespace {

std::vector<WPARAM> g_codes;
bool g_ownerTakesSecurities = false; // the owner answers a chosen security with 1

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kKeyboardResultMessage) {
        g_codes.push_back(wParam);
        return g_ownerTakesSecurities && wParam == NotifySecurity ? 1 : 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterOwnerClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &OwnerProc;
        windowClass.lpszClassName = "KeyboardWizardTestOwner";
        RegisterClass(&windowClass);
        registered = true;
    }
}

// A main window whose linkage manager delivers as the host's does: message 2025 sent to the
// window of every listener of the record's type, the extra value as its second parameter.
struct LinkingMainWnd : RecordingMainWnd {
    int AddLinkageListener(int msgId, IBizWindow* listener) override
    {
        listeners[msgId].push_back(listener);
        return 0;
    }
    int RemoveLinkageListener(int msgId, IBizWindow* listener) override
    {
        auto& list = listeners[msgId];
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        return 0;
    }
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) override
    {
        for (IBizWindow* listener : listeners[msgId])
            SendMessage(listener->GetHwnd(), WM_USER + 1001, reinterpret_cast<WPARAM>(param), extra);
        return RecordingMainWnd::SendLinkage(msgId, param, extra, post);
    }
    std::map<int, std::vector<IBizWindow*>> listeners;
};

} // namespace

TEST(WizardWindowTest, TypedTextSearchesChoosesAndCancels)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    ResetPyjcCache();
    g_codes.clear();
    RegisterOwnerClass();
    HWND owner = CreateWindowEx(0, "KeyboardWizardTestOwner", "", WS_POPUP | WS_VISIBLE, 300, 0,
                                100, 100, nullptr, nullptr, nullptr, nullptr);
    SetKeyboardWindows(owner, nullptr);
    FakeCodes codes;
    codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                    FakeCodes::Make(0, 0, "600016", "民生银行")};
    keyboard::test::FakePyjc pyjc;
    LinkingMainWnd mainWnd;
    KeyboardServices services;
    services.codes = &codes;
    services.pyjc = &pyjc;
    {
        CKeyboardWizardDlg wizard(services, &mainWnd);
        ASSERT_TRUE(wizard.Create());
        ASSERT_EQ(mainWnd.listeners[10011].size(), 1u);
        ASSERT_EQ(mainWnd.listeners[10012].size(), 1u);
        EXPECT_EQ(mainWnd.listeners[10012][0]->GetHwnd(), wizard.Hwnd());
        wizard.SetShowParam(SourceSecurities, 0, owner);
        ShowWindow(wizard.Hwnd(), SW_SHOW);
        SetFocus(wizard.InputBox());
        platform::pumpMessages();

        platform::injectText("6;00");
        // Rows arrive from the search thread's synchronous 1035.
        while (wizard.Table().GetRowCount() == 0) {
            WaitMessage();
            platform::pumpMessages();
        }
        EXPECT_EQ(wizard.InputText(), "600") << "the semicolon is swallowed";
        EXPECT_EQ(wizard.Thread().SearchedText(), "600");
        EXPECT_EQ(wizard.Table().GetRowCount(), 2);
        ASSERT_FALSE(g_codes.empty());
        EXPECT_EQ(g_codes.back(), NotifyPreview);

        platform::injectKeyPress(VK_RETURN);
        platform::pumpMessages();
        EXPECT_EQ(g_codes.back(), NotifySecurity);
        ASSERT_EQ(mainWnd.sent.size(), 1u);
        EXPECT_EQ(mainWnd.sent[0].record.GetCodeID().code, "600000");

        // Characters collected before the window took the input lose their punctuation.
        // The choice hid the wizard, which forgot its texts: the collected text is searched
        // again, and its rows come with a preview of the first one.
        g_codes.clear();
        wizard.SetPendingText("60\xA3\xAC" "0"); // "60，0"
        SendMessage(wizard.Hwnd(), kMsgShowCollected, 0, 0);
        while (std::find(g_codes.begin(), g_codes.end(), WPARAM(NotifyPreview)) == g_codes.end()) {
            WaitMessage();
            platform::pumpMessages();
        }
        EXPECT_EQ(wizard.InputText(), "600");

        // Emptying the input cancels.
        g_codes.clear();
        SetFocus(wizard.InputBox());
        wizard.SetInputText("");
        platform::pumpMessages();
        // The cancel gives the focus back, which hides the wizard with no row: code 1 follows.
        EXPECT_EQ(g_codes, (std::vector<WPARAM>{NotifyCancelled, NotifyHidden}));
        EXPECT_EQ(wizard.Table().GetRowCount(), 0);

        // The formula plug-in's linkage 10012, through the main window, hands its notice to the
        // formula source: added, then renamed (the notice names the old name), then deleted.
        auto tell = [&](const std::string& name, const std::string& oldName, int change) {
            formula::FormulaChangeNotice notice;
            notice.property.name = name;
            notice.property.description = "new";
            notice.property.kind = 1;
            notice.name = oldName;
            notice.change = change;
            CLinkageParam record(formula::kFormulaChangeLinkage);
            mainWnd.SendLinkage(formula::kFormulaChangeLinkage, &record, reinterpret_cast<LPARAM>(&notice), 0);
        };
        auto names = [&] {
            std::lock_guard<std::mutex> guard(wizard.Table().Engine().formulas.lock);
            std::vector<std::string> found;
            for (const auto& candidate : wizard.Table().Engine().formulas.candidates)
                found.push_back(candidate->name + "/" + candidate->description);
            return found;
        };
        tell("NEWF", "NEWF", formula::FORMULA_CHANGE_ADDED);
        EXPECT_EQ(names(), std::vector<std::string>{"NEWF/new"});
        tell("NEWG", "NEWF", formula::FORMULA_CHANGE_CHANGED);
        EXPECT_EQ(names(), std::vector<std::string>{"NEWG/new"});
        // A record of another type is not a formula change.
        formula::FormulaChangeNotice stray;
        stray.property.name = "STRAY";
        CLinkageParam other(10013);
        SendMessage(wizard.Hwnd(), kMsgLinkage, reinterpret_cast<WPARAM>(&other), reinterpret_cast<LPARAM>(&stray));
        tell("NEWG", "NEWG", formula::FORMULA_CHANGE_DELETED);
        EXPECT_TRUE(names().empty());
        // A posted record (a chart's watch-list change) is the listener's copy: released once handled.
        struct Counted : CLinkageParam {
            explicit Counted(int* gone) : CLinkageParam(10011), gone(gone) {}
            ~Counted() override { ++*gone; }
            int* gone;
        };
        int released = 0;
        auto* posted = new Counted(&released);
        posted->SetRelease(1);
        PostMessage(wizard.Hwnd(), kMsgLinkage, reinterpret_cast<WPARAM>(posted), 0);
        platform::pumpMessages();
        EXPECT_EQ(released, 1);

        // Esc cancels too (the cancel gave the focus away, which hid the window).
        EXPECT_FALSE(IsWindowVisible(wizard.Hwnd()));
        ShowWindow(wizard.Hwnd(), SW_SHOW);
        SetFocus(wizard.InputBox());
        g_codes.clear();
        platform::injectKeyPress(VK_ESCAPE);
        platform::pumpMessages();
        // Giving the focus away hides the wizard with no row active: code 1 follows.
        EXPECT_EQ(g_codes, (std::vector<WPARAM>{NotifyCancelled, NotifyHidden}));

        // An owner that takes the chosen security itself (a watch-list dialog adding it) answers
        // 1: the main window gets no linkage and shows no other page.
        g_ownerTakesSecurities = true;
        ShowWindow(wizard.Hwnd(), SW_SHOW);
        SetFocus(wizard.InputBox());
        platform::injectText("600016");
        while (wizard.Table().GetRowCount() == 0) {
            WaitMessage();
            platform::pumpMessages();
        }
        g_codes.clear();
        const size_t shownPanels = mainWnd.shows.size(), sentLinkages = mainWnd.sent.size();
        platform::injectKeyPress(VK_RETURN);
        platform::pumpMessages();
        EXPECT_NE(std::find(g_codes.begin(), g_codes.end(), WPARAM(NotifySecurity)), g_codes.end());
        EXPECT_EQ(mainWnd.sent.size(), sentLinkages) << "the choice went on to the main window";
        EXPECT_EQ(mainWnd.shows.size(), shownPanels);
        g_ownerTakesSecurities = false;
    }
    // The wizard gone, the main window no longer delivers to it.
    EXPECT_TRUE(mainWnd.listeners[10011].empty());
    EXPECT_TRUE(mainWnd.listeners[10012].empty());
    SetKeyboardWindows(nullptr, nullptr);
    DestroyWindow(owner);
    platform::pumpMessages();
}

TEST(WizardWindowTest, ClearingForAFreshUseCancelsOnceBeforeTheWindowShows)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    g_codes.clear();
    RegisterOwnerClass();
    HWND owner = CreateWindowEx(0, "KeyboardWizardTestOwner", "", WS_POPUP | WS_VISIBLE, 300, 0,
                                100, 100, nullptr, nullptr, nullptr, nullptr);
    SetKeyboardWindows(owner, nullptr);
    FakeCodes codes;
    keyboard::test::FakePyjc pyjc;
    RecordingMainWnd mainWnd;
    KeyboardServices services;
    services.codes = &codes;
    services.pyjc = &pyjc;
    {
        CKeyboardWizardDlg wizard(services, &mainWnd);
        ASSERT_TRUE(wizard.Create());
        wizard.SetShowParam(SourceSecurities, 0, owner);
        wizard.SetInputText("600"); // left from an earlier use of the hidden wizard
        platform::pumpMessages();

        g_codes.clear();
        wizard.ClearInput(); // the empty-input handling runs now, not from the queue
        EXPECT_EQ(g_codes, std::vector<WPARAM>{NotifyCancelled});
        ShowWindow(wizard.Hwnd(), SW_SHOW);
        SetFocus(wizard.InputBox());
        platform::pumpMessages();
        EXPECT_TRUE(IsWindowVisible(wizard.Hwnd()));
        EXPECT_EQ(GetFocus(), wizard.InputBox());
        EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), WPARAM(NotifyCancelled)), 1);

        g_codes.clear();
        wizard.ClearInput(); // already empty: nothing to cancel
        platform::pumpMessages();
        EXPECT_TRUE(g_codes.empty());
        EXPECT_TRUE(IsWindowVisible(wizard.Hwnd()));
    }
    SetKeyboardWindows(nullptr, nullptr);
    DestroyWindow(owner);
    platform::pumpMessages();
}

TEST(WizardWindowTest, PunctuationIsStrippedButStarMinusAndLettersStay)
{
    EXPECT_EQ(StripSearchPunctuation("6 0.0-*A"), "600-*A");
    EXPECT_EQ(StripSearchPunctuation("\xA3\xAA" "A"), "\xA3\xAA" "A"); // full-width asterisk stays
    EXPECT_EQ(StripSearchPunctuation("浦发，银行"), "浦发银行");
    EXPECT_EQ(StripSearchPunctuation("\x81"), ""); // broken GBK gives nothing
}

TEST(WizardWindowTest, SkinFontCloseButtonAnchorAndTheDrawnFace)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    ResetPyjcCache();
    g_codes.clear();
    RegisterOwnerClass();
    HWND owner = CreateWindowEx(0, "KeyboardWizardTestOwner", "", WS_POPUP | WS_VISIBLE, 300, 0,
                                100, 100, nullptr, nullptr, nullptr, nullptr);
    SetKeyboardWindows(owner, nullptr);
    FakeCodes codes;
    codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                    FakeCodes::Make(0, 1, "000600", "建投能源")};
    keyboard::test::FakePyjc pyjc;
    RecordingMainWnd mainWnd;
    KeyboardServices services;
    services.codes = &codes;
    services.pyjc = &pyjc;
    CKeyboardWizardDlg wizard(services, &mainWnd);
    ASSERT_TRUE(wizard.Create());
    wizard.SetShowParam(SourceSecurities, 0, owner);
    wizard.SetAnchorRect(RECT{0, 0, 50, 50});
    RECT placed{};
    GetWindowRect(wizard.Hwnd(), &placed);
    EXPECT_EQ(placed.right - placed.left, 270);
    EXPECT_EQ(placed.bottom - placed.top, 260);
    // The input box has the font of record 2038.
    auto* fonts = static_cast<chartbase_test::TestFontSection*>(CChartbaseApp::Get().GetFontSection());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(wizard.InputBox(), WM_GETFONT, 0, 0)),
              fonts->m_record.font);
    RECT input{};
    GetWindowRect(wizard.InputBox(), &input);
    EXPECT_EQ(input.left - placed.left, 15);
    EXPECT_EQ(input.right - input.left, 220);

    ShowWindow(wizard.Hwnd(), SW_SHOW);
    SetFocus(wizard.InputBox());
    platform::pumpMessages();
    platform::injectText("600");
    while (wizard.Table().GetRowCount() < 2) {
        WaitMessage();
        platform::pumpMessages();
    }
    // The face: background and input images, white table, the highlighted first row with its
    // add button, the matched "600" of both codes, the close button's icon.
    const std::string actual =
        (std::filesystem::temp_directory_path() / "keyboard_wizard_window.png").string();
    ASSERT_TRUE(platform::saveWindowPng(wizard.Hwnd(), actual, false));
    const std::string golden = testpaths::testData("/golden/wizard_window.png");
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    ASSERT_FALSE(read(golden).empty()) << "golden " << golden << " missing";
    EXPECT_TRUE(read(actual) == read(golden)) << actual << " differs from " << golden;

    // Focus to the owner while the cursor is in its anchor rectangle: rows go, the wizard stays.
    platform::injectMouseMove(310, 10);
    platform::pumpMessages();
    g_codes.clear();
    SetFocus(owner);
    platform::pumpMessages();
    EXPECT_TRUE(IsWindowVisible(wizard.Hwnd()));
    EXPECT_EQ(wizard.Table().GetRowCount(), 0);
    EXPECT_TRUE(g_codes.empty());
    // Outside the anchor it hides, and with no active row the owner gets code 1.
    SetFocus(wizard.InputBox());
    platform::injectMouseMove(380, 80);
    platform::pumpMessages();
    SetFocus(owner);
    platform::pumpMessages();
    EXPECT_FALSE(IsWindowVisible(wizard.Hwnd()));
    EXPECT_EQ(g_codes, std::vector<WPARAM>{NotifyHidden});

    // The close button hides the shown wizard.
    ShowWindow(wizard.Hwnd(), SW_SHOW);
    platform::pumpMessages();
    RECT close{};
    GetWindowRect(wizard.CloseButton(), &close);
    EXPECT_EQ(close.left - placed.left, 246);
    platform::injectMouseClick(platform::MouseButton::Left, (close.left + close.right) / 2,
                               (close.top + close.bottom) / 2);
    platform::pumpMessages();
    EXPECT_FALSE(IsWindowVisible(wizard.Hwnd()));
    SetKeyboardWindows(nullptr, nullptr);
    DestroyWindow(owner);
    platform::pumpMessages();
}
