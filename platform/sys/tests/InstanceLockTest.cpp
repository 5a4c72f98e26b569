/*
 * Checks that a named lock has one holder at a time, between objects of one process as well as
 * between processes, and that holder() reports a process other than the caller. The lock names
 * carry the process id, so test runs side by side do not refuse each other. Forked children give
 * their verdict through the exit code, which the parent reads after waitpid, and leave by _exit so
 * that the exit handlers they inherited do not run.
 */
#include "platform/sys/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::sys::CInstanceLock;

TEST(InstanceLockTest, SecondHolderIsRefusedUntilRelease)
{
    const std::string name = "test-lock-" + std::to_string(::getpid());
    CInstanceLock first, second, other;
    ASSERT_TRUE(first.acquire(name));
    EXPECT_FALSE(second.acquire(name));
    EXPECT_TRUE(other.acquire(name + "-other"));

    // Another process is refused as well.
    pid_t child = ::fork();
    if (child == 0) {
        CInstanceLock inChild;
        ::_exit(inChild.acquire(name) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    first.release();
    EXPECT_TRUE(second.acquire(name));
}

TEST(InstanceLockTest, NamesCannotLeaveTheLockFolder)
{
    std::string path = CInstanceLock::lockPath("../../etc/x\\y 上证");
    EXPECT_EQ(path.find(".."), std::string::npos);
    EXPECT_EQ(path.find('/', path.rfind("quorvin-")), std::string::npos);
    // Merely replacing '/' with '_' would give both names one path, and two unrelated locks would
    // then refuse each other.
    EXPECT_NE(CInstanceLock::lockPath("a/b"), CInstanceLock::lockPath("a_b"));
}

TEST(InstanceLockTest, HolderIsTheOtherProcessThatHoldsTheLock)
{
    const std::string name = "test-holder-" + std::to_string(::getpid());
    EXPECT_EQ(CInstanceLock::holder(name + "-never-made"), -1);
    CInstanceLock mine;
    ASSERT_TRUE(mine.acquire(name));
    EXPECT_EQ(CInstanceLock::holder(name), -1) << "the caller itself is no other holder";

    // A child sees this process as the holder and answers through its exit code.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(CInstanceLock::holder(name) == ::getppid() ? 0 : 1);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    mine.release();
    EXPECT_EQ(CInstanceLock::holder(name), -1);
}
