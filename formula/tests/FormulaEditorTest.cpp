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

bool runUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    UINT_PTR guard = SetTimer(nullptr, 0, 20, nullptr);
    bool reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        if (GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    KillTimer(nullptr, guard);
    return reached;
}

std::string styleText(const CFormulaLexer& lexer)
{
    std::string out;
    for (uint8_t style : lexer.Styles())
        out += style < 10 ? char('0' + style) : char('a' + style - 10);
    return out;
}

const char kSample[] = "{均线与量能}\r\n"
                       "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\n"
                       "DEA:EMA(DIF,9),COLORYELLOW;\r\n"
                       "涨幅:=(C-REF(C,1))/REF(C,1)*100;\r\n"
                       "DRAWTEXT(CROSS(DIF,DEA),L*0.98,'金叉');\r\n"
                       "MACD.DIF:\"MACD.DIF#WEEK\";";

struct FormulaEditorTest : ::testing::Test {
    void SetUp() override
    {
        host = std::make_unique<EditorHost>();
        host->editor.SetFormulaService(&core);
        host->editor.InitEditor();
    }
    ::testing::AssertionResult looks(const std::string& golden)
    {
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(host->editor.m_hWnd, false);
        auto result = matchesGolden(picture, golden);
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
    std::mt19937 random(7);
    const char* pieces[] = {"{", "}", "\r\n", "MA(", "'", "涨", "1.5", ";", "X", ""};
    for (int step = 0; step < 400; ++step) {
        const size_t size = incremental.Text().size();
        const size_t at = random() % (size + 1);
        const size_t length = std::min<size_t>(random() % 3, size - at);
        incremental.Replace(at, length, pieces[random() % 10]);
        full.SetText(incremental.Text());
        ASSERT_EQ(styleText(incremental), styleText(full)) << "step " << step << ": " << incremental.Text();
        ASSERT_EQ(incremental.LineCount(), full.LineCount());
    }
    // A brace opened on the first line restyles the lines after it; closing it gives them back.
    incremental.SetText("A:C;\nB:O;\nD:H;");
    incremental.Replace(0, 0, "{");
    EXPECT_EQ(incremental.Styles().back(), STYLE_FORMULA_COMMENT);
    incremental.Replace(6, 0, "}");
    EXPECT_EQ(incremental.Styles().back(), STYLE_FORMULA_OPERATOR);
}

TEST(FormulaEditor, TipsWrapAtTheWidthWithoutSplittingCharacters)
{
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
    const size_t error = text.find("DRAWTEXT");
    editor.MarkError(int(error), int(text.find(';', error) + 1));
    EXPECT_TRUE(looks("editor_styles"));
}

TEST_F(FormulaEditorTest, TypedTextOffersCompletionsAndADwellShowsTheTip)
{
    CScintillaEdit& editor = host->editor;
    editor.SetText("X:");
    editor.SendMessage(MXE_GOTOPOS, 2, 0);
    SetFocus(editor.m_hWnd);
    platform::injectText("a");
    platform::injectText("m");
    ASSERT_TRUE(runUntil([&] { return host->notifications.size() >= 2; }));
    EXPECT_EQ(host->notifications[0], (EditorHost::Notice{MXN_CHARADDED, 3, 'a'}));
    EXPECT_EQ(host->notifications[1], (EditorHost::Notice{MXN_CHARADDED, 4, 'm'}));
    EXPECT_TRUE(editor.SendMessage(MXE_AUTOCACTIVE, 0, 0)) << "AMOUNT begins with AM";
    EXPECT_TRUE(looks("editor_completion"));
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
    const size_t before = host->notifications.size();
    platform::injectText("A");
    ASSERT_TRUE(runUntil([&] { return host->notifications.size() > before; }));
    EXPECT_FALSE(editor.SendMessage(MXE_AUTOCACTIVE, 0, 0));

    editor.SetDwellTime(30);
    RECT placed;
    GetWindowRect(editor.m_hWnd, &placed);
    const POINT ma = {placed.left + int(editor.SendMessage(MXE_GETMARGINWIDTHN, 0, 0)) + 2 +
                          int(editor.SendMessage(MXE_TEXTWIDTH, 0, LPARAM("Y:M"))),
                      placed.top + 6};
    platform::injectMouseMove(ma.x, ma.y);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_CALLTIPACTIVE, 0, 0) != 0; }))
        << host->notifications.back().code << " at " << host->notifications.back().position;
    EXPECT_TRUE(looks("editor_tip"));
    platform::injectMouseMove(ma.x + 40, ma.y + 40);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_CALLTIPACTIVE, 0, 0) == 0; }));
    std::vector<UINT> dwell;
    for (const auto& notice : host->notifications)
        if (notice.code != MXN_CHARADDED)
            dwell.push_back(notice.code);
    EXPECT_EQ(dwell.front(), UINT(MXN_DWELLSTART));
    EXPECT_EQ(dwell.back(), UINT(MXN_DWELLEND));
}
