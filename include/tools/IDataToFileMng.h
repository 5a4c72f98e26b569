// IDataToFileMng: the tools service's data exporter (ISundry::GetDataOutputMng, made on first
// use and owned by the service). A caller fills one table (header lines, column titles, rows or
// whole columns), gives the owner window and rectangle, and saves: the save offers a file dialog
// with the formats of the mask (1 text, 2 spreadsheet, 4 comma-separated) and writes the table.
// The slots are in the service's order.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"

class IDataToFileMng {
public:
    virtual void SetHeaderLines(const std::vector<std::string>& lines) = 0;                  // 0
    virtual void SetColumnTitles(const std::vector<std::string>& titles) = 0;                // 1
    virtual void AddRow(const std::vector<std::string>& cells) = 0;                          // 2
    virtual void AddColumn(const std::string& title, const std::vector<std::string>& cells) = 0; // 3
    virtual void SetOwnerWindow(HWND owner) = 0;                                             // 4
    virtual void SetRect(const RECT& rect) = 0;                                              // 5
    virtual int Save(int formatMask, const std::string& defaultName) = 0;                    // 6

protected:
    ~IDataToFileMng() = default;
};
