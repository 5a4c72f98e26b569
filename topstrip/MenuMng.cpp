/*
 * Receives commands and service calls and passes them to the band window, which it builds on
 * demand. Calls about the band are gated by FrameAlive(), or by Bar(), which builds on it and also
 * wants the menu bar's own window. The band controls its own lifetime and clears m_frame through
 * onGone, so the pointer is tested afresh on each call. Only the status-bar command goes to the
 * main window instead.
 */
#include "MenuMng.h"

#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "DlgToolBarEx.h"
#include "TopstripServices.h"
#include "host/IMainWnd.h"

namespace topstrip {
namespace {
// Set by the first manager constructed and cleared only by that same one; a further manager
// neither replaces nor clears it.
CMxMenuMng* g_manager = nullptr;
}

CMxMenuMng::CMxMenuMng()
{
    if (!g_manager)
        g_manager = this;
}

CMxMenuMng::~CMxMenuMng()
{
    // The onGone lambda holds this manager's address; left in place it would write to m_frame
    // after the manager is destroyed.
    if (m_frame)
        m_frame->onGone = nullptr; // the band outlives the manager only at shut-down
    if (g_manager == this)
        g_manager = nullptr;
}

CMxMenuMng* CMxMenuMng::Instance() { return g_manager; }

// The parent matters only while the window is being made; later calls get the existing band
// whatever parent they pass. When CreateFrame fails the answer is null, but m_frame is not cleared
// here, so the next call tries the same object again unless onGone has run.
CDlgMenuFrame* CMxMenuMng::MenuFrame(HWND parent)
{
    if (!m_frame) {
        m_frame = new CDlgMenuFrame;
        // The band deletes itself with its window; the manager forgets it then, so a later
        // request builds a new one.
        m_frame->onGone = [this] { m_frame = nullptr; };
    }
    if (!m_frame->m_hWnd && !m_frame->CreateFrame(parent)) {
        MXLOG_ERROR(logger(), "the menu band window could not be made");
        return nullptr;
    }
    return m_frame;
}

// A non-zero handle alone does not prove the window still exists, so the system is asked last.
bool CMxMenuMng::FrameAlive() const { return m_frame && m_frame->m_hWnd && ::IsWindow(m_frame->m_hWnd); }

// Null also when the band lives but its menu bar has no window yet.
CDlgMenuBar* CMxMenuMng::Bar() const
{
    CDlgMenuBar* bar = FrameAlive() ? m_frame->MenuBar() : nullptr;
    return bar && bar->m_hWnd ? bar : nullptr;
}

void CMxMenuMng::OnMenuMessage(const char* command)
{
    if (!command)
        return;
    // The plug-in manager hands the command without the module id; the joined form
    // ("ZelMenuBar.ToolBar") is taken as well.
    std::string text = command;
    // rfind from position 0 can match only at the start, so this is a prefix test: "ToolBar" gains
    // the prefix, the joined form passes unchanged.
    if (text.rfind("ZelMenuBar.", 0) != 0)
        text = "ZelMenuBar." + text;
    if (text == "ZelMenuBar.ToolBar") {
        // With auto-hide on, this command does nothing.
        if (FrameAlive() && !m_frame->IsAutoHide()) {
            if (IsToolBarShown())
                HideToolBar();
            else
                ShowToolBar();
        }
    } else if (text == "ZelMenuBar.AutoToolBar") {
        if (FrameAlive())
            m_frame->ToggleAutoHide();
    } else if (text == "ZelMenuBar.StatusBar") {
        if (IMainWnd* main = mainWindow()) {
            const bool shown = main->IsPanelVisible("status_bar", "public_owner") != 0;
            main->ShowPanel("status_bar", shown ? 3 : 1, "public_owner");
        }
    }
}

int CMxMenuMng::SetButtonState(const std::string&, int) { return IsToolBarReady(0); }

int CMxMenuMng::IsToolBarReady(int) { return FrameAlive() && m_frame->ToolBarWindow() ? 1 : 0; }

void CMxMenuMng::HideToolBar()
{
    if (FrameAlive())
        m_frame->SetToolBarShown(0);
}

void CMxMenuMng::ShowToolBar()
{
    if (FrameAlive())
        m_frame->SetToolBarShown(5);
}

int CMxMenuMng::IsToolBarShown() { return FrameAlive() ? m_frame->IsToolBarShown() : 0; }

void CMxMenuMng::MarkButton(const std::string& name)
{
    // The left tool bar only; the horizontal one is not marked this way.
    if (CDlgToolBarEx* left = FrameAlive() ? m_frame->LeftToolBar() : nullptr)
        left->MarkButton(name);
}

void CMxMenuMng::WaitToolBarPaint()
{
    if (!FrameAlive())
        return;
    if (CDlgToolBarEx* bar = m_frame->ToolBar())
        bar->WaitPaint();
    if (CDlgToolBarEx* left = m_frame->LeftToolBar())
        left->WaitPaint();
}

int CMxMenuMng::IsAutoHide() { return FrameAlive() ? m_frame->IsAutoHide() : 0; }

int CMxMenuMng::SetMenuCheck(const std::string& command, int check, const std::string& extra)
{
    CDlgMenuBar* bar = Bar();
    return bar ? bar->SetMenuCheck(command, check, extra) : 0;
}

int CMxMenuMng::GetMenuCheck(const std::string& command, const std::string& extra)
{
    CDlgMenuBar* bar = Bar();
    return bar ? bar->GetMenuCheck(command, extra) : 0;
}

// The answer is 0 whether or not a bar took the value, so callers learn nothing from it.
int CMxMenuMng::SwitchTopButtonPair(int value)
{
    CDlgMenuBar* bar = Bar();
    if (bar)
        bar->SwitchTopButtonPair(value);
    return 0;
}

} // namespace topstrip
