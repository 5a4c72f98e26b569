// Rich edits with our skin's "richedit" record: the frame in place of the client edge with the
// skinned bars inside it, no bars without a strip, the mouse-over picture under real input, and
// the looks (with a bar, hovered, without pictures) as a golden picture.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinWindowScrollBars.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

constexpr const char* kText = "涨停板复盘：\r\n沪深两市合计成交一万亿元\r\n北向资金净流入\r\n第四行\r\n第五行\r\n第六行";

struct RichEditFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 320});
        ASSERT_NE(host, nullptr);
        RegisterRichEditPainters();
        RegisterWindowScrollBars();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    HWND rich(DWORD style, int y, const char* record = "richedit")
    {
        HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, RICHEDIT_CLASS, kText,
                                      WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 10, y, 200, 70, host,
                                      HMENU(intptr_t(50 + y)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinRichEdit, record), 1);
        return window;
    }
    static CSkinRichEditSB* painter(HWND window)
    {
        return dynamic_cast<CSkinRichEditSB*>(CSkinBase::FromWindow(window));
    }
    static RECT clientInWindow(HWND window) { return skintest::clientInWindow(window); }
    HWND host = nullptr;
};

TEST_F(RichEditFixture, TheBarsAreSkinnedInsideTheFrameOnlyWithAStrip)
{
    HWND barred = rich(WS_VSCROLL, 10);
    EXPECT_TRUE(SkinScrollBar_IsAttached(barred));
    const RECT client = clientInWindow(barred);
    EXPECT_EQ(client.left, 2);
    EXPECT_EQ(client.top, 2);
    EXPECT_EQ(client.right, 200 - 2 - kSkinBarBreadth) << "a 16-pixel bar inside the 2-pixel frame";
    EXPECT_EQ(client.bottom, 68);
    HWND bare = rich(0, 90);
    EXPECT_EQ(clientInWindow(bare).right, 198) << "no bar, the whole width";

    SkinRichEditRecord stripless = *GetSkinResourceManager()->GetRichEditSkin("richedit");
    stripless.scrollBarImage.clear();
    HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, RICHEDIT_CLASS, kText, WS_CHILD | WS_VSCROLL | ES_MULTILINE,
                                  10, 170, 200, 70, host, nullptr, nullptr, nullptr);
    auto* p = new CSkinRichEditSB(window); // a painter of that record, as the registry makes one
    p->SetSkinRecord(stripless, 0);
    p->ApplyColourAdjust(0, 0, 0);
    p->SetScrollBarImage(1, p);
    EXPECT_FALSE(SkinScrollBar_IsAttached(window)) << "without a strip the control keeps its own bars";
    delete p;
    DestroyWindow(window);
}

TEST_F(RichEditFixture, TheMouseOverPictureFollowsTheCursor)
{
    HWND window = rich(WS_VSCROLL, 10);
    CSkinRichEditSB* p = painter(window);
    RECT box;
    GetWindowRect(window, &box);
    platform::injectMouseMove(box.left + 30, box.top + 20);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!p->m_mouseOver && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    EXPECT_EQ(p->m_mouseOver, 1);
    platform::injectMouseMove(box.right + 60, box.bottom + 60);
    platform::pumpMessages();
    EXPECT_EQ(p->m_mouseOver, 0);
}

TEST_F(RichEditFixture, LooksAsGolden)
{
    // With a bar, hovered, and of a record without frame pictures (a border and a white ring).
    HWND windows[] = {rich(WS_VSCROLL, 10), rich(WS_VSCROLL, 90), rich(WS_VSCROLL, 170)};
    painter(windows[1])->m_mouseOver = 1;
    SkinRichEditRecord plain = *painter(windows[2])->m_record;
    plain.frameNormalImage.clear();
    plain.frameOverImage.clear();
    painter(windows[2])->SetSkinRecord(plain, 0);
    painter(windows[2])->ApplyColourAdjust(0, 0, 0);
    for (HWND window : windows)
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    platform::pumpMessages();
    HBITMAP picture = skintest::composeControls(host, 220, 250, windows, [](HWND window, HDC face) {
        skintest::drawRendered(window, face, 0, 0, 200, 70);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_richedits"));
    DeleteObject(picture);
}

} // namespace
