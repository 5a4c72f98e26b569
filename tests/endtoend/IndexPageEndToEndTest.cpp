// The index page as a user reaches it: a click on an index of the status bar opens that index's
// page, whose right column is headed by the index's value. The screenshots are kept in
// <build>/endtoend/indexpage/.
#include "ClientSession.h"

using namespace endtoend;

// A click on 上证指数 in the status bar opens the index's page: its right column is headed by the
// index's value, change and rate (the large value under the code and name), not by the bare code
// and name over an empty row. The head is looked at each time the screen is drawn: once the value
// shows, no drawing puts the placeholder back, neither while the page stays nor when the user
// goes back and opens it again (the value it showed stays until the new subscription's quote).
TEST(EndToEnd, TheIndexPageFromTheStatusBarHeadsItsRightColumnWithTheIndexValue)
{
    ClientRun run("/endtoend/indexpage");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    // The value's large digits, below the line of the code and name, in the colour of its change
    // (the index has moved by 10:30; the placeholder before the quote comes, "- 0.00 0.00%", is
    // drawn light), on the head's own background (the quote table drawn there before the page
    // opens has red and green digits of its own).
    auto moved = [](int r, int g, int b) { return red(r, g, b) || (g > 150 && r < 100 && b < 100); };
    auto headBackground = [](int r, int g, int b) { return r == 0x2C && g == 0x2D && b == 0x2D; };
    enum class Head { Elsewhere, Placeholder, Value };
    auto head = [&] {
        const User::Picture picture = user.grab(1345, 125, 1480, 170);
        if (countPixels(picture, 0, 0, picture.width, picture.height, headBackground) <
            picture.width * picture.height / 3)
            return Head::Elsewhere;
        return countPixels(picture, 0, 0, picture.width, picture.height, moved) > 200
                   ? Head::Value
                   : Head::Placeholder;
    };
    // Opens the page and looks at its head at every drawing, for 5 s once the value shows (the
    // index's quote is pushed every second meanwhile). `known`: the page showed the value before,
    // so the placeholder is wrong from the first drawing of the page on.
    auto openAndWatch = [&](const char* name, bool known) {
        user.click(60, 862);
        user.click(60, 862);
        int looks = 0, pageAt = 0, valueAt = 0, placeholderAt = 0;
        Clock::time_point valueTime;
        ASSERT_TRUE(user.watchDrawing(20, [&] {
            ++looks;
            const Head now = head();
            if (now != Head::Elsewhere && !pageAt)
                pageAt = looks;
            if (now == Head::Value && !valueAt) {
                valueAt = looks;
                valueTime = Clock::now();
            } else if (now != Head::Value && (valueAt || (known && pageAt)) && !placeholderAt) {
                placeholderAt = looks;
                run.shot(std::string(name) + "-placeholder");
            }
            return !valueAt || Clock::now() - valueTime < std::chrono::seconds(5);
        })) << "the X server has no damage extension";
        run.shot(name);
        ASSERT_TRUE(valueAt) << "no value heads the index page's right column (" << looks
                             << " drawings looked at)";
        EXPECT_FALSE(placeholderAt)
            << name << ": the page shown at drawing " << pageAt << ", its value at drawing "
            << valueAt << ", the head without it at drawing " << placeholderAt << " of " << looks;
        EXPECT_GT(looks - valueAt, 3)
            << "the head was drawn too seldom after the value came to tell";
    };
    openAndWatch("index-page", false);
    // 后退: the default page's table again, then the index page once more.
    user.click(18, 50);
    ASSERT_TRUE(waitUntil(10, [&] { return head() == Head::Elsewhere; }))
        << "后退 left the index page up";
    run.shot("back");
    openAndWatch("index-page-again", true);
}
