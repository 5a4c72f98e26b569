// The page messages' wire form, the origin matcher, the cookie host and the script strings,
// without a display.
#include <gtest/gtest.h>

#include "protocol/PageProtocol.h"
#include "protocol/PageWire.h"

namespace {

// Each pair is an address and its expected origin, where an empty origin means the address has
// none. The second case shows both normalisations: the scheme and host become lower case and port
// 80 is filled in. The bracketed host shows that colons inside the brackets are not taken for the
// port separator.
TEST(OriginTest, AddressesGiveTheirSchemeHostAndPort)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:28180/web/home.html", "http://127.0.0.1:28180"},
        {"HTTP://Example.COM/a?b#c", "http://example.com:80"},
        {"https://example.com", "https://example.com:443"},
        {"https://user:pw@example.com:8443/x", "https://example.com:8443"},
        {"http://[::1]:8080/x", "http://[::1]:8080"},
        {"http://example.com:80x/", ""},
        {"http://:80/", ""},
        {"file:///etc/passwd", ""},
        {"about:blank", ""},
        {"127.0.0.1:28180/web", ""},
        {"", ""},
    };
    for (const auto& [address, origin] : cases)
        EXPECT_EQ(pageproto::originOf(address), origin) << address;
    // The refused addresses each differ from the service origin in one part: the port (28181), the
    // scheme (https), or a host that merely begins with the same text. A comparison by prefix or
    // by host alone would let some of them through.
    const std::vector<std::string> service = {"http://127.0.0.1:28180"};
    EXPECT_TRUE(pageproto::isServiceOrigin("http://127.0.0.1:28180/f10/600000/", service));
    EXPECT_FALSE(pageproto::isServiceOrigin("http://127.0.0.1:28181/", service));
    EXPECT_FALSE(pageproto::isServiceOrigin("https://127.0.0.1:28180/", service));
    EXPECT_FALSE(pageproto::isServiceOrigin("http://127.0.0.1.evil:28180/", service));
    // The address has an empty origin and the list holds an empty one too, yet they must not
    // match; otherwise an empty list entry would admit each address without an origin.
    EXPECT_FALSE(pageproto::isServiceOrigin("about:blank", {""}));
}

// A logged address keeps what tells the page apart and masks what opens an account.
TEST(LoggedAddressTest, SecretsOfAnAddressAreMasked)
{
    // The second case guards the name matching from both sides: SessionKey and accessToken are
    // masked whatever their case or prefix, while side is kept although it begins with sid. A
    // parameter without "=" has no value to mask, and text that is no address still has its
    // password masked.
    const struct {
        const char* address;
        const char* logged;
    } cases[] = {
        {"http://127.0.0.1:28180/web/survey.html?token=abc123&user=demo",
         "http://127.0.0.1:28180/web/survey.html?token=***&user=demo"},
        {"https://h/p?SessionKey=s1&x=1&accessToken=t&pwd=p&sign=q&sid=9&side=buy&stockCode=600000",
         "https://h/p?SessionKey=***&x=1&accessToken=***&pwd=***&sign=***&sid=***&side=buy&stockCode=600000"},
        {"http://u:secret@h:81/a?b=c", "http://u:***@h:81/a?b=c"},
        {"http://h/a#access_token=t", "http://h/a#***"},
        {"http://h/a?token=t#f", "http://h/a?token=***#***"},
        {"http://127.0.0.1:28180/f10/600000/", "http://127.0.0.1:28180/f10/600000/"},
        {"http://h/a?flag&token", "http://h/a?flag&token"},
        {"", ""},
        {"not an address?password=x", "not an address?password=***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageproto::loggedAddress(c.address), c.logged) << c.address;
}

// The page shown for a page that did not load: the client's Chinese text and a retry; the
// address shown as text only, its secrets masked.
TEST(LoadErrorPageTest, ChineseTextARetryAndTheAddressAsText)
{
    // The address carries a token and the characters that matter in HTML, so one page tests both
    // the masking and the escaping.
    const std::string page = pageproto::loadErrorPage("http://127.0.0.1:1/a?token=t1&x=<b>\"'");
    auto has = [&](const char8_t* part) { return page.find(reinterpret_cast<const char*>(part)) != std::string::npos; };
    EXPECT_TRUE(has(u8"<title>页面无法打开</title>"));
    EXPECT_TRUE(has(u8"无法连接到服务器"));
    EXPECT_TRUE(has(u8"http://127.0.0.1:1/a?token=***&amp;x=&lt;b&gt;&quot;&#39;"));
    // The retry asks for the address itself (a text literal of the script, in the attribute).
    const std::string retry = "onclick=\"location.replace(" + [] {
        std::string attribute;
        // Escaping goes character by character over the finished literal, so the "&" of an added
        // "&quot;" is not escaped a second time.
        for (char c : pageproto::scriptString("http://127.0.0.1:1/a?token=t1&x=<b>\"'"))
            attribute += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;")
                       : c == '>' ? std::string("&gt;") : c == '\'' ? std::string("&#39;") : std::string(1, c);
        return attribute;
    }() + ")\">";
    EXPECT_NE(page.find(retry), std::string::npos) << page;
    EXPECT_TRUE(has(u8"重试</button>"));
    // Equal first and last positions mean that the token occurs no more than once; the next check
    // places it after the start of the retry call, not in the shown text.
    EXPECT_EQ(page.find("t1"), page.rfind("t1")) << "the token only in the retry";
    EXPECT_GT(page.find("t1"), page.find("location.replace"));
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("Could not"), std::string::npos);
}

// The reason and the advice fit the failure: a missing page is no network fault.
TEST(LoadErrorPageTest, TheAdviceFitsTheFailure)
{
    struct Case {
        int status;
        const char8_t* reason;
        const char8_t* advice;
    };
    // Status 0 stands for a server that gave no answer. 503 and 403 share the wording of the
    // reason, apart from the number, but need different advice, so the two texts are checked
    // separately.
    const Case cases[] = {
        {0, u8"无法连接到服务器", u8"请检查网络连接后重试。"},
        {404, u8"服务器上没有这个页面（404）。", u8"页面地址可能已经改变或不再提供，请返回上一页，或从菜单重新打开。"},
        {503, u8"服务器没有给出这个页面（503）。", u8"服务器暂时无法处理请求，请稍后重试。"},
        {403, u8"服务器没有给出这个页面（403）。", u8"请返回上一页，或稍后重试。"},
    };
    for (const Case& c : cases) {
        const std::string page = pageproto::loadErrorPage("http://127.0.0.1:1/web/lost", c.status);
        auto has = [&](const char8_t* part) { return page.find(reinterpret_cast<const char*>(part)) != std::string::npos; };
        EXPECT_TRUE(has(c.reason)) << c.status;
        EXPECT_TRUE(has(c.advice)) << c.status;
        // The comparison works both ways: the word for network must be present for status 0 and
        // absent for the other statuses.
        EXPECT_EQ(has(u8"网络"), c.status == 0) << c.status << ": only an unreached server is told to check the network";
        EXPECT_TRUE(has(u8"重试</button>")) << c.status;
    }
}

TEST(CookieHostTest, TheHostWithoutPortAlsoWithoutAPath)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:8080/web/home.html", "127.0.0.1"},
        {"https://news.example/a/b", "news.example"},
        {"http://news.example", "news.example"},
        {"http://news.example:8080", "news.example"},
        {"https://http://double/x", "double"},
        {":8080/x", ":8080"},
        {"", ""},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(pageproto::cookieHost(address), host) << address;
}

TEST(ScriptStringTest, NothingEndsOrBendsTheLiteral)
{
    // The apostrophe stays as it is because the literal stands in double quotes. "<" becomes \x3c,
    // so that "</script>" inside a text cannot close the script element around it.
    EXPECT_EQ(pageproto::scriptString("a'b\"c\\d\ne\r</script>"),
              "\"a'b\\\"c\\\\d\\ne\\r\\x3c/script>\"");
    // U+2028 is a line separator that older JavaScript engines treat as a line end inside a
    // literal, so it is escaped like a control character; the ordinary multi-byte character below
    // passes unchanged.
    EXPECT_EQ(pageproto::scriptString("\x01\xE2\x80\xA8"), "\"\\x01\\u2028\"");
    EXPECT_EQ(pageproto::scriptString("\xE4\xB8\xAD"), "\"\xE4\xB8\xAD\"");
}

TEST(PageWireTest, EntriesCrossWithTheirKindsAndBadParametersAreRefused)
{
    // One entry of each kind, with a negative number to show that the sign survives.
    std::vector<pageproto::Entry> entries = {{pageproto::Entry::Text, "600000", 0},
                                             {pageproto::Entry::Number, "", -7},
                                             {pageproto::Entry::Empty, "", 0}};
    GVariant* parameters = g_variant_ref_sink(pageproto::encodeParameters("http://a:1/", entries));
    gsize size = g_variant_get_size(parameters);
    // The bytes are copied before the unref, since the data pointer belongs to the variant.
    std::string bytes(static_cast<const char*>(g_variant_get_data(parameters)), size);
    g_variant_unref(parameters);
    std::string frame, error;
    std::vector<pageproto::Entry> read;
    // The checks below index into the result, so the case stops here if decoding fails.
    ASSERT_TRUE(pageproto::decodeBytes(bytes.data(), bytes.size(), frame, read, error)) << error;
    EXPECT_EQ(frame, "http://a:1/");
    ASSERT_EQ(read.size(), 3u);
    pageproto::PageMessage message{"openCode_msg", read};
    EXPECT_EQ(pageproto::textAt(message, 0), "600000");
    EXPECT_EQ(pageproto::numberAt(message, 1), -7);
    // The empty entry reads as 0 and as "", and index 9, past the three entries, reads the same
    // way as an empty one.
    EXPECT_EQ(pageproto::numberAt(message, 2), 0);
    EXPECT_EQ(pageproto::textAt(message, 2), "");
    EXPECT_EQ(pageproto::textAt(message, 9), "");
    // Another type, an entry of a kind the protocol has no use for, cut bytes.
    GVariant* wrong = g_variant_ref_sink(g_variant_new("(s)", "x"));
    EXPECT_FALSE(pageproto::decodeParameters(wrong, frame, read, error));
    g_variant_unref(wrong);
    // The outer type is right here, so the refusal comes from the entry loop, which meets a
    // double. The list must come back empty, not partly filled.
    GVariant* dbl = g_variant_ref_sink(g_variant_new("(s@av)", "f", g_variant_new_parsed("[<1.5>]")));
    EXPECT_FALSE(pageproto::decodeParameters(dbl, frame, read, error));
    EXPECT_TRUE(read.empty());
    g_variant_unref(dbl);
    // Half the bytes are no longer a complete serialised value, so the check for normal form has
    // to refuse them before any entry is read.
    EXPECT_FALSE(pageproto::decodeBytes(bytes.data(), bytes.size() / 2, frame, read, error));
    EXPECT_FALSE(pageproto::decodeParameters(nullptr, frame, read, error));
}

} // namespace
