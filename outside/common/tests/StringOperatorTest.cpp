/*
 * Runs the text helpers over GBK strings: trim edits its argument in place, while slice, join and
 * replaceAll return new values. slice keeps empty pieces, so n separators give n + 1 pieces. The
 * checks share no state.
 */
#include "common/StringOperator.h"

#include <gtest/gtest.h>

TEST(StringOperatorTest, TrimRemovesSurroundingBlanksOnly)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  上证指数 \t\r\n", "上证指数"}, {"a b", "a b"}, {" \t ", ""}, {"", ""},
        {"\n平安 银行\n", "平安 银行"},
    };
    // Each pair is copied, because trim changes the string it is given and the table is const.
    for (auto [text, expected] : cases) {
        CStringOperator::trim(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(StringOperatorTest, SliceKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(CStringOperator::slice("a,,b", ","), (Pieces{"a", "", "b"}));
    EXPECT_EQ(CStringOperator::slice(",a,", ","), (Pieces{"", "a", ""}));
    EXPECT_EQ(CStringOperator::slice("", ","), (Pieces{""}));
    // The separator matches as a whole, and one at the end leaves an empty last piece.
    EXPECT_EQ(CStringOperator::slice("x@@@y@@@", "@@@"), (Pieces{"x", "y", ""}));
    // An empty separator cuts nothing.
    EXPECT_EQ(CStringOperator::slice("abc", ""), (Pieces{"abc"}));
    // "媆" ends in the byte '\': a '\' separator must not cut it.
    EXPECT_EQ(CStringOperator::slice("媆\\上证", "\\"), (Pieces{"媆", "上证"}));
    EXPECT_EQ(CStringOperator::join({"a:1", "b:2", ""}, "-"), "a:1-b:2-");
    EXPECT_EQ(CStringOperator::join({}, "-"), "");
    EXPECT_EQ(CStringOperator::replaceAll("1.0.0.1", ".", "_"), "1_0_0_1");
}
