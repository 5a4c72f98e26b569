// IProfitMonitorListener: what the stop-loss and take-profit monitor tells the front end.
#pragma once

namespace trading {

class IAccount;

class IProfitMonitorListener {
public:
    // New states (with the pause bit) of the tasks of the numbers.
    virtual void OnTaskStates(IAccount* account, const int* numbers, const int* states, int count) = 0;
    // A task added (1) or removed (-1); number -1 with change -1: the day's tasks were cleared.
    virtual void OnTaskListChanged(IAccount* account, int number, int change) = 0;
    // A protective order went out, with its result text.
    virtual void OnTaskEntrust(IAccount* account, int number, const char* result) = 0;

protected:
    ~IProfitMonitorListener() = default;
};

} // namespace trading
