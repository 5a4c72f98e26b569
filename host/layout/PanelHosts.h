// The three host windows of a panel: the inline page (an MDI child frame), the docking pane and
// the pop-up window. Each holds one CQuorvinView; a move between kinds re-hosts the same view.
#pragma once

#include <string>

#include "PanelInfo.h"
#include "platform/afxframe.h"

class CQuorvinView;

constexpr UINT PANEL_VIEW_ID = 0xE900;

class CChildFrame : public CMDIChildWndEx {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame() = default;
    CChildFrame(CWnd* mainFrame, CQuorvinView* view) : m_mainFrame(mainFrame), m_view(view) {}
    void SetName(std::string name) { m_name = std::move(name); }
    CQuorvinView* View() const { return m_view; }
    // Clears the view pointer before the frame goes (the view moves to another host).
    CQuorvinView* ReleaseView();
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    int OnCreate(LPCREATESTRUCT create) override;
    void OnSize(UINT type, int cx, int cy) override;
    void ActivateFrame(int showCommand = -1) override;
    void OnUpdateFrameMenu(HMENU) override {}
    void OnClose() override;

private:
    CWnd* m_mainFrame = nullptr;
    std::string m_name;
    CQuorvinView* m_view = nullptr;
};

class CDockableView : public CDockablePane {
    DECLARE_DYNCREATE(CDockableView)
public:
    CDockableView() = default;
    CDockableView(int deleteOnDestroy, CQuorvinView* view) : m_view(view), m_deleteOnDestroy(deleteOnDestroy) {}
    CQuorvinView* View() const { return m_view; }
    CQuorvinView* ReleaseView();
    int OnCreate(LPCREATESTRUCT create) override;
    void AdjustLayout() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd*, CPoint) override {}
    CTabbedPane* CreateTabbedPane() override;
    void PostNcDestroy() override;

private:
    CQuorvinView* m_view = nullptr;
    int m_deleteOnDestroy = 0;
};

class CPopupWindow : public CDialog {
public:
    CPopupWindow(CWnd* parent, CQuorvinView* view);
    std::string m_layoutName;
    std::string m_caption;
    CRect m_initialRect;
    PanelLocation m_panel;
    CQuorvinView* View() const { return m_view; }
    CQuorvinView* ReleaseView();
    // Creates the window (hidden, no modal loop).
    BOOL CreatePopup();
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT command, LPARAM lParam) override;
    void OnCancel() override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

private:
    void hideForOwner();
    CQuorvinView* m_view = nullptr;
    // The owner by its handle: the pop-up may outlive the owner's object (both go at exit).
    HWND m_owner = nullptr;
};

// Creates a view window inside a host (or moves an existing one under it).
bool HostView(CWnd* host, CQuorvinView*& view);
