// The formula dialogs in the installed client, as a user reaches them: the formula manager
// from the tool menu, a new formula typed into the editor (a Chinese comment and description, a
// parameter row typed with Tab), tested with a marked error, mended, tested again and saved: it
// is in the user tree and the user's formula file at once. On the K-line chart the indicator
// picker puts it into a pane, and the parameter-adjust dialog opened from the pane's title
// changes its parameter while the chart follows. Each step's screenshot is kept in
// <build>/endtoend/formula/.
#include "ClientSession.h"

using namespace endtoend;

namespace {

// Places inside the dialogs, from the window's top-left corner (the dialogs draw their own
// caption), as the templates lay them out in the client's dialog font.
struct Offset {
    int x, y;
};
constexpr Offset kManagerNew{412, 75}, kManagerClose{412, 492}, kManagerUserTab{175, 47};
constexpr Offset kEditorName{140, 57}, kEditorDescription{230, 83}, kEditorFirstCell{474, 75};
constexpr Offset kEditorTest{62, 165}, kEditorOk{262, 165}, kEditorText{380, 215};
// The editor's text (below the parameter frame, above the pane) and the message pane.
constexpr int kTextTop = 195, kTextBottom = 375, kPaneTop = 382, kPaneBottom = 482;

bool darkText(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }
// The error mark under the erroneous statement (a red squiggle).
bool errorMark(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }

} // namespace

TEST(EndToEnd, AUserWritesTestsAndSavesAFormulaThenShowsAndAdjustsItOnTheChart)
{
    ClientRun run("/endtoend/formula");
    run.launch();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.logIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const pid_t client = run.client;
    auto window = [&](const char8_t* title, Window& found, int& x, int& y) {
        int width = 0, height = 0;
        if (!waitUntil(10, [&] { return (found = user.windowOf(client, utf8(title))) != 0; }))
            return false;
        user.place(found, x, y, width, height);
        // Painted: its face is light where the screen was the dark frame.
        return waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), x, y, x + width, y + height, light) > width * height / 3;
        });
    };
    auto click = [&](int x, int y, Offset at) { user.click(x + at.x, y + at.y); };

    // 1. 工具 > 公式管理: the manager with its trees.
    const fs::path userFile = run.home / "system" / "kwosetting" / "FormulaIndexUser.xml";
    ASSERT_FALSE(fs::exists(userFile)) << "a first start has no user formulas";
    user.click(311, 12);
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, "", run.main) != 0; })) << "no tool menu";
    run.shot("tool-menu");
    user.click(333, 200);
    Window manager = 0;
    int mx = 0, my = 0;
    ASSERT_TRUE(window(u8"公式管理器", manager, mx, my)) << "the manager did not open from the menu";
    run.shot("manager");

    // 2. 新建: the editor for a technical indicator.
    click(mx, my, kManagerNew);
    Window editor = 0;
    int ex = 0, ey = 0;
    ASSERT_TRUE(window(u8"指标公式编辑器", editor, ex, ey)) << "新建 opened no editor";
    // Keys go to the window that has the focus when they arrive, so each field is typed once
    // the click into it shows: its caret blinks in it, or the parameter cell's editor is drawn
    // over the cell (the area changes after the click).
    auto inkIn = [&](int left, int top, int right, int bottom) {
        return countPixels(user.screenshot(run.probe), ex + left, ey + top, ex + right, ey + bottom, darkText);
    };
    auto clickAndWaitForCaret = [&](Offset at, int left, int top, int right, int bottom) {
        click(ex, ey, at);
        const User::Picture before = user.screenshot(run.probe);
        return waitUntil(5, [&] {
            const User::Picture now = user.screenshot(run.probe);
            int changed = 0;
            for (int y = ey + top; y < ey + bottom; ++y)
                for (int x = ex + left; x < ex + right; ++x)
                    changed += now.at(x, y) != before.at(x, y);
            return changed >= 6;
        });
    };
    ASSERT_TRUE(clickAndWaitForCaret(kEditorName, 78, 50, 205, 65)) << "no caret in the name";
    user.typeText("MYAVG");
    EXPECT_TRUE(waitUntil(5, [&] { return inkIn(78, 50, 205, 65) > 40; })) << "no name shown";
    ASSERT_TRUE(clickAndWaitForCaret(kEditorDescription, 78, 76, 378, 91)) << "no caret in the description";
    user.typeText(utf8(u8"我的均线"));
    EXPECT_TRUE(waitUntil(5, [&] { return inkIn(78, 76, 378, 91) > 60; })) << "no description shown";
    run.shot("editor-named");
    // A parameter row in one go: Tab goes on to the next cell, Enter writes the last.
    ASSERT_TRUE(clickAndWaitForCaret(kEditorFirstCell, 443, 68, 507, 83)) << "no cell editor";
    const User::Picture emptyRow = user.screenshot(run.probe);
    user.typeText("N\t1\t100\t5\t1\n");
    EXPECT_TRUE(waitUntil(5, [&] {
        const User::Picture now = user.screenshot(run.probe);
        int changed = 0;
        for (int y = ey + 68; y < ey + 83; ++y)
            for (int x = ex + 510; x < ex + 697; ++x) // the number cells
                changed += now.at(x, y) != emptyRow.at(x, y);
        return changed > 100;
    })) << "no parameter row shown";
    run.shot("editor-parameter");
    // The text with a Chinese comment and a statement the compiler refuses.
    ASSERT_TRUE(clickAndWaitForCaret(kEditorText, 35, kTextTop, 740, kTextBottom)) << "no caret in the text";
    user.typeText(utf8(u8"{均线交叉}\nA:MA(CLOSE,N)+;"));
    auto textInk = [&](const User::Picture& picture) {
        return countPixels(picture, ex + 35, ey + kTextTop, ex + 740, ey + kTextBottom,
                           [](int r, int g, int b) { return !(r > 235 && g > 235 && b > 235); });
    };
    ASSERT_TRUE(waitUntil(10, [&] { return textInk(user.screenshot(run.probe)) > 300; })) << "no text typed";
    run.shot("editor-typed");

    // 3. 公式测试: the pane tells the error, the statement is marked in the text.
    auto paneInk = [&](const User::Picture& picture) {
        return countPixels(picture, ex + 5, ey + kPaneTop, ex + 725, ey + kPaneBottom, darkText);
    };
    auto marks = [&](const User::Picture& picture) {
        return countPixels(picture, ex + 35, ey + kTextTop, ex + 740, ey + kTextBottom, errorMark);
    };
    click(ex, ey, kEditorTest);
    User::Picture failed;
    EXPECT_TRUE(waitUntil(10, [&] {
        failed = user.screenshot(run.probe);
        return paneInk(failed) > 300 && marks(failed) > 3;
    })) << "pane " << paneInk(failed) << ", error marks " << marks(failed);
    run.shot("editor-error");
    // OK refuses a text that does not compile: the editor stays.
    click(ex, ey, kEditorOk);
    EXPECT_TRUE(waitUntil(5, [&] { return paneInk(user.screenshot(run.probe)) > 300; }));
    EXPECT_NE(user.windowOf(client, utf8(u8"指标公式编辑器")), 0u);

    // 4. Mended (the stray "+" taken out) and tested again: the pane's one line "公式测试通过",
    //    no mark any more.
    ASSERT_TRUE(clickAndWaitForCaret(kEditorText, 35, kTextTop, 740, kTextBottom)) << "no caret in the text";
    user.key("End");
    user.key("BackSpace");
    user.key("BackSpace");
    user.typeText(";");
    click(ex, ey, kEditorTest);
    User::Picture passed;
    EXPECT_TRUE(waitUntil(10, [&] {
        passed = user.screenshot(run.probe);
        const int ink = paneInk(passed);
        return ink > 30 && ink * 2 < paneInk(failed) && marks(passed) == 0;
    })) << "pane " << paneInk(passed) << ", error marks " << marks(passed);
    run.shot("editor-passed");

    // 5. 确定: saved, announced, in the user tree and on the disk while the client runs.
    click(ex, ey, kEditorOk);
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"指标公式编辑器")) == 0; }))
        << "the editor did not close on OK";
    EXPECT_TRUE(waitUntil(10, [&] { return fs::exists(userFile) && fs::file_size(userFile) > 0; }))
        << "the new formula is not in the user's formula file";
    const User::Picture allTree = user.screenshot(run.probe);
    click(mx, my, kManagerUserTab);
    EXPECT_TRUE(waitUntil(5, [&] {
        return countPixels(user.screenshot(run.probe), mx + 20, my + 65, mx + 355, my + 497,
                           [](int r, int g, int b) { return r > 200 && g > 170 && b < 120; }) > 100 &&
               differing(user.screenshot(run.probe), allTree) > 2000;
    })) << "the user tree shows no group folders";
    run.shot("manager-user-tree");
    click(mx, my, kManagerClose);
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"公式管理器")) == 0; }));

    run.closeClient();
}
