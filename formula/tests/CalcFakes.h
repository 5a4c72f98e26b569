// Small stand-ins for the calculators' surroundings: a quote wrapper answering from tables, a
// scripted indicator service, a recording main window and a recording chart listener.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../../tests/support/MainWndBase.h"
#include "IQuoteWrapper.h"
#include "datacenter/IIndicators.h"
#include "formula/FormulaChange.h"
#include "formula/IIndexNotify.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"

namespace formula::test {

// Answers K-line requests by (code, request period) and snapshots by code.
class ScriptedQuoteWrapper : public IQuoteWrapper {
public:
    // Guards the tables and the recorded lists, because fetches may arrive from a background
    // thread. Tests that touch the members directly do not hold it, so they must first wait until
    // the fetches have ended.
    std::mutex lock;
    std::map<std::pair<std::string, int>, std::vector<common::KlineBar>> bars;
    std::map<std::string, common::TableQuote> quotes;
    // Grows in step with klineIds: entry i of both belongs to the same call, whether it was
    // answered or failed.
    std::vector<common::KlineRequest> klineRequests;
    std::vector<int> klineIds;
    std::vector<int> snapshotIds;
    std::vector<int> unsubscribed;
    std::vector<int> cancelled;
    // Atomic because it is raised before the lock is taken.
    std::atomic<int> snapshotRequests{0};

    void SetBars(const std::string& code, int period, std::vector<common::KlineBar> rows)
    {
        std::lock_guard<std::mutex> guard(lock);
        bars[{code, period}] = std::move(rows);
    }
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are recorded.
    std::vector<common::KlineRequest> Requests()
    {
        std::lock_guard<std::mutex> guard(lock);
        return klineRequests;
    }

    // Ids count up from 0 and do not repeat within one wrapper, which lets tests tell a kept id
    // from a newly drawn one. Note that 0 is a valid id here.
    int generateRequestID() override { return m_ids++; }
    std::vector<common::KlineBar> requestKlineDataSync(int id, const common::KlineRequest& request,
                                                       common::Result* outcome) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // Recorded before the lookup, so a request that fails is counted too.
        klineRequests.push_back(request);
        klineIds.push_back(id);
        // The code's text and the period decide; market, kind and the rest of the request play no
        // part. A test that cares about those has to check the recorded request.
        auto found = bars.find({request.code.code, request.period});
        // An entry that exists but is empty is a success without bars; a missing one is a failure.
        // Clearing the table thus imitates a service that has stopped answering.
        if (found == bars.end()) {
            if (outcome)
                *outcome = common::Result::fail("timed out");
            return {};
        }
        if (outcome)
            *outcome = common::Result::ok();
        return found->second;
    }
    std::vector<common::TableQuote> subscribeRTableQuoteBatchSync(
        int id, const common::RTableQuoteSubscribe& subscribe, common::Result* outcome) override
    {
        ++snapshotRequests;
        std::lock_guard<std::mutex> guard(lock);
        snapshotIds.push_back(id);
        std::vector<common::TableQuote> rows;
        for (const common::CodeID& code : subscribe.codes) {
            // Codes without a quote are passed over, so the answer can be shorter than the list
            // asked and must be matched by code, not by position.
            auto found = quotes.find(code.code);
            if (found != quotes.end())
                rows.push_back(found->second);
        }
        // It fails when no row was found at all; a partial answer counts as success.
        if (outcome)
            *outcome = rows.empty() ? common::Result::fail("no quote") : common::Result::ok();
        return rows;
    }
    // Succeeds for any id, known or not. The recorded list is what shows whether the right one was
    // cancelled, and in which order.
    common::Result cancelKlineDataRequest(int id) override
    {
        std::lock_guard<std::mutex> guard(lock);
        cancelled.push_back(id);
        return common::Result::ok();
    }
    // The asynchronous requests answer with a failure at once, so code that strays onto one of
    // them gets an error instead of waiting for a callback.
    common::Result requestKlineData(int, const common::KlineRequest&) override { return no(); }
    common::Result requestTimeShareData(int, const common::TimeShareRequest&) override
    {
        return no();
    }
    common::Result requestMultiDayTimeShareData(int, const TimeShareDatesRequest&) override
    {
        return no();
    }
    common::Result cancelTimeShareDataRequest(int) override { return no(); }
    common::Result requestDealTickData(int, const common::TimeShareRequest&) override
    {
        return no();
    }
    common::Result cancelDealTickDataRequest(int) override { return no(); }
    common::Result requestCallactionData(int, const common::TimeShareRequest&) override
    {
        return no();
    }
    common::Result cancelCallactionDataRequest(int) override { return no(); }
    common::Result requestShortTermData(int, const common::ShortTermRequest&) override
    {
        return no();
    }
    common::Result cancelShortTermDataRequest(int) override { return no(); }
    // Leaves the outcome untouched: the caller sees an empty tick and whatever it had put into the
    // result before.
    common::DealTick requestDealTickDataSync(int, const common::TimeShareRequest&,
                                             common::Result*) override
    {
        return {};
    }
    common::Result subscribeRTableQuoteBatch(int, const common::RTableQuoteSubscribe&,
                                             IQuoteWrapperCallBacker*) override
    {
        return no();
    }
    common::Result subscribeAfterHoursQuote(int, const common::RTableQuoteSubscribe&,
                                            IQuoteWrapperCallBacker*) override
    {
        return no();
    }
    common::Result unsubscribeRTableQuoteBatch(int id) override
    {
        std::lock_guard<std::mutex> guard(lock);
        unsubscribed.push_back(id);
        return common::Result::ok();
    }
    common::Result unsubscribeAfterHoursQuote(int) override { return common::Result::ok(); }
    // Echoes the code in an otherwise default entry and does not look into the quotes table.
    QuoteTableEntry getCodeTableQuote(const common::CodeID& code) override
    {
        QuoteTableEntry entry;
        entry.quote.code = code;
        return entry;
    }
    common::Result requestCostDistributionData(int, const common::CostDistributionRequest&) override
    {
        return no();
    }
    common::Result cancelCostDistributionDataRequest(int) override { return no(); }

private:
    static common::Result no() { return common::Result::fail("not scripted"); }
    std::atomic<int> m_ids{0};
};

// The indicator service: profit-ratio rows by day; records every range asked.
class ScriptedIndicators : public IIndicators {
public:
    std::vector<ProfitRatioRow> ratios;
    std::vector<CapitalFlowRow> flows;
    // One range per call that reaches answer(), failed ones included. Its size is the number of
    // fetches; getGzzb does not add to it.
    std::vector<IndicatorDateRange> asked;
    bool fail = false;

    common::Result getZjlxStock(const common::CodeID&, const IndicatorDateRange& range,
                                std::vector<CapitalFlowRow>& rows) override
    {
        return answer(flows, range, rows);
    }
    common::Result getGzzb(const common::CodeID&, const IndicatorDateRange&,
                           std::vector<ValuationBandRow>&) override
    {
        return common::Result::fail("no valuation");
    }
    common::Result getHLBL(const common::CodeID&, const IndicatorDateRange& range, int,
                           std::vector<ProfitRatioRow>& rows) override
    {
        return answer(ratios, range, rows);
    }

private:
    // Shared by the two scripted series. Both ends of the range are inclusive and the rows keep
    // the order of the script. They are appended to what the caller passed, without clearing it
    // first.
    template <typename Row>
    common::Result answer(const std::vector<Row>& all, const IndicatorDateRange& range,
                          std::vector<Row>& rows)
    {
        // Comes before the failure check so that a test can count the attempts made while the
        // service is down.
        asked.push_back(range);
        if (fail)
            return common::Result::fail("服务不可用", 7);
        for (const Row& row : all)
            if (row.day >= range.start && row.day <= range.end)
                rows.push_back(row);
        return common::Result::ok();
    }
};

// A chart: records every formula change its calculator forwards.
class RecordingChart : public IIndexNotify {
public:
    std::vector<std::string> calls;
    void OnIndexNotify(const std::string& name, int kind, const std::string& newName,
                       int flags) override
    {
        // One string per call lets a test compare name, kind, new name and flags at once: name A,
        // kind 0, new name B and flags 1 give "A-0>B/1".
        calls.push_back(name + "-" + std::to_string(kind) + ">" + newName + "/" +
                        std::to_string(flags));
    }
};

// The main window: records the linkage messages sent to it.
class RecordingMainWnd : public quorvin_test::CMainWndBase {
public:
    struct Linkage {
        int message = 0;
        int type = 0;
        // Stays at -1 when the message brought no notice, which keeps it apart from a notice whose
        // change is 0.
        int change = -1;
        std::string name;
        std::string formula;
    };
    std::vector<Linkage> linkages;

    // Here extra must be 0 or the address of a FormulaChangeNotice, whatever the message number,
    // for it is read as one. The fields are copied into the record, so a test can look at them
    // after the sender's notice is gone.
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int) override
    {
        Linkage linkage;
        linkage.message = msgId;
        // A message without a parameter is recorded with type -1 instead of being dropped.
        linkage.type = param ? param->GetMsgType() : -1;
        if (const auto* notice = reinterpret_cast<const FormulaChangeNotice*>(extra)) {
            linkage.change = notice->change;
            linkage.name = notice->name;
            linkage.formula = notice->property.name;
        }
        linkages.push_back(linkage);
        return 0;
    }
    // Null until a test sets it, so by default this is a main window without a real handle.
    HWND hwnd = nullptr;
    HWND GetHwnd() override { return hwnd; }

    int ExecuteCommand(const std::string&, const std::string&, const std::string&) override
    {
        return 0;
    }
    // Reports startup as done from the beginning, so callers that ask do not hold back.
    int IsStartupDone() override { return 1; }
};

} // namespace formula::test
