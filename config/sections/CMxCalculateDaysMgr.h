// CMxCalculateDaysMgr: slot 27. Trading days come from one file per year in
// <program folder>TradeDayFile/<year>.data (12 little-endian 32-bit month masks, bit d-1 for
// day d); a year without a file counts Monday to Friday.
#pragma once

#include "config/ICalculateDaysCfg.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace prefstore {

class CMxCalculateDaysMgr final : public IMxCalculateDaysMgr {
public:
    CMxCalculateDaysMgr(); // the program's TradeDayFile folder
    explicit CMxCalculateDaysMgr(std::string folder);
    virtual ~CMxCalculateDaysMgr() = default;

    int CountDaysThisYear(int trading) override;
    int CountDaysFromToday(int date, int trading) override;
    int CountDaysBetween(int startDate, int endDate, int trading) override;

    // Reads every "*.data" file of the folder; false when none is found.
    bool LoadTradeDayFiles();
    int CountDays(int startYear, int startMonth, int startDay, int endYear, int endMonth,
                  int endDay, int trading);

    // The 12 month masks of a file's bytes; false for a file shorter than 48 bytes.
    static bool ParseMasks(const unsigned char* data, size_t size,
                           std::array<uint32_t, 12>& masks);
    static int DaysInMonth(int month, int year);
    static int DayOfWeek(int year, int month, int day); // 0 Sunday .. 6 Saturday

private:
    std::string m_folder;
    std::map<int, std::array<uint32_t, 12>> m_years;
    std::array<uint32_t, 12> m_buffer{};
    int m_loaded = 0;
};

} // namespace prefstore
