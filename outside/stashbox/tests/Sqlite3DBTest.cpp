// The SQLite service stand-in: values are bound (never part of the statement text), batches
// run in order and stop at the first failure, transactions commit or roll back, and a missing
// database file is not made.
#include "CSqlite3DB.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Sqlite3DBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("stashbox-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(testpaths::installFolder("/system/kwoconfig/QvData.db"), folder / "a.db");
        connection = service.OpenDatabase((folder / "a.db").c_str());
        ASSERT_NE(connection, nullptr);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    stashbox::CSqlite3DB service;
    trading::ISqlite3Connection* connection = nullptr;
};

TEST_F(Sqlite3DBTest, BoundTextsComeBackUnchangedAndCannotChangeTheStatement)
{
    const std::string hostile = "x'); DELETE FROM TradeMaxNo; --\"';";
    connection->SetStatement("INSERT INTO BasketMain (BasketID, FundAccount, CreateDate, BasketName, Remark) "
                             "VALUES (?, ?, ?, ?, ?)",
                             {int32_t{7}, std::string("100001"), int32_t{20261218}, hostile, std::string("备注")});
    ASSERT_EQ(connection->Execute(), 0) << connection->LastError();
    connection->SetStatement("SELECT * FROM BasketMain WHERE BasketName = ?", {hostile});
    ASSERT_EQ(connection->Query(), 0);
    trading::IDataList* rows = connection->GetResultRows();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(rows->GetAt(0)->GetValue("basketname"), hostile);
    EXPECT_EQ(rows->GetAt(0)->GetValue("Remark"), "备注");
    EXPECT_EQ(rows->GetAt(0)->GetInt("BasketID", 0), 7);
    connection->SetStatement("SELECT COUNT(*) AS n FROM TradeMaxNo", {});
    ASSERT_EQ(connection->Query(), 0);
    EXPECT_EQ(connection->GetResultRows()->GetAt(0)->GetInt("n", 0), 5);
}

TEST_F(Sqlite3DBTest, ValuesOfEveryKindAndABatchThatStopsAtItsFailure)
{
    const char* insert = "INSERT INTO BasketDetail (BasketDetailID, BasketID, EntrustAmount, AbsRatio) VALUES (?, ?, ?, ?)";
    connection->SetStatement(insert, {int32_t{1}, int32_t{3}, int64_t{5000000000LL}, 0.333333});
    connection->SetStatement(insert, {int32_t{1}, int32_t{3}, int64_t{1}, 0.5}); // same key: fails
    EXPECT_NE(connection->Execute(), 0);
    connection->SetStatement("SELECT * FROM BasketDetail", {});
    ASSERT_EQ(connection->Query(), 0);
    ASSERT_EQ(connection->GetResultRows()->GetCount(), 1);
    EXPECT_EQ(connection->GetResultRows()->GetAt(0)->GetInt64("EntrustAmount", 0), 5000000000LL);
    EXPECT_DOUBLE_EQ(connection->GetResultRows()->GetAt(0)->GetDouble("AbsRatio", 0), 0.333333);
    // A statement whose placeholders and values differ is refused before it runs.
    connection->SetStatement(insert, {int32_t{2}});
    EXPECT_NE(connection->Execute(), 0);
    EXPECT_EQ(connection->GetResultRows(), nullptr);
}

TEST_F(Sqlite3DBTest, RollbackDropsAndCommitKeeps)
{
    const char* update = "UPDATE TradeMaxNo SET MaxNo = ? WHERE MaxType = ?";
    connection->BeginTransaction();
    connection->SetStatement(update, {int32_t{9}, int32_t{1001}});
    ASSERT_EQ(connection->Execute(), 0);
    connection->Rollback();
    connection->BeginTransaction();
    connection->SetStatement(update, {int32_t{4}, int32_t{1002}});
    ASSERT_EQ(connection->Execute(), 0);
    EXPECT_EQ(connection->Commit(), 1);
    connection->SetStatement("SELECT MaxType, MaxNo FROM TradeMaxNo ORDER BY MaxType", {});
    ASSERT_EQ(connection->Query(), 0);
    EXPECT_EQ(connection->GetResultRows()->GetAt(0)->GetInt("MaxNo", -1), 0);
    EXPECT_EQ(connection->GetResultRows()->GetAt(1)->GetInt("MaxNo", -1), 4);
}

TEST_F(Sqlite3DBTest, AMissingFileIsNotMadeAndTheSamePathSharesItsConnection)
{
    EXPECT_EQ(service.OpenDatabase((folder / "missing.db").c_str()), nullptr);
    EXPECT_FALSE(fs::exists(folder / "missing.db"));
    EXPECT_EQ(service.OpenDatabase((folder / "a.db").c_str()), connection);
}

} // namespace
