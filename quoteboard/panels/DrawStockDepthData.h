// CStockDepthData: sixteen key figures of a listed company in two columns of label and value.
// The figures come from the code-property store's depth query, which blocks on HTTP: it runs
// on the pool's task thread "DepthData", again every 20 seconds while shown (the timed
// refresh of CTimedRefreshPanel, which keeps tasks and timers away from a freed panel).
#pragma once

#include <memory>
#include <string>

#include "PanelRefresh.h"
#include "chartbase/MxDrawTip.h"
#include "datacenter/ICodePropertyMng.h"

class IMxColor;

class CStockDepthData : public CTimedRefreshPanel, public IDrawTipNotify {
public:
    explicit CStockDepthData(IMxColor* colours);
    ~CStockDepthData() override;

    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;

    // The caption the last drawing had to cut to its box ("收益(2024三季报)" shown as
    // "收益(202"), which a tip shows whole while the mouse rests on it; empty when it fitted.
    std::string CutCaption() const { return m_cutCaption; }
    RECT CutCaptionBox() const { return m_cutBox; }
    CMxDrawTip& CaptionTip() { return *m_captionTip; }

    void IDrawTipNotify_Invalidate(RECT rect) override { InValidate(&rect, 0); }
    void IDrawTipNotify_MouseDown(int, int) override {}
    HWND IDrawTipNotify_GetHandle() override;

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
    std::unique_ptr<CMxDrawTip> m_captionTip;
    std::string m_cutCaption;
    RECT m_cutBox{0, 0, 0, 0};
};
