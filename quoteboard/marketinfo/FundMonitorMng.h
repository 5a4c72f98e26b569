// CDrawFundMonitorMng: the capital-flow monitor ("DiagramFundMonitorMng"): the filter tool bar
// on top and one or two capital-flow tables below it. With "codeBlock" in the layout the upper
// table ranks sectors (keys ending in Block) and the lower one stocks (keys ending in Code),
// a sector chosen above reaching the table below through the page's messages; otherwise only
// the lower table shows. The monitor lays out its parts, hands the tool bar's period to the
// tables, forwards drawing, mouse, keys and diagram calls (first-handler rule: upper, then
// lower), and offers the stock filter menu behind the tab strip's "更多设置".
//
// UI thread, apart from the completion callback a table calls from its apply task: it only
// posts one message to the tool bar.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FundFlowReport.h"
#include "chartbase/DrawBase.h"
#include "platform/winuser.h"

class CMxFilterToolBar;

class CDrawFundMonitorMng : public CDrawBase {
public:
    static constexpr int kToolBarHeight = 40;

    explicit CDrawFundMonitorMng(IFundFlowMgr* service = nullptr);
    ~CDrawFundMonitorMng() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL OnDiagramMsgPost(UINT message, LPARAM data) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* selection) override;
    BOOL OnRefresh() override;
    void SetLinkValue(int value) override;
    void OnUserCommand(int x, int y) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    void SetState(int state) override;

    void BuildMenu();
    void PassDateRange();
    bool IsFilterOn(const std::string& name);
    void OnCustomRangeLoaded(int done);

    // Parts (the page and tests).
    CDrawFundFlowReport& UpperTable() { return *m_upper; }
    CDrawFundFlowReport& LowerTable() { return *m_lower; }
    CMxFilterToolBar* ToolBar() { return m_toolBar.get(); }
    bool TwoTables() const { return m_bTwoTables; }
    RECT UpperRect() const { return m_upperRect; }
    RECT LowerRect() const { return m_lowerRect; }
    static HMENU SharedMenu();
    // How the menu is tracked: answers the chosen command (0 for none); tests script it.
    std::function<int(HMENU menu, int x, int y, HWND owner)> trackMenu;

private:
    class ButtonEvent;
    struct MenuEntry {
        int id;
        const char* text;
    };
    template <class Call>
    BOOL FirstHandler(Call call);
    CDrawFundFlowReport* TableAt(POINT point);

    std::unique_ptr<CDrawFundFlowReport> m_upper;
    std::unique_ptr<CDrawFundFlowReport> m_lower;
    bool m_bTwoTables = false;
    std::unique_ptr<CMxFilterToolBar> m_toolBar;
    std::vector<MenuEntry> m_menuList;
    std::mutex m_lock;
    RECT m_upperRect{};
    RECT m_lowerRect{};
};
