// The instrument title: configuration colours and fonts, the watch-list colour of the name
// (by code identity), the mark icons of bitmap 3156 shared by every title, history mode.
#include "DrawRStockTitle.h"

#include "platform/commctrl.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "PanelSupport.h"
#include "common/TimeHelper.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ISelfBlockManager.h"
#include "holder/IRegionNode.h"
#include "lang/ILexipack.h"
#include "util/CodeText.h"

using namespace quoteboard::panels;

namespace {

// Paints one security's title into a single table cell. GetRequestData rebuilds that cell and
// invalidates it, and the painting itself is done by DrawSelf, which takes the security from the
// stored code property, not from the request. Layout notices change the date or the colours and
// then ask for a repaint. Each normal paint looks up the watch list and the mark afresh, and
// leaves the icon's place and the watched state for the readers in the header. DrawPrint lays out
// the same content on its own for paper.
constexpr unsigned kNoticeRepaint = 1024;

// The mark icons, made from the language library's bitmap on first use and freed with the
// last title (UI thread only, as every title is made and painted there).
HIMAGELIST g_icons = nullptr;
// Live titles: the constructor adds one, the destructor takes one off, and reaching zero frees the
// shared icons.
int g_titles = 0;

// May return null, without a language library or when the bitmap or list cannot be made. Nothing
// is remembered about a failure, so the next call tries again; callers must test the result.
HIMAGELIST Icons(ILexipack* language)
{
    if (g_icons == nullptr && language != nullptr) {
        if (HANDLE bitmap = language->GetImage(3156, 0, 0, 0, 0)) {
            // Room for 11 icons of 16 by 16, growing by 3. Magenta pixels become the transparent
            // part.
            g_icons = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 11, 3);
            if (g_icons != nullptr)
                ImageList_AddMasked(g_icons, static_cast<HBITMAP>(bitmap), 0xFF00FF);
            // The image list holds its own copy of the pixels, so the bitmap can go at once, even
            // if the list was not created.
            DeleteObject(static_cast<HBITMAP>(bitmap));
        }
    }
    return g_icons;
}

// Width in pixels; empty text gives 0. A null font measures with whatever font the DC holds, and
// the DC's own font is put back afterwards.
int TextWidth(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    if (!text.empty())
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    if (old != nullptr)
        SelectObject(dc, old);
    return int(size.cx);
}

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Restores font, text colour and background mode, so calls do not affect each other. DT_NOPREFIX
// keeps an ampersand in a security's name from turning into an underline.
void Write(HDC dc, HFONT font, COLORREF colour, const std::string& text, RECT rect, UINT format)
{
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), int(text.size()), &rect, format | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (old != nullptr)
        SelectObject(dc, old);
}

// Numbered marks start at 1 and icons at 0, so type 3 gives icon 2. The text mark, type -1, takes
// the eleventh icon, index 10.
int IconOfMark(int type) { return type == -1 ? 10 : type - 1; }

} // namespace

CDrawRStockTitle::CDrawRStockTitle(IMxUserDataCfg* marks, IMxColor* colours, IMxFont* fonts, ILexipack* language)
    : m_pMarks(marks), m_pColours(colours), m_pFonts(fonts), m_pLanguage(language)
{
    ++g_titles;
    // Named through the base class, so the Repaint in this class's SetStyle is not run during
    // construction.
    CDrawTableBase::SetStyle(WORD(0x31));
    ReadConfiguration();
}

CDrawRStockTitle::~CDrawRStockTitle()
{
    if (--g_titles == 0 && g_icons != nullptr) {
        ImageList_Destroy(g_icons);
        g_icons = nullptr;
    }
}

// An entry the configuration lacks leaves its field as it was: the header's default the first
// time, the last value read later. The font handles are borrowed and are not deleted here.
void CDrawRStockTitle::ReadConfiguration()
{
    if (m_pColours != nullptr) {
        const std::pair<WORD, COLORREF*> entries[] = {
            {3, &m_clrBack}, {7, &m_clrCode}, {8, &m_clrName}, {9, &m_clrWatched}};
        for (const auto& [id, colour] : entries)
            if (ColorProperty* entry = m_pColours->GetColorProperty(id, ""))
                *colour = entry->colour;
    }
    if (m_pFonts != nullptr) {
        const std::pair<WORD, HFONT*> entries[] = {{2021, &m_hCode}, {2022, &m_hName}, {2019, &m_hGap}};
        for (const auto& [id, font] : entries)
            if (FontProperty* entry = m_pFonts->GetFontProperty(id, 0))
                *font = entry->font;
    }
}

BOOL CDrawRStockTitle::Create(IDrawBaseParam* param)
{
    m_nHistory = param != nullptr ? param->GetInt("RectOfHistory", 0) : 0;
    // Today as the market counts it (Beijing time), whatever the machine's zone.
    std::string today = TimeHelper::getFormatServerDate();
    std::replace(today.begin(), today.end(), '-', '/');
    m_date = today;
    return 1;
}

// Does nothing until the title has a region node, so it may be called before the title is placed.
void CDrawRStockTitle::Repaint(int erase)
{
    if (m_pRegionNode != nullptr) {
        RECT all = m_rect;
        m_pRegionNode->InvalidateRegion(&all, erase);
    }
}

void CDrawRStockTitle::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style != 0)
        Repaint(1);
}

// An empty security returns 0 and leaves the present cell alone. Otherwise the old cell is removed
// before the new one is made, so repeated calls still leave one cell.
BOOL CDrawRStockTitle::GetRequestData(void*, common::CodeID* security, int)
{
    if (security == nullptr || security->code.empty())
        return 0;
    RemoveAllCell();
    SetColCount(1);
    SetRowCount(1);
    CreateCell(std::string(), 0, 0, 0, 0x100, 0, -1);
    CalCulateSize();
    Repaint(1);
    return 1;
}

void CDrawRStockTitle::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message == kNoticeDate && param != nullptr) {
        const int date = param->GetInt("Date", 0);
        char text[32] = {};
        // 20240305 becomes 2024/3/5: the year by dividing by 10000, the month as 202403 % 100, the
        // day as the last two digits, without leading zeros.
        std::snprintf(text, sizeof text, "%d/%d/%d", date / 10000, date / 100 % 100, date % 100);
        m_date = text;
        Repaint(0);
    } else if (message == kNoticeColours) {
        const bool colours = m_pColours != nullptr && m_pColours->IsModified();
        if (colours)
            ReadConfiguration();
        // Changed marks need a repaint but no reading, because Mark looks them up at each paint.
        if (colours || (m_pMarks != nullptr && m_pMarks->IsModified()))
            Repaint(0);
    } else if (message == kNoticeRepaint) {
        // A title skips the notice it sent itself. The sender is compared as a pointer cut down to
        // int, so whoever fills message_from must cut it the same way.
        if (param == nullptr || param->GetInt("message_from", 0) != int(reinterpret_cast<intptr_t>(this)))
            Repaint(0);
    }
}

// Any failure, or a user without groups, counts as not watched. The lists are queried anew on each
// call, so a change shows at the next paint.
bool CDrawRStockTitle::InFirstWatchList(const common::CodeID& code)
{
    ISelfBlockManager* lists = quoteboard::WatchLists();
    std::vector<std::string> groups;
    if (lists == nullptr || !lists->getGroupList(groups).success || groups.empty())
        return false;
    std::vector<common::CodeID> codes;
    if (!lists->getGroupStocks(groups.front(), codes).success)
        return false;
    // Code identities: letters in a code no longer make two codes one key.
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The mark stays the property of the marks configuration; callers use it at once and do not keep
// or free it.
const MxCodeMark* CDrawRStockTitle::Mark()
{
    const common::CodeID& code = GetCodeProperty().codeId;
    if (m_pMarks == nullptr || code.code.empty())
        return nullptr;
    return m_pMarks->FindMark(CodeIdToString(code));
}

int CDrawRStockTitle::DrawSelf(HDC dc, POINT screen, int, RECT& cell)
{
    if (screen.y != 0)
        return 0;
    Fill(dc, cell, m_clrBack);
    // Cleared before the early returns, so a paint without a security or in history mode reports
    // no icon.
    m_rcMark = RECT{};
    m_nMarkIcon = -1;
    const common::CodeProperty& property = GetCodeProperty();
    if (property.codeId.code.empty())
        return 1;
    if (m_nHistory != 0) {
        Write(dc, m_hName, m_clrName, property.shortName + " " + m_date, cell,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 1;
    }
    HIMAGELIST icons = Icons(m_pLanguage);
    // The code starts after a 10 pixel margin, the width of three digits in the gap font, and 11
    // more. With digits 21 wide and the cell at 0, x is 42.
    const int x = cell.left + 10 + TextWidth(dc, m_hGap, "300") + 1 + 10;
    const int codeWidth = TextWidth(dc, m_hCode, property.codeId.code);
    const RECT code{x, cell.top, x + codeWidth + 1, cell.bottom};
    Write(dc, m_hCode, m_clrCode, property.codeId.code, code, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_bWatched = InFirstWatchList(property.codeId);
    const std::string name = " " + property.shortName;
    const RECT nameRect{code.right + 4, cell.top, cell.right, cell.bottom};
    Write(dc, m_hName, m_bWatched ? m_clrWatched : m_clrName, name, nameRect, DT_VCENTER | DT_SINGLELINE);
    if (const MxCodeMark* mark = Mark()) {
        const int left = nameRect.left + TextWidth(dc, m_hName, name) + 4;
        // A quarter down the cell: in one 32 high the 16 pixel icon starts at 8 and sits in the
        // middle.
        const int top = cell.top + (cell.bottom - cell.top) / 4;
        m_nMarkIcon = IconOfMark(mark->type);
        m_rcMark = RECT{left, top, left + 16, top + 16};
        if (icons != nullptr)
            ImageList_Draw(icons, m_nMarkIcon, dc, left, top, ILD_TRANSPARENT);
    }
    return 1;
}

// Only a text mark, type -1, has a tip; the numbered marks give an empty string.
std::string CDrawRStockTitle::GetTipText(int, int)
{
    const MxCodeMark* mark = Mark();
    return mark != nullptr && mark->type == -1 ? mark->text : std::string();
}

// Black on white whatever the screen colours. Returns 0 without a DC, -1 when there is no security
// (the area is already whitened by then) and 1 once drawn. It leaves the recorded icon place
// alone, since that belongs to the screen.
BOOL CDrawRStockTitle::DrawPrint(HDC dc)
{
    if (dc == nullptr)
        return 0;
    const RECT all = m_rect;
    Fill(dc, all, 0xFFFFFF);
    const common::CodeProperty& property = GetCodeProperty();
    if (property.codeId.code.empty())
        return -1;
    if (m_nHistory != 0) {
        Write(dc, m_hName, 0, property.shortName + " " + m_date, all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 1;
    }
    const std::string code = " " + property.codeId.code;
    const int codeWidth = TextWidth(dc, m_hCode, code);
    const RECT codeRect{all.left, all.top, all.left + codeWidth, all.bottom};
    Write(dc, m_hCode, 0, code, codeRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const std::string name = " " + property.shortName;
    const RECT nameRect{codeRect.right + 4, all.top, all.right, all.bottom};
    Write(dc, m_hName, 0, name, nameRect, DT_VCENTER | DT_SINGLELINE);
    if (const MxCodeMark* mark = Mark())
        if (HIMAGELIST icons = Icons(m_pLanguage))
            ImageList_Draw(icons, IconOfMark(mark->type), dc, nameRect.left + TextWidth(dc, m_hName, name) + 4,
                           all.top + (all.bottom - all.top) / 4, ILD_TRANSPARENT);
    return 1;
}
