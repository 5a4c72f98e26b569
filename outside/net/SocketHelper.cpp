/*
 * Keeps a TCP connection with a background thread that reads data, sends heartbeats and can
 * reconnect. A SocketHelper holds a Core with settings, receivers and heartbeat; connectServer()
 * adds a Session and starts a Reader on a thread of its own. sendData() writes on the calling
 * thread, while received data and status changes reach the receivers on the reading thread.
 * Stopping sets a flag and then wakes that thread through an eventfd. Joins and callbacks run with
 * no lock held, as callbacks may call back into the helper.
 */
#include "common/SocketHelper.h"

#include "SocketConnect.h"
#include "platform/sys/FileSystem.h"
#include "journaler/MxLogger.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

CMxLoggerWrapper g_logger("CommonNet");

using Clock = std::chrono::steady_clock;
using CallbackerList = std::vector<std::shared_ptr<SocketCallbacker>>;

std::mutex g_defaultsMutex;
SocketOptions g_defaults;

// One connection and its reading thread. Shared by the helper and the thread, so that a helper
// destroyed from inside a callback leaves the thread something valid to finish with.
struct Session {
    std::mutex sendMutex; // serialises writes; guards fd replacement on reconnection
    int fd = -1;
    int wakeFd = -1; // eventfd: stop requests and heartbeat changes
    std::atomic<bool> stop{false};
    std::thread thread;
    std::string host;
    int port = 0;
    SocketOptions options;

    // Whatever descriptor is still open closes only when the last owner lets go, so no thread is
    // left polling a number the system has given to another file.
    ~Session()
    {
        if (fd >= 0)
            ::close(fd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void wake() const
    {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof(one));
    }

    std::string endpoint() const { return host + ":" + std::to_string(port); }
};

} // namespace

// State that outlives a single connection. Each mutex guards the fields below it, up to the next
// mutex. No two of them are held at once, so they need no locking order; code added here has to
// keep to that or define one.
struct SocketHelper::Core {
    mutable std::mutex configMutex;
    std::string address;
    int port = 0;
    SocketOptions options;

    // Receivers: an immutable list replaced on every change, so the reading thread takes a
    // snapshot per chunk without copying it.
    std::mutex callbackMutex;
    std::condition_variable callbackIdle;
    std::shared_ptr<const CallbackerList> callbackers = std::make_shared<CallbackerList>();
    // The receiver being called right now, or null; unregisterCallBacker() waits on callbackIdle
    // until it is not the one being removed.
    const SocketCallbacker* calling = nullptr;

    std::mutex heartbeatMutex;
    std::string heartbeatPacket;
    int heartbeatIntervalMs = 0;

    std::mutex sessionMutex;
    // Null until connectServer() succeeds and after disconnectServer(); after a lost connection it
    // stays, with its fd at -1.
    std::shared_ptr<Session> session;
};

namespace {

// The core whose reading thread is the current thread (null on every other thread).
thread_local const SocketHelper::Core* t_readingCore = nullptr;

// Writes everything with the session's send lock held by the caller. Waits in short slices so
// that a stop request is seen while a peer is not reading.
common::Result writeAllLocked(Session& session, const char* data, size_t length, int timeoutMs)
{
    // A session that is reconnecting has fd -1, so sends fail at once then instead of being
    // queued.
    if (session.fd < 0 || session.stop)
        return common::Result::fail("未连接服务器！" + session.endpoint());
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < length) {
        // A timed-out or failed call may already have sent part of the data. MSG_NOSIGNAL turns a
        // write to a closed peer into an error instead of a SIGPIPE that could end the process.
        ssize_t n = ::send(session.fd, data + sent, length - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return common::Result::fail("发送数据超时！" + session.endpoint());
            pollfd p{session.fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            if (session.stop)
                return common::Result::fail("连接已关闭！" + session.endpoint());
            continue;
        }
        return common::Result::fail("发送数据失败！" + session.endpoint() + "," +
                                    platform::sys::systemErrorText(n < 0 ? errno : EPIPE));
    }
    return common::Result::ok();
}

common::Result writeAll(Session& session, const char* data, size_t length, int timeoutMs)
{
    std::lock_guard lock(session.sendMutex);
    return writeAllLocked(session, data, length, timeoutMs);
}

// The body of the reading thread. It shares ownership of Core and Session, so both outlive a
// helper destroyed in a callback, and its heartbeat members belong to this thread alone.
class Reader {
public:
    Reader(std::shared_ptr<SocketHelper::Core> core, std::shared_ptr<Session> session)
        : m_core(std::move(core)), m_session(std::move(session))
    {
    }

    void run()
    {
        t_readingCore = m_core.get();
        std::vector<char> buffer(
            static_cast<size_t>(std::max(1024, m_session->options.readChunkBytes)));
        readHeartbeat(Clock::now());
        while (!m_session->stop) {
            if (!pollOnce(buffer))
                break;
        }
        t_readingCore = nullptr;
    }

private:
    // One wait and what it found; false when the thread is to end.
    bool pollOnce(std::vector<char>& buffer)
    {
        pollfd fds[2] = {{m_session->fd, POLLIN, 0}, {m_session->wakeFd, POLLIN, 0}};
        // Without a heartbeat the wait has no time limit; it takes data, a lost connection or a
        // wake to go on.
        int timeout = -1;
        if (m_heartbeatMs > 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_nextBeat - Clock::now());
            timeout = static_cast<int>(std::max<long long>(0, left.count()));
        }
        int ready = ::poll(fds, 2, timeout);
        if (m_session->stop)
            return false;
        if (ready < 0 && errno != EINTR) {
            MXLOG_ERROR(g_logger, "poll failed on %s: %s", m_session->endpoint().c_str(),
                        platform::sys::systemErrorText(errno).c_str());
            return false;
        }
        // Reading resets the eventfd to 0; unread, it would stay readable and poll() would keep
        // returning at once.
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(m_session->wakeFd, &count, sizeof(count));
            readHeartbeat(Clock::now());
        }
        if (m_heartbeatMs > 0 && Clock::now() >= m_nextBeat)
            sendHeartbeat();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(m_session->fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                deliverData(buffer.data(), static_cast<int>(n));
                return !m_session->stop;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            return connectionLost(n == 0 ? std::string("服务器关闭了连接") : platform::sys::systemErrorText(errno));
        }
        return true;
    }

    // Takes over changed settings and starts a full interval from now. Setting the same packet and
    // interval again changes nothing, so a caller that repeats starHeartbeat() does not push the
    // next beat back.
    void readHeartbeat(Clock::time_point now)
    {
        std::lock_guard lock(m_core->heartbeatMutex);
        bool changed = m_heartbeatPacket != m_core->heartbeatPacket ||
                       m_heartbeatMs != m_core->heartbeatIntervalMs;
        if (!changed && m_heartbeatStarted)
            return;
        m_heartbeatPacket = m_core->heartbeatPacket;
        m_heartbeatMs = m_core->heartbeatIntervalMs;
        m_heartbeatStarted = true;
        m_nextBeat = now + std::chrono::milliseconds(m_heartbeatMs);
    }

    void sendHeartbeat()
    {
        const auto now = Clock::now();
        std::unique_lock lock(m_session->sendMutex, std::try_to_lock);
        if (!lock.owns_lock()) {
            // A caller is writing; data is flowing anyway. Try again shortly rather than stop
            // reading behind a long send.
            m_nextBeat = now + std::chrono::milliseconds(20);
            return;
        }
        common::Result sent =
            writeAllLocked(*m_session, m_heartbeatPacket.data(), m_heartbeatPacket.size(),
                           m_session->options.sendTimeoutMs);
        // A failed beat is only logged; whether the connection is lost is decided by recv() in
        // pollOnce().
        if (!sent)
            MXLOG_ERROR(g_logger, "heartbeat to %s not sent: %s", m_session->endpoint().c_str(),
                        sent.message.c_str());
        // Counts from the planned time, so small delays do not add up: with 1000 ms, a beat due at
        // 5000 and sent at 5030 is followed by one at 6000. If that time is already past, as with
        // a beat sent at 7500, counting restarts and gives 8500.
        m_nextBeat += std::chrono::milliseconds(m_heartbeatMs);
        if (m_nextBeat < now)
            m_nextBeat = now + std::chrono::milliseconds(m_heartbeatMs);
    }

    // The connection is gone: report it, then reconnect when that is asked for.
    bool connectionLost(const std::string& reason)
    {
        MXLOG_INFO(g_logger, "connection to %s lost: %s", m_session->endpoint().c_str(),
                   reason.c_str());
        {
            // Closing and clearing under the send lock keeps a writer from using a number the
            // system may already have reused.
            std::lock_guard lock(m_session->sendMutex);
            ::close(m_session->fd);
            m_session->fd = -1;
        }
        deliverStatus(
            common::StatusType_ConnectionLost,
            common::Result::fail("与服务器的连接已断开！" + m_session->endpoint() + "," + reason));
        // A receiver may have disconnected during the status call, so the flag is read again
        // before reconnecting.
        if (m_session->stop || !m_session->options.autoReconnect)
            return false;
        return reconnect();
    }

    // Tries until connected or stopped, with no limit on attempts. The wait comes before each
    // attempt, the first included, so a server that drops every connection is not flooded with new
    // ones.
    bool reconnect()
    {
        const SocketOptions& options = m_session->options;
        // With a delay of 1000 and a maximum of 5000, the waits are 1000, 2000, 4000, 5000 and
        // then 5000 again; a maximum below the first delay keeps the delay constant.
        int delayMs = std::max(1, options.reconnectDelayMs);
        while (!m_session->stop) {
            if (!waitForStop(delayMs))
                return false;
            ConnectAttempt attempt = connectSocket(m_session->host, m_session->port,
                                                   options.connectTimeoutMs, m_session->wakeFd);
            // The connect may succeed just as a stop arrives; the new descriptor is not yet in the
            // session, so nobody else would close it.
            if (m_session->stop) {
                if (attempt.fd >= 0)
                    ::close(attempt.fd);
                return false;
            }
            if (attempt.fd >= 0) {
                {
                    std::lock_guard lock(m_session->sendMutex);
                    m_session->fd = attempt.fd;
                }
                MXLOG_INFO(g_logger, "reconnected to %s", m_session->endpoint().c_str());
                m_heartbeatStarted = false;
                readHeartbeat(Clock::now());
                deliverStatus(common::StatusType_AutoReconnect, common::Result::ok());
                return !m_session->stop;
            }
            // The line names the wait that really comes: doubled, but never past the maximum.
            delayMs = std::min(delayMs * 2, std::max(delayMs, options.reconnectDelayMaxMs));
            MXLOG_ERROR(g_logger, "reconnect to %s failed, next try in %d ms: %s",
                        m_session->endpoint().c_str(), delayMs, attempt.result.message.c_str());
        }
        return false;
    }

    // Waits the given time unless a stop comes first; false on stop.
    bool waitForStop(int delayMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(delayMs);
        while (!m_session->stop) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return true;
            pollfd p{m_session->wakeFd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) > 0) {
                // A wake for a heartbeat change also ends poll(); it is used up here and the loop
                // waits out the rest. The new settings are read after reconnecting.
                uint64_t count = 0;
                [[maybe_unused]] ssize_t n = ::read(m_session->wakeFd, &count, sizeof(count));
            }
        }
        return false;
    }

    // Calls the receivers in turn without holding a lock. Before each call it checks again, under
    // callbackMutex, that no stop has come and that the receiver is still registered, then marks
    // it in calling, so unregisterCallBacker() either prevents the call or waits for it. A
    // receiver added meanwhile gets the next delivery.
    template <typename Call> void deliver(Call&& call)
    {
        std::shared_ptr<const CallbackerList> list;
        {
            std::lock_guard lock(m_core->callbackMutex);
            list = m_core->callbackers;
        }
        for (const auto& callbacker : *list) {
            {
                std::lock_guard lock(m_core->callbackMutex);
                if (m_session->stop)
                    return;
                if (m_core->callbackers != list) {
                    const auto& now = *m_core->callbackers;
                    if (std::find(now.begin(), now.end(), callbacker) == now.end())
                        continue; // unregistered since the snapshot
                }
                m_core->calling = callbacker.get();
            }
            call(*callbacker);
            {
                std::lock_guard lock(m_core->callbackMutex);
                m_core->calling = nullptr;
            }
            m_core->callbackIdle.notify_all();
        }
    }

    void deliverData(const char* data, int length)
    {
        deliver([&](SocketCallbacker& callbacker) { callbacker.onData(data, length); });
    }

    void deliverStatus(common::StatusType status, const common::Result& result)
    {
        deliver([&](SocketCallbacker& callbacker) { callbacker.onStatus(status, result); });
    }

    std::shared_ptr<SocketHelper::Core> m_core;
    std::shared_ptr<Session> m_session;
    std::string m_heartbeatPacket;
    int m_heartbeatMs = 0;
    bool m_heartbeatStarted = false;
    Clock::time_point m_nextBeat;
};

// Stops a session taken out of its core: after this no callback comes from it, unless it is
// the current thread's own session, which ends when the running callback returns.
void stopSession(const std::shared_ptr<Session>& session)
{
    // Flag first, then wake: the other way round the reader could wake, see no stop and go back to
    // waiting.
    session->stop = true;
    session->wake();
    {
        // shutdown() rather than close(), as the reader may still be using the descriptor. A
        // sender waiting for the peer gives the lock up after about one 100 ms slice, since it
        // sees the flag.
        std::lock_guard lock(session->sendMutex);
        if (session->fd >= 0)
            ::shutdown(session->fd, SHUT_RDWR);
    }
    if (session->thread.joinable()) {
        // A thread cannot join itself, which is the case when a callback disconnects or destroys
        // the helper.
        if (session->thread.get_id() == std::this_thread::get_id())
            session->thread.detach();
        else
            session->thread.join();
    }
}

} // namespace

SocketHelper::SocketHelper(const std::string& address, int port,
                           std::shared_ptr<SocketCallbacker> callbacker)
    : m_core(std::make_shared<Core>())
{
    m_core->address = address;
    m_core->port = port;
    m_core->options = defaultOptions();
    registerCallBacker(std::move(callbacker));
}

SocketHelper::~SocketHelper()
{
    disconnectServer();
}

void SocketHelper::setAddress(const std::string& address, int port)
{
    std::lock_guard lock(m_core->configMutex);
    m_core->address = address;
    m_core->port = port;
}

void SocketHelper::registerCallBacker(std::shared_ptr<SocketCallbacker> callbacker)
{
    if (!callbacker)
        return;
    std::lock_guard lock(m_core->callbackMutex);
    const CallbackerList& list = *m_core->callbackers;
    if (std::find(list.begin(), list.end(), callbacker) != list.end())
        return;
    auto changed = std::make_shared<CallbackerList>(list);
    changed->push_back(std::move(callbacker));
    m_core->callbackers = std::move(changed);
}

void SocketHelper::unregisterCallBacker(std::shared_ptr<SocketCallbacker> callbacker)
{
    if (!callbacker)
        return;
    std::unique_lock lock(m_core->callbackMutex);
    auto changed = std::make_shared<CallbackerList>(*m_core->callbackers);
    changed->erase(std::remove(changed->begin(), changed->end(), callbacker), changed->end());
    m_core->callbackers = std::move(changed);
    if (t_readingCore == m_core.get())
        return; // called from inside a callback: the running call is the caller itself
    m_core->callbackIdle.wait(lock, [&] { return m_core->calling != callbacker.get(); });
}

// Replaces any present connection and blocks until connected or failed. The session gets a copy of
// address and options, so later setAddress() and setOptions() calls count from the next
// connectServer(), not for automatic reconnects.
common::Result SocketHelper::connectServer()
{
    disconnectServer();
    auto session = std::make_shared<Session>();
    {
        std::lock_guard lock(m_core->configMutex);
        session->host = m_core->address;
        session->port = m_core->port;
        session->options = m_core->options;
    }
    ConnectAttempt attempt =
        connectSocket(session->host, session->port, session->options.connectTimeoutMs, -1);
    if (attempt.fd < 0) {
        MXLOG_ERROR(g_logger, "connect to %s failed: %s", session->endpoint().c_str(),
                    attempt.result.message.c_str());
        return attempt.result;
    }
    session->fd = attempt.fd;
    session->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (session->wakeFd < 0)
        return common::Result::fail(std::string("创建事件句柄失败！") + platform::sys::systemErrorText(errno));

    std::shared_ptr<Session> replaced;
    {
        // The thread starts under sessionMutex, so whoever takes the session from the core finds
        // its thread member already set, even a callback on the new thread.
        std::lock_guard lock(m_core->sessionMutex);
        replaced = std::move(m_core->session); // another thread connected meanwhile
        m_core->session = session;
        session->thread =
            std::thread([reader = Reader(m_core, session)]() mutable { reader.run(); });
    }
    // Outside the lock, because joining waits for a callback that may itself need sessionMutex.
    if (replaced)
        stopSession(replaced);
    MXLOG_INFO(g_logger, "connected to %s", session->endpoint().c_str());
    return common::Result::ok();
}

// Stores packet and interval, also without a connection; a reader picks them up when it starts.
// The first beat goes out one interval after that, not at once.
common::Result SocketHelper::starHeartbeat(const char* packet, int length, int intervalMs)
{
    if (!packet || length <= 0 || intervalMs <= 0)
        return common::Result::fail("心跳参数无效！length[" + std::to_string(length) +
                                    "],interval[" + std::to_string(intervalMs) + "]");
    {
        std::lock_guard lock(m_core->heartbeatMutex);
        m_core->heartbeatPacket.assign(packet, static_cast<size_t>(length));
        m_core->heartbeatIntervalMs = intervalMs;
    }
    std::lock_guard lock(m_core->sessionMutex);
    if (m_core->session)
        m_core->session->wake();
    return common::Result::ok();
}

common::Result SocketHelper::stopHeartbeat()
{
    {
        std::lock_guard lock(m_core->heartbeatMutex);
        m_core->heartbeatPacket.clear();
        // An interval of 0 is what tells the reader that no heartbeat is wanted.
        m_core->heartbeatIntervalMs = 0;
    }
    std::lock_guard lock(m_core->sessionMutex);
    if (m_core->session)
        m_core->session->wake();
    return common::Result::ok();
}

common::Result SocketHelper::sendData(const char* data, int length)
{
    if (!data || length < 0)
        return common::Result::fail("发送数据参数无效！");
    // A reference of its own keeps the session valid if another thread disconnects during the
    // send, which may then end with an error.
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(m_core->sessionMutex);
        session = m_core->session;
    }
    if (!session)
        return common::Result::fail("未连接服务器！");
    if (length == 0)
        return common::Result::ok();
    return writeAll(*session, data, static_cast<size_t>(length), session->options.sendTimeoutMs);
}

void SocketHelper::disconnectServer()
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(m_core->sessionMutex);
        // Taking the session out under the lock leaves just one caller to stop it; a second call
        // finds nothing and returns at once.
        session = std::move(m_core->session);
    }
    if (!session)
        return;
    stopSession(session);
    MXLOG_INFO(g_logger, "disconnected from %s", session->endpoint().c_str());
}

bool SocketHelper::isConnected() const
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(m_core->sessionMutex);
        session = m_core->session;
    }
    if (!session)
        return false;
    // May wait for a send in progress, as the fd of a running session changes only under
    // sendMutex.
    std::lock_guard lock(session->sendMutex);
    return session->fd >= 0 && !session->stop;
}

void SocketHelper::setOptions(const SocketOptions& options)
{
    std::lock_guard lock(m_core->configMutex);
    m_core->options = options;
}

SocketOptions SocketHelper::options() const
{
    std::lock_guard lock(m_core->configMutex);
    return m_core->options;
}

void SocketHelper::setDefaultOptions(const SocketOptions& options)
{
    std::lock_guard lock(g_defaultsMutex);
    g_defaults = options;
}

SocketOptions SocketHelper::defaultOptions()
{
    std::lock_guard lock(g_defaultsMutex);
    return g_defaults;
}
