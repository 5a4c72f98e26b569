// "ComboBoxEx32": a combo box whose items carry an image of an image list, an indent and a
// value. The control holds an owner-drawn drop-list combo box and draws its items; CB_
// messages go to that combo box and its notifications reach the parent with our id.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Keeps m_items in step with the list of the inner combo box: position i in one is position i in
// the other, and draw looks up its entry by the item id the combo box sends. Inserting or removing
// an item therefore has to change both sides.
class ComboBoxEx : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_CREATE: {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            // The two lowest style bits hold the combo box kind (CBS_SIMPLE 1, CBS_DROPDOWN 2,
            // CBS_DROPDOWNLIST 3); a style with neither bit set becomes a drop-down list.
            DWORD kind = DWORD(create->style) & 0x3;
            m_combo = CreateWindowEx(0, WC_COMBOBOX, "",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_OWNERDRAWFIXED |
                                         (kind ? kind : CBS_DROPDOWNLIST),
                                     0, 0, create->cx, create->cy, m_window,
                                     reinterpret_cast<HMENU>(intptr_t(1)), nullptr, nullptr);
            // The height asked for covers the opened list too, as with a plain combo box, so the
            // control shrinks to the height the closed combo box has.
            RECT closed;
            GetWindowRect(m_combo, &closed);
            SetWindowPos(m_window, nullptr, 0, 0, create->cx, closed.bottom - closed.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SETFONT:
            m_font = HFONT(wParam);
            SendMessage(m_combo, WM_SETFONT, wParam, lParam);
            return 0;
        case WM_SETFOCUS:
            SetFocus(m_combo);
            return 0;
        case WM_ENABLE:
            EnableWindow(m_combo, BOOL(wParam));
            return 0;
        case CBEM_GETCOMBOCONTROL:
            return LRESULT(m_combo);
        case CBEM_GETEDITCONTROL:
            return 0;
        // The previous image list goes back to the caller and is not destroyed here. Row height
        // can only grow: with rows of 18, icons 32 high give max(34, 18) = 34, and a later list of
        // 16 pixel icons leaves it at 34.
        case CBEM_SETIMAGELIST: {
            HIMAGELIST old = m_images;
            m_images = HIMAGELIST(lParam);
            int cx = 0, cy = 0;
            if (m_images && ImageList_GetIconSize(m_images, &cx, &cy))
                SendMessage(m_combo, CB_SETITEMHEIGHT, 0,
                            std::max(cy + 2, int(SendMessage(m_combo, CB_GETITEMHEIGHT, 0, 0))));
            return LRESULT(old);
        }
        case CBEM_GETIMAGELIST:
            return LRESULT(m_images);
        case CBEM_INSERTITEM: {
            auto* item = reinterpret_cast<const COMBOBOXEXITEM*>(lParam);
            if (!item)
                return -1;
            INT_PTR at = item->iItem < 0 || size_t(item->iItem) > m_items.size()
                             ? INT_PTR(m_items.size())
                             : item->iItem;
            // An index past the end is refused although the expression above has already turned it
            // into an append position: with 3 items, -1 and 3 both append at 3, while 5 answers
            // -1.
            if (item->iItem >= 0 && size_t(item->iItem) > m_items.size())
                return -1;
            Item entry;
            apply(entry, *item);
            // The entry is stored before the combo box learns of the item, so a draw request
            // raised by the insertion already finds it.
            m_items.insert(m_items.begin() + at, entry);
            SendMessage(m_combo, CB_INSERTSTRING, WPARAM(at), LPARAM(entry.text.c_str()));
            return at;
        }
        case CBEM_GETITEM: {
            auto* item = reinterpret_cast<COMBOBOXEXITEM*>(lParam);
            if (!item)
                return FALSE;
            // Index -1 stands for the current selection. With nothing selected CB_GETCURSEL
            // answers -1 as well, and the range check below turns that into FALSE.
            INT_PTR index =
                item->iItem == -1 ? INT_PTR(SendMessage(m_combo, CB_GETCURSEL, 0, 0)) : item->iItem;
            if (index < 0 || size_t(index) >= m_items.size())
                return FALSE;
            const Item& entry = m_items[size_t(index)];
            if ((item->mask & CBEIF_TEXT) && item->pszText)
                copyText(entry.text, item->pszText, item->cchTextMax);
            if (item->mask & CBEIF_IMAGE)
                item->iImage = entry.image;
            if (item->mask & CBEIF_SELECTEDIMAGE)
                item->iSelectedImage = entry.selectedImage;
            if (item->mask & CBEIF_INDENT)
                item->iIndent = entry.indent;
            if (item->mask & CBEIF_LPARAM)
                item->lParam = entry.data;
            return TRUE;
        }
        case CBEM_SETITEM: {
            auto* item = reinterpret_cast<const COMBOBOXEXITEM*>(lParam);
            if (!item || item->iItem < 0 || size_t(item->iItem) >= m_items.size())
                return FALSE;
            apply(m_items[size_t(item->iItem)], *item);
            InvalidateRect(m_combo, nullptr, TRUE);
            return TRUE;
        }
        case CB_DELETESTRING:
            // wParam is unsigned, so a -1 from the caller becomes a huge number and is refused
            // here before the erase.
            if (wParam >= m_items.size())
                return CB_ERR;
            m_items.erase(m_items.begin() + long(wParam));
            return SendMessage(m_combo, CB_DELETESTRING, wParam, 0);
        case CB_RESETCONTENT:
            m_items.clear();
            return SendMessage(m_combo, CB_RESETCONTENT, 0, 0);
        // A string added directly would have no entry in m_items, and the rows after it would be
        // drawn from the wrong entries.
        case CB_ADDSTRING:
        case CB_INSERTSTRING:
            return CB_ERR; // items come through CBEM_INSERTITEM
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            return SendMessage(m_combo, message, wParam, lParam);
        case WM_COMMAND:
            if (HWND(lParam) == m_combo)
                notifyCommand(HIWORD(wParam));
            return 0;
        // The combo box can ask for this while it is still being created, before m_combo is set,
        // so the answer comes from this window's font and image list alone. A text height of 16
        // gives 18; with icons 32 high it becomes 34.
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            int cx = 0, cy = 0;
            HDC dc = GetDC(m_window);
            HGDIOBJ old = SelectObject(dc, font());
            TEXTMETRIC metrics;
            GetTextMetrics(dc, &metrics);
            SelectObject(dc, old);
            ReleaseDC(m_window, dc);
            measure->itemHeight = UINT(metrics.tmHeight + 2);
            if (m_images && ImageList_GetIconSize(m_images, &cx, &cy))
                measure->itemHeight = std::max(measure->itemHeight, UINT(cy + 2));
            return TRUE;
        }
        case WM_DRAWITEM:
            draw(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        default:
            if (message >= CB_GETEDITSEL && message <= CB_GETCOMBOBOXINFO)
                return SendMessage(m_combo, message, wParam, lParam);
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    struct Item {
        std::string text;
        int image = -1, selectedImage = -1, indent = 0;
        LPARAM data = 0;
    };
    // Copies the fields named in the mask and leaves the rest, which lets insertion start from a
    // default Item and CBEM_SETITEM change part of an existing one. LPSTR_TEXTCALLBACK is a marker
    // value and not a string pointer, so it must be ruled out before the text is read.
    void apply(Item& entry, const COMBOBOXEXITEM& item)
    {
        if ((item.mask & CBEIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACK)
            entry.text = item.pszText;
        if (item.mask & CBEIF_IMAGE)
            entry.image = item.iImage;
        if (item.mask & CBEIF_SELECTEDIMAGE)
            entry.selectedImage = item.iSelectedImage;
        if (item.mask & CBEIF_INDENT)
            entry.indent = item.iIndent;
        if (item.mask & CBEIF_LPARAM)
            entry.data = item.lParam;
    }
    void draw(const DRAWITEMSTRUCT& item)
    {
        RECT r = item.rcItem;
        bool selected = item.itemState & ODS_SELECTED;
        // Painted before the item check so that an empty closed field, which comes with item id
        // -1, still gets its background.
        FillRect(item.hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        if (item.itemID == UINT(-1) || item.itemID >= m_items.size())
            return;
        const Item& entry = m_items[item.itemID];
        bool inField = item.itemState & ODS_COMBOBOXEDIT;
        int cx = 0, cy = 0;
        // Each indent level moves the item 10 pixels in the open list and nothing in the closed
        // field: from left edge 0, indent 2 starts at 22, and with 16 pixel icons the text starts
        // at 22 + 16 + 3 = 41.
        int x = r.left + 2 + (inField ? 0 : entry.indent * 10);
        if (m_images && ImageList_GetIconSize(m_images, &cx, &cy)) {
            int image = selected && entry.selectedImage >= 0 ? entry.selectedImage : entry.image;
            if (image >= 0)
                ImageList_Draw(m_images, image, item.hDC, x, (r.top + r.bottom - cy) / 2,
                               ILD_TRANSPARENT);
            // Advances even when the item has no picture, so texts at the same indent line up.
            x += cx + 3;
        }
        HGDIOBJ old = SelectObject(item.hDC, font());
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{x, r.top, r.right, r.bottom};
        DrawText(item.hDC, entry.text.c_str(), int(entry.text.size()), &text,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(item.hDC, old);
    }
    HWND m_combo = nullptr;
    HIMAGELIST m_images = nullptr;
    std::vector<Item> m_items;
};

} // namespace

void registerComboBoxExClass()
{
    registerControlClass(WC_COMBOBOXEX, controlProcedure<ComboBoxEx>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls
