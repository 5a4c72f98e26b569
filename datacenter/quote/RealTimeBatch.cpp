// Quote-table and after-hours batches of the real-time quote router: split over the servers,
// joined again (quote tables) or passed on share by share (after-hours).
#include <algorithm>

#include "common/PerformanceTesting.h"
#include "quote/RealTimeQuoteParts.h"
#include "quote/TableQuoteSort.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {
namespace {

// Each code is followed by a comma, the last one too: codes A and B give the prefix and then
// "A,B,". The text serves as the caller's failure message and as log text for codes that go back
// to waiting.
std::string partlyFailedText(const std::vector<common::CodeID>& codes)
{
    std::string text = "部分代码行情订阅失败：";
    for (const auto& code : codes)
        text += CodeIdToCodeMarket(code) + ",";
    return text;
}

// Codes that no server of the directory serves (a market none of them carries, the Beijing
// exchange's on the main quote servers) are what the servers offer, told at the info level; a
// server that refused codes it serves is a failure.
void logUnserved(const char* where, const std::string& text, bool refusedByAServer)
{
    if (refusedByAServer)
        FEEDSTORE_ERROR(where, "%s", text.c_str());
    else
        FEEDSTORE_INFO(where, "%s（没有服务器提供这些代码的行情）", text.c_str());
}

// A placeholder row that carries just the code, with the other fields at their defaults. It fills
// a share's lastQuotes before the first push and stands in for a subscribed code that no share has
// a quote for.
common::TableQuote emptyQuote(const common::CodeID& code)
{
    common::TableQuote quote;
    quote.code = code;
    return quote;
}

} // namespace

// Offers the codes to the connected servers in directory order and returns those that none
// accepted. The batch must already be in m_tableBatches under requestId, because the shares are
// appended there. No lock is held while a server is called, so the batch is looked up again after
// each gap. Callers that have nobody to report a refusal to leave refused null.
std::vector<common::CodeID> RealTimeQuote::addTableShares(int requestId,
                                                          std::vector<common::CodeID> remaining,
                                                          std::vector<common::CodeID>* refused)
{
    // A copy is taken under the lock, so the loop below can build shares from the whole
    // subscription without holding m_tableMutex over the server calls.
    common::RTableQuoteSubscribe whole;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(requestId);
        if (found == m_tableBatches.end())
            return remaining;
        whole = found->second->whole;
    }
    auto directory = m_directory ? m_directory() : nullptr;
    if (!directory)
        return remaining;
    ServerSet servers;
    directory->getConnectServerList(servers, common::ServerLabel_Quote);
    // With codes A, B, C, a first server that supports A and B gets those two and a second that
    // supports C gets C. If the first refuses, the list becomes C, A, B; a second server that
    // supports B and C is then offered C and B, and A is returned to the caller.
    for (const auto& server : servers) {
        if (remaining.empty())
            break;
        auto target = std::dynamic_pointer_cast<IQuoteServer>(server);
        if (!target || !target->isConnect())
            continue;
        // The codes are moved out of remaining into one of the two lists, each in its old order,
        // and the swap makes the unsupported ones the new remaining list. From here on the taken
        // codes must be put back on each path that does not place them.
        std::vector<common::CodeID> taken, left;
        for (auto& code : remaining)
            (target->isSupportCode(code, common::QuoteDataType_RealTime) ? taken : left)
                .push_back(std::move(code));
        remaining.swap(left);
        if (taken.empty())
            continue;
        // Asked a second time because the connection can drop while the codes are being split. The
        // codes go to the end of the list, where the servers after this one can still take them.
        if (!target->isConnect()) {
            remaining.insert(remaining.end(), taken.begin(), taken.end());
            continue;
        }
        TableQuoteShare share;
        share.serverId = target->getServerInfo().serverId;
        // One caller's id can stand for shares on several servers, so each share gets an id of its
        // own. Pushes come back under that id and are led to the caller's through
        // m_serverRequestIds.
        share.serverRequestId = nextServerRequestID();
        share.subscription = whole;
        share.subscription.codes = taken;
        // One placeholder per code, so that when another server pushes first, the joined table
        // already has rows for this share's codes.
        share.lastQuotes.reserve(taken.size());
        for (const auto& code : taken)
            share.lastQuotes.push_back(emptyQuote(code));
        // Copied out because share is moved into the batch below, while its id is still needed for
        // the id map, the server call and the removal after a refusal.
        const int serverRequestId = share.serverRequestId;
        FEEDSTORE_DEBUG("RealTimeQuote::subscribeRTableQuoteBatch",
                        "SubID[%d],RequestID[%d],Size[%d],Code[%s],Server[%s]", requestId,
                        serverRequestId, static_cast<int>(taken.size()),
                        CodeIdToString(taken.front()).c_str(),
                        target->getServerInfo().name.c_str());
        // The server gets a copy that calls back to this router. The share keeps the subscriber's
        // own callBacker, which onRealTimeQuoteTable reads to pass the table on.
        common::RTableQuoteSubscribe forwarded = share.subscription;
        forwarded.callBacker = self();
        {
            // The share and its id mapping are recorded before the server is called, so a push
            // that arrives during the call finds both. The two mutexes are taken one after the
            // other, not nested.
            std::lock_guard<std::mutex> lock(m_tableMutex);
            auto found = m_tableBatches.find(requestId);
            if (found == m_tableBatches.end()) { // ended meanwhile
                // The server has not been asked yet, so nothing has to be undone there. The codes
                // go back as unplaced, and the caller looks the batch up again before it keeps
                // them.
                remaining.insert(remaining.end(), taken.begin(), taken.end());
                return remaining;
            }
            found->second->shares.push_back(std::move(share));
            // Called after each change to the shares here, because the unsorted join builds its
            // rows from joinCodes. A change without it would leave the joined table with the rows
            // of the old shares.
            found->second->refreshJoinCodes();
        }
        {
            std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
            m_serverRequestIds[serverRequestId] = requestId;
        }
        const common::Result answer = target->subscribeRTableQuoteBatch(serverRequestId, forwarded);
        if (answer.success)
            continue;
        // A server that is not logged in has not refused the codes for good, so they stay out of
        // this list and may wait for it. A code listed here can still be taken by a later server;
        // the caller looks the list up just for codes that are left over.
        if (refused && answer.message != kNotLoggedIn)
            refused->insert(refused->end(), taken.begin(), taken.end());
        // A refused share is taken back (it would join placeholder quotes into sorted lists)
        // and its codes are offered to the servers after it.
        {
            std::lock_guard<std::mutex> lock(m_tableMutex);
            auto found = m_tableBatches.find(requestId);
            if (found != m_tableBatches.end()) {
                auto& shares = found->second->shares;
                // Removed by server request id and not by position, since other threads may have
                // added or removed shares while the server was being called.
                shares.erase(std::remove_if(shares.begin(), shares.end(),
                                            [&](const TableQuoteShare& s) {
                                                return s.serverRequestId == serverRequestId;
                                            }),
                             shares.end());
                found->second->refreshJoinCodes();
            }
        }
        forgetServerRequestId(serverRequestId);
        remaining.insert(remaining.end(), taken.begin(), taken.end());
    }
    return remaining;
}

// Succeeds when each code is either placed or waiting for its server. A failure names the codes
// that were given up; the others stay subscribed under requestId, so a failed result does not mean
// that the id is free.
common::Result
RealTimeQuote::subscribeRTableQuoteBatch(int requestId,
                                         const common::RTableQuoteSubscribe& subscribe)
{
    // An empty list succeeds at once: no batch is made, and one already held under this id is left
    // as it is.
    if (subscribe.codes.empty())
        return common::Result::ok();
    // The test has a scope of its own because unsubscribeRTableQuoteBatch locks m_tableMutex
    // itself, and a std::mutex taken twice by one thread is undefined behaviour, in practice a
    // deadlock.
    bool exists = false;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        exists = m_tableBatches.count(requestId) != 0;
    }
    if (exists)
        unsubscribeRTableQuoteBatch(requestId);
    auto batch = std::make_shared<TableQuoteBatch>();
    batch->whole = subscribe;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        // In the map before any server is asked: addTableShares finds the batch by its id, and so
        // does a push that comes during the subscribe call.
        m_tableBatches[requestId] = batch;
    }
    // Read before the codes are offered. A notice that comes in between runs its retry while these
    // codes are not yet in waitingCodes, so the change in the count is what shows that they missed
    // it.
    const uint64_t notices = m_upNotices.load();
    std::vector<common::CodeID> refused;
    std::vector<common::CodeID> left = addTableShares(requestId, subscribe.codes, &refused);
    if (left.empty())
        return common::Result::ok();
    // A code whose server is not up yet (not connected, or not logged in) waits for it under
    // the caller's id and is sent on the server's connection notice; a code that no server
    // serves, or that a logged-in server refused, is reported and not kept.
    const auto servers = everyQuoteServer(m_directory);
    // Asks about support alone and not about the connection, so a server that is down still counts
    // as one worth waiting for.
    auto hasServer = [&servers](const common::CodeID& code) {
        return std::any_of(servers.begin(), servers.end(), [&code](const auto& server) {
            return server->isSupportCode(code, common::QuoteDataType_RealTime);
        });
    };
    std::vector<common::CodeID> waiting, unserved;
    bool anyRefused = false;
    for (auto& code : left) {
        // Say A was refused by a logged-in server, B belongs to a server that is not logged in,
        // and no server supports C. Then B goes to waiting, A and C go to unserved, and anyRefused
        // becomes true, which makes the log entry an error. The test comes before the move below,
        // which empties code.
        const bool refusedOutright =
            std::find(refused.begin(), refused.end(), code) != refused.end();
        anyRefused = anyRefused || refusedOutright;
        (!refusedOutright && hasServer(code) ? waiting : unserved).push_back(std::move(code));
    }
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(requestId);
        // The pointer is compared as well as the id, because the subscriber may have ended the
        // batch or replaced it while the servers were being called. The waiting codes then belong
        // to nobody and are dropped.
        if (found != m_tableBatches.end() && found->second == batch) {
            batch->waitingCodes.insert(batch->waitingCodes.end(), waiting.begin(), waiting.end());
            // Nothing placed and nothing waiting: the id is released, so a wholly failed
            // subscription leaves no empty batch behind.
            if (batch->shares.empty() && batch->waitingCodes.empty())
                m_tableBatches.erase(found);
        }
    }
    if (!waiting.empty()) {
        FEEDSTORE_DEBUG("RealTimeQuote::subscribeRTableQuoteBatch",
                        "服务器未就绪，就绪后订阅：SubID[%d],Size[%d],Code[%s]", requestId,
                        static_cast<int>(waiting.size()), CodeIdToString(waiting.front()).c_str());
        // A server that came up while the codes were offered has had its retry already.
        if (m_upNotices.load() != notices)
            retryTables();
    }
    if (unserved.empty())
        return common::Result::ok();
    std::string text = partlyFailedText(unserved);
    logUnserved("RealTimeQuote::subscribeRTableQuoteBatch", text, anyRefused);
    return common::Result::fail(text);
}

// Ends a batch in a fixed order: out of the map, gate closed, server ids forgotten, servers told.
// The first three steps stop deliveries before the servers have reacted, and the server calls run
// without a lock. An unknown id is reported as a failure.
common::Result RealTimeQuote::unsubscribeRTableQuoteBatch(int requestId)
{
    std::shared_ptr<TableQuoteBatch> batch;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(requestId);
        if (found == m_tableBatches.end())
            return common::Result::fail("找不到指定的ID!");
        // Once the batch is out of the map, addTableShares and the retries can no longer find it
        // to change its shares, so they can be walked below without the lock.
        batch = std::move(found->second);
        m_tableBatches.erase(found);
    }
    // A delivery that fetched the batch before the erase holds its own pointer to the gate and
    // tests it just before calling the subscriber. Closing the gate turns such a late one away.
    batch->gate->close();
    for (const auto& share : batch->shares)
        forgetServerRequestId(share.serverRequestId);
    // quoteServer gives null when the directory or the server is gone; there is then nobody to
    // tell and the share is simply dropped.
    for (const auto& share : batch->shares)
        if (auto server = quoteServer(share.serverId))
            server->unsubscribeRTableQuoteBatch(share.serverRequestId);
    return common::Result::ok();
}

// Leads the server's id to the caller's id and on to the share that was pushed. A batch on one
// server gets its quotes passed straight through. With several shares the push replaces that
// share's last quotes and the whole table is rebuilt from the last quotes of all shares, so the
// subscriber sees one table.
void RealTimeQuote::onRealTimeQuoteTable(int id, const common::Result& result,
                                         const std::vector<common::TableQuote>& quotes)
{
    CPerformanceTesting probe("QuoteServer::onTableQuoteSort_onRealTimeQuoteTable");
    FEEDSTORE_DEBUG("RealTimeQuote::onRealTimeQuoteTable",
                    "RealTimeQuote:收到的行情报价数据回调：RequestID[%d],Ret[%s]", id,
                    result.message.c_str());
    int requestId = 0;
    {
        std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
        auto found = m_serverRequestIds.find(id);
        if (found == m_serverRequestIds.end())
            return;
        requestId = found->second;
    }
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    std::shared_ptr<DeliveryGate> gate;
    std::vector<common::TableQuote> joined;
    // Points at the server's own rows unless a join is needed, which saves a one-server batch the
    // copy.
    const std::vector<common::TableQuote>* out = &quotes;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(requestId);
        // The id map and the batches have separate mutexes, so an id can still be mapped when its
        // batch or its share has just gone. Such a push is dropped here or at the share test
        // below.
        if (found == m_tableBatches.end())
            return;
        TableQuoteBatch& batch = *found->second;
        auto pushed =
            std::find_if(batch.shares.begin(), batch.shares.end(),
                         [id](const TableQuoteShare& s) { return s.serverRequestId == id; });
        if (pushed == batch.shares.end())
            return;
        // The callback and the gate are held by pointers of their own, so they stay valid after
        // the lock is released even if the batch ends meanwhile.
        callBacker = batch.shares.front().subscription.callBacker;
        gate = batch.gate;
        if (batch.shares.size() > 1) {
            const auto& first = batch.shares.front().subscription;
            // Only the pushed share changes; the others take part in the join with what they sent
            // last, or with their placeholders. The row pointers below point into these vectors,
            // so they are valid only while m_tableMutex is held, and the result is copied into
            // joined.
            pushed->lastQuotes = quotes;
            std::vector<const common::TableQuote*> rows;
            if (isUnsortedTable(first.sortField, first.sortOrder)) {
                // Latest quote per code over every share (a later share wins), then one row per
                // subscribed code in the batch's order.
                std::vector<const common::TableQuote*> byCode;
                for (const auto& share : batch.shares)
                    for (const auto& quote : share.lastQuotes)
                        byCode.push_back(&quote);
                // Pointers were added share by share, and the stable sort keeps that order among
                // equal codes. With A=10 in share one and A=11, B=5 in share two, the order is
                // A(10), A(11), B(5). An unstable sort could let the older share's quote win.
                std::stable_sort(byCode.begin(), byCode.end(),
                                 [](const common::TableQuote* a, const common::TableQuote* b) {
                                     return a->code < b->code;
                                 });
                joined.reserve(batch.joinCodes.size());
                for (const auto& code : batch.joinCodes) {
                    // upper_bound gives the first entry after the code, so the one before it is
                    // the last share's quote: for A above it points at B(5) and the entry before
                    // is A(11).
                    auto last =
                        std::upper_bound(byCode.begin(), byCode.end(), code,
                                         [](const common::CodeID& c, const common::TableQuote* q) {
                                             return c < q->code;
                                         });
                    // The entry before may belong to a smaller code, or there may be none, so both
                    // are tested. A missing code still gets a placeholder row, which keeps the
                    // rows lined up with joinCodes.
                    if (last != byCode.begin() && (*(last - 1))->code == code)
                        joined.push_back(**(last - 1));
                    else
                        joined.push_back(emptyQuote(code));
                }
            } else {
                // For a sorted table the rows come straight from the shares: those of the pushed
                // share first, then the others in share order. Placeholders are among them until
                // their server has pushed.
                rows.reserve(batch.joinCodes.size() + quotes.size());
                for (const auto& quote : pushed->lastQuotes)
                    rows.push_back(&quote);
                // Compares addresses, so the pushed share, whose rows are already in, is not added
                // a second time.
                for (const auto& share : batch.shares)
                    if (&share != &*pushed)
                        for (const auto& quote : share.lastQuotes)
                            rows.push_back(&quote);
                sortTableQuotePointers(first.sortField, first.sortOrder, rows);
            }
            // Rows before the wanted page: pageSize 20 and pageIndex 2 skip 40. Negative values
            // count as zero, and the cast before the multiplication keeps the product from
            // overflowing an int.
            const size_t skipped = static_cast<size_t>(std::max(0, first.pageSize)) *
                                   static_cast<size_t>(std::max(0, first.pageIndex));
            // rows is filled in the sorted branch alone, so an empty one means that joined may
            // already hold the unsorted table.
            if (!rows.empty()) {
                // With 40 to skip, 50 rows leave the last 10, while 30 rows, or exactly 40, are
                // too few and the list goes out from its start. The end is not cut to the page
                // size. The unsorted case below follows the same rule.
                const size_t begin = rows.size() > skipped ? skipped : 0;
                joined.reserve(rows.size() - begin);
                for (size_t i = begin; i < rows.size(); ++i)
                    joined.push_back(*rows[i]);
            } else if (joined.size() > skipped) {
                joined.erase(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(skipped));
            }
            out = &joined;
        }
    }
    if (!callBacker)
        return;
    // m_tableMutex is free by now, so the subscriber may subscribe or unsubscribe from inside the
    // callback. The gate's mutex is held during the call, which delivers one push of a batch at a
    // time; it is recursive so that the same thread can lock it again.
    std::lock_guard<std::recursive_mutex> lock(gate->mutex);
    if (!gate->open)
        return;
    FEEDSTORE_DEBUG("RealTimeQuote::onRealTimeQuoteTable",
                    "ret SubID[%d],RequestID[%d],Size[%d],Code[%s]", requestId, id,
                    static_cast<int>(out->size()),
                    out->empty() ? "" : CodeIdToString(out->front().code).c_str());
    callBacker->onRealTimeQuoteTable(requestId, result, *out);
}

// Works in two steps: under the lock it takes the server's shares out of all batches, then without
// the lock it ends the old ids and offers the codes again. addTableShares asks all connected
// servers, so a code may end up on another one than before.
void RealTimeQuote::resubscribeTables(int serverId)
{
    // What one batch loses to the reconnect. The server ids are a list because a batch can hold
    // several shares on one server, for example after waiting codes were added by a retry.
    struct Moved {
        int requestId;
        std::vector<common::CodeID> codes;
        std::vector<int> serverRequestIds;
    };
    std::vector<Moved> moved;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        for (auto& [requestId, batch] : m_tableBatches) {
            Moved entry{requestId, {}, {}};
            auto& shares = batch->shares;
            for (auto it = shares.begin(); it != shares.end();) {
                if (it->serverId != serverId) {
                    ++it;
                    continue;
                }
                entry.codes.insert(entry.codes.end(), it->subscription.codes.begin(),
                                   it->subscription.codes.end());
                entry.serverRequestIds.push_back(it->serverRequestId);
                it = shares.erase(it);
            }
            // A batch without a share on this server keeps its shares and its joinCodes untouched.
            if (entry.serverRequestIds.empty())
                continue;
            batch->refreshJoinCodes();
            moved.push_back(std::move(entry));
        }
    }
    // Only the reconnected server's shares are subscribed again; the codes on the other
    // servers stay as they are.
    auto server = quoteServer(serverId);
    for (auto& entry : moved) {
        for (int serverRequestId : entry.serverRequestIds) {
            // Forgotten before the server is told, so a late push under the old id finds no batch.
            // The codes come back under a fresh id from addTableShares.
            forgetServerRequestId(serverRequestId);
            if (server)
                server->unsubscribeRTableQuoteBatch(serverRequestId);
        }
        // No refused list is passed, since there is no caller to report to. Codes that were
        // refused outright go to waitingCodes like the rest and are offered again at the next
        // notice.
        std::vector<common::CodeID> left = addTableShares(entry.requestId, entry.codes);
        if (left.empty())
            continue;
        FEEDSTORE_ERROR("RealTimeQuote::resubscribe", "重新订阅失败，稍后重试：RequestID[%d],%s",
                        entry.requestId, partlyFailedText(left).c_str());
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(entry.requestId);
        // The batch may have been ended while its codes were being sent; they are dropped then.
        if (found != m_tableBatches.end())
            found->second->waitingCodes.insert(found->second->waitingCodes.end(), left.begin(),
                                               left.end());
    }
}

// Takes the waiting codes out of the batches under the lock and sends them without it. While they
// are out, a second retry on another thread cannot send them again. Codes that still find no
// server go back to the batch, if it is still there.
void RealTimeQuote::retryTables()
{
    std::vector<std::pair<int, std::vector<common::CodeID>>> waiting;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        for (auto& [requestId, batch] : m_tableBatches)
            if (!batch->waitingCodes.empty()) {
                waiting.emplace_back(requestId, std::move(batch->waitingCodes));
                // A moved-from vector is valid but its contents are unspecified, so it is cleared
                // to be surely empty.
                batch->waitingCodes.clear();
            }
    }
    for (auto& [requestId, codes] : waiting) {
        std::vector<common::CodeID> left = addTableShares(requestId, codes);
        if (left.empty())
            continue;
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(requestId);
        if (found != m_tableBatches.end())
            found->second->waitingCodes.insert(found->second->waitingCodes.end(), left.begin(),
                                               left.end());
    }
}

void RealTimeQuote::unsubscribeAllTables()
{
    std::map<int, std::shared_ptr<TableQuoteBatch>> batches;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        // The swap empties the shared map in one step, so later pushes find no batch and the
        // servers can be called without the lock. Each batch is then ended as a single unsubscribe
        // would end it.
        batches.swap(m_tableBatches);
    }
    for (auto& [requestId, batch] : batches) {
        batch->gate->close();
        for (const auto& share : batch->shares) {
            forgetServerRequestId(share.serverRequestId);
            if (auto server = quoteServer(share.serverId))
                server->unsubscribeRTableQuoteBatch(share.serverRequestId);
        }
    }
}

// Table batches are looked at first, so a table batch hides an after-hours batch with the same id.
// An unknown id gives 0, and so does a batch whose codes are all still waiting. The first lock is
// released before the second is taken.
size_t RealTimeQuote::batchShareCount(int requestId)
{
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        auto found = m_tableBatches.find(requestId);
        if (found != m_tableBatches.end())
            return found->second->shares.size();
    }
    std::lock_guard<std::mutex> lock(m_afterHoursMutex);
    auto found = m_afterHoursBatches.find(requestId);
    return found == m_afterHoursBatches.end() ? 0 : found->second->shares.size();
}

// ---- after-hours batches ----

std::vector<common::CodeID>
RealTimeQuote::addAfterHoursShares(int requestId, const std::shared_ptr<AfterHoursBatch>& batch,
                                   std::vector<common::CodeID> remaining,
                                   std::vector<common::CodeID>& refused)
{
    // Codes turned down because a server was not logged in are set aside until the loop ends, so
    // they are not offered to the servers after it, unlike table codes. They come back with the
    // unplaced ones, while outright refusals go to refused.
    std::vector<common::CodeID> notReady;
    auto directory = m_directory ? m_directory() : nullptr;
    // Without a directory the set stays empty, the loop does not run and all codes are returned as
    // unplaced.
    ServerSet servers;
    if (directory)
        directory->getConnectServerList(servers, common::ServerLabel_Quote);
    for (const auto& server : servers) {
        if (remaining.empty())
            break;
        auto target = std::dynamic_pointer_cast<IQuoteServer>(server);
        if (!target || !target->isConnect())
            continue;
        std::vector<common::CodeID> taken, left;
        for (auto& code : remaining)
            (target->isSupportCode(code, common::QuoteDataType_RealTime) ? taken : left)
                .push_back(std::move(code));
        remaining.swap(left);
        // Covers two cases in one step: with nothing taken the insert adds nothing, and after a
        // connection lost during the split the codes return to the list for the next server.
        if (taken.empty() || !target->isConnect()) {
            remaining.insert(remaining.end(), taken.begin(), taken.end());
            continue;
        }
        AfterHoursShare share;
        share.serverId = target->getServerInfo().serverId;
        share.serverRequestId = nextServerRequestID();
        // Read without a lock: whole is set before the batch enters the map and is not changed
        // here afterwards.
        share.subscription = batch->whole;
        share.subscription.codes = taken;
        const int serverRequestId = share.serverRequestId;
        common::AfterHoursQuoteSubscribe forwarded = share.subscription;
        forwarded.callBacker = self();
        {
            std::lock_guard<std::mutex> lock(m_afterHoursMutex);
            auto found = m_afterHoursBatches.find(requestId);
            // The pointer test also catches a new batch under the same id. The empty answer gives
            // the caller no codes to put on waiting or to report for a batch that is gone.
            if (found == m_afterHoursBatches.end() || found->second != batch)
                return {}; // ended meanwhile: nothing is left to keep
            batch->shares.push_back(std::move(share));
        }
        {
            std::lock_guard<std::mutex> lock(m_serverRequestIdsMutex);
            m_serverRequestIds[serverRequestId] = requestId;
        }
        const common::Result answer = target->subscribeAfterHours(serverRequestId, forwarded);
        if (answer.success)
            continue;
        // The refused codes are not offered to other servers.
        {
            std::lock_guard<std::mutex> lock(m_afterHoursMutex);
            auto& shares = batch->shares;
            shares.erase(std::remove_if(shares.begin(), shares.end(),
                                        [&](const AfterHoursShare& s) {
                                            return s.serverRequestId == serverRequestId;
                                        }),
                         shares.end());
        }
        forgetServerRequestId(serverRequestId);
        // If a server that is not logged in was given A and B, both end up in the returned list
        // and can wait. Any other failure message puts them in refused.
        auto& to = answer.message == kNotLoggedIn ? notReady : refused;
        to.insert(to.end(), taken.begin(), taken.end());
    }
    remaining.insert(remaining.end(), notReady.begin(), notReady.end());
    return remaining;
}

// Waiting codes count as success. If some codes are unserved and others refused, the answer is the
// text that names the unserved ones; refused codes alone give the general text without names.
common::Result
RealTimeQuote::subscribeAfterHoursQuote(int requestId,
                                        const common::AfterHoursQuoteSubscribe& subscribe)
{
    if (subscribe.codes.empty())
        return common::Result::ok();
    bool exists = false;
    {
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        exists = m_afterHoursBatches.count(requestId) != 0;
    }
    if (exists)
        unsubscribeAfterHoursQuote(requestId);
    auto batch = std::make_shared<AfterHoursBatch>();
    batch->whole = subscribe;
    {
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        m_afterHoursBatches[requestId] = batch;
    }
    const uint64_t notices = m_upNotices.load();
    std::vector<common::CodeID> refused;
    std::vector<common::CodeID> left =
        addAfterHoursShares(requestId, batch, subscribe.codes, refused);
    // As for quote tables: a code whose server is not up yet waits for it under the caller's
    // id; a code no quote server serves is reported and not kept.
    const auto servers = everyQuoteServer(m_directory);
    std::vector<common::CodeID> waiting, unserved;
    for (auto& code : left) {
        const bool served = std::any_of(servers.begin(), servers.end(), [&code](const auto& s) {
            return s->isSupportCode(code, common::QuoteDataType_RealTime);
        });
        (served ? waiting : unserved).push_back(std::move(code));
    }
    {
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        auto found = m_afterHoursBatches.find(requestId);
        // The same identity test as for tables: waiting codes go to this batch only if it still
        // owns the id.
        if (found != m_afterHoursBatches.end() && found->second == batch) {
            batch->waitingCodes.insert(batch->waitingCodes.end(), waiting.begin(), waiting.end());
            if (batch->shares.empty() && batch->waitingCodes.empty())
                m_afterHoursBatches.erase(found);
        }
    }
    if (!waiting.empty()) {
        FEEDSTORE_DEBUG("RealTimeQuote::subscribeAfterHoursQuote",
                        "服务器未就绪，就绪后订阅：SubID[%d],Size[%d],Code[%s]", requestId,
                        static_cast<int>(waiting.size()), CodeIdToString(waiting.front()).c_str());
        // A server that came up while the codes were offered has had its retry already.
        if (m_upNotices.load() != notices)
            retryAfterHours();
    }
    if (!unserved.empty()) {
        common::Result result = common::Result::fail(partlyFailedText(unserved));
        // The flag is false because unserved holds here just the codes that no server supports;
        // refusals are in their own list.
        logUnserved("RealTimeQuote::subscribeAfterHoursQuote", result.message, false);
        return result;
    }
    if (!refused.empty())
        return common::Result::fail("部分代码行情订阅失败！");
    return common::Result::ok();
}

// Keeps the batch pointer beside the id, so that a batch made anew under the same id does not
// receive the old one's codes. Entry k of codes belongs to entry k of waiting.
void RealTimeQuote::retryAfterHours()
{
    std::vector<std::pair<int, std::shared_ptr<AfterHoursBatch>>> waiting;
    std::vector<std::vector<common::CodeID>> codes;
    {
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        for (auto& [requestId, batch] : m_afterHoursBatches)
            if (!batch->waitingCodes.empty()) {
                waiting.emplace_back(requestId, batch);
                codes.push_back(std::move(batch->waitingCodes));
                batch->waitingCodes.clear();
            }
    }
    for (size_t k = 0; k < waiting.size(); ++k) {
        auto& [requestId, batch] = waiting[k];
        std::vector<common::CodeID> refused;
        std::vector<common::CodeID> left = addAfterHoursShares(requestId, batch, codes[k], refused);
        // Nobody is waiting for an answer here, so refused codes go back to waiting as well and
        // are tried again at the next notice.
        left.insert(left.end(), refused.begin(), refused.end());
        if (left.empty())
            continue;
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        auto found = m_afterHoursBatches.find(requestId);
        if (found != m_afterHoursBatches.end() && found->second == batch)
            batch->waitingCodes.insert(batch->waitingCodes.end(), left.begin(), left.end());
    }
}

// Follows the same order as for tables: the batch leaves the map and its gate closes before the
// servers are told, so no new delivery starts while they are still ending their shares.
common::Result RealTimeQuote::unsubscribeAfterHoursQuote(int requestId)
{
    std::shared_ptr<AfterHoursBatch> batch;
    {
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        auto found = m_afterHoursBatches.find(requestId);
        if (found == m_afterHoursBatches.end())
            return common::Result::fail("找不到指定的ID!");
        batch = std::move(found->second);
        m_afterHoursBatches.erase(found);
    }
    batch->gate->close();
    for (const auto& share : batch->shares)
        forgetServerRequestId(share.serverRequestId);
    for (const auto& share : batch->shares)
        if (auto server = quoteServer(share.serverId))
            server->unsubscribeAfterHours(share.serverRequestId);
    return common::Result::ok();
}

// Passes each server's quotes on as they are, under the caller's id. There is no join, so a
// subscriber with codes on two servers gets separate calls with parts of its list.
void RealTimeQuote::onRealTimeAfterHours(int id, const common::Result& result,
                                         const std::vector<common::AfterHoursQuote>& quotes)
{
    int requestId = 0;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    std::shared_ptr<DeliveryGate> gate;
    {
        std::lock_guard<std::mutex> idsLock(m_serverRequestIdsMutex);
        auto found = m_serverRequestIds.find(id);
        if (found == m_serverRequestIds.end())
            return;
        requestId = found->second;
        // Taken while the id lock is held. Code that needs both mutexes must keep this order, ids
        // first, or two threads can deadlock; the other methods here release one before taking the
        // other.
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        auto batch = m_afterHoursBatches.find(requestId);
        // A batch without shares has nothing placed, for instance because its share was refused
        // and taken back, so a late push is dropped.
        if (batch == m_afterHoursBatches.end() || batch->second->shares.empty())
            return;
        callBacker = batch->second->whole.callBacker;
        gate = batch->second->gate;
    }
    if (!callBacker)
        return;
    std::lock_guard<std::recursive_mutex> lock(gate->mutex);
    if (gate->open)
        callBacker->onRealTimeAfterHours(requestId, result, quotes);
}

void RealTimeQuote::unsubscribeAllAfterHours()
{
    std::map<int, std::shared_ptr<AfterHoursBatch>> batches;
    {
        std::lock_guard<std::mutex> lock(m_afterHoursMutex);
        // Swapped out under the lock, like the table batches, so the gates and the servers are
        // dealt with while the mutex is free.
        batches.swap(m_afterHoursBatches);
    }
    for (auto& [requestId, batch] : batches) {
        batch->gate->close();
        for (const auto& share : batch->shares) {
            forgetServerRequestId(share.serverRequestId);
            if (auto server = quoteServer(share.serverId))
                server->unsubscribeAfterHours(share.serverRequestId);
        }
    }
}

} // namespace feedstore
