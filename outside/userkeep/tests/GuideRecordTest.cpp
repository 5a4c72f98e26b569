#include "userkeep/GuideRecord.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class GuideRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("qv-guide-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string file() const { return (folder / "GuidePlayed.txt").string(); }
    fs::path folder;
};

TEST_F(GuideRecordTest, DueAtAnAccountsFirstStartOnlyUntilItHasPlayed)
{
    {
        // First start: due at both questions of the start-up, for a new account only.
        const userkeep::GuideRecord first(file());
        EXPECT_TRUE(first.IsDue("u1001"));
        EXPECT_TRUE(first.IsDue("u1001"));
        EXPECT_FALSE(first.IsDue("")) << "nobody logged in";
        EXPECT_TRUE(first.MarkPlayed("u1001"));
        EXPECT_FALSE(first.IsDue("u1001"));
    }
    // The next start (a new record on the same file): not due for it, still due for others.
    const userkeep::GuideRecord next(file());
    EXPECT_FALSE(next.IsDue("u1001"));
    EXPECT_TRUE(next.IsDue("u1002"));
    EXPECT_TRUE(next.IsDue("u100")) << "a prefix of a recorded id is another account";
    EXPECT_TRUE(next.MarkPlayed("u1001")) << "played twice: recorded once";
    std::ifstream in(file());
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(GuideRecordTest, IdsThatWouldForgeLinesOrCannotBeWrittenStayDue)
{
    const userkeep::GuideRecord record(file());
    struct Case {
        const char* userId;
        bool dueBefore;
        bool marked;
    };
    const Case cases[] = {
        {"u1\nu2", false, false}, // would record "u2" beside it
        {"u3\r", false, false},
        {"用户甲", true, true},     // GBK text is an ordinary id
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record.IsDue(c.userId), c.dueBefore) << c.userId;
        EXPECT_EQ(record.MarkPlayed(c.userId), c.marked) << c.userId;
    }
    EXPECT_TRUE(record.IsDue("u2"));

    // A record file that cannot be written: the guide comes again next time.
    const userkeep::GuideRecord unwritable((folder / "missing" / "GuidePlayed.txt").string());
    EXPECT_TRUE(unwritable.IsDue("u1001"));
    EXPECT_FALSE(unwritable.MarkPlayed("u1001"));
    EXPECT_TRUE(unwritable.IsDue("u1001"));
}

} // namespace
