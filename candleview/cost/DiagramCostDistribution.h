// CDiagramCostDistribution ("DiagramCostDistribution"): beside a K-line chart, the cost (chip)
// distribution at the bar under the chart's cursor. It follows the chart as its registered
// cursor listener (the chart hands it the price scale, a copy of its bars, the period and the
// cursor), recomputes its cost layers for the cursor bar, asks the quote server for that bar's
// distribution (one request per bar) and draws the answer against the chart's price scale with
// six text rows. Four click cells in its top-right corner switch the display mode and open the
// settings dialog.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CostLayer.h"
#include "CostSettings.h"
#include "TechKLineMgr.h"
#include "chartbase/DrawBase.h"
#include "common/QuoteDataRelay.h"
#include "datacenter/QuoteCallBacker.h"
#include "platform/commctrl.h"

class IQuoteWrapper;
class IMxCostData;

namespace candleview::cost {

// The settings dialog as the diagram runs it: true on "确定" with the settings changed in
// place. Tests script it; the plug-in installs the real dialog.
using CostSettingsDialog = std::function<bool(HWND parent, CostSettings& settings)>;
void SetCostSettingsDialog(CostSettingsDialog dialog);

class CDiagramCostDistribution : public CDrawBase,
                                 public ICursorListener,
                                 public common::QuoteDataCallBacker {
public:
    // Without a wrapper one is created on the data centre; without a section the settings are
    // fetched from the configuration service (and kept in memory only when it has none).
    explicit CDiagramCostDistribution(std::shared_ptr<IQuoteWrapper> wrapper = nullptr,
                                      IMxCostData* section = nullptr, bool fetchSection = true);
    ~CDiagramCostDistribution() override;

    // ---- the element ----
    BOOL SetRect(RECT rect) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void SetLinkValue(int value) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    // ---- the chart's side ----
    void SetPeriod(int periodCode) override;
    void SetCursorTime(uint64_t time) override;
    void SetPriceScale(float bottom, float lowest, float highest, float perPixel) override;
    void SetCursorPosition(uint64_t time, float price) override;
    void Refresh() override;
    void SetBarData(std::shared_ptr<const std::vector<common::KlineBar>> bars,
                    int rightsKind) override;

    // ---- the answer (data-centre thread) ----
    void onCostDistribution(int id, const common::Result& result,
                            const common::CostDistributionData& data) override;

    // ---- for tests and the page ----
    int Mode() const { return m_mode; }
    int Ready() const { return m_ready; }
    int ListenerId() const { return m_listenerId; }
    const CCostConfigArray& Layers() const { return m_layers; }
    const CostSettings& Settings() const { return m_settings; }
    int RequestsSent() const { return m_requestsSent; }
    const common::CostDistributionRequest& LastRequest() const { return m_lastRequest; }
    RECT StripRect() const { return m_strip; }
    int ImageCount() const;
    // The answer's copy and the texts as the next Draw shows them.
    common::CostDistributionData AnswerCopy();
    std::string TitleRow();

private:
    void Recompute();
    void RequestServerDistribution(int cursor);
    void InvalidateAll();
    // Where the chart's pixel rows land in the diagram: the chart's own rows when the diagram
    // stands beside the chart's price pane, else the pane's price range spread over the
    // diagram's area between the click cells and the text rows.
    struct RowMap {
        double chartTop = 0, chartBottom = 0, top = 0, bottom = 0;
        bool same = true;
        double operator()(double row) const
        {
            if (same || chartBottom <= chartTop)
                return row;
            return top + (row - chartTop) * (bottom - top) / (chartBottom - chartTop);
        }
    };
    RowMap MapRows(int textTop) const;
    void DrawServerDistribution(CDC& dc, const common::CostDistributionData& answer,
                                const RowMap& map);
    void DrawDayLayers(CDC& dc, const RowMap& map);
    void DrawTextRows(CDC& dc, const common::CostDistributionData& answer, bool printing);
    bool Paint(HDC dc, bool printing);
    void ApplyMode();
    SpreadInput Input() const;
    std::string Text(unsigned id, const char* fallback) const;

    // The chart's inputs (UI thread).
    PriceScale m_scale;
    std::shared_ptr<const std::vector<common::KlineBar>> m_bars;
    int m_rights = 0;
    uint64_t m_cursorTime = 0;
    double m_cursorPrice = 0;
    int m_period = 16;
    bool m_dirty = true;

    CCostConfigArray m_layers;
    CostSettings m_settings;
    int m_mode = 0;
    int m_ready = 0;
    int m_link = 0;
    int m_listenerId = 0;
    common::CodeID m_security;
    IMxCostData* m_section = nullptr;

    // The request: ids under their own lock, never held with the answer's.
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    std::mutex m_requestLock;
    int m_requestId = -1;
    common::CostDistributionRequest m_lastRequest;
    bool m_hasLastRequest = false;
    int m_requestsSent = 0;

    // The answer, written on the data-centre thread.
    std::mutex m_answerLock;
    common::CostDistributionData m_answer;
    std::string m_text90, m_text70;
    std::string m_dateText, m_timeText;

    HIMAGELIST m_images = nullptr;
    RECT m_strip{};
};

// Makes the factory's "DiagramCostDistribution" row build the diagram.
void InstallCostBuilder();

} // namespace candleview::cost
