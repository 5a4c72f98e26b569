// Combo boxes with our skin's "combobox" record: the drop button's image by hover, press and
// enabling under real mouse input, the drop-down list's painter attached when it opens and the
// mouse-over look dropped when it closes, and the combo kinds as a golden picture.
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

// Runs skinned combo boxes in a control host and reads back what their painters chose or drew. The
// fixture opens the host and registers the edit and combo painters; its helper then creates a
// combo, fills it and subclasses it, and that order gives the painter lookup something to find.
// Tests drive the state through injected input, through messages or by setting painter fields
// directly, then compare image handles, a sampled pixel or a whole picture.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct ComboFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({30, 30, 450, 290});
        ASSERT_NE(host, nullptr);
        RegisterEditPainters();
        RegisterComboPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    // Texts repeat after eight items through i % 8, so item 8 would again get the first name. The
    // first item is selected before subclassing, so the item area has text to show. A failed
    // subclass is reported with EXPECT because an ASSERT cannot return from a function that yields
    // a value.
    HWND combo(DWORD kind, int x, int y, int items = 3)
    {
        HWND window = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind,
                                      x, y, 150, 160, host, HMENU(intptr_t(12)), nullptr, nullptr);
        const char* names[] = {"沪深A股", "创业板", "科创板", "中小板",
                               "北证A股", "基金",   "债券",   "期货"};
        for (int i = 0; i < items; ++i)
            SendMessageA(window, CB_ADDSTRING, 0, LPARAM(names[i % 8]));
        SendMessageA(window, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinComboBox, "combobox"), 1);
        return window;
    }
    // The cast gives null when the window has no painter or one of another type, so tests check
    // the result before using its fields.
    static CSkinComboBoxSB* painter(HWND window)
    {
        return dynamic_cast<CSkinComboBoxSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(ComboFixture, TheDropButtonShowsHoverPressAndDisabledImages)
{
    HWND window = combo(CBS_DROPDOWNLIST, 10, 10);
    CSkinComboBoxSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_buttonImages[0], nullptr);
    // Equal handles for the normal and hover images would let the hover check below pass without
    // any change of state.
    ASSERT_NE(p->m_buttonImages[0], p->m_buttonImages[1]);
    RECT box;
    GetWindowRect(window, &box);
    const RECT button = p->ButtonRect();
    // ButtonRect is relative to the window's top-left corner, while injected input takes screen
    // coordinates, so the window's origin is added to the button's centre.
    const POINT onButton{box.left + (button.left + button.right) / 2,
                         box.top + (button.top + button.bottom) / 2};
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[0]);
    platform::injectMouseMove(onButton.x, onButton.y);
    platform::pumpMessages();
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[1]) << "hovered";
    platform::injectMouseButton(platform::MouseButton::Left, true, onButton.x, onButton.y);
    platform::pumpMessages();
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[2]) << "pressed on it";
    platform::injectMouseButton(platform::MouseButton::Left, false, onButton.x, onButton.y);
    platform::pumpMessages();
    // A click on a drop-down list's button can leave the list open. Closing it first lets the next
    // mouse move reach the combo itself.
    SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
    platform::pumpMessages();
    platform::injectMouseMove(box.left + 10, box.top + 5);
    platform::pumpMessages();
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[0]) << "moved off the button";
    EnableWindow(window, FALSE);
    // No messages are pumped here: the disabled image must be chosen as soon as EnableWindow
    // returns.
    EXPECT_EQ(p->ButtonImage(), p->m_buttonImages[3]);
}

TEST_F(ComboFixture, TheOpenedListGetsItsPainterAndClosingDropsTheMouseOverLook)
{
    HWND window = combo(CBS_DROPDOWNLIST, 10, 10, 8);
    CSkinComboBoxSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(window, &info));
    ASSERT_NE(info.hwndList, nullptr);
    SendMessageA(window, CB_SHOWDROPDOWN, TRUE, 0);
    platform::pumpMessages();
    UpdateWindow(info.hwndList);
    auto* list = dynamic_cast<CSkinComboLBox*>(CSkinBase::FromWindow(info.hwndList));
    ASSERT_NE(list, nullptr) << "attached as it opened";
    EXPECT_EQ(list->m_combo, window);
    EXPECT_EQ(list->m_backImage, p->m_backImage);
    // Set by hand so that the zero found after closing proves a reset and not just an untouched
    // start value.
    p->m_mouseOver = 1;
    SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
    platform::pumpMessages();
    EXPECT_EQ(p->m_mouseOver, 0);
}

TEST_F(ComboFixture, AnOwnerDrawnListKeepsItsOwnItemPainting)
{
    // The painter writes the selection's text on white only for lists of strings; an owner-drawn
    // list without strings keeps what its owner drew in the item rectangle.
    for (DWORD style : {DWORD(0), DWORD(CBS_OWNERDRAWFIXED)}) {
        HWND window = combo(CBS_DROPDOWNLIST | style, 10, 10);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(window, &info));
        RECT box;
        GetWindowRect(window, &box);
        const int w = box.right - box.left, h = box.bottom - box.top;
        COLORREF inside = 0;
        HBITMAP picture = quorvin_test::paintCase(w, h, [&](HDC dc) {
            RECT all{0, 0, w, h};
            HBRUSH owner = CreateSolidBrush(RGB(200, 30, 30));
            FillRect(dc, &all, owner);
            DeleteObject(owner);
            painter(window)->PaintInto(dc);
            // Sampled inside the callback, while the DC is valid. Three pixels from the item's
            // right end at mid height, the point should miss the short text and show only the
            // background.
            inside =
                GetPixel(dc, info.rcItem.right - 3, (info.rcItem.top + info.rcItem.bottom) / 2);
        });
        DeleteObject(picture);
        // Style 0 must give white, painted over the red fill; CBS_OWNERDRAWFIXED without
        // CBS_HASSTRINGS must leave the red that stands in for the owner's drawing.
        EXPECT_EQ(inside, style ? RGB(200, 30, 30) : RGB(255, 255, 255)) << "style " << style;
        DestroyWindow(window);
    }
}

TEST_F(ComboFixture, KindsAsGolden)
{
    // A drop-down list with its selection, one hovered on the button, a disabled one, and a
    // drop-down combo (its edit paints the item area itself).
    HWND windows[] = {combo(CBS_DROPDOWNLIST, 10, 10), combo(CBS_DROPDOWNLIST, 10, 44),
                      combo(CBS_DROPDOWNLIST, 10, 78), combo(CBS_DROPDOWN, 200, 10)};
    // One mouse cannot hover a single combo and stay out of the picture's timing, so the hover
    // state is written straight into the painter.
    painter(windows[1])->m_buttonHot = 1;
    painter(windows[1])->m_mouseOver = 1;
    EnableWindow(windows[2], FALSE);
    HBITMAP picture = skintest::composeControls(
        host, 360, 110, windows, [&](HWND window, HDC face) { painter(window)->PaintInto(face); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_combos"));
    DeleteObject(picture);
}

} // namespace
