// Numeric entry: the keystroke filter with typed input, values clamped or wrapped, the text
// normalised on leaving, a spin button stepping its buddy.
#include <gtest/gtest.h>

#include "editor/NumEdit.h"
#include "platform/commctrl.h"
#include "platform/headless.h"

using namespace formula;

namespace {

// Parent window for the controls under test. It records the code and control id of each change
// notice, so a test can check what was reported last.
struct NumHost : CWnd, INumEditOwner {
    NumHost()
    {
        // A window class can be registered only once under a name, so the static initialiser does
        // it for the first host and later hosts reuse the name.
        static const char* name = [] {
            WNDCLASS description{};
            description.lpfnWndProc = ::DefWindowProc;
            description.lpszClassName = "FormulaNumHost";
            RegisterClass(&description);
            return "FormulaNumHost";
        }();
        CreateEx(0, name, "num", WS_POPUP | WS_VISIBLE, 40, 40, 300, 100, nullptr, nullptr);
        edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 110, 34}, this, 2001);
        other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{150, 10, 250, 34}, this, 2002);
        spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, RECT{110, 10, 126, 34}, this, 2003);
        spin.SetBuddy(&edit);
    }
    // Runs before the members are destroyed, so the child windows close while their edit and spin
    // objects still exist.
    ~NumHost() override { DestroyWindow(); }
    void OnNumEditChange(int code, int id) override { changes.push_back({code, id}); }
    // Injected text goes to the focused window, and it only arrives when messages are pumped; both
    // steps must come before the text is read back. The existing text is kept.
    std::string type(const std::string& keys)
    {
        edit.SetFocus();
        platform::injectText(keys);
        platform::pumpMessages();
        return edit.GetWindowText();
    }

    CNumEdit edit;
    CEdit other;
    CNumSpin spin;
    std::vector<std::pair<int, int>> changes;
};

} // namespace

TEST(NumEdit, TypedKeysKeepTheTextANumberInRange)
{
    NumHost host;
    host.edit.SetRange(1, 100, 1, false);
    // Keys are judged one at a time against the text they would produce: of "500", 5 and 50 pass
    // and the last zero is dropped because 500 exceeds 100.
    struct Case {
        const char* start;
        int selStart, selEnd;
        const char* keys;
        const char* result;
    } cases[] = {
        {"", 0, 0, "0", ""},          // 0 is below the minimum
        {"", 0, 0, "500", "50"},      // 500 is above the maximum
        {"5.2", 3, 3, "57", "5.25"},  // two decimals at most
        {"5.25", 2, 4, "9", "5.9"},   // the selection is replaced
        {"", 0, 0, "-3", "3"},        // no minus with a positive minimum
        {"7", 1, 1, "a\x03\x16.", "7."},
    };
    for (const Case& c : cases) {
        host.edit.SetWindowText(c.start);
        host.edit.SetFocus();
        host.edit.SetSel(c.selStart, c.selEnd);
        platform::injectText(c.keys);
        platform::pumpMessages();
        EXPECT_EQ(host.edit.GetWindowText(), c.result) << c.start << " + " << c.keys;
    }
    // A negative minimum lets the minus through, even though "-" alone is not a number yet.
    host.edit.SetRange(-10, 10, 1, false);
    host.edit.SetWindowText("");
    EXPECT_EQ(host.type("-5"), "-5");
    EXPECT_EQ(host.type("-"), "-5") << "the minus only starts an empty text";
    EXPECT_FALSE(host.changes.empty());
    EXPECT_EQ(host.changes.back(), (std::pair<int, int>{kNumEditChanged, 2001}));
}

TEST(NumEdit, ValuesClampOrWrapAndLeavingNormalisesTheText)
{
    NumHost host;
    host.edit.SetRange(1, 100, 1, false);
    host.edit.SetValue(150);
    EXPECT_EQ(host.edit.GetWindowText(), "100.00");
    // Wrapping goes to the opposite end and carries no remainder: 150 becomes 1, not 50, and -3
    // becomes 100.
    host.edit.SetRange(1, 100, 1, true);
    host.edit.SetValue(150);
    EXPECT_EQ(host.edit.GetWindowText(), "1.00");
    host.edit.SetValue(-3);
    EXPECT_EQ(host.edit.GetWindowText(), "100.00");

    // SetWindowText puts in text the key filter would not allow, and moving the focus away
    // triggers the tidying. That only reshapes the text: "0" and "0.5" stay although the range
    // still starts at 1.
    for (auto [typed, left] : {std::pair{"007.50", "7.50"}, {"000", "0"}, {".5", "0.5"}, {"5.", "5"}}) {
        host.edit.SetFocus();
        host.edit.SetWindowText(typed);
        host.other.SetFocus();
        platform::pumpMessages();
        EXPECT_EQ(host.edit.GetWindowText(), left) << typed;
    }

    host.edit.SetRange(0, 10, 1, false);
    host.edit.SetValue(3);
    // The notice an up-down control sends its parent before it moves, built by hand. The delta
    // counts steps of 1 from the current value: 3 + 1 = 4, then 4 - 2 = 2.
    NMUPDOWN change{};
    change.hdr.hwndFrom = host.spin.m_hWnd;
    change.hdr.idFrom = 2003;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = 1;
    ::SendMessage(host.m_hWnd, WM_NOTIFY, 2003, LPARAM(&change));
    EXPECT_EQ(host.edit.GetWindowText(), "4.00");
    change.iDelta = -2;
    ::SendMessage(host.m_hWnd, WM_NOTIFY, 2003, LPARAM(&change));
    EXPECT_EQ(host.edit.GetWindowText(), "2.00");
}
