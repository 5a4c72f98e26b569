// CMxMenuMng: the module's service object. It answers "ZelMenuBar.ToolBar" (IToolBar) and
// "ZelMenuBar.MenuBar" (IMenuBar) about the band it made for "WndMenuFrame"; while there is no
// band (none made yet, or its window is gone) every operation answers 0 and does nothing.
#pragma once

#include "host/IMenuBar.h"
#include "host/IToolBar.h"
#include "platform/wintypes.h"

namespace topstrip {

class CDlgMenuFrame;
class CDlgMenuBar;

class CMxMenuMng : public IToolBar, public IMenuBar {
public:
    CMxMenuMng();
    virtual ~CMxMenuMng();

    // The module's one manager (null before the module starts and after it ends).
    static CMxMenuMng* Instance();

    // The band for "WndMenuFrame": made on the first call, its window under the parent.
    CDlgMenuFrame* MenuFrame(HWND parent);
    CDlgMenuFrame* Frame() const { return m_frame; }

    // The module's own commands ("ZelMenuBar.ToolBar", "ZelMenuBar.AutoToolBar",
    // "ZelMenuBar.StatusBar").
    void OnMenuMessage(const char* command);

    // ---- IToolBar ----
    int SetButtonState(const std::string& name, int state) override;
    int IsToolBarReady(int ignored) override;
    void HideToolBar() override;
    void ShowToolBar() override;
    int IsToolBarShown() override;
    void MarkButton(const std::string& name) override;
    void WaitToolBarPaint() override;
    int IsAutoHide() override;

    // ---- IMenuBar ----
    int SetMenuCheck(const std::string& command, int check, const std::string& extra) override;
    int GetMenuCheck(const std::string& command, const std::string& extra) override;
    int SwitchTopButtonPair(int value) override;

private:
    bool FrameAlive() const;
    CDlgMenuBar* Bar() const;

    CDlgMenuFrame* m_frame = nullptr;
};

} // namespace topstrip
