// CFenShiStatisticDlg: "区间统计" (template 4013), the modal statistics of a range marked on a
// security's time-sharing chart. Three tabs: the statistics page, the big-order list and the
// price-volume page. "修改" applies the big-order threshold (hands) to the range's deal ticks,
// which the opener loads after the dialog is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ChartDialogBase.h"
#include "DealTickSplit.h"
#include "LargeNumber.h"
#include "StatisticPages.h"
#include "chartbase/StockType.h"
#include "common/CodeProperty.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

namespace candleview {

class CFenShiStatisticDlg : public CPaintedDialog {
public:
    static constexpr UINT kTemplateId = 4013;
    static constexpr int kStartFrameId = 4073, kEndFrameId = 4074, kTabId = 4093, kThresholdId = 4094,
                         kApplyId = 4095, kListId = 4096;
    // Posted when the range's deal ticks arrived (they wait in the tick box).
    static constexpr UINT kTicksArrived = WM_USER + 301;

    explicit CFenShiStatisticDlg(CWnd* parent = nullptr);
    static const platform::DialogTemplate& Template();
    INT_PTR Run();
    BOOL CreateModeless();

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Called by the opener before the dialog runs, in this order.
    void SetTimeRange(int64_t start, int64_t end, int tradeDate);
    void SetStock(const common::CodeProperty& security, const StockType& sessions);
    void SetCount(int minutes);
    void SetPrices(const double values[12]);
    void SetTicks(std::vector<DealTickEntry> ticks);

    void ApplyThreshold();
    void ShowTab(int tab);

    unsigned threshold = 500; // hands
    const std::string& StartText() const { return m_startText; }
    const std::string& EndText() const { return m_endText; }
    CStatisticDataDlg& StatisticsPage() { return m_statistics; }
    CPriceVolDistributeDlg& PriceVolumePage() { return m_priceVolume; }
    CListCtrl& BigOrderList() { return m_list; }

    // The tick box the opener's answer fills from the data thread; the dialog takes the ticks
    // when it is told.
    struct TickBox {
        std::mutex lock;
        HWND window = nullptr;
        bool arrived = false;
        std::vector<DealTickEntry> ticks;
    };
    std::shared_ptr<TickBox> tickBox = std::make_shared<TickBox>();

private:
    // The time texts in their frames.
    void PaintContent(HDC dc) override;
    void AddBigOrderRow(const DealTickEntry& tick);
    std::string HandsText(uint64_t shares) const;

    int64_t m_start = 0, m_end = 0;
    int m_tradeDate = 0;
    int m_startHhmmss = 0, m_endHhmmss = 0, m_startMinute = 0;
    std::string m_startText, m_endText;
    common::CodeProperty m_security;
    StockType m_sessions;
    std::vector<DealTickEntry> m_ticks;
    LargeNumberUnits m_units;
    CTabCtrl m_tabs;
    CListCtrl m_list;
    CStatisticDataDlg m_statistics;
    CPriceVolDistributeDlg m_priceVolume;
};

// Installs the dialog as the time-sharing charts' range statistics.
void InstallTrendStatisticsWindow();

} // namespace candleview
