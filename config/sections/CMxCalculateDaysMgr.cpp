/*
 * Counts calendar or trading days between two dates, both ends included. The folder's yearly files
 * are read into m_years as twelve month masks per year. CountDays then walks the range day by day,
 * testing the mask bit or, for a year with no entry, the weekday. The other counters only split or
 * supply dates and end in CountDays, which returns -1 for a bad range or when no file has been
 * found.
 */
#include "sections/CMxCalculateDaysMgr.h"

#include "PrefstoreLog.h"
#include "util/AppFolder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace prefstore {

namespace fs = std::filesystem;

CMxCalculateDaysMgr::CMxCalculateDaysMgr() : CMxCalculateDaysMgr(GetAppDir() + "TradeDayFile") {}

CMxCalculateDaysMgr::CMxCalculateDaysMgr(std::string folder) : m_folder(std::move(folder))
{
    LoadTradeDayFiles();
}

bool CMxCalculateDaysMgr::ParseMasks(const unsigned char* data, size_t size,
                                     std::array<uint32_t, 12>& masks)
{
    masks.fill(0);
    if (!data || size < 48)
        return false;
    for (size_t m = 0; m < 12; ++m) {
        const unsigned char* p = data + m * 4;
        // Built byte by byte, so the host's byte order does not matter: bytes 02 01 00 00 give
        // 0x0102, which marks days 2 and 9.
        masks[m] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24;
    }
    return true;
}

bool CMxCalculateDaysMgr::LoadTradeDayFiles()
{
    m_years.clear();
    m_buffer.fill(0);
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".data")
            files.push_back(it->path());
    }
    // With no file listed m_loaded is left alone; while it is 0, CountDays tries the folder again
    // on its next call. One listed file is enough to set it, even if that file proves too short.
    if (files.empty())
        return false;
    for (const fs::path& file : files) {
        // The year is the number at the start of the file name: 2024.data gives 2024, a name with
        // no leading digits gives 0.
        const int year = std::atoi(file.stem().string().c_str());
        std::ifstream in(file, std::ios::binary);
        if (!in)
            continue;
        unsigned char bytes[48];
        in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        // Each file is read into a cleared buffer; a short file is no file (Monday to Friday).
        if (!ParseMasks(bytes, static_cast<size_t>(in.gcount()), m_buffer)) {
            MXLOG(logger(), journaler::LOG_INFO, "%s", __LINE__, "CMxCalculateDaysMgr::Load",
                  ("交易日文件过短，忽略：" + file.filename().string()).c_str());
            continue;
        }
        m_years.emplace(year, m_buffer);
    }
    m_loaded = 1;
    return true;
}

int CMxCalculateDaysMgr::DaysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

// Zeller's congruence shifted so that Sunday is 0; January and February count as months 13 and 14
// of the year before. For 1 March 2000, C is 20 and K is 0, the sum is -25 and its remainder -4,
// so adding 7 gives 3, Wednesday.
int CMxCalculateDaysMgr::DayOfWeek(int year, int month, int day)
{
    int M = month, Y = year;
    if (M < 3) {
        M += 12;
        Y -= 1;
    }
    const int C = Y / 100, K = Y - 100 * C;
    int w = (day + (26 * (M + 1)) / 10 + K + K / 4 + C / 4 - 2 * C - 1) % 7;
    if (w < 0)
        w += 7;
    return w;
}

int CMxCalculateDaysMgr::CountDays(int startYear, int startMonth, int startDay, int endYear,
                                   int endMonth, int endDay, int trading)
{
    // The files are needed even when trading is 0: without them the answer is -1, not a calendar
    // count.
    if (!m_loaded && !LoadTradeDayFiles())
        return -1;
    if (startMonth < 1 || startMonth > 12 || endMonth < 1 || endMonth > 12)
        return -1;
    if (startDay < 1 || startDay > DaysInMonth(startMonth, startYear) || endDay < 1 ||
        endDay > DaysInMonth(endMonth, endYear))
        return -1;
    if (endYear < startYear || (endYear == startYear && (endMonth < startMonth ||
                                                         (endMonth == startMonth && endDay < startDay))))
        return -1;
    int count = 0;
    for (int y = startYear; y <= endYear; ++y) {
        const int firstMonth = y == startYear ? startMonth : 1;
        const int lastMonth = y == endYear ? endMonth : 12;
        const int firstDay = y == startYear ? startDay : 1;
        const int lastDay = y == endYear ? endDay : 31;
        const auto year = m_years.find(y);
        int m = firstMonth, d = firstDay;
        while (m <= lastMonth) {
            if (m >= lastMonth && d > lastDay)
                break;
            // Stepping past a month's end moves to the next month without counting. With trading
            // 0, 30 January to 2 February 2024 counts 30, 31, 1 and 2, giving 4.
            if (d > DaysInMonth(m, y)) {
                ++m;
                d = 1;
                continue;
            }
            bool counts = true;
            if (trading) {
                if (year != m_years.end())
                    counts = (year->second[static_cast<size_t>(m - 1)] >> (d - 1)) & 1u;
                else {
                    const int w = DayOfWeek(y, m, d);
                    counts = w >= 1 && w <= 5;
                }
            }
            if (counts)
                ++count;
            ++d;
        }
    }
    return count;
}

namespace {
void today(int& year, int& month, int& day)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}
} // namespace

int CMxCalculateDaysMgr::CountDaysThisYear(int trading)
{
    int y, m, d;
    today(y, m, d);
    return CountDays(y, 1, 1, y, 12, 31, trading);
}

// Today is the first day counted, and an earlier date gives -1. The date is split as YYYYMMDD:
// 20240315 becomes 2024, 3 and 15.
int CMxCalculateDaysMgr::CountDaysFromToday(int date, int trading)
{
    int y, m, d;
    today(y, m, d);
    return CountDays(y, m, d, date / 10000, date % 10000 / 100, date % 100, trading);
}

int CMxCalculateDaysMgr::CountDaysBetween(int startDate, int endDate, int trading)
{
    return CountDays(startDate / 10000, startDate % 10000 / 100, startDate % 100, endDate / 10000,
                     endDate % 10000 / 100, endDate % 100, trading);
}

} // namespace prefstore
