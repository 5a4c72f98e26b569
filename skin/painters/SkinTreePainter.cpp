// The tree painter: the frame in the skin's border colour and the skinned scroll bars, full-row
// selection; with drawn items ("drawItem") the whole client off screen: background colour and
// picture (or the parent's background at the record's alpha), a state image across each visible
// row, the expand and collapse images, the item's image and text or its layout, hover, and an
// item with children opened or closed by one click.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "skin/DirectUI.h"
#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kNormal = 0, kOver = 1, kSelected = 2;
constexpr int kTreeCheck = 13; // the control's check box, in pixels

HTREEITEM nextItem(HWND tree, HTREEITEM item, UINT relation)
{
    return HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, relation, LPARAM(item)));
}

bool itemRect(HWND tree, HTREEITEM item, RECT& rect)
{
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    return SendMessageA(tree, TVM_GETITEMRECT, TRUE, LPARAM(&rect)) != 0;
}

} // namespace

void CSkinTreeCtrlSB::SetSkinRecord(const SkinTreeRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinTreeRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_stripImageName = record.scrollBarImage;
    SetLayoutPos(m_record);
    if (m_record->drawItem && m_window)
        SendMessageA(m_window, TVM_SETITEMHEIGHT, WPARAM(m_record->itemHeight), 0);
}

void CSkinTreeCtrlSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    if (m_record->drawItem) {
        m_background = image(m_record->backgroundImage);
        m_itemImages[kNormal] = image(m_record->itemNormalImage);
        m_itemImages[kOver] = image(m_record->itemOverImage);
        m_itemImages[kSelected] = image(m_record->itemCheckedImage);
        m_expand = image(m_record->expandImage);
        m_collapse = image(m_record->collapseImage);
    }
    m_backImage = image(m_stripImageName);
    m_borderColour = m_record->borderColour;
    if (hue || saturation || brightness)
        m_borderColour = ShiftColorHSB(m_borderColour, hue, saturation, brightness, 0xFF00FF);
}

std::string CSkinTreeCtrlSB::ItemText(HTREEITEM item) const
{
    std::string text(256, '\0');
    for (;;) {
        TVITEM info{};
        info.mask = TVIF_TEXT | TVIF_HANDLE;
        info.hItem = item;
        info.pszText = text.data();
        info.cchTextMax = int(text.size());
        text[0] = '\0';
        SendMessageA(m_window, TVM_GETITEM, 0, LPARAM(&info));
        const size_t length = std::strlen(text.c_str());
        // A text that fills the buffer may be cut: read it again into twice the room.
        if (length + 1 < text.size()) {
            text.resize(length);
            return text;
        }
        text.assign(text.size() * 2, '\0');
    }
}

HTREEITEM CSkinTreeCtrlSB::HitItem(POINT point) const
{
    TVHITTESTINFO hit{};
    hit.pt = point;
    return HTREEITEM(SendMessageA(m_window, TVM_HITTEST, 0, LPARAM(&hit)));
}

void CSkinTreeCtrlSB::DrawTree(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    m_client = client;
    const int width = client.right, height = client.bottom;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || width <= 0 || height <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, width, height);
    HDC memory = offscreen.dc();
    if (m_alpha < 0) {
        HBRUSH background = CreateSolidBrush(m_record->backgroundColour);
        FillRect(memory, &client, background);
        DeleteObject(background);
        if (m_background)
            m_background->StretchDraw(memory, 0, 0, width, height, 0, 0, m_background->GetWidth(),
                                      m_background->GetHeight());
    } else {
        engine->DrawParentBackground(m_window, memory, 0, 0, width, height, std::min(m_alpha, 255));
    }
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const bool showSelection = ::GetFocus() == m_window || (style & TVS_SHOWSELALWAYS);
    HGDIOBJ oldFont = m_font ? SelectObject(memory, m_font) : nullptr;
    SetBkMode(memory, TRANSPARENT);
    const int* margins = m_record->drawImageOffset;
    const bool checkBoxes = (style & TVS_CHECKBOXES) != 0;
    auto images = HIMAGELIST(SendMessageA(m_window, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    for (HTREEITEM item = nextItem(m_window, nullptr, TVGN_FIRSTVISIBLE); item;
         item = nextItem(m_window, item, TVGN_NEXTVISIBLE)) {
        RECT text{};
        if (!itemRect(m_window, item, text))
            break;
        if (text.top >= height)
            break;
        if (text.bottom <= 0)
            continue;
        TVITEM info{};
        info.mask = TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
        info.hItem = item;
        info.stateMask = 0xFFFF;
        SendMessageA(m_window, TVM_GETITEM, 0, LPARAM(&info));
        const bool selected = (info.state & TVIS_SELECTED) && showSelection;
        const int state = selected ? kSelected : item == m_hotTreeItem ? kOver : kNormal;
        const RECT row{client.left + 1, text.top, client.right - 1, text.bottom};
        if (CSkinDrawImage* face = m_itemImages[state] ? m_itemImages[state] : m_itemImages[kNormal])
            face->DrawNineGrid(memory, row.left, row.top, row.right, row.bottom, margins[0], margins[1], margins[2],
                               margins[3]);
        int left = text.left;
        const bool root = nextItem(m_window, item, TVGN_PARENT) == nullptr;
        if (checkBoxes) {
            // The skin's check box where the control keeps its own (and takes its clicks): left
            // of the image and the label; the open and close sign left of it, for items with
            // children only.
            int imageWidth = 0, imageHeight = 0;
            if (images)
                ImageList_GetIconSize(images, &imageWidth, &imageHeight);
            const int checkX = text.left - (images ? imageWidth + 3 : 0) - (kTreeCheck + 3);
            const bool checked = ((info.state & TVIS_STATEIMAGEMASK) >> 12) == 2;
            DrawCheckBox(memory, checkX, row.top + (row.bottom - row.top - kTreeCheck) / 2, checked);
            if (info.cChildren > 0 && m_expand && m_collapse) {
                CSkinDrawImage* sign = (info.state & TVIS_EXPANDED) ? m_collapse : m_expand;
                const int x = checkX - sign->GetWidth() - 3;
                if (x >= 0)
                    sign->DrawTransparent(memory, x, row.top + (row.bottom - row.top - sign->GetHeight()) / 2);
            }
            left = checkX + kTreeCheck + 3;
        } else if ((info.cChildren > 0 || root) && m_expand && m_collapse) {
            CSkinDrawImage* sign = (info.state & TVIS_EXPANDED) ? m_collapse : m_expand;
            const int x = std::max(0, left - m_expand->GetWidth() + 5);
            sign->DrawTransparent(memory, x, row.top + (row.bottom - row.top - sign->GetHeight()) / 2);
            left = x + m_expand->GetWidth() + 5;
        }
        SkinCell* cell = FindCell(item);
        if (m_imageList && cell && cell->imageIndex >= 0) {
            int w = 0, h = 0;
            ImageList_GetIconSize(m_imageList, &w, &h);
            ImageList_Draw(m_imageList, cell->imageIndex, memory, left + 1, row.top + (row.bottom - row.top - h) / 2,
                           ILD_TRANSPARENT);
            left += w + 3;
        } else if (images) {
            int w = 0, h = 0;
            ImageList_GetIconSize(images, &w, &h);
            ImageList_Draw(images, selected ? info.iSelectedImage : info.iImage, memory, left + 1,
                           row.top + (row.bottom - row.top - h) / 2, ILD_TRANSPARENT);
            left += w + 3;
        }
        if (cell && cell->layout) {
            cell->layout->Draw(memory, this, client.left, row.top, client.right, row.bottom);
        } else {
            const COLORREF colours[3] = {m_record->itemTextNormalColour, m_record->itemTextOverColour,
                                         m_record->itemTextCheckedColour};
            SetTextColor(memory, colours[state]);
            const std::string label = ItemText(item);
            RECT area{left, row.top, client.right, row.bottom};
            DrawTextA(memory, label.c_str(), int(label.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
    if (oldFont)
        SelectObject(memory, oldFont);
    offscreen.CopyTo(dc);
}

void CSkinTreeCtrlSB::DrawCheckBox(HDC dc, int x, int y, bool checked)
{
    SkinCheckRecord* record = GetSkinResourceManager()->GetCheckButtonSkin("checkbutton");
    const std::string* name = record ? &(checked ? record->checkedImages[0] : record->uncheckImages[0]) : nullptr;
    CSkinDrawImage* glyph = name && !name->empty() ? GetSkinResourceManager()->GetImage(name->c_str()) : nullptr;
    if (glyph && glyph->HasPixels()) {
        glyph->DrawTransparent(dc, x + (kTreeCheck - glyph->GetWidth()) / 2, y + (kTreeCheck - glyph->GetHeight()) / 2);
        return;
    }
    // Without the skin's glyph: a framed box, filled in the border colour when checked.
    RECT box{x, y, x + kTreeCheck, y + kTreeCheck};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &box, white);
    DeleteObject(white);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (checked) {
        InflateRect(&box, -3, -3);
        HBRUSH mark = CreateSolidBrush(m_borderColour);
        FillRect(dc, &box, mark);
        DeleteObject(mark);
    }
}

void CSkinTreeCtrlSB::DrawCheckBoxesOverRows(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    auto images = HIMAGELIST(SendMessageA(m_window, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    int imageWidth = 0, imageHeight = 0;
    if (images)
        ImageList_GetIconSize(images, &imageWidth, &imageHeight);
    for (HTREEITEM item = nextItem(m_window, nullptr, TVGN_FIRSTVISIBLE); item;
         item = nextItem(m_window, item, TVGN_NEXTVISIBLE)) {
        RECT text{};
        if (!itemRect(m_window, item, text) || text.top >= client.bottom)
            break;
        const UINT state = UINT(SendMessageA(m_window, TVM_GETITEMSTATE, WPARAM(item), TVIS_STATEIMAGEMASK));
        const int checkX = text.left - (images ? imageWidth + 3 : 0) - (kTreeCheck + 3);
        DrawCheckBox(dc, checkX, (text.top + text.bottom - kTreeCheck) / 2, ((state & TVIS_STATEIMAGEMASK) >> 12) == 2);
    }
}

void CSkinTreeCtrlSB::PaintNonClientInto(HDC dc)
{
    if (Real_GetWindowLongA(m_window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
        DrawBorder(dc, m_borderColour, 0);
    DrawScrollBars(dc, 1);
}

LRESULT CSkinTreeCtrlSB::TreeMouseMove(WPARAM wParam, LPARAM lParam)
{
    CSkinBase::OnMouseMove(wParam, lParam);
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (HTREEITEM item = HitItem(point); item && item != m_hotTreeItem) {
        m_hotTreeItem = item;
        InvalidateRect(m_window, nullptr, FALSE);
    }
    const LRESULT result = CallOldProc(WM_MOUSEMOVE, wParam, lParam);
    if (SkinCell* cell = m_hotTreeItem ? FindCell(m_hotTreeItem) : nullptr; cell && cell->layout)
        m_hoverItem = cell->layout->MouseMove(UINT(wParam), point.x, point.y);
    return result;
}

LRESULT CSkinTreeCtrlSB::TreeLButtonDown(WPARAM wParam, LPARAM lParam)
{
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (SkinCell* cell = m_hotTreeItem ? FindCell(m_hotTreeItem) : nullptr;
        cell && cell->layout && cell->layout->LButtonDown(UINT(wParam), point.x, point.y))
        return 0;
    const LRESULT result = CallOldProc(WM_LBUTTONDOWN, wParam, lParam);
    if (m_record && m_record->expandOnPress && m_hotTreeItem) {
        TVITEM info{};
        info.mask = TVIF_STATE | TVIF_CHILDREN | TVIF_HANDLE;
        info.hItem = m_hotTreeItem;
        info.stateMask = TVIS_EXPANDED;
        SendMessageA(m_window, TVM_GETITEM, 0, LPARAM(&info));
        if (info.cChildren > 0)
            SendMessageA(m_window, TVM_EXPAND, (info.state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND,
                         LPARAM(m_hotTreeItem));
        SendMessageA(m_window, TVM_SELECTITEM, TVGN_CARET, LPARAM(m_hotTreeItem));
    }
    return result;
}

LRESULT CSkinTreeCtrlSB::TreeLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    SkinCell* cell = m_hotTreeItem ? FindCell(m_hotTreeItem) : nullptr;
    (void)point;
    if ((cell && cell->layout) || (m_record && m_record->expandOnPress && m_hotTreeItem))
        return 0; // the first press already opened or closed the item
    return CSkinScroller::OnLButtonDown(WM_LBUTTONDBLCLK, wParam, lParam, 1);
}

LRESULT CSkinTreeCtrlSB::TreeMouseLeave(WPARAM wParam, LPARAM lParam)
{
    CSkinBase::OnMouseLeave();
    if (m_hotTreeItem) {
        m_hotTreeItem = nullptr;
        InvalidateRect(m_window, nullptr, FALSE);
    }
    return CallOldProc(WM_MOUSELEAVE, wParam, lParam);
}

LRESULT CSkinTreeCtrlSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool drawn = m_drawnItems != 0;
    switch (message) {
    case WM_CREATE:
    case SkinInitMessage:
        return OnInit(message, wParam, lParam);
    case WM_PAINT:
        if (!drawn) {
            // The control paints its rows; the check boxes it drew get the skin's box over them.
            const LRESULT result = CallOldProc(message, wParam, lParam);
            if (Real_GetWindowLongA(m_window, GWL_STYLE) & TVS_CHECKBOXES)
                if (HDC dc = Real_GetDC(m_window)) {
                    DrawCheckBoxesOverRows(dc);
                    Real_ReleaseDC(m_window, dc);
                }
            return result;
        }
        {
            PAINTSTRUCT paint;
            HDC dc = Real_BeginPaint(m_window, &paint);
            if (dc)
                DrawTree(dc);
            Real_EndPaint(m_window, &paint);
        }
        return 1;
    case WM_ERASEBKGND:
        if (!drawn)
            break;
        return 1;
    case WM_SETCURSOR:
        return ItemsSetCursor() ? 1 : CallOldProc(message, wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(wParam, lParam);
    case WM_NCMOUSEMOVE:
        return OnNcMouseMove(wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return CSkinScroller::OnLButtonDown(message, wParam, lParam, 1);
    case WM_NCLBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    case WM_NCMOUSELEAVE:
        return OnNcMouseLeave(wParam, lParam);
    case WM_NCPAINT:
        EnsureInitialised();
        if (::IsWindowVisible(m_window))
            if (HDC dc = Real_GetWindowDC(m_window)) {
                PaintNonClientInto(dc);
                Real_ReleaseDC(m_window, dc);
            }
        SendMessageA(m_window, SkinNonClientPaintedMessage, wParam, lParam);
        return 0;
    case WM_HSCROLL: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        InvalidateRect(m_window, nullptr, FALSE);
        return result;
    }
    case WM_MOUSEMOVE:
        if (!drawn)
            break;
        return TreeMouseMove(wParam, lParam);
    case WM_LBUTTONDOWN:
        if (!drawn)
            break;
        return TreeLButtonDown(wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (!drawn)
            break;
        return TreeLButtonDblClk(wParam, lParam);
    case WM_MOUSELEAVE:
        if (!drawn)
            break;
        return TreeMouseLeave(wParam, lParam);
    case TVM_DELETEITEM: {
        // The whole subtree goes with the item, and so do the records of all its items.
        std::vector<HTREEITEM> gone;
        const auto item = HTREEITEM(lParam);
        if (item == nullptr || item == TVI_ROOT) {
            for (const auto& [handle, cell] : m_cells)
                gone.push_back(handle);
        } else {
            gone.push_back(item);
            for (size_t at = 0; at < gone.size(); ++at)
                for (HTREEITEM child = nextItem(m_window, gone[at], TVGN_CHILD); child;
                     child = nextItem(m_window, child, TVGN_NEXT))
                    gone.push_back(child);
        }
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (result)
            for (HTREEITEM handle : gone) {
                m_cells.erase(handle);
                if (m_hotTreeItem == handle)
                    m_hotTreeItem = nullptr;
            }
        return result;
    }
    default:
        break;
    }
    return CallOldProc(message, wParam, lParam);
}

void RegisterTreePainters()
{
    SkinPainterKind tree = ControlPainterRow<CSkinTreeCtrlSB, SkinTreeRecord>(kSkinTree, "tree");
    tree.afterAttach = [](CSkinBase* painter) {
        HWND window = painter->m_window;
        Real_SetWindowLongA(window, GWL_STYLE, Real_GetWindowLongA(window, GWL_STYLE) | TVS_FULLROWSELECT);
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && !engine->m_hookMode) {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            InvalidateRect(window, nullptr, TRUE);
        }
    };
    RegisterSkinPainter(tree);
}
