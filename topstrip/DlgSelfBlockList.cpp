/*
 * Shows the user's watch-list groups as two columns of buttons, the groups from the top and a
 * manager button at the bottom, and switches the quote report to the group clicked. Rebuild takes
 * names and counts from the manager, makes fresh buttons and hands their ownership to the two
 * bars, while m_groupList and m_managerList keep plain pointers to them. A change reported by the
 * manager only starts a timer, and OnTimer then runs Rebuild. Clicks arrive in OnButtonEvent. The
 * recursive m_lock covers rebuilding and folding.
 */
#include "DlgSelfBlockList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ChildTemplate.h"
#include "TopstripServices.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "platform/dialogtemplate.h"
#include "quoteboard/IDrawQuoteReportSelfBlock.h"
#include "tools/ISundry.h"

namespace topstrip {
namespace {

ISelfBlockManager* g_manager = nullptr;
IDrawQuoteReportSelfBlock* g_report = nullptr;
ISundry* g_tools = nullptr;

// The lookup is repeated on each use, and a null g_manager means the process-wide instance.
ISelfBlockManager* watchLists() { return g_manager ? g_manager : ISelfBlockManager::instance(); }

IDrawQuoteReportSelfBlock* selfReport()
{
    return g_report ? g_report
                    : static_cast<IDrawQuoteReportSelfBlock*>(serviceObject("Quoteboard.IDrawQuoteReportSelfBlock"));
}

ISundry* tools() { return g_tools ? g_tools : static_cast<ISundry*>(serviceObject("ZelTools.MainInterface")); }

constexpr UINT kLeftLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE;        // 36
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;   // 37
constexpr const char* kBackground = "selfblock_background.png";

const platform::DialogTemplate& listTemplate()
{
    static const platform::DialogTemplate t =
        ChildTemplate(CDlgSelfBlockList::kTemplateId, WS_CHILD | WS_CLIPCHILDREN);
    return t;
}

CToolBarButton described(const char* id, const std::string& caption, const char* action, int group,
                         const char* normal, const char* over, const char* down)
{
    CToolBarButton d;
    d.style = CToolBarButton::BTN_PLAIN;
    d.id = id;
    d.caption = caption;
    d.action = action;
    d.group = group;
    d.enabled = 1;
    d.img = normal;
    d.imgOver = over;
    d.imgDown = down;
    d.imgDisable = "separator_vertical.png";
    return d;
}

// The format must take a string and then an int. Text beyond 159 bytes is cut, and the buffer is
// still terminated.
std::string formatted(const char* format, const std::string& text, int number)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), number);
    return buffer;
}

void configureBar(CDlgToolBar& bar, int mode, int bottom)
{
    bar.SetMode(mode);
    bar.Spacing().bottom = bottom;
    bar.Spacing().groupGap = 0;
    bar.SetBackgroundName(kBackground);
}

} // namespace

// Names are limited to 12 bytes, not characters. A byte from 0x81 to 0xFE with another after it
// counts as a two-byte character and is not split: one ASCII letter followed by six such
// characters is 13 bytes, and the cut falls after 11, before the last one. A name of exactly 12
// bytes stays whole.
std::string SelfGroupCaption(const std::string& name, int count)
{
    std::string shown = name;
    if (name.size() > 12) {
        size_t end = 0;
        while (end < name.size()) {
            const unsigned char c = static_cast<unsigned char>(name[end]);
            const size_t width = c >= 0x81 && c <= 0xFE && end + 1 < name.size() ? 2 : 1;
            if (end + width > 12)
                break;
            end += width;
        }
        shown = name.substr(0, end) + "...";
    }
    // A count the manager does not know yet (-1) shows as 0.
    return formatted("    %s(%d)", shown, count < 0 ? 0 : count);
}

// The replacements apply to every list in the process, and null restores the default lookup. Set
// them before a list is created and keep them until it is destroyed, because unregistering asks
// watchLists() again and must reach the manager that holds the callback.
void CDlgSelfBlockList::SetServices(ISelfBlockManager* manager, IDrawQuoteReportSelfBlock* report, ISundry* tools)
{
    g_manager = manager;
    g_report = report;
    g_tools = tools;
}

CDlgSelfBlockList::CDlgSelfBlockList(bool fontScale) : CDialog(kTemplateId, nullptr), m_fontScale(fontScale) {}

CDlgSelfBlockList::~CDlgSelfBlockList()
{
    // OnDestroy normally has unregistered already and cleared the flag; this serves an object
    // deleted without that.
    if (m_registered)
        if (ISelfBlockManager* manager = watchLists())
            manager->unregisterCallBacker(this);
}

BOOL CDlgSelfBlockList::CreateList(CWnd* parent) { return CreateIndirect(listTemplate(), parent); }

// Falls back to 1.0 when scaling is off or when the configuration or its font section is absent.
double CDlgSelfBlockList::Scale() const
{
    if (!m_fontScale)
        return 1.0;
    IMxInterfaceMng* config = configuration();
    IMxFont* font = config ? config->GetFont() : nullptr;
    return font ? font->GetScaleFactor() : 1.0;
}

BOOL CDlgSelfBlockList::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The bars come first here, so that the buttons know the window they repaint.
    m_groupBar = std::make_unique<CDlgToolBar>();
    m_managerBar = std::make_unique<CDlgToolBar>();
    configureBar(*m_groupBar, kColumnsFromTop, 18);
    configureBar(*m_managerBar, kColumnsFromBottom, 0);
    m_groupBar->CreateBar(this);
    m_managerBar->CreateBar(this);
    if (ISelfBlockManager* manager = watchLists()) {
        // Registered before the first Rebuild, so that a change arriving in between starts another
        // rebuild and is not lost.
        manager->registerCallBacker(this);
        m_registered = true;
    }
    Rebuild();
    return TRUE;
}

// The bar's window must exist already, as the button is given its handle. Binding to this object
// brings the button's clicks to OnButtonEvent.
std::unique_ptr<ButtonInfo> CDlgSelfBlockList::MakeButton(CDlgToolBar& bar, const CToolBarButton& description,
                                                          UINT format)
{
    auto button = std::make_unique<ButtonInfo>(bar.m_hWnd);
    button->bindOnEvent(this);
    button->setButtonInfo(description);
    button->setCaptionFormat(format);
    if (m_fontScale)
        button->setScaleFactor(Scale());
    return button;
}

// Only the three pictures depend on m_expanded; id, caption and action stay the same, so
// ApplyExpanded can lay the description over the existing header button.
CToolBarButton CDlgSelfBlockList::HeaderDescription() const
{
    return m_expanded ? described("自定义板块", "  自定义板块", "showBlockList", 1, "btn_block_zk_normal.png",
                                  "btn_block_zk_over.png", "btn_block_zk_down.png")
                      : described("自定义板块", "  自定义板块", "showBlockList", 1, "btn_block_sq_normal.png",
                                  "btn_block_sq_over.png", "btn_block_sq_down.png");
}

void CDlgSelfBlockList::Rebuild()
{
    // The lock has to be recursive: ApplyExpanded, called further down, takes it again.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_groupBar || !m_managerBar)
        return;
    // The plain pointers are dropped first, because ClearButtons below releases the buttons they
    // point to.
    m_groupList.clear();
    m_managerList.clear();
    std::vector<std::string> groups;
    ISelfBlockManager* manager = watchLists();
    if (manager)
        manager->getGroupList(groups);
    auto count = [manager](const std::string& group) { return manager ? manager->getGroupStockCount(group) : 0; };

    std::vector<std::unique_ptr<ButtonInfo>> managerButtons, groupButtons;
    managerButtons.push_back(MakeButton(*m_managerBar,
                                        described("SelfStockManager", "自选股管理", "openSelfStockManager", 0,
                                                  "btn_blockmgr_normal.png", "btn_blockmgr_over.png",
                                                  "btn_blockmgr_down.png"),
                                        kCentredLine));
    // Without groups this button keeps the caption given here and has no parameter. Otherwise it
    // stands for groups[0], with an unknown count of -1 shown as 0.
    CToolBarButton first = described("SelfGroup0", "自选股管理", "changeList", 0, "btn_defaultblock_normal.png",
                                     "btn_defaultblock_over.png", "btn_defaultblock_down.png");
    if (!groups.empty()) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "  默认自选股(%d)", std::max(0, count(groups[0])));
        first.caption = caption;
        first.params = {groups[0]};
    }
    groupButtons.push_back(MakeButton(*m_groupBar, first, kLeftLine));
    groupButtons.push_back(MakeButton(*m_groupBar, HeaderDescription(), kLeftLine));
    // Starts at 1 since groups[0] has its button already. Groups A, B, C give SelfGroup0 in button
    // group 0, the header in 1, SelfGroup1 in 2 and SelfGroup2 in 3.
    for (size_t i = 1; i < groups.size(); ++i) {
        CToolBarButton d = described("", SelfGroupCaption(groups[i], count(groups[i])), "changeList", int(1 + i),
                                     "btn_block_normal.png", "btn_block_over.png", "btn_block_down.png");
        d.id = "SelfGroup" + std::to_string(i);
        d.params = {groups[i]};
        groupButtons.push_back(MakeButton(*m_groupBar, d, kLeftLine));
    }
    // The pointers are taken before the vectors are moved into the bars; moving a unique_ptr
    // leaves the button itself at the same address.
    for (const auto& b : groupButtons)
        m_groupList.push_back(b.get());
    for (const auto& b : managerButtons)
        m_managerList.push_back(b.get());

    configureBar(*m_groupBar, kColumnsFromTop, 18);
    configureBar(*m_managerBar, kColumnsFromBottom, 0);
    for (auto [bar, buttons] : {std::pair{m_groupBar.get(), &groupButtons}, std::pair{m_managerBar.get(), &managerButtons}}) {
        bar->ClearButtons();
        // Ownership passes to the bar here, so the two local vectors must not be read after this
        // loop.
        bar->SetButtonObjects(std::move(*buttons));
        bar->LoadBackground();
        bar->ComputeButtonSizes();
        bar->Relayout();
        bar->RepaintNow();
    }
    // The fresh buttons know nothing of the fold state, so it is applied again after each rebuild.
    ApplyExpanded();
    // The report is switched when the current group changes here (none yet, or removed); a
    // rebuild that keeps it leaves the report on whatever group it shows, which may have been
    // chosen elsewhere since (the menu's or the tool bar's group entries).
    const std::string before = m_currentGroup;
    // If the current group B is removed and A and C remain, A becomes current and the report is
    // switched to it. With no groups left the old name is kept.
    if (!groups.empty() && std::find(groups.begin(), groups.end(), m_currentGroup) == groups.end())
        m_currentGroup = groups[0];
    // m_reportSwitched makes the first rebuild with a current group switch the report even if the
    // name did not change.
    if (!m_currentGroup.empty() && (m_currentGroup != before || !m_reportSwitched)) {
        SwitchReport();
        m_reportSwitched = true;
    }
}

// A missing report service is only logged; m_currentGroup keeps its value.
void CDlgSelfBlockList::SwitchReport()
{
    if (IDrawQuoteReportSelfBlock* report = selfReport())
        report->SetCurBlock(m_currentGroup);
    else
        MXLOG_INFO(logger(), "the self-selected report is not there; group %s not shown", m_currentGroup.c_str());
}

// Folds or unfolds the entries from index 2 on. Index 0, the default group, and index 1, the
// header, stay visible, which is why fewer than two buttons end the method early.
void CDlgSelfBlockList::ApplyExpanded()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_groupList.size() < 2 || !m_groupBar)
        return;
    m_groupList[1]->setButtonInfo(HeaderDescription());
    for (size_t i = 2; i < m_groupList.size(); ++i) {
        // The button is looked up by id in the bar, as its position there need not equal its
        // position in m_groupList.
        const int index = m_groupBar->FindButtonById(m_groupList[i]->getID());
        if (index < 0)
            continue;
        // The bar's own lock is held while the button is changed, in addition to m_lock.
        std::lock_guard<std::recursive_mutex> barGuard(m_groupBar->Lock());
        ButtonInfo& button = *m_groupBar->Buttons()[size_t(index)];
        if (button.getUnitEnable() != m_expanded) {
            button.setUnitEnable(m_expanded);
            // Only a button whose state really changes is invalidated, and only if it has a
            // rectangle to repaint.
            if (const RECT* r = button.getRectInfo().GetRect(1); r && m_groupBar->m_hWnd)
                ::InvalidateRect(m_groupBar->m_hWnd, r, TRUE);
        }
        button.setUnitHide(!m_expanded);
    }
}

// The action text given in Rebuild selects the branch, so the strings here and there must stay
// equal.
void CDlgSelfBlockList::OnButtonEvent(ButtonInfo* button, int index)
{
    if (!button)
        return;
    m_currentGroup = button->getParam(index);
    const std::string& action = button->getAction();
    if (action == "showBlockList") {
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            m_expanded = !m_expanded;
            ApplyExpanded();
        }
        // Repainted after the block above has released m_lock.
        if (m_groupBar)
            m_groupBar->RepaintNow();
    } else if (action == "openSelfStockManager") {
        // The short timer lets this click handler return before ManageSelfBlocks is called from
        // OnTimer.
        SetTimer(kManagerTimer, 50, nullptr);
    } else if (action == "changeList") {
        SwitchReport();
    }
}

// Setting a timer again under the same id restarts it, so several changes less than 100 ms apart
// end in a single rebuild.
void CDlgSelfBlockList::onSelfBlockChanged()
{
    // Any thread: the rebuild runs on the window's own thread.
    if (m_hWnd)
        ::SetTimer(m_hWnd, kRebuildTimer, 100, nullptr);
}

void CDlgSelfBlockList::OnTimer(UINT_PTR id)
{
    if (id == kRebuildTimer) {
        // A window timer repeats until it is killed, so each branch stops its own before working;
        // otherwise it could fire again during the work.
        KillTimer(kRebuildTimer);
        Rebuild();
    } else if (id == kManagerTimer) {
        KillTimer(kManagerTimer);
        if (ISundry* service = tools())
            service->ManageSelfBlocks(nullptr);
        else
            MXLOG_INFO(logger(), "the tools service is not there; the watch-list manager is not shown");
    }
}

// The buttons already there stay up meanwhile; the reported change comes back through
// onSelfBlockChanged and redraws them.
void CDlgSelfBlockList::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (show)
        if (ISelfBlockManager* manager = watchLists())
            manager->syncFromServer(""); // the manager reloads every group, then reports the change
}

void CDlgSelfBlockList::PositionBars()
{
    // A size message can arrive before OnInitDialog has made the bars.
    if (!m_groupBar || !m_managerBar || !m_groupBar->m_hWnd || !m_managerBar->m_hWnd)
        return;
    RECT c{};
    GetClientRect(&c);
    // The manager strip is 30 pixels times the scale, with the fraction cut off: at 1.25 it is 37,
    // so a client height of 400 splits at 363.
    const int split = c.bottom - int(std::trunc(30 * Scale()));
    m_groupBar->SetWindowPos(nullptr, c.left, c.top, c.right - c.left, split - c.top, SWP_SHOWWINDOW | SWP_NOZORDER);
    m_managerBar->SetWindowPos(nullptr, c.left, split, c.right - c.left, c.bottom - split,
                               SWP_SHOWWINDOW | SWP_NOZORDER);
}

void CDlgSelfBlockList::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    PositionBars();
}

// The callback is removed before the timers are killed, so that a late change report does not
// start a new one. The bars lose their windows here, while their objects live on until this object
// is deleted.
void CDlgSelfBlockList::OnDestroy()
{
    if (m_registered) {
        if (ISelfBlockManager* manager = watchLists())
            manager->unregisterCallBacker(this);
        m_registered = false;
    }
    KillTimer(kRebuildTimer);
    KillTimer(kManagerTimer);
    for (auto* bar : {&m_groupBar, &m_managerBar})
        if (*bar && (*bar)->m_hWnd)
            (*bar)->DestroyWindow();
    CDialog::OnDestroy();
}

} // namespace topstrip
