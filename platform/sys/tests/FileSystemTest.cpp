// The atomic write of a file when the write cannot be done: the target stays as it was, no
// temporary is left, and the reason is kept for the user's message.
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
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
