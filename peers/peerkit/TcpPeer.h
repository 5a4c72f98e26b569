// TcpPeer: a loopback server for tests and the demo. Accepts clients on 127.0.0.1, frames their
// bytes into messages, answers through handlers registered by message id, pushes on timers, and
// misbehaves on request (split or delayed replies, dropped connections, wrong checks, garbage,
// refused logins). One thread runs everything; it stops by itself after its lifetime.
#pragma once

#include "common/Result.h"
#include "peerkit/Framer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace peerkit {

struct TcpFaults {
    size_t chunkSize = 0;           // 0: a reply in one piece; N: pieces of N bytes (1: byte-wise)
    bool randomChunks = false;      // pieces of random sizes 1..chunkSize
    int chunkDelayMs = 0;           // pause between the pieces of a reply
    int replyDelayMs = 0;           // pause before a reply's first byte
    bool corruptCheck = false;      // sent packets carry a wrong check value
    size_t garbageBytes = 0;        // random bytes sent in front of every reply
    bool refuseLogins = false;      // login messages get the refusal (or the connection dropped)
    bool refuseConnections = false; // accepted connections are closed at once
    int dropAfterMessages = 0;      // close a client after this many of its messages (0: never)
    int lyingLength = 0;            // the body length field of sent packets is off by N (+ or -)
    bool dropMidPacket = false;     // the next packet to a client stops halfway, then it is closed
};

struct TcpPeerOptions {
    std::string name = "peer";
    int port = 0;               // 0: a free port chosen by the system
    int maxLifetimeMs = 120000; // the peer stops by itself after this
    int maxClients = 64;
    FramerFactory framer = quoteFramer();
};

class TcpPeer {
public:
    using ClientId = uint64_t;
    using Handler = std::function<void(TcpPeer& peer, ClientId client, const PeerMessage&)>;
    using ClientHandler = std::function<void(TcpPeer& peer, ClientId client)>;
    using TimerHandler = std::function<void(TcpPeer& peer)>;

    struct Received {
        ClientId client = 0;
        PeerMessage message;
        std::chrono::steady_clock::time_point at;
    };

    explicit TcpPeer(TcpPeerOptions options = {});
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    // Set-up, before start().
    void setFramer(FramerFactory framer);
    void on(uint32_t messageId, Handler handler);
    void onOther(Handler handler); // messages without a handler of their own
    void onConnect(ClientHandler handler);
    // Marks a message id as the login; with refuseLogins set it gets refusal instead of its
    // handler (no refusal: the connection is dropped).
    void setLogin(uint32_t messageId, Handler refusal);
    void addTimer(int intervalMs, TimerHandler handler);

    common::Result start();
    // Stops and joins the loop (from a handler or timer: the loop ends once it returns).
    void stop();
    bool running() const;
    int port() const { return m_port; }
    const std::string& name() const { return m_options.name; }

    // Sending and dropping: any thread, also from handlers and timers.
    void send(ClientId client, const PeerMessage& message);
    void sendRaw(ClientId client, std::string bytes);
    void broadcast(const PeerMessage& message);
    void dropClient(ClientId client);
    void dropAllClients();
    std::vector<ClientId> clients() const;

    void setFaults(const TcpFaults& faults);
    TcpFaults faults() const;

    // What came, for tests: counts, the last received messages, waiting with a bound.
    size_t receivedCount(uint32_t messageId) const;
    size_t badChecks() const;
    size_t connectionsAccepted() const;
    std::vector<Received> received(uint32_t messageId) const;
    // Every kept message (the last 4,096 at most), in the order they arrived.
    std::vector<Received> receivedAll() const;
    bool waitForReceived(uint32_t messageId, size_t count, int timeoutMs) const;
    bool waitForClients(size_t count, int timeoutMs) const;
    // Waits until at most count clients are connected (closed ones are gone from the list).
    bool waitForClientsAtMost(size_t count, int timeoutMs) const;
    void clearReceived();

    struct Client;

private:
    void run();
    void acceptClients();
    void readClient(Client& client);
    void writeClient(Client& client);
    void dispatch(Client& client, const PeerMessage& message);
    void applyOutbox();
    void closeClient(ClientId id, const char* why);
    void enqueue(Client& client, std::string bytes, const TcpFaults& faults);
    int waitMs(std::chrono::steady_clock::time_point endOfLife) const;

    TcpPeerOptions m_options;
    std::map<uint32_t, Handler> m_handlers;
    std::map<uint32_t, Handler> m_loginRefusals;
    Handler m_other;
    ClientHandler m_connect;
    struct Timer {
        int intervalMs;
        TimerHandler handler;
        std::chrono::steady_clock::time_point next;
    };
    std::vector<Timer> m_timers;

    int m_listenFd = -1;
    int m_wakeFd = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};

    std::map<ClientId, std::unique_ptr<Client>> m_clients; // loop thread only
    ClientId m_nextClient = 1;

    // Work handed to the loop thread by other threads (and by handlers).
    struct Outgoing {
        ClientId client; // 0: every client
        std::string bytes;
        bool encoded; // bytes are ready wire bytes (sendRaw) or a message to frame
        PeerMessage message;
        bool drop = false;
    };
    mutable std::mutex m_outboxMutex;
    std::vector<Outgoing> m_outbox;
    void post(Outgoing item);

    mutable std::mutex m_stateMutex;
    mutable std::condition_variable m_stateChanged;
    TcpFaults m_faults;
    std::set<ClientId> m_clientIds;
    std::map<uint32_t, size_t> m_counts;
    std::vector<Received> m_received; // the last ones, bounded
    size_t m_badChecks = 0;
    size_t m_accepted = 0;
    uint64_t m_random = 0x9E3779B97F4A7C15ull;
};

} // namespace peerkit
