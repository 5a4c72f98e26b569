#include "StartupDialogs.h"

#include <algorithm>
#include <filesystem>

#include "HostLog.h"
#include "VersionCheck.h"
#include "platform/dialogtemplate.h"
#include "platform/web.h"
#include "platform/sys/FileSystem.h"
#include "util/AppFolder.h"

namespace {

const platform::DialogTemplate& waitingTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 32778;
        d.style = WS_POPUP;
        // Shown from its own thread while the main thread loads the modules: it never takes
        // the activation, which would need an answer from the busy main thread.
        d.exStyle = WS_EX_NOACTIVATE;
        d.cx = 320;
        d.cy = 200;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        return d;
    }();
    return t;
}

const platform::DialogTemplate& advertisingTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 334;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d.cx = 316;
        d.cy = 183;
        d.caption = "广告";
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        return d;
    }();
    return t;
}

constexpr COLORREF kPageGrey = RGB(240, 240, 240);

} // namespace

// ---- slideshow ----

CDlgNewWaitingAd::CDlgNewWaitingAd(CWnd* parent, std::string folder)
{
    m_pParentWnd = parent;
    if (folder.empty())
        folder = GetAppDir() + "img";
    std::error_code error;
    std::filesystem::path path = platform::sys::toFsPath(folder);
    if (!std::filesystem::is_directory(path, error))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".png")
            files.push_back(entry.path());
    // The listing order of a folder is not defined here: the pictures go by name.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto picture = std::make_unique<platform::CImage>();
        if (picture->LoadFile(platform::sys::fromFsPath(file), platform::ImageFormat::Png))
            m_pictures.push_back(std::move(picture));
    }
}

CDlgNewWaitingAd::~CDlgNewWaitingAd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

INT_PTR CDlgNewWaitingAd::DoModal()
{
    // The slideshow runs on a worker thread of its own, without owner and without taking the
    // activation: both would need answers from the main thread, which is busy loading the
    // modules (and then waits for this thread).
    if (!CreateIndirect(waitingTemplate(), nullptr))
        return -1;
    HWND window = m_hWnd;
    m_ended = false;
    m_result = -1;
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    while (!m_ended && ::IsWindow(window) && ::GetMessage(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessage(&message);
    }
    if (::IsWindow(window))
        DestroyWindow();
    return m_result;
}

BOOL CDlgNewWaitingAd::CreateShown()
{
    if (!CreateIndirect(waitingTemplate(), m_pParentWnd))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CDlgNewWaitingAd::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_icon) {
        ::SendMessage(m_hWnd, WM_SETICON, 1 /* big */, LPARAM(m_icon));
        ::SendMessage(m_hWnd, WM_SETICON, 0 /* small */, LPARAM(m_icon));
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 700, 428, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();
    m_timer = SetTimer(kTimerId, 1000);
    m_window = m_hWnd;
    if (!m_running) // stopped before the window was up
        ::PostMessage(m_hWnd, WM_TIMER, kTimerId, 0);
    return TRUE;
}

void CDlgNewWaitingAd::Stop()
{
    m_running = false;
    if (HWND window = m_window.load())
        ::PostMessage(window, WM_TIMER, kTimerId, 0);
}

void CDlgNewWaitingAd::OnDestroy()
{
    m_window = nullptr;
    CDialog::OnDestroy();
}

void CDlgNewWaitingAd::OnTimer(UINT_PTR id)
{
    if (!m_running) {
        KillTimer(kTimerId);
        m_result = kEndedByHost;
        m_ended = true;
        return;
    }
    if (id == kTimerId && !m_pictures.empty()) {
        m_current = (m_current + 1) % int(m_pictures.size());
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

BOOL CDlgNewWaitingAd::OnEraseBkgnd(CDC* dc)
{
    if (m_current >= int(m_pictures.size()))
        return CDialog::OnEraseBkgnd(dc);
    return TRUE;
}

void CDlgNewWaitingAd::OnPaint()
{
    CPaintDC dc(this);
    if (m_current >= int(m_pictures.size()))
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_pictures[size_t(m_current)]->Draw(dc.GetSafeHdc(), client);
}

// ---- advertising page ----

CDlgAdvertising::CDlgAdvertising(CWnd* parent) { m_pParentWnd = parent; }

CDlgAdvertising::~CDlgAdvertising()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CDlgAdvertising::IsWebAddress(const std::string& url) { return host::isHttpAddress(url); }

BOOL CDlgAdvertising::CreateAndShow(const std::string& url)
{
    if (!CreateIndirect(advertisingTemplate(), nullptr))
        return FALSE;
    m_strUrl = url;
    Navigate(m_strUrl);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
    ::ShowWindow(m_hWnd, SW_SHOW);
    CenterWindow();
    return TRUE;
}

BOOL CDlgAdvertising::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The page fills the client area, over the built-in grey page; without a running browser
    // (headless, or no engine) the built-in page stays.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFF000000 | kPageGrey;
    m_page = platform::web::PageView::create(m_hWnd, client, std::make_shared<platform::web::PageClient>(), options);
    if (!m_strUrl.empty())
        Navigate(m_strUrl);
    return TRUE;
}

LRESULT CDlgAdvertising::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && m_page) {
        ::MoveWindow(m_page->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        ::ShowWindow(m_page->window(), SW_SHOW);
    } else if (message == WM_SHOWWINDOW && wParam && m_page) {
        // The host's hook skins the window as it first shows, and the skin's borders change
        // the client area without a new size: the page is fitted to the client again.
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        ::MoveWindow(m_page->window(), 0, 0, client.right, client.bottom, TRUE);
    }
    else if (message == WM_DESTROY)
        m_page = nullptr; // the page goes with its window
    return result;
}

void CDlgAdvertising::Navigate(const std::string& url)
{
    if (url.empty())
        return;
    if (!IsWebAddress(url)) {
        host::hostLog(host::LOG_LEVEL_ERROR, "CDlgAdvertising", "not a web address, not shown: " + url);
        return;
    }
    m_navigated = url;
    if (m_page) {
        m_page->load(url);
        return;
    }
    // Without an embedded browser the built-in page stays; the address is only recorded.
    host::hostLog(host::LOG_LEVEL_INFO, "CDlgAdvertising", "advertising page (built-in page shown): " + url);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CDlgAdvertising::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kPageGrey);
    return TRUE;
}
