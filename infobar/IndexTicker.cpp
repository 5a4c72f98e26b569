/*
 * Turns configured index texts and incoming quotes into what the ticker shows, without touching a
 * window. A quote is first matched to a column by ColumnOfQuote, FillRecordTexts then writes that
 * column's texts, and the caller must measure them before PlanPanel runs, because the plan reads
 * only the widths. The roll is separate: RollState::Tick advances a counter that RolledSecurity
 * turns into a list entry. No state is kept here; lists, records and roll belong to the caller.
 */
#include "IndexTicker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "util/CodeText.h"
#include "util/ValueFormatter.h"

namespace infobar {

std::vector<common::CodeID> ParseIndexList(const std::vector<std::string>& texts)
{
    std::vector<common::CodeID> out;
    for (const std::string& text : texts) {
        common::CodeID id{0, 0, ""};
        // The reset drops anything a failed parse may have written into the id. The blank entry
        // still goes in, so the list has one entry per text, in the same order.
        if (!CodeIdFromString(text, id))
            id = common::CodeID{0, 0, ""};
        out.push_back(id);
    }
    return out;
}

std::vector<common::CodeID> SubscribedCodes(const IndexLists& lists)
{
    std::vector<common::CodeID> out;
    for (const auto& list : lists)
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

int ColumnOfQuote(const common::TableQuote& quote, const IndexLists& lists)
{
    // All the column codes have six characters, so another length cannot match.
    if (quote.code.code.size() != 6)
        return -1;
    for (int column = 0; column < kColumnCount; ++column) {
        if (quote.code.code != kColumnCodes[column])
            continue;
        for (const common::CodeID& entry : lists[column])
            if (entry.code == quote.code.code && entry.market == quote.code.market)
                return column;
        // The column codes all differ, so once this column's list has refused the market no later
        // column can match.
        return -1;
    }
    return -1;
}

namespace {

std::string formatted(double value, int64_t divisor, int decimals, int flags)
{
    char text[kValueTextSize] = {};
    FormatValueText(value, 0, divisor, static_cast<short>(decimals), text, static_cast<short>(flags));
    return text;
}

} // namespace

void FillRecordTexts(IndexRecord& record, const common::TableQuote& quote, const std::string& name, int decimals,
                     int64_t priceScale)
{
    // A scale below 1 counts as 1, so a scale of 0 never reaches the formatter as a divisor.
    const int64_t scale = priceScale >= 1 ? priceScale : 1;
    record.texts[SLOT_NAME] = name;
    // The values as the formatter gives them, its sign column included; the change alone is
    // kept as its absolute value (the direction gives the sign when it is drawn).
    record.texts[SLOT_PRICE] = formatted(quote.latest, scale, decimals, FORMAT_ZERO_DASH);
    std::string change = formatted(quote.change, scale, decimals, 0);
    // The blank goes before the minus is looked for, so a minus behind it is still found. A
    // falling "-12.34" is kept as "12.34" with direction -1.
    if (!change.empty() && change.front() == ' ')
        change.erase(change.begin());
    if (quote.change < 0 && !change.empty() && change.front() == '-')
        change.erase(change.begin());
    record.texts[SLOT_CHANGE] = change;
    record.direction = quote.change > 0 ? 1 : quote.change < 0 ? -1 : 0;
    // Only price and change are divided by the price scale; ratio, amount and volume go in with
    // divisor 1.
    record.texts[SLOT_RATE] = formatted(quote.changeRatio, 1, decimals, FORMAT_PERCENT);
    record.texts[SLOT_AMOUNT] = formatted(quote.amount, 1, 2, FORMAT_UNIT_AUTO);
    record.texts[SLOT_VOLUME] = formatted(static_cast<double>(quote.volume), 1, 2, FORMAT_UNIT_AUTO);
}

int CountColumns(const IndexLists& lists, const ItemSwitches& switches)
{
    return int(!lists[0].empty()) + int(switches.second && !lists[1].empty()) +
           int(switches.third && !lists[2].empty()) + int(switches.fourth && !lists[3].empty());
}

PanelPlan PlanPanel(int panelWidth, const IndexLists& lists, const ItemSwitches& switches,
                    const std::array<IndexRecord, kColumnCount>& records)
{
    PanelPlan plan;
    plan.columns = CountColumns(lists, switches);
    if (plan.columns == 0 || panelWidth <= 0)
        return plan;
    // Columns are separated by gaps of 2, one fewer than there are columns: a panel of 1000 with 4
    // columns gives (1000 - 8 + 2) / 4 = 248.
    plan.columnWidth = (panelWidth - 2 * plan.columns + 2) / plan.columns;
    // Takes the largest width over all records, drawn or not, so that a single cell plan serves
    // each column.
    auto widest = [&records](Slot slot) {
        int most = 0;
        for (const IndexRecord& record : records)
            most = std::max(most, record.widths[slot]);
        return most;
    };
    int width[8] = {};
    width[ITEM_NAME] = widest(SLOT_NAME);
    width[ITEM_PLATE] = 5;
    width[ITEM_PRICE] = switches.price ? widest(SLOT_PRICE) : 0;
    // The extra 11 keeps a shown change at least 11 wide even before a quote has come.
    width[ITEM_CHANGE] = switches.change ? widest(SLOT_CHANGE) + 11 : 0;
    width[ITEM_RATE] = switches.rate ? widest(SLOT_RATE) : 0;
    width[ITEM_VOLUME] = switches.volume ? widest(SLOT_VOLUME) : 0;
    width[ITEM_AMOUNT] = switches.amount ? widest(SLOT_AMOUNT) : 0;
    width[ITEM_SEPARATOR] = 1;
    static constexpr Item sequence[] = {ITEM_NAME, ITEM_PLATE, ITEM_PRICE, ITEM_SEPARATOR, ITEM_CHANGE, ITEM_SEPARATOR,
                                        ITEM_RATE, ITEM_SEPARATOR, ITEM_VOLUME, ITEM_SEPARATOR, ITEM_AMOUNT};
    auto isValue = [](Item item) { return item != ITEM_NAME && item != ITEM_PLATE && item != ITEM_SEPARATOR; };
    // Hidden by the settings; a shown item without data yet keeps its place (width 0).
    bool hidden[8] = {};
    hidden[ITEM_PRICE] = !switches.price;
    hidden[ITEM_CHANGE] = !switches.change;
    hidden[ITEM_RATE] = !switches.rate;
    hidden[ITEM_VOLUME] = !switches.volume;
    hidden[ITEM_AMOUNT] = !switches.amount;
    int sum = 0;
    Item previous = ITEM_NAME;
    for (Item item : sequence) {
        // Each item costs its width plus 2, and the one that reaches the column width ends the
        // walk. A hidden value has width 0 but still uses up its 2.
        sum += width[item] + 2;
        if (sum >= plan.columnWidth)
            break;
        const bool hiddenValue = isValue(item) && hidden[item];
        // A separator belongs to the value before it and is left out with it; otherwise two
        // separators would stand side by side.
        const bool orphanSeparator = item == ITEM_SEPARATOR && isValue(previous) && hidden[previous];
        previous = item;
        if (hiddenValue || orphanSeparator)
            continue;
        plan.cells.push_back({item, width[item]});
    }
    // Cuts the tail back to the name or to a value with a width, so a row never ends in a plate, a
    // separator or an empty value.
    while (!plan.cells.empty() && plan.cells.back().item != ITEM_NAME &&
           !(isValue(plan.cells.back().item) && plan.cells.back().width >= 1))
        plan.cells.pop_back();
    int values = 0, widestValue = 0;
    for (const PanelCell& cell : plan.cells)
        if (isValue(cell.item))
            ++values, widestValue = std::max(widestValue, cell.width);
    // A name without values is not drawn: the cells are emptied while the column count and width
    // stay set. This also keeps the division below from dividing by zero.
    if (values == 0) {
        plan.cells.clear();
        return plan;
    }
    // Spare room is shared out evenly, but only if the widest value still fits. With column width
    // 248, name 40 and three values, (248 - 15 - 9 - 40) / 3 = 61: a widest value of 55 makes all
    // three 61, one of 70 leaves the measured widths.
    const int equal = (plan.columnWidth - 15 - 3 * values - width[ITEM_NAME]) / values;
    if (equal >= widestValue)
        for (PanelCell& cell : plan.cells)
            if (isValue(cell.item))
                cell.width = equal;
    return plan;
}

// After Start, ten ticks raise the step to 10, where the counter grows, and ten more lower it to
// 0, so the twentieth returns true. Further ticks keep returning true without moving the counter
// until Start is called again.
bool RollState::Tick()
{
    if (fadingOut) {
        if (++step >= 10) {
            step = 10;
            ++counter;
            fadingOut = false;
        }
        return false;
    }
    if (--step <= 0) {
        step = 0;
        return true;
    }
    return false;
}

bool RolledSecurity(const std::vector<common::CodeID>& list, unsigned counter, common::CodeID& out)
{
    if (list.empty())
        return false;
    // The counter grows without limit and the remainder wraps it: counter 5 in a list of 3 gives
    // entry 2.
    out = list[counter % list.size()];
    return true;
}

} // namespace infobar
