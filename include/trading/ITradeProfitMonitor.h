// ITradeProfitMonitor: the stop-loss and take-profit monitor as the trading front end sees it.
// Tasks are described and read back as plain records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trading {

class IAccount;
class IProfitMonitorListener;

struct ProfitMonitorSideRequest {
    bool on = false;
    int mode = 0;          // 1 a price difference, 2 a percentage, 3 a fixed price
    double offset = 0;
    int triggerKind = -1;  // price kind compared with the limit (0..4 ask 5..1, 5 last, 6..10 bid 1..5)
    int entrustKind = -1;  // price kind of the protective order
    double entrustOffset = 0;
};

struct ProfitMonitorRequest {
    std::string tradeUnit, exchangeType, code, entrustProp, entrustType, entrustNo;
    uint16_t market = 0;
    double orderPrice = 0;
    int64_t orderAmount = 0;
    int direction = 0; // 1 the watched order buys, 2 it sells
    ProfitMonitorSideRequest loss, profit;
};

struct ProfitMonitorRecord {
    int number = 0;
    int state = 0; // low 12 bits 1..4, 0x1000 paused
    std::string code, stockName, entrustNo, resultText;
    int direction = 0;
    int64_t orderAmount = 0;
    double orderPrice = 0, averagePrice = 0, lastEntrustPrice = 0;
    int lossPrice = 0, profitPrice = 0, divisor = 1000, fillAmount = 0;
};

class ITradeProfitMonitor {
public:
    virtual int AddListener(IProfitMonitorListener* listener) = 0;
    virtual void RemoveListener(int id) = 0;
    virtual int StartupAll(IAccount* account) = 0;
    virtual int StopAll(IAccount* account) = 0;
    virtual int Startup(IAccount* account, int number) = 0;
    virtual int Stop(IAccount* account, int number) = 0;
    // 0 with the records (a negative number: all); -1 when off or without monitor.
    virtual int GetRecords(IAccount* account, int number, std::vector<ProfitMonitorRecord>& records) = 0;
    virtual int AddTask(IAccount* account, const ProfitMonitorRequest& request) = 0;
    virtual int RemoveTask(IAccount* account, int number) = 0;

protected:
    ~ITradeProfitMonitor() = default;
};

} // namespace trading
