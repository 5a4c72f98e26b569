// Rich edit (per-range colour, weight, size and face, event mask), link control (clicks report id and URL,
// nothing is opened) and the image combo box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GoldenImage.h"
#include "Scripted.h"
#include "platform/commctrl.h"

using namespace quorvin_test;

namespace {

// Drives the rich edit, link and image combo controls by messages, as children of a ScriptOwner
// window, and checks what they answer and what they tell their parent. The owner's observer sorts
// incoming messages into the fixture's lists: command codes, notification codes, and the id and
// URL of the last link activated. Tests fill these lists by sending messages or by injecting input
// and pumping the queue, then read them. Around each test the counts of live windows and GDI
// objects are compared, so a control or bitmap left behind fails it.
struct RichFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        // Counted after InitCommonControls, so that whatever it creates belongs to the baseline,
        // and before the owner, which has to be gone again at the end.
        start = platform::liveObjectCounts();
        parent = std::make_unique<ScriptOwner>();
        parent->observe = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            // A control's WM_COMMAND carries its window in lParam; menu and accelerator commands
            // have zero there and are left out. The high word is the notification code.
            if (message == WM_COMMAND && lParam)
                commands.push_back(HIWORD(wParam));
            if (message == WM_NOTIFY) {
                auto* header = reinterpret_cast<NMHDR*>(lParam);
                notices.push_back(header->code);
                // Only these codes are read as NMLINK here. Other notifications may carry nothing
                // beyond the NMHDR, and reading link fields from them would run past their data.
                if (header->code == NM_CLICK || header->code == NM_RETURN) {
                    auto* link = reinterpret_cast<NMLINK*>(lParam);
                    clickedUrl = link->item.szUrl;
                    clickedId = link->item.szID;
                }
            }
        };
    }
    void TearDown() override
    {
        // Destroying the owner destroys its child controls too. It happens while the lists its
        // observer writes to still exist, and the queue is emptied before the objects are counted.
        parent.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> parent;
    std::vector<WORD> commands;
    std::vector<UINT> notices;
    std::string clickedUrl, clickedId;
};

TEST_F(RichFixture, RichEditColoursRangesAndTellsOnlyWhatItsMaskAsks)
{
    HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10,
                               300, 100, parent->handle, reinterpret_cast<HMENU>(intptr_t(95)),
                               nullptr, nullptr);
    SetWindowText(rich, "涨停 跌停");
    EXPECT_TRUE(commands.empty()) << "no EN_CHANGE without ENM_CHANGE";
    SendMessage(rich, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    // Positions count bytes, and each Chinese character takes two in GBK, so 0 to 4 selects 涨停.
    CHARRANGE range{0, 4};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    EXPECT_NE(std::find(notices.begin(), notices.end(), UINT(EN_SELCHANGE)), notices.end());
    CHARFORMAT red;
    red.dwMask = CFM_COLOR | CFM_BOLD;
    red.dwEffects = CFE_BOLD;
    red.crTextColor = RGB(255, 0, 0);
    EXPECT_TRUE(SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&red)));
    CHARFORMAT back;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&back));
    EXPECT_EQ(back.crTextColor, RGB(255, 0, 0));
    EXPECT_TRUE(back.dwEffects & CFE_BOLD);
    // Text typed before the red range keeps the red where it was.
    range = CHARRANGE{0, 0};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    // The selection is empty, so this inserts two bytes at 0 and replaces nothing. The red range
    // moves from 0 to 4 to 2 to 6, which is where the reads below look for it.
    SendMessage(rich, EM_REPLACESEL, FALSE, LPARAM("新"));
    EXPECT_NE(std::find(commands.begin(), commands.end(), EN_CHANGE), commands.end());
    range = CHARRANGE{2, 2};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&back));
    EXPECT_EQ(back.crTextColor, RGB(255, 0, 0)) << "涨 moved two bytes and is still red";
    char text[16] = {};
    TEXTRANGE piece;
    piece.chrg = CHARRANGE{2, 6};
    piece.lpstrText = text;
    EXPECT_EQ(SendMessage(rich, EM_GETTEXTRANGE, 0, LPARAM(&piece)), 4);
    EXPECT_STREQ(text, "涨停");
    // The picture is not compared; the step only makes the control draw mixed formats. The bitmap
    // belongs to the test and would show up in the GDI count if kept.
    HBITMAP picture = platform::renderWindow(parent->handle);
    DeleteObject(picture);
}

TEST_F(RichFixture, RichEditRangesKeepTheirSizesAndFacesOnOneBaseline)
{
    HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0,
                               300, 60, parent->handle, reinterpret_cast<HMENU>(intptr_t(97)),
                               nullptr, nullptr);
    SetWindowText(rich, "上证 3050.12 点");
    // "3050.12" at 20 points in Liberation Serif, the rest in the control's font.
    CHARRANGE range{5, 12};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    CHARFORMAT big;
    big.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    // yHeight is in twentieths of a point: 400 / 20 = 20 points.
    big.yHeight = 400;
    big.crTextColor = RGB(200, 0, 0);
    std::strcpy(big.szFaceName, "Times New Roman");
    ASSERT_TRUE(SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&big)));
    CHARFORMAT back;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&back));
    EXPECT_TRUE(back.dwMask & CFM_SIZE);
    EXPECT_EQ(back.yHeight, 400);
    // The name given back is the one that was set, even where another font stands in for it when
    // drawing.
    EXPECT_STREQ(back.szFaceName, "Times New Roman");
    range = CHARRANGE{0, 0};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&back));
    EXPECT_NE(back.yHeight, 400); // the control's own size
    EXPECT_STRNE(back.szFaceName, "Times New Roman");
    // With the focus on the owner, the control has no caret that could get into the picture and
    // upset the comparison.
    SetFocus(parent->handle);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(rich);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "richedit_sizes"));
    // The big red digits are taller than the text beside them and share its baseline.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // The start values lie outside the 60 rows, so the first matching pixel replaces them. If no
    // red is found, the height is -1 - 100 = -101 and the check below fails instead of passing by
    // chance.
    int redTop = 100, redBottom = -1, darkBottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            // The limits leave room for smoothed edges: strong red with little green and blue is a
            // digit, all three low is ordinary text, and pale blends with the background count as
            // neither.
            if (GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80) {
                redTop = std::min(redTop, y);
                redBottom = std::max(redBottom, y);
            } else if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) {
                darkBottom = std::max(darkBottom, y);
            }
        }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    EXPECT_GE(redBottom - redTop, 16); // 20 points are about 27 pixels; digits about 19
    // Digits stand on the baseline, but Chinese characters can reach a little below it, hence the
    // three pixels.
    EXPECT_LE(std::abs(redBottom - darkBottom), 3);
    DestroyWindow(rich);
}

// The caret, the hit tests and a click stand where the text is drawn: after a range in a larger
// font they move as far as the range's drawn width, not its width in the control's font.
TEST_F(RichFixture, RichEditCaretAndHitTestsFollowTheFontOfTheirRange)
{
    HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0,
                               300, 60, parent->handle, reinterpret_cast<HMENU>(intptr_t(98)),
                               nullptr, nullptr);
    SetWindowText(rich, "上证 3050.12 点");
    CHARRANGE range{5, 12};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    CHARFORMAT big;
    big.dwMask = CFM_SIZE | CFM_COLOR;
    big.yHeight = 400;
    big.crTextColor = RGB(200, 0, 0);
    ASSERT_TRUE(SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&big)));
    range = CHARRANGE{0, 0};
    SendMessage(rich, EM_EXSETSEL, 0, LPARAM(&range));
    SetFocus(parent->handle);
    platform::pumpMessages();
    // Where the big red digits are drawn.
    HBITMAP picture = platform::renderWindow(rich);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    int redLeft = 300, redRight = -1, redMiddle = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80) {
                redLeft = std::min(redLeft, x);
                redRight = std::max(redRight, x);
                // The scan runs downwards and each red pixel overwrites this, so it ends as the
                // lowest red row. That is enough to give the hit test and the click a y on the
                // digits' line.
                redMiddle = y;
            }
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    ASSERT_GT(redRight, redLeft);
    // The x is the low word of the result. Going through SHORT keeps its sign, so 0xFFFF becomes
    // -1 and not 65535.
    auto xOf = [&](int offset) { return int(SHORT(LOWORD(SendMessage(rich, EM_POSFROMCHAR, WPARAM(offset), 0)))); };
    // The drawn digits bracket the positions: 5 may not lie right of the first red pixel, and 12
    // must lie between one pixel before and six after the last. Measured in the smaller control
    // font, 12 would fall among the digits.
    EXPECT_LE(xOf(5), redLeft);
    EXPECT_GE(xOf(12), redRight - 1) << "the position after the digits lies past them";
    EXPECT_LE(xOf(12), redRight + 6);
    // Just past the digits a hit test and a click find the end of the range.
    const int past = xOf(12) + 1;
    LRESULT hit = SendMessage(rich, EM_CHARFROMPOS, 0, MAKELPARAM(past, redMiddle));
    EXPECT_EQ(LOWORD(hit), 12);
    POINT at{past, redMiddle};
    ClientToScreen(rich, &at);
    // A plain click sets an empty selection, so both ends must read 12, the same offset the hit
    // test gave.
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    DWORD start = 0, end = 0;
    SendMessage(rich, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 12u);
    EXPECT_EQ(end, 12u);
    DestroyWindow(rich);
}

TEST_F(RichFixture, LinkClicksReportIdAndUrl)
{
    HWND link = CreateWindowEx(
        0, WC_LINK,
        "详见<a href=\"http://127.0.0.1/help\" id=\"help\">帮助</a>和<a id=\"more\">更多</a>",
        WS_CHILD | WS_VISIBLE, 10, 10, 300, 20, parent->handle, nullptr, nullptr, nullptr);
    HBITMAP picture = platform::renderWindow(parent->handle); // lays the links out
    DeleteObject(picture);
    LITEM item;
    item.mask = LIF_ITEMINDEX | LIF_URL;
    item.iLink = 0;
    ASSERT_TRUE(SendMessage(link, LM_GETITEM, 0, LPARAM(&item)));
    EXPECT_STREQ(item.szUrl, "http://127.0.0.1/help");
    // Links count from 0 and the text has two, so 2 is the first index that must fail.
    item.iLink = 2;
    EXPECT_FALSE(SendMessage(link, LM_GETITEM, 0, LPARAM(&item)));
    // Click on the second link, found by hit tests along the text.
    for (int x = 0; x < 300 && clickedId.empty(); x += 3) {
        // Laid out like the structure LM_HITTEST expects: the point first, then the item that the
        // control fills in.
        struct {
            POINT pt;
            LITEM item;
        } hit{{x, 8}, {}};
        if (SendMessage(link, LM_HITTEST, 0, LPARAM(&hit)) && hit.item.iLink == 1) {
            POINT p{x, 8};
            ClientToScreen(link, &p);
            platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
            platform::pumpMessages();
        }
    }
    EXPECT_EQ(clickedId, "more");
    // Id and URL are copied from the same notification, so next to the id "more" an empty URL is
    // what a link without href reported.
    EXPECT_EQ(clickedUrl, "");
}

TEST_F(RichFixture, ImageComboKeepsImagesAndValues)
{
    HWND combo = CreateWindowEx(0, WC_COMBOBOXEX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10,
                                10, 160, 120, parent->handle, reinterpret_cast<HMENU>(intptr_t(96)),
                                nullptr, nullptr);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
    SendMessage(combo, CBEM_SETIMAGELIST, 0, LPARAM(images));
    const char* names[] = {"上证指数", "深证成指"};
    for (int i = 0; i < 2; ++i) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
        // -1 appends when inserting, so the returned index must equal i. In the CBEM_GETITEM
        // below, -1 stands for the current selection, item 1, which has the value 1000 + 1.
        item.iItem = -1;
        item.pszText = const_cast<char*>(names[i]);
        item.iImage = i;
        item.lParam = 1000 + i;
        EXPECT_EQ(SendMessage(combo, CBEM_INSERTITEM, 0, LPARAM(&item)), i);
    }
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    COMBOBOXEXITEM got;
    char text[16] = {};
    got.mask = CBEIF_TEXT | CBEIF_LPARAM | CBEIF_IMAGE;
    got.iItem = -1;
    got.pszText = text;
    got.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessage(combo, CBEM_GETITEM, 0, LPARAM(&got)));
    EXPECT_STREQ(text, "深证成指");
    EXPECT_EQ(got.lParam, 1001);
    EXPECT_EQ(got.iImage, 1);
    // With two items, index 5 here and 7 below are out of range, and both calls have to report
    // failure.
    got.iItem = 5;
    EXPECT_FALSE(SendMessage(combo, CBEM_GETITEM, 0, LPARAM(&got)));
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 7, 0), CB_ERR);
    DestroyWindow(combo);
    // The combo only uses the list and does not own it, so the test destroys it, after the window
    // that draws from it.
    ImageList_Destroy(images);
}

} // namespace
