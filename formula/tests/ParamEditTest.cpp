// The parameter window: the tip laid out with spins in place of the placeholders, values
// typed into a spin written into the parameter and told upward, defaults restored, and the
// parameter-adjust announcement.
#include <gtest/gtest.h>

#include "dialogs/FormulaDialogs.h"
#include "dialogs/ParamEditWnd.h"
#include "dialogs/ParamLayout.h"
#include "GoldenImage.h"
#include "platform/headless.h"

using namespace formula;

namespace {

// Every byte 6 pixels wide: the layout without any font.
ParamLayoutInput Input(const std::string& text, int count, int width = 600)
{
    // Parameters are called N1, N2 and so on, each ranging from 2 to 100. Widths and heights are
    // pixels, so a three-letter label measures 18.
    ParamLayoutInput in;
    in.text = text;
    for (int i = 0; i < count; ++i) {
        in.names.push_back("N" + std::to_string(i + 1));
        in.minimums.push_back(2);
        in.maximums.push_back(100);
    }
    in.width = width;
    in.spinWidth = 40;
    in.rowHeight = 20;
    in.measure = [](const std::string& s) { return int(s.size()) * 6; };
    return in;
}

// Flattens the cells in reading order, top row first. Row boundaries are lost, so tests that care
// about them look at r.rows as well.
std::vector<std::string> Texts(const ParamLayoutResult& r)
{
    std::vector<std::string> texts;
    for (const auto& row : r.rows)
        for (const auto& cell : row)
            texts.push_back(cell.text);
    return texts;
}

} // namespace

TEST(ParamLayout, PlaceholdersBecomeSpinsAndUnnamedParametersGetALine)
{
    // The third parameter has no placeholder in the text, so it gets a second row made of its
    // name, a spin and its range.
    const ParamLayoutResult r = LayoutParamText(Input("N1:Param#1 N2:Param#2", 3));
    ASSERT_EQ(r.spins.size(), 3u);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"N1:", " N2:", "N3:", "(2.00-100.00)"}));
    ASSERT_EQ(r.rows.size(), 2u);
    // Spin indexes count from zero while placeholders count from one: Param#3 would be index 2.
    EXPECT_EQ(r.spins[2].index, 2);
    EXPECT_EQ(r.spins[2].y, 20 + 20 / 6) << "the third parameter's spin sits on the last row";
    // The three bytes of "N1:" take 18 pixels, with 1 before the text and 2 between it and the
    // spin: 21.
    EXPECT_EQ(r.spins[0].x, 1 + 18 + 2);
}

TEST(ParamLayout, TokensThatNameNoSpinStayText)
{
    // A token becomes a spin only if a number follows it and names an existing parameter. Here the
    // digits are missing, replaced by a letter, or point to a seventh parameter where there is
    // one.
    struct Case {
        const char* text;
        int params;
        const char* firstCell;
    } cases[] = {
        {"end Param#", 1, "end Param#"},
        {"Param#x and", 1, "Param#x and"},
        {"Param#7 high", 1, "Param#7 high"},
    };
    for (const Case& c : cases) {
        const ParamLayoutResult r = LayoutParamText(Input(c.text, c.params));
        ASSERT_FALSE(r.rows.empty()) << c.text;
        EXPECT_EQ(r.rows[0][0].text, c.firstCell);
        EXPECT_EQ(r.spins.size(), size_t(c.params)) << "the parameter still gets its line";
    }
    // Each parameter has one spin, so the first mention takes it and the repeated one stays as
    // text.
    const ParamLayoutResult twice = LayoutParamText(Input("A Param#1 B Param#1", 1));
    EXPECT_EQ(Texts(twice), (std::vector<std::string>{"A ", " B Param#1"}));
    // Without parameters nothing is laid out, not even the text.
    EXPECT_TRUE(LayoutParamText(Input("anything", 0)).rows.empty());
}

TEST(ParamLayout, LongLinesWrapWithoutSplittingDoubleByteCharacters)
{
    // Ten double-byte characters (12 pixels each) in a width that takes three and a bit.
    std::string wide;
    for (int i = 0; i < 10; ++i)
        wide += "\xd6\xd0";
    const ParamLayoutResult r = LayoutParamText(Input(wide + "Param#1", 1, 40));
    // Three characters of 12 pixels fit into 40, so ten of them need at least four rows.
    ASSERT_GE(r.rows.size(), 4u);
    for (const auto& row : r.rows)
        for (const auto& cell : row)
            EXPECT_EQ(cell.text.size() % 2, 0u) << "a cell holds whole characters";
    // A character wider than the whole width still goes on a row of its own.
    const ParamLayoutResult narrow = LayoutParamText(Input(wide, 1, 5));
    const std::vector<std::string> cells = Texts(narrow);
    // Ten characters from the text, three from "N1:" and thirteen from "(2.00-100.00)", each in a
    // cell of its own.
    ASSERT_EQ(cells.size(), 10u + 3u + 13u) << "the range line goes one character a row too";
    EXPECT_EQ(cells[9], "\xd6\xd0");
    EXPECT_EQ(narrow.rows.size(), cells.size() + 1) << "and the spin that fits nowhere a row of its own";
}

namespace {

// Parent for a parameter window with two spins. It counts the value-changed messages that reach
// it, which is how the tests see that a change was told upward.
struct ParamHost : CWnd {
    ParamHost()
    {
        static const char* name = [] {
            WNDCLASS description{};
            description.lpfnWndProc = ::DefWindowProc;
            description.lpszClassName = "FormulaParamHost";
            RegisterClass(&description);
            return "FormulaParamHost";
        }();
        CreateEx(0, name, "params", WS_POPUP | WS_VISIBLE, 40, 40, 420, 200, nullptr, nullptr);
        window.Create(WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 400, 180}, this, 1038);
        // N already stands at its default of 12 while M holds 30 against a default of 5, so
        // restoring defaults has exactly one value to change.
        list.Add("N", new CIndexParam{"N", 12, 2, 100, 1, 12});
        list.Add("M", new CIndexParam{"M", 30, 2, 100, 1, 5});
        window.SetText("N:Param#1 M:Param#2", &list);
    }
    // The list is declared after the window and therefore destroyed before it. Closing the window
    // here, while the list is alive, keeps it from outliving the parameters it shows.
    ~ParamHost() override
    {
        window.DestroyWindow();
        DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted and then passed on, so the default handling stays as it is.
        if (message == kParamValueChanged)
            ++told;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CParamEditWnd window;
    CFormulaParameterList list;
    int told = 0;
};

} // namespace

TEST(ParamEditWnd, TypedValuesReachTheParameterAndTheParent)
{
    ParamHost host;
    ASSERT_EQ(host.window.Spins().size(), 2u);
    CNumEdit& edit = host.window.Spins()[0]->Edit();
    EXPECT_EQ(edit.GetWindowText(), "12.00");
    edit.SetFocus();
    // Selecting everything first makes a single Backspace empty the edit.
    edit.SetSel(0, -1);
    platform::injectKeyPress(VK_BACK);
    platform::pumpMessages();
    EXPECT_DOUBLE_EQ(host.list.GetAt(0)->value, 12) << "an emptied edit is no value of the range";
    platform::injectText("20");
    platform::pumpMessages();
    EXPECT_DOUBLE_EQ(host.list.GetAt(0)->value, 20);
    // Only a lower bound is checked, since "2" alone already lies in the range before "20" is
    // complete.
    EXPECT_GT(host.told, 0);

    // Restoring defaults tells once per parameter whose value was not its default.
    host.told = 0;
    // Parameter and spin are both put back to 12, so that N counts as unchanged and only M is left
    // to restore.
    host.list.GetAt(0)->value = 12;
    host.window.Spins()[0]->SetValue(12);
    platform::pumpMessages();
    // Cleared again after the pump, because setting the spin may itself have told the parent.
    host.told = 0;
    host.window.RestoreDefaults();
    platform::pumpMessages();
    EXPECT_DOUBLE_EQ(host.list.GetAt(1)->value, 5);
    EXPECT_EQ(host.told, 1);
}

TEST(FormulaDialogs, AParameterChangeIsAnnouncedWithItsBit)
{
    CFormulaCore core;
    std::vector<std::pair<int, int>> sent;
    // Stands in for the main window: it notes the code and the change flags of every message. The
    // flags are read inside the callback, while the data pointer is known to be valid.
    core.SetChangeWindow([&](int code, void* data) {
        sent.push_back({code, static_cast<IndexChangeInfo*>(data)->changeFlags});
        return 1;
    });
    CFormulaDialogs dialogs(core);
    CIndexFormula formula;
    formula.m_name = "MA";
    dialogs.AnnounceParameterChange(&formula);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 0x200}}));
}

TEST(ParamEditWnd, LooksLikeTheTipWithSpins)
{
    ParamHost host;
    // P has no placeholder in the new tip, so the picture includes a row added for it. The text
    // must be set again for the grown list to be laid out.
    host.list.Add("P", new CIndexParam{"P", 9, 1, 50, 1, 9});
    host.window.SetText("短期Param#1 长期Param#2\r\n\r\n", &host.list);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(host.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "param_window"));
    // The rendered bitmap belongs to the caller and has to be deleted here.
    DeleteObject(picture);
}

#include "dialogs/CheckPasswordDlg.h"
#include "store/FormulaPassword.h"

TEST(CheckPasswordDlg, OnlyTheExactPasswordEndsTheDialog)
{
    // Baseline for the check at the end: once the dialogs are closed, as many windows and drawing
    // objects must exist as before.
    const platform::LiveObjectCounts start = platform::liveObjectCounts();
    CIndexFormula formula;
    formula.m_name = "LOCK";
    // The formula stores the hash and never the text, so what is typed must be hashed before it
    // can be compared.
    formula.m_password = HashFormulaPassword("Secret16chars-ok");
    // With a formula the dialog verifies against its stored hash; without one it confirms that the
    // expected text is typed a second time.
    struct Case {
        CIndexFormula* formula;
        const char* expected; // confirm mode
        const char* typed;
        bool accepted;
    } cases[] = {
        {&formula, "", "Secret16chars-ok", true},
        {&formula, "", "secret16chars-ok", false}, // letter case counts
        {&formula, "", "Secret16chars-okX", true},  // the 17th character is refused by the edit
        {nullptr, "again", "again", true},
        {nullptr, "again", "Again", false},
        {nullptr, "", "", true},
    };
    for (const Case& c : cases) {
        CCheckPasswordDlg dialog(c.formula, nullptr);
        dialog.SetPassword(c.expected);
        int refusals = 0;
        // Must be set before OK is sent, as it is the only sign of a refusal the test can count.
        dialog.refused = [&](HWND) { ++refusals; };
        ASSERT_TRUE(dialog.CreateModeless());
        std::string label;
        dialog.GetDlgItemText(1064, label);
        // The label names the formula in verify mode; in confirm mode it asks for the password to
        // be entered once more.
        EXPECT_EQ(label, c.formula ? "LOCK" : "请将密码重新输入一遍");
        dialog.GetDlgItem(1012)->SetFocus();
        platform::injectText(c.typed);
        platform::pumpMessages();
        // True for the first case only, since the other accepted entry has 17 characters typed;
        // the picture is therefore taken once.
        if (c.formula && c.accepted && std::string(c.typed).size() == 16) {
            // Verify mode as the user sees it: the name over the masked password.
            dialog.ShowWindow(SW_SHOW);
            HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
            EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_password_dialog"));
            DeleteObject(picture);
        }
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        platform::pumpMessages();
        EXPECT_EQ(refusals, c.accepted ? 0 : 1) << c.typed;
        dialog.DestroyWindow();
    }
    // Lets messages still queued by the closing dialogs run out before the objects are counted.
    platform::pumpMessages();
    EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
    EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), start.gdiTotal());
}

#include "dialogs/ParamModifyDlg.h"
#include "dialogs/UsageDlg.h"

TEST(FormulaSmallDialogs, UsageIsCaptionedWithTheNameAndAdjustAnnouncesEachChange)
{
    const platform::LiveObjectCounts start = platform::liveObjectCounts();
    CIndexFormula macd;
    macd.m_name = "MACD";
    macd.m_usage = "DIF上穿DEA为买入信号";
    macd.m_paramTip = "SHORT:Param#1 LONG:Param#2";
    // SHORT stands at 15 with a default of 12, LONG at its default of 26, so only one of them can
    // change when defaults are restored.
    macd.m_params.Add("SHORT", new CIndexParam{"SHORT", 15, 2, 200, 1, 12});
    macd.m_params.Add("LONG", new CIndexParam{"LONG", 26, 2, 200, 1, 26});
    {
        CIndexUsageDlg usage(&macd, nullptr);
        ASSERT_TRUE(usage.CreateModeless());
        EXPECT_EQ(usage.GetWindowText(), "[MACD]指标用法");
        std::string text;
        usage.GetDlgItemText(1036, text);
        EXPECT_EQ(text, macd.m_usage);
        usage.ShowWindow(SW_SHOW);
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(usage.m_hWnd, false);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_usage_dialog"));
        DeleteObject(picture);
        usage.DestroyWindow();
    }
    {
        std::vector<std::string> announced;
        // The callback receives the formula whose parameter changed; collecting names shows both
        // how many announcements came and for which formula.
        CIndexParamModifyDlg adjust(nullptr, [&](CIndexFormula* f) { announced.push_back(f->m_name); });
        // The formula is set before the dialog is created, and its spins are there once the window
        // opens.
        adjust.SetFormula(&macd);
        ASSERT_TRUE(adjust.CreateModeless());
        adjust.ShowWindow(SW_SHOW);
        platform::pumpMessages();
        ASSERT_EQ(adjust.ParamWindow().Spins().size(), 2u);
        // "恢复缺省": one announcement for SHORT (15 back to 12), none for LONG already at 26.
        adjust.SendMessage(WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
        platform::pumpMessages();
        EXPECT_EQ(announced, std::vector<std::string>{"MACD"});
        EXPECT_DOUBLE_EQ(macd.m_params.GetAt(0)->value, 12);
        EXPECT_TRUE(::IsWindow(adjust.m_hWnd)) << "the dialog stays open after restoring";
        HBITMAP picture = platform::renderWindow(adjust.m_hWnd, false);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "param_adjust_dialog"));
        DeleteObject(picture);
        adjust.DestroyWindow();
    }
    // Every window and drawing object of both dialogs is gone with them.
    platform::pumpMessages();
    EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
    EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), start.gdiTotal());
}

TEST(ParamEditWnd, TabAndEnterInASpinMoveToTheNextSpinAndWrap)
{
    ParamHost host;
    ASSERT_EQ(host.window.Spins().size(), 2u);
    CNumEdit& first = host.window.Spins()[0]->Edit();
    CNumEdit& second = host.window.Spins()[1]->Edit();
    // The key as the dialog's message loop hands it on: from the focused edit up its parents.
    auto press = [](UINT key) {
        // The message is built by hand and never queued. The result tells whether a window
        // consumed the key, in which case a message loop would not dispatch it further.
        MSG message{};
        message.hwnd = ::GetFocus();
        message.message = WM_KEYDOWN;
        message.wParam = key;
        return AfxPreTranslateMessage(&message);
    };
    first.SetFocus();
    EXPECT_TRUE(press(VK_TAB));
    EXPECT_EQ(::GetFocus(), second.m_hWnd);
    EXPECT_TRUE(press(VK_RETURN)) << "Enter does not reach the dialog's default button";
    EXPECT_EQ(::GetFocus(), first.m_hWnd) << "from the last spin to the first";
    // Ordinary keys are not consumed, so digits still reach the edit as typing.
    EXPECT_FALSE(press('5'));
}
