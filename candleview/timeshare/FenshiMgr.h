// CFenshiMgr: the small time-sharing chart of a market index ("DiagramFenshi"). Without a "code"
// parameter it follows the page's security and shows the index of its board (the "指" tab beside
// a stock's chart); with one it is a fixed tile of that security whose title shows the live
// price, change and change ratio of the quote table, selected by a click, opening the security's
// layouts on page messages. The same price and volume panes as the time-sharing chart, without
// a bottom bar or an information box.
//
// Locks: the subscription lock guards the time-sharing request and the quote-table
// subscription and is never taken while the chart mutex is held; painting only tries the chart
// mutex, so a frame never waits for a data thread.
#pragma once

#include <memory>
#include <mutex>

#include "DrawFenShi.h"
#include "datacenter/QuoteRecords.h"

class IRealTimeQuote;

// The index of a security's board: kind index, the security's market; "000688" for the STAR
// board (216011) and "000001" for the rest of Shanghai, "399006" for ChiNext (216003) and
// "399001" for the rest of Shenzhen; an empty code text for another market or no security.
common::CodeID BoardIndexOf(const common::CodeProperty& security);

class CFenshiMgr : public CDrawFenShi {
public:
    // quotes: the real-time quote service of the quote-table subscription (null: the data
    // centre's).
    explicit CFenshiMgr(std::shared_ptr<IRealTimeQuote> quotes = nullptr);
    ~CFenshiMgr() override;

    BOOL Create(IDrawBaseParam* param) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& record) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* selection) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawPrint(HDC dc) override { return Draw(dc); }
    BOOL DrawOverlay(HDC) override { return 0; }
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT, POINT, mxRefMouseMsg*) override { return 0; }
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    // 1 when the tile is fixed and shows the security (the own one when none is given).
    virtual int IsListedCode(const common::CodeID* code, int force);

    // The time-sharing request and the quote-table subscription of a security; without force a
    // pending request stays.
    void SubscribeTimeShare(const common::CodeID& code, int force);
    void UnsubscribeAll();

    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& quotes) override;

    int Fixed() const { return m_fixed; }
    int Selected() const { return m_selected; }
    int Subscription();
    const common::TableQuote& Snapshot() const { return m_snapshot; }

protected:
    void titleItems(std::vector<TitleItem*>& items, CTechKLineImp* pane) override;

private:
    bool resolve(const common::CodeProperty& given, common::CodeProperty& out);
    void subscribeData(const common::CodeID& code);
    void openLayout(const char* layout);
    void postOpen(bool withTechType);

    std::shared_ptr<IRealTimeQuote> m_quotes;
    common::CodeID m_fixedCode;
    int m_fixed = 0;
    int m_selected = 0;
    common::TableQuote m_snapshot;
    std::mutex m_subscriptionMutex;
    int m_subscription = -1;
};

namespace candleview {
// Installs the index time-sharing chart's factory row.
void InstallIndexTimeshareBuilder();
} // namespace candleview
