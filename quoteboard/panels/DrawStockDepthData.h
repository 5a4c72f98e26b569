// CStockDepthData: sixteen key figures of a listed company in two columns of label and value.
// The figures come from the code-property store's depth query, which blocks on HTTP: it runs
// on the pool's task thread "DepthData", again every 20 seconds while shown (the timed
// refresh of CTimedRefreshPanel, which keeps tasks and timers away from a freed panel).
#pragma once

#include <string>

#include "PanelRefresh.h"
#include "datacenter/ICodePropertyMng.h"

class IMxColor;

class CStockDepthData : public CTimedRefreshPanel {
public:
    explicit CStockDepthData(IMxColor* colours);
    ~CStockDepthData() override;

    BOOL Draw(HDC dc) override;

    static constexpr UINT kRepeatMilliseconds = 20000;
    // The texts of the formats (0 is "- -" in every format).
    static std::string Figure(double value, int format);
    DepthData Figures();

protected:
    Fetch MakeFetch() override;
    void ApplyAnswer(const common::CodeID& security, const Answer& answer) override;

private:
    common::CodeID m_shownFor; // the security the figures belong to
    DepthData m_figures;
    HFONT m_hLabelFont = nullptr;
    COLORREF m_clrText = 0xCCCCCC, m_clrBack = 0x121212;
};
