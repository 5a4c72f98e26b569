// Pages that take the document area one after another, as a user switches them: the tool bar's
// 直播 (a quote browser page), then the menu band's top buttons 页面功能, 直播 and 浏览器, each
// page filling the area with nothing of the page before it left over it, and the top button
// clicked no longer highlighted once the pointer goes from it onto its page. Screenshots in
// <build>/endtoend/pageswitch/.
#include "ClientSession.h"

using namespace endtoend;

namespace {
// Places on the screen (1600 x 900, the main window maximised).
constexpr int kLiveTopX = 1262, kPageFunctionsX = 1343, kBrowserX = 1425, kTopButtonY = 12;
constexpr int kLiveToolX = 722, kToolY = 53;

bool headingBlue(int r, int g, int b) { return b > 120 && r < 80 && g > 50 && g < 120; }
} // namespace

TEST(EndToEnd, EachPageFillsTheAreaOverThePageBefore)
{
    ClientRun run("/endtoend/pageswitch");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    // A page shown alone: its heading's blue band from bandLeft to the right edge, the white of
    // its title between left and right and no other title anywhere in the band's height (the
    // page functions' title left of 150, the live page's right of 170).
    auto pageAlone = [&](int bandLeft, int left, int right) {
        return waitUntil(15, [&] {
            const User::Picture picture = user.screenshot(run.probe);
            return countPixels(picture, bandLeft, 95, 1580, 132, headingBlue) > (1580 - bandLeft) * 37 * 8 / 10 &&
                   countPixels(picture, left, 100, right, 128, light) > 40 &&
                   countPixels(picture, 10, 100, left, 128, light) == 0 &&
                   countPixels(picture, right, 100, 1580, 128, light) == 0;
        });
    };
    // A top button as the band draws it (its face around the point, the pointer elsewhere).
    auto buttonFace = [&](int x) {
        const User::Picture picture = user.screenshot(run.probe);
        std::vector<uint32_t> face;
        for (int y = kTopButtonY - 8; y <= kTopButtonY + 8; ++y)
            for (int dx = -30; dx <= 30; ++dx)
                face.push_back(picture.at(x + dx, y));
        return face;
    };
    // The pointer moved from the top button in one move straight onto the page below (the
    // page's own window), then from the button onto another program's window over the page:
    // each time the button is drawn as before it was pointed at.
    auto leftForThePage = [&](int x, const std::vector<uint32_t>& unpointed, const char* shot) {
        user.move(800, 600);
        EXPECT_TRUE(waitUntil(5, [&] { return buttonFace(x) == unpointed; }))
            << "the top button stays highlighted over its page";
        run.shot(shot);
        const Window other = user.otherProgramWindow(700, 400, 300, 200);
        user.move(x, kTopButtonY);
        EXPECT_TRUE(waitUntil(5, [&] { return buttonFace(x) != unpointed; })) << "the top button does not light";
        user.move(850, 500);
        EXPECT_TRUE(waitUntil(5, [&] { return buttonFace(x) == unpointed; }))
            << "the top button stays highlighted over another program's window";
        run.shot(std::string(shot) + "-other-program");
        user.destroy(other);
    };
    // 1. The tool bar's 直播: the live page right of the user panel.
    user.click(kLiveToolX, kToolY);
    EXPECT_TRUE(pageAlone(160, 170, 290)) << "no live page";
    run.shot("live");
    // 2. 页面功能: its page over the whole area, nothing of the live page left over it.
    const std::vector<uint32_t> pageFunctionsFace = buttonFace(kPageFunctionsX), browserFace = buttonFace(kBrowserX);
    user.click(kPageFunctionsX, kTopButtonY);
    EXPECT_TRUE(pageAlone(20, 15, 150)) << "the page functions page is not alone";
    EXPECT_NE(buttonFace(kPageFunctionsX), pageFunctionsFace) << "the top button under the pointer is not highlighted";
    run.shot("page-functions");
    leftForThePage(kPageFunctionsX, pageFunctionsFace, "page-functions-pointer-on-page");
    // 3. The top 直播: the live page in front again, nothing of the page functions page left of it.
    user.click(kLiveTopX, kTopButtonY);
    EXPECT_TRUE(pageAlone(160, 170, 290)) << "the live page is not alone";
    run.shot("live-top");
    // 4. 浏览器: its page over the whole area.
    user.click(kBrowserX, kTopButtonY);
    EXPECT_TRUE(pageAlone(20, 15, 150)) << "the browser page is not alone";
    run.shot("browser");
    leftForThePage(kBrowserX, browserFace, "browser-pointer-on-page");
    run.closeClient();
}

// The keyboard wizard on the 页面功能 page: 600000 typed into the page lists 华夏科技 (its row
// highlighted), and Enter opens the security's page in place of the web page.
TEST(EndToEnd, TheKeyboardWizardFindsASecurityOnThePageFunctionsPage)
{
    ClientRun run("/endtoend/pageswitch-wizard");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    auto pageFunctionsShown = [&] {
        return countPixels(user.screenshot(run.probe), 20, 95, 1580, 132, headingBlue) > 1560 * 37 * 8 / 10;
    };
    user.click(kPageFunctionsX, kTopButtonY);
    ASSERT_TRUE(waitUntil(15, pageFunctionsShown)) << "no page functions page";
    user.click(800, 600); // into the page, on no button
    user.type("600000");
    Window list = 0;
    ASSERT_TRUE(run.windowShown(keyboardWizard(), list));
    int x = 0, y = 0, width = 0, height = 0;
    user.place(list, x, y, width, height);
    EXPECT_TRUE(waitUntil(10, [&] { // the first line found is highlighted
        return countPixels(user.screenshot(run.probe), x, y, x + width, y + height,
                           [](int r, int, int b) { return b > 90 && b > r + 30; }) > 200;
    })) << "the wizard lists nothing";
    run.shot("wizard");
    user.key("Return");
    EXPECT_TRUE(waitUntil(15, [&] { return !pageFunctionsShown(); })) << "Enter opened nothing";
    run.shot("security");
    run.closeClient();
}
