// The update question and end dialogs: their pictures, the buttons' end codes, Enter and
// Escape closing none of them, and dragging the top of the optional question.
#include <gtest/gtest.h>

#include <functional>

#include "GoldenImage.h"
#include "Scripted.h"
#include "UpdateDialogs.h"
#include "platform/headless.h"

namespace {

const char* const kContents = "更新内容：\r\n1. 行情表格刷新更快\r\n2. 修正若干问题\r\n";
const char* const kLine = "当前版本:3.5.6.9  即将升级至3.5.7.0";

// The dialog shown modeless, painted and compared with its golden picture.
void expectPicture(CUpdateDialogBase& dialog, const char* golden, const std::function<void(HWND)>& check = {})
{
    // A failed assertion returns from this helper alone; the calling test carries on with its next
    // dialog.
    ASSERT_TRUE(dialog.CreateShown());
    if (check)
        check(dialog.m_hWnd);
    // Pending messages, the first paint among them, are handled before the picture is taken.
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, golden));
    // The bitmap belongs to the caller, so it's freed here once compared.
    DeleteObject(picture);
    dialog.DestroyWindow();
}

} // namespace

TEST(UpdateDialogs, Pictures)
{
    CAskUserDlg forced;
    forced.SetTexts(kContents, "由于新版本有较大更新，当前版本将不能正常使用，必须进行升级。当前版本:3.5.6.9  即将升级至3.5.7.0");
    // The "\r\n" lines stand as separate lines in the edit (the picture shows them).
    expectPicture(forced, "update_ask_forced",
                  [](HWND d) { EXPECT_EQ(quorvin_test::itemText(d, 1003), kContents); });

    CAskUserNewDlg optional;
    optional.SetTexts(kContents, kLine);
    expectPicture(optional, "update_ask_optional", [](HWND d) {
        RECT r;
        GetWindowRect(d, &r);
        EXPECT_EQ(r.right - r.left, 536);
        EXPECT_EQ(r.bottom - r.top, 309);
    });

    CUpdateEndDlg end;
    end.SetTexts("升级文件下载完成", "点击确定开始安装新版本");
    expectPicture(end, "update_end");
}

TEST(UpdateDialogs, ButtonsEndWithYesOrNoAndKeysCloseNone)
{
    // DoModal() blocks until the dialog ends, so the steps are handed to the owner beforehand and
    // play while it runs. Both keys come first; the click then finds the dialog only if neither
    // closed it.
    quorvin_test::ScriptOwner owner;
    const struct {
        int dialog; // 130, 131, 1014
        int button;
        INT_PTR result;
    } cases[] = {
        {130, 1004, IDYES}, {130, 1005, IDNO}, {131, 1004, IDYES}, {131, 1005, IDNO},
        {131, 1008, IDNO},  {1014, 1004, IDYES}, {1014, 1008, IDNO},
    };
    // The steps refer to c, which is sound because DoModal() returns within the same pass. Dialog
    // 130 has no row for button 1008; in the other two that button ends with IDNO like a refusal.
    for (const auto& c : cases) {
        owner.play({
            [](HWND) { platform::injectKeyPress(VK_RETURN); },
            [](HWND) { platform::injectKeyPress(VK_ESCAPE); },
            [&](HWND d) {
                EXPECT_TRUE(IsWindowVisible(d)) << c.dialog;
                quorvin_test::clickCentre(GetDlgItem(d, c.button));
            },
        });
        CWnd* parent = CWnd::FromHandle(owner.handle);
        INT_PTR result;
        if (c.dialog == 130) {
            CAskUserDlg d(parent);
            d.SetTexts(kContents, kLine);
            result = d.DoModal();
        } else if (c.dialog == 131) {
            CAskUserNewDlg d(parent);
            d.SetTexts(kContents, kLine);
            result = d.DoModal();
        } else {
            CUpdateEndDlg d(parent);
            d.SetTexts("升级文件下载完成", "");
            result = d.DoModal();
        }
        EXPECT_EQ(result, c.result) << c.dialog << " " << c.button;
    }
}

// Both drags go 40 to the right and 25 down, and the position is compared over the two together. A
// total of exactly 40 and 25 means one of them moved the window; had both done so it would be 80
// and 50.
TEST(UpdateDialogs, DraggingTheTopOfTheQuestionMovesIt)
{
    CAskUserNewDlg optional;
    optional.SetTexts(kContents, kLine);
    ASSERT_TRUE(optional.CreateShown());
    platform::pumpMessages();
    RECT before;
    GetWindowRect(optional.m_hWnd, &before);
    // Below the drag band nothing moves; in it the window follows the mouse.
    for (int y : {200, 40}) {
        RECT start;
        // Read again in each pass, as the mouse positions are screen coordinates and must be taken
        // from where the window stands now.
        GetWindowRect(optional.m_hWnd, &start);
        platform::injectMouseButton(platform::MouseButton::Left, true, start.left + 250, start.top + y);
        platform::injectMouseMove(start.left + 290, start.top + y + 25);
        platform::injectMouseButton(platform::MouseButton::Left, false, start.left + 290, start.top + y + 25);
        // The queued mouse messages have to run before the next pass, or the final check, reads
        // the window's position.
        platform::pumpMessages();
    }
    RECT after;
    GetWindowRect(optional.m_hWnd, &after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 25);
    optional.DestroyWindow();
}
