/*
 * Checks the login account, the user log and the activity manager through the shared objects their
 * instance() calls return. Those objects outlive a single test, so the tests measure a change
 * against a value taken first, or clear what they set. The log file test also works on the real
 * file in the user folder.
 */
#include <gtest/gtest.h>

#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"
#include "userkeep/UserLog.h"
#include "common/FilePath.h"
#include "journaler/MxLogger.h"

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(LoginAccountTest, HoldsTheLoggedInAccountUntilCleared)
{
    ILoginAccount* account = ILoginAccount::instance();
    EXPECT_EQ(account, ILoginAccount::instance());
    account->setAccountInfo({"u1001", "token-abc"});
    EXPECT_EQ(account->getAccountInfo().userId, "u1001");
    EXPECT_EQ(account->getAccountInfo().quoteToken, "token-abc");
    account->clearAccountInfo();
    EXPECT_TRUE(account->getAccountInfo().userId.empty());
}

TEST(UserLogTest, KeepsRecordsInOrderWithTheirValues)
{
    IUserLog* log = IUserLog::instance();
    // Other tests in the same process may have logged already, so only the growth by two is
    // checked.
    const size_t before = log->recentRecords().size();
    log->record("使用时长", {"u1001", "2026-12-16", "1800"}, 1, "");
    log->record("使用时长", {"u1001", "2026-12-16", "3600"}, 1, "");
    auto records = log->recentRecords();
    ASSERT_EQ(records.size(), before + 2);
    // The two records differ only in this value, so finding 3600 last proves the order.
    EXPECT_EQ(records.back().values[2], "3600");
    EXPECT_EQ(records.back().eventName, "使用时长");
    EXPECT_EQ(records.back().flag, 1);
}

// The user log stays under the log size bound as the other logs do: the full file is kept once
// as "UserLog.txt.1" and the lines go on in a new one.
TEST(UserLogTest, TheFileStaysUnderTheLogBound)
{
    namespace fs = std::filesystem;
    const fs::path file = IFilePath::instance()->GetFolder(IFilePath::FOLDER_USER) + "/UserLog.txt";
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(file.string() + ".1", ignored);
    // Forty lines, each holding at least the 16 characters of "|2026-12-16|0|1|", exceed 640
    // bytes, so 400 forces a new file.
    const unsigned long long bound = 400;
    journaler::setFileSizeBound(bound);
    IUserLog* log = IUserLog::instance();
    for (int i = 0; i < 40; ++i)
        log->record("使用时长", {"u1001", "2026-12-16", std::to_string(i)}, 1, "");
    // Reset before the first ASSERT, which would leave the test and keep the small bound for later
    // ones.
    journaler::setFileSizeBound(0);
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(file.string() + ".1"));
    EXPECT_LE(fs::file_size(file), bound);
    EXPECT_LE(fs::file_size(file.string() + ".1"), bound);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("|2026-12-16|39|1|"), std::string::npos) << "the last line goes to the new file";
}

TEST(ActivityMgrTest, CountsRefreshes)
{
    IActivityMgr* activities = IActivityMgr::instance();
    const int64_t before = activities->refreshCount();
    activities->refresh();
    EXPECT_EQ(activities->refreshCount(), before + 1);
    EXPECT_GT(activities->lastRefreshTime(), 0);
}
