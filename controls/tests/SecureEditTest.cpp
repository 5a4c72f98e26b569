// The masked edit keeps the real text through every kind of edit of the shown one, and the
// masked combo box masks its entries' secret parts and selects by keys, wheel and list clicks.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "LiveObjects.h"

#include "controls/SecretComBox.h"
#include "controls/SecureEdit.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <vector>

namespace {

struct SecureEditHost : CWnd {
    explicit SecureEditHost(int showCount, int filter = 3)
    {
        static const char* name = HostWindowClass("WidgetrySecureEditHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 220, 50, nullptr, nullptr);
        HWND field = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                                      180, 24, m_hWnd, HMENU(2001), nullptr, nullptr);
        edit.SetShowCount(showCount);
        edit.SetCharFilter(filter);
        edit.SubclassWindow(field);
        edit.SetFocus();
    }
    ~SecureEditHost() override
    {
        edit.DestroyWindow();
        DestroyWindow();
    }
    CSecureEdit edit;
};

struct Step {
    enum Kind { Type, Back, Delete, Select, Paste, Cut } kind;
    const char* text = "";
    int from = 0, to = 0;
};

Step type(const char* text) { return {Step::Type, text}; }
Step select(int from, int to) { return {Step::Select, "", from, to}; }
Step paste(const char* text) { return {Step::Paste, text}; }
const Step back{Step::Back}, del{Step::Delete}, cut{Step::Cut};

void play(CSecureEdit& edit, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Type:
            platform::injectText(step.text);
            break;
        case Step::Back:
            platform::injectKeyPress(VK_BACK);
            break;
        case Step::Delete:
            platform::injectKeyPress(VK_DELETE);
            break;
        case Step::Select:
            edit.SetSel(step.from, step.to);
            break;
        case Step::Paste:
            platform::setClipboardText(step.text);
            edit.Paste();
            break;
        case Step::Cut:
            edit.Cut();
            break;
        }
        platform::pumpMessages();
    }
}

::testing::AssertionResult looksLike(HWND window, const char* golden)
{
    HBITMAP picture = platform::renderWindow(window, true);
    ::testing::AssertionResult result = quorvin_test::matchesGolden(picture, golden);
    ::DeleteObject(picture);
    return result;
}

} // namespace

TEST(SecureEdit, TypingOneCharacterAtATimeShowsTheLastTwo)
{
    LiveObjectsCheck liveObjects;
    SecureEditHost host(2, 1);
    const char* shown[] = {"1", "12", "*23", "**34"};
    for (int i = 0; i < 4; ++i) {
        platform::injectText(std::string(1, char('1' + i)));
        platform::pumpMessages();
        EXPECT_EQ(host.edit.GetWindowText(), shown[i]) << "after " << i + 1 << " keys";
    }
    EXPECT_EQ(host.edit.GetRealText(), "1234");
    EXPECT_TRUE(looksLike(host.edit.m_hWnd, "secure-edit-masked"));
}

TEST(SecureEdit, EveryEditOfTheShownTextEditsTheSameRangeOfTheRealText)
{
    struct Case {
        const char* what;
        int showCount;
        std::vector<Step> steps;
        const char* real;
        const char* shown;
    } cases[] = {
        {"inserted in the middle", 2, {type("1234"), select(1, 1), type("x")}, "1x234", "***34"},
        {"backspace at the end", 2, {type("1234"), back}, "123", "*23"},
        {"backspace in the middle", 2, {type("1234"), select(2, 2), back}, "134", "*34"},
        {"Delete before a masked character", 2, {type("1234"), select(1, 1), del}, "134", "*34"},
        {"a selection deleted", 2, {type("123456"), select(1, 4), back}, "156", "*56"},
        {"typed over a selection", 2, {type("123456"), select(0, 2), type("ab")}, "ab3456",
         "****56"},
        {"pasted over a selection", 2, {type("1234"), select(1, 3), paste("XYZ")}, "1XYZ4",
         "***Z4"},
        {"pasted at the end", 0, {type("ab"), paste("cd")}, "abcd", "****"},
        {"a selection cut", 2, {type("123456"), select(0, 2), cut}, "3456", "**56"},
        {"all masked", 0, {type("abc")}, "abc", "***"},
        {"several edits", 1,
         {type("abcd"), select(0, 1), back, select(3, 3), type("e"), select(1, 2), type("XY")},
         "bXYde", "****e"},
    };
    for (const Case& c : cases) {
        LiveObjectsCheck liveObjects;
        SecureEditHost host(c.showCount);
        play(host.edit, c.steps);
        EXPECT_EQ(host.edit.GetRealText(), c.real) << c.what;
        EXPECT_EQ(host.edit.GetWindowText(), c.shown) << c.what;
    }
}

TEST(SecureEdit, MasksAlsoUnderAParentThatReflectsNoNotification)
{
    LiveObjectsCheck liveObjects;
    // A dialog procedure of its own, as the login dialog's: no class-library window.
    ::RegisterStandardControlClasses();
    HWND parent = ::CreateWindowEx(0, HostWindowClass("WidgetryRawParent"), "raw",
                                   WS_POPUP | WS_VISIBLE, 40, 40, 220, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    HWND field = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 180,
                                  24, parent, HMENU(2001), nullptr, nullptr);
    {
        CSecureEdit edit;
        edit.SetShowCount(1);
        edit.SetCharFilter(3);
        edit.SubclassWindow(field);
        edit.SetFocus();
        play(edit, {type("abcd"), select(1, 3), paste("XY"), select(4, 4), back});
        EXPECT_EQ(edit.GetRealText(), "aXY");
        EXPECT_EQ(edit.GetWindowText(), "**Y");
        edit.DestroyWindow();
    }
    ::DestroyWindow(parent);
}

TEST(SecureEdit, TheOwnerWritingTheWindowSetsTheSecretAndUnmaskedShowsIt)
{
    LiveObjectsCheck liveObjects;
    SecureEditHost host(2);
    host.edit.SetWindowText("secret");
    platform::pumpMessages();
    EXPECT_EQ(host.edit.GetRealText(), "secret");
    EXPECT_EQ(host.edit.GetWindowText(), "****et");

    host.edit.SetUsed(0);
    host.edit.OnShow();
    EXPECT_EQ(host.edit.GetWindowText(), "secret");
    play(host.edit, {type("!")});
    EXPECT_EQ(host.edit.GetRealText(), "secret!") << "unmasked, the window text is the secret";

    host.edit.SetUsed(1);
    host.edit.SetRealText("0123456789");
    EXPECT_EQ(host.edit.GetWindowText(), "secret!") << "writing the real text leaves the window";
    host.edit.OnShow();
    EXPECT_EQ(host.edit.GetWindowText(), "********89");
}

TEST(SecureEdit, CharacterFilters)
{
    struct Case {
        int filter;
        unsigned char character;
        bool control, passes;
    } cases[] = {
        {1, '7', false, true},  {1, '7', true, true},    // digits pass even with Ctrl
        {1, 'a', false, false}, {2, 'a', false, true},   {2, 'Z', false, true},
        {2, 'a', true, false},  {2, '-', false, false},  {2, 0xB0, false, false},
        {3, '-', false, true},  {3, 0xB0, false, true},  {3, 'a', true, false},
        {0, '1', false, false}, {4, 'a', false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgetry::SecureEditPasses(c.filter, c.character, c.control), c.passes)
            << "filter " << c.filter << " character " << int(c.character) << " ctrl "
            << c.control;

    LiveObjectsCheck liveObjects;
    SecureEditHost host(0, 1);
    play(host.edit, {type("a1b2")});
    EXPECT_EQ(host.edit.GetRealText(), "12") << "the edit swallows what its filter refuses";
}

namespace {

struct ComboHost : CWnd {
    ComboHost()
    {
        static const char* name = HostWindowClass("WidgetrySecretComboHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 240, 160, nullptr, nullptr);
        other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 120, 100, 144}, this, 3002);
        HWND box = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10,
                                    10, 200, 100, m_hWnd, HMENU(3001), nullptr, nullptr);
        combo.SubclassWindow(box);
        for (const char* entry : {"资金账号-1234567890", "沪A-A123456", "深A-12"})
            combo.AddString(entry);
    }
    ~ComboHost() override
    {
        combo.DestroyWindow();
        other.DestroyWindow();
        DestroyWindow();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 3001 && HIWORD(wParam) == CBN_SELCHANGE && HWND(lParam) == combo.m_hWnd)
            ++selectionChanges;
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<std::string> ListTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            std::string text;
            combo.GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    CSecretComBox combo;
    CEdit other;
    int selectionChanges = 0;
};

} // namespace

TEST(SecretComBox, MasksTheSecretPartOfItsEntries)
{
    struct Case {
        const char* entry;
        const char* masked;
    } cases[] = {
        {"资金账号-123456", "资金账号-****56"}, // six characters: four masked
        {"沪A-12", "沪A-12"},                  // two stay as they are
        {"abc", "*bc"},                       // no dash: the whole text is the secret
        {"a-b-cdef", "a-****ef"},             // the first dash divides
        {"x-", "x-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgetry::MaskedEntry(c.entry), c.masked) << c.entry;

    LiveObjectsCheck liveObjects;
    ComboHost host;
    host.combo.SetHide(1);
    EXPECT_EQ(host.ListTexts(),
              (std::vector<std::string>{"资金账号-********90", "沪A-*****56", "深A-12"}));
    host.combo.SetCurSel(0);
    host.combo.ShowText();
    platform::pumpMessages();
    EXPECT_EQ(host.combo.GetEditText(), "1234567890");
    CWnd* edit = host.combo.GetWindow(GW_CHILD);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetWindowText(), "********90");
    host.combo.SetHide(0);
    host.combo.ShowDropDown(TRUE);
    platform::pumpMessages();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(host.combo.GetComboBoxInfo(&info));
    EXPECT_TRUE(looksLike(info.hwndList, "secret-combo-plain-list"));
    host.combo.ShowDropDown(FALSE);
    EXPECT_EQ(host.ListTexts(),
              (std::vector<std::string>{"资金账号-1234567890", "沪A-A123456", "深A-12"}));
    EXPECT_EQ(edit->GetWindowText(), "1234567890");
}

TEST(SecretComBox, SelectsByArrowsAndByTheWheelOnlyWhileFocused)
{
    LiveObjectsCheck liveObjects;
    ComboHost host;
    host.combo.SetHide(1);
    host.combo.SetCurSel(1);
    host.combo.ShowText();
    platform::pumpMessages();

    host.other.SetFocus();
    RECT box;
    host.combo.GetWindowRect(&box);
    platform::injectMouseWheel(-120, box.left + 20, box.top + 8);
    platform::pumpMessages();
    EXPECT_EQ(host.combo.GetCurSel(), 1) << "an unfocused combo box keeps its selection";

    host.combo.GetWindow(GW_CHILD)->SetFocus();
    platform::injectMouseWheel(-120, box.left + 20, box.top + 8);
    platform::pumpMessages();
    EXPECT_EQ(host.combo.GetCurSel(), 2);
    EXPECT_EQ(host.combo.GetEditText(), "12");
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    EXPECT_EQ(host.combo.GetCurSel(), 0) << "Up stops at the first entry";
    EXPECT_EQ(host.combo.GetEditText(), "1234567890");
    EXPECT_EQ(host.combo.GetWindow(GW_CHILD)->GetWindowText(), "********90");
}

TEST(SecretComBox, AClickInTheDroppedListSelectsAndTellsTheParent)
{
    LiveObjectsCheck liveObjects;
    {
        ComboHost host;
        host.combo.SetHide(1);
        host.combo.ShowDropDown(TRUE);
        platform::pumpMessages();
        ASSERT_EQ(CSecretComBox::LastDropped(), &host.combo);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(host.combo.GetComboBoxInfo(&info));
        RECT item{};
        ::SendMessage(info.hwndList, LB_GETITEMRECT, 1, LPARAM(&item));
        POINT at{item.left + 10, (item.top + item.bottom) / 2};
        ::ClientToScreen(info.hwndList, &at);
        EXPECT_TRUE(looksLike(info.hwndList, "secret-combo-masked-list"));
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        platform::pumpMessages();
        EXPECT_EQ(host.combo.GetCurSel(), 1);
        EXPECT_EQ(host.combo.GetEditText(), "A123456");
        EXPECT_EQ(host.selectionChanges, 1);
        EXPECT_FALSE(::IsWindowVisible(info.hwndList)) << "the release closes the list";
    }
    EXPECT_EQ(CSecretComBox::LastDropped(), nullptr) << "cleared when that combo box goes";
}
