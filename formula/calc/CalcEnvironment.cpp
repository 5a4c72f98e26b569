/*
 * Keeps two process-wide settings of the calculators, the user-interface thread and the quote
 * wrapper factory, behind one mutex, so that setters and readers may run on different threads. It
 * also hands the formula language its K-line time conversion through InstallKlineTimeConverter.
 * Weeks are worked out here with day numbers; the other periods go to CKLineSlice.
 */
#include "CalcEnvironment.h"

#include <atomic>
#include <mutex>

#include "IQuoteWrapper.h"

namespace formula {

namespace {

std::mutex g_environmentLock;
std::thread::id g_uiThread;
QuoteWrapperFactory g_factory;

} // namespace

void SetUiThread(std::thread::id id)
{
    std::lock_guard<std::mutex> lock(g_environmentLock);
    g_uiThread = id;
}

bool OnUiThread()
{
    std::lock_guard<std::mutex> lock(g_environmentLock);
    // A default thread id names no thread, so the answer is false until SetUiThread has recorded
    // one.
    return g_uiThread != std::thread::id() && g_uiThread == std::this_thread::get_id();
}

bool UiThreadKnown()
{
    std::lock_guard<std::mutex> lock(g_environmentLock);
    return g_uiThread != std::thread::id();
}

void SetQuoteWrapperFactory(QuoteWrapperFactory factory)
{
    std::lock_guard<std::mutex> lock(g_environmentLock);
    g_factory = std::move(factory);
}

std::shared_ptr<IQuoteWrapper> MakeQuoteWrapper()
{
    QuoteWrapperFactory factory;
    {
        // The factory is copied under the lock and called after its release, so a factory may
        // itself use these functions without deadlocking on the non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_environmentLock);
        factory = g_factory;
    }
    return factory ? factory() : IQuoteWrapper::create();
}

} // namespace formula

#include "../language/Operators.h"
#include "common/KLineSlice.h"

namespace formula {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years start in March here, so the leap day comes last and January and February belong to the
    // year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

uint64_t civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    return static_cast<uint64_t>(y + (m <= 2)) * 10000 + m * 100 + d;
}

unsigned long long klineTime(unsigned long long dateTime, int term)
{
    constexpr int kWeek = 12;
    if (term != kWeek)
        return CKLineSlice::convert2KlineTime(dateTime, term);
    // 20261217 is day 20804; (20804 + 3) % 7 = 3 makes it a Thursday, and its Monday, day 20801,
    // returns as 20261214. The other days of that week give the same key, with the nine time
    // digits zero.
    const uint64_t date = dateTime / 1000000000ULL;
    const int64_t days = daysFromCivil(static_cast<int64_t>(date / 10000),
                                       static_cast<unsigned>(date / 100 % 100),
                                       static_cast<unsigned>(date % 100));
    // 1970-01-01 was a Thursday: Monday is three days before it.
    const int64_t monday = days - (((days + 3) % 7) + 7) % 7;
    return civilFromDays(monday) * 1000000000ULL;
}

} // namespace

void InstallKlineTimeConverter()
{
    SetKlineTimeConverter(&klineTime);
}

} // namespace formula
