// IToolBar: the tool-bar service "ZelMenuBar.ToolBar" of the frame bars, in its slot order.
// The main frame and the page views use it.
#pragma once

#include <string>

class IToolBar {
public:
    virtual int SetButtonState(const std::string& name, int state) = 0; // 0
    virtual int IsToolBarReady(int ignored) = 0;                         // 1
    virtual void HideToolBar() = 0;                                      // 2
    virtual void ShowToolBar() = 0;                                      // 3
    virtual int IsToolBarShown() = 0;                                    // 4
    virtual void MarkButton(const std::string& name) = 0;                // 5
    // 6: the tool bar follows the frame after it moved (returns once its painting is done).
    virtual void WaitToolBarPaint() = 0;
    virtual int IsAutoHide() = 0;                                        // 7

protected:
    ~IToolBar() = default;
};
