#include "AutoPushInfoCenter.h"

#include "InfoWnd.h"
#include "SundryServices.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"

namespace tools {

CAutoPushInfoCenter::~CAutoPushInfoCenter()
{
    // Every window still up goes with the centre, the one shown and those asked to close: each
    // tells the centre when it is destroyed, which must not come after the centre is gone.
    std::vector<CInfoWnd*> windows = m_closing;
    if (m_current)
        windows.push_back(m_current);
    for (CInfoWnd* window : windows)
        if (::IsWindow(window->GetSafeHwnd()))
            window->DestroyWindow(); // the window frees itself and is forgotten
    m_current = nullptr;
    m_closing.clear();
}

void CAutoPushInfoCenter::AttachMainWindowOnce(HWND mainFrame)
{
    if (m_attachTried)
        return;
    m_attachTried = true;
    m_mainWindow = mainFrame;
}

void CAutoPushInfoCenter::Forget(CInfoWnd* window)
{
    if (m_current == window)
        m_current = nullptr;
    std::erase(m_closing, window);
}

CInfoWnd* CAutoPushInfoCenter::NewWindow()
{
    if (m_current && ::IsWindow(m_current->GetSafeHwnd())) {
        m_closing.push_back(m_current);
        m_current->PostMessage(WM_CLOSE);
    }
    m_current = new CInfoWnd(this);
    return m_current;
}

void CAutoPushInfoCenter::ShowMessageItem(common::MessageItem item)
{
    CInfoWnd* window = NewWindow();
    window->SetTexts(std::string(item.columnId == 15 ? "盯盘消息：" : "系统消息：") + item.title, item.content);
    CWnd* parent = m_mainWindow && ::IsWindow(m_mainWindow) ? CWnd::FromHandle(m_mainWindow) : nullptr;
    window->SetReference(parent ? parent : CWnd::FromHandle(::GetDesktopWindow()));
    if (!window->CreateInfo(CRect(0, 0, 300, 180), parent)) {
        MXLOG_ERROR(logger(), "信息窗口未能创建");
        delete window;
        m_current = nullptr;
        return;
    }
    window->PlaceAndShow();
}

void CAutoPushInfoCenter::AnnounceNews(const std::string& title, const std::string& content)
{
    auto blank = [](const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; };
    if (blank(title) && blank(content))
        return;
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    CLinkageParam record(kPushedNewsLinkage);
    record.AddParam("news_title", title);
    record.AddParam("news_content", content);
    main->SendLinkage(kPushedNewsLinkage, &record, 0, 0);
}

void CAutoPushInfoCenter::ShowMessage(const char* json, int kind)
{
    CInfoWnd* window = NewWindow();
    // The push road has logged the text once already (at the info level).
    MXLOG_AT(logger(), journaler::LOG_DEBUG, "InitParamFromJson------pszJson:%s", json ? json : "");
    std::string content;
    window->InitParamFromJson(json, content);
    AnnounceNews(window->Title(), content);
    if (!CInfoWnd::PendingPageAddress().empty()) {
        // A message that carries a page address shows no window.
        CInfoWnd::PendingPageAddress().clear();
        delete window;
        m_current = nullptr;
        return;
    }
    window->SetReference(CWnd::FromHandle(::GetDesktopWindow()));
    const CRect rect(0, 0, 300, kind == 10007 ? 500 : 180);
    if (!window->CreateInfo(rect, nullptr)) {
        MXLOG_ERROR(logger(), "信息窗口未能创建");
        delete window;
        m_current = nullptr;
        return;
    }
    window->ShowWithSound(m_shown);
    ++m_shown;
}

} // namespace tools
