// A broker's settings as its demo trading client reads them: the broker's name, cell and
// account; a malformed line or value leaves the settings as they were.
#include "BrokerSettings.h"

#include <gtest/gtest.h>

namespace brokerlink {
namespace {

TEST(BrokerSettings, TheNameCellAndAccountOrNothing)
{
    const struct {
        const char* what;
        const char* text;
        bool read;
        const char* name;
        int cell;
        const char* account;
    } cases[] = {
        {"the demo's", "# 长江证券\nname=长江证券\ncellID=9\naccount=100001\n", true, "长江证券", 9, "100001"},
        {"blanks, CR LF and a key of a later client", " name = 蓝海证券 \r\nlater=1\r\n", true, "蓝海证券", 0, ""},
        {"no name", "cellID=9\n", false, "", 0, ""},
        {"an empty name", "name=\n", false, "", 0, ""},
        {"a cell that is no number", "name=x\ncellID=9a\n", false, "", 0, ""},
        {"an account with letters", "name=x\naccount=10000a\n", false, "", 0, ""},
        {"a line without a value", "name=x\njust words\n", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        BrokerSettings settings;
        settings.account = "kept";
        EXPECT_EQ(readBrokerSettings(c.text, settings), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(settings.name, c.name) << c.what;
            EXPECT_EQ(settings.cellId, c.cell) << c.what;
            EXPECT_EQ(settings.account, c.account) << c.what;
        } else {
            EXPECT_EQ(settings.account, "kept") << c.what;
        }
    }
}

// The start line the client prints goes to a UTF-8 terminal: the broker's name (GBK in the
// settings) in UTF-8.
TEST(BrokerSettings, TheStartLineIsUtf8)
{
    BrokerSettings settings;
    ASSERT_TRUE(readBrokerSettings("name=长江证券\n", settings));
    EXPECT_EQ(startLine(settings), reinterpret_cast<const char*>(u8"BrokerDemo: 长江证券 is up"));
    settings.name = "\xFF\xFE"; // no GBK text: kept as it is rather than lost
    EXPECT_EQ(startLine(settings), "BrokerDemo: \xFF\xFE is up");
}

} // namespace
} // namespace brokerlink
