// The title bar: the security and its industry sector, their subscriptions and pushes, the
// drawing in seven point fonts, and the double click that opens the sector.
#include "DrawRTitle.h"

#include <cstring>

#include "PanelRequests.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IRealTimeQuote.h"
#include "datacenter/ISystemBlockManager.h"
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"
#include "platform/wingdi.h"
#include "util/CodeText.h"

using namespace quoteboard::panels;

namespace {

constexpr int kStripHeight = 24;
// COLORREF holds its bytes as 0x00BBGGRR, so red is the lowest one: kMark, 0x2B2BFF, is red 255
// with green and blue at 43.
constexpr COLORREF kText = 0xDEDEDE;
constexpr COLORREF kBackground = 0x2D2D2C;
constexpr COLORREF kStrip = 0x232320;
constexpr COLORREF kMark = 0x2B2BFF;

// Strips blanks only, not tabs or line ends; text of nothing but blanks gives an empty string. For
// "  12.30 " the first kept index is 2 and the last is 6, so 5 characters are copied.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// DT_CALCRECT makes DrawText size the box without painting. The font selected before is put back,
// so a caller can measure in one font while another stays current.
SIZE measure(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    RECT box{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

} // namespace

CDrawRTitle::CDrawRTitle(IMxUserDataCfg* marks, IMxColor* colours, IMxFont* fonts, ILexipack* language,
                         IMxQuoteSys*)
    : m_pMarks(marks), m_pColours(colours), m_pFonts(fonts), m_pLanguage(language)
{
    ReadColours();
    if (m_pFonts != nullptr)
        if (FontProperty* mark = m_pFonts->GetFontProperty(2019, 0))
            m_hMarkFont = mark->font;
    // One relay for each subscription, both leading to this object; the request id tells the
    // pushes apart on arrival.
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
    m_sectorRelay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

// The order matters: both requests are ended first, then the relays are cut off from this object,
// and only then do the fonts and members go. A relay left attached would keep a pointer to a
// destroyed panel.
CDrawRTitle::~CDrawRTitle()
{
    Unsubscribe();
    m_relay->Detach();
    m_sectorRelay->Detach();
    m_relay.reset();
    m_sectorRelay.reset();
    FreeFonts();
}

void CDrawRTitle::ReadColours()
{
    if (m_pColours == nullptr)
        return;
    // Pairs each colour id with the member it fills. An id without an entry leaves its member
    // alone, so the defaults from the class stay in use.
    const std::pair<WORD, COLORREF*> entries[] = {{12, &m_clrFall}, {11, &m_clrEven}, {10, &m_clrRise}};
    for (const auto& [id, colour] : entries)
        if (ColorProperty* entry = m_pColours->GetColorProperty(id, ""))
            *colour = entry->colour;
}

BOOL CDrawRTitle::SetRect(RECT rect)
{
    // Under the lock the pushes take: they read the rectangle to invalidate it.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const RECT old = GetRect();
    CDrawBase::SetRect(rect);
    // Answers whether the rectangle really changed. RECT is four LONGs without padding, so
    // comparing the bytes compares the values.
    return std::memcmp(&old, &rect, sizeof rect) != 0;
}

void CDrawRTitle::SetRegionNode(IRegionNode* node)
{
    // A push invalidates the region under the lock: once this returns, none reaches the old one.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CDrawBase::SetRegionNode(node);
}

// A style other than 0 starts the subscriptions and 0 ends them. Setting a non-zero style twice
// does not stack requests, because Subscribe ends the old ones first.
void CDrawRTitle::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style != 0)
        Subscribe();
    else
        Unsubscribe();
}

common::CodeID CDrawRTitle::Security()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_security;
}

common::CodeID CDrawRTitle::Sector()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_sector;
}

// Takes over a security, finds its sector and subscribes to both. The lock is held only for the
// short reads and writes of members, not during the sector lookup or the subscribing, so pushes
// and painting need not wait for those.
BOOL CDrawRTitle::GetRequestData(void*, common::CodeID* security, int force)
{
    if (security == nullptr)
        return 1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Nothing to do when this security already has a live request and nobody forces a new one.
        // An id of -1, the starting value, fails the test, so the first call goes on to subscribe.
        if (*security == m_security && m_request.load() > 0 && force == 0)
            return 1;
        // The same security asked again (its page opened anew, a forced request) keeps the values
        // it has until the new subscription's first push: the head never falls back to the
        // placeholder "- 0.00 0.00%" over a value it has shown. Another security starts empty.
        if (!(*security == m_security)) {
            m_dPrice = m_dChange = m_dRate = m_dPreClose = 0;
            m_dSectorPrice = m_dSectorChange = m_dSectorRate = m_dSectorPreClose = 0;
            m_security = *security;
            // The old sector goes together with the old security; otherwise a paint during the
            // lookup below would show it beside the new code.
            m_sector = common::CodeID();
        }
    }
    common::CodeID sector;
    if (ISystemBlockManager* sectors = quoteboard::Sectors()) {
        // The business sector is preferred. If that lookup fails, the first entry of the general
        // block list stands in, and if that gives nothing too the sector stays empty: no second
        // subscription and no strip.
        if (!sectors->getStockBusinessBlockInfo(*security, sector).success) {
            sector = common::CodeID();
            std::vector<common::CodeID> all;
            if (sectors->getStockBlockInfo(*security, all).success && !all.empty())
                sector = all.front();
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_sector = sector;
    }
    Subscribe();
    return 1;
}

void CDrawRTitle::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message == kNoticeColours) {
        if (m_pColours != nullptr && m_pColours->IsModified()) {
            {
                // Draw reads these colours under the same lock, so a paint sees either the old set
                // or the new one, not a mixture.
                std::lock_guard<std::recursive_mutex> lock(m_lock);
                ReadColours();
            }
            RECT rect = GetRect();
            if (IRegionNode* region = GetRegionNode())
                region->InvalidateRegion(&rect, 0);
        }
    } else if (message == kNoticeResubscribe) {
        Subscribe();
    }
}

void CDrawRTitle::Subscribe()
{
    // Comes before the checks below, so with an empty security or no router the panel ends up with
    // no subscription rather than the previous one.
    Unsubscribe();
    common::CodeID security, sector;
    {
        // Works on copies from here on, so the lock is not held while the requests are made and a
        // push can take it meanwhile.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        security = m_security;
        sector = m_sector;
    }
    auto router = quoteboard::RealTime();
    if (security.code.empty() || !router)
        return;
    auto one = [&](const common::CodeID& code, std::atomic<int>& request,
                   const std::shared_ptr<quoteboard::QuoteDataRelay>& relay, bool isSector) {
        // One code per request, which is why the push handler expects exactly one row. The helper
        // gets the atomic itself, as the handler recognises its pushes by the id in it; the log
        // calls the request a success when the atomic holds the returned id.
        const int id = SubscribeQuoteTable(request, {code}, 12, 0, 100, relay);
        const bool ok = request.load() == id;
        const std::string key = CodeIdToCodeMarket(code);
        if (isSector)
            MXLOG_INFO(quoteboard::Logger(),
                       "CDrawRTitle::subscribeBlockData,codestr:%s RequestId: %d, RequestRes:%s, vstCodeInfosize:%d",
                       key.c_str(), id, ok ? "success" : "failed", 1);
        else
            MXLOG_INFO(quoteboard::Logger(),
                       "CDrawRTitle::subscribeData,codestr:%s RequestId: %d, RequestRes:%s, vstCodeInfosize:%d",
                       key.c_str(), id, ok ? "success" : "failed", 1);
    };
    one(security, m_request, m_relay, false);
    if (!sector.code.empty())
        one(sector, m_sectorRequest, m_sectorRelay, true);
}

void CDrawRTitle::Unsubscribe()
{
    EndQuoteTable(m_request);
    EndQuoteTable(m_sectorRequest);
}

// Runs on the data centre's threads. The request id decides whether the row belongs to the
// security or to the sector; a row with any other id, such as one from a request since replaced,
// is not stored. Exceptions end here instead of running into the calling thread.
void CDrawRTitle::onRealTimeQuoteTable(int requestId, const common::Result& result,
                                       const std::vector<common::TableQuote>& rows)
{
    try {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // A record with neither a price nor a previous close carries no quote: the reply a new
        // subscription gets before the server's first one. It leaves the values shown (the
        // head would fall back to the placeholder between two quotes of the same security).
        const bool applies = result.success && rows.size() == 1 &&
                             (rows.front().latest != 0 || rows.front().previousClose != 0);
        // A row with latest 0 and previous close 10.50 still applies: the price becomes 0, which
        // Draw paints in the even colour.
        if (applies && requestId == m_request.load()) {
            const common::TableQuote& q = rows.front();
            m_dPrice = q.latest;
            m_dChange = q.change;
            m_dRate = q.changeRatio;
            m_dPreClose = q.previousClose;
        } else if (applies && requestId == m_sectorRequest.load()) {
            const common::TableQuote& q = rows.front();
            m_dSectorPrice = q.latest;
            m_dSectorChange = q.change;
            m_dSectorRate = q.changeRatio;
            m_dSectorPreClose = q.previousClose;
            // Every push of the sector's quote: a debug line (at info it alone wrote some
            // 0.7 MB an hour of a chart's use).
            MXLOG_DEBUG(quoteboard::Logger(),
                       "CDrawRTitle::onRealTimeQuoteTableBlock, CodeStr: %s, RequestId: %d, RequestRes:%d, "
                       "BlockNewPrice:%f, BlockPxChange:%f, BlockPxChangeRate:%f, BlockPreClosePrice:%f",
                       CodeIdToCodeMarket(q.code).c_str(), requestId, int(result.success), q.latest, q.change,
                       q.changeRatio, q.previousClose);
        }
        RECT rect = GetRect();
        if (IRegionNode* region = GetRegionNode())
            region->InvalidateRegion(&rect, 0);
    } catch (...) {
    }
}

// Opens the sector when the double click falls 64 pixels or more below the top; right and bottom
// edges are exclusive. In a panel 88 high that area is exactly the 24-pixel strip. The answer is 0
// even after the message has been posted.
BOOL CDrawRTitle::MouseDBDown(UINT, POINT point, mxRefMouseMsg*)
{
    const RECT rect = GetRect();
    const common::CodeID sector = Sector();
    if (sector.code.empty() || point.x < rect.left || point.x >= rect.right || point.y < rect.top + 64 ||
        point.y >= rect.bottom)
        return 0;
    if (IRegionNode* region = GetRegionNode()) {
        CDrawBaseParam param;
        param.SetString("diagram_msg_id", "1005");
        param.SetCode(sector);
        param.SetString("diagram_no_req_stocklist", "");
        region->PostLinkageMsg(10003, &param, "", 0, "public_owner", 1);
    }
    return 0;
}

void CDrawRTitle::IDrawTipNotify_Invalidate(RECT rect)
{
    if (IRegionNode* region = GetRegionNode())
        region->InvalidateRegion(&rect, 0);
}

HWND CDrawRTitle::IDrawTipNotify_GetHandle()
{
    IRegionNode* region = GetRegionNode();
    return region != nullptr ? region->GetHostWnd() : nullptr;
}

void CDrawRTitle::MakeFonts(HDC dc)
{
    // Point sizes scaled by 96 / the device's horizontal pixels per inch.
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    const double scale = 96.0 / dpiX;
    struct Spec {
        double tenths;
        const char* face;
    };
    const Spec specs[7] = {{150, "微软雅黑"}, {255, "微软雅黑 Bold"}, {150, "微软雅黑"}, {105, "微软雅黑"},
                           {105, "微软雅黑"}, {0.9 * 255, "微软雅黑 Bold"}, {0.9 * 150, "微软雅黑"}};
    for (int i = 0; i < 7; ++i) {
        const int tenths = int(specs[i].tenths * scale);
        // Tenths of a point to pixels: 720 tenths make an inch and the added 360 rounds to
        // nearest. At 96 dpi 150 gives -14760 / 720 = -20; at 192 dpi the scale halves it to 75
        // and the result is -20 again. A negative height asks CreateFont for character height, not
        // cell height.
        const int height = -(tenths * dpiY + 360) / 720;
        m_hFonts[i] = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, specs[i].face);
    }
    m_bFonts = true;
}

// Handles are cleared as they are deleted, so a second call does no harm. The mark font is not in
// this array and is left to its owner.
void CDrawRTitle::FreeFonts()
{
    for (HFONT& font : m_hFonts)
        if (font != nullptr) {
            DeleteObject(font);
            font = nullptr;
        }
    m_bFonts = false;
}

BOOL CDrawRTitle::DrawPrint(HDC dc) { return Draw(dc); }

BOOL CDrawRTitle::Draw(HDC dc)
{
    if (dc == nullptr)
        return 0;
    // Held for the whole paint, so prices, codes and colours belong to one state even if a push
    // arrives meanwhile.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The fonts wait for the first paint because their size needs a device context; later paints
    // reuse them.
    if (!m_bFonts)
        MakeFonts(dc);
    const RECT rect = GetRect();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, kText);
    HGDIOBJ oldFont = SelectObject(dc, m_hFonts[0]);
    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc, &rect, background);
    DeleteObject(background);
    RECT upper = rect;
    upper.bottom = rect.bottom - kStripHeight;
    const RECT strip{rect.left, rect.bottom - kStripHeight, rect.right, rect.bottom};

    common::PtrCodeProperty property;
    ICodePropertyMng* store = quoteboard::Properties();
    // A failed lookup leaves the pointer null, and the rest copes: only the code is shown, without
    // the mark, and prices use unit 1 and two decimals.
    if (store == nullptr || !store->getCodeProperty(m_security, property).success)
        property.reset();
    const std::string first = m_security.code + " " + (property ? property->shortName : std::string());
    RECT line{rect.left + 8, rect.top + 8, rect.left + 8, rect.top + 8};
    SelectObject(dc, m_hFonts[0]);
    // The first call widens the empty box to fit the text, the second paints into it. The mark
    // below then starts at the resulting right edge.
    DrawText(dc, first.c_str(), -1, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawText(dc, first.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    if (property && property->codeId.kind == common::KIND_STOCK && property->marginTrading >= 1 &&
        property->marginTrading <= 3) {
        SelectObject(dc, m_hMarkFont != nullptr ? m_hMarkFont : m_hFonts[3]);
        SetTextColor(dc, kMark);
        RECT mark{line.right + 1, line.top, rect.right, line.bottom};
        DrawText(dc, "R", -1, &mark, DT_SINGLELINE | DT_NOPREFIX);
    }

    // A price of 0 means there is none to compare and takes the even colour. Against a previous
    // close of 10.00, 9.98 is a fall, 10.02 a rise and 10.00 even.
    auto colourOf = [this](double price, double preClose) {
        if (price == 0)
            return m_clrEven;
        return price < preClose ? m_clrFall : price > preClose ? m_clrRise : m_clrEven;
    };
    const int64_t unit = property ? PriceUnit(*property) : 1;
    const int decimals = property ? property->priceDecimals : 2;
    const std::string price = trimmed(FormatValue(m_dPrice, unit, decimals, 0x2000));
    const std::string second = FormatValue(m_dChange, unit, decimals, 0x4000) + " " +
                               FormatValue(m_dRate, 1, 2, 0x4400);
    const SIZE priceSize = measure(dc, m_hFonts[1], price);
    const SIZE secondSize = measure(dc, m_hFonts[2], second);
    const int width = rect.right - rect.left;
    // Both widths are measured in the full-size fonts, whichever are used afterwards. In a panel
    // 260 wide, a price of 120 and a change of 130 need 120 + 130 + 12 = 262, so the narrow pair,
    // 5 and 6, is chosen.
    m_bNarrow = !(priceSize.cx + secondSize.cx + 12 < width);
    SetTextColor(dc, colourOf(m_dPrice, m_dPreClose));
    RECT priceRect{rect.left + 8, upper.top, upper.right, rect.bottom - 20};
    SelectObject(dc, m_hFonts[m_bNarrow ? 5 : 1]);
    DrawText(dc, price.c_str(), -1, &priceRect, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    // The price starts 8 pixels in, so an offset of its width plus 12 leaves a gap of 4. The
    // full-size width counts in the narrow case too, where the gap is therefore wider.
    RECT secondRect{rect.left + priceSize.cx + 12, upper.top, upper.right, rect.bottom - 26};
    SelectObject(dc, m_hFonts[m_bNarrow ? 6 : 2]);
    DrawText(dc, second.c_str(), -1, &secondRect, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);

    common::PtrCodeProperty sector;
    // Without a sector or its properties the strip keeps the plain background. It is filled after
    // the price, whose box reaches 4 pixels into it.
    if (!m_sector.code.empty() && store != nullptr && store->getCodeProperty(m_sector, sector).success && sector) {
        HBRUSH band = CreateSolidBrush(kStrip);
        FillRect(dc, &strip, band);
        DeleteObject(band);
        SelectObject(dc, m_hFonts[3]);
        SetTextColor(dc, kText);
        RECT name{rect.left + 8, strip.top + 4, rect.left + 8, strip.top + 4};
        DrawText(dc, sector->shortName.c_str(), -1, &name, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        DrawText(dc, sector->shortName.c_str(), -1, &name, DT_SINGLELINE | DT_NOPREFIX);
        const std::string rate = FormatValue(m_dSectorRate, 1, 2, 0x4400);
        SelectObject(dc, m_hFonts[4]);
        SetTextColor(dc, colourOf(m_dSectorPrice, m_dSectorPreClose));
        RECT rateRect{name.right + 8, name.top, strip.right, strip.bottom};
        DrawText(dc, rate.c_str(), -1, &rateRect, DT_SINGLELINE | DT_NOPREFIX);
    }
    // Puts back what the caller had selected; this also keeps the panel's own fonts out of the
    // device context when they are deleted later.
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return 1;
}
