// The atomic write of a file when the write cannot be done: the target stays as it was, no
// temporary is left, and the reason is kept for the user's message.
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform::sys;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileSystemWriteFailure, TheTargetStaysWholeAndTheReasonIsKept)
{
    TestFolder folder;
    const std::string target = folder.file("SettingsUser.xml");
    ASSERT_TRUE(writeFileAtomic(target, "earlier"));
    EXPECT_EQ(lastWriteError(), 0);

    // A full disk: the temporary is made, its write fails.
    failWritesForTests(ENOSPC);
    EXPECT_FALSE(writeFileAtomic(target, "later"));
    failWritesForTests(0);
    EXPECT_EQ(lastWriteError(), ENOSPC);
    EXPECT_EQ(writeErrorText(lastWriteError()).rfind("磁盘空间已满", 0), 0u) << writeErrorText(ENOSPC);
    std::string bytes;
    ASSERT_TRUE(readWholeFile(target, bytes));
    EXPECT_EQ(bytes, "earlier");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"SettingsUser.xml"}) << "a temporary was left";

    // A folder that cannot be made (a file of that name is in the way): no write at all.
    ASSERT_TRUE(writeFileAtomic(folder.file("blocked"), "a file"));
    EXPECT_FALSE(writeFileAtomic(folder.file("blocked/SettingsUser.xml"), "later"));
    EXPECT_EQ(lastWriteError(), ENOTDIR);
    EXPECT_EQ(writeErrorText(lastWriteError()).rfind("文件夹不可写", 0), 0u);

    // The next write that works clears the reason.
    EXPECT_TRUE(writeFileAtomic(target, "later"));
    EXPECT_EQ(lastWriteError(), 0);
}

// The files not on disk as last meant: each failed write names its file with its latest reason,
// whatever thread wrote it, until a write of that file works.
TEST(FileSystemWriteFailure, TheFilesWhoseLastWriteFailedAreKnownToEveryThread)
{
    forgetUnwrittenFilesForTests();
    TestFolder folder;
    const std::string system = folder.file("SystemUser.xml"), formulas = folder.file("FormulaUser.xml");
    failWritesForTests(ENOSPC);
    EXPECT_FALSE(writeFileAtomic(system, "a"));
    std::thread([&] { EXPECT_FALSE(writeFileAtomic(formulas, "b")); }).join();
    failWritesForTests(EROFS);
    EXPECT_FALSE(writeFileAtomic(system, "c"));
    failWritesForTests(0);
    std::vector<UnwrittenFile> unwritten = unwrittenFiles();
    ASSERT_EQ(unwritten.size(), 2u);
    EXPECT_EQ(unwritten[0].path, system);
    EXPECT_EQ(unwritten[0].error, EROFS);
    EXPECT_EQ(unwritten[1].path, formulas);
    EXPECT_EQ(unwritten[1].error, ENOSPC);

    std::thread([&] { EXPECT_TRUE(writeFileAtomic(system, "d")); }).join();
    unwritten = unwrittenFiles();
    ASSERT_EQ(unwritten.size(), 1u);
    EXPECT_EQ(unwritten[0].path, formulas);
    forgetUnwrittenFilesForTests();
}

TEST(FileSystemLeftovers, OnlyTheTemporariesOfEndedSavesOfThatFileGo)
{
    TestFolder folder;
    const std::string target = folder.file("FormulaIndexUser.xml");
    ASSERT_TRUE(writeFileAtomic(target, "whole"));
    // A process that has ended (its pid is free), this process, and one that still runs (1).
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = "FormulaIndexUser.xml.tmp" + std::to_string(child) + "_0";
    const std::string mine = "FormulaIndexUser.xml.tmp" + std::to_string(::getpid()) + "_12";
    const std::string running = "FormulaIndexUser.xml.tmp1_3";
    const std::vector<std::string> others = {"FormulaIndexUser.xml.tmp", "FormulaIndexUser.xml.tmpx_1",
                                             "FormulaIndexUser.xml.tmp+5_1", "FormulaIndexUser.xml.tmp5_",
                                             "Other.xml.tmp5_1", "FormulaIndexUser.xml.broken-20261229-101010"};
    for (const std::string& name : others)
        ASSERT_TRUE(writeFileAtomic(folder.file(name), "kept"));
    for (const std::string& name : {ended, mine, running})
        ASSERT_TRUE(writeFileAtomic(folder.file(name), "<root"));
    EXPECT_EQ(removeSaveLeftovers(target), 2);
    std::vector<std::string> expected = others;
    expected.push_back("FormulaIndexUser.xml");
    expected.push_back(running);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}

TEST(FileSystemSystemTexts, UtfEightTextsOfTheSystemBecomeGbk)
{
    // "拒绝连接" as a Chinese system gives it (UTF-8) reads right inside a GBK line.
    EXPECT_EQ(systemTextToGbk("\xE6\x8B\x92\xE7\xBB\x9D\xE8\xBF\x9E\xE6\x8E\xA5"), "拒绝连接");
    EXPECT_EQ(systemTextToGbk("Connection refused"), "Connection refused");
    EXPECT_EQ(systemTextToGbk("\xFF\xFE"), "\xFF\xFE") << "bytes that are not UTF-8 stay";
    EXPECT_EQ(systemTextToGbk(nullptr), "");
}

namespace {

// A temporary of a save of the file by a process that has ended, with the bytes, made older
// than the others by `age` seconds.
std::string leftover(TestFolder& folder, const std::string& file, int counter, const std::string& bytes, int age)
{
    static const pid_t ended = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string path = folder.file(file + ".tmp" + std::to_string(ended) + "_" + std::to_string(counter));
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    std::filesystem::last_write_time(toFsPath(path),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
    return path;
}

std::string contentOf(const std::string& path)
{
    std::string bytes;
    return readWholeFile(path, bytes) ? bytes : "(none)";
}

} // namespace

TEST(FileSystemLeftovers, AFirstSavesTemporaryIsTakenWhenWholeElseKeptAndNamedAndTheOlderOnesGo)
{
    const auto whole = [](const std::string& temporary) { return contentOf(temporary).rfind("<root/>", 0) == 0; };
    const struct {
        const char* name;
        const char* newest;
        bool fileThere;
        const char* fileAfter;
        bool kept;
    } cases[] = {
        {"whole first save", "<root/> newest", false, "<root/> newest", false},
        {"cut first save", "<ro", false, "(none)", true},
        {"file there", "<root/> newest", true, "the file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::string target = folder.file("KLinePositionLayout.xml");
        if (c.fileThere) {
            ASSERT_TRUE(writeFileAtomic(target, "the file"));
        }
        leftover(folder, "KLinePositionLayout.xml", 1, "<root/> older", 60);
        leftover(folder, "KLinePositionLayout.xml", 2, c.newest, 0);
        const SettledLeftovers settled = settleSaveLeftovers(target, whole);
        EXPECT_EQ(contentOf(target), c.fileAfter);
        EXPECT_EQ(settled.taken.empty(), c.fileThere || c.kept);
        ASSERT_EQ(settled.setAside.empty(), !c.kept);
        EXPECT_EQ(settled.removed, c.fileThere ? 2 : 1);
        std::vector<std::string> expected = {"KLinePositionLayout.xml"};
        if (c.kept) {
            EXPECT_EQ(contentOf(settled.setAside), c.newest);
            expected = {toFsPath(settled.setAside).filename().string()};
            EXPECT_EQ(expected[0].rfind("KLinePositionLayout.xml.unfinished-", 0), 0u) << expected[0];
        }
        EXPECT_EQ(namesIn(folder.path()), expected) << "no temporary is left";
        // The next start finds nothing more to do.
        const SettledLeftovers again = settleSaveLeftovers(target, whole);
        EXPECT_TRUE(again.taken.empty() && again.setAside.empty() && again.removed == 0);
    }
}

TEST(FileSystemDamagedFiles, EveryDamagedCopyIsKeptUnderItsOwnNumber)
{
    TestFolder folder;
    const std::string target = folder.file("20001.xml");
    std::vector<std::string> kept;
    for (const char* damaged : {"first", "second", "third"}) {
        ASSERT_TRUE(writeFileAtomic(target, damaged));
        std::error_code error;
        kept.push_back(keepDamagedFile(target, error));
        ASSERT_FALSE(error) << error.message();
        EXPECT_FALSE(std::filesystem::exists(toFsPath(target)));
        EXPECT_EQ(contentOf(kept.back()), damaged);
    }
    // Within one second the copies are numbered; across a second boundary each has its time.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(std::unique(kept.begin(), kept.end()), kept.end());
    for (const std::string& copy : kept)
        EXPECT_EQ(toFsPath(copy).filename().string().rfind("20001.xml.broken-", 0), 0u) << copy;
    EXPECT_EQ(namesIn(folder.path()).size(), 3u);
}
