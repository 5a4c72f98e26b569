// The list of button items as the tools dialogs fill it: a scroll bar once the items pass the
// height (a page of whole items), emptied lists start again at the top, removing an item moves
// the later ones up and a click reports the item's current index to the parent, a wheel turn
// scrolls one item whatever its size, radio or push buttons by the kind.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "LiveObjects.h"

#include "GoldenImage.h"
#include "controls/ControlListWnd.h"
#include "platform/headless.h"

#include <vector>

namespace {

// Parent of the list under test, which is its child 77 and measures 200 by 200 pixels. The tests'
// numbers follow from that: rows are 20 pixels high, so ten of them fill the height.
struct ListHost : CWnd {
    explicit ListHost(int kind = ControlButton_Radio) : list(kind)
    {
        static const char* name = HostWindowClass("WidgetryListHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 60, 60, 260, 240, nullptr, nullptr);
        list.Create(CRect(10, 10, 210, 210), this, 77, WS_CHILD | WS_VISIBLE);
    }
    ~ListHost() override
    {
        // The list's window goes before its parent's, while both C++ objects are still whole:
        // members are destroyed after this body has run.
        list.DestroyWindow();
        DestroyWindow();
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* record = reinterpret_cast<const ControlListNotify*>(lParam);
        // A click counts when the control id, the sending window and code 1 agree. The base class
        // gets the message in either case.
        if (wParam == 77 && record->hdr.hwndFrom == list.m_hWnd && record->hdr.code == 1)
            clicks.push_back(record->item);
        return CWnd::OnNotify(wParam, lParam, result);
    }
    CControlListWnd list;
    std::vector<int> clicks;
};

// Top edge of an item's control in the list's client coordinates, so it changes as the list
// scrolls: item 29 with item 20 at the top lies at (29 - 20) * 20 = 180.
int ControlTop(CControlListWnd& list, int index)
{
    CRect rect;
    list.GetItemControl(index)->GetWindowRect(&rect);
    list.ScreenToClient(&rect);
    return rect.top;
}

SCROLLINFO VerticalScroll(CWnd& window)
{
    SCROLLINFO info{};
    // Win32 reads the structure's size from this field, so it is set before the call.
    info.cbSize = sizeof info;
    window.GetScrollInfo(SB_VERT, &info, SIF_ALL);
    return info;
}

} // namespace

TEST(ControlList, ItemsPastTheHeightScrollByWholeItemsAndAnEmptiedListStartsAtTheTop)
{
    // Declared ahead of the host, so its destructor runs after the host's, when the windows and
    // fonts of the test have had their chance to go.
    LiveObjectsCheck liveObjects;
    ListHost host;
    CControlListWnd& list = host.list;
    for (int i = 0; i < 30; ++i)
        list.AddItem(("选项 " + std::to_string(i)).c_str(), 1000u + unsigned(i));
    EXPECT_TRUE(list.GetStyle() & WS_VSCROLL) << "the scroll bar shows";
    SCROLLINFO info = VerticalScroll(list);
    // 200 pixels of height over 20 per row give a page of 10; the range ends at the last index,
    // 29, not at the count of 30.
    EXPECT_EQ(info.nPage, 10u);
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(ControlTop(list, 3), 60);
    EXPECT_EQ(list.GetItemData(3), 1003u);

    list.SendMessage(WM_VSCROLL, SB_BOTTOM);
    // The highest top index is the count less one page: 30 - 10 = 20, which leaves item 29 in the
    // tenth row.
    EXPECT_EQ(list.GetTopIndex(), 20) << "the last page";
    EXPECT_EQ(ControlTop(list, 29), 180);
    list.SendMessage(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(list.GetTopIndex(), 10);

    // The list is emptied while scrolled to item 10, so the zero expected below is a reset and not
    // just the value it began with.
    list.DeleteAllItems();
    EXPECT_FALSE(list.GetStyle() & WS_VSCROLL) << "the bar hides";
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.AddItem("第一项", 0);
    EXPECT_EQ(ControlTop(list, 0), 0) << "the next item is at the top";
    EXPECT_EQ(list.GetItemCount(), 1);
    list.AddItem(nullptr, 5);
    EXPECT_EQ(list.GetItemCount(), 1) << "a missing text adds nothing";
}

TEST(ControlList, RemovingMovesLaterItemsUpAndAClickReportsTheCurrentIndex)
{
    LiveObjectsCheck liveObjects;
    ListHost host;
    CControlListWnd& list = host.list;
    for (const char* text : {"上证", "深证", "创业板", "科创板"})
        list.AddItem(text, 0);
    // Four items less the one at index 1 leave three. Index 9 is past the end and must change
    // nothing, hence the count of 3 below.
    list.RemoveItem(1);
    list.RemoveItem(9); // ignored
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(ControlTop(list, 1), 20) << "创业板 moved up one row";
    std::string text;
    list.GetItemControl(1)->GetWindowText(text);
    EXPECT_EQ(text, "创业板");
    list.ModifyItem(2, "北证");
    list.GetItemControl(2)->GetWindowText(text);
    EXPECT_EQ(text, "北证");

    platform::pumpMessages();
    CRect rect;
    list.GetItemControl(1)->GetWindowRect(&rect);
    // The control's rectangle is in screen coordinates, as the injected click needs them; the
    // point is 30 pixels in from the left edge at mid height.
    platform::injectMouseClick(platform::MouseButton::Left, rect.left + 30, rect.CenterPoint().y);
    platform::pumpMessages();
    // One notification, carrying 1: the item was added as number 2, and it reports the place it
    // has now.
    EXPECT_EQ(host.clicks, (std::vector<int>{1}));
    EXPECT_EQ(list.GetItemControl(1)->GetCheck(), BST_CHECKED) << "an automatic radio button";
}

TEST(ControlList, AWheelTurnOfSeveralNotchesScrollsOneItem)
{
    LiveObjectsCheck liveObjects;
    ListHost host;
    CControlListWnd& list = host.list;
    for (int i = 0; i < 15; ++i)
        list.AddItem(std::to_string(i).c_str(), 0);
    // The high word of wParam holds the signed turn, 120 to a notch, so -360 is three notches
    // towards the user. The top index still goes from 0 to 1, not to 3.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-360))), 0);
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_EQ(ControlTop(list, 1), 0);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(240))), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST(ControlList, KindChoosesRadioOrPushButtonsAndTheFontIsHandedToNewControls)
{
    LiveObjectsCheck liveObjects;
    ListHost radios(ControlButton_Radio), pushes(ControlButton_Push);
    radios.list.AddItem("甲", 0);
    pushes.list.AddItem("乙", 0);
    // The button type sits in the low four bits of the style; the mask drops the flags above them.
    EXPECT_EQ(radios.list.GetItemControl(0)->GetButtonStyle() & 0xF, UINT(BS_AUTORADIOBUTTON));
    EXPECT_TRUE(radios.list.GetItemControl(0)->GetStyle() & WS_GROUP) << "the first radio starts a group";
    EXPECT_EQ(pushes.list.GetItemControl(0)->GetButtonStyle() & 0xF, UINT(BS_PUSHBUTTON));
    EXPECT_EQ(HFONT(radios.list.GetItemControl(0)->SendMessage(WM_GETFONT)), radios.list.GetListFont());
    LOGFONT description{};
    ASSERT_TRUE(::GetObject(radios.list.GetListFont(), sizeof description, &description));
    // A negative lfHeight gives the height of the characters without internal leading, so 14 is
    // asked for as -14.
    EXPECT_EQ(description.lfHeight, -14);
    radios.list.SetFont("黑体", 18, 2);
    // The font check further down looks at this item, added after SetFont, and compares its handle
    // with the list's new one.
    radios.list.AddItem("丙", 0);
    ASSERT_TRUE(::GetObject(radios.list.GetListFont(), sizeof description, &description));
    EXPECT_EQ(description.lfHeight, -18);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_EQ(HFONT(radios.list.GetItemControl(1)->SendMessage(WM_GETFONT)), radios.list.GetListFont());
}

TEST(ControlList, PaintsWhiteWithRadioItemsAndAScrollBar)
{
    LiveObjectsCheck liveObjects;
    ListHost host;
    CControlListWnd& list = host.list;
    const char* markets[] = {"上证A股", "上证B股", "深证A股", "深证B股", "创业板", "科创板"};
    // Six names repeat with a rising number: i = 7 gives markets[1] and 7 / 6 + 1 = 2, so "上证B股
    // 2".
    for (int i = 0; i < 30; ++i)
        list.AddItem((std::string(markets[i % 6]) + " " + std::to_string(i / 6 + 1)).c_str(), 0);
    list.GetItemControl(1)->SetCheck(BST_CHECKED);
    // One line down before painting, so the picture is of a scrolled list and not of its starting
    // state.
    list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(list.m_hWnd, true); // the bar is non-client
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "control-list"));
    DeleteObject(picture);
}
