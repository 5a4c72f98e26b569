/*
 * Checks how addresses are built, read and changed, and which of them receive the service token.
 * Values are taken as GBK and written as percent-encoded UTF-8, in the order of the setQuery
 * calls. Reading and replacing stop at '#', because what follows is the fragment and no query. The
 * token is added only when scheme, host and port match a configured service; otherwise the address
 * comes back unchanged and the refused host is reported.
 */
#include "common/Url.h"

#include <gtest/gtest.h>

TEST(UrlTest, KeysGoInCallOrderEncodedAsUtf8)
{
    // The address already ends in '?', so the first key follows directly and later ones take an
    // '&'.
    CUrl url("http://127.0.0.1:28180/fundflow/capital_flow/block?");
    url.setQuery("block_type", "1");
    url.setQuery("begin_date", "2023-01-05");
    // Each two-byte GBK character becomes three UTF-8 bytes. The '&' and '=' inside the value must
    // be encoded, or they would split it into further pairs.
    url.setQuery("condition", "\xC9\xCF\xBA\xA3 a&b=c"); // GBK 上海
    EXPECT_EQ(url.toString(), "http://127.0.0.1:28180/fundflow/capital_flow/block?block_type=1&"
                              "begin_date=2023-01-05&condition=%E4%B8%8A%E6%B5%B7%20a%26b%3Dc");
    // The joining sign depends on the address: '?' when there is no query, '&' after a pair, and
    // nothing more after a trailing '&'.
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

TEST(UrlTest, QueryValuesAreReadAndReplacedBeforeTheFragment)
{
    // The second courseId stands after '#', so neither lookup nor replacement may touch it.
    const std::string address = "http://h/p?courseId=42&a=&pureIsShowDom=1&b=2#x&courseId=9";
    EXPECT_EQ(CUrlOperator::queryParam(address, "courseId"), "42");
    EXPECT_EQ(CUrlOperator::queryParam(address, "a"), "");
    EXPECT_EQ(CUrlOperator::queryParam(address, "b"), "2");
    EXPECT_EQ(CUrlOperator::queryParam(address, "course"), ""); // a prefix is no key
    // A '?' behind the '#' belongs to the fragment and starts no query.
    EXPECT_EQ(CUrlOperator::queryParam("http://h/p#?courseId=1", "courseId"), "");
    EXPECT_EQ(CUrlOperator::replaceQueryParam(address, "pureIsShowDom", "0"),
              "http://h/p?courseId=42&a=&pureIsShowDom=0&b=2#x&courseId=9");
    // A key that is absent is not added.
    EXPECT_EQ(CUrlOperator::replaceQueryParam("http://h/p?x=1", "y", "0"), "http://h/p?x=1");
    // User name and port are left out and the host is lower-cased.
    EXPECT_EQ(CUrl("HTTP://User@Example.COM:81/p?q").getHost(), "example.com");
    // The colons inside the brackets are part of the host and must not be taken for the start of a
    // port.
    EXPECT_EQ(CUrl("http://[::1]:80/").getHost(), "::1");
    EXPECT_EQ(CUrl("no scheme").getHost(), "");
    // A '?' with nothing after it still counts as a query.
    EXPECT_TRUE(CUrl("http://h/p?").hasQuery());
    EXPECT_FALSE(CUrl("http://h/p#?").hasQuery());
}

TEST(UrlTest, TheTokenGoesOnlyToServiceOrigins)
{
    // Only the origin of each entry matters. The path /web does not limit the match, and port 443
    // equals an https address without a port.
    const std::vector<std::string> services = {"http://127.0.0.1:28180/web", "https://svc.example:443",
                                               "http://svc.example"};
    // The '+' of the token is sent as %2B, the token goes before any '#', and a token already
    // present is kept. Hosts are compared whole, and the host is what follows '@', so a service
    // name at the start of a longer host or before '@' does not match.
    const struct {
        const char* address;
        const char* expected;
        const char* refused; // the host logged, "" when the token went
    } cases[] = {
        {"http://127.0.0.1:28180/web/a.html", "http://127.0.0.1:28180/web/a.html?token=t%2Bk", ""},
        {"http://127.0.0.1:28180/a?x=1#f", "http://127.0.0.1:28180/a?x=1&token=t%2Bk#f", ""},
        {"https://SVC.example/p?", "https://SVC.example/p?token=t%2Bk", ""},
        {"http://127.0.0.1:28180/a?token=old", "http://127.0.0.1:28180/a?token=old", ""},
        // http on a host other than the loopback never carries it, even when configured
        {"http://svc.example/p", "http://svc.example/p", "svc.example"},
        {"https://other.example/p", "https://other.example/p", "other.example"},
        {"http://127.0.0.1:9999/p", "http://127.0.0.1:9999/p", "127.0.0.1"},
        {"https://svc.example.evil/p", "https://svc.example.evil/p", "svc.example.evil"},
        {"https://svc.example@evil.example/p", "https://svc.example@evil.example/p", "evil.example"},
        {"file:///tmp/a.html", "file:///tmp/a.html", ""},
    };
    for (const auto& c : cases) {
        // Preset to another text, so the rows that expect "" show that the function clears it.
        std::string refused = "unset";
        EXPECT_EQ(common::addServiceToken(c.address, "t+k", services, &refused), c.expected) << c.address;
        // A file: address has no host to name, so only a non-empty text is asked for and the
        // table's third column is not used.
        if (std::string(c.address).rfind("file:", 0) == 0)
            EXPECT_FALSE(refused.empty()) << c.address;
        else
            EXPECT_EQ(refused, c.refused) << c.address;
    }
    // An origin is lower-cased and spells out its port, which lets addresses with and without the
    // default port compare equal.
    EXPECT_EQ(common::serviceOriginOf("https://A.b/x"), "https://a.b:443");
    EXPECT_EQ(common::serviceOriginOf("ftp://a.b/x"), "");
}
