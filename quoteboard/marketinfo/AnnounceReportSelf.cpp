// The watch-list news tabs: the copy of a news list, its rows, the tab buttons, the click.
#include "AnnounceReportSelf.h"

#include "AnnounceReport.h"
#include "AnnounceText.h"
#include "PaintText.h"
#include "chartbase/DrawTool.h"
#include "chartbase/MxTitle.h"
#include "common/VersionDefine.h"
#include "config/IQuoteSysCfg.h"
#include "holder/IRegionNode.h"
#include "infopop/IInfopop.h"
#include "userkeep/LoginAccount.h"
#include "QuoteboardModule.h"

using namespace quoteboard::marketinfo;

namespace {

// The host of an http(s) address, lowered; empty for anything else.
std::string HostOf(const std::string& address)
{
    std::string lowered;
    for (char c : address)
        lowered += char(std::tolower(static_cast<unsigned char>(c)));
    size_t start = lowered.rfind("https://", 0) == 0 ? 8 : lowered.rfind("http://", 0) == 0 ? 7 : 0;
    if (start == 0)
        return {};
    const size_t end = lowered.find_first_of("/?#", start);
    std::string host = lowered.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (host.find('@') != std::string::npos)
        return {};
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']') == std::string::npos)
        host.resize(colon);
    return host;
}

} // namespace

CAnnounceReportSelf::CAnnounceReportSelf(IMxQuoteSys* system, INews* news)
    : CTimedRefreshPanel("AnnounceReportSelf", kEmptyRepeatMilliseconds), m_pSystem(system), m_pNews(news)
{
    CDrawTableBase::SetStyle(WORD(17));
    CreateVerScroll(289);
    FetchWithoutSecurity();
}

CAnnounceReportSelf::~CAnnounceReportSelf()
{
    DetachRefresh();
}

BOOL CAnnounceReportSelf::Create(IDrawBaseParam* param)
{
    if (param == nullptr || param->GetInt("NotTitle", 0) != 0)
        return 1;
    m_captions[2] = param->GetString("title", "");
    m_captions[1] = param->GetString("shortmessage", "");
    m_captions[0] = param->GetString("hotinformation", "");
    if (GetTitle() == nullptr)
        CreateTitle(3);
    if (CMxTitle* bar = GetTitle()) {
        for (int id = 0; id < 3; ++id)
            if (!m_captions[id].empty())
                bar->AddBtnItem(m_captions[id], 16, id, 1);
        bar->SetFocus(0);
    }
    return 1;
}

BOOL CAnnounceReportSelf::SetRect(RECT rect)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    const BOOL changed = CDrawTableBase::SetRect(rect);
    if (changed && rect.bottom - rect.top > 0 && !m_items.empty())
        BuildRows();
    return changed;
}

int CAnnounceReportSelf::Tab()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_nTab;
}

std::string CAnnounceReportSelf::Caption()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_captions[m_nTab];
}

std::vector<NewsItem> CAnnounceReportSelf::Items()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_items;
}

BOOL CAnnounceReportSelf::GetRequestData(void*, common::CodeID*, int)
{
    StartQuery();
    return 1;
}

void CAnnounceReportSelf::OnRefreshTick()
{
    StartQuery();
}

void CAnnounceReportSelf::OnTitleBtnClick(int index)
{
    if (index < 0 || index > 2)
        return;
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        if (index == m_nTab)
            return;
        m_nTab = index;
    }
    StartQuery();
}

void CAnnounceReportSelf::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message == 1007 && m_pRegionNode != nullptr)
        StopRefreshTimer();
}

void CAnnounceReportSelf::StartQuery()
{
    bool empty = false;
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        empty = m_items.empty();
    }
    StopRefreshTimer();
    SetRepeatPeriod(empty ? kEmptyRepeatMilliseconds : kRepeatMilliseconds);
    CTimedRefreshPanel::GetRequestData(nullptr, nullptr, 0);
}

CTimedRefreshPanel::Fetch CAnnounceReportSelf::MakeFetch()
{
    INews* news = m_pNews;
    int tab = 0;
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        tab = m_nTab;
    }
    return [news, tab](const common::CodeID&) -> Answer {
        INews* service = news != nullptr ? news : INews::instance();
        auto items = std::make_shared<std::pair<int, std::vector<NewsItem>>>();
        items->first = tab;
        if (service == nullptr)
            return items;
        if (tab == 0)
            service->getHotspotInformation(items->second);
        else if (tab == 1) {
            IVersionDefine* edition = IVersionDefine::instance();
            if (edition != nullptr && edition->GetEdition() == 5)
                service->getSecondBriefNews(items->second);
            else
                service->getBriefNews(items->second);
        } else {
            service->getSelfGroupNews(items->second);
        }
        for (NewsItem& item : items->second)
            item.releaseTime = FormatNewsTime(item.releaseTime);
        return items;
    };
}

void CAnnounceReportSelf::ApplyAnswer(const common::CodeID&, const Answer& answer)
{
    if (answer == nullptr)
        return;
    auto& [tab, items] = *std::static_pointer_cast<std::pair<int, std::vector<NewsItem>>>(answer);
    if (tab != m_nTab)
        return; // the user chose another tab while the copy ran
    m_items = std::move(items);
    BuildRows();
}

void CAnnounceReportSelf::BuildRows()
{
    RemoveAllCell();
    if (!m_items.empty()) {
        SetRowHeight(22);
        SetColCount(1);
        CalCulateSize();
        SetRowCount(1);
        const int width = m_rect.right - m_rect.left;
        for (size_t i = 0; i < m_items.size(); ++i) {
            std::vector<ItemConstructionStruct> items(2);
            const std::string title =
                FitTextToWidth(FitTextToWidth(m_items[i].title, int(width * 0.79)), int(width * 0.79));
            std::snprintf(items[0].szText, sizeof items[0].szText, "%s", title.c_str());
            std::snprintf(items[1].szText, sizeof items[1].szText, "%s", m_items[i].releaseTime.c_str());
            items[0].wColorID = items[1].wColorID = 2;
            items[0].wFontID = items[1].wFontID = 1;
            items[0].dwType = 0x10009;
            items[1].dwType = 0x10004;
            items[0].dRatio = 0.79;
            items[1].dRatio = 0.21;
            CreateCell(&items, 0x1000, int(i));
        }
        SetRowCount(int(m_items.size()) + 1);
        CalCulateSize();
    }
    InValidate(nullptr, 0);
}

BOOL CAnnounceReportSelf::Draw(HDC dc)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    const BOOL drawn = CDrawTableBase::Draw(dc);
    if (!m_items.empty())
        return drawn;
    WriteNothingToShow(dc, m_rect, DrawTool::GetColor(2));
    return 0;
}

BOOL CAnnounceReportSelf::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::string link, caption;
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        CDrawTableBase::MouseDown(flags, point, message);
        int kind = 0;
        POINT corner{0, 0};
        const int row = GetCellID(point, kind, corner);
        if (row < 0 || size_t(row) >= m_items.size())
            return 0;
        link = m_items[size_t(row)].link;
        caption = m_captions[m_nTab];
    }
    std::string token;
    if (ILoginAccount* account = ILoginAccount::instance()) {
        LoginUserInfo info;
        account->GetUserInfo(info);
        token = info.token;
    }
    std::vector<std::string> hosts;
    IMxQuoteSys* system = m_pSystem != nullptr ? m_pSystem : quoteboard::Handles().system;
    if (system != nullptr)
        for (const std::string& address : {system->GetNewsUrl(), system->GetStockNewsUrl(), system->GetBussNewsUrl()})
            if (std::string host = HostOf(address); !host.empty())
                hosts.push_back(host);
    const std::string opened = LinkWithToken(link, token, hosts);
    if (opened.empty())
        return 0; // not a web page
    if (IInfopop* browser = Browser())
        browser->ShowWebDialog(m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr, caption, opened);
    return 0;
}
