#include "SystemSetSheet.h"

#include "AppearanceSetPage.h"
#include "CommonTechSetPage.h"
#include "SystemParamSetPage.h"
#include "TechUnionSetPage.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "watchlist/WatchListUi.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

CSystemSetSheet::CSystemSetSheet(const char* caption, CWnd* parent, int edition)
    : CPropertySheet(caption, parent, 0)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPageUnder(kAppearancePageKey, new CAppearanceSetPage());
    AddPageUnder(kCommonTechPageKey, new CCommonTechSetPage());
    if (edition == 9)
        AddPageUnder(kTechUnionPageKey, new CTechUnionSetPage());
    AddPageUnder(kSystemParamPageKey, new CSystemParamSetPage());
}

CSystemSetSheet::~CSystemSetSheet()
{
    for (auto& [key, page] : m_pages)
        delete page;
    m_pages.clear();
}

LRESULT CSystemSetSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    if (message == WM_INITDIALOG && Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    return result;
}

BOOL CSystemSetSheet::PressButton(int button)
{
    if (button != PSBTN_OK)
        return CPropertySheet::PressButton(button);
    Confirm();
    return TRUE;
}

void CSystemSetSheet::Confirm()
{
    if (!Apply())
        return;
    if (!m_announced && AnyPageChanged()) {
        announceSettingsChanged();
        m_announced = true;
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = static_cast<CPropertyPageBase*>(GetPage(i));
        if (page->m_saveAfterNotice.empty())
            continue;
        if (!saveSectionsOrTell(m_hWnd, page->m_saveAfterNotice)) {
            SetActivePage(page);
            return;
        }
        page->m_saveAfterNotice.clear();
    }
    EndDialog(IDOK);
}

void CSystemSetSheet::AddPageUnder(int key, CPropertyPageBase* page)
{
    m_pages[key] = page;
    AddPage(page);
}

void CSystemSetSheet::Preselect(int key)
{
    if (key > 0)
        if (CPropertyPageBase* page = Page(key))
            SetActivePage(page);
}

CPropertyPageBase* CSystemSetSheet::Page(int key) const
{
    auto found = m_pages.find(key);
    return found == m_pages.end() ? nullptr : found->second;
}

bool CSystemSetSheet::AnyPageChanged() const
{
    for (const auto& [key, page] : m_pages)
        if (page->m_changed == 1)
            return true;
    return false;
}

INT_PTR runSystemSettings(int page, CWnd* parent)
{
    WindowHost& host = windowHost();
    const std::string caption = languageText(4649, "系统设置");
    CWnd* owner = parent;
    if (!owner && host.mainFrame)
        if (HWND frame = host.mainFrame())
            owner = CWnd::FromHandle(frame);
    const int edition = host.edition ? host.edition() : 0;
    CSystemSetSheet sheet(caption.c_str(), owner, edition);
    sheet.Preselect(page);
    const INT_PTR result = sheet.DoModal();
    if (result == IDOK && !sheet.Announced() && sheet.AnyPageChanged())
        announceSettingsChanged();
    return result;
}

void announceSettingsChanged()
{
    WindowHost& host = windowHost();
    if (!host.sendLinkage)
        return;
    CLinkageParam notice(0);
    notice.SetMsgType(1005);
    host.sendLinkage(1005, &notice, 0);
}

} // namespace tools
