#include "common/Url.h"

#include <gtest/gtest.h>

TEST(UrlTest, KeysGoInCallOrderEncodedAsUtf8)
{
    CUrl url("http://127.0.0.1:28180/fundflow/capital_flow/block?");
    url.setQuery("block_type", "1");
    url.setQuery("begin_date", "2023-01-05");
    url.setQuery("condition", "\xC9\xCF\xBA\xA3 a&b=c"); // GBK 上海
    EXPECT_EQ(url.toString(), "http://127.0.0.1:28180/fundflow/capital_flow/block?block_type=1&"
                              "begin_date=2023-01-05&condition=%E4%B8%8A%E6%B5%B7%20a%26b%3Dc");
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"http://h/p", "http://h/p?k=v"},
        {"http://h/p?x=1", "http://h/p?x=1&k=v"},
        {"http://h/p?x=1&", "http://h/p?x=1&k=v"},
        {"", "?k=v"},
    };
    for (const auto& c : cases) {
        CUrl one(c.address);
        one.setQuery("k", "v");
        EXPECT_EQ(one.toString(), c.expected) << c.address;
    }
    EXPECT_EQ(CUrl("http://h/p").toString(), "http://h/p");
    EXPECT_EQ(CUrl::encode("-_.~AZaz09"), "-_.~AZaz09");
    EXPECT_EQ(CUrl::encode("\xFF"), "%FF"); // no GBK text: its bytes
}
