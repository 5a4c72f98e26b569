/*
 * Runs one tool-bar window: button records become ButtonInfo objects, which are sized, laid out
 * into pages and drawn, and which get the mouse and timer input passed on to them. Sizes come
 * first, then Relayout sets the rectangles and page ranges, and painting shows just the buttons of
 * the current page. Clicks come back through OnButtonEvent, which turns the page or clears a news
 * mark. The marks are fetched by a pool task that reaches the bar through a shared link instead of
 * a bare pointer, so it may outlive the window. Lists, pages and marks are changed under the
 * recursive m_lock.
 */
#include "DlgToolBar.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>

#include "chartbase/BufferedPaint.h"
#include "ChildTemplate.h"
#include "ServerAnswer.h"
#include "TopstripServices.h"
#include "chartbase/DrawGraph.h"
#include "common/HttpHelper.h"
#include "common/ThreadPool.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "platform/dialogtemplate.h"

namespace topstrip {
namespace {

std::function<std::string()>& businessBaseSource()
{
    static std::function<std::string()> source;
    return source;
}

// A source set through SetBusinessBaseSource wins over the configuration. With neither a source
// nor a configured system the result is empty, and both users of it then send no request.
std::string businessBase()
{
    if (businessBaseSource())
        return businessBaseSource()();
    IMxInterfaceMng* config = configuration();
    IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr;
    return system ? system->GetBussMacdUrl() : std::string();
}

const platform::DialogTemplate& barTemplate()
{
    // Built on the first call and shared by the bars created after it.
    static const platform::DialogTemplate t = ChildTemplate(CDlgToolBar::kTemplateId, WS_CHILD | WS_CLIPCHILDREN);
    return t;
}

const RECT kEmpty{0, 0, 0, 0};

// Counts for the whole process, not per bar, because a task can still be running when its bar is
// gone.
std::atomic<int> g_runningMarksTasks{0};

void placeButton(ButtonInfo& button, const ToolPlace& place)
{
    button.getRectInfo().SetBtnRect(place.button);
    button.getRectInfo().SetCaptionRect(place.caption);
    button.getRectInfo().SetDropDownRect(place.dropDown);
}

// The state request "主力追踪" sends when clicked; its answer is not read.
void sendMainForceSeen(const std::string& base)
{
    if (base.empty())
        return;
    // The base is captured by value since the task runs after this call has returned. It holds
    // nothing of the bar, so the bar may be destroyed meanwhile.
    CThreadPool::instance()->addTask([base] {
        std::string reply;
        HttpHelper::getInstance()->get(base + "/hlzz/getZlzzState?zlzzType=3&zlzzState=1", reply);
    });
}

} // namespace

void CDlgToolBar::SetBusinessBaseSource(std::function<std::string()> source)
{
    businessBaseSource() = std::move(source);
}

CDlgToolBar::CDlgToolBar() : CDialog(kTemplateId, nullptr) {}

CDlgToolBar::~CDlgToolBar()
{
    if (m_link)
        m_link->Stop();
    if (m_backBuffer)
        ::DeleteObject(m_backBuffer);
}

BOOL CDlgToolBar::CreateBar(CWnd* parent) { return CreateIndirect(barTemplate(), parent); }

BOOL CDlgToolBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadBackground();
    // The link has to exist before QueueMarksTask, which does nothing without one.
    m_link = std::make_shared<OwnerLink<CDlgToolBar>>(this);
    QueueMarksTask();
    return TRUE;
}

void CDlgToolBar::QueueMarksTask()
{
    if (!m_link)
        return;
    {
        // Raised before the task is queued. Raised afterwards, it could overwrite the end of a
        // task that had already finished, and WaitForMarksTask would then run into its timeout.
        std::lock_guard<std::mutex> guard(m_taskMutex);
        m_taskRunning = true;
    }
    auto link = m_link;
    const std::string base = businessBase();
    ++g_runningMarksTasks;
    if (!CThreadPool::instance()->addTask([link, base] {
            RunMarksTask(link, base);
            --g_runningMarksTasks;
        })) {
        // The pool refused the task, so its lambda will not run: the count and the running flag
        // are taken back here instead.
        --g_runningMarksTasks;
        MarksTaskEnded();
    }
}

int CDlgToolBar::RunningMarksTasks() { return g_runningMarksTasks; }

std::map<std::string, bool> CDlgToolBar::Marks() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_marks;
}

// Makes the two requests one after the other; a failure of the first also skips the second. Each
// way out calls finish, so that a waiter in WaitForMarksTask is woken on failure too.
void CDlgToolBar::RunMarksTask(std::shared_ptr<OwnerLink<CDlgToolBar>> link, const std::string& base)
{
    // The marks change under the bar lock; the repaint is posted to the bar's own thread.
    auto finish = [&link] { link->With([](CDlgToolBar& bar) { bar.MarksTaskEnded(); }); };
    if (base.empty() || link->Stopped()) {
        finish();
        return;
    }
    std::string answer;
    if (!HttpHelper::getInstance()->post(base + "/report-analyze/checkResearcherRankingIsRemind",
                                         "{\"addType\":\"1\"}", answer, link->Stopped())) {
        finish();
        return;
    }
    const bool research = ResearchReportMark(answer);
    // A false mark can mean either no news or an error reply, so only then is the answer examined.
    // The check just feeds the log: the mark is set to false in both cases.
    if (!research) {
        const ServerCheck check = CheckServerAnswer(answer);
        if (!check.success)
            MXLOG_ERROR(logger(), "research report mark: %s", check.message.c_str());
    }
    link->With([research](CDlgToolBar& bar) { bar.SetButtonNewMsg(kResearchReport, research); });
    // Emptied so that nothing of the first reply can be read as the main-force state.
    answer.clear();
    if (!HttpHelper::getInstance()->get(base + "/hlzz/getZlzzState?zlzzType=3&zlzzState=0", answer,
                                        link->Stopped())) {
        finish();
        return;
    }
    const bool mainForce = MainForceMark(answer);
    link->With([mainForce](CDlgToolBar& bar) {
        bar.SetButtonNewMsg(kMainForce, mainForce);
        if (bar.m_hWnd)
            ::PostMessage(bar.m_hWnd, kRepaintMessage, 0, 0);
    });
    finish();
}

void CDlgToolBar::MarksTaskEnded()
{
    {
        // The flag changes under the mutex the waiter tests it with, so the wake-up cannot slip in
        // between that test and the wait.
        std::lock_guard<std::mutex> guard(m_taskMutex);
        m_taskRunning = false;
    }
    m_taskEnded.notify_all();
}

bool CDlgToolBar::WaitForMarksTask(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_taskMutex);
    // The predicate is tested before waiting: with no task pending the call returns true at once,
    // whatever the timeout.
    return m_taskEnded.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return !m_taskRunning; });
}

// Replaces all buttons and sizes them, but gives them no rectangles; Relayout must follow before
// they can be drawn in their places. The current page is kept and is brought into range by Paint.
void CDlgToolBar::SetButtons(const std::vector<CToolBarButton>& records)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_retired.clear();
    m_buttons.clear();
    m_pageButtons.clear();
    for (const CToolBarButton& record : records) {
        auto button = std::make_unique<ButtonInfo>(m_hWnd);
        button->bindOnEvent(this);
        button->setButtonInfo(record);
        // Marks are kept by name apart from the buttons, so one fetched earlier survives a rebuild
        // of the list.
        if (auto mark = m_marks.find(record.name); mark != m_marks.end())
            button->setBNewMsg(mark->second);
        m_buttons.push_back(std::move(button));
    }
    LoadBackground();
    ComputeButtonSizes();
}

// Unlike SetButtons this neither binds events, applies stored marks nor computes sizes. The caller
// has to call ComputeButtonSizes when the new list has as many buttons as the old one, since
// Relayout notices only a changed count.
void CDlgToolBar::SetButtonObjects(std::vector<std::unique_ptr<ButtonInfo>> buttons)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_retired.clear();
    m_buttons = std::move(buttons);
    m_pageButtons.clear();
}

void CDlgToolBar::ClearButtons()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_retired.clear();
    m_buttons.clear();
    m_pageButtons.clear();
}

void CDlgToolBar::LoadBackground()
{
    m_background.LoadFile(toolBarPicture(m_backgroundName.c_str()));
}

void CDlgToolBar::ComputeButtonSizes()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<ToolCell> cells;
    // Cells are built in button order, so cell i and later place i belong to m_buttons[i].
    for (const auto& button : m_buttons) {
        ToolCell cell;
        cell.group = button->getGroup();
        cell.dropDown = button->getStyle() == CToolBarButton::BTN_DROPDOWN;
        cell.image = SIZE{button->getImageWidth(), button->getImageHeight()};
        cell.dropWidth = button->getDropDownImageWidth();
        cell.captioned = !button->getCaption().empty();
        cells.push_back(cell);
    }
    m_sizes = ComputeToolSizes(cells, m_mode, m_spacing);
}

// Turns the stored sizes into rectangles and page ranges for the present client area. With no
// buttons, no window, an empty client area or a mode outside 0 to 3, it leaves the former places
// and pages as they are.
void CDlgToolBar::Relayout()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_buttons.empty() || m_mode < 0 || m_mode > 3 || !m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    if (client.right - client.left <= 0 || client.bottom - client.top <= 0)
        return;
    std::vector<ToolCell> cells;
    for (const auto& button : m_buttons) {
        ToolCell cell;
        cell.group = button->getGroup();
        cell.dropDown = button->getStyle() == CToolBarButton::BTN_DROPDOWN;
        cell.dropWidth = button->getDropDownImageWidth();
        // A separator with a caption counts as a heading; one without is a plain separator.
        cell.heading = button->getStyle() == CToolBarButton::BTN_SEPARATOR && !button->getCaption().empty();
        cells.push_back(cell);
    }
    // Compares counts only: sizes for 5 cells against 6 buttons are computed again, while 6
    // against 6 are reused even if the pictures differ.
    if (m_sizes.cells.size() != cells.size())
        ComputeButtonSizes();
    const ToolLayout layout = LayoutToolBar(cells, m_sizes, m_mode, m_spacing, client);
    for (size_t i = 0; i < m_buttons.size() && i < layout.places.size(); ++i)
        placeButton(*m_buttons[i], layout.places[i]);
    m_pages = layout.pages;
}

// Returns the first match, or -1. The index holds only as long as the list is unchanged, so a
// caller that goes on to use it needs the bar lock around both steps.
int CDlgToolBar::FindButtonById(const std::string& id) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->getID() == id)
            return int(i);
    return -1;
}

void CDlgToolBar::SetButtonNewMsg(const std::string& name, bool on)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Stored even when no button has this name yet; SetButtons applies it later.
    m_marks[name] = on;
    for (const auto& button : m_buttons)
        if (button->getName() == name) {
            button->setBNewMsg(on);
            return;
        }
}

void CDlgToolBar::MarkButton(const std::string& name)
{
    SetButtonNewMsg(name, true);
    RepaintNow();
}

void CDlgToolBar::RepaintNow()
{
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDlgToolBar::OnButtonEvent(ButtonInfo* button, int)
{
    if (!button)
        return;
    if (button->getAction() == "ChangePage") {
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // Page captions count from 1 and m_currentPage from 0, so caption "3" selects page 2.
            // Paint clamps the value, should the pages have become fewer.
            m_currentPage = std::atoi(button->getCaption().c_str()) - 1;
        }
        RepaintNow();
        return;
    }
    if (button->getName() == kResearchReport) {
        // Clears the stored mark as well, or the next SetButtons would bring it back.
        // SetButtonNewMsg reaches just the first button of that name, so the clicked one is also
        // cleared directly.
        SetButtonNewMsg(kResearchReport, false);
        button->setBNewMsg(false);
        RepaintNow();
        return;
    }
    if (button->getName() == kMainForce) {
        sendMainForceSeen(businessBase());
        SetButtonNewMsg(kMainForce, false);
        button->setBNewMsg(false);
        RepaintNow();
    }
}

void CDlgToolBar::OnRollingImagesChanged()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        if ((*it)->IsRollingImageButton() && (*it)->IsRollingImagesEmpty()) {
            // The notifying button may be this very one: it is freed later, not now.
            m_retired.push_back(std::move(*it));
            // Erasing invalidates the iterator, so the loop ends here and one call removes at most
            // one button. The sizes are computed again to stay in step with the shorter list.
            m_buttons.erase(it);
            ComputeButtonSizes();
            return;
        }
}

LRESULT CDlgToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRepaintMessage) {
        RepaintNow();
        return 0;
    }
    // The message is consumed only if ButtonInfo reports it handled; otherwise it goes on to the
    // dialog.
    if (message == ButtonInfo::kBannersReadyMessage && ButtonInfo::OnOwnerMessage(message, wParam, lParam))
        return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgToolBar::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    bool any = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        any = !m_buttons.empty();
    }
    if (any)
        Relayout();
}

void CDlgToolBar::OnPaint()
{
    // The back buffer and its size are members so that they last from one paint to the next; the
    // destructor frees the bitmap.
    PaintBuffered(m_hWnd, m_backBuffer, m_backBufferSize, [this](HDC dc, const RECT& client) { Paint(dc, client); });
}

void CDlgToolBar::Paint(HDC dc, const RECT& client)
{
    // Background erasing is turned off in this class, so one of the two branches has to cover the
    // whole client area. The picture is stretched with 2-pixel margins; without a valid picture a
    // dark fill takes its place.
    if (m_background.IsValid()) {
        RECT target = client;
        RECT margins{2, 2, 2, 2};
        CDrawGraph::DrawExtrudeBitmap(dc, &m_background, target, margins);
    } else {
        HBRUSH brush = ::CreateSolidBrush(RGB(30, 32, 38));
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int n = int(m_buttons.size());
    if (n > 0 && !m_pages.empty()) {
        // If page index 2 was showing and a new layout has only 2 pages, the index becomes 1.
        m_currentPage = std::clamp(m_currentPage, 0, int(m_pages.size()) - 1);
        // The ranges may be older than the list, because removing a button does not lay the bar
        // out again. With a stored last index of 9 and only 9 buttons left, last becomes 8, which
        // keeps the loop inside the list.
        const int first = std::min(m_pages[size_t(m_currentPage)].first, n - 1);
        const int last = std::min(m_pages[size_t(m_currentPage)].last, n - 1);
        for (int i = 0; i < n; ++i) {
            const bool shown = i >= first && i <= last;
            // Buttons of other pages keep the rectangles Relayout gave them, so they are switched
            // off here as well as left undrawn.
            m_buttons[size_t(i)]->setUnitEnable(shown);
            if (shown)
                m_buttons[size_t(i)]->draw(dc);
        }
    }
    DrawPageButtons(dc, client);
}

void CDlgToolBar::DrawPageButtons(HDC dc, const RECT& client)
{
    const int pages = int(m_pages.size());
    if (pages < 2)
        return;
    // Page buttons are made on demand and kept: going from 2 pages to 4 adds two, captioned "3"
    // and "4". Buttons beyond the places returned below get an empty rectangle.
    while (int(m_pageButtons.size()) < pages) {
        CToolBarButton d;
        d.style = CToolBarButton::BTN_PLAIN;
        d.caption = std::to_string(m_pageButtons.size() + 1);
        d.action = "ChangePage";
        d.enabled = 1;
        d.img = "btn_page_normal.png";
        d.imgOver = "btn_page_over.png";
        d.imgDown = "btn_page_down.png";
        d.imgDisable = "btn_page_disable.png";
        auto button = std::make_unique<ButtonInfo>(m_hWnd);
        button->bindOnEvent(this);
        button->setButtonInfo(d);
        m_pageButtons.push_back(std::move(button));
    }
    const SIZE image{m_pageButtons[0]->getImageWidth(), m_pageButtons[0]->getImageHeight()};
    const std::vector<RECT> places = LayoutPageButtons(m_mode, client, image, pages);
    for (size_t i = 0; i < m_pageButtons.size(); ++i) {
        const RECT r = i < places.size() ? places[i] : kEmpty;
        m_pageButtons[i]->getRectInfo().SetBtnRect(r);
        m_pageButtons[i]->getRectInfo().SetCaptionRect(r);
        m_pageButtons[i]->draw(dc);
    }
}

void CDlgToolBar::OnMouseMove(UINT, CPoint point)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // From the menu bar onto a dropped-down tool bar: the menu bar's leave must not lift it.
    if (m_menuBarWindow && ::IsWindow(m_menuBarWindow))
        ::KillTimer(m_menuBarWindow, kLeaveTimer);
    const POINT at{point.x, point.y};
    for (const auto& button : m_buttons)
        button->onSelect(at);
    for (const auto& button : m_pageButtons)
        button->onSelect(at);
    // Windows drops a tracking request once it has reported the leave, so it is renewed on moves.
    // None is made while a button is held down.
    if (m_released) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        ::TrackMouseEvent(&track);
    }
}

void CDlgToolBar::OnLButtonDown(UINT, CPoint point)
{
    std::lock_guard<std::mutex> click(m_clickLock);
    // Marks a press as begun on this bar; OnLButtonUp ignores a release without one.
    m_released = false;
    const POINT at{point.x, point.y};
    for (const auto& button : m_buttons)
        button->onLButtonDown(at);
    for (const auto& button : m_pageButtons)
        button->onLButtonDown(at);
}

void CDlgToolBar::OnLButtonUp(UINT, CPoint point)
{
    std::lock_guard<std::mutex> click(m_clickLock);
    if (m_released)
        return;
    const POINT at{point.x, point.y};
    // A button's action may change the lists (a page change, a rebuild): walk copies of the
    // pointers taken now, and only those still listed.
    std::vector<ButtonInfo*> all;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (const auto& button : m_buttons)
            all.push_back(button.get());
        for (const auto& button : m_pageButtons)
            all.push_back(button.get());
    }
    for (ButtonInfo* button : all) {
        bool listed = false;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // The pointer is only compared until it is found in a list, because an earlier action
            // in this loop may have freed the button.
            for (const auto& list : {&m_buttons, &m_pageButtons})
                listed = listed || std::any_of(list->begin(), list->end(),
                                               [button](const auto& b) { return b.get() == button; });
        }
        // Called with m_lock released, so a long action does not hold up other threads that need
        // the bar, such as the marks task.
        if (listed)
            button->onLButtonUp(at);
    }
    m_released = true;
}

void CDlgToolBar::OnMouseLeave()
{
    // During a press the buttons keep their state; the leave timer below starts either way.
    if (m_released) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (const auto& button : m_buttons)
            button->reset();
        for (const auto& button : m_pageButtons)
            button->reset();
        RepaintNow();
    }
    m_leaveTimer = SetTimer(kLeaveTimer, 50, nullptr);
}

void CDlgToolBar::OnTimer(UINT_PTR id)
{
    if (id == kLeaveTimer) {
        if (m_frameWindow && ::IsWindow(m_frameWindow))
            ::PostMessage(m_frameWindow, kShowAutoToolBar, 0, 0);
        // Windows timers repeat, so this one is stopped after its first tick and the frame gets
        // one message per leave.
        KillTimer(kLeaveTimer);
        m_leaveTimer = 0;
        return;
    }
    // Other ids belong to the buttons, and each button is offered every one of them. kLeaveTimer's
    // id is taken above and does not reach them.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto& button : m_buttons)
        button->OnTimer(UINT(id));
    for (const auto& button : m_pageButtons)
        button->OnTimer(UINT(id));
}

void CDlgToolBar::OnDestroy()
{
    // Stopped before the lists are emptied, since a marks task works on those buttons through the
    // link. The destructor stops it again, which also covers a bar whose window was never
    // destroyed through here.
    if (m_link)
        m_link->Stop();
    if (m_leaveTimer) {
        KillTimer(kLeaveTimer);
        m_leaveTimer = 0;
    }
    {
        // The buttons were made with this window's handle, so they are freed while the window
        // still exists.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_retired.clear();
        m_buttons.clear();
        m_pageButtons.clear();
    }
    CDialog::OnDestroy();
}

} // namespace topstrip
