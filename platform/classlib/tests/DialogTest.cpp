// Dialogs driven as a user would: a template with a label, an edit, a check box, a radio group
// and OK/Cancel runs modally under a scripted owner; typed Chinese arrives as GBK, caret and
// deletion keep whole characters, Tab, arrows, Enter and Esc work, data exchange saves the
// members and a refused limit is reported in a message box.
#include <gtest/gtest.h>


#include <thread>

#include "Scripted.h"
#include "platform/afxcmn.h"
#include "platform/commctrl.h"
#include "platform/afxwin.h"

using namespace quorvin_test;

namespace {

// A template id is the key for looking the template up again, so the combo box test registers its
// own template under 9002 and leaves this one in place.
constexpr UINT kPromptTemplate = 9001;
// These ids are looked up on the dialog, and the tests compare them with the focused control's id,
// so each must stay unique within the template. The two radio ids matter to the data exchange
// through their place in the group, not through their value.
constexpr int kName = 1001, kFlag = 1002, kFirstChoice = 1003, kSecondChoice = 1004;

// Runs before each fixture test and again in the worker thread test, so the same id is registered
// many times in one process.
void registerPrompt()
{
    platform::DialogTemplate t;
    t.id = kPromptTemplate;
    t.cx = 200;
    t.cy = 96;
    t.caption = std::string("输入名称");
    // The order of the items is the tab order, and it also decides what a label's mnemonic
    // reaches: Alt+N on the static passes to the next control, the edit. WS_GROUP on the first
    // radio button and on OK brackets the radio group, so moving either flag or putting an item
    // between them changes what the arrow keys walk through.
    t.items = {
        {IDC_STATIC, WC_STATIC, std::string("名称(&N):"), 7, 9, 40, 8, SS_LEFT, 0},
        {kName, WC_EDIT, "", 50, 7, 140, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
        {kFlag, WC_BUTTON, std::string("记住(&R)"), 7, 28, 80, 10, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
        {kFirstChoice, WC_BUTTON, std::string("上海"), 7, 44, 60, 10,
         WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
        {kSecondChoice, WC_BUTTON, std::string("深圳"), 70, 44, 60, 10, BS_AUTORADIOBUTTON, 0},
        {IDOK, WC_BUTTON, std::string("确定"), 86, 75, 50, 14,
         WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, std::string("取消"), 142, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    };
    platform::registerDialogTemplate(t);
}

// The dialog most tests run. Its members outlive its window, so a test sets them before DoModal
// and reads them after it has returned.
class CPromptDlg : public CDialog {
public:
    explicit CPromptDlg(CWnd* parent) : CDialog(kPromptTemplate, parent) {}
    std::string m_name;
    int m_flag = 0;
    int m_choice = 0;
    // Counts the calls of OnInitDialog, so a test can tell that one run initialises the dialog
    // exactly once.
    int initialised = 0;

    BOOL OnInitDialog() override
    {
        ++initialised;
        // The base class loads the members into the controls through DoDataExchange. Its TRUE
        // result leaves the first focus to the dialog manager, which picks the edit, the first tab
        // stop in the template.
        return CDialog::OnInitDialog();
    }
    // Serves both directions: members to controls when the dialog starts, controls to members when
    // OK is pressed. Cancel skips the second, so the members then keep their old values.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, kName, m_name);
        // Must come straight after the exchange of the same control, because a refusal puts the
        // focus back on the control exchanged last. The limit counts bytes: 6 allows three Chinese
        // characters of two bytes each, or two of them and two letters.
        DDV_MaxChars(dx, m_name, 6);
        DDX_Check(dx, kFlag, m_flag);
        // Exchanges a zero-based index within the group that starts at kFirstChoice: 0 stands for
        // kFirstChoice and 1 for kSecondChoice.
        DDX_Radio(dx, kFirstChoice, m_choice);
    }
};

// Gives each test a fresh owner window and checks afterwards that windows, GDI objects and menus
// are back at their starting counts. A test must therefore destroy whatever it creates itself.
struct DialogFixture : ::testing::Test {
    void SetUp() override
    {
        registerPrompt();
        // Taken before the owner exists, so that the owner's own window also has to be gone when
        // TearDown compares.
        start = platform::liveObjectCounts();
        owner = std::make_unique<ScriptOwner>();
    }
    void TearDown() override
    {
        owner.reset();
        // Messages still queued after the owner has gone are handled before the objects are
        // counted.
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
        EXPECT_EQ(end.menus, start.menus);
    }
    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> owner;
    // Wraps the owner's handle for constructors that want a CWnd. The window still belongs to the
    // ScriptOwner and goes with it in TearDown.
    CWnd* ownerWnd() { return CWnd::FromHandle(owner->handle); }
    static HWND focus() { return GetFocus(); }
    // Returns the text of the name edit, at most 63 bytes and the terminator, which is ample for a
    // field limited to 6 bytes.
    static std::string editText(HWND dialog)
    {
        char text[64] = {};
        GetDlgItemText(dialog, kName, text, sizeof text);
        return text;
    }
};

// A global, because a plain dialog procedure has no object or capture to keep the count in.
int parentNotifications = 0;
INT_PTR CALLBACK countingProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_PARENTNOTIFY)
        ++parentNotifications;
    // TRUE for WM_INITDIALOG asks for the default focus. FALSE for the rest leaves each message,
    // the counted ones included, to default dialog handling.
    return message == WM_INITDIALOG;
}

TEST_F(DialogFixture, TemplateControlsSendTheirDialogNoParentNotifications)
{
    // The counter outlives a test, so a repeated run would otherwise start from the earlier total.
    parentNotifications = 0;
    HWND dialog = platform::createDialogFromTemplate(*platform::findDialogTemplate(kPromptTemplate),
                                                     owner->handle, countingProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    int controls = 0;
    // Visits the direct children in z-order. The count is raised together with the step to the
    // next sibling, so it ends at the number of controls visited.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++controls)
        EXPECT_TRUE(GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY) << GetDlgCtrlID(child);
    // Seven items stand in the template, the label included. The count also shows that the loop
    // above did check something.
    EXPECT_EQ(controls, 7);
    // Destroyed before the counter is read, since a child without the style would notify its
    // parent at its destruction as well.
    DestroyWindow(dialog);
    EXPECT_EQ(parentNotifications, 0) << "neither at creation nor at destruction";
}

TEST_F(DialogFixture, TypedChineseIsSavedAsGbkAndEnterPressesTheDefaultButton)
{
    CPromptDlg dialog(ownerWnd());
    // Set to something other than the default 0, so that reading 1 back after OK shows the value
    // went into the radio group and came out again.
    dialog.m_choice = 1;
    bool focusOnEdit = false;
    // The steps run while DoModal below is running. Input injected in one step is handled after
    // that step returns, so its effect is looked at in a later step or after DoModal.
    owner->play({
        [&](HWND d) {
            focusOnEdit = GetFocus() == GetDlgItem(d, kName);
            platform::injectText(utf8(u8"中文ab"));
        },
        [](HWND) { platform::injectKeyPress(VK_RETURN); },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(focusOnEdit);
    // Two Chinese characters and two letters make 2 + 2 + 1 + 1 = 6 bytes, exactly the limit, so
    // nothing is cut here.
    EXPECT_EQ(dialog.m_name, std::string("中文ab"));
    EXPECT_EQ(dialog.m_choice, 1);
    EXPECT_EQ(dialog.initialised, 1);
    EXPECT_TRUE(owner->enabledDuringRun) << "the owner stays disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(owner->handle));
    // DoModal destroys the window before it returns, and the object no longer holds a handle.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogFixture, CaretMovesAndDeletionsKeepWholeCharacters)
{
    CPromptDlg dialog(ownerWnd());
    std::vector<std::string> seen;
    // This local start hides the fixture's member of the same name inside the test. TearDown still
    // compares with the member.
    DWORD start = 0, end = 0;
    // Byte offsets of the typed text: 中 takes 0 and 1, a takes 2, 文 takes 3 and 4. Left moves the
    // caret from 5 to 3 and Backspace removes a, leaving the caret at 2. Right then moves it to 4,
    // and Backspace takes both bytes of 文.
    owner->play({
        [](HWND) { platform::injectText(utf8(u8"中a文")); },
        // Left over 文, Backspace removes a; Right, Backspace removes 文.
        [](HWND) {
            platform::injectKeyPress(VK_LEFT);
            platform::injectKeyPress(VK_BACK);
        },
        [&](HWND d) {
            seen.push_back(editText(d));
            SendDlgItemMessage(d, kName, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            platform::injectKeyPress(VK_RIGHT);
            platform::injectKeyPress(VK_BACK);
        },
        [&](HWND d) {
            seen.push_back(editText(d));
            // A selection that would split a character is put on its start.
            SendDlgItemMessage(d, kName, EM_SETSEL, 1, 1);
            // Overwrites what the earlier EM_GETSEL stored, so the values checked at the end are
            // from here: offset 1 lies inside 中 and comes back as 0.
            SendDlgItemMessage(d, kName, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            platform::injectKeyPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::string("中文"));
    EXPECT_EQ(seen[1], std::string("中"));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_TRUE(dialog.m_name.empty()) << "Esc does not save";
}

TEST_F(DialogFixture, TabOrderRadioArrowsAndMnemonics)
{
    CPromptDlg dialog(ownerWnd());
    std::vector<int> focusIds;
    // Notes the id of whatever control has the focus. Its window parameter is ignored.
    auto record = [&](HWND) { focusIds.push_back(GetDlgCtrlID(GetFocus())); };
    // Each step records the focus left by the keys of the step before and then queues the next
    // keys. Seven steps therefore give seven ids, the first being the initial focus.
    owner->play({
        [&](HWND d) {
            record(d);
            platform::injectKeyPress(VK_TAB);
        },
        [&](HWND d) {
            record(d);
            platform::injectKeyPress(VK_TAB);
        },
        [&](HWND d) {
            record(d); // the checked radio button stands for its group
            // An arrow key inside a group moves the focus and the check mark together, which is
            // why m_choice ends as 1.
            platform::injectKeyPress(VK_RIGHT);
        },
        [&](HWND d) {
            record(d);
            platform::injectKeyPress(VK_TAB);
        },
        [&](HWND d) {
            record(d);
            platform::injectKey(VK_SHIFT, true);
            // Shift is held down around the Tab, so the Tab goes backwards. From OK it reaches
            // kSecondChoice, the button checked by now, and not the first of the group.
            platform::injectKeyPress(VK_TAB);
            platform::injectKey(VK_SHIFT, false);
        },
        [&](HWND d) {
            record(d);
            // Alt+R toggles the check box through its mnemonic; Alt+N goes to the edit.
            platform::injectKey(VK_MENU, true);
            platform::injectKeyPress('R');
            // N belongs to the label, which cannot take the focus, so the edit after it gets it.
            // That is the last id recorded.
            platform::injectKeyPress('N');
            platform::injectKey(VK_MENU, false);
        },
        [&](HWND d) {
            record(d);
            platform::injectKeyPress(VK_RETURN);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    std::vector<int> expected{kName, kFlag,         kFirstChoice, kSecondChoice,
                              IDOK,  kSecondChoice, kName};
    EXPECT_EQ(focusIds, expected);
    EXPECT_EQ(dialog.m_choice, 1);
    EXPECT_EQ(dialog.m_flag, 1);
}

TEST_F(DialogFixture, RefusedLimitIsReportedAndTheDialogStaysOpen)
{
    // Has to exist before the exchange fails: it answers the message box with OK and keeps the
    // request for the checks below.
    BoxResponder responder({IDOK});
    CPromptDlg dialog(ownerWnd());
    bool stillOpen = false;
    owner->play({
        [](HWND d) {
            // Set from the program, past the typing limit: the data exchange refuses it.
            SetDlgItemText(d, kName, "中文中文");
            // The edit now holds 4 x 2 = 8 bytes. Enter presses OK, the exchange refuses 8 against
            // a limit of 6, and the box is shown instead of the dialog closing.
            platform::injectKeyPress(VK_RETURN);
        },
        [&](HWND d) {
            // Looked at once the box has been answered: the dialog is still up and the focus is on
            // the control that was refused.
            stillOpen = IsWindowVisible(d) && GetFocus() == GetDlgItem(d, kName);
            platform::injectKeyPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(responder.boxes.size(), 1u);
    // The message has to name the limit. Just the digit is looked for, so the wording around it
    // may change.
    EXPECT_NE(responder.boxes[0].text.find("6"), std::string::npos);
    // The mask leaves just the icon bits, so the button flags of the box do not affect the
    // comparison.
    EXPECT_EQ(responder.boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(DialogFixture, EnterAndEscapeOnADroppedListCloseOnlyTheList)
{
    constexpr UINT kComboTemplate = 9002;
    constexpr int kPeriod = 1010;
    platform::DialogTemplate t;
    t.id = kComboTemplate;
    t.cx = 160;
    t.cy = 80;
    t.caption = std::string("周期");
    // The height of 60 given to the combo box covers its dropped list as well as the closed field.
    t.items = {
        {kPeriod, WC_COMBOBOX, "", 7, 7, 100, 60, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
        {IDOK, WC_BUTTON, std::string("确定"), 46, 60, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, std::string("取消"), 102, 60, 50, 14, WS_TABSTOP, 0},
    };
    platform::registerDialogTemplate(t);
    // A plain CDialog has no data exchange of its own here, so the first step fills the list
    // through messages.
    CDialog dialog(kComboTemplate, ownerWnd());
    struct Seen {
        // The starting values are the opposite of what is expected, so a step that did not run
        // fails the checks.
        bool open = false, dropped = true;
        LRESULT selection = -1;
    } afterEscape, afterEnter;
    auto look = [](HWND d, Seen& seen) {
        HWND combo = GetDlgItem(d, kPeriod);
        seen.open = IsWindowVisible(d) != FALSE;
        seen.dropped = SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        seen.selection = SendMessage(combo, CB_GETCURSEL, 0, 0);
    };
    owner->play({
        [](HWND d) {
            HWND combo = GetDlgItem(d, kPeriod);
            for (const char* text : {"日线", "周线", "月线"})
                SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text));
            // Item 0 is the selection that Esc has to restore. Down moves to item 1 while the list
            // is open, and Esc closes the list and goes back to 0.
            SendMessage(combo, CB_SETCURSEL, 0, 0);
            SetFocus(combo);
            SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
            platform::injectKeyPress(VK_DOWN);
            platform::injectKeyPress(VK_ESCAPE);
        },
        [&](HWND d) {
            look(d, afterEscape);
            SendMessage(GetDlgItem(d, kPeriod), CB_SHOWDROPDOWN, TRUE, 0);
            // From the restored item 0, Down moves to item 1 again. This time Enter keeps it, and
            // it must not reach the default button, which would end the dialog with IDOK.
            platform::injectKeyPress(VK_DOWN);
            platform::injectKeyPress(VK_RETURN);
        },
        [&](HWND d) {
            look(d, afterEnter);
            platform::injectKeyPress(VK_ESCAPE); // the list is up: now the dialog cancels
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(afterEscape.open);
    EXPECT_FALSE(afterEscape.dropped);
    EXPECT_EQ(afterEscape.selection, 0) << "Esc puts the selection back";
    EXPECT_TRUE(afterEnter.open);
    EXPECT_FALSE(afterEnter.dropped);
    EXPECT_EQ(afterEnter.selection, 1) << "Enter takes the item";
}

TEST_F(DialogFixture, TypingStopsAtTheByteLimitOnACharacterBoundary)
{
    CPromptDlg dialog(ownerWnd());
    std::string text;
    owner->play({
        [](HWND) { platform::injectText(utf8(u8"ab中文字")); }, // 8 bytes into a 6-byte limit
        [&](HWND d) {
            // Copied before the paste below replaces it. After ab中文 the field holds 2 + 4 = 6
            // bytes, so 字 is refused as a whole.
            text = editText(d);
            // A paste past the limit is cut at a character boundary too.
            SendDlgItemMessage(d, kName, EM_SETSEL, 0, -1);
            platform::setClipboardText(std::string("x中文字"));
            // All the old text is selected and gets replaced, so the full 6 bytes are available.
            // x中文 takes 5, and 字 needs 2 where 1 is left, so it is dropped and not split.
            SendDlgItemMessage(d, kName, WM_PASTE, 0, 0);
            // Puts the caret in front of the text, so y lands before x and the field ends as yx中文,
            // exactly 6 bytes.
            SendDlgItemMessage(d, kName, EM_SETSEL, 0, 0);
            SendDlgItemMessage(d, kName, WM_CHAR, 'y', 0); // one byte left: y fits
            platform::injectKeyPress(VK_RETURN);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(text, std::string("ab中文"));
    EXPECT_EQ(dialog.m_name, std::string("yx中文"));
}

// Ends itself from a posted message's handler, noting whether its owners were disabled.
class CSelfClosingDlg : public CPromptDlg {
public:
    using CPromptDlg::CPromptDlg;
    // The windows to look at, set by the test before DoModal: the dialog that owns this one, and
    // that dialog's owner.
    HWND outer = nullptr, top = nullptr;
    bool outerDisabled = false, topDisabled = false;
    BOOL OnInitDialog() override
    {
        // Posted and not sent, so it waits for the modal loop and is handled after the
        // initialisation has finished.
        PostMessage(WM_APP + 7);
        return CPromptDlg::OnInitDialog();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7) {
            // The global function is named explicitly, because CWnd has a member of the same name
            // that asks about the dialog itself.
            outerDisabled = !::IsWindowEnabled(outer);
            topDisabled = !::IsWindowEnabled(top);
            // Ends the modal loop with a result that none of the template's buttons gives, so
            // IDRETRY in the test can come just from here.
            EndDialog(IDRETRY);
            return 0;
        }
        return CPromptDlg::WindowProc(message, wParam, lParam);
    }
};

TEST_F(DialogFixture, EndDialogFromAHandlerAndNestedModalDialogs)
{
    CPromptDlg outer(ownerWnd());
    INT_PTR innerResult = 0;
    bool outerEnabledAfterInner = false, outerDisabled = false, topDisabled = false;
    owner->play({
        [&](HWND d) {
            CSelfClosingDlg inner(CWnd::FromHandle(d));
            inner.outer = d;
            inner.top = owner->handle;
            // Runs a second modal loop inside a step of the outer dialog's script and returns when
            // the inner dialog has ended itself.
            innerResult = inner.DoModal();
            // Copied out now, because the inner dialog object goes at the end of this step.
            outerDisabled = inner.outerDisabled;
            topDisabled = inner.topDisabled;
            // Asked while the outer dialog is still running: the end of the inner one must enable
            // it again, or the Esc of the next step could not close it.
            outerEnabledAfterInner = IsWindowEnabled(d);
        },
        [](HWND) { platform::injectKeyPress(VK_ESCAPE); },
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDRETRY);
    EXPECT_TRUE(outerDisabled);
    EXPECT_TRUE(topDisabled);
    EXPECT_TRUE(outerEnabledAfterInner);
    EXPECT_TRUE(IsWindowEnabled(owner->handle));
}

// While a modal dialog runs, a click on its owner (here the owner's button that opened it, as a
// menu would) does nothing there: no second dialog, and the dialog comes forward, active, over
// the window that covered it; keys then go to the dialog.
TEST_F(DialogFixture, AClickOnTheOwnerOfAModalDialogOpensNothingAndBringsTheDialogForward)
{
    constexpr int kOpenId = 77;
    // The owner's menu item: a press on it sends its command to the owner.
    static const char* openClass = [] {
        // Registered in the initialiser of a static, so it happens once per process even when the
        // test is repeated.
        WNDCLASS description{};
        description.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_LBUTTONDOWN)
                SendMessage(GetParent(window), WM_COMMAND, WPARAM(GetDlgCtrlID(window)), LPARAM(window));
            return DefWindowProc(window, message, wParam, lParam);
        };
        description.lpszClassName = "QuorvinOwnerMenuItem";
        RegisterClass(&description);
        return "QuorvinOwnerMenuItem";
    }();
    HWND open = CreateWindowEx(0, openClass, "系统", WS_CHILD | WS_VISIBLE, 530, 10, 90, 24, owner->handle,
                               HMENU(intptr_t(kOpenId)), nullptr, nullptr);
    ASSERT_NE(open, nullptr);
    int opened = 0, ownerKeys = 0;
    // The lambda refers to locals of this test, while the owner lives on until TearDown. It is
    // therefore taken off again at the end.
    owner->observe = [&](UINT message, WPARAM wParam, LPARAM) {
        // Adds 1 for a command whose low word is 77, the child's id, and 0 for any other message.
        opened += message == WM_COMMAND && LOWORD(wParam) == kOpenId;
        ownerKeys += message == WM_KEYDOWN || message == WM_CHAR;
    };
    CPromptDlg dialog(ownerWnd());
    static const char* coverClass = [] {
        WNDCLASS description{};
        description.lpfnWndProc = DefWindowProc;
        description.lpszClassName = "QuorvinCoverWindow";
        RegisterClass(&description);
        return "QuorvinCoverWindow";
    }();
    HWND cover = nullptr;
    bool active = false, onTop = false;
    owner->play({
        [&](HWND d) {
            // A window of its own over the dialog, active (another program's, to the user).
            RECT place;
            GetWindowRect(d, &place);
            // Has the dialog's exact rectangle and no owner, so it hides the dialog completely and
            // does not go when the dialog or the owner is destroyed.
            cover = CreateWindowEx(0, coverClass, "", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                   nullptr, nullptr);
            SetActiveWindow(cover);
            clickCentre(open);
        },
        [&](HWND d) {
            RECT place;
            GetWindowRect(d, &place);
            active = GetActiveWindow() == d;
            // The point is in the middle of the width, 5 pixels below the top edge. GA_ROOT turns
            // a child window found there into its top-level window for the comparison.
            onTop = GetAncestor(WindowFromPoint(POINT{(place.left + place.right) / 2, place.top + 5}), GA_ROOT) == d;
            platform::injectText("ab");
        },
        [](HWND) { platform::injectKeyPress(VK_RETURN); },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(opened, 0) << "the owner's button took no click";
    EXPECT_TRUE(active) << "the dialog is active after the click on its owner";
    EXPECT_TRUE(onTop) << "and shown over the window that covered it";
    EXPECT_EQ(dialog.m_name, "ab");
    EXPECT_EQ(ownerKeys, 0);
    DestroyWindow(cover);
    DestroyWindow(open);
    owner->observe = nullptr;
}

// A modeless dialog made without a parent belongs to the main window: a click on the main
// window, which activates it and brings it up, leaves the dialog above it (an unowned dialog
// went under it, as 综合排名 did).
TEST_F(DialogFixture, AModelessDialogWithoutParentStaysAboveTheMainWindowWhenThatIsClicked)
{
    // Supplies the main window that a dialog created without a parent takes as its owner.
    CWinApp app;
    app.m_pMainWnd = ownerWnd();
    CPromptDlg tool(nullptr);
    ASSERT_TRUE(tool.Create(kPromptTemplate, nullptr));
    EXPECT_EQ(::GetWindow(tool.m_hWnd, GW_OWNER), owner->handle);
    ::SetWindowPos(tool.m_hWnd, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER); // over the main window
    // Filled after the move to 200, 200. The dialog is not moved again, so the rectangle still
    // holds for the hit test after the click.
    RECT place;
    ::GetWindowRect(tool.m_hWnd, &place);
    ::ShowWindow(tool.m_hWnd, SW_SHOW);
    // A modeless dialog has no loop of its own, so the test handles the queued messages before it
    // clicks, and again afterwards.
    platform::pumpMessages();
    // The main window clicked where the dialog does not cover it (its bottom right corner).
    RECT main;
    ::GetWindowRect(owner->handle, &main);
    platform::injectMouseClick(platform::MouseButton::Left, main.right - 5, main.bottom - 5);
    platform::pumpMessages();
    EXPECT_EQ(::GetActiveWindow(), owner->handle);
    const POINT inside{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    EXPECT_EQ(::GetAncestor(::WindowFromPoint(inside), GA_ROOT), tool.m_hWnd) << "the dialog went under";
    tool.DestroyWindow();
    app.m_pMainWnd = nullptr;
}

// A box asked for over the main window while a dialog of it is active (a tool that names the
// main window as the box's owner) holds that dialog as well: its buttons take no click and the
// keys go to the box, whose Enter presses the focused default button.
TEST_F(DialogFixture, ABoxAskedOverTheMainWindowHoldsTheActiveDialogOfIt)
{
    CPromptDlg tool(ownerWnd());
    ASSERT_TRUE(tool.Create(kPromptTemplate, ownerWnd()));
    ::ShowWindow(tool.m_hWnd, SW_SHOW);
    ::SetActiveWindow(tool.m_hWnd);
    platform::pumpMessages();
    // The rest depends on this: a box asked for over the main window picks up the tool because the
    // tool is the active window.
    ASSERT_EQ(::GetActiveWindow(), tool.m_hWnd);
    // One box with a single button and one that also has Cancel. OK is the default in both, so
    // Enter must give IDOK each time.
    for (UINT type : {UINT(MB_OK | MB_ICONINFORMATION), UINT(MB_OKCANCEL | MB_ICONQUESTION)}) {
        bool toolHeld = false, ownerHeld = false, boxOverTool = false;
        // An answer of 0 leaves the box open, so the input queued in the callback decides how it
        // ends.
        BoxResponder responder({0}, [&](const platform::MessageBoxRequest& r) {
            // The three states exist just while the box is up, so they are noted in the callback
            // and checked after MessageBox has returned.
            toolHeld = !::IsWindowEnabled(tool.m_hWnd);
            ownerHeld = !::IsWindowEnabled(owner->handle);
            boxOverTool = ::GetWindow(r.box, GW_OWNER) == tool.m_hWnd;
            // The tool's 取消 clicked under the box, then Enter.
            clickCentre(::GetDlgItem(tool.m_hWnd, IDCANCEL));
            platform::injectKeyPress(VK_RETURN);
            // Should the keys go astray, the box ends as failed instead of waiting for ever.
            ::SetTimer(r.box, 1, 20000, [](HWND box, UINT, UINT_PTR, DWORD) { ::EndDialog(box, -2); });
        });
        // The owner passed in is the main window, yet the box must belong to the active tool. IDOK
        // shows that Enter reached the box; the timer's -2 would fail here.
        EXPECT_EQ(MessageBox(owner->handle, "确认要删除?", "注意", type), IDOK) << type;
        EXPECT_TRUE(toolHeld && ownerHeld && boxOverTool) << type;
        EXPECT_TRUE(::IsWindowVisible(tool.m_hWnd)) << "the click under the box closed the tool";
        EXPECT_TRUE(::IsWindowEnabled(tool.m_hWnd) && ::IsWindowEnabled(owner->handle));
        EXPECT_EQ(::GetActiveWindow(), tool.m_hWnd) << "the tool is active again after the box";
        // Handles what is still queued, so that a late click or key does not reach the box of the
        // next round.
        platform::pumpMessages();
    }
    tool.DestroyWindow();
}

TEST_F(DialogFixture, MessageBoxWithoutResponderAnswersZeroAtOnce)
{
    // No button has the id 0, so the result cannot be mistaken for an answer.
    EXPECT_EQ(MessageBox(owner->handle, "无人应答", "提示", MB_OK), 0);
    EXPECT_TRUE(IsWindowEnabled(owner->handle));
}

TEST(WindowObjectTest, AWindowOwnedByAnObjectCannotBeAttachedToASecondOne)
{
    // A plug-in that attached a plain object to the main frame took the frame's close from it.
    struct Counting : CWnd {
        int closes = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Handled without the base class, whose default would destroy the window that the
            // later checks still need.
            if (message == WM_CLOSE) {
                ++closes;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CWnd second;
    // The refused object stays empty, and the first one goes on receiving the window's messages,
    // as the WM_CLOSE below shows.
    EXPECT_FALSE(second.Attach(owner.m_hWnd));
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(owner.m_hWnd), &owner);
    ::SendMessage(owner.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(owner.closes, 1) << "the close reached another object";
    CWnd plain;
    HWND free = ::CreateWindowEx(0, "STATIC", "free", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(plain.Attach(free)) << "a window nobody owns is attached as before";
    // Detached before the raw window is destroyed, so the object does not keep a handle to a
    // window that has gone.
    EXPECT_EQ(plain.Detach(), free);
    ::DestroyWindow(free);
    owner.DestroyWindow();
}

TEST(WindowObjectTest, AWindowsObjectIsFoundExactlyWhileItIsAttached)
{
    // Each answer is asked twice: the second may come from what the first found.
    InitCommonControls(); // the control classes, in a process that made no window yet
    HWND free = ::CreateWindowEx(0, "STATIC", "free", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Looks the handle up twice, checks that both answers agree, and returns the first for the
    // caller to compare.
    const auto found = [free] {
        CWnd* first = CWnd::FromHandlePermanent(free);
        EXPECT_EQ(CWnd::FromHandlePermanent(free), first);
        return first;
    };
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(found(), nullptr);
    CWnd first, second;
    ASSERT_TRUE(first.Attach(free));
    EXPECT_EQ(found(), &first);
    first.Detach();
    // An answer remembered from the lookups above would still point to the first object, so a
    // detach has to drop it.
    EXPECT_EQ(found(), nullptr);
    // The same handle now belongs to another object, so the lookup has to follow the new owner and
    // not the earlier one.
    ASSERT_TRUE(second.Attach(free));
    EXPECT_EQ(found(), &second);
    second.Detach();
    EXPECT_EQ(found(), nullptr);
    ::DestroyWindow(free);
}

TEST(WindowObjectTest, TheWrapperOfAControlNobodyOwnsIsOfItsControlClass)
{
    // Dialog code takes the wrapper of an item as the control it is; it must be that object.
    struct Kind {
        const char* windowClass;
        // A lambda without captures converts to this plain function pointer, so each row can carry
        // its own class test.
        bool (*matches)(CWnd*);
    } kinds[] = {
        {WC_COMBOBOX, [](CWnd* w) { return dynamic_cast<CComboBox*>(w) != nullptr; }},
        {WC_SCROLLBAR, [](CWnd* w) { return dynamic_cast<CScrollBar*>(w) != nullptr; }},
        {DATETIMEPICK_CLASS, [](CWnd* w) { return dynamic_cast<CDateTimeCtrl*>(w) != nullptr; }},
        {"edit", [](CWnd* w) { return dynamic_cast<CEdit*>(w) != nullptr; }}, // names ignore case
        {"PlainTestWindow", [](CWnd* w) { return dynamic_cast<CComboBox*>(w) == nullptr; }}, // no control
    };
    InitCommonControls();
    WNDCLASS plain{};
    plain.lpfnWndProc = DefWindowProc;
    plain.lpszClassName = "PlainTestWindow";
    RegisterClass(&plain);
    for (const Kind& kind : kinds) {
        HWND window = ::CreateWindowEx(0, kind.windowClass, "", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr,
                                       nullptr, nullptr);
        ASSERT_NE(window, nullptr) << kind.windowClass;
        // No object was attached to the window, so FromHandle has to supply one. The dynamic casts
        // look at its real type, which a plain CWnd would fail for the control rows.
        CWnd* wrapper = CWnd::FromHandle(window);
        EXPECT_TRUE(kind.matches(wrapper)) << kind.windowClass;
        EXPECT_EQ(wrapper->m_hWnd, window);
        ::DestroyWindow(window);
    }
}

TEST(MessageBoxTest, ResponderAnswersAndRecordsTextCaptionAndButtons)
{
    struct Case {
        UINT type;
        std::vector<int> buttons;
        int defaultId;
    };
    // Each row gives the flags, the buttons that must exist and the one that must have the focus.
    // MB_DEFBUTTON2 on OK/Cancel, for example, moves the focus from IDOK to IDCANCEL.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
        {MB_RETRYCANCEL | MB_ICONWARNING, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_ICONINFORMATION, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL},
    };
    for (const Case& c : cases) {
        std::vector<int> shown;
        int focusId = 0;
        // The last button is the answer. For Yes/No that is IDNO while the focus is on IDYES, so
        // the answer there cannot come from the default button.
        BoxResponder responder({c.buttons.back()}, [&](const platform::MessageBoxRequest& r) {
            for (int id :
                 {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN, IDCONTINUE})
                if (GetDlgItem(r.box, id))
                    shown.push_back(id);
            focusId = GetDlgCtrlID(GetFocus());
        });
        int answer = MessageBox(nullptr, "内容", "标题", c.type);
        EXPECT_EQ(answer, c.buttons.back());
        ASSERT_EQ(responder.boxes.size(), 1u);
        EXPECT_EQ(responder.boxes[0].text, std::string("内容"));
        EXPECT_EQ(responder.boxes[0].caption, std::string("标题"));
        std::vector<int> expected = c.buttons;
        // The callback finds the buttons in the order of its own id list, for Yes/No/Cancel as
        // Cancel, Yes, No. Sorting both sides compares the sets alone.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected) << "type " << c.type;
        EXPECT_EQ(focusId, c.defaultId) << "type " << c.type;
    }
}

TEST(MessageBoxTest, EscapeAnswersCancelOnlyWhereThereIsACancelButton)
{
    struct Case {
        UINT type;
        int afterEscape; // 0: the box stays
    };
    // With a single OK button Esc counts as OK, with a Cancel button it gives IDCANCEL, and with
    // Yes/No it has no effect.
    const Case cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, 0}};
    for (const Case& c : cases) {
        int answer = -1;
        BoxResponder responder({0}, [&](const platform::MessageBoxRequest& r) {
            // Queue Esc for the box's own loop; when Esc does nothing, press "No" (Alt+N).
            SetFocus(GetDlgItem(r.box, IDOK) ? GetDlgItem(r.box, IDOK) : GetDlgItem(r.box, IDYES));
            platform::injectKeyPress(VK_ESCAPE);
            if (!c.afterEscape) {
                // Queued behind the Esc. If Esc ended the Yes/No box, N would come too late and
                // the answer would not be IDNO.
                platform::injectKey(VK_MENU, true);
                platform::injectKeyPress('N');
                platform::injectKey(VK_MENU, false);
            }
        });
        answer = MessageBox(nullptr, "text", "caption", c.type);
        EXPECT_EQ(answer, c.afterEscape ? c.afterEscape : IDNO) << "type " << c.type;
    }
}

} // namespace

namespace {

// A modal dialog on a worker thread: its own queue and loop, the message box responder answers
// there too, and the worker's windows are all gone when it ends.
TEST(WorkerThreadDialogTest, ModalRunOnAWorkerThread)
{
    // This test does not use the fixture, so it registers the template itself, before the worker
    // starts.
    registerPrompt();
    auto before = platform::liveObjectCounts();
    INT_PTR result = 0;
    std::string name;
    std::thread worker([&] {
        // Created inside the worker, because a window's messages go to the queue of the thread
        // that made it, and the modal loop has to run on that thread.
        ScriptOwner owner;
        CPromptDlg dialog(CWnd::FromHandle(owner.handle));
        owner.play({
            [](HWND d) { SetDlgItemText(d, kName, "worker"); },
            [](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); },
        });
        result = dialog.DoModal();
        name = dialog.m_name;
    });
    // Waits for the worker, so the result and name it wrote can be read here without a race, and
    // its windows can be counted once the owner has gone.
    worker.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(name, "worker");
    EXPECT_EQ(platform::liveObjectCounts().windows, before.windows);
}

} // namespace

namespace {

// A command target that answers the update request for id 11 and leaves every other command to the
// base class.
class CUpdatingWnd : public CWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override
    {
        if (code == CN_UPDATE_COMMAND_UI && id == 11) {
            // For CN_UPDATE_COMMAND_UI the extra pointer carries the CCmdUI of the item being
            // updated. The cast is valid for this code alone, so the code is tested first.
            auto* ui = static_cast<CCmdUI*>(extra);
            ui->SetCheck(1);
            ui->SetText("已选中");
            // TRUE reports the item as handled, which keeps DoUpdate from disabling it.
            return TRUE;
        }
        return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
    }
};

TEST(CommandUiTest, MenuItemsTakeTheStateTheirTargetGives)
{
    // No window is created for the target: the update reaches it as a plain virtual call and not
    // as a message.
    CUpdatingWnd target;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 11, "选项");
    menu.AppendMenu(MF_STRING, 12, "无人处理");
    for (UINT index = 0; index < 2; ++index) {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        // The item is addressed by its position, while the id taken from the same position is what
        // the target is asked about: position 0 gives 11 and position 1 gives 12.
        ui.m_nIndex = index;
        ui.m_nID = menu.GetMenuItemID(int(index));
        // TRUE asks for an item without a handler to be disabled. Item 12 goes through the base
        // class unhandled and ends up grayed.
        ui.DoUpdate(&target, TRUE);
    }
    EXPECT_EQ(menu.GetMenuState(11, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    std::string text;
    menu.GetMenuString(11, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "已选中");
    EXPECT_TRUE(menu.GetMenuState(12, MF_BYCOMMAND) & MF_GRAYED) << "no handler: disabled";
}

} // namespace
