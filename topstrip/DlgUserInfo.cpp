/*
 * Keeps a user's name and head picture current from a web service and paints them in a child
 * panel. OnInitDialog and the refresh timer call QueueRequest, which hands RunRequest to the
 * thread pool; that run stores the record first and the picture second, and posts a repaint
 * message after each. The pool reaches the panel through the OwnerLink, which OnDestroy and the
 * destructor stop. m_lock guards the record and the head picture between the pool and the painting
 * thread, while m_doneMutex guards just the count of ended requests.
 */
#include "DlgUserInfo.h"

#include <chrono>
#include <filesystem>

#include "ChildTemplate.h"
#include "TopstripServices.h"
#include "chartbase/DrawGraph.h"
#include "common/HttpHelper.h"
#include "common/LinkageParam.h"
#include "common/ThreadPool.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "platform/dialogtemplate.h"

namespace topstrip {
namespace {

std::function<std::string()>& urlSource()
{
    static std::function<std::string()> source;
    return source;
}

std::string userInfoUrl()
{
    // A source that has been set replaces the configured address altogether, even when it returns
    // an empty string; RunRequest then logs the failure and sends nothing.
    if (urlSource())
        return urlSource()();
    IMxInterfaceMng* config = configuration();
    IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr;
    return system ? system->GetUserInfoUrl() : std::string();
}

const platform::DialogTemplate& panelTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate made = ChildTemplate(CDlgUserInfo::kTemplateId, WS_CHILD);
        platform::DialogItemTemplate name;
        name.id = CDlgUserInfo::kNameControl;
        name.className = "Static";
        name.text = "text";
        name.x = 11;
        name.y = 70;
        name.cx = 87;
        name.cy = 18;
        name.style = SS_CENTER;
        made.items.push_back(name);
        return made;
    }();
    return t;
}

bool webAddress(const std::string& address)
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is case-sensitive.
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

const char* kRequestFunction = "CDlgUserInfo::SendUserInfoReq";
const char* kParseFunction = "CDlgUserInfo::parseLeftUserInfo";

} // namespace

// Takes effect with the next queued request; an empty function brings the configured address back.
void CDlgUserInfo::SetUserInfoUrlSource(std::function<std::string()> source) { urlSource() = std::move(source); }

CDlgUserInfo::CDlgUserInfo() : CDialog(kTemplateId, nullptr) {}

CDlgUserInfo::~CDlgUserInfo()
{
    if (m_link)
        m_link->Stop();
}

BOOL CDlgUserInfo::CreatePanel(CWnd* parent) { return CreateIndirect(panelTemplate(), parent); }

BOOL CDlgUserInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The background needs no lock: it is loaded before the first request is queued, and the pool
    // code never touches it.
    m_background.LoadFile(toolBarPicture("tool_bar_background.png"));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // This is the file RunRequest writes, so the picture of an earlier run shows until a new
        // one arrives.
        m_head.LoadFile(toolBarPicture("lt_home_head.png"));
    }
    // Hidden until OnPaint has a name to show, so the template's filler text is never seen.
    if (CWnd* name = GetDlgItem(kNameControl))
        name->ShowWindow(SW_HIDE);
    // Must exist before QueueRequest, which copies it into the task.
    m_link = std::make_shared<OwnerLink<CDlgUserInfo>>(this);
    QueueRequest();
    SetTimer(kRefreshTimer, kRefreshMs, nullptr);
    return TRUE;
}

void CDlgUserInfo::QueueRequest()
{
    auto link = m_link;
    const std::string url = userInfoUrl();
    // A task the pool refuses never reaches RunRequest, so it is counted as ended here; otherwise
    // WaitForRequests would sit out its timeout.
    if (!CThreadPool::instance()->addTask([link, url] { RunRequest(link, url); }))
        RequestEnded();
}

void CDlgUserInfo::RequestEnded()
{
    {
        std::lock_guard<std::mutex> guard(m_doneMutex);
        ++m_requestsDone;
    }
    m_doneSignal.notify_all();
}

// The count runs from the panel's creation and is never reset: 2 means the first two requests, and
// the call returns at once if they have already ended.
bool CDlgUserInfo::WaitForRequests(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_doneMutex);
    return m_doneSignal.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                 [this, count] { return m_requestsDone >= count; });
}

void CDlgUserInfo::RunRequest(std::shared_ptr<OwnerLink<CDlgUserInfo>> link, const std::string& url)
{
    // The destructor counts the run as ended on every return path. Being the first local declared,
    // it is destroyed last, after the results have been stored and the repaints posted.
    struct Ended {
        std::shared_ptr<OwnerLink<CDlgUserInfo>>& link;
        ~Ended() { link->With([](CDlgUserInfo& panel) { panel.RequestEnded(); }); }
    } ended{link};
    std::string answer;
    HttpHelper::Request request;
    request.userService = url; // the service acts for the logged-in user
    // Points into the link, which this run's shared pointer keeps alive even if the panel goes
    // away meanwhile.
    request.stop = &link->Stopped();
    if (url.empty() || !HttpHelper::getInstance()->post(url, "", answer, request)) {
        MXLOG_ERROR(logger(), "%s: get user info error:%s", kRequestFunction, url.c_str());
        return;
    }
    UserRecord record;
    // The answer is applied to a copy of the current record, so an answer that is refused leaves
    // the panel's own record as it was.
    if (!link->With([&record](CDlgUserInfo& panel) { record = panel.Record(); }))
        return;
    std::string problem;
    if (ApplyUserAnswer(answer, record, problem) != UserAnswer::kApplied) {
        MXLOG_ERROR(logger(), "%s: %s", kParseFunction, problem.c_str());
        return;
    }
    // Stored before the picture is fetched, so the name appears even if the picture fails. The
    // message is posted after m_lock is released and does not wait for the painting, which needs
    // that lock.
    link->With([&record](CDlgUserInfo& panel) {
        {
            std::lock_guard<std::mutex> guard(panel.m_lock);
            panel.m_record = record;
        }
        if (panel.m_hWnd)
            ::PostMessage(panel.m_hWnd, kRepaintMessage, 0, 0);
    });
    // The head picture: over the web only, bounded while it arrives, decoded before it is kept.
    const std::string& address = record.headPicture;
    std::string bytes;
    HttpHelper::Request pictureRequest;
    pictureRequest.bodyLimit = kHeadPictureLimit;
    pictureRequest.stop = &link->Stopped();
    platform::CImage head;
    // The order matters: the address is checked before anything is sent, and the bytes are decoded
    // only after a complete download.
    if (!webAddress(address) || !HttpHelper::getInstance()->get(address, bytes, pictureRequest) ||
        !head.LoadMemory(bytes.data(), bytes.size())) {
        MXLOG_ERROR(logger(), "%s: URLDownloadToFile ERROR", kRequestFunction);
        return;
    }
    const std::string target = toolBarPicture("lt_home_head.png");
    const std::string partial = target + ".part";
    std::error_code error;
    // Saving comes before the move below, which empties the local picture.
    if (!head.SavePng(partial) || (std::filesystem::rename(partial, target, error), error))
        std::filesystem::remove(partial, error); // shown all the same; only the next start lacks it
    link->With([&head](CDlgUserInfo& panel) {
        {
            std::lock_guard<std::mutex> guard(panel.m_lock);
            panel.m_head = std::move(head);
        }
        if (panel.m_hWnd)
            ::PostMessage(panel.m_hWnd, kRepaintMessage, 0, 0);
    });
}

UserRecord CDlgUserInfo::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

bool CDlgUserInfo::HasHeadPicture() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_head.IsValid();
}

SIZE CDlgUserInfo::HeadPictureSize() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_head.IsValid() ? SIZE{m_head.Width(), m_head.Height()} : SIZE{0, 0};
}

LRESULT CDlgUserInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRepaintMessage) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Draws into a memory bitmap and copies it over in one step, so no half-drawn state shows.
// BeginPaint and EndPaint run even for an empty client area, since otherwise the window would stay
// marked for painting.
void CDlgUserInfo::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(&client);
    if (client.right > 0 && client.bottom > 0) {
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT margins{2, 2, 2, 2};
        if (m_background.IsValid()) {
            RECT target = client;
            CDrawGraph::DrawExtrudeBitmap(memory, &m_background, target, margins);
        } else {
            HBRUSH brush = ::CreateSolidBrush(RGB(30, 32, 38));
            ::FillRect(memory, &client, brush);
            ::DeleteObject(brush);
        }
        // The name is copied out so that the label is changed after m_lock is released:
        // SetWindowText sends messages synchronously, and the mutex is not recursive.
        std::string name;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_head.IsValid()) {
                // A square of 108 by 108 pixels: 133 - 25 across and 113 - 5 down.
                RECT head{25, 5, 133, 113};
                CDrawGraph::DrawExtrudeBitmap(memory, &m_head, head, margins);
            }
            name = m_record.name;
        }
        ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::DeleteObject(bitmap);
        if (CWnd* control = name.empty() ? nullptr : GetDlgItem(kNameControl)) {
            control->SetWindowText(name.c_str());
            control->ShowWindow(SW_SHOW);
        }
    }
    ::EndPaint(m_hWnd, &paint);
}

HBRUSH CDlgUserInfo::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (control && control->GetDlgCtrlID() == kNameControl) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
        // No background is filled behind the label, so the panel's picture shows through. A stock
        // brush must not be deleted.
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

void CDlgUserInfo::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimer)
        QueueRequest();
}

void CDlgUserInfo::OnLButtonDown(UINT, CPoint)
{
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    CLinkageParam record(1004);
    record.AddParam("toolbar_id", "openQuoteBrowser");
    record.AddParam("toolbar_option", "usercenter");
    main->SendLinkage(1004, &record, 0, 0);
}

void CDlgUserInfo::OnDestroy()
{
    // Stopped first, while the panel is still whole, so that a running request is told to end
    // before the window is taken down.
    if (m_link)
        m_link->Stop();
    KillTimer(kRefreshTimer);
    CDialog::OnDestroy();
}

} // namespace topstrip
