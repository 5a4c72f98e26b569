// A prepared SQLite statement of the counter peer's files, its values bound in order (never
// spliced into the text); errors go to the peer's log.
#pragma once

#include "journaler/MxLogger.h"

#include <sqlite3.h>

#include <string>

namespace counterpeer {

// An inline function's static local is one object for the whole program, so the sources that
// include this header share a single logger, built on the first call.
inline CMxLoggerWrapper& peerDataLogger()
{
    static CMxLoggerWrapper instance("CounterPeer");
    return instance;
}

// A failed prepare leaves m_statement null, which turns the binds and step() into no-ops, so run()
// then gives false. Read columns only after step() gave true.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            MXLOG_ERROR(peerDataLogger(), "counter data: %s: %s", sql, sqlite3_errmsg(db));
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    // Parameters count from 1, hence the increment before use: the first bind call fills parameter
    // 1, the second parameter 2. SQLITE_TRANSIENT makes SQLite copy the bytes, so value may be a
    // temporary.
    Statement& text(const std::string& value)
    {
        if (m_statement)
            sqlite3_bind_text(m_statement, ++m_index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& number(double value)
    {
        if (m_statement)
            sqlite3_bind_double(m_statement, ++m_index, value);
        return *this;
    }
    Statement& integer(long long value)
    {
        if (m_statement)
            sqlite3_bind_int64(m_statement, ++m_index, value);
        return *this;
    }
    // A row came (SQLITE_ROW); false at the end or on an error.
    bool step()
    {
        if (!m_statement)
            return false;
        int result = sqlite3_step(m_statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            MXLOG_ERROR(peerDataLogger(), "counter data: %s", sqlite3_errmsg(m_db));
        // step() gives false both at the end and on an error; m_done keeps the two apart for
        // run().
        m_done = result == SQLITE_DONE;
        return result == SQLITE_ROW;
    }
    bool run()
    {
        step();
        return m_done;
    }
    std::string column(int index) const
    {
        // An SQL NULL comes back as a null pointer and is read as empty text.
        const unsigned char* value = sqlite3_column_text(m_statement, index);
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    double real(int index) const { return sqlite3_column_double(m_statement, index); }
    long long whole(int index) const { return sqlite3_column_int64(m_statement, index); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    int m_index = 0;
    bool m_done = false;
};


} // namespace counterpeer
