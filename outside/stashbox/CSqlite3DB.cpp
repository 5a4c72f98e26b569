/*
 * Runs batches of SQL on connections that are opened once per path and then shared. SetStatement
 * queues text with its values; Query or Execute hands the queue to run, which prepares, binds and
 * steps the entries in order and stops at the first failure. After Query the last statement's rows
 * wait in GetResultRows, after Execute there are none. BeginTransaction, Commit and Rollback
 * bypass the queue and act at once, so a batch belongs to a transaction only if it is run between
 * them.
 */
#include "CSqlite3DB.h"

#include "journaler/MxLogger.h"
#include "platform/sys/Codepage.h"

#include <sqlite3.h>

#include <type_traits>

namespace stashbox {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Stashbox");
    return instance;
}

bool bindValue(sqlite3_stmt* statement, int position, const trading::SqlValue& value)
{
    // The type held by the variant picks the bind call at compile time; what is neither text nor
    // an integer is bound as a double. SQLITE_TRANSIENT makes SQLite take its own copy of the
    // text.
    return std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::string>)
                return sqlite3_bind_text(statement, position, held.data(),
                                         static_cast<int>(held.size()), SQLITE_TRANSIENT) == SQLITE_OK;
            else if constexpr (std::is_same_v<Held, int32_t>)
                return sqlite3_bind_int(statement, position, held) == SQLITE_OK;
            else if constexpr (std::is_same_v<Held, int64_t>)
                return sqlite3_bind_int64(statement, position, held) == SQLITE_OK;
            else
                return sqlite3_bind_double(statement, position, held) == SQLITE_OK;
        },
        value);
}

} // namespace

CSqlite3Connection::~CSqlite3Connection()
{
    sqlite3_close_v2(m_database);
}

int CSqlite3Connection::runPlain(const char* text)
{
    char* error = nullptr;
    int result = sqlite3_exec(m_database, text, nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        // SQLite may leave the message null even on failure, so the generic text for the result
        // code stands in.
        m_lastError = error ? error : sqlite3_errstr(result);
        MXLOG_INFO(logger(), "%s failed: %s", text, m_lastError.c_str());
    }
    sqlite3_free(error);
    return result;
}

void CSqlite3Connection::BeginTransaction()
{
    // Statements queued earlier but not yet run are dropped, so they cannot slip into the new
    // transaction.
    m_pending.clear();
    runPlain("BEGIN");
}

int CSqlite3Connection::Commit()
{
    // Here 1 means success, unlike Query and Execute, which return SQLite codes where 0
    // (SQLITE_OK) is success.
    return runPlain("COMMIT") == SQLITE_OK ? 1 : 0;
}

void CSqlite3Connection::Rollback()
{
    // Autocommit is off only while a transaction is open. Without the test, a ROLLBACK after
    // SQLite had already rolled back by itself would fail and overwrite m_lastError.
    if (!sqlite3_get_autocommit(m_database))
        runPlain("ROLLBACK");
}

void CSqlite3Connection::SetStatement(const char* text, const trading::SqlValues& values)
{
    m_pending.push_back(Pending{text ? text : "", values});
}

int CSqlite3Connection::Query()
{
    return run(true);
}

int CSqlite3Connection::Execute()
{
    return run(false);
}

trading::IDataList* CSqlite3Connection::GetResultRows()
{
    // The connection keeps ownership. The pointer is null after Execute or a failed run, and one
    // got earlier dies with the next run.
    return m_rows.get();
}

int CSqlite3Connection::run(bool keepRows)
{
    std::vector<Pending> batch;
    // Emptying the queue before anything can fail keeps a failed batch from being run again with
    // the next one.
    batch.swap(m_pending);
    m_rows.reset();
    if (batch.empty())
        return SQLITE_MISUSE;
    auto rows = std::make_unique<StashRows>();
    for (const Pending& pending : batch) {
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(m_database, pending.text.c_str(), -1, &statement, nullptr);
        // Empty or comment-only text prepares with SQLITE_OK but yields no statement; it is
        // reported as SQLITE_MISUSE so that it does not pass for success.
        if (result != SQLITE_OK || !statement) {
            m_lastError = sqlite3_errmsg(m_database);
            MXLOG_INFO(logger(), "statement not prepared: %s", m_lastError.c_str());
            sqlite3_finalize(statement);
            return result == SQLITE_OK ? SQLITE_MISUSE : result;
        }
        // SQLite would treat an unbound placeholder as NULL without an error, so a differing count
        // is refused before anything runs.
        if (sqlite3_bind_parameter_count(statement) != static_cast<int>(pending.values.size())) {
            m_lastError = "placeholder count differs from the values given";
            MXLOG_INFO(logger(), "%s", m_lastError.c_str());
            sqlite3_finalize(statement);
            return SQLITE_RANGE;
        }
        // SQLite numbers placeholders from 1, so values[0] goes to position 1.
        for (size_t index = 0; index < pending.values.size(); ++index)
            if (!bindValue(statement, static_cast<int>(index) + 1, pending.values[index])) {
                m_lastError = sqlite3_errmsg(m_database);
                sqlite3_finalize(statement);
                return SQLITE_RANGE;
            }
        rows = std::make_unique<StashRows>(); // the rows of the last statement only
        for (;;) {
            result = sqlite3_step(statement);
            if (result != SQLITE_ROW)
                break;
            // Execute still steps through the rows it discards, because the statement is complete
            // only at SQLITE_DONE.
            if (!keepRows)
                continue;
            StashRow* row = rows->addRow();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const char* name = sqlite3_column_name(statement, column);
                // The text is fetched before its length, since the fetch may convert the value and
                // so change the byte count. A NULL column gives a null pointer and is stored as
                // empty text.
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                int length = sqlite3_column_bytes(statement, column);
                row->AddValue(name ? name : "", value ? std::string(value, length).c_str() : "");
            }
        }
        sqlite3_finalize(statement);
        // Statements before the failing one are not undone here: outside a transaction, if the
        // third fails, the first two stay committed.
        if (result != SQLITE_DONE) {
            m_lastError = sqlite3_errmsg(m_database);
            MXLOG_INFO(logger(), "statement failed: %s", m_lastError.c_str());
            return result;
        }
    }
    if (keepRows)
        m_rows = std::move(rows);
    return SQLITE_OK;
}

trading::ISqlite3Connection* CSqlite3DB::OpenDatabase(const char* gbkPath)
{
    if (!gbkPath || !*gbkPath)
        return nullptr;
    std::string path;
    // SQLite expects the path in UTF-8. The converted text is also the map key, so two spellings
    // of one file get two connections.
    if (!platform::sys::gbkToUtf8(gbkPath, path)) {
        MXLOG_INFO(logger(), "database path is not GBK text");
        return nullptr;
    }
    // Held through the opening as well, so two threads asking for the same path end up with one
    // connection.
    std::lock_guard<std::mutex> guard(m_lock);
    if (auto found = m_connections.find(path); found != m_connections.end())
        return found->second.get();
    sqlite3* database = nullptr;
    // A missing file is not created: the callers copy their template first.
    int result = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK) {
        MXLOG_INFO(logger(), "cannot open %s: %s", path.c_str(),
                   database ? sqlite3_errmsg(database) : sqlite3_errstr(result));
        // A failed open can still hand back a handle, which carries the error message and must be
        // closed.
        sqlite3_close_v2(database);
        return nullptr;
    }
    sqlite3_busy_timeout(database, kBusyTimeoutMs);
    // Reached only after a successful open, so a failed path leaves no entry and is tried afresh
    // next time. The map owns the connection; callers must not delete it.
    auto& made = m_connections[path];
    made = std::make_unique<CSqlite3Connection>(database);
    return made.get();
}

} // namespace stashbox
