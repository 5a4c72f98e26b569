// CDrawQuoteTabCtrlEx: the drawn strip of market tabs below the tabbed quote report. Each group
// of the report tab section is one tab, each item of the group one market page; a tab shows its
// current page's name and, with more pages or extra items, a drop-down arrow opening a menu of
// them. The owner learns the current page through IDrawQuoteTabCtrlExNotify. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "ReportPageInfo.h"
#include "chartbase/MxDrawTip.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

class IMxReportTab;

class IDrawQuoteTabCtrlExNotify {
public:
    virtual void OnPageChanged(const PageInfo* page) = 0;
    virtual void OnExtraCommand(int id) = 0;
    virtual void InvalidateStrip(RECT* rect, int erase) = 0;
    virtual HWND GetOwnerWnd() = 0;
    virtual void OnLayoutChanged(RECT* rect) = 0;

protected:
    ~IDrawQuoteTabCtrlExNotify() = default;
};

struct CDrawQuoteTabEx {
    int flags = 2;
    std::vector<std::string> pageNames;
    std::vector<PageInfo> pages;
    std::vector<std::string> extraNames;
    std::vector<unsigned> extraIds;
    int pageCount = 0;
    int tabState = 0;
    int arrowState = 0;
    int curPageIndex = -1;
    RECT rect{0, 0, 0, 0};
    RECT arrowRect{0, 0, 0, 0};

    const PageInfo* GetCurrentPage() const;
    std::string GetCurrentPageName() const;
    bool HasArrow() const { return pageCount > 1 || !extraIds.empty(); }
};

class CDrawQuoteTabCtrlEx : public IDrawTipNotify {
public:
    explicit CDrawQuoteTabCtrlEx(IDrawQuoteTabCtrlExNotify* owner, IMxReportTab* section);
    ~CDrawQuoteTabCtrlEx();

    void Create();
    void Reload();
    // The groups read again (the sector lists changed): a tab whose pages are unchanged keeps its
    // page; a changed one takes its group's default page, or keeps the page it was moved to when
    // it still has it. The current tab stays; the owner is told when its page changed. True
    // when a tab changed; nothing happens when none did.
    bool UpdateGroups();
    RECT SetStripRect(RECT rect);
    RECT GetStripRect() const { return m_rect; }
    void LayoutTabs(bool notify);
    void ClearTabs();
    void UpdateTabStates();
    void HitTest(POINT point);
    bool OnMouseDown(POINT point);
    // The chosen position + 1, or 0.
    int ShowPageMenu(int tab, POINT point);
    // The menu of a tab as ShowPageMenu builds it; the caller destroys it.
    HMENU BuildPageMenu(int tab);
    bool SelectByBlockName(const std::string& name);
    bool SelectByCode(const common::CodeID& code, bool exact);
    bool SelectByCodes(const common::CodeID* codes, int count);
    void Draw(HDC dc);
    // The strip on a printer: outlined tabs, black captions, drawn arrows.
    void Print(HDC dc);
    void PrintTab(HDC dc, const CDrawQuoteTabEx& tab);
    // The tip of each tab (its current page's name), drawn by the owner over everything.
    CMxDrawTip& Tip() { return m_tip; }
    // Clears the hover of every tab but the current one; true when a tab was hovered.
    bool ClearHover();

    // The caption as drawn in a space of that width: cut to ".." on a character boundary.
    static std::string FitCaption(HDC dc, const std::string& caption, int width);
    // Width of the arrow image (the fallback arrow without images).
    static int ArrowWidth();
    static int BackgroundHeight();

    int TabCount() const { return int(m_tabs.size()); }
    CDrawQuoteTabEx* Tab(int i) { return i >= 0 && i < TabCount() ? &m_tabs[size_t(i)] : nullptr; }
    int CurrentTab() const { return m_curTab; }
    int HoverTab() const { return m_hoverTab; }
    const PageInfo* CurrentPage() const;

    // IDrawTipNotify
    void IDrawTipNotify_Invalidate(RECT rect) override;
    void IDrawTipNotify_MouseDown(int, int) override {}
    HWND IDrawTipNotify_GetHandle() override;

private:
    void Select(int tab, int page);
    void NotifyOwner();
    // The tab's tip item shows its current page's name.
    void ShowTipName(int tab);

    IDrawQuoteTabCtrlExNotify* m_owner;
    IMxReportTab* m_section;
    std::vector<CDrawQuoteTabEx> m_tabs;
    std::vector<int> m_tabPageIndex;
    RECT m_rect{0, 0, 0, 0};
    int m_hoverTab = -1;
    int m_curTab = 0;
    int m_keptPageIndex = 0;
    CMxDrawTip m_tip{this};
};
