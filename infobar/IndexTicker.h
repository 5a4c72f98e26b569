// The index tickers of the status bar apart from any window: the four index lists, the records
// a quote fills, which column a quote belongs to, the column walk of the panel and the roll.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "datacenter/QuoteRecords.h"
#include "platform/wintypes.h"

namespace infobar {

inline constexpr int kColumnCount = 4;
// The one code a column takes quotes of, by column.
inline constexpr const char* kColumnCodes[kColumnCount] = {"000001", "399001", "399006", "000688"};

using IndexLists = std::array<std::vector<common::CodeID>, kColumnCount>;

// Builds a list from its texts ("000001.SH.index"); a text that does not parse gives an id
// with empty fields, which still takes part in the subscription.
std::vector<common::CodeID> ParseIndexList(const std::vector<std::string>& texts);

// Every listed security in list order: what the subscription asks for.
std::vector<common::CodeID> SubscribedCodes(const IndexLists& lists);

// The column a quote goes to, or -1: its code must be the column's code and its market that of
// an entry of the column's list with that code, so a Shenzhen "000001" never reaches the
// Shanghai column.
int ColumnOfQuote(const common::TableQuote& quote, const IndexLists& lists);

enum Slot { SLOT_NAME, SLOT_PRICE, SLOT_CHANGE, SLOT_RATE, SLOT_AMOUNT, SLOT_VOLUME, SLOT_COUNT };

// What one column shows. Written on the UI thread only.
struct IndexRecord {
    std::array<std::string, SLOT_COUNT> texts;
    std::array<int, SLOT_COUNT> widths{}; // measured extents of the texts
    int16_t direction = -2;               // 1 rise, 0 unchanged, -1 fall, -2 no data yet
};

// Fills the texts and the direction of a record from a quote; `name` from the code property,
// `decimals` its price decimals, `priceScale` the factor of its stored prices. The widths are
// the caller's (they need a drawing context).
void FillRecordTexts(IndexRecord& record, const common::TableQuote& quote, const std::string& name, int decimals,
                     int64_t priceScale);

// Which items the settings show.
struct ItemSwitches {
    bool price = true, change = true, rate = true, volume = false, amount = true;
    bool second = true, third = true, fourth = true;
};

enum Item { ITEM_NAME, ITEM_PLATE, ITEM_PRICE, ITEM_CHANGE, ITEM_RATE, ITEM_VOLUME, ITEM_AMOUNT, ITEM_SEPARATOR };

struct PanelCell {
    Item item;
    int width;
};

// The walk of one column: the number of columns drawn, the column width and its cells.
struct PanelPlan {
    int columns = 0;
    int columnWidth = 0;
    std::vector<PanelCell> cells;
};

// Columns counted: the first list when not empty, the others when shown and not empty.
int CountColumns(const IndexLists& lists, const ItemSwitches& switches);
PanelPlan PlanPanel(int panelWidth, const IndexLists& lists, const ItemSwitches& switches,
                    const std::array<IndexRecord, kColumnCount>& records);

// The roll of columns that hold several indices: fade out in 10 steps, the counter grows, fade in.
struct RollState {
    int step = 0;
    bool fadingOut = true;
    unsigned counter = 0;
    // One tick of the fade timer; true when the fade is over (the roll timer starts again).
    bool Tick();
    void Start() { step = 0, fadingOut = true; }
};

// The security a double click on a column opens after `counter` rolls; false for an empty list.
bool RolledSecurity(const std::vector<common::CodeID>& list, unsigned counter, common::CodeID& out);

} // namespace infobar
