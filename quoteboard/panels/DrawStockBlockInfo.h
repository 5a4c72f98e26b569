// CStockBlockInfo: the text about the company behind a security (its sectors, main business,
// full name and address), each under a heading and wrapped to the panel's width, one line a
// row. The text comes from the company-information HTTP service on the pool's task thread
// "StockBlockInfo", again every 5 seconds while shown.
//
// Threads: the request, its parsing and the wrapping run on the task thread without the
// panel's lock; the new lines are swapped into the table under the lock that Draw takes too,
// so the UI thread never waits for the HTTP call (CTimedRefreshPanel keeps tasks and timers
// away from a freed panel).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "CompanyText.h"
#include "PanelRefresh.h"

class IMxQuoteSys;

class CStockBlockInfo : public CTimedRefreshPanel {
public:
    explicit CStockBlockInfo(IMxQuoteSys* system);
    ~CStockBlockInfo() override;

    BOOL SetRect(RECT rect) override;
    BOOL Draw(HDC dc) override;

    static constexpr UINT kRepeatMilliseconds = 5000;
    std::vector<std::string> Lines();
    // Shows these lines, as an answer does (benchmarks).
    void ShowLines(std::vector<std::string> lines);

protected:
    Fetch MakeFetch() override;
    void ApplyAnswer(const common::CodeID& security, const Answer& answer) override;

private:
    void BuildCells(); // under the panel lock

    IMxQuoteSys* m_pSystem = nullptr;
    std::atomic<int> m_nWidth{0};
    std::vector<std::string> m_lines;
};
