// A bare blocking TCP client for the peer tests: connect, send, read with a bound.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

// Connects to a loopback port in its constructor and holds that socket until it is destroyed. A
// failed connect shows only in connected(), so ask it before trusting an empty read. read() and
// closedWithin() share m_closed, which once set stays set.
class PlainClient {
public:
    explicit PlainClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~PlainClient() { ::close(m_fd); }

    bool connected() const { return m_connected; }

    bool send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed connection into an error instead of a SIGPIPE that would end the test
            // program.
            ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads until count bytes came, the peer closed, or the time ran out.
    std::string read(size_t count, int timeoutMs = 5000)
    {
        std::string out;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[65536];
            // Never takes more than is still missing, so later bytes stay in the socket for the
            // next read.
            ssize_t n = ::recv(m_fd, buffer, std::min(sizeof(buffer), count - out.size()), 0);
            // An error counts as closed too; a timeout leaves the loop earlier and does not.
            if (n <= 0) {
                m_closed = true;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

    // True when the peer closes the connection within the time.
    bool closedWithin(int timeoutMs)
    {
        // The count is far beyond what a test peer sends, so in practice the close or the timeout
        // ends the read; the bytes are dropped.
        read(1u << 30, timeoutMs);
        return m_closed;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
};
