/*
 * Saves and reloads one account's profit and loss monitoring tasks in an SQLite database, by day.
 * A save replaces the whole day's set together with the next task number in one transaction; a
 * load returns the tasks in the order they were saved. Both make the tables first if needed. Text
 * is cut and turned from GBK into UTF-8 on the way in and back on the way out, and one shared
 * column list keeps writing and reading in step.
 */
#include "programmes/ProfitMonitorStore.h"

#include "engine/TradeLog.h"
#include "programmes/StoreText.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <cstdlib>

namespace trading {

namespace {

// The task's columns in the order of the values below.
constexpr const char* kTaskColumns =
    "account, task_date, number, order_price, order_amount, direction, trade_unit, exchange_type, "
    "entrust_prop, entrust_type, entrust_no, fill_amount, loss_on, loss_mode, loss_offset, loss_price, "
    "loss_trigger, loss_entrust_kind, loss_entrust_offset, profit_on, profit_mode, profit_offset, "
    "profit_price, profit_trigger, profit_entrust_kind, profit_entrust_offset, market, code, stock_name, "
    "average_price, state, divisor, decimals, result_text, last_entrust_time, last_entrust_price";

// Shortens GBK text to at most the given number of bytes. With a limit of 7 and only two-byte
// characters it stops at 6, as the next one would end at 8.
std::string cut(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // Never half a GBK character: a lead byte at the end goes too.
    size_t size = 0;
    while (size < bytes) {
        const size_t step = static_cast<unsigned char>(text[size]) >= 0x81 ? 2 : 1;
        if (size + step > bytes)
            break;
        size += step;
    }
    return text.substr(0, size);
}

// The limit counts GBK bytes, since the cut comes before the conversion; the stored UTF-8 text may
// be longer.
SqlValue text(const std::string& value, size_t bytes) { return utf8Of(cut(value, bytes)); }

// One "?" per value, so 3 gives "?, ?, ?".
std::string placeholders(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += i ? ", ?" : "?";
    return out;
}

} // namespace

ISqlite3Connection* OpenProfitMonitorDatabase(ISqlite3DB* service, const std::string& path)
{
    if (!service)
        return nullptr;
    std::error_code error;
    // Append mode creates a missing file without ever emptying an existing one, even if exists()
    // fails and reports false. The temporary stream closes at once, before the database is opened;
    // SQLite takes an empty file as a new database.
    if (!std::filesystem::exists(path, error))
        std::ofstream(path, std::ios::app);
    return service->OpenDatabase(path.c_str());
}

int LocalDateNumber()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 7 March 2024 gives 20240307. Such numbers
    // sort by date.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

CProfitMonitorStore::CProfitMonitorStore(ISqlite3Connection* connection, std::string account)
    : m_connection(connection), m_account(std::move(account))
{
}

// Makes the tables once per store. After a failure m_ready stays false, so the next Save or Load
// tries again; without a connection the answer is false.
bool CProfitMonitorStore::ensureTables()
{
    if (m_ready || !m_connection)
        return m_ready;
    m_connection->SetStatement(
        "CREATE TABLE IF NOT EXISTS profit_task (account TEXT, task_date INTEGER, number INTEGER, "
        "order_price REAL, order_amount INTEGER, direction INTEGER, trade_unit TEXT, exchange_type TEXT, "
        "entrust_prop TEXT, entrust_type TEXT, entrust_no TEXT, fill_amount INTEGER, loss_on INTEGER, "
        "loss_mode INTEGER, loss_offset REAL, loss_price INTEGER, loss_trigger INTEGER, loss_entrust_kind "
        "INTEGER, loss_entrust_offset REAL, profit_on INTEGER, profit_mode INTEGER, profit_offset REAL, "
        "profit_price INTEGER, profit_trigger INTEGER, profit_entrust_kind INTEGER, profit_entrust_offset "
        "REAL, market INTEGER, code TEXT, stock_name TEXT, average_price REAL, state INTEGER, divisor "
        "INTEGER, decimals INTEGER, result_text TEXT, last_entrust_time INTEGER, last_entrust_price REAL)",
        {});
    // The primary key allows one row per account and day, which the INSERT OR REPLACE in Save
    // relies on. The task table has no such key.
    m_connection->SetStatement(
        "CREATE TABLE IF NOT EXISTS profit_next (account TEXT, task_date INTEGER, next_number INTEGER, "
        "PRIMARY KEY (account, task_date))",
        {});
    m_ready = m_connection->Execute() == 0;
    if (!m_ready)
        MXLOG_ERROR(tradeLogger(), "盈利止损 任务库不能建立: %s", m_connection->LastError().c_str());
    return m_ready;
}

// Stores the given tasks as the full set of that day; an empty vector leaves the day without
// tasks. False means the transaction was rolled back or the tables couldn't be made.
bool CProfitMonitorStore::Save(int date, const std::vector<CProfitMonitorTask>& tasks, int nextNumber)
{
    if (!ensureTables())
        return false;
    const SqlValue account = utf8Of(m_account);
    m_connection->BeginTransaction();
    // Without this delete, each save would add the tasks a second time. Other accounts and other
    // days are untouched.
    m_connection->SetStatement("DELETE FROM profit_task WHERE account = ? AND task_date = ?", {account, int32_t{date}});
    for (const CProfitMonitorTask& t : tasks) {
        // The values are bound by position and must follow the order of kTaskColumns exactly; a
        // new field has to be added in the same place in both, in the table definition and in
        // Load. Flags are stored as 0 or 1.
        const SqlValues values{account, int32_t{date}, int32_t{t.number}, t.orderPrice, int64_t{t.orderAmount},
                               int32_t{t.direction}, text(t.tradeUnit, 63), text(t.exchangeType, 15),
                               text(t.entrustProp, 7), text(t.entrustType, 7), text(t.entrustNo, 31),
                               int32_t{t.fillAmount}, int32_t{t.loss.on}, int32_t{t.loss.mode}, t.loss.offset,
                               int32_t{t.loss.price}, int32_t{t.loss.triggerKind}, int32_t{t.loss.entrustKind},
                               t.loss.entrustOffset, int32_t{t.profit.on}, int32_t{t.profit.mode}, t.profit.offset,
                               int32_t{t.profit.price}, int32_t{t.profit.triggerKind}, int32_t{t.profit.entrustKind},
                               t.profit.entrustOffset, int32_t{t.market}, text(t.code, 6), text(t.stockName, 31),
                               t.averagePrice, int32_t{t.state}, int32_t{t.divisor}, int32_t{t.decimals},
                               text(t.resultText, 259), int64_t{t.lastEntrustTime}, t.lastEntrustPrice};
        std::string insert = "INSERT INTO profit_task (";
        insert += kTaskColumns;
        insert += ") VALUES (";
        // Counted from the values, so the marks follow when a field is added: 36 values give 36
        // marks.
        insert += placeholders(static_cast<int>(values.size()));
        insert += ")";
        m_connection->SetStatement(insert.c_str(), values);
    }
    m_connection->SetStatement("INSERT OR REPLACE INTO profit_next (account, task_date, next_number) VALUES (?, ?, ?)",
                               {account, int32_t{date}, int32_t{nextNumber}});
    // The two calls report differently: Execute succeeds with 0, Commit fails with 0. After a
    // failed Execute, Commit isn't tried. The error text is read before Rollback is called.
    if (m_connection->Execute() != 0 || m_connection->Commit() == 0) {
        MXLOG_ERROR(tradeLogger(), "盈利止损 任务未能保存: %s", m_connection->LastError().c_str());
        m_connection->Rollback();
        return false;
    }
    return true;
}

// The outputs are reset first, so a failed load leaves no old tasks behind. When only the task
// query fails, nextNumber may already be set, so callers should go by the return value.
bool CProfitMonitorStore::Load(int date, std::vector<CProfitMonitorTask>& tasks, int& nextNumber)
{
    tasks.clear();
    nextNumber = 0;
    if (!ensureTables())
        return false;
    const SqlValue account = utf8Of(m_account);
    m_connection->SetStatement("SELECT next_number FROM profit_next WHERE account = ? AND task_date = ?",
                               {account, int32_t{date}});
    if (m_connection->Query() != 0)
        return false;
    // The number is taken out before the next query is set. A day without a stored row keeps 0 and
    // is no failure.
    if (IDataList* rows = m_connection->GetResultRows(); rows && rows->GetCount() > 0)
        nextNumber = rows->GetAt(0)->GetInt("next_number", 0);
    std::string select = "SELECT ";
    select += kTaskColumns;
    // Save inserts in vector order, and rowid order brings the tasks back in that order.
    select += " FROM profit_task WHERE account = ? AND task_date = ? ORDER BY rowid";
    m_connection->SetStatement(select.c_str(), {account, int32_t{date}});
    if (m_connection->Query() != 0)
        return false;
    IDataList* rows = m_connection->GetResultRows();
    for (int index = 0; rows && index < rows->GetCount(); ++index) {
        IDataItem* r = rows->GetAt(index);
        // The reverse of text(): stored UTF-8 becomes GBK again.
        const auto textOf = [r](const char* column) { return gbkOf(r->GetValue(column)); };
        CProfitMonitorTask t;
        t.number = r->GetInt("number", 0);
        t.orderPrice = r->GetDouble("order_price", 0);
        t.orderAmount = r->GetInt64("order_amount", 0);
        t.direction = r->GetInt("direction", 0);
        t.tradeUnit = textOf("trade_unit");
        t.exchangeType = textOf("exchange_type");
        t.entrustProp = textOf("entrust_prop");
        t.entrustType = textOf("entrust_type");
        t.entrustNo = textOf("entrust_no");
        t.fillAmount = r->GetInt("fill_amount", 0);
        // Filled by position, so the order must match the members of the struct. The trigger and
        // entrust kinds fall back to -1 rather than 0, which keeps a missing value apart from kind
        // 0.
        t.loss = {r->GetInt("loss_on", 0) != 0, r->GetInt("loss_mode", 0), r->GetDouble("loss_offset", 0),
                  r->GetInt("loss_price", 0), r->GetInt("loss_trigger", -1), r->GetInt("loss_entrust_kind", -1),
                  r->GetDouble("loss_entrust_offset", 0)};
        t.profit = {r->GetInt("profit_on", 0) != 0, r->GetInt("profit_mode", 0), r->GetDouble("profit_offset", 0),
                    r->GetInt("profit_price", 0), r->GetInt("profit_trigger", -1),
                    r->GetInt("profit_entrust_kind", -1), r->GetDouble("profit_entrust_offset", 0)};
        // Stored as a 32-bit integer and narrowed back to the 16 bits of the field.
        t.market = static_cast<uint16_t>(r->GetInt("market", 0));
        t.code = textOf("code");
        t.stockName = textOf("stock_name");
        t.averagePrice = r->GetDouble("average_price", 0);
        // The fallbacks here aren't zero: a task without these values starts as initialising, with
        // divisor 1000 and 2 decimals.
        t.state = r->GetInt("state", kTaskInitialising);
        t.divisor = r->GetInt("divisor", 1000);
        t.decimals = r->GetInt("decimals", 2);
        t.resultText = textOf("result_text");
        t.lastEntrustTime = r->GetInt64("last_entrust_time", 0);
        t.lastEntrustPrice = r->GetDouble("last_entrust_price", 0);
        tasks.push_back(std::move(t));
    }
    return true;
}

} // namespace trading
