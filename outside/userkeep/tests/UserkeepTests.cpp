#include <gtest/gtest.h>

#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"
#include "userkeep/UserLog.h"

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
    const size_t before = log->recentRecords().size();
    log->record("使用时长", {"u1001", "2026-12-16", "1800"}, 1, "");
    log->record("使用时长", {"u1001", "2026-12-16", "3600"}, 1, "");
    auto records = log->recentRecords();
    ASSERT_EQ(records.size(), before + 2);
    EXPECT_EQ(records.back().values[2], "3600");
    EXPECT_EQ(records.back().eventName, "使用时长");
    EXPECT_EQ(records.back().flag, 1);
}

TEST(ActivityMgrTest, CountsRefreshes)
{
    IActivityMgr* activities = IActivityMgr::instance();
    const int64_t before = activities->refreshCount();
    activities->refresh();
    EXPECT_EQ(activities->refreshCount(), before + 1);
    EXPECT_GT(activities->lastRefreshTime(), 0);
}
