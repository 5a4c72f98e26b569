// Headers with our skin's "header" record: the skin's item height through every layout, the hot
// and pressed column under real mouse input, and a header of three columns narrower than the
// window (the rest in the normal image, separators, alignments) as a golden picture.
#include <gtest/gtest.h>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct HeaderFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 440, 220});
        ASSERT_NE(host, nullptr);
        RegisterHeaderPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    // Three columns of 80, 100 and 90 pixels cover 0 to 80, 80 to 180 and 180 to 270, which leaves
    // 90 of the 360 pixels free on the right. The control is skinned only once its items are in,
    // so the skin meets a filled header.
    HWND header()
    {
        HWND window = CreateWindowExA(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 0, 0,
                                      360, 20, host, HMENU(intptr_t(13)), nullptr, nullptr);
        const struct {
            const char* text;
            int width, format;
        } columns[] = {{"代码", 80, HDF_LEFT}, {"名称", 100, HDF_CENTER}, {"涨幅", 90, HDF_RIGHT}};
        int index = 0;
        for (const auto& column : columns) {
            HDITEM item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            // The cast only suits the structure's type: inserting an item reads the text and does
            // not write to it.
            item.pszText = const_cast<char*>(column.text);
            item.cxy = column.width;
            item.fmt = column.format | HDF_STRING;
            SendMessageA(window, HDM_INSERTITEM, WPARAM(index++), LPARAM(&item));
        }
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinHeader, "header"), 1);
        return window;
    }
    static CSkinHeaderSB* painter(HWND window)
    {
        return dynamic_cast<CSkinHeaderSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(HeaderFixture, TheSkinsItemHeightHoldsThroughEveryLayout)
{
    HWND window = header();
    ASSERT_NE(painter(window), nullptr);
    ASSERT_EQ(painter(window)->m_record->itemHeight, 24);
    // Left to itself, a header control takes its height from its font, so two font sizes show that
    // the skin's 24 wins over both.
    for (int fontHeight : {-12, -20}) {
        LOGFONT description{};
        description.lfHeight = fontHeight;
        HFONT font = CreateFontIndirect(&description);
        SendMessageA(window, WM_SETFONT, WPARAM(font), FALSE);
        // HDM_LAYOUT reads the free area, fills in the header's position and moves the area's top
        // below the header: 10 + 24 = 34.
        RECT area{0, 10, 300, 200};
        WINDOWPOS position{};
        HDLAYOUT layout{&area, &position};
        ASSERT_TRUE(SendMessageA(window, HDM_LAYOUT, 0, LPARAM(&layout)));
        EXPECT_EQ(position.cy, 24) << fontHeight;
        EXPECT_EQ(area.top, 34) << fontHeight;
        DeleteObject(font);
    }
}

TEST_F(HeaderFixture, TheHotColumnIsPressedWhileTheButtonIsDownAndLeftWithTheMouse)
{
    HWND window = header();
    CSkinHeaderSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    RECT box;
    GetWindowRect(window, &box);
    // 120 lies between 80 and 180, hence item 1.
    platform::injectMouseMove(box.left + 120, box.top + 8); // the second column
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotItem, 1);
    platform::injectMouseButton(platform::MouseButton::Left, true, box.left + 120, box.top + 8);
    platform::pumpMessages();
    // A flag for the button and not a column number; which column is pressed follows from
    // m_hotItem.
    EXPECT_EQ(p->m_pressed, 1);
    platform::injectMouseButton(platform::MouseButton::Left, false, box.left + 120, box.top + 8);
    platform::pumpMessages();
    EXPECT_EQ(p->m_pressed, 0);
    platform::injectMouseMove(box.left + 20, box.top + 8);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotItem, 0);
    platform::injectMouseMove(box.right + 50, box.bottom + 80);
    platform::pumpMessages();
    // Right of and below the header no column is hot, which is kept as -1 because 0 is the first
    // column.
    EXPECT_EQ(p->m_hotItem, -1);
}

TEST_F(HeaderFixture, ColumnsNarrowerThanTheHeaderAsGolden)
{
    // Normal, hovered and pressed columns; left, centred and right-aligned texts; the space right
    // of the last column in the normal image with a separator on the column's edge.
    HWND windows[] = {header(), header()};
    SetWindowPos(windows[1], nullptr, 0, 30, 360, 24, SWP_NOZORDER);
    // The states are set directly, so the picture does not depend on mouse input: the first header
    // has column 1 hovered, the second has column 2 pressed.
    painter(windows[0])->m_hotItem = 1;
    painter(windows[1])->m_hotItem = 2;
    painter(windows[1])->m_pressed = 1;
    HBITMAP picture = quorvin_test::paintCase(360, 52, [&](HDC dc) {
        RECT all{0, 0, 360, 52};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        int y = 0;
        for (HWND window : windows) {
            // Changes the size alone, from the 20 pixels the control was created with to the
            // skin's 24; the second header keeps its place at y = 30.
            SetWindowPos(window, nullptr, 0, 0, 360, 24, SWP_NOZORDER | SWP_NOMOVE);
            // Each header is painted on a canvas of its own, since DrawHeader draws from the
            // canvas's corner, and is then copied to its row.
            HBITMAP one = quorvin_test::paintCase(
                360, 24, [&](HDC face) { painter(window)->DrawHeader(face); });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, one);
            BitBlt(dc, 0, y, 360, 24, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(one);
            // 24 pixels of header and a gap of 4; two rows make 24 + 4 + 24 = 52, the height of
            // the picture.
            y += 28;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_headers"));
    DeleteObject(picture);
}

TEST_F(HeaderFixture, AnItemTextLongerThanTheFirstBufferIsDrawnWhole)
{
    // 300 narrow letters: drawn whole they reach past where their first 255 end.
    HWND window = header();
    const std::string whole(300, 'l');
    // Gives the first column this text and paints only the text, in a box of 4000 pixels, so that
    // the column's width does not cut either string. The second call replaces the text of the
    // first, which is why each call returns a finished picture.
    auto drawn = [&](const std::string& text) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = const_cast<char*>(text.c_str());
        item.cxy = 4000;
        SendMessageA(window, HDM_SETITEM, 0, LPARAM(&item));
        return quorvin_test::paintCase(4000, 24, [&](HDC face) {
            painter(window)->DrawItemText(face, 0, RECT{0, 0, 4000, 24}, RGB(0, 0, 0));
        });
    };
    HBITMAP long_ = drawn(whole), cut = drawn(whole.substr(0, 255));
    // A text cut at 255 letters would make both pictures the same; only the last 45 letters can
    // tell them apart.
    EXPECT_FALSE(quorvin_test::samePixels(long_, cut));
    DeleteObject(long_);
    DeleteObject(cut);
}

} // namespace
