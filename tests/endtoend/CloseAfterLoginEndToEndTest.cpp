// A close in the moments after the login's Enter (SIGTERM, as the run script, the other copy's
// "end it" and the desktop's logout send it, and the logout's SIGHUP), while the client is still
// starting, loading its modules and opening its first pages, and a close while a page is being
// switched to (SIGTERM, the main window's close with its exit question): each time the client
// ends within a few seconds with code 0, leaves no crash dump and has done its exit (every
// module it loaded uninitialised, and once the main window was up the host's exit run to its
// end). Each moment is tried several times in one install folder, a user starting the client
// again after each close.
#include "ClientSession.h"

#include <algorithm>

using namespace endtoend;

namespace {

// The signal of each round: the desktop's logout sends SIGHUP too.
constexpr int kRounds[] = {SIGTERM, SIGHUP, SIGTERM};

bool crashDumpIn(const fs::path& home)
{
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().extension() == ".dmp" || entry.path().extension() == ".dmpData")
            return true;
    return false;
}

// The modules of the plug-in manager's lines "module <name><what>", sorted.
std::vector<std::string> modulesIn(const std::string& log, const std::string& what)
{
    std::vector<std::string> names;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" module ");
        if (at == std::string::npos)
            continue;
        const size_t name = at + 8, blank = line.find(' ', name);
        if (blank != std::string::npos && line.compare(blank, what.size(), what) == 0)
            names.push_back(line.substr(name, blank - name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CloseAfterLogin : public ::testing::TestWithParam<double> {};

// Where this round's lines start in the host's and the plug-in manager's logs.
struct LogMarks {
    size_t host = 0, modhost = 0;
};
LogMarks marks(const ClientRun& run)
{
    return {run.logText("Quorvin.log").size(), run.logText("Modhost.log").size()};
}

// The client, asked to close, ends within seconds with code 0 and no crash dump, every module
// it loaded uninitialised (what they save at their unload written), and once the main window was
// up the host's exit run to its end.
void expectCleanEnd(ClientRun& run, const LogMarks& from)
{
    int status = -1;
    ASSERT_TRUE(waitUntil(10, [&] { return waitpid(run.client, &status, WNOHANG) == run.client; }))
        << "the client did not end; where its threads are:\n" << ClientRun::threadsOf(run.client);
    run.client = -1;
    const std::string host = run.logText("Quorvin.log").substr(from.host);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << host;
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(run.out);
    EXPECT_FALSE(crashDumpIn(run.home)) << "a crash dump was written";
    const std::string modhost = run.logText("Modhost.log").substr(from.modhost);
    const std::vector<std::string> loaded = modulesIn(modhost, " loaded from ");
    EXPECT_FALSE(loaded.empty()) << modhost;
    EXPECT_EQ(modulesIn(modhost, " uninitialised "), loaded) << modhost;
    if (readFile(run.out).find("the main window is up") != std::string::npos) {
        EXPECT_NE(host.find("ExitApp"), std::string::npos) << host;
    }
}

} // namespace

TEST_P(CloseAfterLogin, EndsAtOnceWithItsExitDone)
{
    const double moment = GetParam();
    ClientRun run("/endtoend/closeafterlogin");
    run.answerAfterLogin = false;
    run.launch();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (int round = 0; round < int(std::size(kRounds)); ++round) {
        const int signal = kRounds[round];
        SCOPED_TRACE("round " + std::to_string(round + 1) + ": " + strsignal(signal) + " " +
                     std::to_string(moment) + " s after the login's Enter");
        if (round > 0)
            run.startClient();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const LogMarks from = marks(run);
        run.logIn();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        std::this_thread::sleep_for(std::chrono::milliseconds(int(moment * 1000)));
        ASSERT_EQ(kill(run.client, signal), 0);
        expectCleanEnd(run, from);
    }
}

// A close while a page is being switched to (the menu band's top button 浏览器 clicked, the
// browser page loading): by SIGTERM at once and a moment later, and by the main window's own
// close with its exit question answered.
TEST(EndToEnd, ACloseDuringAPageSwitchEndsWithTheExitDone)
{
    constexpr int kBrowserX = 1425, kTopButtonY = 12;
    struct Close {
        double after; // seconds after the click
        bool byWindow;
    };
    const Close closes[] = {{0.0, false}, {0.3, true}, {1.0, false}};
    ClientRun run("/endtoend/closeonswitch");
    run.launch();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (const Close& close : closes) {
        SCOPED_TRACE(std::string(close.byWindow ? "window close " : "SIGTERM ") + std::to_string(close.after) +
                     " s after the click");
        if (run.client < 0)
            run.startClient();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const LogMarks from = marks(run);
        run.logIn();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        run.user.click(kBrowserX, kTopButtonY);
        std::this_thread::sleep_for(std::chrono::milliseconds(int(close.after * 1000)));
        if (close.byWindow) {
            run.user.close(run.main);
            Window question = 0;
            ASSERT_TRUE(waitUntil(10, [&] { return (question = run.user.windowOf(run.client, utf8(u8"确认"))) != 0; }));
            EXPECT_TRUE(run.user.keyTo(question, "Return"));
        } else {
            ASSERT_EQ(kill(run.client, SIGTERM), 0);
        }
        expectCleanEnd(run, from);
    }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CloseAfterLogin, ::testing::Values(0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 2.0, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param * 1000)) + "ms";
                         });
