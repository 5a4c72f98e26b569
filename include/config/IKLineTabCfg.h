// IMxKLineTab: slot 15, what the technical chart reads of the configuration besides colours and
// fonts: indicator groups and chart templates per chart type (1 intraday, 2 K-line), display
// switches, the multi-day line, the period menu and the intraday highlight intervals, in the
// K-line storage (3095, TechKLine.xml, overlay TechKLineUser.xml). Records handed out belong to
// the section. Text fields keep their widths: a full field has no terminator.
#pragma once

#include "config/MxTypeTime.h"

#include <cstdint>
#include <string>
#include <vector>

#include "config/ICfgBase.h"

// Three 32-byte texts and three ints give 108 bytes with no padding. There are no default values,
// so a record made without value initialisation holds garbage in every field. Reads of the texts
// must be bounded by the field width.
struct TechIndex {
    char name[32];
    char index_name[32];
    char show_name[32];
    int index_type;
    int line_type;
    int color;
};

#pragma pack(push, 1)
// Packed to one byte: 32 + 128 puts raito at offset 160 and myunion at 168, for a size of 169.
// Natural alignment would pad it to 176, so dropping the pack would change the stride of arrays
// and break code that shares the layout.
struct TechTemplete {
    char name[32];
    char Default_Index[128];
    double raito;
    uint8_t myunion;
};
#pragma pack(pop)

// Holds a std::string, so it stays outside the packed region and must be constructed and copied as
// an object, not with memset or memcpy.
struct CPeriodMenuInfo {
    int id = 0;
    std::string name;
};


// INotify takes slots 0 and 1, so these methods run from 2 to 32; a new one belongs after the last
// to keep the existing positions.
class IMxKLineTab : public INotify {
public:
    virtual std::string GetDefaultGroup() = 0;                                             // 2
    virtual int GetIndexGroupCount(int chartType) = 0;                                     // 3
    virtual std::string GetIndexGroupName(int group, int chartType) = 0;                   // 4
    // A group number is passed together with its chart type, as in slots 3 and 4. The elements are
    // the section's own records, so a change made through one is seen by whoever else holds that
    // pointer.
    virtual int GetIndexList(int group, int chartType, std::vector<TechIndex*>* out) = 0;  // 5
    virtual int GetTempleteGroupCount(int chartType) = 0;                                  // 6
    virtual std::string GetTempleteGroupName(int group) = 0;                               // 7
    virtual int GetTempleteList(int group, int chartType, std::vector<TechTemplete*>* out) = 0; // 8
    virtual int GetTempleteOffset(int chartType) = 0;                                      // 9
    virtual int SaveIndexList(int group, int chartType, std::vector<TechIndex*>* list) = 0; // 10
    virtual int SaveTempleteList(int group, int chartType, std::vector<TechTemplete*>* list) = 0; // 11
    virtual void GetMultiDayLine(int* type, int* value) = 0;                               // 12
    // The type is read through a 16-bit pointer, while slot 12 delivers an int; copy the value
    // into a uint16_t and pass the address of that.
    virtual int GetMultiDayParam(const uint16_t* type, int* value, int* maxValue) = 0;     // 13
    // Takes the pair in the same order and types as slot 12 delivers it, so values read there can
    // be passed back directly.
    virtual void SetMultiDayLine(const int* type, const int* value) = 0;                   // 14
    virtual int GetMultiSetFirst() = 0;                                                    // 15
    virtual void SetMultiSetFirst(int value) = 0;                                          // 16
    virtual int GetMultiBase() = 0;                                                        // 17
    virtual void SetMultiBase(int value) = 0;                                              // 18
    virtual int GetFenShiAveragePrice() = 0;                                               // 19
    virtual int GetCursorFollow() = 0;                                                     // 20
    virtual int GetInfoCursorDisplay() = 0;                                                // 21
    virtual int IsKLineYAxisLeft() = 0;                                                    // 22
    virtual int GetFenShiCallauction() = 0;                                                // 23
    virtual void SetFenShiCallauction(int value) = 0;                                      // 24
    virtual int GetPeriodMenu(std::vector<CPeriodMenuInfo*>* out) = 0;                     // 25
    virtual void SetTempleteMenuDisplay(int chartType, std::string value) = 0;            // 26
    virtual std::string GetTempleteMenuDisplay(int chartType) = 0;                         // 27
    virtual void SetGapDisplay(int which, int show) = 0;                                   // 28
    virtual bool IsGapDisplay(int which) = 0;                                              // 29
    virtual void SetMarketIndustryDisplay(int which, int show) = 0;                        // 30
    virtual bool IsMarketIndustryDisplay(int which) = 0;                                   // 31
    // Returns nothing, so a caller cannot learn from the call whether anything was loaded.
    virtual void LoadTechIntervalBg(int, int, std::string, int) = 0;                       // 32

protected:
    ~IMxKLineTab() = default;
};
