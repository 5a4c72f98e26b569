// The counter's futures push (60005): the subscriptions of the clients and the rows pushed to
// them as futures orders fill.
#include "CounterPeer.h"

#include <cstdio>

namespace counterpeer {
namespace {

constexpr int kFuturesPushFunction = 60005;
constexpr int kFuturesRowMessage = 1000;

std::string fieldOf(const Row& fields, const char* name)
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

} // namespace

CounterAnswer CounterPeer::futuresSubscription(peerkit::TcpPeer::ClientId client, const Row& fields)
{
    const std::string packet = fieldOf(fields, "packettype"), flag = fieldOf(fields, "subscribeflag");
    std::lock_guard<std::mutex> guard(m_lock);
    m_futuresSubscriptions.push_back(packet + "/" + flag);
    if (packet == "0" && flag == "0")
        m_futuresSubscribers.insert(client);
    else if (packet == "2" && flag == "1")
        m_futuresSubscribers.erase(client);
    return CounterAnswer{{"error_no", "error_info"}, {{"0", "订阅成功"}}};
}

size_t CounterPeer::futuresSubscribers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_futuresSubscribers.size();
}

std::vector<std::string> CounterPeer::futuresSubscriptions() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_futuresSubscriptions;
}

int CounterPeer::pushFuturesRow(const Row& row)
{
    CounterAnswer rows;
    rows.rows.emplace_back();
    for (const auto& [name, value] : row) {
        rows.columns.push_back(name);
        rows.rows.back().push_back(value);
    }
    push(kFuturesRowMessage, rows, kFuturesPushFunction);
    return static_cast<int>(futuresSubscribers());
}

bool CounterPeer::fillFuturesOrder(const std::string& entrustNo, long amount)
{
    FuturesOrder filled;
    {
        std::lock_guard<std::mutex> guard(m_futures->lock);
        FuturesOrder* order = nullptr;
        for (FuturesOrder& placed : m_futures->orders)
            if (placed.entrustNo == entrustNo)
                order = &placed;
        if (!order || (order->status != 2 && order->status != 7) || amount <= 0 ||
            order->filled + amount > order->amount)
            return false;
        order->filled += amount;
        order->status = order->filled == order->amount ? 8 : 7;
        filled = *order;
    }
    std::string bargain;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        bargain = std::to_string(m_nextBargain++);
    }
    pushFuturesRow({{"operation_sign", "B"},
                    {"entrust_no", filled.entrustNo},
                    {"exchange_type", filled.exchange},
                    {"futu_code", filled.code},
                    {"bs_direct", std::to_string(filled.side)},
                    {"driect", std::to_string(filled.direction)},
                    {"total_bg_amount", std::to_string(filled.filled)},
                    {"respose_amount", std::to_string(amount)},
                    {"respose_price", filled.price},
                    {"bargain_no", bargain},
                    {"entrust_state", std::to_string(filled.status)},
                    {"trade_no", m_futures->tradingCode},
                    {"hedge_type", "0"}});
    return true;
}

} // namespace counterpeer
