// Loopback throughput of pushed quote packets: received through SocketHelper (reading thread,
// callbacks) next to a plain blocking read loop over the same stream. The SocketHelper run
// reports its rate relative to the plain loop as "vs_plain".
#include "common/SocketHelper.h"
#include "peerkit/Framer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr size_t streamBytes = 256u << 20;

// One megabyte of back-to-back subscription pushes (message 1080, 200-byte bodies).
const std::string& pushBlock()
{
    static const std::string block = [] {
        peerkit::CheckedPacketFramer framer;
        peerkit::PeerMessage push;
        push.messageId = 1080;
        push.body.assign(200, '\x5a');
        std::string out;
        while (out.size() < (1u << 20))
            out += framer.encode(push, false);
        return out;
    }();
    return block;
}

// A loopback pusher: accepts one client, writes streamBytes of packets, closes.
class Pusher {
public:
    Pusher()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 1);
        socklen_t size = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            int client = ::accept(m_listener, nullptr, nullptr);
            const std::string& block = pushBlock();
            size_t total = 0;
            while (total < streamBytes) {
                ssize_t n = ::send(client, block.data(), block.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                total += static_cast<size_t>(n);
            }
            ::close(client);
        });
    }
    ~Pusher()
    {
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

double g_plainRate = 0;

double rateOf(size_t bytes, std::chrono::steady_clock::duration elapsed)
{
    return bytes / 1e6 / std::chrono::duration<double>(elapsed).count();
}

void BM_PlainSocketReadLoop(benchmark::State& state)
{
    size_t received = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        Pusher pusher;
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(pusher.port()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        const auto start = std::chrono::steady_clock::now();
        char buffer[65536];
        size_t bytes = 0;
        while (true) {
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            bytes += static_cast<size_t>(n);
            benchmark::DoNotOptimize(buffer[0]);
        }
        spent += std::chrono::steady_clock::now() - start;
        received += bytes;
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(received));
    g_plainRate = rateOf(received, spent);
    state.counters["MB_per_s"] = g_plainRate;
}

class CountingReceiver : public SocketCallbacker {
public:
    void onData(const char* data, int length) override
    {
        bytes += static_cast<size_t>(length);
        benchmark::DoNotOptimize(data[0]);
    }
    void onStatus(common::StatusType status, const common::Result&) override
    {
        if (status != common::StatusType_ConnectionLost)
            return;
        std::lock_guard lock(mutex);
        ended = true;
        done.notify_all();
    }
    size_t bytes = 0;
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
};

void BM_SocketHelperReceive(benchmark::State& state)
{
    size_t received = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        Pusher pusher;
        auto receiver = std::make_shared<CountingReceiver>();
        SocketHelper helper("127.0.0.1", pusher.port(), receiver);
        SocketOptions options;
        options.autoReconnect = false;
        helper.setOptions(options);
        const auto start = std::chrono::steady_clock::now();
        if (!helper.connectServer().success) {
            state.SkipWithError("connect failed");
            break;
        }
        {
            std::unique_lock lock(receiver->mutex);
            receiver->done.wait(lock, [&] { return receiver->ended; });
        }
        spent += std::chrono::steady_clock::now() - start;
        received += receiver->bytes;
        helper.disconnectServer();
    }
    state.SetBytesProcessed(static_cast<int64_t>(received));
    const double rate = rateOf(received, spent);
    state.counters["MB_per_s"] = rate;
    if (g_plainRate > 0)
        state.counters["vs_plain"] = rate / g_plainRate;
}

} // namespace

BENCHMARK(BM_PlainSocketReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SocketHelperReceive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
