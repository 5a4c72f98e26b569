// Crash dumps and the uploader's start, from a program that faults on purpose.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "CrashHandler.h"
#include "CrashAnswer.h"
#include "CrashWarningDialog.h"
#include "Scripted.h"
#include "platform/winctrl.h"

#include "TestFolder.h"
#include "TestPaths.h"
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs a separate probe program that crashes on purpose in the test's own folder, then judges the
// result by what it leaves behind: dumps in bin/Record and argument lists written by shell
// scripts. Those scripts stand in for the uploader, the restarter and the warning process, so a
// test decides their answers. Detached processes may finish after the probe, so their output is
// polled for with a limit. The last two tests work in process, on the warning dialog and on the
// dump name.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder.path() / "bin/log");
        // A recording uploader: one argument per line, then a line "end".
        std::ofstream script(folder.path() / "bin/Wreckpost");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/wreckpost.args\"\n"
                  "echo end >> \"$(dirname \"$0\")/wreckpost.args\"\n";
        // Has to be closed before the probe can start it: the text must be on disk, and Linux
        // refuses to execute a file still open for writing.
        script.close();
        fs::permissions(folder.path() / "bin/Wreckpost", fs::perms::owner_all);
    }

    // Runs the probe and answers the signal that ended it (0 when it exited).
    int runProbe(const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = {testpaths::testPrograms("/HostCrashProbe"),
                                         folder.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t child = fork();
        if (child == 0) {
            // Built in the child from its own copies of the strings; execv needs the null pointer
            // at the end.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // inherited from the test program, which would otherwise run twice.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Exit codes are negated so they can't be taken for signal numbers: SIGSEGV gives 11, a
        // failed execv gives -127.
        return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
    }

    std::vector<fs::path> dumps() const
    {
        std::vector<fs::path> found;
        if (fs::exists(folder.path() / "bin/Record"))
            for (const auto& entry : fs::directory_iterator(folder.path() / "bin/Record"))
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The uploader's runs (the crash process is detached: wait for its "end" lines, bounded).
    std::vector<std::vector<std::string>> uploads(size_t expected)
    {
        std::vector<std::vector<std::string>> runs;
        // At most 500 rounds with 10 ms pauses, about five seconds. On running out it returns what
        // it has, so callers must compare the count.
        for (int i = 0; i < 500; ++i) {
            // Each round parses the whole file afresh, so runs seen in the last round aren't
            // counted twice.
            runs.clear();
            std::istringstream lines(readAll(folder.path() / "bin/wreckpost.args"));
            std::vector<std::string> current;
            for (std::string line; std::getline(lines, line);) {
                // Only the end line completes a run; arguments after the last one are dropped.
                if (line == "end") {
                    runs.push_back(current);
                    current.clear();
                } else {
                    current.push_back(line);
                }
            }
            // With expected at 0 this leaves after the first read, without waiting.
            if (runs.size() >= expected)
                break;
            usleep(10000);
        }
        return runs;
    }

    TestFolder folder;
};

TEST_F(CrashTest, DumpAndUploaderArguments)
{
    EXPECT_EQ(runProbe({"segv"}), SIGSEGV);
    auto files = dumps();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // "<product>_V<version>(<Y-m-d-H-M-S>)<counter>.dmp", points made underscores.
    EXPECT_EQ(name.rfind("Quorvin_Pro_V2_1_0_7(", 0), 0u) << name;
    // The time stamp has a fixed width, so the sample name gives the right length whatever the
    // moment of the crash.
    EXPECT_EQ(name.size(), std::string("Quorvin_Pro_V2_1_0_7(2026-12-17-03-58-42)1.dmp").size()) << name;
    EXPECT_EQ(name.substr(name.size() - 6), ")1.dmp");
    std::string dump = readAll(files[0]);
    for (const char* part : {"counter = 1", "signal = 11 SIGSEGV", "address = 0x0", "thread = ",
                             "[registers]", "rip = 0x", "[stack]", "HostCrashProbe + 0x", "[modules]"})
        EXPECT_NE(dump.find(part), std::string::npos) << part;

    auto runs = uploads(1);
    ASSERT_EQ(runs.size(), 1u);
    const std::string dumpPath = files[0].string();
    // Cuts the four characters of .dmp, so that x.dmp leads to x.dmpData below.
    const std::string stem = dumpPath.substr(0, dumpPath.size() - 4);
    std::vector<std::string> expected = {
        "strDumpPath=" + dumpPath + "$" + folder.path().string() + "/bin/log/Quorvin.log",
        "strExtraPath=" + stem + ".dmpData",
        "strPostUrl=http://127.0.0.1:28180/Dump/",
        "strVersion=Quorvin_Pro_V2_1_0_7",
        "strShowDlg=0",
    };
    EXPECT_EQ(runs[0], expected);
}

// A fault where no code is mapped (a call into a module unloaded meanwhile): the unwinder cannot
// walk from there, so the stack is the program counter and the code addresses the stack holds,
// the caller's return address among them, and the dump is whole.
TEST_F(CrashTest, AFaultOutsideAnyCodeStillHasItsStack)
{
    EXPECT_EQ(runProbe({"unmapped", "Runbyhof=1"}), SIGSEGV);
    auto files = dumps();
    ASSERT_EQ(files.size(), 1u);
    const std::string dump = readAll(files[0]);
    const size_t stack = dump.find("[stack]\n"), modules = dump.find("[modules]\n");
    ASSERT_NE(stack, std::string::npos) << dump;
    ASSERT_NE(modules, std::string::npos) << dump;
    // Just the text between the two headings, so a module line can't satisfy the frame checks.
    const std::string frames = dump.substr(stack, modules - stack);
    const size_t rip = dump.find("rip = ");
    ASSERT_NE(rip, std::string::npos);
    const std::string pc = dump.substr(rip + 6, dump.find('\n', rip) - rip - 6);
    // The heading and its line break take 8 characters, so a match at 8 means that the first frame
    // is the program counter, with ? where a module name would be.
    EXPECT_EQ(frames.find("#0 " + pc + " ?\n"), 8u) << frames;
    EXPECT_NE(frames.find("HostCrashProbe + 0x"), std::string::npos) << frames;
    EXPECT_NE(frames.find(" (stack)\n"), std::string::npos) << frames;
}

TEST_F(CrashTest, DisabledWritesNothing)
{
    // The fault still ends the probe by its signal; just the dump and the upload are absent.
    EXPECT_EQ(runProbe({"segv", "disable_crush=2x"}), SIGSEGV);
    EXPECT_TRUE(dumps().empty());
    EXPECT_FALSE(fs::exists(folder.path() / "bin/wreckpost.args"));
}

TEST_F(CrashTest, SecondCrashCountsTwoAndAsksNothing)
{
    EXPECT_EQ(runProbe({"twice"}), SIGSEGV);
    auto files = dumps();
    ASSERT_EQ(files.size(), 2u);
    std::string first = readAll(files[0]), second = readAll(files[1]);
    // The file order depends on the names; the swap makes the checks below rest on the counter
    // inside the dump instead.
    if (first.find("counter = 2") != std::string::npos)
        std::swap(first, second);
    EXPECT_NE(first.find("counter = 1"), std::string::npos);
    EXPECT_NE(first.find("dialog = 1"), std::string::npos);
    EXPECT_NE(second.find("counter = 2"), std::string::npos);
    EXPECT_NE(second.find("dialog = 0"), std::string::npos);
    EXPECT_EQ(uploads(2).size(), 2u); // upload stays yes for every crash
}

TEST_F(CrashTest, HiddenStartAsksNothingAndAbortIsHandled)
{
    // The hidden start turns off the dialog, not the report: one upload still follows.
    EXPECT_EQ(runProbe({"abort", "Runbyhof=1"}), SIGABRT);
    auto files = dumps();
    ASSERT_EQ(files.size(), 1u);
    std::string dump = readAll(files[0]);
    EXPECT_NE(dump.find("signal = 6 SIGABRT"), std::string::npos);
    EXPECT_NE(dump.find("dialog = 0"), std::string::npos);
    EXPECT_EQ(uploads(1).size(), 1u);
}

TEST_F(CrashTest, TheCrashProcessAnswersRestartAndUpload)
{
    // The crash process answers by its exit code; a code that is no answer counts as "no
    // restart, send the report".
    const struct {
        int code;
        bool upload;
        bool restart;
    } cases[] = {{11, false, true}, {13, true, true}, {12, true, false}, {1, true, false}};
    const fs::path bin = folder.path() / "bin";
    auto script = [&](const char* name, const std::string& body) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body;
        fs::permissions(bin / name, fs::perms::owner_all);
    };
    // Written under another name and then renamed, so the poll for reboot.args never finds a
    // half-written file.
    script("Reboot", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/reboot.part\"\n"
                     "mv \"$(dirname \"$0\")/reboot.part\" \"$(dirname \"$0\")/reboot.args\"\n");
    // Code 11 restarts without a report, 13 does both, 12 only reports, and 1 stands for a code
    // that is no answer.
    for (const auto& c : cases) {
        // The recording uploader appends, and files left from the previous case would distort this
        // one's result.
        for (const char* file : {"wreckpost.args", "reboot.args", "crashwarn.args"})
            fs::remove(bin / file);
        fs::remove_all(bin / "Record");
        script("Crashwarn", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/crashwarn.args\"\nexit " +
                                std::to_string(c.code) + "\n");
        EXPECT_EQ(runProbe({"segv"}), SIGSEGV) << c.code;
        // The handler waited for the answer: the crash process has run with the message.
        EXPECT_EQ(readAll(bin / "crashwarn.args"), "message=\n") << c.code;
        if (c.restart) {
            // The restarter's file can turn up after the probe has ended; the wait is bounded at
            // about five seconds.
            for (int i = 0; i < 500 && !fs::exists(bin / "reboot.args"); ++i)
                usleep(10000);
            EXPECT_EQ(readAll(bin / "reboot.args"), "restart\n") << c.code;
        }
        if (c.upload)
            EXPECT_EQ(uploads(1).size(), 1u) << c.code;
        else
            EXPECT_FALSE(fs::exists(bin / "wreckpost.args")) << c.code;
        if (!c.restart) {
            EXPECT_FALSE(fs::exists(bin / "reboot.args")) << c.code;
        }
    }
}

TEST_F(CrashTest, TheReportGoesOnlyWithConsent)
{
    // Crash process stand-ins: a "no" (no restart, no report), one that never answers, one that
    // crashes itself; a missing one is the fixture's (see DumpAndUploaderArguments).
    const struct {
        const char* what;
        const char* crashwarn;
        std::vector<std::string> probe;
        size_t uploads;
    } cases[] = {
        {"a second crash after no", "exit 10\n", {"twice"}, 0},
        {"an unanswered warning", "exec sleep 30\n", {"segv", "answer_limit_ms=300"}, 0},
        {"a crashed warning", "kill -SEGV $$\n", {"segv"}, 1},
        {"a second crash after yes", "exit 12\n", {"twice"}, 2},
    };
    const fs::path bin = folder.path() / "bin";
    // In the second case exec makes sleep the warning process itself, and the 300 ms limit expires
    // long before its 30 seconds. A warning that dies by a signal has no exit code, and one report
    // still goes. In a "twice" run the first answer holds for both crashes: no reports after 10,
    // two after 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(bin / "wreckpost.args");
        fs::remove_all(bin / "Record");
        std::ofstream(bin / "Crashwarn") << "#!/bin/sh\n" << c.crashwarn;
        fs::permissions(bin / "Crashwarn", fs::perms::owner_all);
        EXPECT_EQ(runProbe(c.probe), SIGSEGV);
        EXPECT_FALSE(dumps().empty()); // the dump stays in bin/Record whatever the answer
        if (c.uploads) {
            EXPECT_EQ(uploads(c.uploads).size(), c.uploads);
        } else {
            // The uploader is started (detached) before the handler ends, so by now a run
            // would have begun: the probe's end is the event, not a pause.
            EXPECT_EQ(uploads(0).size(), 0u);
            EXPECT_FALSE(fs::exists(bin / "wreckpost.args"));
        }
    }
}

TEST(CrashWarningDialog, ButtonsAndTheSendLogBox)
{
    // The box starts checked, so sendLog is 1 unless the case unchecks it; the way of closing
    // doesn't change it. Escape is posted rather than sent, since it has to pass through the
    // dialog's message loop to become a cancel.
    const struct {
        std::function<void(HWND)> act;
        INT_PTR answer;
        int sendLog;
    } cases[] = {
        {[](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); }, IDOK, 1},
        {[](HWND d) {
             CheckDlgButton(d, CCrashWarningDlg::kSendLog, BST_UNCHECKED);
             SendMessage(d, WM_COMMAND, IDCANCEL, 0);
         },
         IDCANCEL, 0},
        {[](HWND d) { PostMessage(GetDlgItem(d, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }, IDCANCEL, 1},
        {[](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); }, IDCANCEL, 1},
    };
    for (const auto& c : cases) {
        quorvin_test::ScriptOwner owner;
        std::string message;
        // The message and the box are read before c.act, because that call ends the dialog.
        owner.play({[&](HWND d) {
                        char text[64] = {};
                        GetDlgItemText(d, CCrashWarningDlg::kMessage, text, sizeof text);
                        message = text;
                        EXPECT_EQ(IsDlgButtonChecked(d, CCrashWarningDlg::kSendLog), BST_CHECKED);
                        c.act(d);
                    },
                    [](HWND) {}});
        CCrashWarningDlg dialog(CWnd::FromHandle(owner.handle), "程序出错了");
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_EQ(dialog.m_sendLog, c.sendLog);
        EXPECT_EQ(message, "程序出错了");
    }
}

// Product and version are joined with "_V", and points are replaced in both parts, not just in the
// version.
TEST(CrashDumpName, PointsBecomeUnderscores)
{
    EXPECT_EQ(host::crash::makeDumpName("Quorvin", "1.0.0.1"), "Quorvin_V1_0_0_1");
    EXPECT_EQ(host::crash::makeDumpName("A.B", "2"), "A_B_V2");
}

} // namespace
