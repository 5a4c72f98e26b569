// The counter's futures push (60005): the subscriptions of the clients and the rows pushed to
// them as futures orders fill.
#include "CounterPeer.h"

#include <algorithm>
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

bool CounterPeer::fillFuturesWhenReached(const std::string& entrustNo, long amount)
{
    {
        std::lock_guard<std::mutex> guard(m_account->lock);
        beginMarketDay(); // a day that ended took its open orders with it
        saveAccount();
        saveDesks();
    }
    followContracts(); // the contracts' prices of the moment
    double at = 0;
    {
        std::lock_guard<std::mutex> guard(m_futures->lock);
        const FuturesOrder* order = nullptr;
        for (const FuturesOrder& placed : m_futures->orders)
            if (placed.entrustNo == entrustNo)
                order = &placed;
        if (!order || (order->status != 2 && order->status != 7))
            return true; // withdrawn, done or expired meanwhile: nothing waits
        if (!m_futures->marketReaches(*order, at))
            return false;
    }
    // Withdrawn between the two looks: the fill is refused and nothing waits.
    fillFuturesOrder(entrustNo, amount, at);
    return true;
}

bool CounterPeer::fillFuturesOrder(const std::string& entrustNo, long amount, double at)
{
    FuturesOrder filled;
    std::string price;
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
        if (at > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.4f", at);
            price = text;
        } else {
            price = order->price;
            at = std::atof(price.c_str());
        }
        // The positions move with the fill: an open adds to its side's position, a close
        // (a buy closes a short, a sell a long) takes from the other side's.
        int held = order->direction == 1 ? order->side : 3 - order->side;
        auto& positions = m_futures->positions;
        auto position = std::find_if(positions.begin(), positions.end(), [&](const FuturesPosition& p) {
            return p.code == order->code && p.side == held;
        });
        if (order->direction == 1) {
            if (position == positions.end())
                position = positions.insert(positions.end(),
                                            {order->code, order->exchange, held, 0, 0, at});
            position->averagePrice =
                (position->averagePrice * static_cast<double>(position->amount) +
                 at * static_cast<double>(amount)) /
                static_cast<double>(position->amount + amount);
            position->amount += amount;
            position->todayOpen += amount;
        } else if (position != positions.end()) {
            position->amount = std::max(0L, position->amount - amount);
            position->todayOpen = std::min(position->todayOpen, position->amount);
            if (position->amount == 0)
                positions.erase(position);
        }
    }
    std::string bargain;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        bargain = std::to_string(m_nextBargain++);
    }
    {
        // The deals query lists it from now on, under the number the push gives it.
        std::lock_guard<std::mutex> guard(m_futures->lock);
        m_futures->deals.push_back({bargain, filled.entrustNo, filled.code, filled.exchange, filled.side,
                                    filled.direction, amount, price});
    }
    pushFuturesRow({{"operation_sign", "B"},
                    {"entrust_no", filled.entrustNo},
                    {"exchange_type", filled.exchange},
                    {"futu_code", filled.code},
                    {"bs_direct", std::to_string(filled.side)},
                    {"driect", std::to_string(filled.direction)},
                    {"total_bg_amount", std::to_string(filled.filled)},
                    {"respose_amount", std::to_string(amount)},
                    {"respose_price", price},
                    {"bargain_no", bargain},
                    {"entrust_state", std::to_string(filled.status)},
                    {"trade_no", m_futures->tradingCode},
                    {"hedge_type", "0"}});
    saveDesks();
    return true;
}

void CounterPeer::setFuturesFillAfterMs(int milliseconds)
{
    std::lock_guard<std::mutex> guard(m_fillLock);
    m_fillAfterMs = milliseconds;
    startFillThread();
}

void CounterPeer::startFillThread()
{
    if ((m_fillAfterMs > 0 || m_stockFillAfterMs > 0) && !m_fillThread.joinable())
        m_fillThread = std::thread([this] { runFills(); });
}

void CounterPeer::scheduleFill(bool futures, const std::string& entrustNo, long amount)
{
    std::lock_guard<std::mutex> guard(m_fillLock);
    const int after = futures ? m_fillAfterMs : m_stockFillAfterMs;
    if (after <= 0 || amount <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const long first = (amount + 1) / 2;
    m_fills.push_back({now + std::chrono::milliseconds(after), entrustNo, first, futures});
    if (amount > first)
        m_fills.push_back({now + std::chrono::milliseconds(2 * after), entrustNo, amount - first, futures});
    m_fillWake.notify_all();
}

void CounterPeer::runFills()
{
    std::unique_lock<std::mutex> guard(m_fillLock);
    while (!m_fillStop) {
        if (m_fills.empty()) {
            m_fillWake.wait(guard);
            continue;
        }
        auto next = std::min_element(m_fills.begin(), m_fills.end(),
                                     [](const PendingFill& a, const PendingFill& b) { return a.due < b.due; });
        if (std::chrono::steady_clock::now() < next->due) {
            // The wait reads its time again when it wakes, and a fill scheduled meanwhile may
            // have moved the list: it waits on a copy.
            const auto due = next->due;
            m_fillWake.wait_until(guard, due);
            continue;
        }
        PendingFill due = *next;
        m_fills.erase(next);
        guard.unlock();
        // An order withdrawn meanwhile stays as it is; one the market has not reached yet is
        // looked at again a second later.
        const bool done = due.futures ? fillFuturesWhenReached(due.entrustNo, due.amount)
                                      : fillWhenReached(due.entrustNo, due.amount);
        guard.lock();
        if (!done) {
            const int after = due.futures ? m_fillAfterMs : m_stockFillAfterMs;
            due.due = std::chrono::steady_clock::now() +
                      std::chrono::milliseconds(std::min(1000, std::max(1, after)));
            m_fills.push_back(due);
        }
    }
}

} // namespace counterpeer
