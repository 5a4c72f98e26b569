// IBizWindow: the interface of every hosted window of a layout (the window entities that plug-in
// modules create). Slot order is the contract between the modules.
#pragma once

#include "platform/wintypes.h"

class IMainWnd;
class ILayoutPanel;
class IMxParam;

class IBizWindow {
public:
    // 0: the window handle.
    virtual HWND GetHwnd() = 0;
    // 1: stores the main window service, the holding layout panel and the window's parameters,
    // then runs the window's initialise hook and answers its result.
    virtual int SetBizContext(IMainWnd* mainWnd, ILayoutPanel* panel, IMxParam* param) = 0;
    // 2: the layout panel stored by SetBizContext (null before).
    virtual ILayoutPanel* GetBizOwner() = 0;

protected:
    ~IBizWindow() = default;
};
