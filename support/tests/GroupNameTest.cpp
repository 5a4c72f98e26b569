// The watch-list group name rule: eight GBK characters at most, never empty, none of <>/|\:"*?
// (a double-byte character whose trail byte is '\\' or '|' is no forbidden character).
#include <gtest/gtest.h>

#include "util/GroupName.h"

TEST(GroupNameTest, CharactersAreCountedInGbk)
{
    const struct {
        std::string text;
        int count;
        bool fits;
    } cases[] = {
        {"", 0, true},
        {"自选股分组一二三", 8, true},
        {"自选股分组一二三四", 9, false},
        {"ab自选", 4, true},
        {"abcdefgh", 8, true},
        {"abcdefghi", 9, false},
        {"a自b选c股d组", 8, true},
        {std::string("\xB0"), 1, true}, // a cut lead byte still counts one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(groupname::characterCount(c.text), c.count);
        EXPECT_EQ(groupname::fitsLength(c.text), c.fits);
    }
}

TEST(GroupNameTest, EmptyAndForbiddenNamesAreRefused)
{
    EXPECT_EQ(groupname::check(""), groupname::Fault::Empty);
    for (char forbidden : std::string("<>/|\\:\"*?")) {
        SCOPED_TRACE(std::string(1, forbidden));
        EXPECT_EQ(groupname::check(std::string("组") + forbidden), groupname::Fault::Forbidden);
    }
    EXPECT_EQ(std::string(groupname::kForbidden).size(), 9u);
    EXPECT_EQ(groupname::check("我的Ab12"), groupname::Fault::None);
    // "诶" is 0xDA 0x5C in GBK: its trail byte is the backslash.
    EXPECT_EQ(groupname::check("\xDA\x5C"), groupname::Fault::None);
    EXPECT_EQ(groupname::check("a b"), groupname::Fault::None);
}
