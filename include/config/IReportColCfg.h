// IMxReportColProp: slot 6, the quote tables' column dictionary (document 3024), their column
// sets per table and group (document 3025) and the instrument units
// (system/kwosetting/quote_extend_config.xml). Records and arrays handed out belong to the
// section; list operations append.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/ICfgBase.h"

// Cell flags of a column ("CellMask").
enum : int {
    CELL_BORDER_LEFT = 0x0001,
    CELL_BORDER_RIGHT = 0x0002,
    CELL_BORDER_TOP = 0x0004,
    CELL_BORDER_BOTTOM = 0x0008,
    CELL_BORDER_ENY = 0x000F,
    CELL_RESIZABLEWE = 0x0010,
    CELL_MOVABLE_COL = 0x0020,
    CELL_MOVABLE_ROW = 0x0040,
    CELL_BK_HIGHLIGHT = 0x0080,
    CELL_TIP = 0x0100,
    CELL_BORDER_STYLE_SOLID = 0x0000,
    CELL_BORDER_STYLE_HORDOT = 0x1000,
    CELL_BORDER_STYLE_VERDOT = 0x2000,
};

// One column kind. The name field is always terminated; a longer title is cut at a character
// edge to at most 31 bytes.
struct TableColProperty {
    char name[32] = {};
    int cellMask = 0;
    int id = 0;
    int width = 0;
};

struct InstrumentUnits {
    std::string quoteUnit;
    std::string tradingUnit;
};

class IMxReportColProp : public INotify {
public:
    virtual TableColProperty* GetColumnProperty(int id) = 0;                           // 2
    virtual InstrumentUnits* GetInstrumentUnits(const char* key) = 0;                   // 3
    virtual int GetColumnGroups(std::vector<std::string>* out) = 0;                     // 4
    virtual std::vector<TableColProperty*>* GetGroupColumns(const std::string& group) = 0; // 5
    virtual int GetGroupColumnMap(std::map<int, TableColProperty*>* out,
                                  const std::string& group) = 0;                        // 6
    virtual std::string GetFinanceGroupName() = 0;                                      // 7
    virtual std::string GetDdeGroupName() = 0;                                          // 8
    virtual int GetTableGroups(const char* table, std::vector<std::string>* out) = 0;   // 9
    virtual int GetDefaultTableGroups(const char* table, std::vector<std::string>* out) = 0; // 10
    virtual std::string GetColumnName(int id) = 0;                                      // 11
    virtual int GetColumnCellMask(int id) = 0;                                          // 12
    virtual int GetColumnWidth(int id) = 0;                                             // 13
    // 14: id, width pairs; the number of values, -1 when there is no such set. The array stays
    // valid until SetDispColumns or DeleteDispGroup of the same table and group.
    virtual int GetDispColumns(const std::string& table, const std::string& group,
                               std::vector<unsigned>** out) = 0;
    virtual void SetDispColumns(const std::string& table, const std::string& group,
                                const std::vector<unsigned>* pairs) = 0;               // 15
    virtual bool AddDispGroup(const char* table, const std::string& group,
                              const std::vector<unsigned>* pairs) = 0;                 // 16
    virtual int DeleteDispGroup(const char* table, const std::string& group) = 0;       // 17

protected:
    ~IMxReportColProp() = default;
};
