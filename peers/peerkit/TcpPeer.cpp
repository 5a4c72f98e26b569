/*
 * Runs a loopback TCP server on one poll loop. That loop owns the connections, while other threads
 * reach it through a locked outbox and a locked block of faults, counts and kept messages. Bytes
 * from a client pass through its framer, become messages, are recorded and then go to a handler.
 * Replies take the way back through the outbox, where they are encoded, distorted by the active
 * faults and queued as timed segments until they are due. Handlers and timers run on the loop
 * thread with no lock held, and their tables are read unlocked, so they must be registered before
 * start().
 */
#include "peerkit/TcpPeer.h"

#include "journaler/MxLogger.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace peerkit {
namespace {

CMxLoggerWrapper g_logger("PeerKit");
using Clock = std::chrono::steady_clock;
// Bound of m_received. On reaching it dispatch() discards the older half, so 4,096 kept messages
// become 2,048 plus the new one; cutting by halves avoids shifting the vector for every message.
constexpr size_t keptMessages = 4096;

// Rewrites the body length a framer wrote by delta (the body and check stay as encoded).
void lieAboutLength(const IFramer& framer, std::string& bytes, int delta)
{
    // The bytes stay as they are when the offset is negative or the packet is too short to hold
    // four length bytes there.
    const int offset = framer.lengthFieldOffset();
    if (offset < 0 || bytes.size() < static_cast<size_t>(offset) + 4)
        return;
    // Unsigned bytes matter here, since a signed char of 0x80 or more would sign-extend and spoil
    // the shifts. The field is big-endian: 00 00 01 2C is 300, and a delta of -1 writes back 00 00
    // 01 2B.
    auto* p = reinterpret_cast<unsigned char*>(bytes.data() + offset);
    uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    // Added in 64 bits and cut to 32, so a length of 0 with delta -1 wraps to 0xFFFFFFFF.
    length = static_cast<uint32_t>(static_cast<int64_t>(length) + delta);
    p[0] = static_cast<unsigned char>(length >> 24);
    p[1] = static_cast<unsigned char>(length >> 16);
    p[2] = static_cast<unsigned char>(length >> 8);
    p[3] = static_cast<unsigned char>(length);
}

} // namespace

// One connection, used by the loop thread alone and therefore without a lock. closeClient()
// destroys it, so a reference to it is dead after any call that may close the client.
struct TcpPeer::Client {
    ClientId id = 0;
    int fd = -1;
    std::unique_ptr<IFramer> framer;
    // Wire bytes to send no earlier than notBefore. offset counts what the socket has already
    // taken, so a partial send resumes at the right byte.
    struct Segment {
        std::string bytes;
        size_t offset = 0;
        Clock::time_point notBefore;
    };
    std::deque<Segment> outbound;
    Clock::time_point lastDue; // keeps pieces in order when delays are asked for
    int messages = 0;
    // Marks a connection that ends once its queue has drained: applyOutbox() adds nothing more to
    // it, and writeClient() closes it when outbound is empty.
    bool closing = false;
};

TcpPeer::TcpPeer(TcpPeerOptions options) : m_options(std::move(options)) {}

// The loop thread has to be joined first, because destroying a joinable std::thread terminates the
// process.
TcpPeer::~TcpPeer()
{
    stop();
}

void TcpPeer::setFramer(FramerFactory framer)
{
    m_options.framer = std::move(framer);
}
void TcpPeer::on(uint32_t messageId, Handler handler)
{
    m_handlers[messageId] = std::move(handler);
}
void TcpPeer::onOther(Handler handler)
{
    m_other = std::move(handler);
}
void TcpPeer::onConnect(ClientHandler handler)
{
    m_connect = std::move(handler);
}

void TcpPeer::setLogin(uint32_t messageId, Handler refusal)
{
    m_loginRefusals[messageId] = std::move(refusal);
}

void TcpPeer::addTimer(int intervalMs, TimerHandler handler)
{
    // An interval of 0 or less becomes 1 ms, as a timer that is always due would keep poll() from
    // sleeping. The due time stays unset until run() begins.
    m_timers.push_back(Timer{std::max(1, intervalMs), std::move(handler), {}});
}

common::Result TcpPeer::start()
{
    if (m_running)
        return common::Result::fail("peer " + m_options.name + " is already running");
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return common::Result::fail("peer " + m_options.name +
                                    ": no socket: " + std::strerror(errno));
    // Lets a peer bind a fixed port again while connections of an earlier run linger in TIME_WAIT.
    int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0 ||
        ::listen(m_listenFd, 64) < 0) {
        // Copied before close(), which may overwrite errno.
        std::string why = std::strerror(errno);
        ::close(m_listenFd);
        m_listenFd = -1;
        return common::Result::fail("peer " + m_options.name + " cannot listen on 127.0.0.1:" +
                                    std::to_string(m_options.port) + ": " + why);
    }
    // With port 0 the system chooses the port at bind, so the real number is read back for port().
    socklen_t size = sizeof(address);
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Both flags are set before the thread exists. run() clears m_running at its end, and setting
    // it after the thread started could overwrite that.
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { run(); });
    MXLOG_INFO(g_logger, "peer %s listens on 127.0.0.1:%d for at most %d ms",
               m_options.name.c_str(), m_port, m_options.maxLifetimeMs);
    return common::Result::ok();
}

// The flag is set before the wake-up, so the loop finds it when poll() returns. The descriptors
// are closed only after the join because the loop still polls them; run() may have closed the
// listening one already and left -1.
void TcpPeer::stop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return; // asked from a handler: the loop ends after it, the owner joins later
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_listenFd = m_wakeFd = -1;
}

bool TcpPeer::running() const
{
    return m_running;
}

// Queues work and wakes poll() through the eventfd. Its counter adds up writes until one read
// clears it, so several posts may cost a single wake-up. Before start() there is no descriptor and
// the item simply waits in the outbox.
void TcpPeer::post(Outgoing item)
{
    {
        std::lock_guard lock(m_outboxMutex);
        m_outbox.push_back(std::move(item));
    }
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
}

void TcpPeer::send(ClientId client, const PeerMessage& message)
{
    post(Outgoing{client, {}, false, message});
}

// Marked as encoded, so the framer and the faults that alter a packet (wrong check, lying length,
// half packet) pass these bytes by; garbage, delays and splitting still apply in enqueue().
void TcpPeer::sendRaw(ClientId client, std::string bytes)
{
    post(Outgoing{client, std::move(bytes), true, {}});
}

// Id 0 can stand for everyone because client ids count up from 1. The targets are the clients
// connected when applyOutbox() runs, not when this is called.
void TcpPeer::broadcast(const PeerMessage& message)
{
    post(Outgoing{0, {}, false, message});
}

// A drop waits its turn in the outbox but then closes at once, discarding bytes queued earlier
// that the socket has not taken yet.
void TcpPeer::dropClient(ClientId client)
{
    post(Outgoing{client, {}, true, {}, true});
}

void TcpPeer::dropAllClients()
{
    post(Outgoing{0, {}, true, {}, true});
}

std::vector<TcpPeer::ClientId> TcpPeer::clients() const
{
    std::lock_guard lock(m_stateMutex);
    return {m_clientIds.begin(), m_clientIds.end()};
}

void TcpPeer::setFaults(const TcpFaults& faults)
{
    std::lock_guard lock(m_stateMutex);
    m_faults = faults;
}

TcpFaults TcpPeer::faults() const
{
    std::lock_guard lock(m_stateMutex);
    return m_faults;
}

size_t TcpPeer::receivedCount(uint32_t messageId) const
{
    std::lock_guard lock(m_stateMutex);
    auto found = m_counts.find(messageId);
    return found == m_counts.end() ? 0 : found->second;
}

size_t TcpPeer::badChecks() const
{
    std::lock_guard lock(m_stateMutex);
    return m_badChecks;
}

size_t TcpPeer::connectionsAccepted() const
{
    std::lock_guard lock(m_stateMutex);
    return m_accepted;
}

// Searches the kept messages only, so it can return fewer than receivedCount(), which is not
// reduced when old messages are discarded.
std::vector<TcpPeer::Received> TcpPeer::received(uint32_t messageId) const
{
    std::lock_guard lock(m_stateMutex);
    std::vector<Received> out;
    for (const auto& item : m_received)
        if (item.message.messageId == messageId)
            out.push_back(item);
    return out;
}

std::vector<TcpPeer::Received> TcpPeer::receivedAll() const
{
    std::lock_guard lock(m_stateMutex);
    return m_received;
}

// Messages that came before the call count too, back to the last clearReceived(). The result is
// the condition's value at the end, so it is false only if the count is still short when the time
// is up.
bool TcpPeer::waitForReceived(uint32_t messageId, size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_stateMutex);
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto found = m_counts.find(messageId);
        return found != m_counts.end() && found->second >= count;
    });
}

bool TcpPeer::waitForClients(size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_stateMutex);
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_clientIds.size() >= count; });
}

bool TcpPeer::waitForClientsAtMost(size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_stateMutex);
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_clientIds.size() <= count; });
}

void TcpPeer::clearReceived()
{
    std::lock_guard lock(m_stateMutex);
    m_counts.clear();
    m_received.clear();
    // m_accepted is left alone, so connectionsAccepted() keeps counting across a clear.
    m_badChecks = 0;
}

// Finds the nearest moment at which the loop has something to do. Looking at each client's front
// segment is enough, because enqueue() never gives a later segment an earlier due time.
int TcpPeer::waitMs(Clock::time_point endOfLife) const
{
    auto next = endOfLife;
    for (const auto& timer : m_timers)
        next = std::min(next, timer.next);
    for (const auto& [id, client] : m_clients)
        if (!client->outbound.empty())
            next = std::min(next, client->outbound.front().notBefore);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    // The cast cuts off fractions, so 1 is added: with 0.6 ms left poll() waits 1 ms instead of
    // spinning at 0. Times already past are raised to 0, since a negative timeout would make
    // poll() wait without end.
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 1000));
}

// Each turn waits, accepts, reads, applies the outbox, runs due timers, applies the outbox again
// and writes. The second pass lets what a timer posted leave in the same turn.
void TcpPeer::run()
{
    const auto endOfLife = Clock::now() + std::chrono::milliseconds(m_options.maxLifetimeMs);
    for (auto& timer : m_timers)
        timer.next = Clock::now() + std::chrono::milliseconds(timer.intervalMs);
    std::vector<pollfd> fds;
    std::vector<ClientId> order;
    while (!m_stop) {
        const auto now = Clock::now();
        if (now >= endOfLife) {
            MXLOG_INFO(g_logger, "peer %s reached its lifetime of %d ms and stops",
                       m_options.name.c_str(), m_options.maxLifetimeMs);
            break;
        }
        // The places are fixed: slot 0 listens, slot 1 wakes, and slot i from 2 on belongs to
        // order[i - 2]. Ids are kept instead of pointers because a client may be gone when its
        // slot is reached.
        fds.assign({{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}});
        order.clear();
        for (const auto& [id, client] : m_clients) {
            short events = POLLIN;
            // Writability is asked for only when a segment is due. An idle socket is nearly always
            // writable and would make every poll() return at once.
            if (!client->outbound.empty() && client->outbound.front().notBefore <= now)
                events |= POLLOUT;
            fds.push_back({client->fd, events, 0});
            order.push_back(id);
        }
        int ready = ::poll(fds.data(), fds.size(), waitMs(endOfLife));
        if (m_stop)
            break;
        if (ready < 0 && errno != EINTR) {
            MXLOG_ERROR(g_logger, "peer %s: poll failed: %s", m_options.name.c_str(),
                        std::strerror(errno));
            break;
        }
        // The read resets the eventfd counter; left unread, it would keep poll() from sleeping.
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof(count));
        }
        if (fds[0].revents & POLLIN)
            acceptClients();
        for (size_t i = 2; i < fds.size(); ++i) {
            auto found = m_clients.find(order[i - 2]);
            if (found == m_clients.end())
                continue;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readClient(*found->second);
        }
        applyOutbox();
        for (auto& timer : m_timers) {
            if (Clock::now() >= timer.next) {
                timer.handler(*this);
                // Stepping from the planned time keeps the rhythm steady, while missed ticks are
                // skipped. With an interval of 100, a tick due at 1000 and a handler done at 1350,
                // next becomes 1100, which is past, and so 1450.
                timer.next += std::chrono::milliseconds(timer.intervalMs);
                if (timer.next < Clock::now())
                    timer.next = Clock::now() + std::chrono::milliseconds(timer.intervalMs);
            }
        }
        applyOutbox();
        // The ids are copied because writeClient() may erase its client, which would invalidate an
        // iteration over the map.
        std::vector<ClientId> ids;
        for (const auto& [id, client] : m_clients)
            ids.push_back(id);
        for (ClientId id : ids) {
            auto found = m_clients.find(id);
            if (found != m_clients.end())
                writeClient(*found->second);
        }
    }
    std::vector<ClientId> ids;
    for (const auto& [id, client] : m_clients)
        ids.push_back(id);
    for (ClientId id : ids)
        closeClient(id, "the peer stops");
    ::close(m_listenFd); // later connection attempts are refused at once
    m_listenFd = -1;
    m_running = false;
    m_stateChanged.notify_all();
}

void TcpPeer::acceptClients()
{
    while (true) {
        // The listening socket does not block, so this loop takes the waiting connections one by
        // one until accept4() fails.
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const TcpFaults faults = this->faults();
        // A refused connection has already been accepted, so the client sees it open and then end.
        // It gets no id and does not count in connectionsAccepted().
        if (faults.refuseConnections ||
            static_cast<int>(m_clients.size()) >= m_options.maxClients) {
            MXLOG_INFO(g_logger, "peer %s refuses a connection (%s)", m_options.name.c_str(),
                       faults.refuseConnections ? "asked to" : "too many clients");
            ::close(fd);
            continue;
        }
        // Without this, Nagle's algorithm could hold back and merge the small pieces that the
        // chunk faults produce.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto client = std::make_unique<Client>();
        client->id = m_nextClient++;
        client->fd = fd;
        client->framer = m_options.framer();
        client->lastDue = Clock::now();
        const ClientId id = client->id;
        m_clients.emplace(id, std::move(client));
        {
            std::lock_guard lock(m_stateMutex);
            m_clientIds.insert(id);
            ++m_accepted;
        }
        m_stateChanged.notify_all();
        // Called last, when the id is in m_clients, so the handler can already send to the new
        // client.
        if (m_connect)
            m_connect(*this, id);
    }
}

void TcpPeer::readClient(Client& client)
{
    char buffer[65536];
    // Kept as a copy because the client may be destroyed while its messages are handled.
    const ClientId id = client.id;
    ssize_t n = ::recv(client.fd, buffer, sizeof(buffer), 0);
    // Zero bytes mean the client ended the connection in order; the three excluded errors only
    // mean there is nothing to read for now.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
        closeClient(id, n == 0 ? "the client closed" : std::strerror(errno));
        return;
    }
    if (n < 0)
        return;
    std::vector<PeerMessage> messages;
    std::string error;
    FeedResult result = client.framer->feed(buffer, static_cast<size_t>(n), messages, error);
    for (const auto& message : messages) {
        dispatch(client, message);
        // The lookup must come first, since client.closing may not be read once the client is
        // gone. The remaining messages of this buffer are then left unhandled.
        if (m_clients.find(id) == m_clients.end() || client.closing)
            return;
    }
    // Messages framed ahead of the error were handled above. A dropped packet is counted and the
    // connection goes on, while broken framing ends it.
    if (result == FeedResult::Dropped) {
        MXLOG_ERROR(g_logger, "peer %s, client %llu: %s", m_options.name.c_str(),
                    static_cast<unsigned long long>(id), error.c_str());
        std::lock_guard lock(m_stateMutex);
        ++m_badChecks;
    } else if (result == FeedResult::Broken) {
        MXLOG_ERROR(g_logger, "peer %s, client %llu: %s; closing", m_options.name.c_str(),
                    static_cast<unsigned long long>(id), error.c_str());
        closeClient(id, "unframeable bytes");
    }
}

// The message is recorded and waiters are notified before the handler runs, so waitForReceived()
// may return before the reply is made.
void TcpPeer::dispatch(Client& client, const PeerMessage& message)
{
    {
        std::lock_guard lock(m_stateMutex);
        ++m_counts[message.messageId];
        if (m_received.size() >= keptMessages)
            m_received.erase(m_received.begin(), m_received.begin() + keptMessages / 2);
        m_received.push_back(Received{client.id, message, Clock::now()});
    }
    m_stateChanged.notify_all();
    // Taken after the lock above is released, because faults() locks the same non-recursive mutex.
    // This copy holds for the whole message even if the handler changes the faults.
    const TcpFaults faults = this->faults();
    ++client.messages;
    auto login = m_loginRefusals.find(message.messageId);
    // Comes before the ordinary handlers; while refuseLogins is off, a login message falls through
    // to its own handler.
    if (login != m_loginRefusals.end() && faults.refuseLogins) {
        MXLOG_INFO(g_logger, "peer %s refuses the login of client %llu", m_options.name.c_str(),
                   static_cast<unsigned long long>(client.id));
        if (login->second)
            login->second(*this, client.id, message);
        else
            dropClient(client.id);
    } else if (auto handler = m_handlers.find(message.messageId); handler != m_handlers.end()) {
        handler->second(*this, client.id, message);
    } else if (m_other) {
        m_other(*this, client.id, message);
    }
    if (faults.dropAfterMessages > 0 && client.messages >= faults.dropAfterMessages) {
        // The flag must follow the flush, because applyOutbox() skips closing clients and would
        // swallow the reply. With a limit of 3, the third message is thus still answered.
        const ClientId id = client.id;
        applyOutbox(); // replies to this message still go out first; may close the client
        auto found = m_clients.find(id);
        if (found != m_clients.end())
            found->second->closing = true;
    }
}

void TcpPeer::enqueue(Client& client, std::string bytes, const TcpFaults& faults)
{
    if (faults.garbageBytes > 0) {
        std::string garbage(faults.garbageBytes, '\0');
        for (auto& c : garbage) {
            // An xorshift step: the same start value and order of calls give the same bytes in
            // every run. The state must not be zero, as it would then stay zero.
            m_random ^= m_random << 13;
            m_random ^= m_random >> 7;
            m_random ^= m_random << 17;
            c = static_cast<char>(m_random & 0xFF);
        }
        bytes.insert(0, garbage);
    }
    // Counting from the previous due time keeps replies in order and adds their delays up: with
    // 100 ms, two replies queued at 0 are due at 100 and 200.
    auto due =
        std::max(Clock::now(), client.lastDue) + std::chrono::milliseconds(faults.replyDelayMs);
    if (faults.chunkSize == 0) {
        client.outbound.push_back(Client::Segment{std::move(bytes), 0, due});
        client.lastDue = due;
        return;
    }
    // Ten bytes with chunkSize 4 and a chunk delay of 20 ms become pieces of 4, 4 and 2 bytes, due
    // 0, 20 and 40 ms after the first. lastDue ends at 40, so the next reply cannot slip in
    // between.
    size_t at = 0;
    while (at < bytes.size()) {
        size_t piece = faults.chunkSize;
        if (faults.randomChunks) {
            m_random ^= m_random << 13;
            m_random ^= m_random >> 7;
            m_random ^= m_random << 17;
            // At least 1, as an empty piece would not move the loop forward.
            piece = 1 + static_cast<size_t>(m_random % faults.chunkSize);
        }
        piece = std::min(piece, bytes.size() - at);
        client.outbound.push_back(Client::Segment{bytes.substr(at, piece), 0, due});
        at += piece;
        client.lastDue = due;
        due += std::chrono::milliseconds(faults.chunkDelayMs);
    }
}

void TcpPeer::applyOutbox()
{
    std::vector<Outgoing> items;
    {
        std::lock_guard lock(m_outboxMutex);
        // The swap keeps the lock short, and anything posted from now on lands in the emptied
        // outbox for the next pass.
        items.swap(m_outbox);
    }
    if (items.empty())
        return;
    TcpFaults faults = this->faults();
    for (auto& item : items) {
        std::vector<ClientId> targets;
        if (item.client == 0) {
            for (const auto& [id, client] : m_clients)
                targets.push_back(id);
        } else {
            targets.push_back(item.client);
        }
        for (ClientId id : targets) {
            // Looked up for each item, because an earlier drop in this batch may have removed the
            // client.
            auto found = m_clients.find(id);
            if (found == m_clients.end())
                continue;
            Client& client = *found->second;
            if (item.drop) {
                closeClient(id, "dropped on request");
                continue;
            }
            if (client.closing)
                continue; // cut off: nothing more goes to it
            std::string bytes = item.encoded
                                    ? item.bytes
                                    : client.framer->encode(item.message, faults.corruptCheck);
            if (!item.encoded && faults.lyingLength != 0)
                lieAboutLength(*client.framer, bytes, faults.lyingLength);
            if (faults.dropMidPacket && !item.encoded) {
                // Half a packet, then the connection ends: the client is left mid-body. The
                // switch turns itself off, so the client's reconnection is answered whole.
                bytes.resize(std::max<size_t>(1, bytes.size() / 2));
                client.closing = true;
                // Cleared in the batch's copy as well as in m_faults, so a broadcast to clients 1,
                // 2 and 3 cuts only the packet to client 1.
                faults.dropMidPacket = false;
                std::lock_guard lock(m_stateMutex);
                m_faults.dropMidPacket = false;
            }
            enqueue(client, std::move(bytes), faults);
        }
    }
}

void TcpPeer::writeClient(Client& client)
{
    const auto now = Clock::now();
    while (!client.outbound.empty() && client.outbound.front().notBefore <= now) {
        auto& segment = client.outbound.front();
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the process.
        ssize_t n = ::send(client.fd, segment.bytes.data() + segment.offset,
                           segment.bytes.size() - segment.offset, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            closeClient(client.id, std::strerror(errno));
            return;
        }
        segment.offset += static_cast<size_t>(n);
        // The socket took only part of the segment, so the rest waits for a later turn at the new
        // offset.
        if (segment.offset < segment.bytes.size())
            return;
        client.outbound.pop_front();
    }
    if (client.closing && client.outbound.empty())
        closeClient(client.id, "dropped after its message limit");
}

// Unknown ids are ignored, so dropping a client twice does no harm. Erasing the map entry destroys
// the Client and its unsent segments, and the id then leaves the list that clients() and the waits
// look at.
void TcpPeer::closeClient(ClientId id, const char* why)
{
    auto found = m_clients.find(id);
    if (found == m_clients.end())
        return;
    MXLOG_INFO(g_logger, "peer %s closes client %llu: %s", m_options.name.c_str(),
               static_cast<unsigned long long>(id), why);
    ::close(found->second->fd);
    m_clients.erase(found);
    {
        std::lock_guard lock(m_stateMutex);
        m_clientIds.erase(id);
    }
    m_stateChanged.notify_all();
}

} // namespace peerkit
