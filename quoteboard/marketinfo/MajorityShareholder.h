// The largest holders of the tradable shares of the security in the page: a quote report
// table whose rows come from one request to the base-data service instead of the quote
// server. It keeps the report's columns, title, scrolling and drawing and fills the cells.
//
// Threads: the UI thread creates, drives and paints the table; the requests run one after
// the other on the named task thread "MajorityShareHolder" and change rows and cells under
// the report's table mutex (painting only tries it). A task reaches the table through a
// shared link the destructor cuts, so a queued task never reaches a destroyed table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DrawMiniQuoteReport.h"

class IMxQuoteSys;

namespace quoteboard::marketinfo {

// One holder of the reply's "data".
struct ShareholderRecord {
    std::string holderId; // kept, not shown
    std::string holderName;
    int holderKind = 4; // 0 "519001", 1 "519002", 2 "519003", 3 "SHEBAO", 4 any other
    uint64_t sharesHeld = 0;
    double heldRatio = 0;
    std::string shareCategory;
};

// The holders of a reply in reply order; nullopt when the reply is not a JSON object or its
// "code" is there and not 0. A
// reply without "data" gives no holders; a member missing or of another type reads empty
// or 0 (and the kind 4).
std::optional<std::vector<ShareholderRecord>> ParseShareholders(const std::string& reply);

// The request body for a security code (the code alone, without market).
std::string ShareholderBody(const std::string& code);

// The item flags of the name cell for a holder kind: they choose the icon before the name.
unsigned long HolderNameFlags(int kind);

} // namespace quoteboard::marketinfo

// The name of a sector kind (101001 "地域板块", 101002 "概念板块", 101003 "行业板块",
// 101999 "全部板块"); empty for any other number.
std::string GetSectorKindName(uint32_t kind);

class CDrawMajorityShareholder : public CDrawMiniQuoteReport {
public:
    explicit CDrawMajorityShareholder(IMxQuoteSys* system);
    ~CDrawMajorityShareholder() override;

    // The base report's creation; the first column stays when the table scrolls sideways.
    BOOL Create(IDrawBaseParam* param) override;
    // Queues one request for the page's security on the named thread.
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    // Sorting, paging and column actions of the report never rebuild this table or ask
    // quotes for it.
    void ReloadRows(int resubscribe) override;

    // One request and the filling of the cells (the task thread; tests call it directly).
    void RequestData();
    std::vector<quoteboard::marketinfo::ShareholderRecord> Holders();
    // Waits until this many requests have ended (shown or not); false when the time ran out.
    bool WaitRequests(int count, int milliseconds);

private:
    struct Link;
    class Task;
    struct Ask {
        common::CodeID security;
        std::string url;
    };
    Ask NextAsk();                                           // under the link's lock
    void Deliver(const Ask& ask, const std::string* reply); // under the link's lock; null: failed
    void FillCells();                                        // under the table mutex

    IMxQuoteSys* m_pSystem = nullptr;
    std::shared_ptr<Link> m_link;
    std::vector<quoteboard::marketinfo::ShareholderRecord> m_holders; // under the table mutex
    common::CodeID m_security; // the page's security, under the link's lock
    common::CodeID m_filled;   // the security whose holders are shown, under the table mutex
    std::mutex m_doneLock;
    std::condition_variable m_done;
    int m_nRequestsDone = 0; // under m_doneLock
};
