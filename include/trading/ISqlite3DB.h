// The SQLite service of the data cache module ("Stashbox.Sqlite3DB") as the basket store uses
// it: a service that opens database files and hands out connections; a connection runs
// statements, queries and transactions. Values always travel as bound parameters; the
// statement texts hold placeholders only. The stand-in lives in outside/stashbox.
#pragma once

#include "trading/IDataItem.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace trading {

// One value bound to a placeholder: UTF-8 text, 32-bit or 64-bit integer, or double.
using SqlValue = std::variant<std::string, int32_t, int64_t, double>;
using SqlValues = std::vector<SqlValue>;

class ISqlite3Connection {
public:
    virtual void BeginTransaction() = 0;
    // Non-zero when the transaction was committed.
    virtual int Commit() = 0;
    virtual void Rollback() = 0;
    // Adds one statement with its values to the statement to run next; several calls before
    // Query or Execute make a batch that runs in order.
    virtual void SetStatement(const char* text, const SqlValues& values) = 0;
    // Run the statement (batch); 0 on success. Query keeps the rows of its last statement.
    virtual int Query() = 0;
    virtual int Execute() = 0;
    // The rows of the last successful query: each row maps column names to their values as
    // text. The list belongs to the connection and lives until its next statement runs.
    virtual IDataList* GetResultRows() = 0;
    // The text of the last failure (for logs).
    virtual std::string LastError() = 0;

protected:
    ~ISqlite3Connection() = default;
};

class ISqlite3DB {
public:
    // A connection to the database file at the GBK path, or null when it cannot be opened.
    // The service owns the connection; it stays valid while the service lives.
    virtual ISqlite3Connection* OpenDatabase(const char* gbkPath) = 0;

protected:
    ~ISqlite3DB() = default;
};

} // namespace trading
