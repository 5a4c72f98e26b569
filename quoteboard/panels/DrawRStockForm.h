// CDrawRStockForm: the quote form beside a chart: the five bid and ask levels and the quote
// fields of one security as a grid of caption and value cells, built from a named form of the
// right-side stock form section and chosen by the kind of security, rewritten on every push.
//
// Threads: pushes come on the data centre's threads through the relay and are applied under
// the panel mutex; Draw paints under it. Subscriptions are made and ended on the UI thread
// without the mutex (the router waits for a push in flight, which takes it); the request ids
// are atomic and set before a request leaves, so an early first push is kept.
#pragma once

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <string>

#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteCallBacker.h"
#include "datacenter/QuoteRecords.h"

class ILexipack;
class IMxColor;
class IMxQuoteSys;
class ISundry;
class IMainWnd;
class IMxQuoteRightFormConfig;
class IMxQuoteRightForm;
class IMxQuoteRightFormCell;

class CDrawRStockForm : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    static constexpr int kNoKey = INT_MIN;

    CDrawRStockForm(ILexipack* language, IMxColor* colours, IMxQuoteSys* system, ISundry* tools,
                    int reserved = 0);
    ~CDrawRStockForm() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    // The table's layout under the panel mutex: a push invalidates the rectangles it lays out.
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    virtual void FillPlaceholders();

    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;
    void onRealTimeAfterHours(int requestId, const common::Result& result,
                              const std::vector<common::AfterHoursQuote>& rows) override;

    // The form name for a kind of security, its fund type and the Level2 flag.
    static const char* FormName(int kind, int fundType, bool level2);
    // The text and raw value of one field of a quote, as the form shows it.
    struct FieldText {
        std::string text;
        double raw = 0;
    };
    static FieldText FormatField(int fieldId, int cellDecimals, int cellFlags,
                                 const common::TableQuote& quote,
                                 const common::AfterHoursQuote& afterHours,
                                 const common::CodeProperty& property, bool afterHoursShown);

    // State readers (hosts, tests and benchmarks).
    int QuoteRequestId() const { return m_quoteRequest.load(); }
    // The last quotes pushed to the plug-in's forms, which a form shows for a security until its
    // own first push, forgotten (tests start without them).
    static void ForgetLastQuotes();
    int AfterHoursRequestId() const { return m_afterHoursRequest.load(); }
    bool HasAfterHoursSession() const { return m_bAfterHours; }
    IMxQuoteRightForm* CurrentForm() const { return m_pForm; }
    bool IsAfterHoursShown();
    // Tests and tools give the form section directly (else the configuration service's).
    void SetFormSection(IMxQuoteRightFormConfig* section) { m_pFormSection = section; }
    std::recursive_mutex& PanelMutex() { return m_lock; }

protected:
    void Subscribe();
    void Unsubscribe();
    void LoadForm(const char* name);
    void BuildRowForm(IMxQuoteRightForm* form);
    void BuildColumnForm(IMxQuoteRightForm* form);
    void UpdateAllCells();
    virtual void UpdateCell(int column, int row, IMxQuoteRightFormCell* cell);
    // The trend key of bid 1 or ask 1 into the cell's item 0 (4 even, 5 up, 3 down).
    void UpdateTrend(POINT at, bool bid);
    // The form cell of a built table cell (column, row); null for a caption or a missing cell.
    IMxQuoteRightFormCell* FormCell(int column, int row);
    int BuiltRows() const;

    common::CodeID m_shown;
    ILexipack* m_pLanguage = nullptr;
    IMxColor* m_pColours = nullptr;
    IMxQuoteSys* m_pSystem = nullptr;
    ISundry* m_pTools = nullptr;
    int m_nLevel2 = 0;
    int m_nTradeSupport = 0;
    IMxQuoteRightFormConfig* m_pFormSection = nullptr;
    IMxQuoteRightForm* m_pForm = nullptr;
    common::TableQuote m_quote;
    common::AfterHoursQuote m_afterHours;
    IMainWnd* m_pMainWnd = nullptr;
    bool m_bAfterHours = true;
    std::atomic<int> m_quoteRequest{-1};
    std::atomic<int> m_afterHoursRequest{-1};
    int m_nLastBidKey = kNoKey;
    int m_nLastAskKey = kNoKey;
    std::recursive_mutex m_lock;
    common::CodeProperty m_property;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
};
