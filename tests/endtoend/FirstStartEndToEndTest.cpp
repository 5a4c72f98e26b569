// What a first login is asked is asked once: the demo account logs in, closes the questionnaire
// and accepts each agreement reminder; logged in again with the same peers it is asked nothing
// (no questionnaire, no reminder, no guide); after the peers were started with --reset the
// servers ask again (and the questionnaire answered on its page is kept as answered). Each step's screenshot is kept in <build>/endtoend/firststart/.
#include "ClientSession.h"

using namespace endtoend;

TEST(EndToEnd, TheServersAskAFirstLoginOnlyAndAskAgainAfterAReset)
{
    ClientRun run("/endtoend/firststart");
    run.acceptAgreements = true;
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(run.questionnairesShown, 1);
    EXPECT_EQ(run.remindersShown, 3);
    EXPECT_TRUE(run.guideShown);
    run.shot("first-login");
    run.closeClient();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The peers keep it in their state folder: the account's closed questionnaire and its three
    // accepted orders.
    const std::string kept = readFile(run.home / "bin" / "peers-state" / "info-submitted.txt");
    EXPECT_EQ(countOf(kept, "survey "), 1u) << kept;
    EXPECT_EQ(countOf(kept, "agreement "), 3u) << kept;

    // 2. The same account again, the peers still running: straight to the main window.
    run.startClient();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.logIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(run.questionnairesShown, 0);
    EXPECT_EQ(run.remindersShown, 0);
    EXPECT_FALSE(run.guideShown); // the client's own: once per account on this computer
    run.shot("second-login");
    run.closeClient();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // 3. The peers started anew with --reset forgot what was submitted: the servers ask again.
    run.stopPeers();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.startPeers({"--reset"});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The line is printed before the ports open, with the port table after them.
    EXPECT_TRUE(waitUntil(10, [&] {
        return readFile(run.folder.path() / "peers.out").find("forgot what clients submitted") != std::string::npos;
    })) << readFile(run.folder.path() / "peers.out");
    run.startClient();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.acceptAgreements = false;
    run.answerQuestionnaires = true;
    run.logIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(run.questionnairesShown, 1);
    EXPECT_EQ(run.remindersShown, 3);
    run.closeClient();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // This time the questionnaire was answered on its page, and no agreement accepted.
    const std::string answered = readFile(run.home / "bin" / "peers-state" / "info-submitted.txt");
    EXPECT_NE(answered.find("survey 20001 21 answered"), std::string::npos) << answered;
    EXPECT_EQ(countOf(answered, "agreement "), 0u) << answered;
}

// The QR tab: the code the dialog shows is one a phone's reader decodes (zbarimg reads it off the
// screen); the phone "scans" it after a pause a user sees and the demo account is logged in, as
// the servers' record of its questionnaire shows.
TEST(EndToEnd, AQrLoginLogsTheDemoAccountInAfterAVisiblePause)
{
    ClientRun run("/endtoend/qrlogin");
    run.launch();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    int x = 0, y = 0, width = 0, height = 0;
    run.awaitLoginDialog(x, y, width, height);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    // The tab "扫一扫登录" (486, 74 in the dialog); the code's picture in 411..567 x 140..300.
    user.click(x + 486, y + 74);
    const auto dark = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
    const int area = (567 - 411) * (300 - 140);
    ASSERT_TRUE(waitUntil(15, [&] {
        const int black = countPixels(user.screenshot(run.probe), x + 411, y + 140, x + 567, y + 300, dark);
        return black > area / 5 && black < area * 4 / 5;
    })) << "no code picture";
    const auto shown = Clock::now();
    run.shot("qr-code");
    EXPECT_EQ(outputOf("zbarimg --raw -q '" + run.probe.string() + "' 2>/dev/null"), "qr-1\n")
        << "the code on the screen";
    // Scanned and confirmed on the phone: the dialog goes, and the servers ask the account.
    run.answerWhatIsAsked();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - shown).count(), 3.0) << "logged in before the pause";
    EXPECT_EQ(run.questionnairesShown, 1);
    const std::string kept = readFile(run.home / "bin" / "peers-state" / "info-submitted.txt");
    EXPECT_NE(kept.find("survey 20001 21 closed"), std::string::npos) << "not the demo account: " << kept;
    run.closeClient();
}
