// The stand-in of the data cache module's SQLite service over the system's libsqlite3. A
// connection keeps the statements set since its last run and binds every value; it never
// builds statement text from values.
#pragma once

#include "StashRows.h"
#include "trading/ISqlite3DB.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace stashbox {

class CSqlite3Connection : public trading::ISqlite3Connection {
public:
    explicit CSqlite3Connection(sqlite3* database) : m_database(database) {}
    ~CSqlite3Connection();
    CSqlite3Connection(const CSqlite3Connection&) = delete;
    CSqlite3Connection& operator=(const CSqlite3Connection&) = delete;

    void BeginTransaction() override;
    int Commit() override;
    void Rollback() override;
    void SetStatement(const char* text, const trading::SqlValues& values) override;
    int Query() override;
    int Execute() override;
    trading::IDataList* GetResultRows() override;
    std::string LastError() override { return m_lastError; }

private:
    struct Pending {
        std::string text;
        trading::SqlValues values;
    };
    int run(bool keepRows);
    int runPlain(const char* text);

    sqlite3* m_database;
    std::vector<Pending> m_pending;
    std::unique_ptr<StashRows> m_rows;
    std::string m_lastError;
};

class CSqlite3DB : public trading::ISqlite3DB {
public:
    // How long a connection waits for a database that another connection holds locked.
    static constexpr int kBusyTimeoutMs = 5000;

    trading::ISqlite3Connection* OpenDatabase(const char* gbkPath) override;

private:
    std::mutex m_lock;
    std::map<std::string, std::unique_ptr<CSqlite3Connection>> m_connections;
};

} // namespace stashbox
