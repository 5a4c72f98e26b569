// The packet filter and its one strategy (the ORLIX counter's messages): order requests (9406)
// are remembered by channel serial, order answers (9406) give them their entrust numbers, and
// order pushes (60000) pass for this client's orders and once, at a final status, for others.
#pragma once

#include "trading/ITradePacketFilter.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trading {

class QuibMessage;

class CPacketFilterStrategy {
public:
    using Row = std::map<std::string, std::string>;

    virtual void Destroy() = 0;
    virtual void OnRequest(intptr_t context, const char* bytes, int length) = 0;
    virtual uint8_t OnAnswer(intptr_t context, const char* bytes, int length) = 0;
    virtual int Clear() = 0;
    virtual ~CPacketFilterStrategy() = default;
    virtual void OnRequestRow(QuibMessage& message, const Row& row) = 0;
    virtual void OnAnswerRow(QuibMessage& message, const Row& row) = 0;
    virtual uint8_t OnPushRow(QuibMessage& message, const Row& row, const char* bytes,
                              int length) = 0;
};

class CORLIXPacketFilterStrategy final : public CPacketFilterStrategy {
public:
    struct OrderRecord {
        int serial = -1;
        int initDate = -1;
        int entrustTime = -1;
        std::string entrustNo;
        char status = 0;
        uint8_t reported = 0;
    };

    void Destroy() override;
    void OnRequest(intptr_t context, const char* bytes, int length) override;
    uint8_t OnAnswer(intptr_t context, const char* bytes, int length) override;
    int Clear() override;
    ~CORLIXPacketFilterStrategy() override;
    void OnRequestRow(QuibMessage& message, const Row& row) override;
    void OnAnswerRow(QuibMessage& message, const Row& row) override;
    uint8_t OnPushRow(QuibMessage& message, const Row& row, const char* bytes,
                      int length) override;

    size_t recordCount();

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<OrderRecord>> m_records;
    std::map<int, OrderRecord*> m_bySerial;
    std::map<std::string, OrderRecord*> m_byEntrustNo;
};

class CTradePacketFilter final : public ITradePacketFilter {
public:
    explicit CTradePacketFilter(CPacketFilterStrategy* strategy) : m_strategy(strategy) {}
    ~CTradePacketFilter();
    CTradePacketFilter(const CTradePacketFilter&) = delete;
    CTradePacketFilter& operator=(const CTradePacketFilter&) = delete;

    void FilterRequest(intptr_t context, const char* bytes, int length) override;
    uint8_t FilterAnswer(intptr_t context, const char* bytes, int length) override;
    int Reset() override;

private:
    CPacketFilterStrategy* m_strategy;
};

} // namespace trading
