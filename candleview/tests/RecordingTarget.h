// A diagram's target that records what the wrapper delivers, with the thread it came on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "datacenter/QuoteCallBacker.h"

namespace candletest {

// Turns each callback into a Delivery record and lets a test wait for the records and inspect
// them. The callbacks go through add(), which appends to one list under m_lock and wakes the
// waiters, so the list keeps the order of arrival across kinds. Readers get copies, while
// waitUntil() looks at the list in place with the lock held.
class RecordingTarget : public common::QuoteDataCallBacker {
public:
    struct Delivery {
        std::string kind;
        int requestId = -1;
        bool success = false;
        // One time per delivered item in the order given, so its size is also the item count.
        std::vector<uint64_t> times;
        std::vector<common::TimeShareData> points; // of the time-sharing deliveries
        std::thread::id thread;
    };

    void onHistoryKline(int id, const common::Result& r, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap&) override
    {
        add("historyKline", id, r, bars);
    }
    void onRealTimeKline(int id, const common::Result& r, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap&) override
    {
        add("realTimeKline", id, r, bars);
    }
    void onHistoryTimeShare(int id, const common::Result& r,
                            const std::vector<common::TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap&) override
    {
        // The points go in twice, once for their times and once to be kept whole; the other
        // callbacks leave Delivery::points empty.
        add("historyTimeShare", id, r, points, &points);
    }
    void onRealTimeTimeShare(int id, const common::Result& r,
                             const std::vector<common::TimeShareData>& points,
                             const feedstore::IndicatorPointMap&) override
    {
        add("realTimeTimeShare", id, r, points);
    }
    void onHistoryDealTick(int id, const common::Result& r,
                           const std::vector<common::DealTick>& ticks) override
    {
        add("historyDealTick", id, r, ticks);
    }
    void onRealTimeDealTick(int id, const common::Result& r,
                            const std::vector<common::DealTick>& ticks) override
    {
        add("realTimeDealTick", id, r, ticks);
    }
    void onCostDistribution(int id, const common::Result& r,
                            const common::CostDistributionData&) override
    {
        // Cost data has no list of items, so the empty tick vector only gives add() a type and
        // times stays empty.
        add("costDistribution", id, r, std::vector<common::DealTick>());
        if (duringCost)
            duringCost(id);
    }

    std::vector<Delivery> deliveries()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_deliveries;
    }
    std::vector<Delivery> of(const std::string& kind)
    {
        std::vector<Delivery> out;
        // Takes the lock inside deliveries() and then filters the copy; locking here as well would
        // deadlock.
        for (const Delivery& d : deliveries())
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }
    // Waits until at least count deliveries arrived (false after 20 s: a failing test).
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> g(m_lock);
        // The count covers all kinds since construction, and the condition is tested before
        // sleeping: with 3 recorded, waitFor(2) returns at once.
        return m_arrived.wait_for(g, std::chrono::seconds(20),
                                  [&] { return m_deliveries.size() >= count; });
    }
    bool waitUntil(const std::function<bool(const std::vector<Delivery>&)>& done)
    {
        std::unique_lock<std::mutex> g(m_lock);
        // The predicate runs with m_lock held, so it must use only its argument; calling
        // deliveries() or of() from it would deadlock.
        return m_arrived.wait_for(g, std::chrono::seconds(20), [&] { return done(m_deliveries); });
    }

    std::function<void(int)> duringCost;

private:
    template <class T>
    void add(const char* kind, int id, const common::Result& r, const std::vector<T>& items,
             const std::vector<common::TimeShareData>* points = nullptr)
    {
        Delivery d;
        if (points)
            d.points = *points;
        d.kind = kind;
        d.requestId = id;
        d.success = r.success;
        // Any item type works if its time member converts to uint64_t.
        for (const T& item : items)
            d.times.push_back(static_cast<uint64_t>(item.time));
        d.thread = std::this_thread::get_id();
        // The record is built before locking, so the lock covers only the append and the wake-up.
        std::lock_guard<std::mutex> g(m_lock);
        m_deliveries.push_back(std::move(d));
        m_arrived.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<Delivery> m_deliveries;
};

} // namespace candletest
