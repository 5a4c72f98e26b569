/*
 * Runs the status bar window: index quotes, connection state, clock, alert and keyboard buttons,
 * and the news ticker, docked or in its own frame. OnInit reads the settings, fills the index
 * lists and subscribes to their quotes. A push is matched to a column and queued under locks, then
 * a posted message makes the window turn it into measured texts, which painting only draws. Layout
 * computes the areas that painting, mouse handling and the ticker's placement share, so it has to
 * run again after its input changes. Timers drive the clock, the rolling of securities and a
 * connection check on a pool thread.
 */
#include "StatuBar.h"

#include <algorithm>
#include <cstring>

#include "DialogCommStatus.h"
#include "InfobarServices.h"
#include "chartbase/BufferedPaint.h"
#include "common/LinkageParam.h"
#include "common/QuoteDataRelay.h"
#include "common/ThreadPool.h"
#include "common/TimeHelper.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "config/IScrollNewsCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IConnectServer.h"
#include "datacenter/IRealTimeQuote.h"
#include "host/ILayoutWindow.h"
#include "host/IMainWnd.h"
#include "keyboard/IKeyboard.h"
#include "lang/ILexipack.h"
#include "platform/dialogtemplate.h"
#include "tools/IAutoPushInfoCenter.h"
#include "tools/ISundry.h"
#include "util/CodeText.h"
#include "util/TextUtil.h"

namespace infobar {
namespace {

// Built at the first call and kept until the process ends, so windows created from it later use
// the same template.
const platform::DialogTemplate& barTemplate()
{
    static const platform::DialogTemplate made = BarTemplate(CStatuBar::kTemplateId, WS_CHILD | WS_CLIPCHILDREN);
    return made;
}

// A setting no layer has reads as this.
constexpr int kAbsent = 2147483647;

// One connection check, run by the thread pool. The shared pointer keeps the probe alive when the
// bar goes before the task has run; the directory is a plain pointer that the task does not own.
class CheckServerTask : public IThreadPoolTask {
public:
    CheckServerTask(std::shared_ptr<ConnectionProbe> probe, IConnectServer* directory)
        : m_probe(std::move(probe)), m_directory(directory) {}
    void doTask() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_probe->Check(m_directory);
    }
    // Waits for a doTask in progress by taking its mutex, then returns; a running check is not cut
    // short.
    void stop() override { std::lock_guard<std::mutex> guard(m_mutex); }

private:
    std::mutex m_mutex;
    std::shared_ptr<ConnectionProbe> m_probe;
    IConnectServer* m_directory;
};

void fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point: a line from x 0 to 10 paints pixels 0 to 9, so callers can pass
// an area's right edge as it is. The old pen goes back first because a pen still selected cannot
// be deleted.
void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void text(HDC dc, const std::string& value, RECT area, UINT align, COLORREF colour, HFONT font)
{
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, colour);
    // DT_NOPREFIX prints an ampersand in a name as it stands instead of underlining the next
    // letter. DT_VCENTER takes effect only together with DT_SINGLELINE.
    DrawText(dc, value.c_str(), int(value.size()), &area, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
}

// A picture stretched over an area with its 2-pixel borders kept.
void drawFramed(HDC dc, const platform::CImage& image, const RECT& area)
{
    const int w = image.Width(), h = image.Height();
    // A picture under 5 pixels has no middle left between two 2-pixel borders, and in an area
    // under 4 pixels the borders would overlap. Such a picture is stretched as a whole.
    if (w < 5 || h < 5 || area.right - area.left < 4 || area.bottom - area.top < 4) {
        if (w > 0)
            image.Draw(dc, area);
        return;
    }
    // Both rectangles are cut into three columns and three rows: corners keep their size, edges
    // stretch one way, the middle both ways. A picture 10 wide over an area from 100 to 140 maps
    // 0-2 to 100-102, 2-8 to 102-138 and 8-10 to 138-140.
    const LONG xs[4] = {0, 2, w - 2, w}, ys[4] = {0, 2, h - 2, h};
    const LONG xd[4] = {area.left, area.left + 2, area.right - 2, area.right};
    const LONG yd[4] = {area.top, area.top + 2, area.bottom - 2, area.bottom};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            image.Draw(dc, RECT{xd[column], yd[row], xd[column + 1], yd[row + 1]},
                       RECT{xs[column], ys[row], xs[column + 1], ys[row + 1]});
}

} // namespace

void ConnectionProbe::Check(IConnectServer* directory)
{
    // Lowered while the check runs, so that the bar's check timer adds no further task during a
    // slow one.
    idle.exchange(false);
    int total = 0, connected = 0;
    ServerSet servers;
    if (directory && directory->getConnectServerList(servers, 0).success)
        for (const auto& server : servers) {
            if (!server)
                continue;
            // Empty entries are skipped before the count; counted, they would turn "all connected"
            // into "some connected".
            ++total;
            connected += server->isConnect() ? 1 : 0;
        }
    // 0 stands for no server known or none connected, 1 for some, 2 for all: 2 connected out of 3
    // give 1. The state is set before idle is raised, so whoever sees the probe idle after a check
    // finds that check's result.
    state.exchange(total == 0 || connected == 0 ? 0 : connected < total ? 1 : 2);
    idle.exchange(true);
}

std::string ConnectionTipText(const std::map<int, std::vector<common::QuoteServerInfo>>& servers)
{
    std::string text;
    for (const auto& [type, group] : servers)
        for (const common::QuoteServerInfo& info : group) {
            // The kind comes from the entry's own type, not from the map's key. Servers of the one
            // kind named below get no line in the tip.
            const std::string kind = ServerKindName(info.type);
            if (kind == "趋势转折行情服务")
                continue;
            text += kind + "-" + (info.connected.load() ? "已连接" : "已断开") + ": " + info.name + "\r\n";
        }
    return text;
}

// Services handed in are used as they are; only the null ones are filled from the global
// instances. They can still be null after that, which is why later code tests them before use.
CStatuBar::CStatuBar(StatusServices services)
    : CMxBizDialog(kTemplateId, nullptr, 1), m_services(services)
{
    ModuleStartTime() = std::time(nullptr);
    if (!m_services.quotes)
        m_services.quotes = IRealTimeQuote::instance().get();
    if (!m_services.directory)
        m_services.directory = IConnectServer::instance().get();
    if (!m_services.config)
        m_services.config = configuration();
    if (IMxInterfaceMng* config = m_services.config)
        m_system = config->GetQuoteSys();
    // Without the system section the bar shows itself.
    m_shown = m_system ? (m_system->GetStatusBarShow() == 0 ? 0 : 1) : 1;
    // Shared, because the subscription is given the relay as its receiver and may hold it longer
    // than the bar lives. The destructor clears the relay's target for that case.
    m_relay = std::make_shared<common::QuoteDataRelay>(this);
}

CStatuBar::~CStatuBar()
{
    if (ILayoutPanel* panel = GetBizOwner())
        if (ILayoutWindow* layout = panel->GetLayoutWindow()) {
            // The same three messages that OnInit registers. One registered there in addition has
            // to be taken off here too, or the layout would keep a pointer to a destroyed bar.
            layout->RemoveLinkageListener(1005, this);
            layout->RemoveLinkageListener(1004, this);
            layout->RemoveLinkageListener(tools::kPushedNewsLinkage, this);
        }
    // Has to come before the lock below: ended while holding it, the subscription would wait for a
    // push that itself waits for the lock.
    EndSubscription();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (auto& list : m_lists)
            list.clear();
    }
    m_relay->clearTarget();
    if (m_buffer)
        DeleteObject(m_buffer);
}

BOOL CStatuBar::CreateBar(HWND parent)
{
    return CreateIndirect(barTemplate(), ::IsWindow(parent) ? CWnd::FromHandle(parent) : nullptr);
}

BOOL CStatuBar::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    // A copy of the handle for the quote callback, which may run on another thread. OnDestroy
    // clears it, so later pushes post no message.
    m_window.store(m_hWnd);
    SetTimer(TIMER_CLOCK, 1000, nullptr);
    UpdateClock();
    m_newsBar = std::make_unique<CScrollNewsBar>();
    // A ticker or frame whose window cannot be created is dropped, and the bar runs on without it.
    // Code that uses either one therefore tests the pointer first.
    if (!m_newsBar->CreateBar(this, this))
        m_newsBar.reset();
    m_frame = std::make_unique<CScrollFrame>();
    if (m_frame->CreateFrame(this))
        m_frame->SetNewsBar(m_newsBar.get());
    else
        m_frame.reset();
    m_tip.CreateTip(this);
    return TRUE;
}

int CStatuBar::OnInitBizWindow() { return OnInit(); }

// Returns 1 when the bar is ready and 0 when a needed section or service is missing. After a 0,
// m_initialised stays false: the ticker stays hidden and the bar does not ask its host for a new
// height, while the clock, started in OnInitDialog, runs on.
int CStatuBar::OnInit()
{
    IMxInterfaceMng* config = m_services.config;
    if (!config)
        return 0;
    // Logs the reason and hands back 0, so that each check below can log and leave in one
    // statement.
    auto missing = [](const char* what) {
        MXLOG_ERROR(logger(), "CStatuBar::OnInit %s", what);
        return 0;
    };
    if (!(m_news = config->GetScrollNews()))
        return missing("Infobar.Dll加载IScrollNewCfg失败！");
    if (!config->GetCommunication())
        return missing("Infobar.Dll加载ICommunication失败！");
    if (!(m_colour = config->GetColor()))
        return missing("Infobar.Dll加载IMxColor失败！");
    if (!(m_font = config->GetFont()))
        return missing("Infobar.Dll加载IMxFont失败！");
    if (!config->GetShortTermWizard())
        return missing("Infobar.Dll加载IMxShortTermWizard失败! ");
    if (!serviceObject("Lexipack.CLexipack"))
        return missing("Infobar.Dll加载ILexipack失败！");
    // The tools plug-in offers the welcome page and the warning window only; without it the
    // bar runs and those two stay off.
    m_tools = static_cast<ISundry*>(serviceObject(tools::kSundryServiceId));
    if (!m_tools)
        MXLOG_ERROR(logger(), "CStatuBar::OnInit %s", "Infobar.Dll加载ISundry失败！");

    // The order matters: the settings fill the lists that the request subscribes to, and the roll
    // timer below depends on both the lists and the speed.
    ReadSettings();
    LoadLook();
    RequestRealTimeData();
    bool several = false;
    for (const auto& list : m_lists)
        several = several || list.size() > 1;
    // The speed is in seconds, so 2 gives a timer of 2000 ms. Without a column of two or more
    // securities there is nothing to roll, and a speed of 0 turns rolling off.
    if (m_scrollSpeed != 0 && several)
        SetTimer(TIMER_ROLL, UINT(m_scrollSpeed) * 1000, nullptr);
    SetTimer(TIMER_CHECK, 5000, nullptr);
    if (m_tools)
        m_tools->ShowWarningSystem(SW_HIDE);
    if (!m_shown)
        if (IMainWnd* main = MainWnd() ? MainWnd() : mainWindow())
            main->ShowPanel("status_bar", 3, "public_owner");
    KillTimer(TIMER_WELCOME);
    // Works as a one-shot: its handler kills it at the first tick.
    SetTimer(TIMER_WELCOME, 5000, nullptr);
    RegisterLinkageMsg(1005);
    RegisterLinkageMsg(1004);
    RegisterLinkageMsg(tools::kPushedNewsLinkage);
    // Raised before Layout, because PlaceNewsBar keeps the ticker hidden until this is set.
    m_initialised = true;
    Layout();
    return 1;
}

// Fills the layout input, the value switches and the index lists from the news section. It expects
// m_news to be set, which OnInit has checked, and it neither lays out nor subscribes; the caller
// does both afterwards.
void CStatuBar::ReadSettings()
{
    auto flag = [](int value) { return value != 0; };
    m_layoutInput.showIndex = m_news->GetShowIndex() != 0;
    m_layoutInput.alter = m_news->GetAlter() != 0;
    m_layoutInput.showKeyBoard = m_news->GetShowKeyBoard() != 0;
    m_switches.second = flag(m_news->GetShowTwoIndex());
    m_switches.third = flag(m_news->GetShowThirdIndex());
    m_switches.fourth = flag(m_news->GetShowFourthIndex());
    // The first column counts even without a switch of its own: with the second and fourth on and
    // the third off, the result is 3.
    m_layoutInput.shownColumns = 1 + int(m_switches.second) + int(m_switches.third) + int(m_switches.fourth);
    const int offset = m_news->GetIndexPanelLeftOffset();
    m_layoutInput.indexLeftOffset = offset == kAbsent ? 0 : offset;
    m_layoutInput.statusName = m_news->GetStatusName();
    const int speed = m_news->GetIndexScrollSpeed();
    // A missing or negative speed becomes 2 seconds. A stored 0 is kept, since it means that the
    // columns do not roll.
    m_scrollSpeed = speed == kAbsent || speed < 0 ? 2 : speed;
    // This switch, like price and change below, needs exactly 1. A value of kAbsent therefore
    // reads as off here, while the tests against 0 above would take it as on.
    m_switches.rate = m_news->GetUpDownRate() == 1;
    StatusValueFormat format;
    // The two amount settings answer whether the key exists; the switch is its value.
    m_switches.amount = m_news->GetTotal(format) ? format.value != 0 : true;
    m_switches.price = m_news->GetShowNewPrice() == 1;
    m_switches.change = m_news->GetUpDown() == 1;
    // Emptied between the two calls, so that the amount's value cannot pass for the volume's.
    format = StatusValueFormat{};
    m_switches.volume = m_news->GetTotalCount(format) ? format.value != 0 : true;
    m_layoutInput.indexWidth = m_news->GetIndexWidth();
    m_dateTimeMode = m_news->GetDateTimeMode();
    const int arrangement = m_news->GetShowScrollAlone();
    // Only 0, 1 and 2 are arrangements; other values, kAbsent among them, fall back to 2.
    m_layoutInput.newsArrangement = arrangement >= 0 && arrangement <= 2 ? arrangement : 2;
    // Without a ticker the bar is laid out as if the news were docked.
    m_layoutInput.newsFixed = !m_newsBar || m_newsBar->Fixed();
    // Held to the end of the method, because a push matches its codes against these lists and must
    // not meet them half filled.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& list : m_lists)
        list.clear();
    // The lists are already empty here, so with the indexes switched off no column has a security
    // to subscribe to or to draw.
    if (!m_layoutInput.showIndex)
        return;
    std::vector<std::string> texts[kColumnCount];
    m_news->GetFirstListCodes(texts[0]);
    m_news->GetSecondListCodes(texts[1]);
    m_news->GetThirdListCodes(texts[2]);
    m_news->GetFourthListCodes(texts[3]);
    for (int column = 0; column < kColumnCount; ++column)
        m_lists[column] = ParseIndexList(texts[column]);
}

void CStatuBar::LoadLook()
{
    auto load = [](platform::CImage& image, const char* file) { image.LoadFile(statusPicture(file)); };
    load(m_great, "commGreat.png");
    load(m_good, "commGood.png");
    load(m_fail, "commFail.png");
    load(m_alert, "alter.png");
    load(m_keyboard, "keyboard.png");
    load(m_plate, "interBackground.png");
    load(m_normal, "imageNormal.png");
    load(m_hover, "imageOver.png");
    load(m_down, "imageDown.png");
}

// Gives the fallback when the colour section or the single entry is missing, so painting also
// works before OnInit has fetched the section.
COLORREF CStatuBar::Colour(WORD id, COLORREF fallback) const
{
    ColorProperty* property = m_colour ? m_colour->GetColorProperty(id, "") : nullptr;
    return property ? property->colour : fallback;
}

// Null means that no font is set, and the drawing helpers then leave the device context's own font
// in place. The handle belongs to the property: callers select it but do not delete it.
HFONT CStatuBar::Font(WORD id) const
{
    FontProperty* property = m_font ? m_font->GetFontProperty(id, 0) : nullptr;
    return property ? property->font : nullptr;
}

// ---- subscription ----

// Called with no lock of the bar held: ending a subscription waits for a push in flight, and
// that push takes the bar's lock to match its codes.
void CStatuBar::EndSubscription()
{
    // Reading the id and marking it as none is one atomic step, so two callers cannot both end the
    // same subscription. From here on a push with the old id no longer matches and is dropped.
    const int id = m_requestId.exchange(-1);
    if (id > 0 && m_services.quotes) {
        MXLOG_DEBUG(logger(), "取消订阅id[%d]", id);
        m_services.quotes->unsubscribeRTableQuoteBatch(id);
    }
}

// Replaces the current subscription with one for the lists as they are now. It completes the
// codes, names the columns that still wait for data and collects the codes under the lock, then
// talks to the quote service after letting the lock go.
void CStatuBar::RequestRealTimeData()
{
    common::RTableQuoteSubscribe subscribe;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_layoutInput.showIndex)
            if (ICodePropertyMng* properties = ICodePropertyMng::instance())
                for (auto& list : m_lists)
                    for (common::CodeID& id : list) {
                        common::PtrCodeProperty property;
                        // The configured code is replaced in the list itself, so a later push is
                        // matched against the completed id. A code without a property is logged
                        // and stays in its list as configured.
                        if (properties->getCodeProperty(id, property).success && property)
                            id = property->codeId;
                        else
                            MXLOG_ERROR(logger(), "获取StockUserInfo失败 股票代码为%s", CodeIdToString(id).c_str());
                    }
        // After the loop above, so that the names are looked up by the completed codes.
        NameWaitingColumns();
        subscribe.codes = SubscribedCodes(m_lists);
    }
    // The old subscription ends and the new one is made outside the bar's lock (see
    // EndSubscription).
    if (m_requestId.load() > 0)
        EndSubscription();
    if (!m_services.quotes)
        return;
    const int id = m_services.quotes->generateRequestID();
    subscribe.sortOrder = 0;
    subscribe.sortField = static_cast<common::FieldType>(12);
    subscribe.pageSize = 100;
    subscribe.pageIndex = 0;
    subscribe.callBacker = m_relay;
    // Stored before the subscribe call: a push can arrive before that call returns, and the
    // callback drops rows whose id differs from this one.
    m_requestId.store(id);
    const common::Result result = m_services.quotes->subscribeRTableQuoteBatch(id, subscribe);
    if (result.success) {
        MXLOG_DEBUG(logger(), "成功订阅id[%d]", id);
        MXLOG_DEBUG(logger(), "RealTimeQuote:行情报价数据订阅已发送：RequestID[%d],CodeSize[%d]", id,
                    int(subscribe.codes.size()));
    } else {
        MXLOG_ERROR(logger(), "RealTimeQuote:行情报价数据订阅发送失败：RequestID[%d],ErrorInfo[%s]", id,
                    result.message.c_str());
        // Cleared before the id is ended, so that rows pushed for the accepted part of the batch
        // are already filtered out.
        m_requestId.store(-1);
        // The router keeps what it placed of a partly refused batch under the id until it is
        // ended: the bar shows nothing of a failed subscription, so it ends the id at once.
        m_services.quotes->unsubscribeRTableQuoteBatch(id);
    }
}

void CStatuBar::NameWaitingColumns()
{
    // A column without data shows the name of its first security, so the user sees what waits.
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    ICodePropertyMng* properties = ICodePropertyMng::instance();
    for (int column = 0; column < kColumnCount; ++column) {
        IndexRecord& record = m_records[column];
        // Direction -2 marks a record that no quote has filled yet. A column that already has data
        // keeps its texts when the bar subscribes again.
        if (record.direction != -2 || m_lists[column].empty())
            continue;
        const common::CodeID& id = m_lists[column].front();
        common::PtrCodeProperty property;
        // The short name, or the bare code when the property is missing or has no name.
        record.texts[SLOT_NAME] = properties && properties->getCodeProperty(id, property).success && property &&
                                          !property->shortName.empty()
                                      ? property->shortName
                                      : id.code;
        // Measured here because the panel's plan and the painting work with stored widths.
        record.widths[SLOT_NAME] = m_stamps.Width(dc, Font(10), record.texts[SLOT_NAME]);
    }
    ::ReleaseDC(m_hWnd, dc);
}

// Takes a push from the quote service. It touches no window content: matching rows go into the
// queue, and the posted message makes the window's own thread pick them up in TakeArrivedQuotes.
void CStatuBar::onRealTimeQuoteTable(int id, const common::Result& result, const std::vector<common::TableQuote>& rows)
{
    MXLOG_DEBUG(logger(), "收到的行情报价数据回调：RequestID[%d],Ret[%d],ErrorInfo[%s]", id, int(result.code),
                result.message.c_str());
    if (id != m_requestId.load() || !result.success) {
        MXLOG_DEBUG(logger(), "过滤无效数据：RequestID[%d],Ret[%d],ErrorInfo[%s]", id, int(result.code),
                    result.message.c_str());
        return;
    }
    bool any = false;
    {
        // First the lists' lock, then the queue's. Code that ever needs both has to take them in
        // this order, or two threads could block each other.
        std::lock_guard<std::recursive_mutex> listGuard(m_lock);
        std::lock_guard<std::mutex> guard(m_arrivedLock);
        for (const common::TableQuote& quote : rows) {
            // A negative column means that the security is in none of the lists, for example after
            // the lists have changed; the row is skipped.
            const int column = ColumnOfQuote(quote, m_lists);
            if (column < 0)
                continue;
            m_arrived.emplace_back(column, quote);
            any = true;
        }
    }
    // One message per push, however many rows matched. When the window is gone the post is left
    // out.
    if (any)
        if (HWND window = m_window.load())
            ::PostMessage(window, kQuotesArrived, 0, 0);
}

void CStatuBar::TakeArrivedQuotes()
{
    std::vector<std::pair<int, common::TableQuote>> arrived;
    {
        std::lock_guard<std::mutex> guard(m_arrivedLock);
        // The swap empties the queue while holding the lock only for a moment, so looking up names
        // and measuring texts below do not hold up a push.
        arrived.swap(m_arrived);
    }
    // Normal when pushes come quickly: the first message takes the rows of both, and the second
    // finds nothing.
    if (arrived.empty())
        return;
    HDC dc = ::GetDC(m_hWnd);
    ICodePropertyMng* properties = ICodePropertyMng::instance();
    for (const auto& [column, quote] : arrived) {
        common::PtrCodeProperty property;
        std::string name = quote.code.code;
        // Without a property the texts are made with 2 decimals and a scale of 1000. A stored
        // scale below 1 is also replaced by 1000, so FillRecordTexts does not receive 0.
        int decimals = 2;
        int64_t scale = 1000;
        if (properties && properties->getCodeProperty(quote.code, property).success && property) {
            if (!property->shortName.empty())
                name = property->shortName;
            decimals = property->priceDecimals;
            scale = property->priceScale >= 1 ? int64_t(property->priceScale) : 1000;
        }
        IndexRecord& record = m_records[column];
        FillRecordTexts(record, quote, name, decimals, scale);
        // Measured once per arrival, never while painting.
        record.widths[SLOT_NAME] = m_stamps.Width(dc, Font(10), record.texts[SLOT_NAME]);
        for (int slot = SLOT_PRICE; slot < SLOT_COUNT; ++slot)
            record.widths[slot] = m_stamps.Width(dc, Font(11), record.texts[slot]);
        // Room for the sign in front of the change, which the panel's change cell sets aside too:
        // a text 30 pixels wide is stored as 41. A flat price gets no extra width.
        if (record.direction != 0)
            record.widths[SLOT_CHANGE] += 11;
    }
    ::ReleaseDC(m_hWnd, dc);
    const RECT dirty = PanelUpdate();
    InvalidateRect(&dirty, FALSE);
}

RECT CStatuBar::PanelUpdate() const
{
    // On two lines the panel's last row is under the lower line's buttons, which are drawn over
    // it: a quote leaves them as they are.
    RECT panel = m_areas.indexPanel;
    const LONG lower = m_areas.connection.top;
    // With a panel from 0 to 40 and buttons starting at 22, only 0 to 22 is repainted. On one line
    // the buttons' top does not lie inside the panel, and the whole panel is taken.
    if (lower > panel.top && lower < panel.bottom)
        panel.bottom = lower;
    return panel;
}

// ---- layout and painting ----

void CStatuBar::Layout()
{
    if (!m_hWnd)
        return;
    // The areas are worked out from m_layoutInput alone, so a change to the input or to the
    // window's size shows only after this has run. The ticker is placed last because it needs the
    // new news area.
    GetClientRect(&m_layoutInput.client);
    m_areas = LayOutStatusBar(m_layoutInput);
    PlaceNewsBar();
}

// Puts the ticker into the window it belongs to, the floating frame or the bar, and sizes and
// shows it there. It can be called repeatedly, since the parent is changed only when it differs.
void CStatuBar::PlaceNewsBar()
{
    if (!m_newsBar || !m_newsBar->m_hWnd)
        return;
    // A ticker set to float while there is no frame window takes the docked path below.
    if (!m_newsBar->Fixed() && m_frame && m_frame->m_hWnd) {
        // Floating: the ticker fills the frame, which stays where the user left it.
        if (::GetParent(m_newsBar->m_hWnd) != m_frame->m_hWnd)
            ::SetParent(m_newsBar->m_hWnd, m_frame->m_hWnd);
        // Computed before m_frameMultiLine is updated, because FloatingFrameRect reads that field
        // as the form the frame had until now.
        const RECT place = FloatingFrameRect();
        m_frameRect = place;
        m_frameMultiLine = m_newsBar->MultiLine();
        ::SetWindowPos(m_frame->m_hWnd, HWND_TOPMOST, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, SWP_NOACTIVATE);
        RECT inside{};
        m_frame->GetClientRect(&inside);
        m_newsBar->MoveWindow(0, 0, inside.right, inside.bottom, TRUE);
        m_newsBar->ShowWindow(m_initialised ? SW_SHOW : SW_HIDE);
        m_frame->ShowWindow(m_initialised ? SW_SHOWNOACTIVATE : SW_HIDE);
        return;
    }
    if (m_frame && m_frame->m_hWnd) {
        // A visible frame may have been moved or resized by the user, so its present place is kept
        // for the next time the ticker floats. A hidden one leaves the remembered place as it is.
        if (m_frame->IsWindowVisible()) {
            RECT now{};
            m_frame->GetWindowRect(&now);
            m_frameRect = now;
        }
        m_frame->ShowWindow(SW_HIDE);
    }
    if (::GetParent(m_newsBar->m_hWnd) != m_hWnd)
        ::SetParent(m_newsBar->m_hWnd, m_hWnd);
    const RECT& news = m_areas.news;
    // No room for news in the layout, or OnInit not finished: the ticker is hidden, not squeezed
    // into an empty rectangle.
    if (!m_initialised || news.right <= news.left || news.bottom <= news.top) {
        m_newsBar->ShowWindow(SW_HIDE);
        return;
    }
    m_newsBar->MoveWindow(news.left, news.top, news.right - news.left, news.bottom - news.top, TRUE);
    m_newsBar->ShowWindow(SW_SHOW);
}

RECT CStatuBar::FloatingFrameRect() const
{
    const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    const bool multiLine = m_newsBar && m_newsBar->MultiLine();
    RECT place = m_frameRect;
    // No place remembered yet: the frame starts a quarter into the screen, at 480, 270 on a screen
    // of 1920 by 1080, with 500 pixels inside its borders. The height is still 0 here and is set
    // below.
    if (place.right <= place.left) {
        const int left = GetSystemMetrics(SM_CXSCREEN) / 4, top = GetSystemMetrics(SM_CYSCREEN) / 4;
        place = RECT{left, top, left + 500 + 2 * frameX, top};
    }
    // A one-line frame is as high as a line; a several-line one keeps the height it was given.
    if (!multiLine)
        place.bottom = place.top + 16 + 2 * frameY;
    else if (!m_frameMultiLine || place.bottom - place.top < 96)
        place.bottom = place.top + 96;
    return place;
}

void CStatuBar::NewsFormChanged()
{
    // Has to be brought up to date before Layout and StatusBarHeight, since both take the form
    // from the layout input.
    m_layoutInput.newsFixed = !m_newsBar || m_newsBar->Fixed();
    Layout();
    const int height = StatusBarHeight(m_layoutInput);
    RECT client{};
    GetClientRect(&client);
    if (m_initialised && client.bottom - client.top != height)
        if (ILayoutPanel* panel = GetBizOwner())
            if (ILayoutWindow* layout = panel->GetLayoutWindow()) {
                layout->ResizeHost(0, height);
                // The panes above move with the bar's new height: the whole window is drawn again.
                if (HWND top = ::GetAncestor(m_hWnd, GA_ROOT))
                    ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
            }
    Invalidate(FALSE);
}

void CStatuBar::DrawIndexStrip(HDC dc, const RECT& strip)
{
    fill(dc, strip, Colour(1010, RGB(30, 31, 32)));
    line(dc, strip.left, strip.bottom - 2, strip.right, strip.bottom - 2, RGB(85, 85, 85));
    line(dc, strip.left, strip.bottom - 1, strip.right, strip.bottom - 1, RGB(0, 0, 0));
    HFONT font = Font(10);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE letter{};
    GetTextExtentPoint32(dc, "A", 1, &letter);
    // Half the width of an "A" is the spacing step of the strip, at least 1: a letter 8 pixels
    // wide gives 4.
    const int unit = std::max(1, int(letter.cx) / 2);
    const COLORREF nameColour = Colour(8, RGB(255, 255, 255));
    const COLORREF rise = Colour(10, RGB(255, 0, 0)), fall = Colour(12, RGB(0, 0, 255));
    const COLORREF flat = Colour(11, RGB(122, 122, 122));
    SetBkMode(dc, TRANSPARENT);
    const int height = strip.bottom - strip.top;
    int x = strip.left + unit;
    // What does not fit whole before the strip's right edge (the frame's menu button lies
    // beyond it) is not drawn, nor anything after it.
    bool full = false;
    // Draws one value at x and moves x past it. Empty values take no room, though the caller's
    // spacing around them stays.
    auto put = [&](const std::string& value, COLORREF colour) {
        if (value.empty() || full)
            return;
        SIZE size{};
        GetTextExtentPoint32(dc, value.c_str(), int(value.size()), &size);
        if (x + size.cx > strip.right) {
            full = true;
            return;
        }
        SetTextColor(dc, colour);
        TextOut(dc, x, strip.top + (height - 2 - size.cy) / 2, value.c_str(), int(value.size()));
        x += size.cx;
    };
    // The saved state is restored at the end, so the clip set here does not stay in the caller's
    // device context.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
    for (int column = 0; column < kColumnCount && x < strip.right && !full; ++column) {
        const IndexRecord& record = m_records[column];
        if (record.direction == -2)
            continue; // no data yet
        const COLORREF valueColour = record.direction == 1 ? rise : record.direction == -1 ? fall : flat;
        put(record.texts[SLOT_NAME], nameColour);
        if (m_switches.price) {
            x += unit;
            put(record.texts[SLOT_PRICE], valueColour);
        }
        if (m_switches.change) {
            x += unit;
            if (record.direction != 0 && !full) {
                const bool up = record.direction == 1;
                HPEN pen = CreatePen(PS_SOLID, 1, up ? rise : fall);
                HGDIOBJ oldPen = SelectObject(dc, pen);
                // An arrow 4 pixels wide from an eighth of the height to the bottom.
                const int top = strip.top + height / 8, bottom = strip.bottom - 3;
                // Four columns side by side, the one at dx 2 being longest: for a rise they start
                // 3, 2, 1 and 2 pixels below the top, which forms the point. For a fall the same
                // steps are taken off at the bottom.
                for (int dx = 0; dx < 4; ++dx) {
                    MoveToEx(dc, x + dx, up ? top + std::abs(dx - 2) + 1 : top, nullptr);
                    LineTo(dc, x + dx, up ? bottom : bottom - std::abs(dx - 2) - 1);
                }
                SelectObject(dc, oldPen);
                DeleteObject(pen);
            }
            // The arrow's 4 pixels are stepped over for a flat price as well, where no arrow is
            // drawn.
            x += 4 + unit;
            put(record.texts[SLOT_CHANGE], valueColour);
            x += unit;
            put(record.texts[SLOT_RATE], valueColour);
        }
        x += unit;
        put(record.texts[SLOT_AMOUNT], nameColour);
        x += unit;
        // Leaves before the separator, so none is drawn behind a column that was cut short.
        if (full)
            break;
        line(dc, x, strip.top + 3, x, strip.bottom - 3, RGB(85, 85, 85));
        line(dc, x + 1, strip.top + 3, x + 1, strip.bottom - 3, RGB(0, 0, 0));
        x += 2 + unit;
    }
    RestoreDC(dc, saved);
    if (old)
        SelectObject(dc, old);
}

void CStatuBar::GetTipInfo(std::string& title, std::string& text, int)
{
    auto* language = static_cast<ILexipack*>(serviceObject("Lexipack.CLexipack"));
    // Without the language service the tip has an empty title but still lists the servers.
    title = language ? language->GetText(4052) : std::string();
    // Every server client the directory has, connected or not (its connected set holds only
    // the ones in use).
    std::map<int, std::vector<common::QuoteServerInfo>> servers;
    // A failed query may have filled part of the map; clearing it keeps an incomplete list out of
    // the tip.
    if (m_services.directory && !m_services.directory->getQuoteServerList(servers).success)
        servers.clear();
    text = ConnectionTipText(servers);
}

void CStatuBar::OnSize(UINT type, int cx, int cy)
{
    CMxBizDialog::OnSize(type, cx, cy);
    Layout();
    const int height = StatusBarHeight(m_layoutInput);
    // The host is asked only while the height differs. Once the bar has the right height the test
    // is false, so a size message caused by the request does not lead to another one.
    if (m_initialised && cy != height)
        if (ILayoutPanel* panel = GetBizOwner())
            if (ILayoutWindow* layout = panel->GetLayoutWindow())
                layout->ResizeHost(0, height);
    Invalidate(FALSE);
}

void CStatuBar::OnPaint()
{
    // The kept picture holds the rest: only the parts the update touches are drawn again (a
    // clock tick or a quote repaints its own area).
    RECT dirty{};
    // Asked before painting begins, because BeginPaint empties the update region.
    const bool some = ::GetUpdateRect(m_hWnd, &dirty, FALSE);
    // Noted before PaintBuffered gets m_buffer to work with. A new picture holds nothing of the
    // earlier contents, so it has to be drawn in full, as does one whose width differs from the
    // client's.
    const bool fresh = !m_buffer;
    PaintBuffered(m_hWnd, m_buffer, m_bufferSize, [&](HDC memory, const RECT& client) {
        Draw(memory, client, some && !fresh && m_bufferSize.cx == client.right ? &dirty : nullptr);
    });
}

void CStatuBar::DrawButton(HDC dc, const RECT& area, bool over, const platform::CImage& face)
{
    // m_pressed is shared by both buttons; combined with over, only the one under the pointer
    // shows the pressed picture.
    const platform::CImage& background = over ? (m_pressed ? m_down : m_hover) : m_normal;
    drawFramed(dc, background, area);
    if (face.Width() > 0) {
        // Centred: a face 16 wide in an area 30 wide starts 7 pixels in.
        const int x = area.left + (area.right - area.left - face.Width()) / 2;
        const int y = area.top + (area.bottom - area.top - face.Height()) / 2;
        face.Draw(dc, x, y);
    }
}

// Draws the bar into a memory picture, all of it when dirty is null, otherwise the parts that
// overlap the dirty rectangle.
void CStatuBar::Draw(HDC dc, const RECT& client, const RECT* dirty)
{
    const RECT all = dirty ? *dirty : client;
    // Right and bottom edges lie outside a rectangle, so two that only touch do not overlap: 0 to
    // 10 and 10 to 20 give false.
    auto touched = [&all](const RECT& area) {
        return area.left < all.right && all.left < area.right && area.top < all.bottom && all.top < area.bottom;
    };
    const COLORREF background = Colour(1010, RGB(30, 31, 32));
    fill(dc, all, background);
    SetBkMode(dc, TRANSPARENT);
    if (touched(m_areas.statusName))
        text(dc, m_layoutInput.statusName, m_areas.statusName, DT_LEFT, Colour(8, RGB(255, 255, 255)), Font(12));
    if (touched(m_areas.indexPanel))
        DrawIndexPanel(dc, m_areas.indexPanel);
    const int state = ConnectionState();
    // The states of ConnectionProbe::Check: 2 for all servers connected, 1 for some, and the
    // failure picture for the rest.
    const platform::CImage& stateImage = state == 2 ? m_great : state == 1 ? m_good : m_fail;
    if (touched(m_areas.connection))
        DrawButton(dc, m_areas.connection, m_over == 2, stateImage);
    if (m_areas.keyboard.right > m_areas.keyboard.left && m_keyboard.Width() > 0 && touched(m_areas.keyboard)) {
        drawFramed(dc, m_keyboard, m_areas.keyboard);
        m_keyboard.Draw(dc, m_areas.keyboard.left, m_areas.keyboard.top);
    }
    // An empty rectangle means that the layout gave the button no place.
    if (m_areas.alert.right > m_areas.alert.left && touched(m_areas.alert))
        DrawButton(dc, m_areas.alert, m_over == 1, m_alert);
    if (touched(m_areas.clock))
        text(dc, m_clock, m_areas.clock, DT_CENTER, Colour(1011, RGB(153, 153, 153)), Font(12));
    // Drawn last, over the panel, as the divider between the two lines of the bar. In a client 44
    // high it fills rows 22 and 23, to the right of the status name.
    if (m_layoutInput.newsFixed && m_layoutInput.newsArrangement != 0 && m_layoutInput.showIndex) {
        const int y = (client.bottom - client.top) / 2;
        line(dc, m_areas.statusName.right, y, client.right, y, Colour(1013, RGB(10, 9, 9)));
        line(dc, m_areas.statusName.right, y + 1, client.right, y + 1, Colour(1012, RGB(39, 43, 43)));
    }
}

void CStatuBar::DrawIndexPanel(HDC dc, const RECT& panel)
{
    // Reset before the early returns, so that ColumnAt finds no columns left from an earlier
    // painting when nothing is drawn now.
    m_drawnColumns = 0;
    if (panel.right <= panel.left || panel.bottom <= panel.top)
        return;
    line(dc, panel.left, panel.top, panel.right, panel.top, Colour(1014, RGB(10, 9, 9)));
    // One plan serves all columns: they share the same cells and the same width, whatever their
    // own texts need.
    const PanelPlan plan = PlanPanel(panel.right - panel.left, m_lists, m_switches, m_records);
    if (plan.cells.empty())
        return;
    const COLORREF back = Colour(1010, RGB(30, 31, 32));
    m_stamps.SetBackground(back);
    const COLORREF nameColour = Colour(8, RGB(255, 255, 255));
    const COLORREF rise = Colour(10, RGB(255, 0, 0)), fall = Colour(12, RGB(0, 0, 255));
    const COLORREF flat = Colour(11, RGB(122, 122, 122)), amount = Colour(13, RGB(241, 200, 29));
    // The columns drawn are the shown ones in list order.
    int shownColumn[kColumnCount] = {}, shown = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        // The first column has no switch. SecurityAt picks columns by the same rule to get from a
        // click back to its list, so the two have to change together.
        const bool on = column == 0 || (column == 1 && m_switches.second) || (column == 2 && m_switches.third) ||
                        (column == 3 && m_switches.fourth);
        // Columns with an empty list are left out and the rest move up. With the second off and
        // the third on, position 1 stands for list 2.
        if (on && !m_lists[column].empty())
            shownColumn[shown++] = column;
    }
    LONG start = panel.left;
    for (int index = 0; index < shown && start < panel.right; ++index) {
        const int column = shownColumn[index];
        const IndexRecord& record = m_records[column];
        // Only columns with several securities fade while rolling: at step 3 their colours are
        // blended with the background at 30. At 0 the colour is used unblended.
        const int fade = m_lists[column].size() > 1 ? m_roll.step * 10 : 0;
        auto faded = [&](COLORREF colour) { return fade ? BlendColor(colour, back, fade) : colour; };
        // A column still waiting for data, at direction -2, uses the name colour.
        const COLORREF valueColour =
            record.direction == 1 ? rise : record.direction == -1 ? fall : record.direction == 0 ? flat : nameColour;
        const LONG right = start + plan.columnWidth;
        // Kept for ColumnAt. With a panel starting at 100 and columns 200 wide the right edges are
        // 300 and 502, as 2 pixels lie between columns; a click at 301, in that gap, counts for
        // the second column.
        m_columnRights[index] = right;
        m_drawnColumns = index + 1;
        LONG x = start;
        LONG priceLeft = -1;
        for (size_t cell = 0; cell < plan.cells.size(); ++cell) {
            const PanelCell& item = plan.cells[cell];
            RECT area{x, panel.top, x + item.width, panel.bottom};
            // First cell to the left, last to the right, those between centred. A single cell
            // counts as the first.
            const UINT align = cell == 0 ? DT_LEFT : cell + 1 == plan.cells.size() ? DT_RIGHT : DT_CENTER;
            switch (item.item) {
            case ITEM_NAME:
                m_stamps.Draw(dc, Font(10), faded(nameColour), record.texts[SLOT_NAME], area, DT_LEFT);
                break;
            // The cell takes up its width but draws nothing itself.
            case ITEM_PLATE:
                break;
            case ITEM_SEPARATOR: {
                const int middle = (panel.top + panel.bottom) / 2;
                line(dc, area.left, middle - 5, area.left, middle + 5, faded(flat));
                break;
            }
            case ITEM_PRICE:
                priceLeft = area.left;
                m_stamps.Draw(dc, Font(11), faded(valueColour), record.texts[SLOT_PRICE], area, align);
                break;
            case ITEM_CHANGE: {
                if (record.direction == -2)
                    break;
                const char* sign = record.direction == 1 ? "+" : record.direction == -1 ? "-" : " ";
                const std::string shownText = sign + record.texts[SLOT_CHANGE];
                RECT narrowed = area;
                const int spare = item.width - 11 - record.widths[SLOT_CHANGE];
                // Eleven pixels stay free on the left and half of the spare width is added. With a
                // cell of 60 and a stored width of 41 the spare is 8, so the text starts 15 pixels
                // in. A negative spare adds nothing.
                narrowed.left += 11 + (spare > 0 ? spare / 2 : 0);
                m_stamps.Draw(dc, Font(11), faded(valueColour), shownText, narrowed, DT_LEFT);
                break;
            }
            case ITEM_RATE:
                m_stamps.Draw(dc, Font(11), faded(valueColour), record.texts[SLOT_RATE], area, align);
                break;
            case ITEM_VOLUME:
                m_stamps.Draw(dc, Font(11), faded(amount), record.texts[SLOT_VOLUME], area, align);
                break;
            case ITEM_AMOUNT:
                m_stamps.Draw(dc, Font(11), faded(amount), record.texts[SLOT_AMOUNT], area, align);
                break;
            }
            x += item.width + 2;
        }
        if (priceLeft >= 0 && m_plate.Width() > 0 && right - 3 > priceLeft) {
            const int top = int(panel.top + panel.bottom - m_plate.Height()) / 2;
            (void)top;
        }
        start += 2 + plan.columnWidth;
    }
}

// ---- timers, mouse, linkage ----

std::string (*CStatuBar::clockSource)() = &TimeHelper::getFormatServerTime;

// The text comes through the static clockSource pointer, so replacing that changes the time source
// for all bars at once.
void CStatuBar::UpdateClock()
{
    // Every mode shows the server time (other modes were never given a text of their own).
    m_clock = clockSource();
}

void CStatuBar::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_CLOCK:
        UpdateClock();
        InvalidateRect(&m_areas.clock, FALSE);
        break;
    case TIMER_ROLL:
        // Rolling and fading take turns: this timer stops while the fade runs and is started again
        // at its end. The wait therefore counts from the end of a fade, and a new roll cannot
        // begin inside one.
        KillTimer(TIMER_ROLL);
        m_roll.Start();
        SetTimer(TIMER_FADE, 100, nullptr);
        break;
    case TIMER_FADE:
        // True ends the roll. Until then each 100 ms tick moves the fade on, and the repaint below
        // shows the new blend.
        if (m_roll.Tick()) {
            KillTimer(TIMER_FADE);
            if (m_scrollSpeed > 0)
                SetTimer(TIMER_ROLL, UINT(m_scrollSpeed) * 1000, nullptr);
        }
        {
            const RECT dirty = PanelUpdate();
            InvalidateRect(&dirty, FALSE);
        }
        break;
    case TIMER_WELCOME:
        KillTimer(TIMER_WELCOME);
        if (m_tools)
            m_tools->ShowWelcomePage();
        break;
    case TIMER_CHECK: {
        // While the last check still runs no new one is added, so a slow server does not pile up
        // tasks in the pool.
        if (m_probe->idle.load()) {
            CThreadPool* pool = CThreadPool::instance();
            pool->addTask(pool->generateTaskId(), std::make_shared<CheckServerTask>(m_probe, m_services.directory));
        }
        // The task of the previous tick may have changed the state.
        InvalidateRect(&m_areas.connection, FALSE);
        break;
    }
    default:
        CMxBizDialog::OnTimer(id);
    }
}

// Gives the position among the columns drawn at the last painting, not the number of the list; -1
// when the point is outside them.
int CStatuBar::ColumnAt(POINT point) const
{
    const RECT& panel = m_areas.indexPanel;
    if (point.y < panel.top || point.y >= panel.bottom || point.x < panel.left)
        return -1;
    for (int index = 0; index < m_drawnColumns; ++index)
        if (point.x < m_columnRights[index])
            return index;
    return -1;
}

// Turns the drawn position into its list by counting the shown columns, then takes the security
// that the roll counter points at. False means no column there, or what RolledSecurity answers for
// the list.
bool CStatuBar::SecurityAt(POINT point, common::CodeID& out) const
{
    const int index = ColumnAt(point);
    if (index < 0)
        return false;
    int shown = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        const bool on = column == 0 || (column == 1 && m_switches.second) || (column == 2 && m_switches.third) ||
                        (column == 3 && m_switches.fourth);
        if (!on || m_lists[column].empty())
            continue;
        if (shown++ == index)
            return RolledSecurity(m_lists[column], m_roll.counter, out);
    }
    return false;
}

void CStatuBar::OnLButtonDblClk(UINT, CPoint point)
{
    common::CodeID code;
    if (!SecurityAt(POINT{point.x, point.y}, code))
        return;
    auto* record = new CLinkageParam(0);
    record->SetRelease(1);
    record->addParamCodeID(code);
    // The main window of the bar comes first, the global one is the substitute; both can be null,
    // hence the test below.
    IMainWnd* main = MainWnd() ? MainWnd() : mainWindow();
    if (main) {
        // Through the main window, for every page: the bar's own layout holds no chart, and a
        // record of that layout would reach only its windows.
        record->SetMsgType(10001);
        main->SendLinkage(10001, record, 0, 1);
        // Gives up the bar's hold on the record after sending. On the other path the record is
        // deleted here only when PostLinkageHook reports failure with a negative value; otherwise
        // it is left to the receiving side.
        record->Release();
    } else if (PostLinkageHook(record, 10001) < 0) {
        delete record;
    }
    if (main)
        main->ShowPanel("quote_f10_browse", 3, "public_owner");
}

void CStatuBar::OnLButtonDown(UINT, CPoint point)
{
    m_pressed = false;
    const POINT at{point.x, point.y};
    if (inside(m_areas.keyboard, at)) {
        // Without the keyboard service a click on this icon does nothing.
        if (auto* keyboard = static_cast<IKeyboard*>(serviceObject("KeyBoard.KeyBoard"))) {
            KeyboardShowParam param;
            param.hwndOwner = ::GetParent(m_hWnd);
            IMainWnd* main = MainWnd() ? MainWnd() : mainWindow();
            param.hwndFocus = main ? main->GetHwnd() : nullptr;
            param.sources = 11;
            param.commandFilter = 3;
            keyboard->Show(&param);
            keyboard->ShowEmpty(1);
        }
    } else if (inside(m_areas.alert, at)) {
        m_pressed = true;
        InvalidateRect(&m_areas.alert, FALSE);
        // Paints the pressed button at once, before the call below can take up time.
        UpdateWindow();
        if (m_tools)
            m_tools->ShowWarningSystem(SW_SHOW);
    } else if (inside(m_areas.connection, at)) {
        m_pressed = true;
        InvalidateRect(&m_areas.connection, FALSE);
        UpdateWindow();
        m_tip.Hide();
        CDialogCommStatus dialog(this, m_services.directory);
        dialog.DoModal();
        // Cleared here and not left to OnLButtonUp, because the button is normally released while
        // the modal dialog has the input and the bar does not hear of it.
        m_pressed = false;
        InvalidateRect(&m_areas.connection, FALSE);
    }
}

void CStatuBar::OnLButtonUp(UINT, CPoint)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    // Only the button under the pointer needs repainting. If the pointer has left the pressed one,
    // OnMouseMove has already invalidated both.
    InvalidateRect(m_over == 1 ? &m_areas.alert : &m_areas.connection, FALSE);
}

void CStatuBar::OnMouseMove(UINT, CPoint point)
{
    const POINT at{point.x, point.y};
    // 1 is the alert button, 2 the connection icon, 0 neither; Draw and OnLButtonUp test m_over
    // for the same numbers.
    const int over = inside(m_areas.alert, at) ? 1 : inside(m_areas.connection, at) ? 2 : 0;
    if (over == 2) {
        // Shown once the cursor rests over the icon; a move that stays there re-arms it. The
        // bar hears when the pointer leaves it, so that the tip goes then too.
        m_tip.Show(this, 0);
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        // Windows ends this tracking once it has sent WM_MOUSELEAVE, so it is asked for again on
        // moves over the icon.
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        TrackMouseEvent(&track);
    } else {
        m_tip.Hide();
    }
    // Compared first, so that moving about inside one button causes no repaint.
    if (over != m_over) {
        m_over = over;
        InvalidateRect(&m_areas.alert, FALSE);
        InvalidateRect(&m_areas.connection, FALSE);
    }
}

// Returns 1 for a message the bar knows, even if there was nothing to do, and 0 for others.
int CStatuBar::OnLinkageArrived(CLinkageParam* record)
{
    if (!record)
        return 0;
    // The first 1004 after the library was loaded always asks again.
    static bool first1004 = true;
    switch (record->GetMsgType()) {
    case 1004:
        if (first1004 || record->GetParamText("toolbar_id") == "refresh")
            RequestRealTimeData();
        first1004 = false;
        return 1;
    case 1005:
        // The stamps go before the repaint, which would otherwise draw the old pictures again.
        m_stamps.Clear(); // the colours and fonts may be new
        InvalidateRect(&m_areas.indexPanel, FALSE);
        return 1;
    case tools::kPushedNewsLinkage:
        // Without a ticker the item is dropped, yet the message still counts as handled.
        if (m_newsBar)
            m_newsBar->AddPushedNews(record->GetParamText("news_title"), record->GetParamText("news_content"));
        return 1;
    case 1014:
        RequestRealTimeData();
        InvalidateRect(&m_areas.indexPanel, FALSE);
        MXLOG_INFO(logger(), "[REINIT]重新初始化请求底部指数数据");
        return 1;
    default:
        return 0;
    }
}

LRESULT CStatuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted by onRealTimeQuoteTable and handled here on the window's thread, where measuring and
    // invalidating belong.
    if (message == kQuotesArrived) {
        TakeArrivedQuotes();
        return 0;
    }
    if (message == WM_MOUSELEAVE) {
        m_tip.HideAndForget();
        // Once the pointer is outside the window no further mouse move arrives, so the highlight
        // has to be taken off here.
        if (m_over != 0) {
            m_over = 0;
            InvalidateRect(&m_areas.alert, FALSE);
            InvalidateRect(&m_areas.connection, FALSE);
        }
        return 0;
    }
    return CMxBizDialog::WindowProc(message, wParam, lParam);
}

void CStatuBar::OnDestroy()
{
    // First of all, so that pushes arriving during the teardown no longer post to this window.
    m_window.store(nullptr);
    if (m_system)
        m_system->SetStatusBarShow(m_shown);
    for (UINT id : {TIMER_CLOCK, TIMER_ROLL, TIMER_FADE, TIMER_WELCOME, TIMER_CHECK})
        KillTimer(id);
    // Null when OnInit did not get as far as the news section; then there is nothing to save.
    if (m_news)
        m_news->Save();
    // The ticker goes before the frame: while floating it is the frame's child, and destroying the
    // frame would destroy it as well. Only the windows end here; the objects stay until the bar's
    // destructor.
    if (m_newsBar && m_newsBar->m_hWnd)
        m_newsBar->DestroyWindow();
    if (m_frame && m_frame->m_hWnd)
        m_frame->DestroyWindow();
    if (m_tip.m_hWnd)
        m_tip.DestroyWindow();
    CMxBizDialog::OnDestroy();
}

} // namespace infobar
