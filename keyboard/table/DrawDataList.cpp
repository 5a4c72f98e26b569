/*
 * Turns the search engine's results into table rows, draws them with the matched text highlighted,
 * and passes the user's choice on. OnRefresh rebuilds the rows, and each row carries its record's
 * address and type bits in its item extents, which drawing, clicking and choosing read back. A
 * click previews a security and may press the row button; Enter or a double click hands the active
 * row to the owner window and, for sectors and securities, may go on to the main window. Record
 * fields are copied or looked up under the lock of their result section before messages go out.
 */
#include "DrawDataList.h"

#include <algorithm>
#include <atomic>

#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawTool.h"
#include "common/Convert.h"
#include "common/LinkageParam.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "host/IMainWnd.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"
#include "util/AppFolder.h"

namespace keyboard {

namespace {
// Shared by all lists in the process. Each handle is atomic on its own, but the two are not
// changed as a pair.
std::atomic<HWND> g_owner{nullptr};
std::atomic<HWND> g_focus{nullptr};

constexpr WORD kColour0 = 0xD000, kColour1 = 0xE000, kColour2 = 0xF000;
constexpr WORD kFont0 = 11, kFont1 = 12, kFont2 = 13;
// Both share the 0x10000 bit, which DrawSplit tests to cut the text off at the cell's right edge.
constexpr DWORD kLeftClipped = 0x10001, kRightClipped = 0x10004;

void GiveFocusAway()
{
    if (HWND focus = KeyboardFocusWindow())
        SetFocus(focus);
}

// The owner's answer: non-zero when it took the choice as its own.
LRESULT Notify(WPARAM code, LPARAM value)
{
    if (HWND owner = KeyboardOwnerWindow())
        return SendMessage(owner, kKeyboardResultMessage, code, value);
    return 0;
}
} // namespace

void SetKeyboardWindows(HWND owner, HWND focus)
{
    g_owner = owner;
    // Without a focus window of its own the owner gets the focus back, so GiveFocusAway has a
    // target whenever an owner is set.
    g_focus = focus ? focus : owner;
}
HWND KeyboardOwnerWindow() { return g_owner; }
HWND KeyboardFocusWindow() { return g_focus; }

CDrawDataList::CDrawDataList(KeyboardServices services, IMainWnd* mainWnd)
    : m_engine(services), m_mainWnd(mainWnd)
{
    SetStyle(0x111);
    SetTableMargin(RECT{0, 6, 0, 0});
    SetColCount(1);
    // If the section or the record is missing, the default colour stays; likewise a missing font
    // leaves m_matchFont null and the match is drawn in the item's font.
    if (IMxColor* colours = CChartbaseApp::Get().GetColorSection())
        if (ColorProperty* p = colours->GetColorProperty(1407, ""))
            m_matchColour = p->colour;
    if (IMxFont* fonts = CChartbaseApp::Get().GetFontSection())
        if (FontProperty* p = fonts->GetFontProperty(2042, 0))
            m_matchFont = p->font;
    // Missing images draw nothing.
    const std::string folder = GetSpecialFolder(FOLDER_SKIN) + "KeyboardWizard/";
    m_imageHighlight.LoadFile(folder + "selectHighLight.png");
    m_imageSeparator.LoadFile(folder + "separator.png");
    m_imageAdd.LoadFile(folder + "addToGroup.png");
    m_imageRemove.LoadFile(folder + "removeFromGroup.png");
}

CDrawDataList::~CDrawDataList() = default;

// Leaves the table empty; rows appear with OnRefresh.
void CDrawDataList::InitTable()
{
    CreateVerScroll(0x1121);
    SetCellCount(0, 1);
    SetRowCount(0);
    SetRowHeight(23);
    SetColCount(1);
}

// Adds one cell with three text items whose extents hold the row's data: item 0 the separator
// flag, item 1 the record's address, item 2 the type and button bits. Code that reads a row back
// depends on this layout.
void CDrawDataList::AddRow(const std::string& first, const std::string& second,
                           const std::string& third, double r0, double r1, double r2,
                           int64_t pointer, int64_t type)
{
    std::vector<ItemConstructionStruct> items(3);
    auto fill = [](ItemConstructionStruct& item, const std::string& text, WORD colour, WORD font,
                   DWORD flags, double ratio, int64_t extent) {
        // Longer text is cut to leave room for the terminating zero. The cut counts bytes.
        const size_t n = std::min(text.size(), sizeof item.szText - 1);
        std::copy_n(text.data(), n, item.szText);
        item.szText[n] = '\0';
        item.wColorID = colour;
        item.wFontID = font;
        item.dwType = flags;
        item.dRatio = ratio;
        item.llExtent = extent;
    };
    fill(items[0], first, kColour0, kFont0, kLeftClipped, r0, m_separator);
    fill(items[1], second, kColour1, kFont1, kLeftClipped, r1, pointer);
    fill(items[2], third, kColour2, kFont2, kRightClipped, r2, type);
    InsertRow(GetRowCount(), 1, 0, &items, 0);
    // Only the first row of a section carries the separator line.
    m_separator = 0;
}

// Without a block manager the row offers the add button.
int64_t CDrawDataList::ButtonBit(const common::CodeID& code) const
{
    ISelfBlockManager* blocks = m_engine.Services().selfBlocks;
    return blocks && blocks->containsCode(code) ? RowRemoveButton : RowAddButton;
}

BOOL CDrawDataList::OnRefresh()
{
    SetCellCount(0, 1);
    SetRowCount(0);
    // The rows go first because they hold plain addresses of the records released here.
    m_shownBlocks.clear();
    m_shownSecurities.clear();
    m_separator = 0;
    // The limit spans all sections in their order: 150 commands and 80 formulas give 150 and 50
    // rows, and no sectors or securities.
    auto full = [this] { return GetRowCount() >= kKeyboardMaxRows; };
    // The first section with rows gets no line above it. An empty section leaves no trace, since
    // the next one sets the flag anew.
    auto section = [this] { m_separator = GetRowCount() > 0 ? 1 : 0; };
    // Read while the search thread waits for the refresh; the records stay ours until the next.
    section();
    for (KeyboardCommand* c : m_engine.commands.results) {
        if (full()) break;
        AddRow(c->code, c->name, "功能", 0.3, 0.55, 0.15, reinterpret_cast<int64_t>(c), RowCommand);
    }
    section();
    for (KeyboardFormula* f : m_engine.formulas.results) {
        if (full()) break;
        AddRow(f->name, f->description, "指标", 0.3, 0.55, 0.15, reinterpret_cast<int64_t>(f),
               RowFormula);
    }
    section();
    for (const BlockItemPtr& b : m_engine.blocks.results) {
        if (full()) break;
        // This reference keeps the sector record alive while the row holds its bare address.
        m_shownBlocks.push_back(b);
        const common::CodeID id(common::KIND_BLOCK, common::MARKET_BK, b->code);
        AddRow(b->label.substr(0, 8), b->name, "", 0.3, 0.5, 0.2,
               reinterpret_cast<int64_t>(b.get()), RowBlock | ButtonBit(id));
    }
    section();
    for (const SecurityItemPtr& s : m_engine.securities.results) {
        if (full()) break;
        m_shownSecurities.push_back(s);
        AddRow(s->code, s->name, s->thirdColumn, 0.3, 0.4, 0.3,
               reinterpret_cast<int64_t>(s.get()), RowSecurity | ButtonBit(s->codeId));
    }
    // A last section without rows would otherwise leave its flag set.
    m_separator = 0;
    CalCulateSize();
    if (GetRowCount() > 0) {
        SetActiveRow(0);
        Preview();
    }
    InValidate(nullptr, 0);
    return 1;
}

// Tells the owner which security is active and does nothing for other rows. The lock is released
// before Notify, since SendMessage waits for the owner to answer. The local property keeps the
// object alive during that call; the owner gets a null pointer if no property was found.
void CDrawDataList::Preview()
{
    const int row = GetBeginActiveRow();
    if (row < 0 || row >= GetRowCount())
        return;
    if ((GetItemExtent(row, 2) & RowSecurity) == 0)
        return;
    auto* item = reinterpret_cast<KeyboardSecurityItem*>(GetItemExtent(row, 1));
    common::PtrCodeProperty property;
    {
        std::lock_guard<std::mutex> guard(m_engine.securities.lock);
        m_engine.securities.CountClick(*item);
        if (ICodePropertyMng* codes = m_engine.Services().codes)
            codes->getCodeProperty(item->codeId, property);
    }
    Notify(NotifyPreview, reinterpret_cast<LPARAM>(property.get()));
}

// Announces the code to the main window's panels and then brings up the quote diagram; a sector
// carries one parameter more. Without a main window nothing happens.
void CDrawDataList::SendLinkage(const common::CodeID& code, bool sector)
{
    if (!m_mainWnd)
        return;
    CLinkageParam record(kKeyboardLinkageType);
    record.AddParam("diagram_msg_id", "1005");
    if (sector)
        record.AddParam("tech_type", "1");
    record.addParamCodeID(code);
    record.AddParam("active_quote", "1");
    record.AddParam("source_module", "搜索");
    m_mainWnd->SendLinkage(kKeyboardLinkageType, &record, 0, 0);
    m_mainWnd->ShowPanel("quote_diagram", 1, "public_owner");
}

// Hands over the active row according to its type bits. Securities and sectors are tested by mask
// because they also carry a button bit, for example 4 + 8 = 12; formulas carry none and are
// compared directly, and what remains is a command.
void CDrawDataList::ChooseActiveRow()
{
    const int row = GetBeginActiveRow();
    if (row < 0 || row >= GetRowCount())
        return;
    const int64_t type = GetItemExtent(row, 2);
    const int64_t pointer = GetItemExtent(row, 1);
    if (type & RowSecurity) {
        auto* item = reinterpret_cast<KeyboardSecurityItem*>(pointer);
        common::PtrCodeProperty property;
        common::CodeID id;
        {
            // The id is copied here because the linkage below needs it after the lock is gone.
            std::lock_guard<std::mutex> guard(m_engine.securities.lock);
            m_engine.securities.CountClick(*item);
            id = item->codeId;
            if (ICodePropertyMng* codes = m_engine.Services().codes)
                codes->getCodeProperty(id, property);
        }
        const WPARAM code =
            (GetAsyncKeyState(VK_CONTROL) & 0x8000) ? NotifySecurityCtrl : NotifySecurity;
        // The focus moves before the owner is told, so a window the owner opens in answer is not
        // robbed of it afterwards.
        GiveFocusAway();
        // A window that takes the security itself (a watch-list dialog adding it, the data
        // browser showing it) answers non-zero: the main window behind it stays as it is.
        if (!Notify(code, reinterpret_cast<LPARAM>(property.get())))
            SendLinkage(id, false);
    } else if (type & RowBlock) {
        common::CodeID id;
        {
            std::lock_guard<std::mutex> guard(m_engine.blocks.lock);
            id = common::CodeID(common::KIND_BLOCK, common::MARKET_BK,
                                reinterpret_cast<KeyboardBlockItem*>(pointer)->code);
        }
        GiveFocusAway();
        SendLinkage(id, true);
    } else if (type == RowFormula) {
        // The owner receives the record's own address, so the lock is held until it has answered.
        // The mutex is not recursive: code handling the message on this thread must not take it
        // again.
        std::lock_guard<std::mutex> guard(m_engine.formulas.lock);
        GiveFocusAway();
        Notify(NotifyFormula, static_cast<LPARAM>(pointer));
    } else {
        int id = 0;
        {
            // A command is passed by its id, so the lock can end before the owner is called.
            std::lock_guard<std::mutex> guard(m_engine.commands.lock);
            id = reinterpret_cast<KeyboardCommand*>(pointer)->id;
        }
        GiveFocusAway();
        Notify(NotifyCommand, id);
    }
}

BOOL CDrawDataList::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The base class handles the click first, because Preview and RowButtons work on the active
    // row it leaves.
    const BOOL hit = CDrawTableBase::MouseDown(flags, point, message);
    if (hit) {
        Preview();
        RowButtons(point);
    }
    return 0;
}

BOOL CDrawDataList::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (CDrawTableBase::MouseDBDown(flags, point, message))
        OnKey(VK_RETURN, 1, 0);
    return 0;
}

BOOL CDrawDataList::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    if (key == VK_RETURN) {
        ChooseActiveRow();
        return 1;
    }
    if (key == VK_PRIOR || key == VK_NEXT) {
        PageRows(key == VK_NEXT);
        return 1;
    }
    return CDrawTableBase::OnKey(key, repeatCount, flags);
}

void CDrawDataList::PageRows(bool down)
{
    // A page is at least one row, so paging moves even before any row count is known.
    const int page = std::max(1, m_nShowRowCount);
    // With 10 rows shown and row 5 on top, paging down aims at 15; a scroll range of 12 limits
    // that to 12.
    const int first = std::clamp(m_ptMove.y + (down ? page : -page), 0, GetScrollRange(1));
    if (IScrollNotify_SetPosition(first, 1, 1) && m_pVerScroll != nullptr)
        m_pVerScroll->SetPos(first);
    RemoveAllActiveRow();
    // The row is taken from the table's actual scroll position and not from the wanted one, so it
    // fits even if the scroll was refused. Fixed rows above are skipped.
    if (GetRowCount() > 0)
        SetActiveRow(m_nFixRowCount + m_ptMove.y);
    InValidate(nullptr, 0);
}

// Leaves 12 pixels to the right of the image and centres it vertically. A 20 wide image in a row
// ending at 300 covers 268 to 288. Drawing and hit testing share this calculation and must stay in
// step.
RECT CDrawDataList::ButtonRect(const RECT& row, const platform::CImage& image) const
{
    const int width = image.Width(), height = image.Height();
    const int x = row.right - width - 12;
    const int y = row.top + (row.bottom - row.top - height) / 2;
    return RECT{x, y, x + width, y + height};
}

// With five rows scrolled away, row 7 has the rectangle of shown row 2. Fixed rows do not scroll
// and keep their number.
int CDrawDataList::ShownRowRect(int row, RECT& rect)
{
    // The table's row rectangles count the shown rows: a scrolled row sits higher by the rows
    // scrolled away.
    return GetRowRect(row < m_nFixRowCount ? row : row - m_ptMove.y, rect);
}

// Adds the active row's code to the user's groups or removes it, if the click fell on the button
// shown. Rows scrolled out of view and rows other than sectors and securities are ignored.
void CDrawDataList::RowButtons(POINT point)
{
    if (!m_rowButtonMode)
        return;
    const int row = GetBeginActiveRow();
    if (row < 0 || row >= GetRowCount() || !IsRowShow(row))
        return;
    RECT rowRect{};
    if (!ShownRowRect(row, rowRect))
        return;
    const int64_t extent = GetItemExtent(row, 2);
    const int64_t type = extent & 0xFFFFFFFF;
    if ((type & (RowSecurity | RowBlock)) == 0)
        return;
    // Filled under the record's lock and used after it, so no lock is held while the group
    // services below run.
    common::PtrCodeProperty property;
    ICodePropertyMng* codes = m_engine.Services().codes;
    if (type & RowSecurity) {
        std::lock_guard<std::mutex> guard(m_engine.securities.lock);
        auto* item = reinterpret_cast<KeyboardSecurityItem*>(GetItemExtent(row, 1));
        if (item && codes)
            codes->getCodeProperty(item->codeId, property);
    } else {
        std::lock_guard<std::mutex> guard(m_engine.blocks.lock);
        auto* item = reinterpret_cast<KeyboardBlockItem*>(GetItemExtent(row, 1));
        if (item && codes)
            codes->getCodeProperty(common::CodeID(common::KIND_BLOCK, common::MARKET_BK, item->code),
                                   property);
    }
    if (!property || property->codeId.code.empty())
        return; // a code the data centre does not know: the click only selects the row
    ISelfBlockManager* blocks = m_engine.Services().selfBlocks;
    auto inside = [&](const platform::CImage& image) {
        const RECT r = ButtonRect(rowRect, image);
        // The right and bottom edges are exclusive, as in other window rectangles.
        return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    };
    bool changed = false;
    if ((type & RowAddButton) && inside(m_imageAdd)) {
        if (ISundry* sundry = m_engine.Services().sundry) {
            std::vector<common::CodeProperty*> chosen{property.get()};
            // Only the result 1 counts as a change; with another answer the row keeps its button.
            changed = sundry->AddToSelfBlock(chosen, 0, 0) == 1;
        }
    } else if ((type & RowRemoveButton) && inside(m_imageRemove) && blocks) {
        blocks->removeCodeFromGroups(property->codeId);
        changed = true;
    }
    if (!changed)
        return;
    // The button is asked for anew instead of being flipped, so it follows what the block manager
    // now holds. A security with the add button has 4 + 8 = 12; clearing leaves 4, and a code now
    // in a group gives 4 + 16 = 20.
    const int64_t kept = extent & ~int64_t(RowAddButton | RowRemoveButton);
    SetItemExtent(row, 2, kept | ButtonBit(property->codeId));
    InValidate(nullptr, 0);
}

void CDrawDataList::DrawRowButton(HDC dc, int64_t type, const RECT& itemRect)
{
    if (!m_rowButtonMode)
        return;
    // The remove bit wins if both are set, and a row with neither draws no button.
    const platform::CImage* image = (type & RowRemoveButton) ? &m_imageRemove
                                    : (type & RowAddButton) ? &m_imageAdd : nullptr;
    if (!image || image->Width() <= 0)
        return;
    const RECT r = ButtonRect(itemRect, *image);
    image->Draw(dc, r.left, r.top);
}

void CDrawDataList::DrawTableBK(HDC dc)
{
    RECT rect = GetTableRect();
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &rect, white);
    // The brush is made for each paint and must be deleted, or every repaint would use up another
    // GDI handle.
    DeleteObject(white);
}

// Draws a text in up to three pieces side by side, before, inside and after the match, the middle
// one in the match colour and font. An empty span gives one plain piece.
void CDrawDataList::DrawSplit(HDC dc, const std::string& text, MatchSpan span, bool wide,
                              RECT rect, WORD colour, WORD font, DWORD itemType)
{
    std::string head, matched, tail;
    if (span.length > 0) {
        if (wide) {
            // Wide spans count UTF-16 units while the text is GBK, where a Chinese character takes
            // two bytes. For 浦发银行, start 2 and length 1 mean 银, which is bytes 4 and 5.
            const std::u16string w = Convert::gbk_2_utf16(text);
            // Clamping keeps substr from throwing when a span reaches past the text: size 4, start
            // 3 and length 5 leave one character.
            const size_t start = std::min<size_t>(span.start, w.size());
            const size_t length = std::min<size_t>(span.length, w.size() - start);
            head = Convert::utf16_2_gbk(w.substr(0, start));
            matched = Convert::utf16_2_gbk(w.substr(start, length));
            tail = Convert::utf16_2_gbk(w.substr(start + length));
        } else {
            const size_t start = std::min<size_t>(span.start, text.size());
            const size_t length = std::min<size_t>(span.length, text.size() - start);
            head = text.substr(0, start);
            matched = text.substr(start, length);
            tail = text.substr(start + length);
        }
    } else {
        head = text;
    }
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next character.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX;
    const bool clip = (itemType & 0x10000) != 0;
    // The same inset as the table gives the left-aligned texts of the other rows, so that the
    // codes and names of all sections start in one column.
    int x = rect.left;
    {
        HGDIOBJ old = SelectObject(dc, DrawTool::GetFont(font));
        SIZE whole{0, 0};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &whole);
        SelectObject(dc, old);
        // A text may be up to 10 pixels wider than the cell and still get the inset: in a cell of
        // 100, a width of 110 is moved in and 111 starts at the edge.
        if (whole.cx <= rect.right - rect.left + 10)
            x += 10;
    }
    auto part = [&](const std::string& piece, bool highlight) {
        if (piece.empty())
            return;
        HFONT f = highlight && m_matchFont ? m_matchFont : DrawTool::GetFont(font);
        HGDIOBJ old = SelectObject(dc, f);
        SetTextColor(dc, highlight ? m_matchColour : DrawTool::GetColor(colour));
        SIZE extent{0, 0};
        GetTextExtentPoint32(dc, piece.c_str(), int(piece.size()), &extent);
        // A clipped piece may use the cell up to its right edge, an unclipped one takes its full
        // width. Once x has passed the edge the rectangle is empty and a clipped piece is skipped.
        RECT r{x, rect.top, clip ? rect.right : x + extent.cx, rect.bottom};
        if (r.right > r.left)
            DrawText(dc, piece.c_str(), int(piece.size()), &r, format);
        x += extent.cx;
        // The device context goes back to the table with the font it came with.
        SelectObject(dc, old);
    };
    part(head, false);
    part(matched, true);
    part(tail, false);
}

// Returns 1 when the item's text has been drawn here and 0 when the table is to draw it. Only the
// code and name of securities are drawn here, since they carry match spans.
int CDrawDataList::DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect)
{
    const int index = PointToIndex(screen);
    if (index < 0 || index >= GetCellCount())
        return 0;
    const int row = GetRow(index);
    RECT rowRect = itemRect;
    ShownRowRect(row, rowRect);
    // The separator and highlight span the whole row, so they are drawn once, with the first item,
    // and the texts then go on top.
    if (item == 0) {
        if (GetItemExtent(index, 0) != 0 && m_imageSeparator.Height() > 0) {
            const RECT line{rowRect.left, rowRect.top, rowRect.right,
                            rowRect.top + m_imageSeparator.Height()};
            m_imageSeparator.Draw(dc, line);
        }
        if (row == GetBeginActiveRow() && m_imageHighlight.Width() > 0)
            m_imageHighlight.Draw(dc, rowRect);
    }
    const int64_t type = GetItemExtent(index, 2);
    if ((type & RowSecurity) == 0) {
        // A sector's texts are left to the table, but its button still has to be drawn here.
        if (item == 2 && (type & RowBlock))
            DrawRowButton(dc, type, itemRect);
        return 0;
    }
    if (item == 2) {
        DrawRowButton(dc, type, itemRect);
        return 0; // the table draws the (empty) third-column text
    }
    auto* record = reinterpret_cast<KeyboardSecurityItem*>(GetItemExtent(index, 1));
    if (!record)
        return 0;
    CDrawItem* drawn = GetItem(index, item);
    if (!drawn)
        return 0;
    // The code's span counts bytes and the name's counts UTF-16 units, hence the different wide
    // argument.
    if (item == 0)
        DrawSplit(dc, record->code, record->codeMatch, false, itemRect, drawn->m_wColorID,
                  drawn->m_wFontID, drawn->m_dwType);
    else
        DrawSplit(dc, record->name, record->nameMatch, true, itemRect, drawn->m_wColorID,
                  drawn->m_wFontID, drawn->m_dwType);
    return 1;
}

} // namespace keyboard
