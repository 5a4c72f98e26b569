#include "DialogSiteBrowse.h"
#include "OwnWindowKeys.h"

#include "HtmlDialogChild.h"
#include "InfopopService.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "host/IMainWnd.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "platform/commctrl.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace infopop {
namespace {

constexpr const char* kOwner = "public_owner";
constexpr const char* kPanel = "quote_site_browse";

const platform::DialogTemplate& browseTemplate()
{
    static const platform::DialogTemplate t = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate made;
        made.id = CDialogSiteBrowse::kTemplateId;
        made.style = WS_CHILD | WS_CLIPCHILDREN;
        made.cx = 316;
        made.cy = 183;
        // The bar's buttons have no caption: their skins draw an icon and name it in a tool tip.
        made.items = {
            Item{CDialogSiteBrowse::IDC_TABS, WC_TABCONTROL, "", 60, 0, 200, 14, WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER, 0},
            Item{CDialogSiteBrowse::IDC_BACK, "Button", "", 0, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogSiteBrowse::IDC_FORWARD, "Button", "", 20, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogSiteBrowse::IDC_REFRESH, "Button", "", 40, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
            Item{CDialogSiteBrowse::IDC_CLOSE, "Button", "", 296, 0, 18, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
        };
        return made;
    }();
    return t;
}

} // namespace

std::string siteTabLabel(const std::string& title)
{
    std::string label;
    size_t at = 0;
    for (int characters = 0; characters < 8 && at < title.size(); ++characters) {
        const bool wide = (static_cast<unsigned char>(title[at]) & 0x80) != 0;
        if (wide && at + 1 >= title.size())
            break; // a lead byte without its trail
        label.append(title, at, wide ? 2 : 1);
        at += wide ? 2 : 1;
    }
    if (title.size() > 7 && label.size() < title.size())
        label += "...";
    return label;
}

CDialogSiteBrowse::CDialogSiteBrowse(IMainWnd* mainWindow)
    : CMxBizDialog(kTemplateId, nullptr, 0), m_mainWindow(mainWindow)
{
}

CDialogSiteBrowse::~CDialogSiteBrowse() = default;

IMainWnd* CDialogSiteBrowse::Main() const
{
    if (m_mainWindow)
        return m_mainWindow;
    if (IMainWnd* hosted = MainWnd())
        return hosted;
    return hostMainWindow();
}

BOOL CDialogSiteBrowse::CreateUnder(CWnd* parent)
{
    return CreateIndirect(browseTemplate(), parent);
}

BOOL CDialogSiteBrowse::OnInitDialog()
{
    CDialog::OnInitDialog();
    Veneer_Init(m_hWnd, 1);
    static const std::pair<int, const char*> skins[] = {{IDC_BACK, "back.btn.htmlbrowser"},
                                                        {IDC_FORWARD, "forward.btn.htmlbrowser"},
                                                        {IDC_REFRESH, "refresh.btn.toolbar"},
                                                        {IDC_CLOSE, "close.btn.htmlbrowser"}};
    for (const auto& [id, name] : skins)
            if (HWND button = ::GetDlgItem(m_hWnd, id))
                Veneer_SubclassWindow(button, name);
    if (IModulePluginMgr* plugins = IModulePluginMgr::getInstance())
        m_language = static_cast<ILexipack*>(plugins->GetServiceObject("Lexipack.CLexipack", nullptr));
    if (HWND tabs = ::GetDlgItem(m_hWnd, IDC_TABS)) {
        m_tabs.Attach(tabs);
        m_tabs.SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20));
        m_toolTip.Create(&m_tabs, TTS_NOPREFIX);
        m_toolTip.Activate(TRUE);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BACK), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FORWARD), FALSE);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    Layout(client.right, client.bottom);
    return TRUE;
}

int CDialogSiteBrowse::OnInitBizWindow()
{
    CMxBizDialog::OnInitBizWindow();
    RegisterLinkageMsg(1010);
    return 1;
}

int CDialogSiteBrowse::OnLinkageArrived(CLinkageParam* record)
{
    if (!record)
        return 0;
    if (record->GetMsgType() == 1010)
        OpenAddress(record->GetParamText("web_url"));
    return 1;
}

int CDialogSiteBrowse::CurrentTab() const
{
    return m_tabs.m_hWnd ? m_tabs.GetCurSel() : -1;
}

CHtmlDialogChild* CDialogSiteBrowse::Page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

std::string CDialogSiteBrowse::TabLabel(int index) const
{
    char text[300] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    if (!m_tabs.m_hWnd || !m_tabs.GetItem(index, &item))
        return {};
    return text;
}

void CDialogSiteBrowse::OpenAddress(const std::string& address)
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->m_openingAddress == address) {
            m_tabs.SetCurSel(int(i));
            SelectionChanged();
            return;
        }
    AddTab("正在加载...");
    if (CHtmlDialogChild* page = Page(CurrentTab())) {
        if (!address.empty()) {
            page->m_openingAddress = address;
            page->Navigate(address, true);
        }
    }
    SelectionChanged();
}

void CDialogSiteBrowse::AddTab(const std::string& text)
{
    if (!m_tabs.m_hWnd)
        return;
    const int index = m_tabs.GetItemCount();
    m_tabs.InsertItem(index, "新选项页");
    CHtmlDialogChild* page = nullptr;
    if (!m_freePages.empty()) {
        page = m_freePages.back();
        m_freePages.pop_back();
    } else {
        page = new CHtmlDialogChild(this, Main());
        if (!page->CreateUnder(this)) {
            delete page;
            page = nullptr;
        }
    }
    if (page) {
        page->ShowWindow(SW_SHOW);
        page->m_tabIndex = int(m_pages.size());
        page->m_openingAddress.clear();
        m_pages.push_back(page);
        m_tools.resize(m_pages.size(), false);
        if (m_pages.size() == 1) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            Layout(client.right, client.bottom);
        } else {
            RECT first{};
            ::GetWindowRect(m_pages.front()->m_hWnd, &first);
            ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&first.left));
            ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&first.right));
            page->MoveWindow(&first);
        }
    }
    m_tabs.SetCurSel(m_tabs.GetItemCount() - 1);
    SetTabText(m_tabs.GetItemCount() - 1, text);
}

void CDialogSiteBrowse::NewWindowTab(CHtmlDialogChild* opener)
{
    const std::string address = opener->m_newWindowAddress;
    AddTab(address);
    if (CHtmlDialogChild* page = Page(CurrentTab()))
        page->Navigate(address, true);
    m_tabs.SetCurSel(CurrentTab());
    SelectionChanged();
}

void CDialogSiteBrowse::UpdateToolRect(int index)
{
    if (!m_toolTip.m_hWnd || index < 0 || index >= int(m_tools.size()) || !m_tools[size_t(index)])
        return;
    TOOLINFO info;
    info.hwnd = m_tabs.m_hWnd;
    info.uId = UINT_PTR(index + 1);
    m_tabs.GetItemRect(index, &info.rect);
    m_toolTip.SendMessage(TTM_NEWTOOLRECT, 0, LPARAM(&info));
}

int CDialogSiteBrowse::SetTabText(int index, const std::string& text)
{
    if (!m_tabs.m_hWnd || index < 0 || index >= m_tabs.GetItemCount())
        return -1;
    std::string label = siteTabLabel(text);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = label.data();
    m_tabs.SetItem(index, &item);
    if (size_t(index) >= m_tools.size())
        m_tools.resize(size_t(index) + 1, false);
    std::string tip = text.substr(0, 256);
    if (m_toolTip.m_hWnd) {
        if (m_tools[size_t(index)]) {
            UpdateToolRect(index);
            m_toolTip.UpdateTipText(tip.c_str(), &m_tabs, UINT_PTR(index + 1));
        } else {
            RECT rect{};
            m_tabs.GetItemRect(index, &rect);
            m_tools[size_t(index)] = m_toolTip.AddTool(&m_tabs, tip.c_str(), &rect, UINT_PTR(index + 1)) != FALSE;
        }
    }
    for (int before = 0; before < index; ++before)
        UpdateToolRect(before);
    return 0;
}

void CDialogSiteBrowse::SelectionChanged()
{
    const int current = CurrentTab();
    if (current < 0)
        return;
    for (CHtmlDialogChild* page : m_pages)
        page->ShowWindow(SW_HIDE);
    CHtmlDialogChild* page = Page(current);
    if (!page)
        return;
    page->ShowWindow(SW_SHOW);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BACK), page->m_backEnabled);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FORWARD), page->m_forwardEnabled);
    page->SetFocus();
}

void CDialogSiteBrowse::CloseTab(int index)
{
    CHtmlDialogChild* closed = Page(index);
    if (!closed)
        return;
    const int count = m_tabs.GetItemCount();
    if (index == CurrentTab() && count >= 2) {
        const int next = index == count - 1 ? index - 1 : index + 1;
        m_tabs.SetCurSel(next);
        if (CHtmlDialogChild* shown = Page(next))
            shown->ShowWindow(SW_SHOW);
    }
    closed->ShowWindow(SW_HIDE);
    m_pages.erase(m_pages.begin() + index);
    m_freePages.push_back(closed);
    // The tools are given again from the tabs that stay: the closed one's is the last id.
    if (m_toolTip.m_hWnd && !m_tools.empty() && m_tools.back())
        m_toolTip.DelTool(&m_tabs, UINT_PTR(m_tools.size()));
    if (!m_tools.empty())
        m_tools.pop_back();
    m_tabs.DeleteItem(index);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        UpdateToolRect(int(i));
        if (m_toolTip.m_hWnd && m_tools[i])
            m_toolTip.UpdateTipText(m_pages[i]->m_title.substr(0, 256).c_str(), &m_tabs, UINT_PTR(i + 1));
        m_pages[i]->m_tabIndex = int(i);
    }
    SelectionChanged();
}

void CDialogSiteBrowse::TabCommand(int index, UINT command)
{
    CHtmlDialogChild* page = Page(index);
    if (!page)
        return;
    switch (command) {
    case ID_BACK: page->GoBack(); break;
    case ID_FORWARD: page->GoForward(); break;
    case ID_CLOSE_TAB: CloseTab(index); break;
    case ID_RELOAD: page->Navigate(page->CurrentAddress(), false); break;
    default: break;
    }
}

void CDialogSiteBrowse::TabMenu()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    int index = -1;
    for (int i = 0; i < m_tabs.GetItemCount(); ++i) {
        RECT rect{};
        m_tabs.GetItemRect(i, &rect);
        ::ClientToScreen(m_tabs.m_hWnd, reinterpret_cast<POINT*>(&rect.left));
        ::ClientToScreen(m_tabs.m_hWnd, reinterpret_cast<POINT*>(&rect.right));
        if (::PtInRect(&rect, cursor))
            index = i;
    }
    CHtmlDialogChild* page = Page(index);
    if (!page)
        return;
    Veneer_Menu_EnableSkin(1);
    HMENU menu = ::CreatePopupMenu();
    auto text = [this](UINT id) { return m_language ? m_language->GetText(id) : std::string(); };
    ::AppendMenu(menu, MF_STRING | (page->m_backEnabled ? 0 : MF_GRAYED), ID_BACK, text(ID_BACK).c_str());
    ::AppendMenu(menu, MF_STRING | (page->m_forwardEnabled ? 0 : MF_GRAYED), ID_FORWARD, text(ID_FORWARD).c_str());
    ::AppendMenu(menu, MF_STRING, ID_CLOSE_TAB, text(ID_CLOSE_TAB).c_str());
    ::AppendMenu(menu, MF_STRING, ID_RELOAD, text(ID_RELOAD).c_str());
    const UINT command = UINT(::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_VERPOSANIMATION,
                                               cursor.x, cursor.y, 0, m_hWnd, nullptr));
    TabCommand(index, command);
    Veneer_Menu_EnableSkin(0);
    ::DestroyMenu(menu);
}

void CDialogSiteBrowse::ClosePanel()
{
    IMainWnd* main = Main();
    if (!main)
        return;
    main->ShowPanel(kPanel, 3, kOwner);
    if (main->GetCurrentMenuCaption() != "资讯(&I)")
        return;
    const std::string tab = main->GetCurrentTabCaption();
    if (tab == "基本资料")
        main->ShowPanel("quote_f10_browse", 1, kOwner);
    else if (tab.empty() || tab == "分时走势" || tab == "技术分析" || tab == "成交明细" || tab == "分价表")
        main->ShowFiveQuoteForCurrent(); // the page pop-up of those pages, again
}

void CDialogSiteBrowse::Layout(int width, int height)
{
    if (!m_tabs.m_hWnd)
        return;
    auto place = [this](int id, int left, int top, int right, int bottom) {
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            ::MoveWindow(item, left, top, right - left, bottom - top, TRUE);
    };
    if (width < 25) {
        for (int id : {int(IDC_TABS), int(IDC_BACK), int(IDC_FORWARD), int(IDC_REFRESH), int(IDC_CLOSE)})
            place(id, 0, 0, 0, 0);
        for (CHtmlDialogChild* page : m_pages)
            page->MoveWindow(0, 0, width, height);
        return;
    }
    place(IDC_BACK, 5, 0, 30, 25);
    place(IDC_FORWARD, 35, 0, 60, 25);
    place(IDC_REFRESH, 65, 0, 90, 25);
    place(IDC_TABS, 95, 0, 95 + width - 130, 25);
    for (CHtmlDialogChild* page : m_pages)
        page->MoveWindow(0, 25, width, height - 25);
    for (int i = 0; i < int(m_pages.size()); ++i)
        UpdateToolRect(i);
    place(IDC_CLOSE, width - 30, 0, width - 5, 25);
}

BOOL CDialogSiteBrowse::PreTranslateMessage(MSG* message)
{
    if (offeredBefore(message))
        return FALSE;
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(message);
    return CMxBizDialog::PreTranslateMessage(message);
}

LRESULT CDialogSiteBrowse::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CHtmlDialogChild::kNewWindowMessage:
        if (auto* page = reinterpret_cast<CHtmlDialogChild*>(lParam))
            NewWindowTab(page);
        return 1;
    case CHtmlDialogChild::kTitleMessage:
        if (CHtmlDialogChild* page = Page(int(wParam)))
            SetTabText(int(wParam), page->m_title);
        return 0;
    case CHtmlDialogChild::kHistoryMessage:
        if (int(wParam) == CurrentTab())
            if (CHtmlDialogChild* page = Page(int(wParam))) {
                ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BACK), page->m_backEnabled);
                ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FORWARD), page->m_forwardEnabled);
                return 1;
            }
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->idFrom == IDC_TABS) {
            if (header->code == TCN_SELCHANGE)
                SelectionChanged();
            else if (header->code == NM_RCLICK)
                TabMenu();
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_BACK: TabCommand(CurrentTab(), ID_BACK); return 0;
        case IDC_FORWARD: TabCommand(CurrentTab(), ID_FORWARD); return 0;
        case IDC_REFRESH:
            if (CHtmlDialogChild* page = Page(CurrentTab()))
                page->Navigate(page->CurrentAddress(), false);
            return 0;
        case IDC_CLOSE: ClosePanel(); return 0;
        default: break;
        }
        break;
    case WM_SIZE: {
        LRESULT result = CMxBizDialog::WindowProc(message, wParam, lParam);
        Layout(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_DESTROY:
        // The pages are children: they go with this window and delete themselves.
        m_pages.clear();
        m_freePages.clear();
        m_tools.clear();
        if (m_toolTip.m_hWnd)
            m_toolTip.DestroyWindow();
        break;
    default:
        break;
    }
    return CMxBizDialog::WindowProc(message, wParam, lParam);
}

void CDialogSiteBrowse::PostNcDestroy()
{
    if (ILayoutPanel* panel = GetBizOwner())
        if (ILayoutWindow* layout = panel->GetLayoutWindow())
            layout->RemoveLinkageListener(1010, this);
    if (m_tabs.m_hWnd)
        m_tabs.Detach();
    CMxBizDialog::PostNcDestroy();
}

} // namespace infopop
