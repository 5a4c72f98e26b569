// The stop-loss and take-profit tasks of an account and day in SQLite (the account's
// "ProfitMonitor.db" in its user folder, through the Stashbox service): the tasks and the next
// task number, each save one transaction, so a killed process leaves the last saved state.
// Texts are cut to their stored sizes (trade unit 63 bytes, exchange type 15, entrust property
// and type 7, entrust number and stock name 31, result text 259).
#pragma once

#include "programmes/ProfitMonitorTask.h"
#include "trading/ISqlite3DB.h"

#include <string>
#include <vector>

namespace trading {

class CProfitMonitorStore {
public:
    // connection: the account's database (null: nothing is stored or loaded).
    CProfitMonitorStore(ISqlite3Connection* connection, std::string account);

    // Replaces the day's tasks and next number; false when the transaction failed (the last
    // saved state stays).
    bool Save(int date, const std::vector<CProfitMonitorTask>& tasks, int nextNumber);
    // The day's tasks in number order and the next number; false when nothing could be read.
    bool Load(int date, std::vector<CProfitMonitorTask>& tasks, int& nextNumber);

private:
    bool ensureTables();

    ISqlite3Connection* m_connection;
    std::string m_account;
    bool m_ready = false;
};

// The database at the path (GBK), made empty first when it is missing (the service opens
// existing files only); null when it cannot be opened.
ISqlite3Connection* OpenProfitMonitorDatabase(ISqlite3DB* service, const std::string& path);

// Today's date as YYYYMMDD in local time.
int LocalDateNumber();

} // namespace trading
