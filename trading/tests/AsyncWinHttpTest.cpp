// The asynchronous HTTP client against a one-answer server on the loopback: what it reads from the
// headers, when the body fails, what its receiver is told, and the push window's token refresh.
#include "programmes/AsyncWinHttp.h"
#include "programmes/DlgPushData.h"
#include "programmes/InfoCenter.h"
#include "tools/IAutoPushInfoCenter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <thread>

using namespace trading;

namespace {

// Answers one connection with the given bytes, then closes it; keeps the request it read.
class OneAnswerServer {
public:
    // Listens before the thread starts, so a client may connect as soon as the constructor
    // returns; the connection waits until serve accepts it. If a socket call fails, no thread
    // starts and the port stays 0.
    explicit OneAnswerServer(std::string answer) : m_answer(std::move(answer))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port is left at 0, which lets the system pick a free one. The getsockname call below
        // then reads back which port it was.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // Shutting the listener down wakes a thread still blocked in accept. Without that the join
    // would hang for a server that no client ever reached.
    ~OneAnswerServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
    }
    // An empty path gives the bare address, the form used when the server plays the proxy.
    std::string url(const std::string& path = "/token?a=1") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Joins first, because the serving thread writes the text. It therefore blocks until a
    // connection has been served and must not be called when no client will come.
    std::string request()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    void serve()
    {
        // Fails when the destructor shuts the listener down before a client has connected.
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        // The request may arrive in pieces, so reading goes on until the blank line that ends the
        // headers. A GET has no body to wait for.
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            m_request.append(buffer, static_cast<size_t>(got));
        }
        // One send may take only part of the answer, so the loop resumes after the bytes already
        // taken. MSG_NOSIGNAL turns a client that has hung up into an error return; otherwise the
        // signal would end the whole test process.
        for (size_t sent = 0; sent < m_answer.size();) {
            const ssize_t put =
                ::send(connection, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += static_cast<size_t>(put);
        }
        ::close(connection);
    }

    std::string m_answer;
    std::string m_request;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Records every answer; waits for the first.
class Receiver final : public IWinHttpNotify {
public:
    // The lock allows the call to come from another thread than the one in waitForOne.
    void OnHttpResult(const std::string& response, int kind, int success) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        answers.push_back({response, kind, success});
        m_told.notify_all();
    }
    bool waitForOne()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The condition is checked before sleeping, so an answer that came before the wait is not
        // missed. The limit of 20 seconds turns a lost completion into a failed test instead of a
        // hang.
        return m_told.wait_for(guard, std::chrono::seconds(20), [&] { return !answers.empty(); });
    }
    struct Answer {
        std::string text;
        int kind;
        int success;
    };
    // Tests read this without the lock, which is why they first wait for the client to finish.
    std::vector<Answer> answers;

private:
    std::mutex m_lock;
    std::condition_variable m_told;
};

// Opens the client, asks for the URL and waits until the request has ended; false when it never
// told.
bool fetch(AsyncWinHttpHelper& client, Receiver& receiver, const std::string& url)
{
    client.Open();
    if (!client.Get(url) || !receiver.waitForOne())
        return false;
    // The answer can arrive before the request has fully ended. Waiting here lets the caller read
    // the client's fields and count the answers without a second one still on its way.
    client.Wait();
    return true;
}

// Every header line passed in must bring its own line end; the blank line that closes the headers
// is added here.
std::string answerOf(const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
}

TEST(RegexFindAllTest, BracesMarkTheGroupAndEqualTextsComeOnce)
{
    std::vector<std::string> found;
    const std::string headers =
        "Set-Cookie: a=1\r\nSet-Cookie:\tb=2\r\nset-cookie: A=1\r\nContent-Length: 12\r\n";
    // The braces enclose the part to return, and \b* skips blanks, the tab included. The match
    // runs up to the line feed, so the carriage return before it is part of the text.
    ASSERT_TRUE(RegexFindAll("Set-Cookie:\\b*{.+?}\n", headers, found));
    ASSERT_EQ(found, (std::vector<std::string>{"a=1\r", "b=2\r"}))
        << "the carriage return stays; A=1 is a=1";
    // A pattern in small letters finds "Content-Length", so the search ignores case as well as the
    // comparison of results.
    ASSERT_TRUE(RegexFindAll("content-length: {[0-9]+}", headers, found));
    EXPECT_EQ(found, std::vector<std::string>{"12"});
    // The vector still holds "12" at this point; that it is empty at the end shows that failed
    // searches leave no old results behind.
    EXPECT_FALSE(RegexFindAll("{[0-9", headers, found)) << "a pattern that does not compile";
    EXPECT_FALSE(RegexFindAll("x", "", found));
    EXPECT_TRUE(found.empty());
}

TEST(HeaderFactsTest, TheRulesReadTheFirstCharsetAndLengthAndEveryCookieOnce)
{
    const HeaderFacts facts =
        ReadHeaderFacts("Content-Type: text/html; charset=GBK\r\n"
                        "Content-Length: 99999999999999999999\r\n"
                        "Location: 302\r\nSet-Cookie: a=1\r\nset-cookie: A=1\r\n");
    EXPECT_EQ(facts.charset, "GBK");
    EXPECT_EQ(facts.contentLength, INT_MAX) << "read without overflow";
    EXPECT_EQ(facts.location, "302");
    // Each cookie keeps its carriage return and gets a semicolon after it. The second cookie
    // differs only in case and is dropped.
    EXPECT_EQ(facts.cookies, "a=1\r;");
    EXPECT_EQ(ReadHeaderFacts("").cookies, "");
}

TEST(HeaderFactsTest, TheLocationIsReadWhole)
{
    struct Case {
        const char* headers;
        const char* location;
    };
    // The name counts only at the start of a line and in any case, so Content-Location is passed
    // over even when it comes first. Blanks around the value are cut off.
    const Case cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation: https://push.example.test/token?id=7&a=b\r\n", "https://push.example.test/token?id=7&a=b"},
        {"HTTP/1.1 301 Moved\r\nlocation:   /relative/path  \r\n", "/relative/path"},
        {"HTTP/1.1 302 Found\r\nLocation: 302\r\n", "302"},
        {"HTTP/1.1 200 OK\r\nContent-Location: /other\r\n", ""},
        {"HTTP/1.1 302 Found\r\nContent-Location: /other\r\nLocation: /here\r\n", "/here"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ReadHeaderFacts(test.headers).location, test.location) << test.headers;
}

// The standard proxy variables, set for one case and put back as they were.
class ProxyVariables {
public:
    // Clears all the listed variables before setting the given ones, so the settings of the
    // machine cannot decide a case. A name outside this list would be set but not put back.
    explicit ProxyVariables(std::vector<std::pair<std::string, std::string>> values)
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                                 "NO_PROXY"}) {
            const char* had = std::getenv(name);
            // Copied before the variable is removed, since the pointer from getenv may not outlive
            // that. An empty optional means the variable was not set, which differs from set to an
            // empty text.
            m_saved.emplace_back(name, had ? std::optional<std::string>(had) : std::nullopt);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ProxyVariables()
    {
        for (const auto& [name, value] : m_saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(UserProxyTest, TheStandardVariablesNameTheProxyOfAUrl)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> variables;
        const char* url;
        const char* proxy;
    };
    // http_proxy serves only http addresses, while all_proxy steps in for a scheme without its own
    // variable. An entry in no_proxy covers the host itself and names below it, with the port
    // ignored: "example.test" matches example.test:80 but not notexample.test. An asterisk exempts
    // every host.
    const Case cases[] = {
        {{}, "http://a.test/x", ""},
        {{{"http_proxy", "http://p:3128"}}, "http://a.test/x", "http://p:3128"},
        {{{"http_proxy", "http://p:3128"}}, "https://a.test/x", ""},
        {{{"HTTPS_PROXY", "http://s:3128"}}, "https://a.test:8443/x", "http://s:3128"},
        {{{"all_proxy", "socks5://q:1080"}}, "https://a.test/x", "socks5://q:1080"},
        {{{"http_proxy", "http://p:3128"}, {"no_proxy", "localhost,.example.test"}}, "http://push.example.test/x", ""},
        {{{"http_proxy", "http://p:3128"}, {"no_proxy", "example.test"}}, "http://example.test:80/x", ""},
        {{{"http_proxy", "http://p:3128"}, {"no_proxy", "example.test"}}, "http://notexample.test/x", "http://p:3128"},
        {{{"http_proxy", "http://p:3128"}, {"NO_PROXY", "*"}}, "http://a.test/x", ""},
        {{{"http_proxy", "http://p:3128"}}, "ftp://a.test/x", ""},
    };
    for (const Case& test : cases) {
        // Lives for one round of the loop, so no variable leaks into the next case.
        ProxyVariables set(test.variables);
        EXPECT_EQ(UserProxyFor(test.url), test.proxy) << test.url;
    }
}

// Answered nowhere directly (a port nobody listens on), the request goes once more through the
// user's proxy, which answers it; bypassed for its host, it fails.
TEST(UserProxyTest, ARequestThatCannotBeSentGoesThroughTheUsersProxy)
{
    int closedPort = 0;
    {
        // Borrows a free port from the system; the server's destructor then closes it, so
        // connections to it are refused.
        OneAnswerServer gone("");
        // With the prefix cut off, the text starts with the port, and stoi stops at the slash
        // after it.
        closedPort = std::stoi(gone.url().substr(std::string("http://127.0.0.1:").size()));
    } // closed: nothing listens there now
    const std::string target = "http://127.0.0.1:" + std::to_string(closedPort) + "/token?a=1";
    {
        OneAnswerServer proxy(answerOf("Content-Length: 2\r\n", "ok"));
        // Declared before the client, so it is destroyed after it and the variables stay in place
        // for the client's whole life.
        ProxyVariables set({{"http_proxy", proxy.url("")}});
        Receiver receiver;
        AsyncWinHttpHelper client(&receiver);
        ASSERT_TRUE(fetch(client, receiver, target));
        ASSERT_EQ(receiver.answers.size(), 1u);
        EXPECT_EQ(receiver.answers[0].success, 1);
        EXPECT_EQ(receiver.answers[0].text, "ok");
        const std::string request = proxy.request();
        // A proxy is sent the full address in the request line, where a direct server gets only
        // the path. This form proves which way the request went.
        EXPECT_EQ(request.rfind("GET " + target + " HTTP/1.1\r\n", 0), 0u) << request;
    }
    {
        OneAnswerServer proxy(answerOf("Content-Length: 2\r\n", "ok"));
        // Nothing will connect to this proxy, so its request is not asked for: that call would
        // block.
        ProxyVariables set({{"http_proxy", proxy.url("")}, {"no_proxy", "127.0.0.1"}});
        Receiver receiver;
        AsyncWinHttpHelper client(&receiver);
        ASSERT_TRUE(fetch(client, receiver, target));
        ASSERT_EQ(receiver.answers.size(), 1u);
        EXPECT_EQ(receiver.answers[0].success, 0) << "the host is not proxied";
    }
}

TEST(AsyncWinHttpTest, AnAnswerGivesItsHeadersAndItsTextToTheReceiverOnce)
{
    // The length sent below must count bytes, not characters. The two Chinese characters take
    // three bytes each in UTF-8, so this body has 23 characters but 27 bytes.
    const std::string body = "{\"code\":0,\"token\":\"令牌\"}";
    OneAnswerServer server(answerOf("Content-Type: text/html; charset=utf-8\r\nSet-Cookie: a=1\r\n"
                                    "Set-Cookie: b=2\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n",
                                    body));
    Receiver receiver;
    AsyncWinHttpHelper client(&receiver);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.SetConnectTimeout());
    // The number has no effect on the request here; it comes back with the answer, so a receiver
    // can tell what was asked.
    client.SetKind(4);
    ASSERT_TRUE(client.Get(server.url()));
    ASSERT_TRUE(receiver.waitForOne());
    client.Wait();
    ASSERT_EQ(receiver.answers.size(), 1u);
    EXPECT_EQ(receiver.answers[0].text, body);
    EXPECT_EQ(receiver.answers[0].kind, 4);
    EXPECT_EQ(receiver.answers[0].success, 1);
    EXPECT_EQ(client.Charset(), "utf-8");
    EXPECT_EQ(client.StatusCode(), "200");
    EXPECT_EQ(client.ContentLength(), static_cast<int>(body.size()));
    EXPECT_EQ(client.Cookies(), "a=1\r;b=2\r;");
    EXPECT_FALSE(client.Secure());
    const std::string request = server.request();
    EXPECT_EQ(request.rfind("GET /token?a=1 HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("User-Agent: Asynchronous WinHTTP/1.0\r\n"), std::string::npos)
        << request;
}

TEST(AsyncWinHttpTest, ABodyLongerThanItsLengthOrNoBodyFails)
{
    // The last answer is written out by hand, because answerOf would add the blank line that this
    // case has to lack.
    struct Case {
        std::string answer;
        const char* what;
    } cases[] = {
        {answerOf("Content-Length: 10\r\n", "123456789012"), "twelve bytes for a length of ten"},
        {answerOf("Content-Length: 0\r\n", ""), "no body"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", "the connection ends in the headers"},
    };
    for (const Case& c : cases) {
        OneAnswerServer server(c.answer);
        Receiver receiver;
        AsyncWinHttpHelper client(&receiver);
        // Set before fetch opens the client, so the check below also shows that Open keeps it.
        client.SetKind(7);
        ASSERT_TRUE(fetch(client, receiver, server.url())) << c.what;
        ASSERT_EQ(receiver.answers.size(), 1u) << c.what;
        EXPECT_EQ(receiver.answers[0].success, 0) << c.what;
        // Nothing of the body is handed over, even where ten or more bytes did arrive.
        EXPECT_EQ(receiver.answers[0].text, "") << c.what;
        EXPECT_EQ(receiver.answers[0].kind, 7) << c.what;
        EXPECT_FALSE(client.HasSession()) << "a failure closes the session: " << c.what;
    }
}

TEST(AsyncWinHttpTest, ABodyWithoutLengthIsReceivedWholeUpToItsBuffer)
{
    // With no length given, the end of the body is marked only by the server closing the
    // connection.
    const std::string body(300000, 'x');
    OneAnswerServer server(answerOf("", body));
    Receiver receiver;
    AsyncWinHttpHelper client(&receiver);
    ASSERT_TRUE(fetch(client, receiver, server.url()));
    ASSERT_EQ(receiver.answers.size(), 1u);
    EXPECT_EQ(receiver.answers[0].success, 1);
    EXPECT_EQ(receiver.answers[0].text.size(), body.size());

    OneAnswerServer larger(answerOf("", std::string(AsyncWinHttp::kUnknownLengthBuffer, 'y')));
    Receiver second;
    AsyncWinHttpHelper again(&second);
    ASSERT_TRUE(fetch(again, second, larger.url()));
    // The body alone is as long as the buffer, which leaves no byte for the terminator.
    EXPECT_EQ(second.answers[0].success, 0)
        << "the body and its terminator do not fit 1024000 bytes";
}

TEST(AsyncWinHttpTest, OverlongHeaderLinesAreNotReadAndTooManyHeadersFail)
{
    // A line the expression engine would recurse through a hundred thousand times.
    OneAnswerServer server(answerOf("Set-Cookie: " + std::string(90000, 'a') +
                                        "\r\nSet-Cookie: b=2\r\n"
                                        "Content-Length: 2\r\n",
                                    "ok"));
    Receiver receiver;
    AsyncWinHttpHelper client(&receiver);
    ASSERT_TRUE(fetch(client, receiver, server.url()));
    ASSERT_EQ(receiver.answers.size(), 1u);
    EXPECT_EQ(receiver.answers[0].success, 1);
    // Only the overlong line is skipped. The cookie after it is still found, and the request
    // succeeds.
    EXPECT_EQ(client.Cookies(), "b=2\r;");
    EXPECT_GT(client.RawHeaders().size(), 90000u) << "kept as they came";

    // Each line is under 100 bytes, so none is overlong by itself; together they come to about
    // 387,000 bytes.
    std::string many;
    for (int index = 0; index < 4000; ++index)
        many += "X-Filler-" + std::to_string(index) + ": " + std::string(80, 'x') + "\r\n";
    OneAnswerServer flood(answerOf(many, "ok"));
    Receiver second;
    AsyncWinHttpHelper other(&second);
    ASSERT_TRUE(fetch(other, second, flood.url()));
    EXPECT_EQ(second.answers[0].success, 0) << "more header bytes than are kept";
}

TEST(AsyncWinHttpTest, TheSchemeSetsTheSecureFlagAndAnUnusableUrlSendsNothing)
{
    Receiver receiver;
    AsyncWinHttpHelper client(&receiver);
    // The connection fails, but the secure flag and the host are taken from the address and can
    // still be read afterwards.
    ASSERT_TRUE(fetch(client, receiver, "https://127.0.0.1:1/x"));
    EXPECT_TRUE(client.Secure());
    EXPECT_EQ(client.Host(), "127.0.0.1");
    EXPECT_EQ(receiver.answers[0].success, 0);

    Receiver quiet;
    AsyncWinHttpHelper other(&quiet);
    other.Open();
    // Get answers true although nothing is sent, so the return value does not promise a
    // completion. For that reason fetch is not used here: it would wait its full 20 seconds.
    EXPECT_TRUE(other.Get("ftp://127.0.0.1/x")) << "not started, yet not refused";
    EXPECT_TRUE(other.Get("not a url"));
    other.Wait();
    EXPECT_TRUE(quiet.answers.empty()) << "no completion for a request that was never sent";
    // With no completion and no refusal, the error code is the only sign that the request went
    // nowhere.
    EXPECT_NE(other.LastError(), 0u);
}

// Drops every message; the window under test only needs a centre to be given.
class RecordingCentre final : public IAutoPushInfoCenter {
public:
    void ShowMessageItem(common::MessageItem) override {}
    void ShowMessage(const char*, int) override {}
};

TEST(PushTokenRefreshTest, TheRefreshFetchesTheTokenAndTheWindowTakesItOnItsThread)
{
    // The core is shared by the whole process, so its state is copied here and written back after
    // the window is gone.
    CInfoPushCore saved = CInfoPushCore::instance();
    CInfoPushCore& core = CInfoPushCore::instance();
    core = CInfoPushCore();
    core.module = &core; // bound, without entry points
    // Declared outside the block so that it outlives the window, which was given its address.
    RecordingCentre centre;
    {
        // Held by pointer so that it can be shut down in the middle of the test.
        auto server = std::make_unique<OneAnswerServer>(
            answerOf("Content-Type: application/json\r\n", "{\"code\":0,\"token\":\"T1\"}"));
        CDlgPushData window(&centre, false);
        window.SetTimesSource([](int&, int&) { return false; });
        ASSERT_TRUE(window.CreateHidden());
        // The starting token "T0" differs from the "T1" the server sends, so a change can only
        // come from the refresh.
        ASSERT_TRUE(window.StartPush(server->url(), "T0", "127.0.0.1", "1", "ID1", "MAC"));
        // The answer, taken as the window's poll takes it.
        auto answered = [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // TakeHttpAnswer returns false while no answer is waiting, so it is asked again every
            // 5 milliseconds for up to 20 seconds.
            while (!window.TakeHttpAnswer()) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return true;
        };
        // Called directly, so the test does not have to wait for the timer to run out.
        window.OnTimer(CDlgPushData::kRefreshTimer);
        ASSERT_TRUE(answered());
        EXPECT_EQ(window.Token(), "T1");
        EXPECT_EQ(window.HttpClient().Kind(), CDlgPushData::kTokenRequest);
        // The address already has a query, so the refresh has to append its own values with an
        // ampersand.
        EXPECT_NE(server->request().find("/token?a=1&versionNum="), std::string::npos);
        server.reset();

        // A failed refresh keeps the token, and the next one opens the client again.
        window.OnTimer(CDlgPushData::kRefreshTimer); // nothing listens any more
        // A failed request is an answer to be taken too; only the token stays as it was.
        ASSERT_TRUE(answered());
        EXPECT_EQ(window.Token(), "T1");
        // The session is looked at only once the request has ended, since the answer alone does
        // not show that it has.
        window.HttpClient().Wait();
        EXPECT_FALSE(window.HttpClient().HasSession());
        window.RefreshToken();
        window.HttpClient().Wait();
        // Needs no polling: after Wait the answer is already there to be taken.
        EXPECT_TRUE(window.TakeHttpAnswer());
    }
    CInfoPushCore::instance() = saved;
}

} // namespace
