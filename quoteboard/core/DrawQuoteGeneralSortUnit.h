// CDrawQuoteGeneralSortUnit: one small ranking list of a sector: the 10 largest and the 10
// smallest values of one field (change percent, or rise speed for a minute unit) in one
// column, both halves sorted by the server. The title button opens the market's full ranking.
//
// Threads: answers arrive on the data centre's threads through the relay; they write the rank
// rows and fill the table under the rows lock. Subscriptions are made and ended on the UI
// thread under the subscribe lock.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteCallBacker.h"

class IMxColor;
class ILexipack;

class CDrawQuoteGeneralSortUnit : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    struct RankRow {
        common::PtrCodeProperty property;
        double price = 0; // in the property's price units
        double value = 0; // percent
    };
    // The market number and kind text of "linkCode".
    struct LinkCode {
        int market = -1;
        std::string kind;
    };

    CDrawQuoteGeneralSortUnit(ILexipack* language = nullptr, IMxColor* colours = nullptr);
    ~CDrawQuoteGeneralSortUnit() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current,
                           std::vector<common::CodeProperty>* selection) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    int SetActiveRow(int row) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    void OnTitleBtnClick(int index) override;
    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;

    void Subscribe();
    void Unsubscribe();
    void OnTableQuote(int requestId, const std::vector<common::TableQuote>& rows);
    int FillRankRows();
    void OpenLayoutForRow(const std::string& layout, const common::CodeID& security);
    void OpenRowInPage(const common::CodeID& security);
    static int RankPageCommand(const LinkCode& link, int pageKind);
    static LinkCode ParseLinkCode(const std::string& text);

    // State readers (hosts and tests).
    int FirstRequestId();
    int SecondRequestId();
    const common::CodeID& GetBlockCode() const { return m_blockCode; }
    const LinkCode& GetLinkCode() const { return m_linkCode; }
    int GetMinuteType() const { return m_nMinuteType; }
    int GetSortType() const { return m_nSortType; }
    std::vector<RankRow> RankRows();
    std::vector<common::CodeID> RowCodes();
    bool IsDataReady() const { return m_bDataReady != 0; }
    // Answers taken so far, and a wait for a number of them (hosts and tests); false when the
    // time ran out.
    int Answers();
    bool WaitForAnswers(int count, int milliseconds);

private:
    bool LastActiveCode(common::CodeID& code);

    ILexipack* m_pLanguage = nullptr;
    IMxColor* m_pColours = nullptr;
    std::string m_strTitle;
    common::CodeID m_blockCode;
    LinkCode m_linkCode;
    int m_nMinuteType = 0;
    int m_nSortType = 0;
    std::vector<common::CodeID> m_rowCodes;
    std::vector<RankRow> m_rankRows;
    int m_bDataReady = 0;
    int m_nFirstRequestId = -1;  // sort order 0: the fallers
    int m_nSecondRequestId = -1; // sort order 1: the risers
    std::mutex m_subscribeLock;
    std::recursive_mutex m_rowsLock;
    std::condition_variable_any m_answered;
    int m_nAnswers = 0;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
};
