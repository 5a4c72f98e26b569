// CDlgSelfBlockList: the narrow list of the user's watch-list groups drawn as buttons, with a
// button under them that opens the watch-list manager. Clicking a group switches the
// self-selected quote report to it; the list follows the watch-list manager and rebuilds itself
// (on its own thread, 100 ms after the last change notice) whenever the groups change.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DlgToolBar.h"
#include "datacenter/ISelfBlockManager.h"

class IDrawQuoteReportSelfBlock;
class ISundry;

namespace topstrip {

// "    name(count)" with the name cut to its first 12 bytes (never inside a GBK character) and
// "..." when it is longer.
std::string SelfGroupCaption(const std::string& name, int count);

class CDlgSelfBlockList : public CDialog, public COnEnvent, public ISelfBlockCallBacker {
public:
    static constexpr UINT kTemplateId = 1002;
    static constexpr UINT_PTR kRebuildTimer = 103;
    static constexpr UINT_PTR kManagerTimer = 104;

    explicit CDlgSelfBlockList(bool fontScale);
    ~CDlgSelfBlockList() override;

    BOOL CreateList(CWnd* parent);

    void Rebuild();
    void ApplyExpanded();
    void PositionBars();

    CDlgToolBar* GroupBar() const { return m_groupBar.get(); }
    CDlgToolBar* ManagerBar() const { return m_managerBar.get(); }
    const std::string& CurrentGroup() const { return m_currentGroup; }
    bool Expanded() const { return m_expanded; }

    // The services the list talks to; by default the data centre's watch-list manager, the
    // plug-in manager's "Quoteboard.IDrawQuoteReportSelfBlock" and "ZelTools.MainInterface"
    // (tests hand in their own; null asks the defaults again).
    static void SetServices(ISelfBlockManager* manager, IDrawQuoteReportSelfBlock* report, ISundry* tools);

    // ---- ISelfBlockCallBacker (any thread) ----
    void onSelfBlockChanged() override;
    // ---- COnEnvent ----
    void OnButtonEvent(ButtonInfo* button, int index) override;
    void OnRollingImagesChanged() override {}

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnShowWindow(BOOL show, UINT status) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    double Scale() const;
    std::unique_ptr<ButtonInfo> MakeButton(CDlgToolBar& bar, const CToolBarButton& description, UINT format);
    CToolBarButton HeaderDescription() const;
    void SwitchReport();

    bool m_fontScale = false;
    std::string m_currentGroup;
    bool m_reportSwitched = false; // the report was given a group by this list once
    bool m_expanded = true;
    bool m_registered = false;
    std::unique_ptr<CDlgToolBar> m_groupBar;
    std::unique_ptr<CDlgToolBar> m_managerBar;
    std::vector<ButtonInfo*> m_groupList;
    std::vector<ButtonInfo*> m_managerList;
    std::recursive_mutex m_lock;
};

} // namespace topstrip
