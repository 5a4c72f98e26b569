// The plain GET: address splitting, and replies of a raw loopback TCP server in every framing
// (length, chunks, close only, a hex-looking body), its size bound and IPv6.
#include "common/PlainHttp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Accepts one connection on a free loopback port, reads the request head, writes the reply in
// the given pieces and closes (or, with keepOpen, waits for the client to close).
class RawServer {
public:
    RawServer(std::vector<std::string> pieces, bool ipv6 = false, bool keepOpen = false)
        : m_pieces(std::move(pieces)), m_keepOpen(keepOpen)
    {
        m_listen = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (ipv6) {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_loopback;
            m_bound = ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            socklen_t length = sizeof address;
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin6_port);
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            m_bound = ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            socklen_t length = sizeof address;
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin_port);
        }
        ::listen(m_listen, 1);
        m_thread = std::thread([this] { serve(); });
    }
    ~RawServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    bool bound() const { return m_bound; }

    int port = 0;
    std::string request;

private:
    void serve()
    {
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        for (const std::string& piece : m_pieces) {
            ::send(client, piece.data(), piece.size(), MSG_NOSIGNAL);
            std::this_thread::yield(); // the pieces leave as separate writes
        }
        if (m_keepOpen)
            while (::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
        ::close(client);
    }

    std::vector<std::string> m_pieces;
    bool m_keepOpen;
    int m_listen = -1;
    bool m_bound = false;
    std::thread m_thread;
};

std::string head(const std::string& extra) { return "HTTP/1.1 200 OK\r\n" + extra + "\r\n"; }

} // namespace

TEST(PlainHttpTest, SplitUrlTakesHostPortAndPath)
{
    const struct {
        const char* address;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://quote.example.com/prewarning/get", "quote.example.com", 80, "prewarning/get"},
        {"https://quote.example.com", "quote.example.com", 443, ""},
        {"quote.example.com:8081/x", "quote.example.com", 8081, "x"},
        {"http://127.0.0.1:28180", "127.0.0.1", 28180, ""},
        {"https://h:9443/a/b?c=1", "h", 9443, "a/b?c=1"},
        {"", "", 80, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        UrlParts parts;
        EXPECT_TRUE(SplitUrl(c.address, parts));
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.path, c.path);
    }
}

TEST(PlainHttpTest, EveryFramingGivesTheWholeBodyWithoutHeaders)
{
    const std::string hexLooking = "abc\r\nnot a chunk size";
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::string body;
    } cases[] = {
        {"length", {head("Content-Length: 11\r\n"), "hello", " world"}, "hello world"},
        {"chunks", {head("Transfer-Encoding: chunked\r\n"), "5\r\nhello\r\n", "1\r\n \r\n", "5\r\nworld\r\n0\r\n\r\n"},
         "hello world"},
        {"close only", {head("Connection: close\r\n"), "until", " the end"}, "until the end"},
        {"hex-looking body without length", {head("Connection: close\r\n"), hexLooking}, hexLooking},
        {"8095 bytes", {head("Content-Length: 8095\r\n"), std::string(8095, 'x')}, std::string(8095, 'x')},
        {"UTF-8 to GBK", {head("Content-Length: 6\r\n"), "\xE9\xA2\x84\xE8\xAD\xA6"}, "预警"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(c.pieces);
        ASSERT_TRUE(server.bound());
        EXPECT_EQ(HttpGetText("127.0.0.1", "/prewarning/get?x=1", server.port), c.body);
        EXPECT_EQ(server.request.rfind("GET /prewarning/get?x=1 HTTP/1.1\r\n", 0), 0u);
    }
}

TEST(PlainHttpTest, OversizedShortAndFailedRepliesGiveAnEmptyText)
{
    {
        const std::string big(2 << 20, 'y');
        RawServer server({head("Content-Length: " + std::to_string(big.size()) + "\r\n"), big});
        EXPECT_EQ(HttpGetText("127.0.0.1", "/big", server.port), "");
    }
    {
        // The length promises more than comes before the close: no part of it is answered.
        RawServer server({head("Content-Length: 100\r\n"), "only part"});
        EXPECT_EQ(HttpGetText("127.0.0.1", "/short", server.port), "");
    }
    {
        RawServer server({"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\nerror"});
        EXPECT_EQ(HttpGetText("127.0.0.1", "/failing", server.port), "");
    }
    int closedPort = 0;
    {
        RawServer server({});
        closedPort = server.port;
        HttpGetText("127.0.0.1", "/", server.port); // the one connection it takes
    }
    EXPECT_EQ(HttpGetText("127.0.0.1", "/", closedPort), "");
}

TEST(PlainHttpTest, IPv6AndAHostThatNamesItsPort)
{
    RawServer v6({head("Content-Length: 2\r\n"), "v6"}, true);
    if (!v6.bound())
        GTEST_SKIP() << "no IPv6 loopback here";
    EXPECT_EQ(HttpGetText("[::1]", "/", v6.port), "v6");
    RawServer named({head("Content-Length: 5\r\n"), "named"});
    EXPECT_EQ(HttpGetText("127.0.0.1:" + std::to_string(named.port), "/p", 1), "named");
    EXPECT_NE(named.request.find("Host: 127.0.0.1:" + std::to_string(named.port)), std::string::npos);
}
