// CDlgMenuFrame: the band the main window places across its top (entity "WndMenuFrame"). It
// stacks the menu bar (31 pixels) over the tool bar (57), keeps the user's two settings of the
// band (tool bar shown, tool bar auto-hide) and listens to the linkage messages the menu bar
// rebuilds its dynamic menus on. The object deletes itself when its window is destroyed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/MxBizDialog.h"

namespace topstrip {

class CDlgMenuBar;
class CDlgToolBarEx;
class CLeftMenuBar;

// The borderless pop-up window that carries the tool bar in auto-hide mode.
class CScrollFrame : public CDialog {
public:
    CScrollFrame() : CDialog(105, nullptr) {}
    BOOL CreateFrame(CWnd* owner);

protected:
    void OnCancel() override {}
    void OnOK() override {}
};

class CDlgMenuFrame : public CMxBizDialog {
public:
    static constexpr UINT kTemplateId = 1001;
    static constexpr int kMenuHeight = 31;
    static constexpr int kToolBarHeight = 57;
    static constexpr UINT kShowAutoToolBar = 2030;
    static constexpr int kLinkageIds[3] = {10011, 1005, 1004};

    // `arguments`: the program's command line after the program name ("key=value" items).
    explicit CDlgMenuFrame(const std::vector<std::string>& arguments = ProgramArguments());
    ~CDlgMenuFrame() override;

    BOOL CreateFrame(HWND parent);

    // 5 shows the tool bar band, 0 hides it; other codes change nothing.
    void SetToolBarShown(int code);
    int ToggleAutoHide();

    int IsToolBarShown() const { return m_shown; }
    int IsAutoHide() const { return m_autoHide; }
    int IsNoMenu() const { return m_noMenu; }
    CDlgMenuBar* MenuBar() const { return m_menuBar; }
    // The tool bar under the menu bar (in the drop-down frame in auto-hide mode).
    CDlgToolBarEx* ToolBar() const { return m_toolBar; }
    HWND ToolBarWindow() const;
    // The vertical tool bar of the "LeftMenuBar" diagram while a page shows it, else null.
    CDlgToolBarEx* LeftToolBar() const;
    CScrollFrame* PopupFrame() const { return m_popup; }
    // Height of the band for the current state.
    int BandHeight() const;

    // The command line of the running program, without the program name.
    static std::vector<std::string> ProgramArguments();
    // Called when the band's window is gone (the manager forgets it).
    std::function<void()> onGone;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void PostNcDestroy() override;
    int OnInitBizWindow() override;
    int OnLinkageArrived(CLinkageParam* record) override;
    void OnCancel() override {}

private:
    LRESULT OnShowAutoToolBar(LPARAM code);
    bool ResizeBand(int height);
    void PlaceDroppedToolBar();

    CDlgMenuBar* m_menuBar = nullptr;
    CDlgToolBarEx* m_toolBar = nullptr;
    // The diagram element, not its window: the element's window comes and goes with pages.
    CLeftMenuBar* m_leftMenuBar = nullptr;
    CScrollFrame* m_popup = nullptr;
    int m_shown = 1;
    int m_autoHide = 0;
    int m_noMenu = 0;
    bool m_registered = false;
    bool m_firstSizeDone = false;
};

} // namespace topstrip
