/*
 * Feeds quotes and fresh lists into the position rows of one futures account. Start registers with
 * the engine and the core, takes references on the lists the core holds and queries for the rest;
 * a position list, whether held at once or delivered later through OnDataList, leads to
 * subscribeQuotes. Each answer then runs from OnReceive through OnQuoteAnswer to applyQuote, which
 * stores the quote and reprices the matching rows. The lists and quotes are shared between threads
 * under m_lock, which is not recursive, so methods that take it are called only after it is
 * released.
 */
#include "business/FuturesAutoPushLogic.h"

#include "engine/LittleEndian.h"
#include "engine/QuoteAnswers.h"
#include "engine/TradeLog.h"
#include "trading/IAccount.h"
#include "trading/IBusinessAnswers.h"
#include "trading/ITradeConfigObj.h"

#include "platform/winmessages.h"
#include "platform/winuser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace trading {
namespace {

constexpr int kFuturesMarketMask = 0x4000;
constexpr int kLastWord = 3;
constexpr int kSettlementWord = 10;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string codeText(const TickwellCode& code)
{
    // The code array may be filled to its last byte with no terminator, so the length is bounded
    // by the array size.
    return std::string(code.code, strnlen(code.code, sizeof code.code));
}

} // namespace

void FutuQuoteData::SetQuote(const uint8_t* record)
{
    // Reads 4 × 24 = 96 bytes without a length of its own to check: the caller must have verified
    // the record. The cast to a signed word keeps negative values negative.
    for (int word = 0; word < kWords; ++word)
        words[word] = static_cast<int32_t>(readLittle32(record + 4 * word));
}

double FutuQuoteData::price(int word) const
{
    if (word < 0 || word >= kWords)
        return 0;
    // A raw word of 35124 with a price unit of 10 gives 3512.4. A unit of 0, as when the static
    // record is not filled in, counts as 1 and returns the raw word.
    return static_cast<double>(words[word]) / (info.priceUnit ? info.priceUnit : 1);
}

CFuturesAutoPushLogic::CFuturesAutoPushLogic(IAccount* account, CFuturesBusinessLogic* logic, IMxDSEngine* engine)
    : m_account(account), m_logic(logic), m_engine(engine)
{
    m_core = account ? account->GetTradeDataCore() : nullptr;
    if (m_engine)
        m_sink = m_engine->RegisterSink(this, 0, "CFuturesAutoPushLogic");
    // Pushes are merged unless the account's push-handling switch says otherwise (the
    // logic's SetPushEnabled sets it too).
    const char* own = nullptr;
    if (IAccountConfig* settings = account ? account->GetAccountConfig() : nullptr)
        own = settings->GetValue("PushHandling");
    // A missing or empty setting leaves the default of true; "0" turns merging off and any other
    // text turns it on.
    if (own && *own)
        m_pushEnabled = std::strcmp(own, "0") != 0;
}

CFuturesAutoPushLogic::~CFuturesAutoPushLogic()
{
    // Stop comes first because it still needs the sink and the core registration that the
    // following steps give up.
    Stop();
    if (m_engine && m_sink)
        m_engine->UnregisterSink(m_sink); // no quote or push reaches this object any more
    bool inFlight;
    {
        std::lock_guard<std::mutex> guard(m_flightLock);
        inFlight = !m_inFlight.empty();
    }
    if (inFlight && m_account)
        m_account->RemoveTradingNotifyCallback(this); // their connections destroy the requests
    std::lock_guard<std::mutex> guard(m_lock);
    // Passing null to hold releases the reference in the slot and empties it.
    hold(m_holdings, nullptr);
    hold(m_entrusts, nullptr);
    hold(m_deals, nullptr);
}

int CFuturesAutoPushLogic::Start()
{
    if (!m_core)
        return 0;
    // A second Start while a subscription stands or is under way sends no other one, but still
    // refreshes the lists and queries below.
    if (!m_subscribed && !m_subscribing) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_located.clear();
        }
        m_stopAsked = false;
        // The counter's pushes come on the account's connection, to this logic's sink.
        if (m_engine && m_sink && m_account)
            m_engine->RegisterPushSink(m_sink, m_account->GetConnectHandle());
        // The flag is raised before the send, so an answer handled before the call returns already
        // finds it set; a failed send takes it back.
        m_subscribing = true;
        if (!sendSubscription(false))
            m_subscribing = false;
    }
    if (!m_listening) {
        m_core->AddCallBack(this);
        m_listening = true;
    }
    bool holdings;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        hold(m_holdings, m_core->GetFuturesHoldList());
        hold(m_entrusts, m_core->GetFuturesEntrustList());
        hold(m_deals, m_core->GetFuturesDealList());
        // The result is noted under the lock and acted on after it, since subscribeQuotes locks
        // the same mutex.
        holdings = m_holdings != nullptr;
    }
    // The lists come as the answers arrive; the positions' quotes are subscribed with them.
    if (holdings)
        subscribeQuotes();
    else
        RequestQuery(40102);
    if (!m_core->GetFuturesFundList())
        RequestQuery(40107);
    RequestQuery(40103);
    RequestQuery(40105);
    return 1;
}

void CFuturesAutoPushLogic::Stop()
{
    // The exchange lets one caller alone see true, so two Stops cannot both send a cancellation.
    if (m_subscribed.exchange(false))
        sendSubscription(true);
    else if (m_subscribing)
        m_stopAsked = true; // the subscription's answer cancels it
    if (m_listening && m_core)
        m_core->RemoveCallBack(this);
    m_listening = false;
    if (m_engine && m_sink)
        m_engine->CancelQuoteRequests(m_sink);
}

bool CFuturesAutoPushLogic::QuoteOf(const std::string& code, FutuQuoteData& quote)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_quotes.find(upper(code));
    if (found == m_quotes.end())
        return false;
    // The caller gets a copy and needs no lock to read it. When nothing is found the argument is
    // left as it was.
    quote = found->second;
    return true;
}

void CFuturesAutoPushLogic::SetAmountsPerHand(std::map<std::string, int> amounts)
{
    // The new table is built before the lock is taken and replaces the old one whole: contracts
    // absent from it lose their amount.
    std::map<std::string, int> keyed;
    for (const auto& [code, amount] : amounts)
        keyed[upper(code)] = amount;
    std::lock_guard<std::mutex> guard(m_lock);
    m_perHand = std::move(keyed);
}

IFuturesHoldList* CFuturesAutoPushLogic::Holdings()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The reference is added under the lock, so a list replaced on another thread at that moment
    // cannot be freed before the caller owns its share.
    if (m_holdings)
        m_holdings->AddRef();
    return m_holdings;
}

IFuturesEntrustList* CFuturesAutoPushLogic::Entrusts()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_entrusts)
        m_entrusts->AddRef();
    return m_entrusts;
}

void CFuturesAutoPushLogic::OnDataList(IDataList* list, unsigned kind, IAccount*)
{
    if (kind == kDataFuturesEntrust) {
        std::lock_guard<std::mutex> guard(m_lock);
        hold(m_entrusts, list);
    } else if (kind == kDataFuturesDeal) {
        std::lock_guard<std::mutex> guard(m_lock);
        hold(m_deals, list);
    } else if (kind == kDataFuturesHold) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // If the object is not of the slot's list type, hold leaves the slot null and
            // subscribeQuotes then does nothing.
            hold(m_holdings, list);
        }
        subscribeQuotes();
    }
}

std::vector<uint8_t> CFuturesAutoPushLogic::QuoteRequest(uint16_t type, const std::vector<TickwellCode>& codes)
{
    // A 20-byte header is followed by 8 bytes a code: three codes make 44 bytes, with the type at
    // offset 0, the count 3 at offset 16 and the codes at 20, 28 and 36. The count is a 16-bit
    // field, so callers must keep to 65535 codes.
    std::vector<uint8_t> packet(20 + 8 * codes.size(), 0);
    writeLittle16(packet.data(), type);
    writeLittle16(packet.data() + 16, static_cast<uint16_t>(codes.size()));
    for (size_t index = 0; index < codes.size(); ++index)
        std::memcpy(packet.data() + 20 + 8 * index, &codes[index], 8);
    return packet;
}

void CFuturesAutoPushLogic::subscribeQuotes()
{
    if (!m_engine || !m_sink)
        return;
    // The codes are copied out under the locks, and the engine is called after both are released.
    std::vector<std::string> held;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_holdings)
            return;
        m_holdings->Lock();
        for (int index = 0; index < m_holdings->GetCount(); ++index)
            if (IFuturesHoldItem* row = m_holdings->GetItem(index))
                held.push_back(row->GetContractCode());
        m_holdings->Unlock();
    }
    // A contract can have several rows, such as a long and a short one; the set asks for it once.
    std::set<std::string> seen;
    std::vector<TickwellCode> codes;
    for (const std::string& code : held) {
        TickwellCode found;
        // Codes the engine does not know are not subscribed.
        if (seen.insert(code).second &&
            m_engine->LookupCode(code.c_str(), static_cast<int>(code.size()), kFuturesMarketMask, &found))
            codes.push_back(found);
    }
    // Too long a list is not cut to fit the 16-bit count: nothing is sent.
    if (codes.empty() || codes.size() > 0xFFFF)
        return;
    for (uint16_t type : {kQuoteSnapshotType, kQuotePushType}) {
        std::vector<uint8_t> packet = QuoteRequest(type, codes);
        m_engine->SendRequestPacket(m_sink, packet.data(), static_cast<int>(packet.size()));
    }
}

int CFuturesAutoPushLogic::IsAlive(const TickwellStatus* status)
{
    if (status && status->state == TickwellStatus::QuoteConnected)
        subscribeQuotes(); // nothing while no position list is known
    return 1;
}

void CFuturesAutoPushLogic::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    // A trading message (the composer's "QJ") is a push of the counter; else a quote answer.
    if (bytes && length >= 2 && bytes[0] == 'Q' && bytes[1] == 'J')
        takePush(bytes, length);
    else
        OnQuoteAnswer(bytes, length);
}

int CFuturesAutoPushLogic::OnQuoteAnswer(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    if (length >= 2 && readLittle16(bytes) != kQuoteSnapshotType && readLittle16(bytes) != kQuotePushType)
        return 1; // another packet type: not a quote
    uint16_t type = 0;
    std::vector<QuoteEntry> entries;
    if (!readQuoteAnswer(bytes, static_cast<size_t>(length), type, entries)) {
        MXLOG_INFO(tradeLogger(), "futures quote answer of %d bytes does not read; dropped", length);
        return 0;
    }
    // The length test guards SetQuote, which reads the full 96 bytes; shorter records and entries
    // that are not futures are passed over.
    for (const QuoteEntry& entry : entries)
        if (entry.futures && entry.recordLength >= 4 * FutuQuoteData::kWords)
            applyQuote(entry.code, entry.record);
    return 1;
}

void CFuturesAutoPushLogic::applyQuote(const TickwellCode& code, const uint8_t* record)
{
    const std::string text = codeText(code);
    FutuQuoteData quote;
    quote.known = m_engine && m_engine->LookupStockInfo(code.code, static_cast<int>(text.size()), code.marketType,
                                                        &quote.info, 0);
    quote.SetQuote(record);
    std::vector<IFuturesHoldItem*> changed;
    IFuturesHoldList* holdings = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The quote is stored even when the static record is unknown, so QuoteOf can return one
        // whose known flag is false. The wake message follows the store, so the woken thread can
        // find the quote.
        m_quotes[upper(text)] = quote;
        if (const uint32_t waiting = m_wakeThread.load())
            PostThreadMessage(waiting, WM_NULL, 0, 0);
        if (!quote.known || !m_holdings)
            return;
        auto perHand = m_perHand.find(upper(text));
        const double last = quote.price(kLastWord);
        holdings = m_holdings;
        // This reference keeps the list alive after m_lock is released, for the notices sent at
        // the end.
        holdings->AddRef();
        // The window thread reads the same rows: they change under the list's lock.
        holdings->Lock();
        for (int index = 0; index < holdings->GetCount(); ++index) {
            IFuturesHoldItem* row = holdings->GetItem(index);
            if (!row || upper(row->GetContractCode()) != upper(text))
                continue;
            row->SetFutuPrejisuanPrice(quote.price(kSettlementWord));
            if (perHand != m_perHand.end()) {
                // With no last price yet, the move is counted from the settlement just set. Two
                // hands at 10 units each, moving from 3500 to 3510, add 2 × 10 × 10 = 200 to a
                // long row and take 200 from a short one.
                double before = row->GetFutuLastPrice() != 0 ? row->GetFutuLastPrice() : row->GetFutuPrejisuanPrice();
                double move = last - before;
                if (row->GetEntrustBs() == 2)
                    move = -move; // a short position gains when the price falls
                double change = static_cast<double>(row->GetEnableAmount()) * move * perHand->second;
                row->SetHoldProfit(row->GetHoldProfit() + change);
                row->SetHoldProfitFloat(row->GetHoldProfitFloat() + change);
            }
            // Set after the profit, which needs the previous last price; in the other order each
            // move would be zero. Rows without an amount per hand get the new prices but keep
            // their profit.
            row->SetFutuLastPrice(last);
            changed.push_back(row);
        }
        holdings->Unlock();
    }
    // The core tells its listeners on the UI thread (a notice of a row no longer listed is dropped).
    for (IFuturesHoldItem* row : changed)
        if (m_core)
            m_core->NotifyChange(row, 1, kDataFuturesHold);
    // Released only after the notices, which pass on pointers to its rows.
    holdings->Release();
}

} // namespace trading
