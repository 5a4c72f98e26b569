// The formula text editor: the lexer's styles (incremental restyles equal full ones), the
// "MxRichEdit" control's pictures (styles, line numbers, a call tip, the completion list, an
// error mark), its notifications, completion and tips through the formula service.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "FormulaEditorHost.h"
#include "GoldenImage.h"
#include "editor/FormulaLexer.h"
#include "editor/ScintillaEdit.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"

using namespace formula;
using namespace formula::test;
using namespace quorvin_test;

namespace {

// Pumps the message queue until the condition holds and tells whether it ever did, so a caller can
// assert on work that finishes through posted input, timers or notifications. The condition is
// tested before the first message is fetched, so one that already holds returns at once, and
// before the clock, so it gets a last test once five seconds have passed.
bool runUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // GetMessage blocks while the queue is empty. The 20 ms timer keeps messages coming, so the
    // loop wakes to test the condition and the deadline again even when nothing else happens;
    // without it a condition that never holds could hang the test.
    UINT_PTR guard = SetTimer(nullptr, 0, 20, nullptr);
    bool reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        // Zero means WM_QUIT and a negative value an error. Either ends the wait with reached
        // still false.
        if (GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    KillTimer(nullptr, guard);
    return reached;
}

// Writes one character per byte of the text, so two style runs compare as strings and a failure
// prints readably. Styles 0 to 9 become digits and later ones letters: 10 is 'a', 11 is 'b', 16 is
// 'g'.
std::string styleText(const CFormulaLexer& lexer)
{
    std::string out;
    for (uint8_t style : lexer.Styles())
        out += style < 10 ? char('0' + style) : char('a' + style - 10);
    return out;
}

// Positions in these tests count GBK bytes, two for each Chinese character. The comment on the
// first line takes 1 + 5 * 2 + 1 = 12 bytes and its CR LF two more, so DIF starts at 14 and EMA at
// 18. Changing the first line shifts the literal positions used below, and any change alters the
// pictures drawn from this text.
const char kSample[] = "{均线与量能}\r\n"
                       "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\n"
                       "DEA:EMA(DIF,9),COLORYELLOW;\r\n"
                       "涨幅:=(C-REF(C,1))/REF(C,1)*100;\r\n"
                       "DRAWTEXT(CROSS(DIF,DEA),L*0.98,'金叉');\r\n"
                       "MACD.DIF:\"MACD.DIF#WEEK\";";

// Gives each test its own service and a fresh host window. The core is declared before the host
// because members are destroyed in reverse order: the editor, which was handed a pointer to the
// core, goes first.
struct FormulaEditorTest : ::testing::Test {
    void SetUp() override
    {
        host = std::make_unique<EditorHost>();
        host->editor.SetFormulaService(&core);
        host->editor.InitEditor();
    }
    ::testing::AssertionResult looks(const std::string& golden)
    {
        // Pending messages are handled first, so the picture shows the state after the last
        // change.
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(host->editor.m_hWnd, false);
        auto result = matchesGolden(picture, golden);
        // The picture belongs to the caller and is released on a match and on a mismatch alike,
        // which is why the result is kept in a variable first.
        DeleteObject(picture);
        return result;
    }
    CFormulaCore core;
    std::unique_ptr<EditorHost> host;
};

} // namespace

TEST(FormulaLexer, StylesEveryKindOfToken)
{
    CFormulaLexer lexer;
    // Words of set 0 are expected as functions (5) and words of set 1 as indicators (g). Matching
    // ignores case: the lower-case ma of the second text is a function too. The sets are given
    // once, so they must survive each SetText.
    lexer.SetKeywords(0, "MA CROSS");
    lexer.SetKeywords(1, "MACD");
    struct Case {
        const char* text;
        const char* styles; // one per byte: 0 blank, 1 comment, 4 number, 5 function, 7 string, a operator, b name, g indicator
    } cases[] = {
        {"A:MA(C,5);", "ba55aba4aa"},
        {"x:=ma(c,1.5)", "baa55aba444a"},
        {"{a}B", "111b"},
        {"'t' \"M.D#W\"", "77707777777"},
        {"MACD+.5", "gggga44"},
        {"中:1", "bba4"},
        {"{未完\n续}C", "111111111b"},
        {"{\x81}}C", "1111b"},        // a GBK trail byte '}' does not end the comment
        {"A\r\nB", "b00b"},
    };
    for (const Case& c : cases) {
        lexer.SetText(c.text);
        std::string expected = c.styles;
        for (char& s : expected)
            s = s == 'g' ? char('a' + 6) : s;
        EXPECT_EQ(styleText(lexer), expected) << c.text;
    }
}

TEST(FormulaLexer, AnEditRestylesWhatAFullRestyleGives)
{
    CFormulaLexer incremental, full;
    for (CFormulaLexer* lexer : {&incremental, &full})
        lexer->SetKeywords(0, "MA EMA REF CROSS");
    incremental.SetText(kSample);
    // The fixed seed makes the same 400 edits on every run, so a failing step can be repeated.
    std::mt19937 random(7);
    const char* pieces[] = {"{", "}", "\r\n", "MA(", "'", "涨", "1.5", ";", "X", ""};
    for (int step = 0; step < 400; ++step) {
        const size_t size = incremental.Text().size();
        // The place is any byte offset, the end included, so an edit may fall inside a double-byte
        // character or between CR and LF. Up to two bytes are replaced, cut short at the end of
        // the text; the empty piece makes the step a pure deletion, or no change when the length
        // is zero as well.
        const size_t at = random() % (size + 1);
        const size_t length = std::min<size_t>(random() % 3, size - at);
        incremental.Replace(at, length, pieces[random() % 10]);
        full.SetText(incremental.Text());
        ASSERT_EQ(styleText(incremental), styleText(full)) << "step " << step << ": " << incremental.Text();
        ASSERT_EQ(incremental.LineCount(), full.LineCount());
    }
    // A brace opened on the first line restyles the lines after it; closing it gives them back.
    incremental.SetText("A:C;\nB:O;\nD:H;");
    // The style of the last byte, two lines below the edit, shows how far the restyle reached.
    // With the brace in front, the first line and its break take offsets 0 to 5, so the closing
    // brace put in at 6 ends the comment at the start of the second line and the final ';' is an
    // operator again.
    incremental.Replace(0, 0, "{");
    EXPECT_EQ(incremental.Styles().back(), STYLE_FORMULA_COMMENT);
    incremental.Replace(6, 0, "}");
    EXPECT_EQ(incremental.Styles().back(), STYLE_FORMULA_OPERATOR);
}

TEST(FormulaEditor, TipsWrapAtTheWidthWithoutSplittingCharacters)
{
    // Every byte counts as 10 pixels, so the results need no font. At width 30 "abc" measures
    // exactly 30 and goes on; 'd' makes 40 and the line breaks after it, so the character that
    // passes the width stays on its line. "均" is 20 and "均线" 40, which breaks after the whole
    // second character. A text that ends there gets no trailing break, and empty lines are
    // dropped.
    const auto measure = [](const std::string& piece) { return int(piece.size()) * 10; };
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"abcdef", 30, "abcd\r\nef"},
        {"abcd", 30, "abcd"},
        {"ab\r\n\r\ncd", 30, "ab\r\ncd"},
        {"均线均线", 30, "均线\r\n均线"},
        {"abc", 100, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTipText(c.text, c.width, measure), c.wrapped) << c.text;
}

TEST_F(FormulaEditorTest, ColoursLineNumbersAndAnErrorMark)
{
    CScintillaEdit& editor = host->editor;
    // The margin is measured against the width of a digit in the line number style, so the check
    // does not depend on the font's size.
    const int nine = int(editor.SendMessage(MXE_TEXTWIDTH, STYLE_EDITOR_LINE_NUMBER, LPARAM("9")));
    EXPECT_EQ(int(editor.SendMessage(MXE_GETMARGINWIDTHN, 0, 0)), 3 * nine + 4)
        << "an empty document: three widths of 9 and 4 pixels";
    editor.SetText(kSample);
    EXPECT_EQ(editor.SendMessage(MXE_GETSTYLEAT, 0, 0), STYLE_FORMULA_COMMENT);
    EXPECT_EQ(editor.SendMessage(MXE_GETSTYLEAT, 18, 0), STYLE_FORMULA_FUNCTION) << "EMA";
    std::string text;
    editor.GetText(text);
    EXPECT_EQ(text, kSample);
    std::string range;
    editor.GetTextRange(range, 14, 17);
    EXPECT_EQ(range, "DIF");
    // The mark runs from DRAWTEXT to just past the ';' that ends its statement. A byte search is
    // enough for ';', since a GBK trail byte is never below 0x40.
    const size_t error = text.find("DRAWTEXT");
    editor.MarkError(int(error), int(text.find(';', error) + 1));
    EXPECT_TRUE(looks("editor_styles"));
}

TEST_F(FormulaEditorTest, TypedTextOffersCompletionsAndADwellShowsTheTip)
{
    CScintillaEdit& editor = host->editor;
    editor.SetText("X:");
    editor.SendMessage(MXE_GOTOPOS, 2, 0);
    // Injected keys go to the window with the focus, so it is set before typing.
    SetFocus(editor.m_hWnd);
    platform::injectText("a");
    platform::injectText("m");
    ASSERT_TRUE(runUntil([&] { return host->notifications.size() >= 2; }));
    // The position reported is the caret after the character: 'a' goes in at 2 and is reported at
    // 3. The host passes each of these notices to OnCharAdded, which is how the list comes to
    // open.
    EXPECT_EQ(host->notifications[0], (EditorHost::Notice{MXN_CHARADDED, 3, 'a'}));
    EXPECT_EQ(host->notifications[1], (EditorHost::Notice{MXN_CHARADDED, 4, 'm'}));
    EXPECT_TRUE(editor.SendMessage(MXE_AUTOCACTIVE, 0, 0)) << "AMOUNT begins with AM";
    EXPECT_TRUE(looks("editor_completion"));
    // Return takes the selected entry, which replaces the typed "am" instead of following it, and
    // adds no line break.
    platform::injectKeyPress(VK_RETURN);
    std::string text;
    ASSERT_TRUE(runUntil([&] {
        editor.GetText(text);
        return text == "X:AMOUNT";
    })) << text;

    // Typing with the tips switched off offers nothing; the tip on a name still shows.
    core.GetEditConfig()->SetDisplayFunTip(0);
    editor.InitEditor();
    editor.SetText("Y:MA(C,5);");
    editor.SendMessage(MXE_GOTOPOS, 10, 0);
    // The count taken here makes the wait end on the notice of this "A" and not on earlier ones.
    // The host records a notice and calls OnCharAdded in the same handler, so the list would be
    // open by the time it is checked.
    const size_t before = host->notifications.size();
    platform::injectText("A");
    ASSERT_TRUE(runUntil([&] { return host->notifications.size() > before; }));
    EXPECT_FALSE(editor.SendMessage(MXE_AUTOCACTIVE, 0, 0));

    editor.SetDwellTime(30);
    RECT placed;
    GetWindowRect(editor.m_hWnd, &placed);
    // A screen point past "Y:M" and so on the name MA: the margin, the 2 pixels before the text
    // and the measured width across, and 6 pixels down into the first line.
    const POINT ma = {placed.left + int(editor.SendMessage(MXE_GETMARGINWIDTHN, 0, 0)) + 2 +
                          int(editor.SendMessage(MXE_TEXTWIDTH, 0, LPARAM("Y:M"))),
                      placed.top + 6};
    platform::injectMouseMove(ma.x, ma.y);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_CALLTIPACTIVE, 0, 0) != 0; }))
        << host->notifications.back().code << " at " << host->notifications.back().position;
    EXPECT_TRUE(looks("editor_tip"));
    platform::injectMouseMove(ma.x + 40, ma.y + 40);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_CALLTIPACTIVE, 0, 0) == 0; }));
    // With the typing notices left out only the dwell ones remain. The mouse may rest more than
    // once, so just the first and the last are checked.
    std::vector<UINT> dwell;
    for (const auto& notice : host->notifications)
        if (notice.code != MXN_CHARADDED)
            dwell.push_back(notice.code);
    EXPECT_EQ(dwell.front(), UINT(MXN_DWELLSTART));
    EXPECT_EQ(dwell.back(), UINT(MXN_DWELLEND));
}

namespace {

std::string editorText(CScintillaEdit& editor)
{
    std::string text;
    editor.GetText(text);
    return text;
}

// Start and end of the selection as byte positions, the end being the position after the last
// selected byte.
std::pair<LRESULT, LRESULT> selection(CScintillaEdit& editor)
{
    return {editor.SendMessage(MXE_GETSELECTIONSTART, 0, 0), editor.SendMessage(MXE_GETSELECTIONEND, 0, 0)};
}

// Holds the modifier around the key press, then pumps the messages so that the effect can be
// checked as soon as this returns. Tests that call injectKeyPress directly have to pump for
// themselves.
void pressWith(int modifier, int key)
{
    platform::injectKey(modifier, true);
    platform::injectKeyPress(key);
    platform::injectKey(modifier, false);
    platform::pumpMessages();
}

// The client point of a byte position on the editor's first lines.
POINT clientPointOf(CScintillaEdit& editor, const std::string& line, size_t bytes, int row)
{
    // The point lies on the left edge of the character at that byte, which is why callers add a
    // pixel to x to be inside it. Scrolling is not taken into account, so it holds only while the
    // editor shows its top left corner, and the byte count must not split a double-byte character.
    const int left = int(editor.SendMessage(MXE_GETMARGINWIDTHN, 0, 0)) + 2;
    const int height = int(editor.SendMessage(MXE_TEXTHEIGHT, 0, 0));
    return {left + int(editor.SendMessage(MXE_TEXTWIDTH, 0, LPARAM(line.substr(0, bytes).c_str()))),
            row * height + height / 2};
}

// The picture with the frame: the scroll bars.
::testing::AssertionResult looksLike(HWND window, const std::string& golden)
{
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(window, true);
    auto result = matchesGolden(picture, golden);
    DeleteObject(picture);
    return result;
}

// Injected mouse input takes screen coordinates, while the double click messages sent straight to
// the editor take client ones.
POINT screenPoint(CScintillaEdit& editor, POINT client)
{
    ClientToScreen(editor.m_hWnd, &client);
    return client;
}

} // namespace

// The keys of a text editor, pressed for real: Ctrl+A and Delete clear a formula, Ctrl+Z and
// Ctrl+Y undo and redo it, typed characters undo as one, Shift with the arrows selects whole
// characters, and the clipboard takes and gives the GBK bytes (line breaks of any form pasted as
// the text's CR LF).
TEST_F(FormulaEditorTest, KeysSelectClearUndoAndUseTheClipboard)
{
    CScintillaEdit& editor = host->editor;
    const std::string sample = kSample;
    editor.SetText(sample.c_str());
    SetFocus(editor.m_hWnd);
    EXPECT_FALSE(editor.SendMessage(MXE_CANUNDO, 0, 0)) << "setting the text is no edit";

    pressWith(VK_CONTROL, 'A');
    EXPECT_EQ(selection(editor), std::make_pair(LRESULT(0), LRESULT(sample.size())));
    platform::injectKeyPress(VK_DELETE);
    platform::pumpMessages();
    EXPECT_EQ(editorText(editor), "");
    pressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(editorText(editor), sample);
    EXPECT_EQ(selection(editor), std::make_pair(LRESULT(0), LRESULT(sample.size())))
        << "undo selects as before the change";
    pressWith(VK_CONTROL, 'Y');
    EXPECT_EQ(editorText(editor), "");
    pressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(editorText(editor), sample);

    // Typing undoes as one change, up to the line break.
    editor.SendMessage(MXE_GOTOPOS, 0, 0);
    // Two undo steps result: the first takes back the line break, the second both digits together.
    platform::injectText("12");
    platform::injectKeyPress(VK_RETURN);
    platform::pumpMessages();
    EXPECT_EQ(editorText(editor), "12\r\n" + sample);
    pressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(editorText(editor), "12" + sample);
    pressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(editorText(editor), sample);

    // Shift with the arrows: a double-byte character is one step.
    const size_t chinese = sample.find("涨幅");
    editor.SendMessage(MXE_GOTOPOS, chinese, 0);
    platform::injectKey(VK_SHIFT, true);
    platform::injectKeyPress(VK_RIGHT);
    platform::injectKeyPress(VK_RIGHT);
    platform::injectKey(VK_SHIFT, false);
    platform::pumpMessages();
    // Two presses of Right cover four bytes, two for each character.
    EXPECT_EQ(selection(editor), std::make_pair(LRESULT(chinese), LRESULT(chinese + 4)));
    pressWith(VK_CONTROL, 'C');
    std::string copied;
    ASSERT_TRUE(platform::clipboardText(copied));
    EXPECT_EQ(copied, "涨幅");
    // Ctrl+End also drops the selection, so the paste appends instead of replacing the copied
    // characters.
    pressWith(VK_CONTROL, VK_END);
    pressWith(VK_CONTROL, 'V');
    EXPECT_EQ(editorText(editor), sample + "涨幅");
    pressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(editorText(editor), sample);

    // Cut takes the selection to the clipboard; a paste of lines of other breaks.
    editor.SendMessage(MXE_SETSEL, 0, 12);
    pressWith(VK_CONTROL, 'X');
    ASSERT_TRUE(platform::clipboardText(copied));
    EXPECT_EQ(copied, sample.substr(0, 12));
    EXPECT_EQ(editorText(editor), sample.substr(12));
    // One line ends in LF, one in CR and one in CR LF. Each must come out as a single CR LF, the
    // last without being doubled.
    platform::setClipboardText("A:1;\nB:2;\rC:3;\r\n");
    editor.SendMessage(MXE_SETSEL, 0, 0);
    editor.SendMessage(WM_PASTE, 0, 0);
    EXPECT_EQ(editorText(editor), "A:1;\r\nB:2;\r\nC:3;\r\n" + sample.substr(12));

    // Read only: copying works, nothing changes the text.
    editor.SetReadOnly(TRUE);
    // The selection has to outlast the refused cut, undo and delete, since the copy after them
    // takes it. Undo is refused although there are earlier changes to take back.
    editor.SendMessage(MXE_SETSEL, 0, 4);
    pressWith(VK_CONTROL, 'X');
    pressWith(VK_CONTROL, 'Z');
    platform::injectKeyPress(VK_DELETE);
    pressWith(VK_CONTROL, 'C');
    EXPECT_EQ(editorText(editor), "A:1;\r\nB:2;\r\nC:3;\r\n" + sample.substr(12));
    ASSERT_TRUE(platform::clipboardText(copied));
    EXPECT_EQ(copied, "A:1;");
}

// The mouse: a drag selects from the press to the release, a double click selects the word
// under it (a Chinese name whole), and the wheel scrolls three lines a notch with the
// scroll bar following; the caret keys scroll a long line sideways.
TEST(FormulaEditorMouse, DragDoubleClickWheelAndScrollBars)
{
    CFormulaCore core;
    EditorHost host(WS_VSCROLL | WS_HSCROLL);
    CScintillaEdit& editor = host.editor;
    editor.SetFormulaService(&core);
    editor.InitEditor();
    std::string text = "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\n涨幅:=(C-REF(C,1))/REF(C,1)*100;";
    for (int i = 0; i < 40; ++i)
        text += "\r\nL" + std::to_string(i) + ":MA(C," + std::to_string(i + 2) + ");";
    editor.SetText(text.c_str());
    SetFocus(editor.m_hWnd);
    platform::pumpMessages();

    const std::string first = "DIF:EMA(CLOSE,SHORT)";
    POINT from = screenPoint(editor, clientPointOf(editor, first, 4, 0));
    POINT to = screenPoint(editor, clientPointOf(editor, first, 13, 0));
    // The move between press and release is what makes this a drag; the button goes up at the same
    // point the move reached.
    platform::injectMouseButton(platform::MouseButton::Left, true, from.x + 1, from.y);
    platform::injectMouseMove(to.x + 1, to.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, to.x + 1, to.y);
    platform::pumpMessages();
    EXPECT_EQ(selection(editor), std::make_pair(LRESULT(4), LRESULT(13))) << "EMA(CLOSE";

    POINT word = clientPointOf(editor, first, 16, 0); // inside SHORT
    // Sent as a message, the double click does not depend on the timing between two real clicks.
    editor.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(word.x + 1, word.y));
    EXPECT_EQ(selection(editor), std::make_pair(LRESULT(14), LRESULT(19))) << "SHORT";
    const std::string second = "涨幅:=";
    POINT name = clientPointOf(editor, second, 2, 1); // inside 涨幅
    editor.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(name.x + 1, name.y));
    const LRESULT line = LRESULT(text.find("涨幅"));
    EXPECT_EQ(selection(editor), std::make_pair(line, line + 4)) << "涨幅";

    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(editor.m_hWnd, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 0);
    EXPECT_GT(info.nMax, 40);
    POINT middle = screenPoint(editor, {100, 60});
    platform::injectMouseWheel(-WHEEL_DELTA, middle.x, middle.y);
    platform::pumpMessages();
    EXPECT_EQ(editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0), 3);
    platform::injectMouseWheel(-2 * WHEEL_DELTA, middle.x, middle.y);
    platform::pumpMessages();
    EXPECT_EQ(editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0), 9);
    ASSERT_TRUE(GetScrollInfo(editor.m_hWnd, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 9);
    EXPECT_TRUE(looksLike(editor.m_hWnd, "editor_scrolled"));
    platform::injectMouseWheel(5 * WHEEL_DELTA, middle.x, middle.y);
    platform::pumpMessages();
    EXPECT_EQ(editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0), 0) << "not above the first line";
    editor.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0), 5);
    editor.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0), 0);

    // A line longer than the window: End scrolls it into view, Home back.
    const std::string longLine = "LONG:" + std::string(120, 'C') + ";";
    editor.SetText(longLine.c_str());
    editor.SendMessage(MXE_GOTOPOS, 0, 0);
    platform::injectKeyPress(VK_END);
    platform::pumpMessages();
    const LRESULT offset = editor.SendMessage(MXE_GETXOFFSET, 0, 0);
    RECT client;
    GetClientRect(editor.m_hWnd, &client);
    // The caret stands after the last character, so its distance from the start of the line is the
    // width of the whole line; less the sideways offset it must fall within the window.
    const LRESULT caretX = editor.SendMessage(MXE_TEXTWIDTH, 0, LPARAM(longLine.c_str()));
    EXPECT_GT(offset, 0);
    EXPECT_LE(caretX - offset, client.right) << "the caret shows";
    // The horizontal bar counts in the same unit as the offset, so the two are equal.
    ASSERT_TRUE(GetScrollInfo(editor.m_hWnd, SB_HORZ, &info));
    EXPECT_EQ(info.nPos, offset);
    platform::injectKeyPress(VK_HOME);
    platform::pumpMessages();
    EXPECT_EQ(editor.SendMessage(MXE_GETXOFFSET, 0, 0), 0);
}
