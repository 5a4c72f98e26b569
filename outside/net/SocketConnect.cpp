/*
 * Opens a TCP connection within a time limit. connectSocket() checks its arguments, looks the host
 * up, then tries the addresses in turn with a non-blocking connect that waitConnected() follows
 * with poll(). One deadline covers all addresses, and a readable wakeFd ends the attempt early. On
 * success the caller owns the returned descriptor; on failure every socket opened here has been
 * closed.
 */
#include "SocketConnect.h"
#include "platform/sys/FileSystem.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

std::string endpoint(const std::string& host, int port)
{
    return host + ":" + std::to_string(port);
}

// Waits until the pending connect of fd completes; 0 or the errno that ended it.
int waitConnected(int fd, int wakeFd, Clock::time_point deadline)
{
    while (true) {
        // Recomputed on each pass, so interruptions by signals do not lengthen the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ETIMEDOUT;
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // The wake descriptor is left unread, so its owner still finds the signal there
        // afterwards.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return ECANCELED;
        if (fds[0].revents) {
            // Any event means the connect has finished, well or badly; SO_ERROR holds its outcome,
            // with 0 for success.
            int error = 0;
            socklen_t size = sizeof(error);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
                return errno;
            return error;
        }
    }
}

} // namespace

ConnectAttempt connectSocket(const std::string& host, int port, int timeoutMs, int wakeFd)
{
    ConnectAttempt attempt;
    if (host.empty()) {
        attempt.result = common::Result::fail("服务器地址为空！");
        return attempt;
    }
    if (port <= 0 || port > 65535) {
        attempt.result = common::Result::fail("服务器端口无效！" + endpoint(host, port));
        return attempt;
    }
    // Set before the lookup, so time spent resolving the name is taken from the connects; a zero
    // or negative timeout counts as 1 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(1, timeoutMs));

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int lookup = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        attempt.result = common::Result::fail("解析服务器地址失败！" + endpoint(host, port) + "," +
                                              platform::sys::systemTextToGbk(::gai_strerror(lookup)));
        return attempt;
    }

    int lastError = ECONNREFUSED;
    for (addrinfo* address = found; address; address = address->ai_next) {
        int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int error = 0;
        if (::connect(fd, address->ai_addr, address->ai_addrlen) < 0) {
            // EINPROGRESS is the normal answer of a non-blocking connect, not a failure.
            error = errno == EINPROGRESS ? waitConnected(fd, wakeFd, deadline) : errno;
        }
        if (error == 0) {
            int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            ::freeaddrinfo(found);
            attempt.fd = fd;
            attempt.result = common::Result::ok();
            return attempt;
        }
        ::close(fd);
        lastError = error;
        // After a time-out no time is left for other addresses and after a cancel none is wanted,
        // while a refused connect moves on to the next one.
        if (error == ETIMEDOUT || error == ECANCELED)
            break;
    }
    ::freeaddrinfo(found);
    if (lastError == ETIMEDOUT)
        attempt.result = common::Result::fail("连接服务器超时！" + endpoint(host, port) + "," +
                                              std::to_string(timeoutMs) + "ms");
    else
        attempt.result = common::Result::fail("连接服务器失败！" + endpoint(host, port) + "," +
                                              platform::sys::systemErrorText(lastError));
    return attempt;
}
