// Hot-key and address fields with our skin's "hotkey" and "ipaddress" records: the 2-pixel frame
// in place of the control's edge, the mouse-over picture under real mouse input (kept while the
// cursor goes on into an address field), the fields' colours, and the looks as a golden picture.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

// The hover arrives from the platform's hover timer (1 ms): wait for it, at most 5 s.
void waitUntil(const int& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
}

struct FieldFrameFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 220});
        ASSERT_NE(host, nullptr);
        RegisterEditPainters();
        RegisterFieldFramePainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND control(const char* cls, DWORD exStyle, int kind, const char* record, int y)
    {
        HWND window = CreateWindowExA(exStyle, cls, "", WS_CHILD | WS_VISIBLE, 10, y, 150, 24, host,
                                      HMENU(intptr_t(30 + y)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kind, record), 1);
        return window;
    }
    HWND address(int y)
    {
        HWND window = control(WC_IPADDRESS, WS_EX_CLIENTEDGE, kSkinIPAddress, "ipaddress", y);
        SendMessageA(window, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 20));
        return window;
    }
    template <class P>
    static P* painter(HWND window)
    {
        return dynamic_cast<P*>(CSkinBase::FromWindow(window));
    }
    static RECT clientInWindow(HWND window) { return skintest::clientInWindow(window); }
    HWND host = nullptr;
};

TEST_F(FieldFrameFixture, TheFrameIsTwoPixelsWhateverTheEdge)
{
    struct Case {
        const char* what;
        const char* cls;
        DWORD exStyle;
        int kind;
        const char* record;
    } cases[] = {
        {"hot key with a client edge", HOTKEY_CLASS, WS_EX_CLIENTEDGE, kSkinHotKey, "hotkey"},
        {"hot key without one keeps the frame size", HOTKEY_CLASS, 0, kSkinHotKey, "hotkey"},
        {"address", WC_IPADDRESS, WS_EX_CLIENTEDGE, kSkinIPAddress, "ipaddress"},
    };
    int y = 0;
    for (const Case& c : cases) {
        HWND window = control(c.cls, c.exStyle, c.kind, c.record, y);
        y += 30;
        const RECT client = clientInWindow(window);
        EXPECT_EQ(client.left, 2) << c.what;
        EXPECT_EQ(client.top, 2) << c.what;
        EXPECT_EQ(client.right, 148) << c.what;
        EXPECT_EQ(client.bottom, 22) << c.what;
    }
}

TEST_F(FieldFrameFixture, AddressFieldsTakeTheRecordsColourAndAWhiteBackground)
{
    HWND window = address(10);
    auto* p = painter<CSkinIPAddressSB>(window);
    ASSERT_NE(p, nullptr);
    const COLORREF recordColour = GetSkinResourceManager()->GetIPAddressSkin("ipaddress")->textColour;
    int fields = 0;
    for (HWND field : p->m_fields) {
        ASSERT_TRUE(IsWindow(field)) << "every field given its edit painter at attach";
        auto* edit = painter<CSkinEditSB>(field);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->m_addressField, 1);
        EXPECT_EQ(edit->m_textColour, recordColour);
        ++fields;
    }
    EXPECT_EQ(fields, 4);
    // A field coloured otherwise takes the record's colour again with a new adjustment.
    painter<CSkinEditSB>(p->m_fields[2])->m_textColour = RGB(1, 2, 3);
    p->ApplyColourAdjust(10, 0, 0);
    EXPECT_EQ(painter<CSkinEditSB>(p->m_fields[2])->m_textColour, recordColour);

    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = HBRUSH(SendMessageA(window, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(p->m_fields[0])));
    ASSERT_NE(brush, nullptr);
    LOGBRUSH info{};
    GetObject(brush, sizeof info, &info);
    EXPECT_EQ(info.lbColor, RGB(255, 255, 255)) << "a field's background is white, never black";
    EXPECT_EQ(GetTextColor(dc), recordColour);
    EXPECT_EQ(HBRUSH(SendMessageA(window, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(p->m_fields[1]))), brush)
        << "one brush while the colour stays";
    DeleteDC(dc);
}

TEST_F(FieldFrameFixture, MouseOverLookByRealInput)
{
    HWND hotKey = control(HOTKEY_CLASS, WS_EX_CLIENTEDGE, kSkinHotKey, "hotkey", 10);
    HWND window = address(60);
    auto* key = painter<CSkinHotKeySB>(hotKey);
    auto* p = painter<CSkinIPAddressSB>(window);
    RECT box;
    GetWindowRect(hotKey, &box);
    platform::injectMouseMove(box.left + 40, box.top + 12);
    waitUntil(key->m_mouseOver);
    EXPECT_EQ(key->m_mouseOver, 1) << "hovered";
    GetWindowRect(window, &box);
    platform::injectMouseMove(box.left + 1, box.top + 12); // the address control's frame
    platform::pumpMessages();
    EXPECT_EQ(key->m_mouseOver, 0) << "left for the address control";
    platform::injectMouseMove(box.left + 4, box.top + 12); // its client, left of the first field
    platform::pumpMessages();
    EXPECT_EQ(p->m_mouseOver, 1);
    RECT field;
    GetWindowRect(p->m_fields[1], &field);
    platform::injectMouseMove(field.left + 5, field.top + 5);
    platform::pumpMessages();
    EXPECT_EQ(p->m_mouseOver, 1) << "inside a field is still inside the control";
    platform::injectMouseMove(box.right + 30, box.bottom + 30);
    platform::pumpMessages();
    EXPECT_EQ(p->m_mouseOver, 0) << "outside, straight from the field";
}

TEST_F(FieldFrameFixture, LooksAsGolden)
{
    // Hot key normal and hovered, a hot key without client edge (its own painting, the frame
    // size only), an address, and a hot key of a record without pictures (border and white ring).
    HWND windows[] = {control(HOTKEY_CLASS, WS_EX_CLIENTEDGE, kSkinHotKey, "hotkey", 0),
                      control(HOTKEY_CLASS, WS_EX_CLIENTEDGE, kSkinHotKey, "hotkey", 30),
                      control(HOTKEY_CLASS, 0, kSkinHotKey, "hotkey", 60), address(90),
                      control(HOTKEY_CLASS, WS_EX_CLIENTEDGE, kSkinHotKey, "hotkey", 120)};
    SendMessageA(windows[0], HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL), 0);
    SendMessageA(windows[1], WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageA(windows[1], WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    auto* plain = painter<CSkinHotKeySB>(windows[4]);
    SkinHotKeyRecord bare = *plain->m_record;
    bare.frameNormalImage.clear();
    bare.frameOverImage.clear();
    plain->SetSkinRecord(bare, 0);
    plain->ApplyColourAdjust(0, 0, 0);
    platform::pumpMessages();
    HBITMAP picture = skintest::composeControls(host, 170, 154, windows, [](HWND window, HDC face) {
        skintest::drawRendered(window, face, 0, 0, 150, 24);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_fieldframes"));
    DeleteObject(picture);
}

} // namespace
