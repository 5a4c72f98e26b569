// CDiagramView: the page view of the quote pages. Follows the security chosen anywhere in the
// client through linkage records, switches its layers to the layer a record names, walks its
// list of securities with PageUp, PageDown and the wheel, hands keys to its layer and runs the
// page commands (keys, keyboard-wizard numbers, tool-bar buttons) for keys the layer leaves.
#pragma once

#include <string>
#include <vector>

#include "DiagramViewBase.h"
#include "tools/IPrintFrameNotify.h"

class IToolBar;

namespace holder {

class CDiagramView : public CDiagramViewBase, public IPrintFrameNotify {
public:
    CDiagramView();
    ~CDiagramView() override;

    void RegisterLinkage() override;
    int CreateView(CDlgPanehost* holder, int childId, const std::string& layoutName,
                   const common::CodeID& code) override;
    void ActivatePage(int active) override;
    void SetCodeList(const std::vector<common::CodeProperty>& list) override;
    void SetCurrentCode(const common::CodeProperty& code, int rebuildList) override;
    const common::CodeProperty& GoToCodeIndex(int index) override;
    int SelectCodeIndex(int index, int request) override;
    int SelectCode(const common::CodeID& code, int request) override;
    std::shared_ptr<CDiagramLayer> ShowLayer(const std::string& name, const common::CodeProperty& code,
                                             int keepHistory) override;
    int GetKeyboardParam(KeyboardShowParam& out) override;
    int OnKeyboardCommand(WPARAM message, LPARAM command) override;
    int OnKeyboardCode(const common::CodeProperty& code) override;
    void OnLinkageMsg(CLinkageParam* record) override;
    void AnswerSecurityAsked(const CLinkageParam* asked);
    void OnChangeSecurity(CLinkageParam* record) override;

    // Page operations (shared by keys, wizard numbers and tool-bar buttons).
    void OnPrev(int n);
    void OnNext(int n);
    void Back();
    void RefreshLayer();
    void Activate();
    bool SecuritySync();
    int ChartKind();
    void RouteKeyboardCommand(WPARAM message, int command);
    void RunPageCommand(int command);
    void RunIndexCommand(int command);
    void RunToolBar(CLinkageParam* record);
    void DealDetail(const char* layer);
    void IndexShortcut(const common::CodeID& index);
    void ChartSwitch();
    void ChartToggle();
    void SelfSelected();
    void DetailWebPage();
    void OnlineService();
    void F10();
    void SectorMonitor(int command);
    void Ranking(int number);
    void Print(HDC dc);
    // IPrintFrameNotify: the tools service prints the current layer through it.
    void PrintFrame(HDC dc) override;
    void OnPageKey(UINT key, UINT repeat, UINT flags);
    // Whether the page took the key.
    bool OnPageSysKey(UINT key, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static int RankingNumber(const std::string& name);
    // Process-wide memory of the previous chart security change (tests reset it).
    static void ResetUsageMemory();

    std::vector<int> m_reportCommands, m_chartCommands, m_pageCommands, m_indexCommands;

private:
    IToolBar* toolBar();
    void UsageRecord(CLinkageParam* record);
    void WriteUsage();
    void SendThroughHolder(int msgId, CLinkageParam* record, bool post);
    void ShowAndRequest(const std::string& name, const common::CodeProperty& code, int force = 0);
    void FollowSecurity(CLinkageParam* record);
    std::string TargetLayer(CLinkageParam* record, const common::CodeProperty& security);
    void MarketReport(CLinkageParam* record, const std::string& id);
    void QuoteBrowser(const std::string& option, const std::string& moduleId, bool advert);
    void NotifyId(UINT message, const std::string& id, const std::string& option = "", bool withOption = false);
    bool m_registered = false;
};

} // namespace holder
