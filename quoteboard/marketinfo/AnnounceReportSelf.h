// CAnnounceReportSelf ("DiagramAnnounceReportSelf"): three tabs of market information (hot
// spots, brief news, news of the default watch-list group), one line an item (title, time),
// copied from the data centre's news service, which fetches them itself; a click opens the
// item's page in the browser dialog with the login token where the link allows it.
//
// Threads: the copy runs on the pool's task thread "AnnounceReportSelf" (the news service's
// lock may be held by its refresh); the new list is swapped in under the lock that drawing and
// clicks take. Every diagram has its own timer (1 s while its list is empty, then 60 s), looked
// up in the table of running timers, and its tasks reach it only through a link its destructor
// clears (CTimedRefreshPanel).
#pragma once

#include <string>
#include <vector>

#include "PanelRefresh.h"
#include "datacenter/INews.h"

class IMxQuoteSys;

class CAnnounceReportSelf : public CTimedRefreshPanel {
public:
    explicit CAnnounceReportSelf(IMxQuoteSys* system, INews* news = nullptr);
    ~CAnnounceReportSelf() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    BOOL Draw(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    void OnTitleBtnClick(int index) override;

    static constexpr UINT kEmptyRepeatMilliseconds = 1000;
    static constexpr UINT kRepeatMilliseconds = 60000;
    int Tab();
    std::string Caption();
    std::vector<NewsItem> Items();

protected:
    void OnRefreshTick() override;
    Fetch MakeFetch() override;
    void ApplyAnswer(const common::CodeID& security, const Answer& answer) override;

private:
    void StartQuery();
    void BuildRows(); // under the panel lock

    IMxQuoteSys* m_pSystem = nullptr;
    INews* m_pNews = nullptr;
    std::string m_captions[3]; // hot spots, brief news, watch-list news
    int m_nTab = 0;
    std::vector<NewsItem> m_items;
};
