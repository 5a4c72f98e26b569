// The split of one order amount over the rows of a stock account list (equal shares, by client
// ratio, by available balance), in whole trading units, optionally capped per account.
#include "business/BusinessLogic.h"

#include <cmath>
#include <string>
#include <vector>

namespace trading {
namespace {

// Differences within this bound count as equal when rows are ordered, and a balance sum at or
// below it counts as nothing to share by.
constexpr double kEpsilon = 1e-5;

// A row takes part while it is marked and its tag is 0; the split sets the tag to 1 to keep a full
// row out of the following rounds.
bool taking(IStockAccountItem* row)
{
    return row->GetMark() != 0 && row->GetTag() == 0;
}

// Rows ordered largest first by the mode's key; a selection sort that keeps equal rows in
// their order.
std::vector<IStockAccountItem*> orderedView(IStockAccountList* accounts, int mode)
{
    std::vector<IStockAccountItem*> rows;
    for (int index = 0; index < accounts->GetCount(); ++index)
        if (IStockAccountItem* row = accounts->GetItem(index))
            rows.push_back(row);
    // Mode 1 compares ratios and lets the balance decide between equal ones; modes 0 and 2 compare
    // balances alone.
    auto larger = [mode](IStockAccountItem* candidate, IStockAccountItem* best) {
        if (mode == 1) {
            double ratio = candidate->GetDouble("client_ratio", 0);
            double bestRatio = best->GetDouble("client_ratio", 0);
            if (ratio - bestRatio > kEpsilon)
                return true;
            return std::fabs(ratio - bestRatio) < kEpsilon &&
                   candidate->GetEnableBalance() - best->GetEnableBalance() > kEpsilon;
        }
        return candidate->GetEnableBalance() - best->GetEnableBalance() > kEpsilon;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (larger(rows[j], rows[best]))
                best = j;
        // The row is moved by erase and insert, since a swap could carry an earlier row past its
        // equals.
        if (best != i) {
            IStockAccountItem* row = rows[best];
            rows.erase(rows.begin() + static_cast<long>(best));
            rows.insert(rows.begin() + static_cast<long>(i), row);
        }
    }
    return rows;
}

} // namespace

// Works in rounds, sharing again what rounding left over until less than one unit remains. Bad
// arguments return before a row is touched; otherwise earlier amounts and tags are wiped, on
// unmarked rows too.
void CBusinessLogic::SplitAmountByAccounts(IStockAccountList* accounts, int64_t total, int unit,
                                           int divisor, int mode, const char* capacityKey,
                                           uint8_t fillRemainder)
{
    if (!accounts || mode < 0 || mode > 2 || unit <= 0 || divisor == 0)
        return;
    std::vector<IStockAccountItem*> rows = orderedView(accounts, mode);
    for (IStockAccountItem* row : rows) {
        row->SetEntrustAmount(0);
        row->SetTag(0);
    }
    bool capped = capacityKey && *capacityKey;
    int64_t remaining = total;
    while (remaining > 0) {
        int takers = 0;
        int ratioSum = 0;
        double balanceSum = 0;
        for (IStockAccountItem* row : rows)
            if (taking(row)) {
                ++takers;
                ratioSum += row->GetClientRatio();
                balanceSum += row->GetEnableBalance();
            }
        if (takers < 1 || remaining < unit)
            break;
        // The shares of a round come from this fixed amount; taken from the shrinking remainder,
        // later rows would get too little.
        int64_t start = remaining;
        bool stop = false;
        for (IStockAccountItem* row : rows) {
            if (!taking(row))
                continue;
            int64_t share = 0;
            if (mode == 0) {
                // With 1000 over 3 rows, unit 100 and divisor 1, this round gives 300 to each. The
                // next finds 100 left, and its share of 0 is raised to one unit for the first row:
                // 400, 300, 300.
                share = start / takers / unit * unit;
            } else if (mode == 1) {
                if (ratioSum < 1) {
                    stop = true;
                    break;
                }
                // Ratios are relative weights: 1000 by 3 to 1 in units of 100 gives 700 and 200,
                // and the last 100 goes to the first row in the next round.
                share = static_cast<int64_t>(std::floor(static_cast<double>(start) / ratioSum *
                                                        row->GetClientRatio() / unit) *
                                             unit);
            } else {
                if (balanceSum <= kEpsilon) {
                    stop = true;
                    break;
                }
                share = static_cast<int64_t>(std::floor(
                            row->GetEnableBalance() * (static_cast<double>(start) / balanceSum) /
                            unit) *
                        unit);
            }
            if (share < unit)
                share = unit;
            int64_t amount = share / divisor;
            if (capped) {
                // With capacity 250, a share of 300 and unit 100, the row gets 200 and is tagged
                // full.
                int64_t room = row->GetInt64(capacityKey, 0) - row->GetEntrustAmount();
                if (room < amount) {
                    amount = room / unit * unit;
                    row->SetTag(1);
                }
                if (amount > remaining)
                    amount = remaining;
            }
            row->SetEntrustAmount(row->GetEntrustAmount() + amount);
            remaining -= amount;
            if (remaining < unit)
                break;
        }
        // A round that placed nothing would repeat without end, so it stops the loop.
        if (stop || remaining == start || remaining <= 0)
            break;
    }
    if (fillRemainder && remaining > 0) {
        // Full rows come back in, as their capacity may still hold a part smaller than one unit.
        for (IStockAccountItem* row : rows)
            row->SetTag(0);
        for (IStockAccountItem* row : rows) {
            if (remaining <= 0)
                break;
            if (!taking(row))
                continue;
            if (!capped) {
                // Without a cap the first marked row, the largest by the mode's key, takes the
                // whole rest, even when that is no multiple of the unit.
                row->SetEntrustAmount(row->GetEntrustAmount() + remaining);
                remaining = 0;
                break;
            }
            // The free capacity below one unit: 250 with 200 given leaves 50.
            int64_t odd = (row->GetInt64(capacityKey, 0) - row->GetEntrustAmount()) % unit;
            if (odd <= 0) {
                row->SetTag(1);
                continue;
            }
            if (remaining > odd) {
                row->SetEntrustAmount(row->GetEntrustAmount() + odd);
                remaining -= odd;
            }
        }
    }
}

} // namespace trading
