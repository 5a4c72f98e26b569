// The top shareholders reply and the sector-kind names: what a reply of the base-data service
// becomes, member by member, and what a bad reply leaves.
#include <gtest/gtest.h>

#include "MajorityShareholder.h"
#include "common/Convert.h"

namespace {

using namespace quoteboard::marketinfo;

// Feeds literal replies and plain values to the free functions behind the shareholders table and
// checks the results without a window or a network. ParseShareholders turns a reply into an
// optional list of records, and HolderNameFlags maps a kind, as held in a record's holderKind, to
// the paint flags of the name. ShareholderBody builds a request body, and GetSectorKindName is a
// separate lookup. The cases share no state, so they can run in any order.
TEST(ShareholderListTest, RepliesBecomeHoldersInReplyOrder)
{
    // The literals are GBK in memory, so the reply is converted to UTF-8 before it is parsed.
    const auto holders = ParseShareholders(Convert::gbk_2_utf8(
        R"({"code":0,"data":[{"holderId":"7","holderName":"全国社保基金一一八组合","typesSecuritiesType":"SHEBAO",)"
        R"("numberSharesHeld":123456789012,"heldRatio":3.25,"shareCtgry":"流通A股"},)"
        R"({"holderName":"某某","typesSecuritiesType":"XYZ","numberSharesHeld":-5,"heldRatio":"1.5"},)"
        R"({"typesSecuritiesType":"519001","numberSharesHeld":1.5,"heldRatio":2}, 7]})"));
    ASSERT_TRUE(holders);
    ASSERT_EQ(holders->size(), 3u) << "an element that is no object is passed over";
    const ShareholderRecord& first = (*holders)[0];
    EXPECT_EQ(first.holderId, "7");
    EXPECT_EQ(first.holderName, "全国社保基金一一八组合"); // GBK in memory
    EXPECT_EQ(first.holderKind, 3);
    // 123456789012 is above 4294967295, so this value fails if the count is ever narrowed to 32
    // bits.
    EXPECT_EQ(first.sharesHeld, 123456789012u);
    EXPECT_DOUBLE_EQ(first.heldRatio, 3.25);
    EXPECT_EQ(first.shareCategory, "流通A股");
    // members of another type read 0 or empty; an unknown kind is "others"
    EXPECT_EQ((*holders)[1].holderKind, 4);
    // The reply holds -5 here; it must become 0 and not wrap to a huge unsigned count.
    EXPECT_EQ((*holders)[1].sharesHeld, 0u);
    EXPECT_EQ((*holders)[1].heldRatio, 0);
    EXPECT_EQ((*holders)[2].holderKind, 0);
    EXPECT_EQ((*holders)[2].sharesHeld, 0u) << "a share count that is not a whole number";
    EXPECT_DOUBLE_EQ((*holders)[2].heldRatio, 2) << "a whole number is a ratio too";
    EXPECT_TRUE((*holders)[2].holderName.empty());
}

TEST(ShareholderListTest, EmptyAndBadReplies)
{
    // An optional without a value means a refused reply, while an empty list means a good reply
    // without holders. Missing data, or data that is no array, still counts as good when the code
    // is the number 0; the string "0" is refused even with holders beside it.
    const struct {
        const char* reply;
        bool parsed;
    } cases[] = {
        {R"({"code":0,"data":[]})", true},
        {R"({"code":0})", true},
        {R"({"code":0,"data":{"holderName":"x"}})", true},
        {R"({"code":1,"msg":"unavailable"})", false},
        {R"({"code":"0","data":[{"holderName":"x"}]})", false},
        {R"([{"holderName":"x"}])", false},
        {R"({"code":0,"data":[)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto holders = ParseShareholders(c.reply);
        EXPECT_EQ(holders.has_value(), c.parsed) << c.reply;
        if (holders) {
            EXPECT_TRUE(holders->empty()) << c.reply;
        }
    }
}

TEST(ShareholderListTest, KindsChooseTheNameIcons)
{
    // the table's painting draws sun 0x10, hot money 0x20, foreign 0x40, others 0x20000,
    // social security 0x40000 before the name
    const std::pair<int, unsigned long> icons[] = {{0, 0x20}, {1, 0x10}, {2, 0x40}, {3, 0x40000}, {4, 0x20000}};
    for (const auto& [kind, icon] : icons) {
        const unsigned long flags = HolderNameFlags(kind);
        EXPECT_TRUE(flags & icon) << kind;
        // Exactly one of the five icon bits may be set: kind 3 must give 0x40000 and leave the
        // other four clear. Bits outside these five are not checked.
        for (unsigned long other : {0x10ul, 0x20ul, 0x40ul, 0x20000ul, 0x40000ul})
            if (other != icon) {
                EXPECT_FALSE(flags & other) << kind << " " << other;
            }
    }
}

TEST(ShareholderListTest, SectorKindNames)
{
    const std::pair<uint32_t, const char*> names[] = {
        {101001, "地域板块"}, {101002, "概念板块"}, {101003, "行业板块"}, {101999, "全部板块"}, {101004, ""}, {0, ""}};
    for (const auto& [kind, name] : names)
        EXPECT_EQ(GetSectorKindName(kind), name) << kind;
}

TEST(ShareholderListTest, BodyNamesTheCodeAlone)
{
    EXPECT_EQ(ShareholderBody("600000"), R"({"holderRankType":2,"secCode":"600000"})");
    // In the raw string the backslash is a real character, so the quote inside the code must
    // arrive escaped and cannot end the JSON string early.
    EXPECT_EQ(ShareholderBody("6\"0"), R"({"holderRankType":2,"secCode":"6\"0"})");
}

} // namespace
