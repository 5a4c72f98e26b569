/*
 * Answers the query and change requests for combinations from a vector in memory and mirrors that
 * vector to SQLite. The open method replaces the vector with what the file holds; from then on
 * answer works in memory and has save rewrite both combination tables after a successful change.
 * Batches share the connection, but their map belongs to the caller. The public methods that touch
 * this state each take the same non-recursive mutex, so none may call another, while find and save
 * rely on the caller holding it. Without a file the combinations still work but are not stored.
 */
#include "CounterCombinations.h"

#include "SqliteStatement.h"

#include <algorithm>
#include <cstdlib>

namespace counterpeer {

namespace {

// The "0" in the first cell is more than text for the client: answer looks at it afterwards to
// decide whether to save.
CounterAnswer done(const std::string& text)
{
    return CounterAnswer{{"error_no", "error_info"}, {{"0", text}}};
}

} // namespace

// Nothing is written here, because answer saves after each successful change.
CounterCombinations::~CounterCombinations()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool CounterCombinations::open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock);
    if (m_db)
        sqlite3_close(m_db);
    // From here until a successful open the object has no file. If opening fails, the combinations
    // in memory stay as they were and save does nothing.
    m_db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        MXLOG_ERROR(peerDataLogger(), "combinations: cannot open %s", path.c_str());
        // SQLite usually hands out a handle even when opening fails, and it must be closed too;
        // closing a null handle does nothing.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    Statement(m_db, "CREATE TABLE IF NOT EXISTS combination (position INTEGER, code TEXT, name TEXT, remark TEXT, "
                    "operator TEXT, power TEXT)")
        .run();
    Statement(m_db, "CREATE TABLE IF NOT EXISTS combination_row (position INTEGER, code TEXT, exchange TEXT, "
                    "stock TEXT, amount TEXT)")
        .run();
    Statement(m_db, "CREATE TABLE IF NOT EXISTS combination_batch (number INTEGER, combi TEXT, unit TEXT)").run();
    Statement(m_db, "CREATE TABLE IF NOT EXISTS combination_batch_entrust (number INTEGER, position INTEGER, "
                    "entrust TEXT)")
        .run();
    // Holds at most one row: keepBatches empties the table and inserts the next number again.
    Statement(m_db, "CREATE TABLE IF NOT EXISTS combination_batch_next (next INTEGER)").run();
    // What the file keeps replaces what was in memory, so combinations made before open are
    // dropped here.
    combinations.clear();
    Statement read(m_db, "SELECT code, name, remark, operator, power FROM combination ORDER BY position");
    while (read.step()) {
        combinations.push_back({read.column(0), read.column(1), read.column(2), read.column(3), read.column(4), {}});
        // Skips the leading letter and counts on from the highest number: with Z3 and Z7 stored
        // the next code is Z8. Taking the maximum keeps the counter from going back when a file is
        // opened again.
        m_nextCode = std::max(m_nextCode, std::atoi(read.column(0).c_str() + 1) + 1);
    }
    Statement rows(m_db, "SELECT code, exchange, stock, amount FROM combination_row ORDER BY position");
    // Needs the combinations loaded first, since each row is attached through its code. A row
    // whose code matches no combination is passed over.
    while (rows.step())
        if (Combination* owner = find(rows.column(0)))
            owner->rows.push_back({rows.column(1), rows.column(2), rows.column(3)});
    return true;
}

// Rewrites both tables from memory instead of tracking single changes, so deleted entries vanish
// without a statement of their own. Takes no lock, as answer already holds it.
void CounterCombinations::save()
{
    if (!m_db)
        return;
    Statement(m_db, "BEGIN").run();
    Statement(m_db, "DELETE FROM combination").run();
    Statement(m_db, "DELETE FROM combination_row").run();
    // One counter runs through both tables. With two rows in the first combination, it gets 1, its
    // rows 2 and 3, and the second combination 4. Only the order matters, since open sorts by
    // position.
    long long position = 0;
    for (const Combination& each : combinations) {
        Statement(m_db, "INSERT INTO combination VALUES (?, ?, ?, ?, ?, ?)")
            .integer(++position)
            .text(each.code)
            .text(each.name)
            .text(each.remark)
            .text(each.operatorNo)
            .text(each.powerType)
            .run();
        for (const CombinationRow& row : each.rows)
            Statement(m_db, "INSERT INTO combination_row VALUES (?, ?, ?, ?, ?)")
                .integer(++position)
                .text(each.code)
                .text(row.exchangeType)
                .text(row.stockCode)
                .text(row.amount)
                .run();
    }
    Statement(m_db, "COMMIT").run();
}

void CounterCombinations::keepBatches(const std::map<int, CombineBatch>& batches, int nextNumber)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!m_db)
        return;
    Statement(m_db, "BEGIN").run();
    // The map passed in is the full state: a batch that is no longer in it disappears from the
    // file.
    Statement(m_db, "DELETE FROM combination_batch").run();
    Statement(m_db, "DELETE FROM combination_batch_entrust").run();
    Statement(m_db, "DELETE FROM combination_batch_next").run();
    for (const auto& [number, batch] : batches) {
        Statement(m_db, "INSERT INTO combination_batch VALUES (?, ?, ?)")
            .integer(number)
            .text(batch.combiNo)
            .text(batch.tradeUnit)
            .run();
        // Starts again for each batch, because loadBatches sorts by number first and by position
        // within it.
        long long position = 0;
        for (const std::string& entrustNo : batch.entrustNos)
            Statement(m_db, "INSERT INTO combination_batch_entrust VALUES (?, ?, ?)")
                .integer(number)
                .integer(++position)
                .text(entrustNo)
                .run();
    }
    Statement(m_db, "INSERT INTO combination_batch_next VALUES (?)").integer(nextNumber).run();
    Statement(m_db, "COMMIT").run();
}

// Replaces the caller's map, but only ever raises nextNumber. Without a file both arguments are
// left untouched.
bool CounterCombinations::loadBatches(std::map<int, CombineBatch>& batches, int& nextNumber)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!m_db)
        return false;
    batches.clear();
    Statement read(m_db, "SELECT number, combi, unit FROM combination_batch ORDER BY number");
    while (read.step())
        batches[static_cast<int>(read.whole(0))] = CombineBatch{read.column(1), read.column(2), {}};
    Statement entrusts(m_db, "SELECT number, entrust FROM combination_batch_entrust ORDER BY number, position");
    while (entrusts.step()) {
        auto batch = batches.find(static_cast<int>(entrusts.whole(0)));
        // Entrusts are appended in stored order; one whose batch is absent is ignored.
        if (batch != batches.end())
            batch->second.entrustNos.push_back(entrusts.column(1));
    }
    Statement next(m_db, "SELECT next FROM combination_batch_next");
    if (next.step())
        nextNumber = std::max(nextNumber, static_cast<int>(next.whole(0)));
    // Keeps a new batch from taking a used number: with a stored next of 5 and a highest batch of
    // 7, the result is 8. The map is sorted by key, so its last entry has the highest number.
    if (!batches.empty())
        nextNumber = std::max(nextNumber, batches.rbegin()->first + 1);
    return true;
}

// Covers a wider range than answer does, and functions outside it do not use up the count. With
// refuseNext at 2, the next two requests in the range are refused and the third passes.
bool CounterCombinations::refused(int function, CounterAnswer& rows)
{
    if (function < 28158 || function > 28171)
        return false;
    std::lock_guard<std::mutex> guard(lock);
    if (refuseNext <= 0)
        return false;
    --refuseNext;
    rows = errorAnswer(refuseNumber, refuseText);
    return true;
}

// The pointer leads into the vector, so adding or erasing a combination can invalidate it. Use it
// only under the lock and before such a change.
Combination* CounterCombinations::find(const std::string& code)
{
    for (Combination& combination : combinations)
        if (combination.code == code)
            return &combination;
    return nullptr;
}

bool CounterCombinations::answer(int function, const Row& fields, CounterAnswer& rows)
{
    if (function < 28160 || function > 28167)
        return false;
    std::lock_guard<std::mutex> guard(lock);
    const std::string code = field(fields, "model_code");
    // Query and add do not start from an existing combination; the other functions can rely on a
    // non-null pointer after the check below.
    Combination* combination = function == 28160 || function == 28161 ? nullptr : find(code);
    if (function > 28161 && !combination) {
        rows = errorAnswer(-410, "组合不存在");
        return true;
    }
    switch (function) {
    case 28160:
        rows = CounterAnswer{
            {"error_no", "model_code", "model_name", "power_type", "Remark", "en_operator_no"}, {}};
        for (const Combination& each : combinations)
            if (each.operatorNo == field(fields, "operator_no"))
                rows.rows.push_back(
                    {"0", each.code, each.name, each.powerType, each.remark, each.operatorNo});
        break;
    case 28161: {
        const std::string name = field(fields, "model_name");
        const std::string power = field(fields, "power_type");
        if (name.empty() || (power != "1" && power != "2")) {
            rows = errorAnswer(-411, "组合名称或权重类型无效");
            break;
        }
        // A name must be unique per operator only; two operators may use the same one.
        for (const Combination& each : combinations)
            if (each.name == name && each.operatorNo == field(fields, "en_operator_no")) {
                rows = errorAnswer(-412, "组合名称已存在");
                return true;
            }
        // The counter is not lowered when a combination is deleted, so a running peer does not
        // hand out the same code twice.
        Combination made{"Z" + std::to_string(m_nextCode++), name,  field(fields, "remark"),
                         field(fields, "en_operator_no"),    power, {}};
        combinations.push_back(made);
        rows = CounterAnswer{{"error_no", "model_code"}, {{"0", made.code}}};
        break;
    }
    case 28162:
        // Compares with the local copy of the code, because remove_if moves elements about. The
        // combination pointer must not be used after this.
        combinations.erase(
            std::remove_if(combinations.begin(), combinations.end(),
                           [&](const Combination& each) { return each.code == code; }),
            combinations.end());
        rows = done("组合已删除");
        break;
    case 28163:
        combination->name = field(fields, "model_name");
        combination->remark = field(fields, "remark");
        rows = done("组合已修改");
        break;
    case 28164:
        rows = CounterAnswer{
            {"error_no", "model_code", "exchange_type", "stock_code", "amount", "power_type"}, {}};
        for (const CombinationRow& row : combination->rows)
            rows.rows.push_back(
                {"0", code, row.exchangeType, row.stockCode, row.amount, combination->powerType});
        break;
    // The three row functions, 28165 to 28167, share this lookup: adding needs the stock to be
    // absent, deleting and changing need it to be present.
    default: {
        const std::string stock = field(fields, "stock_code");
        auto row =
            std::find_if(combination->rows.begin(), combination->rows.end(),
                         [&](const CombinationRow& each) { return each.stockCode == stock; });
        if (function == 28165) {
            if (stock.size() != 6 || row != combination->rows.end()) {
                rows = errorAnswer(-413, "成分股代码无效或已在组合中");
                break;
            }
            combination->rows.push_back(
                {field(fields, "exchange_type"), stock, field(fields, "amount")});
            rows = done("成分股已添加");
        } else if (row == combination->rows.end()) {
            rows = errorAnswer(-414, "成分股不在组合中");
        } else if (function == 28166) {
            combination->rows.erase(row);
            rows = done("成分股已删除");
        } else {
            row->amount = field(fields, "amount");
            rows = done("成分股已修改");
        }
    }
    }
    // The two queries change nothing, and a refused request has a first cell other than "0", so
    // neither causes a rewrite of the file.
    if (function != 28160 && function != 28164 && !rows.rows.empty() && rows.rows.front().front() == "0")
        save();
    return true;
}

} // namespace counterpeer
