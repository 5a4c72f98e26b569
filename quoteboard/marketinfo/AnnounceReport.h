// CAnnounceReport: the news, company announcements or research reports of the security shown
// in the page, one line an item (marker, title, date), the kind named by the layout caption
// ("个股新闻", "个股公告", "个股研报"). The list comes from the security-news service on the
// pool's task thread "AnnounceReport", again every minute; a click opens the item's page in
// the browser dialogs' web dialog.
//
// Threads: the POST and the parsing run on the task thread; the entries and the rows are
// replaced under the panel lock that drawing and clicks take (CTimedRefreshPanel keeps tasks
// and timers away from a freed panel). Nothing is asked while the panel is hidden.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "AnnounceText.h"
#include "PanelRefresh.h"

class IMxQuoteSys;
class IInfopop;

namespace quoteboard::marketinfo {
// The browser dialogs service of the plug-in manager ("Infopop.MainInterface"; null without
// it); a host that runs the lists without the plug-in manager (tests) names its own.
IInfopop* Browser();
void SetBrowser(IInfopop* (*source)());
} // namespace quoteboard::marketinfo

class CAnnounceReport : public CTimedRefreshPanel {
public:
    // kind: the list before a caption names one (0 none; the information list of 资讯 is 1, the
    // news, which its caption never changes). oneColumn: one list over the whole width (table
    // style 17) instead of side-by-side columns of half titles (style 20).
    explicit CAnnounceReport(IMxQuoteSys* system, int kind = 0, bool oneColumn = false);
    ~CAnnounceReport() override;

    BOOL SetRect(RECT rect) override;
    // Active exactly while the style is 1.
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    // The kind from the caption, then a fetch and the minute timer.
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;
    // Opens the clicked item's page; 0.
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    // The scroll bar's drag and release repaint from its rectangles, which an answer lays out
    // on the refresh thread: under the panel lock as the click.
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    // 1007 with a parameter stops the refresh timer.
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    static constexpr UINT kRepeatMilliseconds = 60000;
    int Kind() const { return m_nKind.load(); }
    std::vector<quoteboard::marketinfo::AnnounceEntry> Entries();
    // Shows this list, as a reply does (tests).
    void ShowList(quoteboard::marketinfo::AnnounceList list);
    // The layout caption: the first string attribute up to its last ":".
    std::string Caption();

protected:
    Fetch MakeFetch() override;
    void ApplyAnswer(const common::CodeID& security, const Answer& answer) override;

private:
    void BuildRows(); // under the panel lock
    int WidestDate() const; // of the list's dates in the date item's font, on the screen

    IMxQuoteSys* m_pSystem = nullptr;
    std::atomic<int> m_nKind{0};
    bool m_bOneColumn = false;
    std::atomic<bool> m_bActive{false};
    quoteboard::marketinfo::AnnounceList m_list;
};

// CDrawInfo: the information list of the page layouts' 资讯 and F10资讯 tabs (diagram name
// "DiagramInfo"): the news of the security, which follows the stock chosen in the page (the
// layer's 1020, as the page's charts do); an empty choice empties it.
class CDrawInfo : public CAnnounceReport {
public:
    explicit CDrawInfo(IMxQuoteSys* system);
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
};
