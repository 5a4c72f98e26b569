// CDrawTechLine: the pane of one indicator formula under (or over) a chart. It paints the lines
// the chart's calculator computed (or the interpreter built from server data), the title line
// with the indicator's values at the cursor, a close button, an optional drop-down of further
// indicators and a value tip; the featured indicators show a message where they do not apply
// and link to their explanation page. Bar geometry follows the owner's bars; a positive point
// count lays out minute points across the days of a time-sharing chart.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TechKLineImp.h"

class ButtonInfo;
class COnEnvent;
class IUrlMng;
namespace formula {
class IFormulaCalc;
}

// Where a featured indicator applies. chartMode: 1 time-sharing, else K-line; kind 0 stock,
// 1 fund, 2 index, 3 bond, 4 sector; period the chart period code. Other names apply anywhere.
struct IndicatorApplicability {
    bool applies = true;
    std::string message;
};
IndicatorApplicability TestIndicatorApplies(const std::string& name, int chartMode, int kind, int period);

// The explanation page opener: parent, title, address. Without one the page opens in the web
// dialog of the browser dialogs service ("Infopop.MainInterface"), when that is loaded.
using ExplanationOpener = std::function<void(HWND parent, const std::string& title, const std::string& url)>;
void SetExplanationOpener(ExplanationOpener opener);

class CDrawTechLine : public CTechKLineImp, public std::enable_shared_from_this<CDrawTechLine> {
public:
    CDrawTechLine(CManagerBase* owner, IRegionNode* regionNode, int pointCount, float barWidth);
    ~CDrawTechLine() override;

    BOOL SetRect(RECT rect) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    void ClearSignalResults() override;
    int CalcSignalFormulas(std::vector<formula::FormulaLine*>& lines,
                           std::vector<formula::FormulaLine*>& second) override;
    void SetSignalResults(std::vector<formula::FormulaLine*>& lines,
                          std::vector<formula::FormulaLine*>& second) override;
    void UpdateCaption() override;
    int GetPaneKind() override;
    void SetIndicatorName(const std::string& name) override;
    std::string GetIndicatorName() override;
    void SetIndicatorFlags(int flags) override;
    int GetIndicatorFlags() override;
    int UsesSpecialData() override;
    int CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                       formula::MxDrawData* refCell) override;
    int IsRisingBar(int index) override;
    int IsMainPane() override;
    void SetHidden(int value) override;
    int GetTitleItems(std::vector<TitleItem*>& items, int cursor) override;
    int GetBarX(int index, int secondIndex) override;
    int HitTestLine(int x, int y) override;
    void DrawBottomLine(HDC dc) override;
    int IsLinePane() override;
    // New last operation.
    virtual void SetCloseButtonVisible(int value);

    // The drop-down button of further indicators (more than one name), on the owner's window.
    void MakeMoreIndicatorsButton(const std::vector<std::string>& names, const std::string& key,
                                  COnEnvent* listener);

    // The configuration's URL section (taken from the configuration service at construction).
    void SetUrlSection(IUrlMng* urls) { m_urls = urls; }
    RECT CloseButtonRect() const { return m_closeRect; }
    ButtonInfo* MoreButton() const { return m_moreButton.get(); }
    int LineCount() const { return m_lineCount; }
    bool PointGeometry() const { return m_pointGeometry != 0; }
    std::string Title() const;
    // The applicability of the indicator on the owner's chart now.
    IndicatorApplicability Applicability();

protected:
    // Visible range [a, b) cut to the line count, with the DDX-family mapping; false when the
    // lines show nothing. offset receives the slot shift.
    bool visibleLines(int& a, int& b, int& offset);
    int layoutPoints(RECT rect);

    // The result lines of the pass before the shown one, kept for the next calculation to fill
    // in place (the shown and these swap under m_resultLock): no push allocates or frees lines.
    std::vector<formula::FormulaLine*> m_spareResults;
    // The indicators the shown and the spare records were filled for, and the one of the
    // records the last calculation made (handed over by SetSignalResults): records of another
    // indicator are not filled again, they would keep its styles and pens.
    std::string m_shownName, m_spareName, m_passName;
    // Written by the calculation on the task thread, read while painting on the UI thread.
    std::atomic<int> m_lineCount{0};
    int m_pointGeometry = 0;
    RECT m_closeRect{};
    int m_firstVisible = 0;
    int m_formulaStyle = 0;
    int m_closeSwitch = 1;
    HCURSOR m_hand = nullptr;
    formula::IFormulaCalc* m_calc = nullptr;
    // The title is made on the task thread (UpdateCaption) and copied on the UI thread
    // (GetTitleItems, Title): m_titleLock guards it.
    mutable std::mutex m_titleLock;
    std::string m_title;
    std::string m_overlayCaption;
    std::string m_indicatorCaption;
    IUrlMng* m_urls = nullptr;
    std::unique_ptr<ButtonInfo> m_moreButton;
    std::string m_name;
    float m_pointWidth = 0;
};
