#include "DrawQuoteBrowser.h"

#include "DlgCEF.h"
#include "InfopopService.h"
#include "QuoteBrowserAddress.h"
#include "SimpleClient.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "config/IUrlMng.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "infopop/IInfopop.h"
#include "modhost/IModulePluginMgr.h"

namespace infopop {
namespace {

CDrawQuoteBrowser*& latestDiagram()
{
    static CDrawQuoteBrowser* diagram = nullptr;
    return diagram;
}

bool hasWindow(const CDlgCEF* dialog)
{
    return dialog && dialog->m_hWnd && ::IsWindow(dialog->m_hWnd);
}

} // namespace

RECT browserPlacement(const RECT& diagram, bool toolBarShown, int extraHeight)
{
    const int shift = toolBarShown ? 87 : 31;
    return RECT{diagram.left, diagram.top + shift, diagram.right, diagram.bottom + shift + extraHeight};
}

RECT browserPlacementOver(const RECT& diagram, HWND view, HWND owner, bool toolBarShown, int extraHeight)
{
    if (!view || !owner || view == owner || !::IsWindow(view) || !::IsWindow(owner))
        return browserPlacement(diagram, toolBarShown, extraHeight);
    POINT origin{0, 0};
    ::MapWindowPoints(view, owner, &origin, 1);
    return RECT{diagram.left + origin.x, diagram.top + origin.y, diagram.right + origin.x,
                diagram.bottom + origin.y + extraHeight};
}

QuoteBrowserServices lookUpQuoteBrowserServices(QuoteBrowserServices given)
{
    if (given.given)
        return given;
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    if (!plugins)
        return given;
    given.mainWindow = static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr));
    given.infopop = static_cast<IInfopop*>(plugins->GetServiceObject(kInfopopServiceId, nullptr));
    IMxInterfaceMng* settings = configuration();
    given.configured = settings != nullptr;
    if (IMxQuoteSys* system = settings ? settings->GetQuoteSys() : nullptr) {
        given.homePageKey = system->GetHomePageMenuId();
        system->GetF10Url(given.f10Pattern);
        given.newsUrl = system->GetNews7And24Url();
    }
    if (IUrlMng* urls = settings ? settings->GetUrlMng() : nullptr)
        if (const char* base = urls->GetWebUrl("Base"))
            given.webBase = base;
    return given;
}

CDrawQuoteBrowser::CDrawQuoteBrowser(int creationValue, QuoteBrowserServices services)
    : m_creationValue(creationValue), m_services(services)
{
    latestDiagram() = this;
}

CDrawQuoteBrowser::~CDrawQuoteBrowser()
{
    if (latestDiagram() == this)
        latestDiagram() = nullptr;
    if (m_services.infopop)
        m_services.infopop->AttachWindow(nullptr);
    m_current = nullptr;
    m_browsers.clear();
}

CDrawQuoteBrowser* CDrawQuoteBrowser::latest()
{
    return latestDiagram();
}

IMainWnd* CDrawQuoteBrowser::mainWindow() const
{
    return m_services.mainWindow;
}

CDlgCEF* CDrawQuoteBrowser::browser(const std::string& module) const
{
    auto found = m_browsers.find(module);
    return found == m_browsers.end() ? nullptr : found->second.get();
}

std::unique_ptr<CDlgCEF> CDrawQuoteBrowser::makeBrowser(CWnd* owner)
{
    auto dialog = std::make_unique<CDlgCEF>(owner, m_pRegionNode, m_services.mainWindow);
    if (!dialog->CreateUnder(owner))
        return nullptr;
    return dialog;
}

BOOL CDrawQuoteBrowser::Create(IDrawBaseParam* param)
{
    m_services = lookUpQuoteBrowserServices(m_services);
    HWND owner = m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr;
    if (IMainWnd* main = mainWindow())
        owner = main->GetHwnd();
    if (!m_services.configured)
        return 0;
    if (!param)
        return m_current != nullptr;
    const std::string id = param->GetString("id", "");
    std::string option = param->GetString("option", "");
    CWnd* ownerWindow = owner ? CWnd::FromHandle(owner) : nullptr;
    for (const PrefetchEntry& entry : prefetchEntries(param->GetString("prefetchModules", ""))) {
        std::unique_ptr<CDlgCEF> made = makeBrowser(ownerWindow);
        if (!made)
            continue;
        CDlgCEF* dialog = made.get();
        m_browsers[entry.module] = std::move(made);
        if (m_services.infopop)
            m_services.infopop->AttachWindow(dialog->m_hWnd);
        if (entry.path == "/") {
            m_current = dialog;
            if (!id.empty() && !option.empty())
                m_pageId = id;
            else
                option = m_services.homePageKey;
            m_option = option;
        } else if (hasWindow(dialog)) {
            dialog->SetReload(true);
            dialog->LoadPage(prefetchAddress(m_services.webBase, entry.path));
        }
    }
    if (!id.empty() || !m_option.empty())
        return m_current != nullptr;
    return 1;
}

void CDrawQuoteBrowser::place(CDlgCEF* dialog)
{
    if (!hasWindow(dialog))
        return;
    IMainWnd* main = mainWindow();
    RECT at = browserPlacementOver(m_rect, m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr,
                                   ::GetParent(dialog->m_hWnd), main && main->IsTopBarShown());
    ::MoveWindow(dialog->m_hWnd, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
    m_placed = true;
}

// A dialog is shown only over a rectangle: shown before its first placement it would stand at
// its template size in the main window's corner.
void CDrawQuoteBrowser::bringForward(CDlgCEF* dialog, bool move)
{
    if (!hasWindow(dialog))
        return;
    ::SetFocus(dialog->m_hWnd);
    ::BringWindowToTop(dialog->m_hWnd);
    if (move || !m_placed)
        place(dialog);
    show(dialog, true);
}

void CDrawQuoteBrowser::show(CDlgCEF* dialog, bool visible)
{
    const bool empty = m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top;
    // The page stands over the diagram's place in its layout: while that layout is hidden (its
    // panel put away for another, the site browser's say) the page stays hidden too, or it
    // would cover whatever the frame shows there.
    HWND host = m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr;
    const bool hostHidden = host && ::IsWindow(host) && !::IsWindowVisible(host);
    // Asked to show before the layout gave a rectangle (a page button shows the layer and opens
    // the page at once) or while it is hidden: the next rectangle or showing shows it.
    m_showPending = visible && (empty || hostHidden);
    const bool shown = visible && !empty && !hostHidden;
    if (!shown)
        dialog->pagePutAway();
    ::ShowWindow(dialog->m_hWnd, shown ? SW_SHOW : SW_HIDE);
    if (shown)
        dialog->pageShowing();
}

BOOL CDrawQuoteBrowser::SetRect(RECT rect)
{
    BOOL changed = CDrawBase::SetRect(rect);
    if (!changed)
        return changed;
    place(m_current);
    if (hasWindow(m_current) && (m_showPending || ::IsWindowVisible(m_current->m_hWnd)))
        show(m_current, true); // an empty rectangle hides it
    return changed;
}

void CDrawQuoteBrowser::SetStyle(DWORD style)
{
    m_dwStyle = style;
    if (!hasWindow(m_current))
        return;
    if (style && !m_placed)
        place(m_current);
    show(m_current, style != 0);
    if (style == 0)
        m_current->StopPlayer();
}

void CDrawQuoteBrowser::openPage(IDrawBaseParam* param)
{
    const std::string id = param->GetString("id", "");
    const std::string option = param->GetString("option", "");
    m_moduleId = param->GetString("moduleId", "");
    if (!id.empty() && !option.empty()) {
        m_pageId = id;
        m_option = option;
    }
    for (auto& [name, dialog] : m_browsers) {
        if (!hasWindow(dialog.get()))
            continue;
        if (dialog->client())
            dialog->client()->NotifyPageChange(false, false);
        dialog->pagePutAway();
        ::ShowWindow(dialog->m_hWnd, SW_HIDE);
    }
    if (CDlgCEF* prefetched = m_moduleId.empty() ? nullptr : browser(m_moduleId)) {
        m_current = prefetched;
    } else {
        m_current = browser("0");
        if (m_current) {
            const std::string address = optionAddress(m_option, m_services.webBase);
            m_current->SetHomeAddress(address);
            m_current->LoadPage(address);
        }
    }
    bringForward(m_current, true);
}

void CDrawQuoteBrowser::openF10(IDrawBaseParam* param)
{
    common::CodeID security;
    param->GetCode(security);
    const std::string& pattern = m_services.f10Pattern;
    m_current = browser("0");
    if (!m_current)
        return;
    const std::string address = f10Address(pattern, f10Code(security));
    // The layer's showing and the F10 command each ask for the page (a moment apart): the
    // page already on its way is not asked for again.
    if (m_current->isLoading(address)) {
        bringForward(m_current, false);
        return;
    }
    MXLOG(logger(), journaler::LOG_INFO, "F10 page of %s: %s", __LINE__, "openF10", security.code.c_str(),
          address.c_str());
    m_current->LoadPage(address);
    bringForward(m_current, false);
}

void CDrawQuoteBrowser::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case 1007:
        m_showPending = false;
        if (hasWindow(m_current)) {
            m_current->pagePutAway();
            ::ShowWindow(m_current->m_hWnd, SW_HIDE);
        }
        break;
    case 1025:
        if (hasWindow(m_current)) {
            place(m_current);
            show(m_current, true);
        }
        break;
    case 1026:
        if (!param)
            break;
        if (param->GetString("id", "") == "F10Info")
            openF10(param);
        else
            openPage(param);
        break;
    case 1027:
        if (param && param->GetString("strFrom", "") == "Button" && hasWindow(m_current))
            m_current->ReloadClean();
        break;
    case 1028:
        if (hasWindow(m_current))
            m_current->LoadHomePage();
        break;
    default:
        break;
    }
}

void CDrawQuoteBrowser::CloseCurrent()
{
    if (hasWindow(m_current))
        ::SendMessage(m_current->m_hWnd, WM_CLOSE, 0, 0);
}

} // namespace infopop
