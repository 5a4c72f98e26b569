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
constexpr Offset kManagerNew{412, 75}, kManagerModify{412, 107}, kManagerClose{412, 492}, kManagerUserTab{175, 47};
// The user tree's group 其它类型 (technical indicators' last group, the tree scrolled to the top).
constexpr Offset kManagerOtherGroup{102, 378}, kManagerOtherExpander{47, 380};
constexpr Offset kEditorName{140, 57}, kEditorDescription{230, 83}, kEditorFirstCell{474, 75};
constexpr Offset kEditorTest{62, 165}, kEditorOk{262, 165}, kEditorCancel{347, 165}, kEditorText{380, 215};
constexpr Offset kEditorProtect{224, 57}, kEditorPassword{332, 57};
constexpr Offset kPickerOtherGroup{96, 369}, kPickerOk{391, 363};
constexpr Offset kAdjustSpinUp{76, 47}, kAdjustClose{371, 272};
// The editor's text (below the parameter frame, above the pane) and the message pane.
constexpr int kTextTop = 195, kTextBottom = 375, kPaneTop = 382, kPaneBottom = 482;

bool darkText(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }
// The error mark under the erroneous statement (a red squiggle).
bool errorMark(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }

} // namespace

TEST(EndToEnd, AUserWritesTestsAndSavesAFormulaThenShowsAndAdjustsItOnTheChart)
{
    ClientRun run("/endtoend/formula");
    run.launchAndLogIn();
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
    ASSERT_TRUE(run.windowShown(menuOver("the tool menu", 333, 266)));
    run.shot("tool-menu");
    user.click(333, 266); // 公式管理, the seventh item below the view items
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
        const User::Picture before = user.screenshot(run.probe); // read before the click acts
        click(ex, ey, at);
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
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"指标公式编辑器")), 10))
        << "the editor did not close on OK";
    ASSERT_TRUE(waitUntil(10, [&] { return fs::exists(userFile) && fs::file_size(userFile) > 0; }))
        << "the new formula is not in the user's formula file";
    const User::Picture allTree = user.screenshot(run.probe);
    click(mx, my, kManagerUserTab);
    EXPECT_TRUE(waitUntil(5, [&] {
        return countPixels(user.screenshot(run.probe), mx + 20, my + 65, mx + 355, my + 497,
                           [](int r, int g, int b) { return r > 200 && g > 170 && b < 120; }) > 100 &&
               differing(user.screenshot(run.probe), allTree) > 2000;
    })) << "the user tree shows no group folders";
    // Its group opened with the [+] box: the formula's line below it, with a formula's red
    // icon where the next group's folder was.
    auto formulaIcon = [&] {
        // (Down to the skinned caption's extra height: the manager is skinned as it shows.)
        return countPixels(user.screenshot(run.probe), mx + 88, my + kManagerOtherGroup.y + 9, mx + 112,
                           my + kManagerOtherGroup.y + 35, errorMark);
    };
    EXPECT_EQ(formulaIcon(), 0);
    click(mx, my, kManagerOtherExpander);
    EXPECT_TRUE(waitUntil(5, [&] { return formulaIcon() > 5; })) << "the user group 其它类型 holds no formula";
    run.shot("manager-user-formula");

    // 6. Protected with a password: 修改 on the formula, 密码保护 ticked and a password typed, OK
    //    asks for it again; the next 修改 asks for it first, refuses a wrong one (the box
    //    "错误", the prompt stays) and opens the editor on the right one.
    const Offset formulaItem{150, kManagerOtherGroup.y + 18};
    auto modifyInk = [&] {
        return countPixels(user.screenshot(run.probe), mx + 385, my + 98, mx + 440, my + 116, darkText);
    };
    const int disabledModify = modifyInk();
    click(mx, my, formulaItem);
    EXPECT_TRUE(waitUntil(5, [&] { return modifyInk() > disabledModify + 20; })) << "修改 stays disabled";
    run.shot("manager-formula-selected");
    const fs::file_time_type savedAt = fs::last_write_time(userFile);
    click(mx, my, kManagerModify);
    ASSERT_TRUE(window(u8"指标公式编辑器", editor, ex, ey)) << "修改 opened no editor";
    ASSERT_TRUE(clickAndWaitForCaret(kEditorProtect, 216, 50, 232, 65)) << "no tick in 密码保护";
    ASSERT_TRUE(clickAndWaitForCaret(kEditorPassword, 288, 50, 378, 65)) << "no caret in the password";
    user.typeText("Abc123");
    EXPECT_TRUE(waitUntil(5, [&] { return inkIn(288, 50, 378, 65) > 30; })) << "no password shown";
    run.shot("editor-password");
    click(ex, ey, kEditorOk);
    Window prompt = 0;
    int qx = 0, qy = 0;
    const char8_t* promptTitle = u8"密码保护—请输入密码";
    ASSERT_TRUE(window(promptTitle, prompt, qx, qy)) << "no confirmation of the new password";
    user.typeText("Abc123\n");
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"指标公式编辑器")), 10))
        << "the editor did not close after the confirmation";
    EXPECT_TRUE(waitUntil(10, [&] { return fs::last_write_time(userFile) != savedAt; }))
        << "the protection is not in the user's formula file";

    click(mx, my, kManagerModify);
    ASSERT_TRUE(window(promptTitle, prompt, qx, qy)) << "修改 of a protected formula asked for no password";
    run.shot("password-prompt");
    user.typeText("abc123\n"); // letter case counts
    Window refusal = 0;
    int rx = 0, ry = 0;
    ASSERT_TRUE(window(u8"错误", refusal, rx, ry)) << "a wrong password was not refused";
    run.shot("password-refused");
    user.key("Return");
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"错误")), 10));
    EXPECT_NE(user.windowOf(client, utf8(promptTitle)), 0u) << "the prompt closed on a wrong password";
    user.typeText("Abc123\n"); // the refused text is selected, so this replaces it
    ASSERT_TRUE(window(u8"指标公式编辑器", editor, ex, ey)) << "the right password opened no editor";
    click(ex, ey, kEditorCancel);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"指标公式编辑器")), 10));
    click(mx, my, kManagerClose);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"公式管理器")), 10));

    // 7. The stock's K-line chart: "600000" and Enter for its time-sharing chart, F5.
    const User::Picture table = user.screenshot(run.probe);
    user.type("600000");
    Window list = 0;
    ASSERT_TRUE(run.windowShown(keyboardWizard(), list));
    ASSERT_TRUE(waitUntil(10, [&] { // the first line found is highlighted
        int lx = 0, ly = 0, width = 0, height = 0;
        user.place(list, lx, ly, width, height);
        return countPixels(user.screenshot(run.probe), lx, ly, lx + width, ly + height,
                           [](int r, int, int b) { return b > 90 && b > r + 30; }) > 200;
    }));
    user.key("Return");
    ASSERT_TRUE(waitUntil(10, [&] {
        return differing(user.screenshot(run.probe), table) > kScreenWidth * kScreenHeight / 5;
    })) << "no time-sharing chart";
    user.key("F5");
    ASSERT_TRUE(waitUntil(15, [&] {
        return countPixels(user.screenshot(run.probe), 110, 110, 1320, 340, cyan) > 300;
    })) << "no candles";
    run.shot("kline");

    // 8. 更多指标 below the chart: the indicator picker; its group 其它类型 opened, the new
    //    formula chosen, OK: the lowest pane shows it (its title and line drawn anew).
    auto changedIn = [&](const User::Picture& before, int left, int top, int right, int bottom) {
        return changedPixels(user.screenshot(run.probe), before, left, top, right, bottom);
    };
    user.click(1186, 582); // 更多指标, left of the bar's last tab 保存模板
    Window picker = 0;
    int px = 0, py = 0;
    ASSERT_TRUE(window(u8"选择指标", picker, px, py)) << "更多指标 opened no picker";
    run.shot("picker");
    for (const char* key : {"", "Right", "Down"}) {
        const User::Picture before = user.screenshot(run.probe);
        if (*key)
            user.key(key);
        else
            click(px, py, kPickerOtherGroup);
        EXPECT_TRUE(waitUntil(5, [&] { return changedIn(before, px + 10, py + 30, px + 218, py + 375) > 40; }))
            << "the picker's tree did not follow " << (*key ? key : "the click");
    }
    run.shot("picker-chosen");
    const User::Picture chart = user.screenshot(run.probe);
    click(px, py, kPickerOk);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"选择指标")), 10));
    EXPECT_TRUE(waitUntil(10, [&] { return changedIn(chart, 101, 465, 400, 482) > 100; }))
        << "the lowest pane's title shows no new indicator";
    run.shot("kline-with-formula");

    // 9. The pane title's menu, 调整指标参数: the parameter-adjust dialog.
    user.rightClick(130, 472);
    ASSERT_TRUE(run.windowShown(menuOver("the pane title's menu", 130 + 68, 472 + 57)));
    run.shot("pane-menu");
    user.click(130 + 68, 472 + 57);
    Window adjust = 0;
    int ax = 0, ay = 0;
    ASSERT_TRUE(window(u8"指标参数调整", adjust, ax, ay)) << "调整指标参数 opened no dialog";
    run.shot("adjust");

    // 10. The spin's up arrow, three times: 5 becomes 8, and the chart recomputes while the
    //    dialog is open (the pane's title and line drawn anew at each step).
    for (int step = 0; step < 3; ++step) {
        const User::Picture before = user.screenshot(run.probe);
        click(ax, ay, kAdjustSpinUp);
        // The title's parameter and the line's older bars (the market's ticks move only the
        // last bar and the title's values).
        EXPECT_TRUE(waitUntil(10, [&] {
            return changedIn(before, 101, 465, 168, 482) > 10 && changedIn(before, 101, 482, 700, 549) > 100;
        })) << "the chart did not follow step " << step + 1;
    }
    run.shot("adjusted");
    click(ax, ay, kAdjustClose);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"指标参数调整")), 10));

    run.closeClient();
}
