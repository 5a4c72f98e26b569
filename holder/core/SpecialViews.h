// The three lighter views of the holder: one diagram or a small page by name (single view), the
// pop-up pages of a few tools (pop-up view) and a page in a docking pane whose security follows
// the other docked views of its group (docked view).
#pragma once

#include <map>
#include <string>

#include "DiagramViewBase.h"
#include "platform/afxframe.h"

namespace holder {

class CDiagramSingleView : public CDiagramViewBase {
public:
    CDiagramSingleView();
    ~CDiagramSingleView() override;
    int CreateView(CDlgPanehost* holder, int childId, const std::string& name, const common::CodeID& code) override;
    int GetKeyboardParam(KeyboardShowParam& out) override;
    int OnKeyboardCode(const common::CodeProperty& code) override;
    void OnLinkageMsg(CLinkageParam* record) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Diagram name -> module id of the known single diagrams.
    static const std::map<std::string, std::string>& SingleDiagrams();
};

class CDiagramPopView : public CDiagramViewBase {
public:
    ~CDiagramPopView() override;
    void RegisterLinkage() override;
    int CreateView(CDlgPanehost* holder, int childId, const std::string& name, const common::CodeID& code) override;
    void OnLinkageMsg(CLinkageParam* record) override;
    void OnChangeSecurity(CLinkageParam* record) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_registered = false;
};

class CDiagramDockView;

// The group tool bar of a docked view: the base layout, then the view's re-layout.
class CQuoteWorkspaceToolBar : public CMFCToolBar {
public:
    void AdjustLayout() override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
};

class CDiagramDockView : public CDiagramViewBase {
public:
    static const char* GroupText(int group);
    ~CDiagramDockView() override;
    void RegisterLinkage() override;
    int CreateView(CDlgPanehost* holder, int childId, const std::string& name, const common::CodeID& code) override;
    void SetCodeList(const std::vector<common::CodeProperty>& list) override;
    void SetCurrentCode(const common::CodeProperty& code, int rebuildList) override;
    const common::CodeProperty& GoToCodeIndex(int index) override;
    void OnLinkageMsg(CLinkageParam* record) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The group chosen (0 to 3) and stored for the dock key.
    void ChooseGroup(int group);
    int DockKey() const { return m_dockKey; }
    HWND GroupList() const { return m_groupList; }
    CQuoteWorkspaceToolBar* ToolBar() const { return m_toolBar.get(); }
    CMFCToolBarComboBoxButton* GroupButton() const { return m_groupButton; }
    void Relayout();

private:
    std::unique_ptr<CQuoteWorkspaceToolBar> m_toolBar;
    CMFCToolBarComboBoxButton* m_groupButton = nullptr; // owned by the tool bar
    bool m_registered = false;
    HWND m_groupList = nullptr;
    int m_childId = 0;
    int m_dockKey = 0;
};

} // namespace holder
