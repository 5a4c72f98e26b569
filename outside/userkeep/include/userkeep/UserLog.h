// Userkeep: the user log, records of what the account did (usage time and the like).
#pragma once

#include <string>
#include <vector>

class IUserLog {
public:
    struct Record {
        std::string eventName;
        std::vector<std::string> values;
        int flag = 0;
        std::string text;
    };

    static IUserLog* instance();

    virtual ~IUserLog() = default;
    // Writes one record to the user log file (<install>/User/UserLog.txt, UTF-8, one line each).
    virtual void record(const std::string& eventName, const std::vector<std::string>& values,
                        int flag, const std::string& text) = 0;
    // The records written since start, oldest first (at most the last 1000).
    virtual std::vector<Record> recentRecords() const = 0;
};
