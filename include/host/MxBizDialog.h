// CMxBizDialog: the dialog every hosted window of a layout derives from (the frame bars, the
// holder, the modules' windows). It carries IBizWindow, stores the window's context, turns the
// host's window messages 2024 to 2026 and 33768 into hooks and sends linkage records stamped with
// its layout's key.
#pragma once

#include "host/IBizWindow.h"
#include "host/IKeyboard.h"
#include "platform/afxwin.h"

class IMainWnd;
class ILayoutPanel;
class IMxParam;
class CLinkageParam;

class CMxBizDialog : public CDialog, public IBizWindow {
public:
    CMxBizDialog(UINT templateId, CWnd* parent, int autoDelete);
    ~CMxBizDialog() override = default;

    // ---- IBizWindow ----
    HWND GetHwnd() override { return m_hWnd; }
    int SetBizContext(IMainWnd* mainWnd, ILayoutPanel* panel, IMxParam* param) override;
    ILayoutPanel* GetBizOwner() override { return m_panel; }

    IMainWnd* MainWnd() const { return m_mainWnd; }
    IMxParam* Param() const { return m_param; }
    KeyboardShowParam& KeyboardParam() { return m_keyboard; }

    // Sends (or posts) a linkage record through the layout window of the page; -1 without one.
    virtual int SendLinkageHook(CLinkageParam* record, int msgId);
    virtual int PostLinkageHook(CLinkageParam* record, int msgId);
    // Listens to a linkage message id through the layout window of the page (never undone here);
    // -1 without one.
    int RegisterLinkageMsg(int msgId);

    // A modal child of this window keeps it disabled meanwhile.
    void BeginModalState() { EnableWindow(FALSE); }
    void EndModalState() { EnableWindow(TRUE); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    // Escape never closes a hosted window.
    void OnCancel() override {}
    void PostNcDestroy() override;

protected:
    // Hooks with their default answers.
    virtual int OnInitBizWindow();
    virtual void OnActivateHook(int active) { (void)active; }
    virtual void OnNotifyHook(LPARAM value) { (void)value; }
    virtual void OnFocusHook() {}
    virtual void OnHook6(LPARAM value) { (void)value; }
    virtual void OnHook7() {}
    virtual void OnHook8(LPARAM value) { (void)value; }
    virtual int OnInfoHook() { return 1; }
    virtual int OnLinkageArrived(CLinkageParam* record) { (void)record; return 0; }
    virtual int OnKeyboardCommand(WPARAM wParam, LPARAM lParam) { (void)wParam, (void)lParam; return 0; }
    virtual void OnKeyboardCode(LPARAM code) { (void)code; }
    virtual int IsKeyboardAllowed() { return 1; }
    virtual int On33768(WPARAM wParam, LPARAM lParam) { (void)wParam, (void)lParam; return 0; }
    // The keyboard wizard service found by OnInitBizWindow; null while there is none.
    virtual IKeyboard* Keyboard() { return m_keyboardService; }

    bool m_activating = false;

private:
    int Deliver(CLinkageParam* record, int msgId, int release, int post);

    IMainWnd* m_mainWnd = nullptr;
    ILayoutPanel* m_panel = nullptr;
    IMxParam* m_param = nullptr;
    KeyboardShowParam m_keyboard;
    IKeyboard* m_keyboardService = nullptr;
    int m_autoDelete = 0;
};
