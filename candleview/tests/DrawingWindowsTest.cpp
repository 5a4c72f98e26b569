// The windows of the drawing tools: the palette (cells, grey states, tips, clicks), the
// property and line-width dialogs, the in-place text editor, the cursors and the objects'
// default colour. Input is injected as a user's; pictures are compared with goldens.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ChartColors.h"
#include "DialogDrawTool.h"
#include "DrawingCursors.h"
#include "DrawingFakes.h"
#include "GoldenImage.h"
#include "GraphController.h"
#include "GraphRecords.h"
#include "GraphTools.h"
#include "ObjectDialogs.h"
#include "PaletteLanguage.h"
#include "StringEdit.h"
#include "TestPaths.h"
#include "lang/ILexipack.h"
#include "platform/headless.h"
#include "platform/image.h"

using namespace drawing;
using drawingtest::FakeChart;
using drawingtest::FakeStore;
using drawingtest::PaletteLanguage;
using quorvin_test::matchesGolden;

namespace {

// The chart's window: a plain top-level window the editor opens in.
HWND makeHost()
{
    // Each test's SetUp calls makeHost, but a window class name can be registered just once per
    // process, so the flag skips RegisterClass from the second test on.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DrawingWindowsTestHost";
        RegisterClass(&wc);
        registered = true;
    }
    // WS_POPUP without a border or caption leaves no frame, so client point (0, 0) is screen point
    // (100, 100) and the client area is the full 400 x 320. The caller owns the window; TearDown
    // destroys it.
    HWND host = CreateWindowEx(0, "DrawingWindowsTestHost", "chart", WS_POPUP | WS_VISIBLE, 100, 100, 400, 320,
                               nullptr, nullptr, nullptr, nullptr);
    return host;
}

// What the input method hands over: UTF-8.
std::string typed(const char8_t* text)
{
    // In C++20 a u8 literal is made of char8_t, which does not convert to char. Reading the same
    // bytes through const char* is allowed, and the returned string is a copy up to the
    // terminating zero.
    return reinterpret_cast<const char*>(text);
}

// The point is taken by value, so ClientToScreen overwrites the local copy and the caller's point
// stays in client coordinates.
POINT screenOf(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    return client;
}

// Cells count from 1 and the result is in the palette's client coordinates. It has to go through
// screenOf before it can be injected as mouse input.
POINT cellCentre(int cell)
{
    const RECT r = CDialogDrawTool::CellRect(cell);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Gives each test a fake chart with a real window, an empty store and a language. Controllers,
// palettes and dialogs are locals of the test body, so they are gone before TearDown runs and
// before these members are destroyed; the pointers they hold to chart, store and language stay
// valid throughout.
class DrawingWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The records are shared by the whole process. Without the reset, numbers and objects of
        // an earlier test would show up in the first controller built here.
        SharedGraphRecords::Instance().Reset();
        chart.window = makeHost();
    }
    void TearDown() override
    {
        // Destroying the chart's window also destroys its child windows, such as a text editor
        // left open by a test that stopped early.
        DestroyWindow(chart.window);
        SharedGraphRecords::Instance().Reset();
    }
    // Calls the controller directly in chart coordinates, so no message pump is needed for it.
    // With from equal to to it amounts to a click, which is how the tests below place a level line
    // (tool 1) and a text (tool 15).
    static void drag(CGraphController& c, POINT from, POINT to)
    {
        c.MouseDown(MK_LBUTTON, from.x, from.y);
        c.MouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        c.MouseMove(to.x, to.y);
        c.MouseUp(to.x, to.y);
    }
    // Paints through PaintTo into a fresh bitmap instead of reading the window's pixels, so the
    // result does not depend on what is on screen. The caller must delete the bitmap.
    HBITMAP paletteSnapshot(CDialogDrawTool& palette)
    {
        RECT client{};
        palette.GetClientRect(&client);
        return quorvin_test::paintCase(client.right, client.bottom, [&](HDC dc) { palette.PaintTo(dc, client); });
    }
    void clickCell(CDialogDrawTool& palette, int cell)
    {
        // The position is worked out from the window at each click, so the palette may stand
        // anywhere, but it must be visible to receive the input.
        const POINT at = screenOf(palette.m_hWnd, cellCentre(cell));
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        // Injected input waits in the queue; the palette's handlers run during this pump, so
        // callers can check the outcome as soon as clickCell returns.
        platform::pumpMessages();
    }
    FakeChart chart;
    FakeStore store;
    PaletteLanguage language;
};

} // namespace

TEST_F(DrawingWindowsTest, PaletteCellsGreyUntilTheyCanActAndFollowTheController)
{
    // Declared before the palette, so it is destroyed after it: the palette keeps a pointer to the
    // controller.
    CGraphController controller(&chart, &store);
    CDialogDrawTool palette(&language);
    ASSERT_TRUE(palette.CreatePalette(nullptr));
    palette.SetController(&controller);
    // The host window covers x 100 to 500. At x 600 the palette lies clear of it, and clicks meant
    // for a cell cannot land on the chart. The two zeros are ignored because of SWP_NOSIZE.
    palette.SetWindowPos(nullptr, 600, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    palette.ShowWindow(SW_SHOW);
    platform::pumpMessages();

    // The grid: four columns of 32 x 36 pixels; cell 23 is the pointer, 25 the save cell.
    EXPECT_EQ(CDialogDrawTool::CellAt({0, 0}), 1);
    EXPECT_EQ(CDialogDrawTool::CellAt({127, 35}), 4);
    // x 65 is in column 65 / 32 = 2 and y 181 in row 181 / 36 = 5, both from 0, so the cell is 5 *
    // 4 + 2 + 1 = 23.
    EXPECT_EQ(CDialogDrawTool::CellAt({65, 5 * 36 + 1}), 23);
    EXPECT_EQ(CDialogDrawTool::CellAt({0, 6 * 36}), 25);
    // Row 6, column 1 would be cell 26, but the last row holds a single cell.
    EXPECT_EQ(CDialogDrawTool::CellAt({33, 6 * 36}), -1) << "past the 25th cell";
    // x 128 is one pixel past the fourth column. Counted on without a column check, it would
    // wrongly come out as cell 5, the first of the next row.
    EXPECT_EQ(CDialogDrawTool::CellAt({128, 10}), -1);
    RECT client{};
    palette.GetClientRect(&client);
    EXPECT_GE(client.right, 128);
    // 25 cells in rows of four take seven rows, the last with one cell: 7 * 36 = 252 pixels.
    EXPECT_GE(client.bottom, 7 * 36) << "the last row is not cut";
    EXPECT_EQ(palette.TipCount(), 25);
    EXPECT_EQ(palette.TipText(19), "圆形");
    EXPECT_EQ(palette.TipText(23), "默认光标");

    // Nothing drawn: parallel, delete and save are grey and ignore clicks.
    HBITMAP empty = paletteSnapshot(palette);
    // DrawingPaletteSkinTest compares the window as rendered with this same golden, so a change to
    // the empty palette's look affects both tests.
    EXPECT_TRUE(matchesGolden(empty, "drawing_palette_empty"));
    DeleteObject(empty);
    clickCell(palette, CDialogDrawTool::kParallelCell);
    EXPECT_EQ(controller.ToolType(), 0);
    // Cells count from 1, so 0 means that no cell is chosen; it is not the pointer cell, which is
    // 23.
    EXPECT_EQ(palette.ChosenCell(), 0);

    // A segment chosen from the palette, drawn, and the palette back at the pointer.
    clickCell(palette, 4);
    EXPECT_EQ(controller.ToolType(), 4);
    EXPECT_EQ(palette.ChosenCell(), 4);
    drag(controller, {100, 100}, {200, 60});
    ASSERT_EQ(controller.Objects().size(), 1u);
    // The drag went to the controller and not through the palette, so the palette gets a chance to
    // handle what is pending before its state is read.
    platform::pumpMessages();
    // This picture is not compared. Taking it runs the palette's painting once with the object
    // present, before the chosen and enabled cells are read.
    HBITMAP drawn = paletteSnapshot(palette);
    EXPECT_EQ(palette.ChosenCell(), 0) << "one object per choice";
    EXPECT_TRUE(palette.CellEnabled(CDialogDrawTool::kParallelCell));
    EXPECT_TRUE(palette.CellEnabled(CDialogDrawTool::kDeleteCell));
    // The hover frame follows the mouse over enabled cells.
    const POINT over = screenOf(palette.m_hWnd, cellCentre(10));
    // The golden below includes the frame around cell 10, so the mouse has to be there before the
    // second snapshot is taken.
    platform::injectMouseMove(over.x, over.y);
    platform::pumpMessages();
    EXPECT_EQ(palette.HoverCell(), 10);
    // The variable owns one bitmap at a time; the first is freed before the second replaces it.
    DeleteObject(drawn);
    drawn = paletteSnapshot(palette);
    EXPECT_TRUE(matchesGolden(drawn, "drawing_palette_objects"));
    DeleteObject(drawn);

    // The parallel cell copies the segment; the pointer cell gives the tool up.
    clickCell(palette, CDialogDrawTool::kParallelCell);
    EXPECT_EQ(controller.ToolType(), 6);
    clickCell(palette, CDialogDrawTool::kPointerCell);
    // Most cells clicked here pass their own number on as the tool, as 4 does, but the pointer
    // cell 23 stands for tool 0.
    EXPECT_EQ(controller.ToolType(), 0);

    // Delete without a selection asks first; "no" keeps everything, "yes" deletes the security's.
    int asked = 0;
    bool answer = false;
    // Takes the place of a question to the user. It captures answer by reference, so setting it to
    // true further down changes the reply without installing the hook again.
    palette.confirmDeleteAll = [&] {
        ++asked;
        return answer;
    };
    clickCell(palette, CDialogDrawTool::kDeleteCell);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(controller.Objects().size(), 1u);
    answer = true;
    clickCell(palette, CDialogDrawTool::kDeleteCell);
    EXPECT_TRUE(controller.Objects().empty());
    // With the last object gone there is nothing to delete, and the cell is grey again.
    EXPECT_FALSE(palette.CellEnabled(CDialogDrawTool::kDeleteCell));

    // Return does nothing; Escape hides it (kept for the chart's next "drawline").
    palette.SetShown(1);
    // A dialog receives Return as the command IDOK and Escape as IDCANCEL, so sending these
    // commands stands for the two keys.
    palette.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(palette.IsWindowVisible());
    palette.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(palette.IsWindowVisible());
    EXPECT_EQ(palette.Shown(), 0);
    // Hidden but not destroyed: the handle remains valid and the same window can be shown again.
    EXPECT_TRUE(::IsWindow(palette.m_hWnd));
}

TEST_F(DrawingWindowsTest, PaletteCellsFollowTheShownSecurity)
{
    CGraphController controller(&chart, &store);
    CDialogDrawTool palette(&language);
    ASSERT_TRUE(palette.CreatePalette(nullptr));
    palette.SetController(&controller);
    // Lets the controller ask for the repaint itself, where the test above took snapshots to bring
    // the palette up to date.
    controller.paletteChanged = [&palette] { palette.Repaint(); };
    palette.ShowWindow(SW_SHOW);
    controller.SetTool(4);
    drag(controller, {100, 100}, {200, 60});
    ASSERT_EQ(controller.Objects().size(), 1u);
    platform::pumpMessages();
    // The cells must start out enabled, or finding them grey in the first step would prove
    // nothing.
    ASSERT_TRUE(palette.CellEnabled(CDialogDrawTool::kParallelCell));
    // A new memory DC holds a bitmap of one pixel. Selecting this 400 x 300 one gives the
    // controller a real surface to draw on.
    HBITMAP target = quorvin_test::paintCase(400, 300, [](HDC) {});
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    // The chart shows another security and paints; then the first one again.
    const CodeKey first = chart.security;
    // No object belongs to 600001, so both cells go grey although the controller still holds the
    // segment. Going back to the first security shows that the segment was hidden and not lost.
    const struct {
        CodeKey shown;
        bool parallel;
    } steps[] = {{CodeKey{1, 1, "600001"}, false}, {first, true}};
    for (const auto& step : steps) {
        chart.security = step.shown;
        // Assigning the field tells nobody; the controller picks up the new security when it
        // draws.
        controller.Draw(dc);
        platform::pumpMessages(); // the palette's own paint, nothing else asks it
        EXPECT_EQ(palette.CellEnabled(CDialogDrawTool::kParallelCell), step.parallel) << step.shown.code;
        EXPECT_EQ(palette.CellEnabled(CDialogDrawTool::kDeleteCell), step.parallel) << step.shown.code;
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    palette.DestroyWindow();
}

TEST_F(DrawingWindowsTest, PaletteMovesByItsCaption)
{
    // No controller is set: moving the window does not depend on one.
    CDialogDrawTool palette(&language);
    ASSERT_TRUE(palette.CreatePalette(nullptr));
    palette.SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    palette.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    RECT before{}, client{};
    palette.GetWindowRect(&before);
    palette.GetClientRect(&client);
    POINT top{0, 0};
    ::ClientToScreen(palette.m_hWnd, &top);
    const int y = (before.top + top.y) / 2; // in the caption, above the cells
    // If the window had no caption, both tops would be equal and the press would fall on a cell,
    // so the test stops here instead.
    ASSERT_LT(y, top.y);
    // Pressed near the caption's left end, dragged 50 pixels along it, released.
    platform::injectMouseButton(platform::MouseButton::Left, true, before.left + 10, y);
    // Two moves of 25 pixels make the 50 expected below. The release is injected before the pump
    // too, so that whatever follows the drag finds its end in the queue.
    platform::injectMouseMove(before.left + 35, y);
    platform::injectMouseMove(before.left + 60, y);
    platform::injectMouseButton(platform::MouseButton::Left, false, before.left + 60, y);
    platform::pumpMessages();
    RECT after{};
    palette.GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 50);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "moved, not sized";
    // A capture left behind would keep sending later mouse input to this window.
    EXPECT_EQ(::GetCapture(), nullptr);
    palette.DestroyWindow();
}

TEST_F(DrawingWindowsTest, PaletteWithoutLanguageStillChoosesTools)
{
    CGraphController controller(&chart, &store);
    CDialogDrawTool palette(nullptr);
    ASSERT_TRUE(palette.CreatePalette(nullptr));
    palette.SetController(&controller);
    palette.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    // The tip texts come from the language; with none there are no tips, against 25 in the first
    // test, yet the cells still answer clicks.
    EXPECT_EQ(palette.TipCount(), 0);
    clickCell(palette, 16);
    EXPECT_EQ(controller.ToolType(), 16);
}

TEST_F(DrawingWindowsTest, PropertyDialogRefusesATakenNameAndStoresScaledPrices)
{
    CGraphController controller(&chart, &store);
    controller.SetTool(4);
    drag(controller, {100, 100}, {200, 60});
    controller.SetTool(1);
    drag(controller, {150, 150}, {150, 150}); // a level line is placed by the click
    ASSERT_EQ(controller.Objects().size(), 2u);
    // Plain pointers into the controller's list. They hold because no object is added or removed
    // from here to the end of the test.
    CGraphBase* segment = controller.Objects().front().get();
    CGraphBase* level = controller.Objects().back().get();
    // Set directly on the object, without the check for taken names that the dialog makes.
    segment->SetName("压力");

    // The last case keeps the segment's own name: the check has to leave out the object being
    // edited, or no dialog could be confirmed without renaming.
    struct Case {
        CGraphBase* object;
        const char* name;
        bool accepted;
    } cases[] = {{level, "压力", false}, {level, "", true}, {level, "支撑", true}, {segment, "压力", true}};
    for (const Case& c : cases) {
        CDrawToolPropertyDlg dialog(&controller, c.object, &language, nullptr);
        // The values go in before the window is created, because the fields are filled from them
        // as it opens.
        dialog.m_values = controller.PropertiesOf(c.object);
        int warnings = 0;
        std::string warned;
        dialog.warn = [&](HWND, const std::string& text, const std::string&) {
            ++warnings;
            warned = text;
        };
        ASSERT_TRUE(dialog.CreateModeless());
        const bool one = c.object == level;
        // A level line has one anchor, so its second price cannot be edited; the segment's can.
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CDrawToolPropertyDlg::kPrice2Id)), one ? FALSE : TRUE);
        dialog.SetDlgItemText(CDrawToolPropertyDlg::kNameId, c.name);
        // SendMessage returns after the command is handled, so the warning count can be checked at
        // once without a pump.
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(warnings, c.accepted ? 0 : 1) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(warned, "名称已存在，请重新输入！");
        }
        dialog.DestroyWindow();
    }

    // 10.5 for a security of multiplier 1000 is 10500 chart units, shown back with five decimals.
    const double secondBefore = level->m_price2;
    ObjectProperties values = controller.PropertiesOf(level);
    EXPECT_FALSE(values.twoAnchors);
    // Prices in the properties are text in displayed units. ApplyProperties multiplies by the
    // security's 1000, and PropertiesOf divides again.
    values.price1 = "10.5";
    values.time1 = chart.times[20];
    controller.ApplyProperties(level, values);
    EXPECT_DOUBLE_EQ(level->m_price1, 10500);
    EXPECT_EQ(level->m_cell1, 20);
    EXPECT_DOUBLE_EQ(level->m_price2, secondBefore) << "a one-anchor object keeps its second value";
    EXPECT_EQ(controller.PropertiesOf(level).price1, "10.50000");

    // A date between bars takes the next bar; past the last bar the last one.
    values = controller.PropertiesOf(segment);
    ASSERT_TRUE(values.twoAnchors);
    // One less than bar 5's time lies after bar 4, so rounding down would give cell 4 where 5 is
    // expected.
    values.time1 = chart.times[5] - 1;
    // Times are written as digits, year first and milliseconds last, so 1000000000 adds one to the
    // day: 20240105150000000 becomes 20240106150000000.
    values.time2 = chart.times.back() + 1000000000LL;
    controller.ApplyProperties(segment, values);
    EXPECT_EQ(segment->m_cell1, 5);
    EXPECT_EQ(segment->m_cell2, 99);

    // The picture of the dialog filled from the segment (bars of real dates: a picker shows
    // today for a date that does not exist).
    values.time2 = chart.times[30];
    controller.ApplyProperties(segment, values);
    CDrawToolPropertyDlg dialog(&controller, segment, &language, nullptr);
    // Read from the object again instead of reusing values, whose first time is still one less
    // than bar 5's. The object answers with the time of the bar it was put on, which is what the
    // date field is checked against.
    dialog.m_values = controller.PropertiesOf(segment);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    SYSTEMTIME shown{};
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, CDrawToolPropertyDlg::kDate1Id), DTM_GETSYSTEMTIME, 0, LPARAM(&shown));
    EXPECT_EQ(BarTimeOf(shown, shown), chart.times[5]);
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, true);
    EXPECT_TRUE(matchesGolden(picture, "drawing_property_dialog"));
    DeleteObject(picture);
    dialog.DestroyWindow();
}

TEST_F(DrawingWindowsTest, LineWidthDialogOpensAtFourAndGivesTheChoice)
{
    CCHANGELINEPROPERTY dialog;
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    HWND list = ::GetDlgItem(dialog.m_hWnd, CCHANGELINEPROPERTY::kWidthListId);
    EXPECT_EQ(::SendMessage(list, CB_GETCOUNT, 0, 0), 5);
    // The selection index counts from 0, so entry 3 reads "4"; likewise entry 1, chosen below,
    // gives the width "2".
    EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), 3) << "\"4\" whatever the object's width";
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, true);
    EXPECT_TRUE(matchesGolden(picture, "drawing_width_dialog"));
    DeleteObject(picture);
    ::SendMessage(list, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the choice has to be read from the
    // list when IDOK arrives.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.m_width, "2");
    dialog.DestroyWindow();
}

TEST_F(DrawingWindowsTest, TextIsTypedInPlaceEndedByReturnAndEditedAgain)
{
    CGraphController c(&chart, &store);
    // A text left empty is discarded.
    c.SetTool(15);
    drag(c, {100, 100}, {100, 100});
    ASSERT_EQ(c.Objects().size(), 1u);
    // Valid while the text exists. Ending the edit with nothing typed deletes the object, so
    // EditedText is asked again afterwards and this pointer is left alone.
    CTextTool* text = c.EditedText();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->Editor(), nullptr);
    EXPECT_EQ(::GetParent(text->Editor()->m_hWnd), chart.window);
    // Injected keys go to the window with the focus; without it the typing below would miss the
    // editor.
    EXPECT_EQ(::GetFocus(), text->Editor()->m_hWnd);
    platform::injectKeyPress(VK_BACK); // the default text is selected: one key clears it
    platform::pumpMessages();
    platform::injectKeyPress(VK_RETURN);
    platform::pumpMessages();
    EXPECT_EQ(c.EditedText(), nullptr);
    EXPECT_TRUE(c.Objects().empty());
    // The discarded text leaves no record behind either.
    EXPECT_TRUE(store.graphs.empty());

    // Chinese typed in, ended by Return: the text is drawn and saved.
    c.SetTool(15);
    drag(c, {100, 100}, {100, 100});
    ASSERT_NE(c.EditedText(), nullptr);
    CStringEdit* edit = c.EditedText()->Editor();
    EXPECT_EQ(::GetFocus(), edit->m_hWnd);
    RECT before{};
    ::GetWindowRect(edit->m_hWnd, &before);
    // The default text is selected when the editor opens, so the first character replaces it and
    // the value below holds just what was typed.
    platform::injectText(typed(u8"支撑位在这一带附近"));
    platform::pumpMessages();
    RECT wider{};
    ::GetWindowRect(edit->m_hWnd, &wider);
    EXPECT_GT(wider.right - wider.left, before.right - before.left) << "the editor grows with the text";
    EXPECT_EQ(edit->GetValue(), "支撑位在这一带附近");
    // Nine characters were typed and six are taken back, leaving the first three. Each of them is
    // three bytes in UTF-8, so Backspace has to remove whole characters and not bytes.
    for (int i = 0; i < 6; ++i)
        platform::injectKeyPress(VK_BACK);
    platform::pumpMessages();
    RECT narrower{};
    ::GetWindowRect(edit->m_hWnd, &narrower);
    EXPECT_LT(narrower.right - narrower.left, wider.right - wider.left) << "and narrows back";
    platform::injectKeyPress(VK_RETURN);
    platform::pumpMessages();
    ASSERT_EQ(c.Objects().size(), 1u);
    EXPECT_EQ(c.Objects().front()->GetText(), "支撑位");
    ASSERT_EQ(store.graphs.size(), 1u);
    // Values 0 to 10 are the eleven that every record needs; the text follows them as the twelfth.
    EXPECT_EQ(store.graphs.front().paramValues[11], "支撑位");

    // Another chart reads it back and draws it.
    HDC dc = CreateCompatibleDC(nullptr);
    {
        // Reads the object from the saved records. The block ends its life before the text is
        // edited again, so during that edit c is the one controller holding it.
        CGraphController other(&chart, &store);
        ASSERT_EQ(other.Objects().size(), 1u);
        // Drawing is what measures the text and fills m_textRect, so the rectangle is read after
        // it.
        other.Draw(dc);
        const RECT shown = static_cast<CTextTool&>(*other.Objects().front()).m_textRect;
        EXPECT_GT(shown.right, shown.left) << "a saved text is drawn again";
    }
    // A double click opens the editor on the text again; a press on the chart ends it.
    c.Draw(dc);
    const RECT box = static_cast<CTextTool&>(*c.Objects().front()).m_textRect;
    ASSERT_GT(box.right, box.left);
    // One pixel inside the corner of the rectangle from the latest drawing, so the double click
    // hits the text.
    EXPECT_EQ(c.MouseDBDown(0, box.left + 1, box.top + 1), 1);
    ASSERT_NE(c.EditedText(), nullptr);
    EXPECT_EQ(c.EditedText()->Editor()->GetValue(), "支撑位");
    // End moves the caret behind the text and drops any selection, so the next characters are
    // added instead of replacing what is there.
    platform::injectKeyPress(VK_END);
    platform::injectText(typed(u8"上沿"));
    platform::pumpMessages();
    // Away from the text. The press is used up by ending the edit, which keeps what was typed, and
    // it answers 1 as handled.
    EXPECT_EQ(c.MouseDown(MK_LBUTTON, 300, 200), 1);
    EXPECT_EQ(c.EditedText(), nullptr);
    EXPECT_EQ(c.Objects().front()->GetText(), "支撑位上沿");
    // Emptied on a second edit, the object goes.
    c.Draw(dc);
    // The text has grown since box was taken, so its rectangle is read anew after the redraw.
    const RECT again = static_cast<CTextTool&>(*c.Objects().front()).m_textRect;
    EXPECT_EQ(c.MouseDBDown(0, again.left + 1, again.top + 1), 1);
    c.EditedText()->Editor()->SetValue("");
    // Tab given to the controller ends the edit as Return does in the editor. The text is empty by
    // then, so the object and its record both go.
    EXPECT_EQ(c.OnKey(VK_TAB, 1, 0), 1);
    EXPECT_TRUE(c.Objects().empty());
    EXPECT_TRUE(store.graphs.empty());
    DeleteDC(dc);
}

TEST_F(DrawingWindowsTest, EditorIsYellowOnBlackAndNeverShrinksBelowFifty)
{
    CStringEdit edit;
    // The rectangle runs from x 10 to 40, so the editor starts 30 pixels wide, already under the
    // limit of 50.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 40, 30}, CWnd::FromHandle(chart.window),
                            CTextTool::kEditorId));
    HDC dc = CreateCompatibleDC(nullptr);
    // Called directly, as it would be when the control is about to paint: it sets the colours on
    // the DC and returns the brush for the background.
    HBRUSH brush = edit.CtlColor(CDC::FromHandle(dc), 1);
    // A COLORREF is laid out as 0x00BBGGRR, so 0x00FFFF is full green and red, which is yellow.
    EXPECT_EQ(GetTextColor(dc), COLORREF(0x00FFFF));
    EXPECT_EQ(GetBkColor(dc), COLORREF(0x000000));
    LOGBRUSH info{};
    GetObject(brush, sizeof info, &info);
    EXPECT_EQ(info.lbColor, COLORREF(0));
    DeleteDC(dc);
    // 30 pixels wide: an empty text (20 wanted) never narrows a window of 50 or less.
    edit.SetValue("");
    // The resizing happens in this handler. Calling it by hand tests the width rule without
    // typing.
    edit.OnEnChange();
    RECT r{};
    edit.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 30);
    // TRUE says that the cursor has been set, which keeps default handling from replacing it.
    EXPECT_TRUE(edit.OnSetCursor(&edit, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), DrawingCursor(kCursorMove));
}

TEST_F(DrawingWindowsTest, CursorsFollowTheToolAndTheObjectUnderTheMouse)
{
    LoadDrawingCursors(&language); // no cursors there: the system's of the same meaning
    CGraphController c(&chart, &store);
    EXPECT_EQ(c.CursorAt(100, 100), nullptr) << "the chart keeps its own cursor on empty space";
    // The table asks for its cursors while it is built, so it has to come after
    // LoadDrawingCursors.
    struct Case {
        int tool;
        HCURSOR cursor;
    } cases[] = {{4, DrawingCursor(kCursorDraw)},
                 {15, LoadCursor(nullptr, IDC_IBEAM)},
                 {20, DrawingCursor(kCursorUpArrow)},
                 {21, DrawingCursor(kCursorDownArrow)}};
    for (const Case& k : cases) {
        c.SetTool(k.tool);
        EXPECT_EQ(c.CursorAt(100, 100), k.cursor) << "tool " << k.tool;
        EXPECT_EQ(c.CursorAt(500, 100), nullptr) << "outside the chart";
    }
    // Finishing the drag also returns the controller to the pointer, so the cursors below come
    // from the object under the mouse and not from a chosen tool.
    c.SetTool(4);
    drag(c, {100, 100}, {200, 100});
    // One pixel below the line at y 100, within the hit band of four pixels to each side.
    EXPECT_EQ(c.CursorAt(150, 101), DrawingCursor(kCursorMove));
    c.SelectObjectAt(150, 101);
    const RECT handle = c.Objects().front()->m_handle2;
    EXPECT_EQ(c.CursorAt((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2),
              DrawingCursor(kCursorAnchor));
    // If both names led to the same cursor, the two checks above would pass without telling the
    // body from the anchor.
    EXPECT_NE(DrawingCursor(kCursorMove), DrawingCursor(kCursorAnchor));
}

TEST_F(DrawingWindowsTest, NewObjectsTakeTheChartsSecondExtraColour)
{
    // No colour table: white and a solid pen.
    ReleaseChartColorTable();
    {
        // The colours are taken when the object is built, so the state of the colour table must be
        // settled before each of the two constructions.
        CSegment plain(nullptr, &chart, 1);
        EXPECT_EQ(plain.m_color, COLORREF(0xFFFFFF));
        EXPECT_EQ(plain.m_penStyle, 0);
        EXPECT_EQ(plain.m_penWidth, 2);
    }
    InitChartColorTable(nullptr, nullptr, nullptr);
    // Extra colours count from 0, so the second is entry 1. The assertion guards the pointer used
    // next.
    ASSERT_GT(GetExtraColorCount(), 1);
    // Points into the table shared by the process: a change through it reaches objects built
    // afterwards, and the pointer must not be used once the table is released.
    ColorProperty* second = GetColorPropertyAt(1);
    const COLORREF saved = second->colour;
    const int savedStyle = second->penStyle;
    second->colour = RGB(12, 34, 56);
    second->penStyle = PS_DOT;
    {
        CSegment coloured(nullptr, &chart, 2);
        EXPECT_EQ(coloured.m_color, RGB(12, 34, 56));
        EXPECT_EQ(coloured.m_penStyle, PS_DOT);
    }
    // Put back before the release, while the pointer is still good, so that the test's colour does
    // not carry over.
    second->colour = saved;
    second->penStyle = savedStyle;
    ReleaseChartColorTable();
}
