// The company panel: the request of each refresh, its lines, the table of one line a row.
#include "DrawStockBlockInfo.h"

#include "QuoteboardModule.h"
#include "common/HttpHelper.h"
#include "config/IQuoteSysCfg.h"

using namespace quoteboard::panels;

// Turns a security into rows of company text. MakeFetch builds a request that downloads, parses
// and wraps the text; ApplyAnswer stores the resulting lines and BuildCells makes one cell of
// each. ShowLines enters the same path with ready lines.
CStockBlockInfo::CStockBlockInfo(IMxQuoteSys* system)
    : CTimedRefreshPanel("StockBlockInfo", kRepeatMilliseconds), m_pSystem(system)
{
    CDrawTableBase::SetStyle(WORD(0x11));
    CreateVerScroll(289);
}

CStockBlockInfo::~CStockBlockInfo()
{
    DetachRefresh();
}

BOOL CStockBlockInfo::SetRect(RECT rect)
{
    // Atomic because MakeFetch reads it without taking the lock here. Lines already shown keep
    // their old wrapping until a later answer replaces them.
    m_nWidth = rect.right - rect.left;
    std::lock_guard<std::mutex> guard(PanelLock());
    return CDrawTableBase::SetRect(rect);
}

BOOL CStockBlockInfo::Draw(HDC dc)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return CDrawTableBase::Draw(dc) ? 1 : 0;
}

std::vector<std::string> CStockBlockInfo::Lines()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_lines;
}

CTimedRefreshPanel::Fetch CStockBlockInfo::MakeFetch()
{
    IMxQuoteSys* system = m_pSystem != nullptr ? m_pSystem : quoteboard::Handles().system;
    const std::string base = system != nullptr ? system->GetSjzDataUrl() : std::string();
    const int limit = m_nWidth.load() - 8;
    // Captures only copies, never this, so the request does not touch the panel's members.
    return [base, limit](const common::CodeID& security) -> Answer {
        std::string reply;
        HttpHelper::Request request;
        request.bodyLimit = kCompanyReplyLimit;
        if (base.empty() || !HttpHelper::getInstance()->get(CompanyUrl(base, security), reply, request))
            return nullptr; // the lines shown stay
        const CompanyTexts texts = ParseCompanyReply(reply);
        HDC screen = GetDC(nullptr);
        auto lines = std::make_shared<std::vector<std::string>>(
            CompanyLines(texts, limit, [screen](std::string_view c) { return CharacterWidth(screen, c); }));
        ReleaseDC(nullptr, screen);
        return lines;
    };
}

// Takes no lock itself: BuildCells needs the panel lock held, and std::mutex must not be locked
// twice by one thread.
void CStockBlockInfo::ApplyAnswer(const common::CodeID&, const Answer& answer)
{
    if (answer == nullptr)
        return;
    // The cast is unchecked, so the type must match what MakeFetch's lambda returns.
    m_lines = *std::static_pointer_cast<std::vector<std::string>>(answer);
    BuildCells();
}

void CStockBlockInfo::ShowLines(std::vector<std::string> lines)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    m_lines = std::move(lines);
    BuildCells();
}

void CStockBlockInfo::BuildCells()
{
    RemoveAllCell();
    SetColCount(1);
    SetRowHeight(22);
    CalCulateSize();
    SetRowCount(20);
    for (size_t i = 0; i < m_lines.size(); ++i)
        CreateCell(m_lines[i], 2, 1, 0x10001, 0x1000, 0, int(i));
    // One row more than the lines: 3 lines give 4 rows, none gives 1.
    SetRowCount(int(m_lines.size()) + 1);
    CalCulateSize();
}
