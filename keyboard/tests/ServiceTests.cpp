/*
 * Checks where the wizard goes for a placement code, and how the service turns typed characters
 * into the wizard's input text. Placement is arithmetic over rectangles, run from a table of
 * cases. The service test is one long sequence in which steps rely on the state left before them:
 * PreTranslateKey collects characters, pumping messages shows the window and moves the text into
 * its input box, and later characters are appended there.
 */
#include <gtest/gtest.h>

#include "ChartbaseTestSupport.h"
#include "Fakes.h"
#include "KeyboardWizardImpl.h"
#include "RecordingMainWnd.h"
#include "platform/commctrl.h"
#include "platform/headless.h"

using namespace keyboard;

TEST(KeyboardPlacementTest, AnchorsAndThirtyPixelHysteresis)
{
    // The wizard is 270 by 260, so a right edge at x = 500 gives left 230, and a bottom at y = 400
    // gives top 140. With y = 100 the top would be -160 and is held at 0.
    const RECT at{0, 0, 270, 260};
    const RECT owner{100, 100, 900, 700};
    struct Case {
        uint16_t placement;
        int x, y;
        RECT current;
        int left, top;
        bool moved;
    } cases[] = {
        {3, 100, 200, at, 100, 200, true},
        {3, 100, 200, RECT{80, 175, 350, 435}, 100, 200, false},  // within 30 both ways
        {3, 100, 200, RECT{69, 200, 339, 460}, 100, 200, true},   // 31 pixels left
        {6, 500, 0, at, 230, 0, true},                             // right edge at x, top at y
        {9, 100, 100, at, 100, 0, true},                           // bottom at y above the screen
        {9, 100, 400, at, 100, 140, true},
        {0, 0, 0, at, 630, 440, true},                             // owner's bottom-right corner
    };
    for (const auto& c : cases) {
        KeyboardShowParam param;
        param.placement = c.placement;
        param.x = c.x;
        param.y = c.y;
        const Placement p = PlaceWizard(c.current, owner, param);
        // left and top hold the target even when moved is false: from 80, 175 the distances are 20
        // and 25, yet 100, 200 comes back. One axis beyond 30 is enough for a move.
        EXPECT_EQ(p.left, c.left) << c.placement;
        EXPECT_EQ(p.top, c.top) << c.placement;
        EXPECT_EQ(p.moved, c.moved) << c.placement << " " << c.current.left;
    }
}

TEST(KeyboardServiceTest, CollectedCharactersShowTheWizardAndTakeTheKeys)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    ResetPyjcCache();
    keyboard::test::FakeCodes codes;
    codes.stocks = {keyboard::test::FakeCodes::Make(0, 0, "600000", "浦发银行")};
    RecordingMainWnd mainWnd;
    KeyboardServices services;
    services.codes = &codes;
    CKeyboardWizardImpl service(services, &mainWnd);
    service.Create();
    ASSERT_NE(service.Window(), nullptr);
    EXPECT_TRUE(GetWindowLongPtr(service.Window()->Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(service.Window()->Hwnd()));

    MSG minus{nullptr, WM_CHAR, '-', 0, 0, {0, 0}};
    EXPECT_FALSE(service.PreTranslateKey(&minus, 1)) << "\"-\" is not taken first";
    MSG six{nullptr, WM_CHAR, '6', 0, 0, {0, 0}};
    MSG zero{nullptr, WM_CHAR, '0', 0, 0, {0, 0}};
    MSG semicolon{nullptr, WM_CHAR, ';', 0, 0, {0, 0}};
    EXPECT_TRUE(service.PreTranslateKey(&six, 1));
    // The same minus that was refused above is taken now, because "6" has already been collected.
    EXPECT_TRUE(service.PreTranslateKey(&minus, 1));
    EXPECT_TRUE(service.PreTranslateKey(&zero, 1));
    EXPECT_FALSE(service.PreTranslateKey(&semicolon, 1));
    EXPECT_EQ(service.TypedText(), "6-0");
    platform::pumpMessages(); // message 1036
    EXPECT_TRUE(IsWindowVisible(service.Window()->Hwnd()));
    EXPECT_EQ(service.Window()->InputText(), "6-0");
    EXPECT_EQ(service.TypedText(), "");
    EXPECT_EQ(GetFocus(), service.Window()->InputBox());
    // Characters still queued for the page when the box took the focus follow the collected
    // ones, a GBK character's two bytes included.
    HWND page = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    const std::string hua = "华";
    // The casts through uint8_t keep a GBK byte above 0x7F from being sign-extended into a huge
    // WPARAM where char is signed.
    for (WPARAM c : {WPARAM('7'), WPARAM(uint8_t(hua[0])), WPARAM(uint8_t(hua[1]))}) {
        MSG late{page, WM_CHAR, c, 0, 0, {0, 0}};
        EXPECT_TRUE(service.PreTranslateKey(&late, 1));
    }
    platform::pumpMessages();
    EXPECT_EQ(service.Window()->InputText(), "6-07华");
    EXPECT_EQ(service.TypedText(), "");
    DestroyWindow(page);

    // Eighteen characters go in and the box keeps the first 16. They replace the earlier text
    // instead of following it.
    const std::string longText = "123456789012345678";
    service.ShowText(&longText);
    EXPECT_EQ(service.Window()->InputText(), "1234567890123456");

    // While the input box has the focus (an edit box with its caret) keys are left alone.
    MSG key{nullptr, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(service.PreTranslateKey(&key, 1));
    service.Destroy();
    EXPECT_EQ(service.Window(), nullptr);
    platform::pumpMessages();
}
