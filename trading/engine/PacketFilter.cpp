#include "engine/PacketFilter.h"

#include "engine/InnerPacker.h"
#include "engine/QuibMessage.h"

#include "Crateform.h"

#include <cstdlib>
#include <functional>

namespace trading {
namespace {

constexpr int kOrderFunction = 9406;
constexpr int kPushFunction = 60000;
constexpr size_t kMaxInnerNameLength = 127;

std::string valueOf(const CPacketFilterStrategy::Row& row, const char* name)
{
    auto found = row.find(name);
    return found == row.end() ? std::string() : found->second;
}

int decimal(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Walks the rows of the inner request or answer named by the unit; false when the message has
// none to walk. One row map serves every row, so a column missing later keeps its value.
bool forEachRow(QuibMessage& message, const char* unitName,
                const std::function<void(const CPacketFilterStrategy::Row&)>& visit)
{
    std::string innerName, inner;
    if (!message.getUnit(unitName, innerName) || innerName.size() > kMaxInnerNameLength ||
        !message.getUnit(innerName.c_str(), inner))
        return false;
    AnswerUnpacker unpacker;
    if (!unpacker.Unpack(inner.data(), static_cast<int>(inner.size()), false))
        return true;
    crateform::IResultSet* set = unpacker.resultSet();
    CPacketFilterStrategy::Row row;
    for (; !set->IsEOF(); set->Next()) {
        for (int column = 0; column < set->GetColCount(); ++column)
            row[set->GetColName(column)] = set->GetStrByIndex(column);
        visit(row);
    }
    return true;
}

} // namespace

void CORLIXPacketFilterStrategy::Destroy()
{
    delete this;
}

CORLIXPacketFilterStrategy::~CORLIXPacketFilterStrategy() = default;

void CORLIXPacketFilterStrategy::OnRequest(intptr_t, const char* bytes, int length)
{
    QuibMessage message;
    if (!message.parse(bytes, length) || message.getHeader(0) != kOrderFunction)
        return;
    forEachRow(message, "jyreq", [&](const Row& row) { OnRequestRow(message, row); });
}

uint8_t CORLIXPacketFilterStrategy::OnAnswer(intptr_t, const char* bytes, int length)
{
    QuibMessage message;
    if (!message.parse(bytes, length))
        return 1;
    int function = message.getHeader(0);
    if (function == kOrderFunction) {
        forEachRow(message, "jyans", [&](const Row& row) { OnAnswerRow(message, row); });
        return 1;
    }
    if (function == kPushFunction) {
        uint8_t pass = 1;
        forEachRow(message, "jyans",
                   [&](const Row& row) { pass = OnPushRow(message, row, bytes, length); });
        return pass;
    }
    return 1;
}

int CORLIXPacketFilterStrategy::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bySerial.clear();
    m_byEntrustNo.clear();
    m_records.clear();
    return 1;
}

size_t CORLIXPacketFilterStrategy::recordCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records.size();
}

void CORLIXPacketFilterStrategy::OnRequestRow(QuibMessage& message, const Row& row)
{
    auto record = std::make_unique<OrderRecord>();
    record->serial = message.getHeader(6);
    record->initDate = decimal(valueOf(row, "init_date"));
    std::lock_guard<std::mutex> guard(m_lock);
    m_bySerial.emplace(record->serial, record.get()); // an existing entry keeps its record
    m_records.push_back(std::move(record));
}

void CORLIXPacketFilterStrategy::OnAnswerRow(QuibMessage& message, const Row& row)
{
    int serial = message.getHeader(6);
    std::string entrustNo = valueOf(row, "entrust_no");
    std::lock_guard<std::mutex> guard(m_lock);
    OrderRecord* record = nullptr;
    if (auto found = m_byEntrustNo.find(entrustNo); found != m_byEntrustNo.end())
        record = found->second;
    else if (auto bySerial = m_bySerial.find(serial); bySerial != m_bySerial.end())
        record = bySerial->second;
    if (!record)
        return;
    record->serial = serial;
    record->entrustNo = entrustNo;
    record->initDate = decimal(valueOf(row, "init_date"));
    record->entrustTime = decimal(valueOf(row, "entrust_time"));
    m_bySerial[serial] = record;
    m_byEntrustNo[entrustNo] = record;
}

uint8_t CORLIXPacketFilterStrategy::OnPushRow(QuibMessage&, const Row& row, const char*, int)
{
    std::string entrustNo = valueOf(row, "entrust_no");
    std::string status = valueOf(row, "entrust_status");
    char code = status.empty() ? 0 : status[0];
    std::lock_guard<std::mutex> guard(m_lock);
    OrderRecord* record;
    if (auto found = m_byEntrustNo.find(entrustNo); found != m_byEntrustNo.end()) {
        record = found->second;
    } else {
        auto made = std::make_unique<OrderRecord>();
        made->entrustNo = entrustNo;
        record = made.get();
        m_records.push_back(std::move(made));
        m_byEntrustNo[entrustNo] = record;
    }
    if (record->serial >= 0) {
        record->status = code;
        return 1;
    }
    if (record->reported)
        return 0;
    if (code == '5' || code == '6' || code == '8' || code == '9') {
        record->status = code;
        record->reported = 1;
        return 1;
    }
    return 0;
}

CTradePacketFilter::~CTradePacketFilter()
{
    if (m_strategy)
        m_strategy->Destroy();
}

void CTradePacketFilter::FilterRequest(intptr_t context, const char* bytes, int length)
{
    if (m_strategy)
        m_strategy->OnRequest(context, bytes, length);
}

uint8_t CTradePacketFilter::FilterAnswer(intptr_t context, const char* bytes, int length)
{
    return m_strategy ? m_strategy->OnAnswer(context, bytes, length) : 1;
}

int CTradePacketFilter::Reset()
{
    return m_strategy ? m_strategy->Clear() : 0;
}

} // namespace trading
