// A close in the moments after the login's Enter (SIGTERM, as the run script, the other copy's
// "end it" and the desktop's logout send it, and the logout's SIGHUP), while the client is still starting, loading its
// modules and opening its first pages: each time the client ends within a few seconds with code
// 0, leaves no crash dump and has done its exit (every module it loaded uninitialised, and once
// the main window was up the host's exit run to its end). Each moment is tried several times in
// one install folder, a user starting the client again after each close.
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
        // What this round's exit writes is looked for in this round's lines only.
        const size_t hostBefore = run.logText("Quorvin.log").size();
        const size_t modhostBefore = run.logText("Modhost.log").size();
        run.logIn();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        std::this_thread::sleep_for(std::chrono::milliseconds(int(moment * 1000)));
        ASSERT_EQ(kill(run.client, signal), 0);
        int status = -1;
        ASSERT_TRUE(waitUntil(10, [&] { return waitpid(run.client, &status, WNOHANG) == run.client; }))
            << "the client did not end; where its threads are:\n" << ClientRun::threadsOf(run.client);
        run.client = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                       << "\n" << run.logText("Quorvin.log").substr(hostBefore);
        EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(run.out);
        EXPECT_FALSE(crashDumpIn(run.home)) << "a crash dump was written";
        // The exit: every module this run loaded was uninitialised (what they save at their
        // unload written), and once the main window was up the host's exit ran to its end.
        const std::string modhost = run.logText("Modhost.log").substr(modhostBefore);
        const std::vector<std::string> loaded = modulesIn(modhost, " loaded from ");
        EXPECT_FALSE(loaded.empty()) << modhost;
        EXPECT_EQ(modulesIn(modhost, " uninitialised "), loaded) << modhost;
        if (readFile(run.out).find("the main window is up") != std::string::npos)
            EXPECT_NE(run.logText("Quorvin.log").substr(hostBefore).find("ExitApp"), std::string::npos)
                << run.logText("Quorvin.log").substr(hostBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CloseAfterLogin, ::testing::Values(0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 2.0, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param * 1000)) + "ms";
                         });
