// IDataToFileMng: the tools service's table exporter (ISundry::GetDataOutputMng). A caller fills
// it with a title line, a head line and rows (GBK texts), then lets the user save the table as
// delimited text or as a picture of a window area. Slots in the exporter's order.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"

class IDataToFileMng {
public:
    virtual void SetTitleRow(const std::vector<std::string>& texts) = 0;                    // 0
    // The head line; its length is the column count.
    virtual void SetHeadRow(const std::vector<std::string>& texts) = 0;                     // 1
    virtual void AddRow(const std::vector<std::string>& texts) = 0;                         // 2
    virtual void AddColumn(const std::string& head, const std::vector<std::string>& values) = 0; // 3
    virtual void SetCaptureWindow(HWND* window) = 0;                                        // 4
    virtual void SetCaptureRect(RECT* rect) = 0;                                            // 5
    // Format bits: 1 text, 2 spreadsheet text, 4 picture, 8 comma-separated. True when written.
    virtual bool SaveAs(int formats, const std::string& defaultName) = 0;                   // 6

protected:
    virtual ~IDataToFileMng() = default;
};
