// CStockAutoPushLogic: keeps one stock account's entrust, deal and holding lists current from
// what the counter pushes. It subscribes to the stock push (request 20600), coalesces pushed
// entrust states per entrust number and applies them once a second, adds pushed deals, locates
// orders it cannot complete from a push by a targeted query, and follows the real-time prices
// of held stocks from the quote engine's answers.
#pragma once

#include "trading/IInterface.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeDataCore.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace trading {

class CStockBusinessLogic;
class CStockAutoPushItem;
class IAccount;
class IBaseParam;
class IDataItem;
class IReqStockEntrust;
class IStockEntrustItem;
class ITradeValueTexts;

class CStockAutoPushLogic final : public ITradeDataCallBack, public INotifyCallback, public ITickwellSink {
public:
    static constexpr int kMaxWaitTicks = 10; // timer ticks a pending push waits for its order

    CStockAutoPushLogic(IAccount* account, CStockBusinessLogic* logic, IMxDSEngine* engine);
    ~CStockAutoPushLogic();
    CStockAutoPushLogic(const CStockAutoPushLogic&) = delete;
    CStockAutoPushLogic& operator=(const CStockAutoPushLogic&) = delete;

    // Subscribes (subscribe flag 0) and registers as the trade data core's listener.
    int Start();
    // Cancels the subscription (subscribe flag 2) once it was accepted; a Stop before the
    // subscription's answer cancels when that answer comes.
    int Stop();
    void SetPushProcessing(bool enabled) { m_pushProcessing = enabled; }
    bool pushProcessing() const { return m_pushProcessing; }
    bool subscribed() const { return m_subscribed; }

    // An order placed through the push path (message 1027 on the UI thread): the capital is
    // refreshed, the new order located, a sale's holding queried.
    void OnEntrustAnswer(IReqStockEntrust* order);
    // The answer of a request this logic sent, or a push list (type 20600).
    int OnQvNotify(IBaseParam* request);
    // One timer tick: pending entrust states are applied.
    void OnTimeEvent();

    // ITradeDataCallBack
    unsigned GetDataKinds() override { return kDataStockHold | kDataStockEntrust | kDataStockDeal; }
    void OnDataList(IDataList* list, unsigned kind, IAccount* account) override;
    void OnDataChange(IDataItem*, int, unsigned, IAccount*) override {}
    // INotifyCallback: the connection's notice of an answer (the value is the request).
    int OnNotify(int parameter, LPARAM value) override;
    // ITickwellSink: the counter's pushes on the account's connection and the real-time quotes
    // of held stocks.
    int IsAlive(const TickwellStatus*) override { return 1; }
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;

    // The progress level of an entrust status (a status only moves to a higher level).
    static int statusLevel(const std::string& status);
    size_t pendingPushes();
    size_t pendingLocates();

private:
    void askInitialData();
    // Sends a query whose answer comes to this logic; false (the query destroyed) when not sent.
    bool sendQuery(ICommQuery* query);
    void takePush(const uint8_t* bytes, int length);
    void addAutoPush(IDataItem* row);
    using OrderIndex = std::unordered_map<std::string, IStockEntrustItem*>;
    // An order to ask the counter for: entrust number, exchange type, trade unit.
    struct Locate {
        std::string entrustNo, exchangeType, account;
    };
    // The locates a tick wants are sent after it lets go of its locks: sending takes the
    // account's and the engine's locks, which the engine thread holds when it hands an answer in.
    void tick(std::vector<Locate>& locates);
    bool processEntrustData(CStockAutoPushItem* pending, const OrderIndex& orders,
                            std::vector<Locate>& locates);
    void addDeal(IDataItem* row);
    void directOrderNotice(IDataItem* row);
    void auditFlag(IDataItem* row);
    void locateEntrust(const std::string& entrustNo, const std::string& exchangeType,
                       const std::string& account, const std::string& status);
    int sendSubscription(int flag);
    void applyOneRow(IBaseParam* request, int type);
    uint16_t priceDivisor(const TickwellCode& code);
    void startTimer();
    static void CALLBACK timerTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    IAccount* m_account;
    CStockBusinessLogic* m_logic;
    IMxDSEngine* m_engine;
    intptr_t m_sink = 0;
    ITradeDataCore* m_core = nullptr;
    IStockEntrustList* m_entrusts = nullptr;
    IStockHoldList* m_holdings = nullptr;
    IStockDealList* m_deals = nullptr;
    IStockAccountList* m_stockAccounts = nullptr;
    ITradeValueTexts* m_auditTexts = nullptr;
    ITradeValueTexts* m_productAuditTexts = nullptr;
    std::atomic<bool> m_pushProcessing{false};
    std::atomic<bool> m_subscribed{false};
    std::atomic<bool> m_subscribing{false};
    std::atomic<bool> m_stopAsked{false};
    std::atomic<int> m_cancellations{0};
    // Lock order: m_lock before the account's lists' locks (the tick and the answers apply the
    // rows with both held). Nothing is called out of the logic with m_lock held: the locates a
    // tick wants are sent after it let go, and the core is asked to refresh without it.
    std::recursive_mutex m_lock;
    std::map<std::string, CStockAutoPushItem*> m_mapAutoPush; // by entrust number
    std::map<std::string, std::string> m_pendingLocates;      // "%s-%s-%s" -> status text
    std::map<std::string, uint16_t> m_divisors;               // code text -> price divisor
    std::atomic<UINT> m_timer{0};
    std::set<IBaseParam*> m_inFlight; // requests sent whose answer has not come
};

} // namespace trading
