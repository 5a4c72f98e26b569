// CDialogSiteBrowse: the information site browser of the panel "quote_site_browse": back,
// forward and refresh buttons, a strip of tabs with the pages' titles as tool tips, a close
// button, and one page child per tab. Addresses come from the linkage message 1010
// ("web_url") and the command "Infopop.Web"; a page's new-window request opens a new tab.
// Pages of closed tabs stay hidden and are reused.
#pragma once

#include <string>
#include <vector>

#include "host/MxBizDialog.h"
#include "platform/afxcmn.h"

class ILexipack;

namespace infopop {

class CHtmlDialogChild;

// The tab label of a (GBK) title: the title itself up to 7 bytes, else its first 8
// characters (a lead byte with the high bit set and its trail count as one) and "...". A lone
// lead byte at the end is dropped, never shown as half a character.
std::string siteTabLabel(const std::string& title);

class CDialogSiteBrowse : public CMxBizDialog {
public:
    static constexpr UINT kTemplateId = 4001;
    enum { IDC_TABS = 4000, IDC_BACK = 4001, IDC_FORWARD = 4002, IDC_REFRESH = 4003, IDC_CLOSE = 4004 };
    enum { ID_CLOSE_TAB = 4828, ID_RELOAD = 4829, ID_BACK = 4830, ID_FORWARD = 4831 };

    explicit CDialogSiteBrowse(IMainWnd* mainWindow = nullptr);
    ~CDialogSiteBrowse() override;

    BOOL CreateUnder(CWnd* parent);
    // Selects the tab opened with this address, or opens it in a new tab.
    void OpenAddress(const std::string& address);
    // -1 for an index outside the tabs, else 0.
    int SetTabText(int index, const std::string& text);
    void CloseTab(int index);
    void SelectionChanged();
    void Layout(int width, int height);
    // The tab menu's command on a tab (back, forward, close, reload).
    void TabCommand(int index, UINT command);
    // Closes the panel.
    void ClosePanel();

    int TabCount() const { return int(m_pages.size()); }
    int CurrentTab() const;
    std::string TabLabel(int index) const;
    CHtmlDialogChild* Page(int index) const;
    size_t FreePages() const { return m_freePages.size(); }
    CTabCtrl& Tabs() { return m_tabs; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

protected:
    int OnInitBizWindow() override;
    int OnLinkageArrived(CLinkageParam* record) override;

private:
    void AddTab(const std::string& text);
    void NewWindowTab(CHtmlDialogChild* page);
    void UpdateToolRect(int index);
    void TabMenu();
    IMainWnd* Main() const;

    IMainWnd* m_mainWindow = nullptr;
    CTabCtrl m_tabs;
    CToolTipCtrl m_toolTip;
    std::vector<CHtmlDialogChild*> m_pages;
    std::vector<CHtmlDialogChild*> m_freePages;
    std::vector<bool> m_tools; // whether the tab's tool exists
    ILexipack* m_language = nullptr;
};

} // namespace infopop
