#include "common/TradeCalendar.h"

#include "common/TimeHelper.h"

namespace common {

namespace {

constexpr uint32_t kPreOpen = 91500000;
constexpr uint32_t kAuctionEnd = 92500000;
constexpr uint32_t kMorningOpen = 93000000;
constexpr uint32_t kMorningClose = 113000000;
constexpr uint32_t kAfternoonOpen = 130000000;
constexpr uint32_t kClose = 150000000;
constexpr uint32_t kAfterHoursOpen = 150500000;
constexpr uint32_t kAfterHoursClose = 153000000;
// How far the weekday rule looks for a neighbouring trading day.
constexpr int32_t kSearchDays = 400;

class CTradeCalendar : public ITradeCalendar {
public:
    void setHolidays(const std::set<uint32_t>& holidays) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holidays = holidays;
    }
    void setTradingDays(const std::set<uint32_t>& tradingDays) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tradingDays = tradingDays;
    }
    bool isTradingDay(uint32_t date) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return tradingDayLocked(date);
    }
    std::vector<uint32_t> getTradingDays(uint32_t date, int32_t count) const override
    {
        std::vector<uint32_t> days;
        if (count <= 0 || !TimeHelper::isValidDate(date))
            return days;
        std::lock_guard<std::mutex> lock(m_mutex);
        uint32_t day = date;
        int32_t misses = 0;
        while (static_cast<int32_t>(days.size()) < count && day != 0 && misses < kSearchDays) {
            if (tradingDayLocked(day)) {
                days.push_back(day);
                misses = 0;
            } else {
                ++misses;
            }
            day = TimeHelper::getDayBefore(day, 1);
        }
        return std::vector<uint32_t>(days.rbegin(), days.rend());
    }
    uint32_t getNextTradingDay(uint32_t date) const override { return neighbour(date, -1); }
    uint32_t getPrevTradingDay(uint32_t date) const override { return neighbour(date, 1); }
    uint32_t getDate(int32_t kind) const override
    {
        uint32_t date, time;
        TimeHelper::splitBeijing(TimeHelper::getServerMilliseconds(), date, time);
        switch (kind) {
        case 1:
            return date;
        case 2: {
            auto days = getTradingDays(date, 1);
            return days.empty() ? 0 : days.back();
        }
        case 3:
            if (isTradingDay(date) && time >= kPreOpen)
                return date;
            return getPrevTradingDay(date);
        default:
            return 0;
        }
    }
    bool isBeforeOpen(uint32_t time) const override { return time < kMorningOpen; }
    bool isInTradingTime(uint32_t time) const override
    {
        return (time >= kMorningOpen && time <= kMorningClose) ||
               (time >= kAfternoonOpen && time <= kClose);
    }
    bool isTradingNow() const override
    {
        uint32_t date, time;
        TimeHelper::splitBeijing(TimeHelper::getServerMilliseconds(), date, time);
        return isTradingDay(date) && isInTradingTime(time);
    }
    bool isNoonBreak(uint32_t time) const override
    {
        return time > kMorningClose && time < kAfternoonOpen;
    }
    bool isCallAuction(uint32_t time) const override
    {
        return time >= kPreOpen && time <= kAuctionEnd;
    }
    bool isAfterClose(uint32_t time) const override { return time > kClose; }
    bool isTradingToday() const override { return isTradingDay(getDate(1)); }
    int32_t countTradingDays(uint32_t from, uint32_t to) const override
    {
        if (!TimeHelper::isValidDate(from) || !TimeHelper::isValidDate(to) || from > to)
            return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        int32_t count = 0;
        for (uint32_t day = from; day != 0 && day <= to; day = TimeHelper::getDayBefore(day, -1))
            count += tradingDayLocked(day) ? 1 : 0;
        return count;
    }
    std::set<uint32_t> getHolidays() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holidays;
    }
    std::set<uint32_t> getTradingDaySet() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tradingDays;
    }
    bool isAfterHoursTime(uint32_t time) const override
    {
        return time >= kAfterHoursOpen && time <= kAfterHoursClose;
    }
    bool isBeforeAfterHours() const override
    {
        uint32_t date, time;
        TimeHelper::splitBeijing(TimeHelper::getServerMilliseconds(), date, time);
        return isTradingDay(date) && time >= kPreOpen && time < kAfterHoursOpen;
    }

private:
    bool tradingDayLocked(uint32_t date) const
    {
        if (!TimeHelper::isValidDate(date))
            return false;
        if (!m_tradingDays.empty() && date >= *m_tradingDays.begin() &&
            date <= *m_tradingDays.rbegin())
            return m_tradingDays.count(date) != 0;
        int32_t weekday = TimeHelper::weekday(date);
        return weekday != 0 && weekday != 6 && m_holidays.count(date) == 0;
    }
    // The nearest trading day before (step 1) or after (step -1) the date.
    uint32_t neighbour(uint32_t date, int32_t step) const
    {
        if (!TimeHelper::isValidDate(date))
            return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        uint32_t day = TimeHelper::getDayBefore(date, step);
        for (int32_t i = 0; i < kSearchDays && day != 0; ++i) {
            if (tradingDayLocked(day))
                return day;
            day = TimeHelper::getDayBefore(day, step);
        }
        return 0;
    }

    mutable std::mutex m_mutex;
    std::set<uint32_t> m_holidays;
    std::set<uint32_t> m_tradingDays;
};

} // namespace

std::shared_ptr<ITradeCalendar> ITradeCalendar::instance()
{
    static std::shared_ptr<ITradeCalendar> calendar = std::make_shared<CTradeCalendar>();
    return calendar;
}

} // namespace common
