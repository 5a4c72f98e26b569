// CDlgPanehost: the window entity "WndPanehost" a layout pane holds: a borderless child dialog
// with exactly one page view, chosen by its "ViewClassName" parameter. It stamps outgoing
// linkage records with its view's identity, hands incoming records, commands and keyboard
// results to the view, and lets the keyboard wizard see typed keys first.
#pragma once

#include <string>

#include "common/CodeID.h"
#include "host/MxBizDialog.h"

namespace holder {

class CDiagramViewBase;

class CDlgPanehost : public CMxBizDialog {
public:
    explicit CDlgPanehost(CWnd* parent = nullptr, int autoDelete = 1);
    ~CDlgPanehost() override;

    // Creates the borderless child window (template 1000, 316 x 183 dialog units).
    BOOL CreateHolder(CWnd* parent);

    int SendLinkageHook(CLinkageParam* record, int msgId) override;
    int PostLinkageHook(CLinkageParam* record, int msgId) override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnCancel() override {}

    CDiagramViewBase* View() const { return m_view; }
    const std::string& ViewClassName() const { return m_viewClassName; }
    // The text of the current layer that command 9 shows.
    std::string LayerInfoText() const;
    // Adds the sender's "view_from" and "view_group" to an outgoing record.
    void Stamp(CLinkageParam* record);

    // The initial security of "Code" and "Type".
    static common::CodeID SecurityFromLegacy(const std::string& code, int type);
    // For tests: the next view id (1000 at first).
    static int& NextViewId();

protected:
    int OnInitBizWindow() override;
    void OnActivateHook(int active) override;
    void OnNotifyHook(LPARAM value) override;
    void OnFocusHook() override;
    int OnInfoHook() override;
    int OnLinkageArrived(CLinkageParam* record) override;
    int OnKeyboardCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyboardCode(LPARAM code) override;
    int IsKeyboardAllowed() override;
    IKeyboard* Keyboard() override;

private:
    CDiagramViewBase* m_view = nullptr;
    std::string m_viewClassName;
};

} // namespace holder
