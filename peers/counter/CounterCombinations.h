// The combinations of the counter peer: named lists of stocks per operator, kept in memory and,
// once a file is opened, in a SQLite file of their own (values bound), so that they outlive a
// restart of the peer. 28160 query (operator_no), 28161 add (en_operator_no, model_name,
// power_type, remark; answers the new model_code), 28162 delete, 28163 update (name and
// remark), 28164 rows of a combination (model_code), 28165 add a row (one per stock code),
// 28166 delete a row, 28167 change a row's amount. The account's combination entrusts (its
// batches by number, their orders and the next number) are kept in the same file.
#pragma once

#include "CounterAccount.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace counterpeer {

struct CombinationRow {
    std::string exchangeType, stockCode, amount;
};

struct Combination {
    std::string code, name, remark, operatorNo, powerType;
    std::vector<CombinationRow> rows;
};

class CounterCombinations {
public:
    CounterCombinations() = default;
    ~CounterCombinations();
    CounterCombinations(const CounterCombinations&) = delete;
    CounterCombinations& operator=(const CounterCombinations&) = delete;

    // Opens (or makes) the file and reads what it keeps; false with a log line when it cannot.
    bool open(const std::string& path);
    // The combination entrusts and the next batch number, written in one transaction (nothing
    // without a file); and what the file keeps of them, false without a file.
    void keepBatches(const std::map<int, CombineBatch>& batches, int nextNumber);
    bool loadBatches(std::map<int, CombineBatch>& batches, int& nextNumber);
    // The answer of a combination function; false when the function is none of these.
    bool answer(int function, const Row& fields, CounterAnswer& rows);

    std::mutex lock;
    // Fault switch: the next N requests of the combination family (28158 to 28171, entrusts
    // and processes too) are refused with this number and text.
    int refuseNext = 0;
    int refuseNumber = -401;
    std::string refuseText = "组合业务暂停受理";
    // True (and the refusal in rows) when the switch refuses this function.
    bool refused(int function, CounterAnswer& rows);
    std::vector<Combination> combinations;

private:
    Combination* find(const std::string& code);
    void save(); // the whole state, in one transaction
    sqlite3* m_db = nullptr;
    int m_nextCode = 1;
};

} // namespace counterpeer
