/*
 * Lets the user pick brokers' trading programmes, fetch and install those that are missing, and
 * mark the one to start by default. The programmes live in m_cards, while m_chosen, m_default,
 * m_selected and the data of the list rows are indices into it, so the cards must keep their order
 * once loading has sorted them. A download runs elsewhere and reports through posted messages that
 * WindowProc handles; when it is complete, the tip dialog installs the file on a thread of its own
 * and the card joins the chosen ones. The choices are read when the dialog opens and stored when
 * its window is destroyed, however it was closed.
 */
#include "trade/IndependentTradeDlg.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "SundryServices.h"
#include "WindowHost.h"
#include "common/FilePath.h"
#include "config/IMiscellanyCfg.h"
#include "config/SaveSections.h"
#include "config/IMxInterfaceMng.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "skin/SkinFramePainters.h"
#include "trade/TradeLaunch.h"
#include "trade/TradeRepairDlg.h"
#include "wirevale/HttpManager.h"

extern "C" {
// Weak symbols: without the skin library their addresses are null, so they are compared with
// nullptr before they are called and the dialogs then keep the plain look.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* style);
__attribute__((weak)) int Veneer_Static_SetFontEx(HWND window, HFONT font, BOOL redraw);
}

namespace tools {

namespace {

constexpr int kCardHeight = 20;
constexpr int kLabelWidth = 40;
constexpr const char* kDefaultMark = "默认启动";

const platform::DialogTemplate& settingTemplate()
{
    // Built on first use and kept for the life of the process. The area Static is a placeholder:
    // it is hidden when the dialog opens, and its rectangle tells where the cards go.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTradeSetTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.caption = "委托设置";
        d.cx = 394;
        d.cy = 401;
        d.items = {
            {kTradeSetHeaderId, "Static", "Orvane智能投顾云平台   专注网上交易", 7, 7, 380, 16, SS_CENTER, 0},
            {-1, "Button", "选择您所需要的券商", 7, 28, 380, 214, BS_GROUPBOX, 0},
            {kTradeSetSearchId, "Edit", "", 282, 42, 96, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {kTradeSetAreaId, "Static", "", 13, 60, 368, 178, SS_LEFT, 0},
            {kTradeSetNameId, "Static", "", 7, 250, 200, 10, SS_LEFT, 0},
            {kTradeSetProgressId, "msctls_progress32", "", 7, 263, 300, 10, 0, 0},
            {kTradeSetStatusId, "Static", "", 7, 276, 200, 10, SS_LEFT, 0},
            {kTradeSetDownloadId, "Button", "开始下载", 320, 261, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kTradeSetListId, WC_LISTVIEW, "", 7, 292, 300, 102,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
            {kTradeSetDefaultId, "Button", "设置默认", 320, 300, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kTradeSetRemoveId, "Button", "删除委托", 320, 322, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kTradeSetStartId, "Button", "开始委托", 320, 344, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const platform::DialogTemplate& tipTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTradeTipTemplateId;
        d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.caption = "提示";
        d.cx = 220;
        d.cy = 40;
        d.items = {{kTradeTipLabelId, "Static", "", 7, 14, 206, 12, SS_LEFT, 0}};
        return d;
    }();
    return t;
}

constexpr const char* kCardAreaClass = "QuorvinTradeCards";

// Registers once per process, and accepts a class of this name that is there already, because a
// second registration would fail.
void registerCardAreaClass()
{
    static const bool registered = [] {
        WNDCLASS existing;
        if (::GetClassInfo(nullptr, kCardAreaClass, &existing))
            return true;
        WNDCLASS description{};
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        description.lpszClassName = kCardAreaClass;
        return ::RegisterClass(&description) != 0;
    }();
    (void)registered;
}

// The error code keeps a missing or locked file from throwing, which matters on the installer
// thread, where an uncaught exception would end the program.
void removeFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(platform::sys::toFsPath(path), error);
}

std::string upperAscii(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // A lead byte of 0x80 or more takes the next byte with it. In GBK that trail byte may lie
        // between 'a' and 'z', so raising 0x61 to 0x41 there would turn the character into another
        // one.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
            ++i; // the trail byte of a two-byte character stays
        else if (c >= 'a' && c <= 'z')
            text[i] = char(c - 'a' + 'A');
    }
    return text;
}

// The right and bottom edges are outside, so a point on the border of two neighbouring cards
// belongs to one of them.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

} // namespace

// Sorts the cards into at most four labelled groups and gives each card its place, in the
// coordinates of area. The cards must come ordered by initial, because a group is closed where the
// initial changes.
void layoutTradeCards(std::vector<TradeCard>& cards, const RECT& area, int iconWidth, int iconHeight,
                      std::vector<std::string>& labels, std::vector<RECT>& labelRects)
{
    labels.clear();
    labelRects.clear();
    if (area.right <= area.left || area.bottom <= area.top) {
        // Empty rectangles keep the cards from being painted or hit while there is no room for
        // them.
        for (TradeCard& card : cards)
            card.card = card.icon = RECT{0, 0, 0, 0};
        return;
    }
    // The groups: a change of initial closes a group that holds more than a quarter.
    const size_t quarter = cards.size() / 4;
    // For example, eight cards with the initials A A B C C D E E have a quarter of 2. B comes
    // after two cards and stays in the first group, C comes after three and opens the second, and
    // E the third, which gives "A-B", "C-D" and "E-E".
    std::vector<std::pair<char, char>> spans; // first and latest initial of each group
    size_t inGroup = 0;
    char previous = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        const char initial = cards[i].program.firstInitial;
        if (i == 0) {
            // The first label starts at A whatever the first card has, so a list that begins with
            // C and stays in one initial reads "A-C".
            spans.push_back({'A', initial});
        } else if (initial != previous && inGroup > quarter && spans.size() < 4) {
            // Once there are four groups the last one takes the rest, however many cards that is.
            spans.push_back({initial, initial});
            inGroup = 0;
        }
        spans.back().second = initial;
        cards[i].group = int(spans.size()) - 1;
        ++inGroup;
        previous = initial;
    }
    // Six cards share the width right of the label: an area of 640 gives (640 - 40) / 6 = 100
    // each. The division rounds down, so six fit in a row and the seventh wraps.
    const int width = (area.right - area.left - kLabelWidth) / 6;
    int top = area.top + 5;
    size_t next = 0;
    for (size_t group = 0; group < spans.size(); ++group) {
        char text[8];
        // A card without an initial has 0 there, which would end the text early, so a blank is
        // printed instead.
        std::snprintf(text, sizeof text, "%c-%c", spans[group].first ? spans[group].first : ' ',
                      spans[group].second ? spans[group].second : ' ');
        labels.push_back(text);
        labelRects.push_back(RECT{area.left, top, area.left + kLabelWidth, top + kCardHeight});
        int x = area.left + kLabelWidth;
        int bottom = top + kCardHeight;
        for (; next < cards.size() && cards[next].group == int(group); ++next) {
            if (x + width > area.right) {
                x = area.left + kLabelWidth;
                top += kCardHeight;
            }
            TradeCard& card = cards[next];
            card.card = RECT{x, top, x + width, top + kCardHeight};
            // Centred in the row: an icon 14 high starts 3 below the top of a 20 high card.
            const int iconTop = top + (kCardHeight - iconHeight) / 2;
            card.icon = RECT{x, iconTop, x + iconWidth, iconTop + iconHeight};
            bottom = top + kCardHeight;
            x += width;
        }
        // The next group starts 10 below the last row this one used, so a group of several rows
        // pushes the following ones down.
        top = bottom + 10;
    }
}

// ---- the installing tip ----

CIndependentTipDialog::CIndependentTipDialog(CWnd* parent, TradeProgram program, std::string installerPath,
                                             std::function<bool(const std::string&)> runInstaller,
                                             std::function<bool(const TradeProgram&, const std::string&)> installPackage)
    : m_program(std::move(program)), m_installerPath(std::move(installerPath)), m_runInstaller(std::move(runInstaller)),
      m_installPackage(std::move(installPackage))
{
    InitModalIndirect(tipTemplate(), parent);
}

// Covers a tip that ended without OnOK. Destroying a thread that is still joinable would terminate
// the program, so this waits for the installation to finish.
CIndependentTipDialog::~CIndependentTipDialog()
{
    if (m_worker.joinable())
        m_worker.join();
}

BOOL CIndependentTipDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    char text[512];
    std::snprintf(text, sizeof text, "       正在安装 %s，请稍候。。。", m_program.name.c_str());
    ::SetDlgItemText(m_hWnd, kTradeTipLabelId, text);
    // The thread gets copies and the window handle, and so reads no member of the dialog while the
    // dialog's own thread is using it.
    const HWND window = m_hWnd;
    const TradeProgram program = m_program;
    const std::string installer = m_installerPath;
    auto run = m_runInstaller;
    auto install = m_installPackage;
    m_worker = std::thread([window, program, installer, run, install] {
        if (isTradePackageFile(installer)) {
            // A broker's package: installed only when its signature passes.
            if (!(install && install(program, installer)))
                MXLOG_ERROR(logger(), "委托安装包未能安装: %s", program.name.c_str());
        } else if (!installerAccepted(program, installer))
            // No digest, or another one: the file is not what the list names and never runs.
            MXLOG_ERROR(logger(), "委托安装程序校验不符, 已删除: %s", program.name.c_str());
        else if (!(run && run(installer)))
            MXLOG_ERROR(logger(), "委托安装程序未能运行: %s", program.name.c_str());
        // The downloaded file goes away whether or not it was installed, and before the dialog is
        // told, so the caller does not find it again. The message is the same IDOK for success and
        // failure, which is why the caller looks for the programme itself afterwards.
        removeFile(installer);
        ::PostMessage(window, WM_COMMAND, IDOK, 0);
    });
    return TRUE;
}

// Reached by the thread's message when the work is done, and then the join is short. An OK from
// the keyboard comes here too and waits for the installation to end.
void CIndependentTipDialog::OnOK()
{
    if (m_worker.joinable())
        m_worker.join();
    EndDialog(IDOK);
}

// ---- the settings dialog ----

CIndependentTradeDlg::CIndependentTradeDlg(CWnd* parent, TradeSetServices services)
    : m_services(std::move(services))
{
    InitModalIndirect(settingTemplate(), parent);
}

CIndependentTradeDlg::~CIndependentTradeDlg() = default;

// The order matters: the pictures come before Layout, which uses their size, and the list with its
// columns before LoadProgrammes, which adds rows to it. Layout in turn needs the loaded cards.
BOOL CIndependentTradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    if (Veneer_SubclassWindow != nullptr) {
        Veneer_SubclassWindow(::GetDlgItem(m_hWnd, kTradeSetHeaderId), "redbigboldfontstatic");
        Veneer_SubclassWindow(::GetDlgItem(m_hWnd, kTradeSetSearchId), "searchedit");
    }
    if (Veneer_Static_SetFontEx != nullptr)
        Veneer_Static_SetFontEx(::GetDlgItem(m_hWnd, kTradeSetNameId), HFONT(::GetStockObject(SYSTEM_FIXED_FONT)), 0);
    else
        ::SendDlgItemMessage(m_hWnd, kTradeSetNameId, WM_SETFONT, WPARAM(::GetStockObject(SYSTEM_FIXED_FONT)), 0);
    ::ShowWindow(::GetDlgItem(m_hWnd, kTradeSetAreaId), SW_HIDE);
    m_check.LoadFile(m_services.skinFolder + "Diagram/radio_check_nor.png");
    m_uncheck.LoadFile(m_services.skinFolder + "Diagram/radio_uncheck_nor.png");
    m_searchImage.LoadFile(m_services.skinFolder + "ZelSkins/Default/search_static.png");
    registerCardAreaClass();
    // The cards have a child window of their own over the hidden placeholder, which paints them
    // and passes clicks on to the dialog.
    m_area.CreateEx(0, kCardAreaClass, "", WS_CHILD | WS_VISIBLE, AreaRect(), this, 0);
    if (m_searchImage.IsValid()) {
        // A window of no painting of its own where the search picture is: the frame around the
        // cards leaves its siblings alone, so the dialog's picture stays visible there.
        const RECT at = SearchImageRect();
        ::CreateWindowEx(0, kCardAreaClass, "", WS_CHILD | WS_VISIBLE | WS_DISABLED, at.left, at.top,
                         at.right - at.left, at.bottom - at.top, m_hWnd, nullptr, nullptr, nullptr);
    }
    m_list.SubclassDlgItem(kTradeSetListId, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, "状态", LVCFMT_LEFT, 85);
    m_list.InsertColumn(1, "序号", LVCFMT_LEFT, 100);
    // The name column gets what is left after the other two, less 30 pixels: a client width of 400
    // makes it 185 beside 85 and 100.
    m_list.InsertColumn(2, "委托名称", LVCFMT_LEFT, client.Width() - 215);
    ::SendDlgItemMessage(m_hWnd, kTradeSetProgressId, PBM_SETRANGE, 0, MAKELPARAM(0, 100));

    if (m_services.downloads)
        m_handle = m_services.downloads->OpenHandle();
    LoadProgrammes();
    Layout();
    UpdateSelection();
    ::SetFocus(::GetDlgItem(m_hWnd, kTradeSetSearchId));
    // FALSE tells the dialog manager that the focus has been set here, so it does not move it to
    // the first control.
    return FALSE;
}

// Builds the cards from the programme list, then marks those the user chose earlier. A failed read
// leaves no cards, and the stored choices then have nothing to match.
void CIndependentTradeDlg::LoadProgrammes()
{
    std::string text;
    std::vector<TradeProgram> programs;
    if (!(m_services.readList && m_services.readList(text) &&
          readTradeDownList(text, m_services.programFolder, m_services.initials, programs)))
        programs.clear();
    for (TradeProgram& program : programs) {
        // Entries of another list do not become cards, nor do they set the type under which the
        // choices are loaded and stored.
        if (program.list != 0)
            continue;
        m_type = program.type;
        // Cards are matched by name below, so a name appears once and the first entry wins.
        const bool known = std::any_of(m_cards.begin(), m_cards.end(),
                                       [&](const TradeCard& card) { return card.program.name == program.name; });
        if (known)
            continue;
        TradeCard card;
        card.program = std::move(program);
        m_cards.push_back(std::move(card));
    }
    // Has to happen before the first index is taken, since sorting later would make the indices
    // point at other cards. Being stable, it keeps the list's order among equal initials.
    std::stable_sort(m_cards.begin(), m_cards.end(), [](const TradeCard& a, const TradeCard& b) {
        return a.program.firstInitial < b.program.firstInitial;
    });

    std::string defaultName;
    const std::vector<TradeChoice> stored = m_services.loadChosen ? m_services.loadChosen(m_type, defaultName)
                                                                   : std::vector<TradeChoice>();
    for (const TradeChoice& choice : stored) {
        // A choice whose file is gone is not listed. As OnDestroy stores what m_chosen holds, it
        // also drops out of the stored choices when the dialog closes.
        if (!(m_services.exists && m_services.exists(choice.path))) {
            MXLOG_INFO(logger(), "委托程序已不存在, 不再列出: %s", choice.path.c_str());
            continue;
        }
        bool listed = false;
        for (size_t i = 0; i < m_cards.size(); ++i) {
            TradeCard& card = m_cards[i];
            if (card.program.name != choice.name || card.chosen)
                continue;
            listed = true;
            card.chosen = 1;
            // The stored path and cell replace those of the list, because they say what the user
            // actually has.
            card.program.path = choice.path;
            card.program.cellId = int(choice.cellId);
            m_chosen.push_back(i);
            // Set before AddRow, which compares the index with m_default to decide on the default
            // mark.
            if (choice.name == defaultName)
                m_default = int(i);
            AddRow(i);
        }
        if (!listed)
            MXLOG_INFO(logger(), "委托程序不在列表中: %s", choice.name.c_str());
    }
}

// The placeholder's rectangle in the dialog's client coordinates, which are those of the card
// rectangles and of clicks. It is read afresh on each call, so it follows the control when it
// moves, and it is empty while the window or the control does not exist.
RECT CIndependentTradeDlg::AreaRect() const
{
    RECT area{0, 0, 0, 0};
    HWND marker = m_hWnd ? ::GetDlgItem(m_hWnd, kTradeSetAreaId) : nullptr;
    if (!marker)
        return area;
    ::GetWindowRect(marker, &area);
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ::ScreenToClient(m_hWnd, &corners[0]);
    ::ScreenToClient(m_hWnd, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CIndependentTradeDlg::Layout()
{
    layoutTradeCards(m_cards, AreaRect(), m_check.Width(), m_check.Height(), m_labels, m_labelRects);
}

void CIndependentTradeDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    Layout();
    // A size message can come before OnInitDialog has made the card window, so there may be
    // nothing to move yet.
    if (m_area.m_hWnd) {
        const RECT area = AreaRect();
        ::MoveWindow(m_area.m_hWnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
}

void CTradeCardArea::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) {
        // The cards are stored in the dialog's coordinates. Shifting the origin lets PaintArea
        // draw them unchanged: with the area at 13, 60 the card at that point lands at 0, 0 of
        // this window.
        const RECT area = m_dialog.AreaRect();
        ::SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
        m_dialog.PaintArea(dc);
    }
    ::EndPaint(m_hWnd, &paint);
}

void CTradeCardArea::OnLButtonDown(UINT flags, CPoint point)
{
    // The dialog does the hit test, so the point is converted to its client coordinates before the
    // click is sent on.
    POINT at{point.x, point.y};
    ::MapWindowPoints(m_hWnd, m_dialog.m_hWnd, &at, 1);
    ::SendMessage(m_dialog.m_hWnd, WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
}

void CIndependentTradeDlg::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc)
        PaintExtras(dc);
    ::EndPaint(m_hWnd, &paint);
}

// Called from OnPaint and from WindowProc for a skinned frame, which composes the client area
// itself and would otherwise show the dialog without the search picture.
void CIndependentTradeDlg::PaintExtras(HDC dc)
{
    // The cards are the card area window's.
    if (m_searchImage.IsValid()) {
        const RECT at = SearchImageRect();
        m_searchImage.Draw(dc, at.left, at.top);
    }
}

RECT CIndependentTradeDlg::SearchImageRect() const
{
    RECT r{0, 0, 0, 0};
    HWND box = ::GetDlgItem(m_hWnd, kTradeSetSearchId);
    if (!box)
        return r;
    ::GetWindowRect(box, &r);
    POINT corner{r.left, r.top};
    ::ScreenToClient(m_hWnd, &corner);
    // The picture is lifted by three quarters of the difference in height: 28 beside a box of 20
    // goes up by 6. It starts 20 pixels left of the box.
    const int raise = (m_searchImage.Height() - (r.bottom - r.top)) * 3 / 4;
    const int left = corner.x - 20, top = corner.y - raise;
    return RECT{left, top, left + m_searchImage.Width(), top + m_searchImage.Height()};
}

// Draws into a bitmap and copies it over in one go, which avoids flicker. The memory context is
// shifted so that the dialog's coordinates fall inside the bitmap, and the shift is taken back
// before the copy, which reads from 0, 0.
void CIndependentTradeDlg::PaintArea(HDC dc)
{
    const RECT area = AreaRect();
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    ::SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
    HBRUSH back = ::CreateSolidBrush(RGB(231, 231, 231));
    ::FillRect(memory, &area, back);
    ::DeleteObject(back);
    ::SetBkMode(memory, TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(memory, ::GetStockObject(SYSTEM_FIXED_FONT));
    ::SetTextColor(memory, RGB(0, 0, 0));
    for (size_t i = 0; i < m_labels.size(); ++i) {
        RECT r = m_labelRects[i];
        ::DrawText(memory, m_labels[i].c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ::SelectObject(memory, ::GetStockObject(DEFAULT_GUI_FONT));
    HBRUSH chosenBrush = ::CreateSolidBrush(RGB(51, 107, 254));
    HBRUSH matchOuter = ::CreateSolidBrush(RGB(141, 174, 255));
    HBRUSH matchInner = ::CreateSolidBrush(RGB(46, 57, 75));
    for (const TradeCard& card : m_cards) {
        // A card without a place, as Layout leaves it when the area is empty, is passed over.
        if (card.card.right <= card.card.left)
            continue;
        const platform::CImage& mark = card.selected ? m_check : m_uncheck;
        if (mark.IsValid())
            mark.Draw(memory, card.icon.left, card.icon.top);
        RECT name{card.icon.right + 5, card.card.top, card.card.right, card.card.bottom};
        // DT_CALCRECT changes the rectangle it is given, so the measuring is done on a copy and
        // the card's own bounds remain for centring and clipping.
        RECT measured = name;
        ::DrawText(memory, card.program.name.c_str(), -1, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        const int textHeight = measured.bottom - measured.top;
        measured.top = name.top + (kCardHeight - textHeight) / 2;
        measured.bottom = measured.top + textHeight;
        // A name wider than its card is cut at the edge and does not run into the next one.
        measured.right = std::min(measured.right, name.right);
        // Being chosen outweighs a search match, so a card that is both keeps the plain fill of
        // the chosen ones.
        if (card.chosen) {
            RECT fill{measured.left - 1, measured.top - 1, measured.right, measured.bottom + 1};
            ::FillRect(memory, &fill, chosenBrush);
            ::SetTextColor(memory, RGB(255, 255, 255));
        } else if (card.match) {
            RECT outer{measured.left - 2, measured.top - 2, measured.right + 1, measured.bottom + 2};
            ::FillRect(memory, &outer, matchOuter);
            RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
            ::FillRect(memory, &inner, matchInner);
            ::SetTextColor(memory, RGB(255, 255, 255));
        } else {
            ::SetTextColor(memory, RGB(0, 0, 0));
        }
        ::DrawText(memory, card.program.name.c_str(), -1, &measured, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::DeleteObject(chosenBrush);
    ::DeleteObject(matchOuter);
    ::DeleteObject(matchInner);
    ::SelectObject(memory, oldFont);
    ::SetViewportOrgEx(memory, 0, 0, nullptr);
    ::BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

void CIndependentTradeDlg::RepaintArea()
{
    // No erasing is asked for, since PaintArea fills the whole area itself.
    if (m_area.m_hWnd)
        ::InvalidateRect(m_area.m_hWnd, nullptr, FALSE);
}

// Must follow every change of m_selected or of the selected card's chosen flag, because the
// download button is enabled just for a selected card that is not in the list yet.
void CIndependentTradeDlg::UpdateSelection()
{
    const TradeCard* card = m_selected >= 0 ? &m_cards[size_t(m_selected)] : nullptr;
    ::EnableWindow(::GetDlgItem(m_hWnd, kTradeSetDownloadId), card && !card->chosen);
    ::SetDlgItemText(m_hWnd, kTradeSetNameId, card ? card->program.name.c_str() : "");
}

void CIndependentTradeDlg::OnLButtonDown(UINT flags, CPoint point)
{
    CDialog::OnLButtonDown(flags, point);
    // The selection is fixed during a download: Downloaded and the failure text take m_selected as
    // the card the file belongs to.
    if (m_downloading)
        return;
    for (size_t i = 0; i < m_cards.size(); ++i) {
        if (!inside(m_cards[i].card, point) && !inside(m_cards[i].icon, point))
            continue;
        // Clearing the others first keeps one card selected. A click beside the cards does not get
        // here and leaves the selection as it was.
        for (TradeCard& card : m_cards)
            card.selected = 0;
        m_cards[i].selected = 1;
        m_selected = int(i);
        break;
    }
    UpdateSelection();
    RepaintArea();
}

// Marks the cards whose name or one of whose keys contains the text. The input is raised to
// capitals first, so typing "gt" finds a key with "GT" in it, and an empty box clears the marks.
void CIndependentTradeDlg::Search()
{
    char buffer[256] = {};
    ::GetDlgItemText(m_hWnd, kTradeSetSearchId, buffer, sizeof buffer);
    const std::string text = upperAscii(buffer);
    for (TradeCard& card : m_cards) {
        card.match = 0;
        if (text.empty())
            continue;
        card.match = card.program.name.find(text) != std::string::npos;
        for (const std::string& key : card.program.pinyinKeys)
            card.match = card.match || key.find(text) != std::string::npos;
    }
    RepaintArea();
}

// True when a path is found and a file is there. Without the two services the answer is false, and
// path is overwritten in either case.
bool CIndependentTradeDlg::Installed(const TradeCard& card, std::string& path)
{
    path = m_services.findInstalled ? m_services.findInstalled(card.program) : std::string();
    return !path.empty() && m_services.exists && m_services.exists(path);
}

void CIndependentTradeDlg::StartOrStopDownload()
{
    if (m_downloading) {
        // The box runs a message loop of its own, so the download can end while the question is
        // open. WindowProc then keeps the final message in m_deferred instead of acting on it
        // under the box.
        m_asking = true;
        const int answer = ::MessageBox(m_hWnd, "正在下载....是否需要停止", "提示", MB_OKCANCEL);
        m_asking = false;
        if (answer == IDOK) {
            // The user wants to stop, so an ending that came in meanwhile is dropped, even a
            // successful one.
            m_deferred = 0;
            StopDownload();
        } else if (m_deferred) {
            // The user lets it go on, but it has already ended: the kept message is posted again
            // and now takes its normal way. The field is cleared first so that it is delivered
            // once.
            const UINT deferred = m_deferred;
            m_deferred = 0;
            ::PostMessage(m_hWnd, deferred, 0, m_deferredBytes);
        }
        return;
    }
    if (m_selected < 0)
        return;
    TradeCard& card = m_cards[size_t(m_selected)];
    // Such a programme has nothing to fetch and joins the chosen ones with the path the list gave
    // it.
    if (!card.program.needsDownload) {
        AddCard(size_t(m_selected));
        return;
    }
    std::string found;
    // A programme that is already installed is not downloaded again; the path that was found is
    // what will be started later.
    if (Installed(card, found)) {
        card.program.path = found;
        AddCard(size_t(m_selected));
        return;
    }
    // The pointers lead into the strings of the card's downloads, which are not touched before
    // StartDownload returns.
    std::vector<const char*> addresses;
    for (const TradeDownload& download : card.program.downloads)
        addresses.push_back(download.address.c_str());
    // A result other than 0 means the download did not start. The window handle goes along as the
    // user value, which onProgress uses to post back.
    if (addresses.empty() || !m_services.downloads ||
        !m_services.downloads->StartDownload(m_handle, addresses.data(), int(addresses.size()),
                                             m_services.installerPath.c_str(), &CIndependentTradeDlg::onProgress, m_hWnd)) {
        MXLOG_ERROR(logger(), "委托程序未能开始下载: %s", card.program.name.c_str());
        return;
    }
    ::SetDlgItemText(m_hWnd, kTradeSetStatusId, "正在连接");
    // Set after the start without losing a report: onProgress posts, and this thread does not
    // fetch posted messages until the function has returned.
    m_downloading = 1;
    ::SetDlgItemText(m_hWnd, kTradeSetDownloadId, "取消下载");
}

void CIndependentTradeDlg::onProgress(int percent, double bytes, int failed, void* user)
{
    // The network thread only posts; the dialog's thread does the rest.
    auto window = HWND(user);
    // The byte count travels in the message itself, so no memory is shared between the threads.
    // Negative values, for bytes as for the percentage, are sent as 0.
    const auto received = LPARAM(bytes < 0 ? 0 : bytes);
    if (failed)
        ::PostMessage(window, failed == wirevale::kServerRefused ? kTradeSetRefused : kTradeSetFailed, 0, received);
    else if (percent >= 100)
        ::PostMessage(window, kTradeSetDownloaded, 100, received);
    else
        ::PostMessage(window, kTradeSetProgress, WPARAM(percent < 0 ? 0 : percent), received);
}

// Brings the button, the text and the bar back to their resting state. It serves a stopped, a
// failed and a finished download alike.
void CIndependentTradeDlg::StopDownload()
{
    if (m_services.downloads && m_handle)
        m_services.downloads->Cancel(m_handle);
    // Progress messages still in the queue are ignored from here on, because WindowProc checks
    // this flag first.
    m_downloading = 0;
    ::SetDlgItemText(m_hWnd, kTradeSetDownloadId, "开始下载");
    ::SetDlgItemText(m_hWnd, kTradeSetStatusId, "");
    ::SendDlgItemMessage(m_hWnd, kTradeSetProgressId, PBM_SETPOS, 0, 0);
}

void CIndependentTradeDlg::Downloaded()
{
    StopDownload();
    // The bar stays full: the download is done (a stopped one goes back to 0).
    ::SendDlgItemMessage(m_hWnd, kTradeSetProgressId, PBM_SETPOS, 100, 0);
    if (m_selected < 0)
        return;
    TradeCard& card = m_cards[size_t(m_selected)];
    // A package needs no installer to run, so the check applies to the other files. When they
    // cannot run here, the file is removed and the user is told why.
    if (!isTradePackageFile(m_services.installerPath) && m_services.installerRunnable &&
        !m_services.installerRunnable()) {
        removeFile(m_services.installerPath);
        ::MessageBox(m_hWnd, kTradeNeedsWine, "提示", MB_OK);
        return;
    }
    CIndependentTipDialog tip(nullptr, card.program, m_services.installerPath, m_services.runInstaller,
                              m_services.installPackage);
    std::string found;
    // The tip ends with IDOK even after a failed installation, so the card is added on the
    // strength of finding the programme, not of the result.
    if (tip.DoModal() == IDOK && Installed(card, found)) {
        card.program.path = found;
        AddCard(size_t(m_selected));
    } else {
        MXLOG_INFO(logger(), "委托程序安装后未找到: %s", card.program.name.c_str());
    }
}

LRESULT CIndependentTradeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case FrameClientPaintedMessage:
        // The skin's frame painter composes the client itself and hands its picture over.
        PaintExtras(HDC(wParam));
        return 0;
    case kTradeSetProgress:
        // A late report after a stop would overwrite the cleared text and bar.
        if (m_downloading) {
            char text[64];
            // lParam holds bytes, so 1536 is shown as "1.50KB".
            std::snprintf(text, sizeof text, "%.2fKB", double(lParam) / 1024);
            ::SetDlgItemText(m_hWnd, kTradeSetStatusId, text);
            ::SendDlgItemMessage(m_hWnd, kTradeSetProgressId, PBM_SETPOS, wParam, 0);
        }
        return 0;
    case kTradeSetDownloaded:
    case kTradeSetFailed:
    case kTradeSetRefused:
        if (!m_downloading)
            return 0;
        // The question box of StartOrStopDownload is open; it posts the message again if the user
        // lets the download go on.
        if (m_asking) { // answered once the user has
            m_deferred = message;
            m_deferredBytes = lParam;
            return 0;
        }
        if (message == kTradeSetDownloaded) {
            Downloaded();
        } else {
            if (m_services.downloads && m_handle)
                m_services.downloads->Cancel(m_handle);
            // The failure text comes before StopDownload, so the download flag stays up and clicks
            // on the cards are ignored while the box is open.
            const int selected = m_selected;
            // A refusal by the server names the programme whose installer is missing. Other
            // failures, or a refusal with no valid selection, get the general network text.
            const std::string text = message == kTradeSetRefused && selected >= 0 && selected < int(m_cards.size())
                                         ? missingInstallerText(m_cards[size_t(selected)].program)
                                         : std::string("网络超时，请检查网络后重试!");
            ::MessageBox(m_hWnd, text.c_str(), "提示", MB_OK);
            StopDownload();
        }
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// The row carries the card's index as its data, so it leads back to its card whatever its
// position. The number shown is the position from 1, and m_default has to be right beforehand for
// the mark.
void CIndependentTradeDlg::AddRow(size_t index)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), int(index) == m_default ? kDefaultMark : "");
    m_list.SetItemText(row, 1, std::to_string(row + 1).c_str());
    m_list.SetItemText(row, 2, m_cards[index].program.name.c_str());
    m_list.SetItemData(row, DWORD_PTR(index));
}

// Rows are numbered when they are added, so after a removal they are made anew to close the gap.
void CIndependentTradeDlg::RebuildRows()
{
    m_list.DeleteAllItems();
    for (size_t index : m_chosen)
        AddRow(index);
}

// Takes a card into the list of chosen programmes. One that is in it already changes nothing.
void CIndependentTradeDlg::AddCard(size_t index)
{
    if (std::find(m_chosen.begin(), m_chosen.end(), index) != m_chosen.end())
        return;
    m_cards[index].chosen = 1;
    m_chosen.push_back(index);
    // The first programme in an empty list becomes the default, before AddRow writes the mark.
    if (m_chosen.size() == 1)
        m_default = int(index);
    AddRow(index);
    UpdateSelection();
    RepaintArea();
}

int CIndependentTradeDlg::MarkedRow() const
{
    const int row = m_list.GetSelectionMark();
    // The mark is checked against the current row count, and -1 stands for no usable row.
    return row >= 0 && row < m_list.GetItemCount() ? row : -1;
}

void CIndependentTradeDlg::SetDefault()
{
    const int row = MarkedRow();
    if (row < 0)
        return;
    // Drawing is held back while the mark moves, then the list is painted once. If the row is the
    // default already, its mark is removed and written again.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < m_list.GetItemCount(); ++r)
        if (int(m_list.GetItemData(r)) == m_default)
            m_list.SetItemText(r, 0, "");
    m_default = int(m_list.GetItemData(row));
    m_list.SetItemText(row, 0, kDefaultMark);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
}

void CIndependentTradeDlg::RemoveChosen()
{
    const int row = MarkedRow();
    if (row < 0)
        return;
    const auto index = size_t(m_list.GetItemData(row));
    // The card itself stays in m_cards, so the other indices remain right and it can be added
    // again.
    m_cards[index].chosen = 0;
    if (m_default == int(index))
        m_default = -1;
    const auto at = std::find(m_chosen.begin(), m_chosen.end(), index);
    // Noted before the erase, which makes the iterator invalid.
    const bool wasFirst = at == m_chosen.begin();
    if (at != m_chosen.end())
        m_chosen.erase(at);
    // When the default was removed, the first remaining programme takes over, unless the removed
    // one was itself the first. With 4, 7, 2 chosen and 7 the default, removing 7 makes 4 the
    // default; removing 4 as the default leaves none.
    if (m_default < 0 && !wasFirst && !m_chosen.empty())
        m_default = int(m_chosen.front());
    UpdateSelection();
    RebuildRows();
    RepaintArea();
}

void CIndependentTradeDlg::StartChosen()
{
    const int row = MarkedRow();
    if (row < 0)
        return;
    const TradeProgram& program = m_cards[size_t(m_list.GetItemData(row))].program;
    // A programme without a download is started with its cell, for example "cellid=12"; one that
    // was installed gets no parameters.
    const std::string parameters = program.needsDownload ? std::string() : "cellid=" + std::to_string(program.cellId);
    if (m_services.launch)
        m_services.launch(m_type, program.name, program.path, parameters);
    // The result does not decide about storing: OnDestroy writes the choices for this ending as
    // well.
    EndDialog(IDCANCEL);
}

BOOL CIndependentTradeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // EN_CHANGE comes with each edit of the box, so the marks follow the typing without a button.
    if (id == kTradeSetSearchId && code == EN_CHANGE) {
        Search();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kTradeSetDownloadId:
            StartOrStopDownload();
            return TRUE;
        case kTradeSetDefaultId:
            SetDefault();
            return TRUE;
        case kTradeSetRemoveId:
            RemoveChosen();
            return TRUE;
        case kTradeSetStartId:
            StartChosen();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CIndependentTradeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A double click on a row or on the list's header sets the default. SetDefault works on the
    // marked row, so with nothing marked it does nothing.
    if (header && ((header->idFrom == UINT_PTR(kTradeSetListId) && header->code == NM_DBLCLK) ||
                   header->code == HDN_ITEMDBLCLICK)) {
        SetDefault();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CIndependentTradeDlg::OnDestroy()
{
    if (m_services.downloads && m_handle) {
        // The download is ended before anything is stored, so that no callback posts to a window
        // that is going away.
        m_services.downloads->Cancel(m_handle);
        m_services.downloads->ReleaseHandle(m_handle); // no callback comes after this
        m_handle = 0;
    }
    m_downloading = 0;
    if (m_services.storeChosen) {
        std::vector<TradeChoice> chosen;
        // Stored in the order in which they were chosen, which is also the order of the rows at
        // the next opening.
        for (size_t index : m_chosen) {
            const TradeProgram& program = m_cards[index].program;
            chosen.push_back({program.name, program.path, unsigned(program.cellId)});
        }
        m_services.storeChosen(m_type, chosen,
                               m_default >= 0 ? m_cards[size_t(m_default)].program.name : std::string());
    }
    // Comes after the storing, so whoever is told can read the new choices.
    if (m_services.announce)
        m_services.announce();
    CDialog::OnDestroy();
}

INT_PTR runTradeSetting(CWnd* parent, const TradeSetServices& services)
{
    CIndependentTradeDlg dialog(parent, services);
    return dialog.DoModal();
}

// Fills the services from those of launching and repairing, so the three share one way of finding,
// checking and installing programmes. Functions missing there stay empty here, and the dialog
// tests for that before it calls them.
TradeSetServices TradeSetServices::client()
{
    TradeSetServices services;
    const TradeLaunchServices launch = TradeLaunchServices::client();
    const TradeRepairServices repair = TradeRepairServices::client();
    services.downloads = repair.downloads;
    services.programFolder = launch.programFolder;
    const std::string settings = windowHost().settingsFolder ? windowHost().settingsFolder() : std::string();
    // Downloads go to one fixed file in the settings folder. Without a folder the path stays
    // empty.
    services.installerPath = settings.empty() ? std::string() : settings + "temp.exe";
    if (IFilePath* paths = IFilePath::instance()) {
        services.skinFolder = paths->GetProgramFolder(0) + "skin/";
    }
    services.readList = launch.readList;
    services.initials = launch.initials;
    services.exists = launch.exists;
    services.loadChosen = [](int type, std::string& defaultName) {
        std::vector<TradeChoice> chosen;
        IMxInterfaceMng* config = configuration();
        IMxMiscellany* miscellany = config ? config->GetMiscellany() : nullptr;
        if (!miscellany)
            return chosen;
        std::vector<std::string> names, paths;
        std::vector<unsigned> cells;
        miscellany->GetIndependentTradeList(type, names, paths, cells);
        // The three lists run in parallel. If paths or cells are shorter than names, the missing
        // parts become an empty path and cell 0.
        for (size_t i = 0; i < names.size(); ++i)
            chosen.push_back({names[i], i < paths.size() ? paths[i] : std::string(), i < cells.size() ? cells[i] : 0});
        std::string path;
        int cell = 0;
        // On failure the name is cleared, so nothing the call may have written there is taken for
        // a default.
        if (!miscellany->GetDefaultIndependentTrade(type, defaultName, path, cell))
            defaultName.clear();
        return chosen;
    };
    services.storeChosen = [](int type, const std::vector<TradeChoice>& chosen, const std::string& defaultName) {
        IMxInterfaceMng* config = configuration();
        IMxMiscellany* miscellany = config ? config->GetMiscellany() : nullptr;
        if (!miscellany)
            return;
        std::vector<std::string> names, paths;
        std::vector<unsigned> cells;
        for (const TradeChoice& choice : chosen) {
            names.push_back(choice.name);
            paths.push_back(choice.path);
            cells.push_back(choice.cellId);
        }
        // The list and the default are set separately, and both come before the save so that one
        // write covers them.
        miscellany->SetIndependentTradeList(type, names, paths, cells);
        miscellany->SetDefaultIndependentTrade(type, defaultName);
        // On disk when the window closes; a file that cannot be written is said there.
        const WindowHost& host = windowHost();
        cfgsave::saveSectionsOrTell(host.mainFrame ? host.mainFrame() : nullptr, {{miscellany, "独立交易程序的选择"}});
    };
    services.findInstalled = repair.findInstalled;
    services.runInstaller = repair.runInstaller;
    services.installerRunnable = repair.installerRunnable;
    services.installPackage = repair.installPackage;
    // The launch services are fetched anew for each start and are not tied to the moment the
    // dialog was set up.
    services.launch = [](int type, const std::string& name, const std::string& path, const std::string& parameters) {
        launchTradeClient(type, name, path, parameters, TradeLaunchServices::client());
    };
    services.announce = launch.announce;
    return services;
}

} // namespace tools
