// ILayoutWindow: the layout view of a page container, and ILayoutPanel: the layout pane view that
// holds one hosted window. Slot orders are contracts between the main program and the modules.
#pragma once

#include <string>

#include "platform/wintypes.h"

class IBizWindow;
class CLinkageParam;
class ILayoutWindow;

class ILayoutPanel {
public:
    // 0: the layout window of the page that holds this pane (null when none).
    virtual ILayoutWindow* GetLayoutWindow() = 0;
    // 1: brings the tab of the hosted window to the front.
    virtual int ActivateWindow(IBizWindow* window) = 0;
    // 2: hides or shows again this pane in its splitter.
    virtual void TogglePane() = 0;

protected:
    ~ILayoutPanel() = default;
};

class ILayoutWindow {
public:
    // 0: opens a layout by target ("." this view, or the caption of a nested layout window).
    virtual int OpenLayout(const std::string& target, const std::string& layoutName,
                           const std::string& owner, int show, int extra) = 0;
    // 1: resizes the docking pane that holds the page; 0 elsewhere.
    virtual int ResizeHost(int cx, int cy) = 0;
    // 2, 3: the main program's linkage manager.
    virtual int AddLinkageListener(int msgId, IBizWindow* listener) = 0;
    virtual int RemoveLinkageListener(int msgId, IBizWindow* listener) = 0;
    // 4: the key ("[owner]layout") of the layout that holds the window; "" when none. Hosted
    // windows stamp their linkage records with it, and the router filters owners by it.
    virtual std::string GetLayoutKeyOf(IBizWindow* window) = 0;
    // 5: dispatches a linkage record through the main program's linkage manager.
    virtual int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) = 0;
    // 6, 7: the main program's hot key manager.
    virtual int RegisterHotKey(int kind, int first, int second, IBizWindow* window) = 0;
    virtual int UnregisterHotKey(int first, int second, IBizWindow* window) = 0;
    // 8: the control id of the view's container window.
    virtual int GetHostId() = 0;
    // 9: sets the title of the pop-up window that holds the page; 0 elsewhere.
    virtual int SetHostCaption(const std::string& caption) = 0;

protected:
    ~ILayoutWindow() = default;
};
