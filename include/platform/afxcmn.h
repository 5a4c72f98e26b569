// Class-library wrappers of the common controls (PlatformClassLib): image list, list view,
// header, tree view, tab, progress, slider, up-down and tool tip classes. Texts are GBK.
#pragma once

#include <string>

#include "platform/afxwin.h"
#include "platform/commctrl.h"

// Owns one image-list handle: the destructor destroys whatever the object still holds. Copying is
// deleted because two objects with the same handle would each destroy it.
class CImageList : public CObject {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList() override { DeleteImageList(); }
    // Null means no list is held. The drawing, adding and query members pass it on without a
    // check, so the object should hold a list before they are used.
    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    // The old list is destroyed before the new one is made. A copy of the old handle kept
    // elsewhere is dead from then on, and a failed creation leaves the object empty rather than
    // with its former list.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow)
    {
        DeleteImageList();
        m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
        return m_hImageList != nullptr;
    }
    // Takes ownership only when the object is empty; with a list already held it answers FALSE and
    // the caller still owns the offered handle. Call Detach or DeleteImageList first to swap
    // lists.
    BOOL Attach(HIMAGELIST list)
    {
        if (!list || m_hImageList)
            return FALSE;
        m_hImageList = list;
        return TRUE;
    }
    // Gives the handle up without destroying it. The caller then owns it, and the destructor finds
    // nothing to free.
    HIMAGELIST Detach()
    {
        HIMAGELIST list = m_hImageList;
        m_hImageList = nullptr;
        return list;
    }
    BOOL DeleteImageList()
    {
        if (!m_hImageList)
            return FALSE;
        // Detach clears the member before the list goes, so a second call, or the destructor
        // afterwards, sees null and does nothing.
        ImageList_Destroy(Detach());
        return TRUE;
    }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Either pointer may be null and then goes on as a null bitmap handle; without a mask pass
    // nullptr. A literal 0 would fit this overload and the colour-key one equally well and not
    // compile.
    int Add(CBitmap* image, CBitmap* mask)
    {
        return ImageList_Add(m_hImageList, image ? HBITMAP(image->m_hObject) : nullptr,
                             mask ? HBITMAP(mask->m_hObject) : nullptr);
    }
    // Pixels of the key colour become the transparent part. The mask is derived from the bitmap,
    // so no second bitmap is needed.
    int Add(CBitmap* image, COLORREF key)
    {
        return ImageList_AddMasked(m_hImageList, image ? HBITMAP(image->m_hObject) : nullptr, key);
    }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    // The device context pointer is read at once and must not be null.
    BOOL Draw(CDC* dc, int index, POINT at, UINT style)
    {
        return ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style);
    }
    BOOL DrawEx(CDC* dc, int index, POINT at, SIZE size, COLORREF background, COLORREF foreground,
                UINT style)
    {
        return ImageList_DrawEx(m_hImageList, index, dc->m_hDC, at.x, at.y, size.cx, size.cy,
                                background, foreground, style);
    }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
    // By the Win32 contract the icon is a new one, independent of the list, and the caller
    // destroys it.
    HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, 0); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const
    {
        return ImageList_GetImageInfo(m_hImageList, index, info);
    }
    static CImageList* FromHandle(HIMAGELIST list);
};

// Works purely through the inherited window handle. Keep it free of data members:
// CListCtrl::GetHeaderCtrl casts whatever CWnd belongs to the header window to this type, and that
// object need not have been created as a CHeaderCtrl.
class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    // The item's mask is input: it names the fields to fetch, so the caller sets it before the
    // call. Text also needs a buffer and its capacity in the structure.
    BOOL GetItem(int index, HDITEM* item) const
    {
        return BOOL(SendMessage(HDM_GETITEM, WPARAM(index), LPARAM(item)));
    }
    BOOL SetItem(int index, HDITEM* item)
    {
        return BOOL(SendMessage(HDM_SETITEM, WPARAM(index), LPARAM(item)));
    }
    int InsertItem(int index, HDITEM* item)
    {
        return int(SendMessage(HDM_INSERTITEM, WPARAM(index), LPARAM(item)));
    }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(HDM_DELETEITEM, WPARAM(index))); }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }
    // The caller fills in the point, in client coordinates; the control writes the flags and the
    // item index into the same structure. The answer is -1 when no item is hit.
    int HitTest(HDHITTESTINFO* info) { return int(SendMessage(HDM_HITTEST, 0, LPARAM(info))); }
};

// A message wrapper that keeps no state of its own: items, columns and selection live in the
// control, so the window must exist before the members are of use. Items are addressed by
// zero-based index, and an insertion, deletion or sort can change which item an index means.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The zero first argument is the message's mask, and zero means that the whole extended style
    // is replaced. To add a bit, combine it with GetExtendedStyle: with 0x20 set, passing 0x01
    // alone leaves 0x01, while passing 0x21 keeps both. The former style is returned.
    DWORD SetExtendedStyle(DWORD style)
    {
        return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style)));
    }
    DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    CImageList* SetImageList(CImageList* list, int which);
    HIMAGELIST GetImageList(int which) const
    {
        return HIMAGELIST(SendMessage(LVM_GETIMAGELIST, WPARAM(which)));
    }
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    int InsertColumn(int column, const LVCOLUMN* info)
    {
        return int(SendMessage(LVM_INSERTCOLUMN, WPARAM(column), LPARAM(info)));
    }
    BOOL DeleteColumn(int column) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(column))); }
    int GetColumnWidth(int column) const
    {
        return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(column)));
    }
    // The width travels in the low 16 bits. 300 arrives unchanged, but 70000 would arrive as 4464
    // (70000 - 65536). The special width -1 goes out as 0xFFFF.
    BOOL SetColumnWidth(int column, int width)
    {
        return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(column), MAKELPARAM(WORD(width), 0)));
    }
    BOOL GetColumn(int column, LVCOLUMN* info) const
    {
        return BOOL(SendMessage(LVM_GETCOLUMN, WPARAM(column), LPARAM(info)));
    }
    BOOL SetColumn(int column, const LVCOLUMN* info)
    {
        return BOOL(SendMessage(LVM_SETCOLUMN, WPARAM(column), LPARAM(info)));
    }
    CHeaderCtrl* GetHeaderCtrl() const
    {
        return static_cast<CHeaderCtrl*>(CWnd::FromHandle(HWND(SendMessage(LVM_GETHEADER))));
    }
    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    // For an owner-data list this sets the number of rows; for an ordinary list it merely reserves
    // room and inserts nothing.
    BOOL SetItemCount(int count) { return BOOL(SendMessage(LVM_SETITEMCOUNT, WPARAM(count))); }
    BOOL SetItemCountEx(int count, DWORD flags = 0)
    {
        return BOOL(SendMessage(LVM_SETITEMCOUNT, WPARAM(count), LPARAM(flags)));
    }
    int InsertItem(const LVITEM* item) { return int(SendMessage(LVM_INSERTITEM, 0, LPARAM(item))); }
    int InsertItem(int index, LPCSTR text);
    int InsertItem(int index, LPCSTR text, int image);
    BOOL DeleteItem(int index) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(index))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    // The row and column are named inside the structure, along with the mask of wanted fields,
    // which is why the first message argument stays 0.
    BOOL GetItem(LVITEM* item) const { return BOOL(SendMessage(LVM_GETITEM, 0, LPARAM(item))); }
    BOOL SetItem(const LVITEM* item) { return BOOL(SendMessage(LVM_SETITEM, 0, LPARAM(item))); }
    std::string GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPSTR text, int capacity) const;
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const
    {
        return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(index), LPARAM(mask)));
    }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // The state-image number sits in bits 12 to 15: 1 is an empty box, 2 a ticked one. 0x2000
    // gives 2 - 1 = 1, so TRUE; 0x1000 gives 0. With no box at all the unsigned 0 - 1 wraps to a
    // huge value, which also differs from 1 and gives FALSE.
    BOOL GetCheck(int index) const
    {
        return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
    }
    BOOL SetCheck(int index, BOOL check = TRUE)
    {
        // Image 2 becomes 0x2000 and image 1 becomes 0x1000. The mask limits the change to the
        // state-image bits, so selection and focus stay as they are.
        return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // The search begins after the start index, so -1 includes item 0. The answer is -1 when no
    // further item has the wanted flags.
    int GetNextItem(int start, int flags) const
    {
        return int(SendMessage(LVM_GETNEXTITEM, WPARAM(start), LPARAM(flags)));
    }
    // Iteration over the selection, as position values (index + 1; 0 ends).
    intptr_t GetFirstSelectedItemPosition() const { return GetNextItem(-1, LVNI_SELECTED) + 1; }
    // With items 2 and 5 selected the first position is 3; this call returns 2 and moves the
    // position to 6, the next returns 5 and moves it to 0. Test the position before each call: a 0
    // passed in returns -1 and starts over at the first selected item. The next item is looked up
    // before the current one is returned, so deleting the returned item leaves the stored position
    // one too high.
    int GetNextSelectedItem(intptr_t& position) const
    {
        int index = int(position) - 1;
        position = GetNextItem(index, LVNI_SELECTED) + 1;
        return index;
    }
    int GetSelectionMark() const { return int(SendMessage(LVM_GETSELECTIONMARK)); }
    // Moves the anchor from which a Shift selection extends; it selects nothing itself. The former
    // mark is returned.
    int SetSelectionMark(int index)
    {
        return int(SendMessage(LVM_SETSELECTIONMARK, 0, LPARAM(index)));
    }
    int GetTopIndex() const { return int(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return int(SendMessage(LVM_GETCOUNTPERPAGE)); }
    BOOL EnsureVisible(int index, BOOL partialOk)
    {
        return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(index), LPARAM(partialOk)));
    }
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const
    {
        if (!rect)
            return FALSE;
        // The message reads the wanted part (whole row, icon or label) from the left field and
        // then overwrites the structure with the result. This write is why null is refused first,
        // and why the rectangle means nothing after FALSE.
        rect->left = LONG(code);
        return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }
    BOOL GetSubItemRect(int index, int subItem, int code, RECT& rect) const
    {
        // Top carries the column number and left the wanted part into the message; both are
        // overwritten by the answer. Whatever the caller had in the rectangle is lost.
        rect.top = subItem;
        rect.left = code;
        return BOOL(SendMessage(LVM_GETSUBITEMRECT, WPARAM(index), LPARAM(&rect)));
    }
    int HitTest(LVHITTESTINFO* info) const
    {
        return int(SendMessage(LVM_HITTEST, 0, LPARAM(info)));
    }
    // Only the point is filled in, in client coordinates; the flags read afterwards are what the
    // control wrote. The caller may leave the flags pointer null when the index is enough.
    int HitTest(CPoint point, UINT* flags = nullptr) const
    {
        LVHITTESTINFO info;
        info.pt = point;
        int index = HitTest(&info);
        if (flags)
            *flags = info.flags;
        return index;
    }
    int SubItemHitTest(LVHITTESTINFO* info)
    {
        return int(SendMessage(LVM_SUBITEMHITTEST, 0, LPARAM(info)));
    }
    // The search starts after the given index, so the default -1 covers the whole list. To
    // continue after a match, pass that match's index.
    int FindItem(LVFINDINFO* find, int start = -1) const
    {
        return int(SendMessage(LVM_FINDITEM, WPARAM(start), LPARAM(find)));
    }
    // The comparison function receives the items' data values, not their indexes, so SetItemData
    // must have given each item something to compare. Note the message order: the caller's data
    // goes first and the function second.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return BOOL(SendMessage(LVM_SORTITEMS, WPARAM(data), LPARAM(compare)));
    }
    // Unlike SortItems, this hands the comparison function the current item indexes, so it can
    // read texts from the control. Item data is then not needed for sorting.
    BOOL SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return BOOL(SendMessage(LVM_SORTITEMSEX, WPARAM(data), LPARAM(compare)));
    }
    CEdit* EditLabel(int index);
    CEdit* GetEditControl() const;
    BOOL SetBkColor(COLORREF colour)
    {
        return BOOL(SendMessage(LVM_SETBKCOLOR, 0, LPARAM(colour)));
    }
    BOOL SetTextColor(COLORREF colour)
    {
        return BOOL(SendMessage(LVM_SETTEXTCOLOR, 0, LPARAM(colour)));
    }
    BOOL SetTextBkColor(COLORREF colour)
    {
        return BOOL(SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(colour)));
    }
    // Both ends are included. The rows are only marked for repainting and appear with the next
    // paint message.
    BOOL RedrawItems(int first, int last)
    {
        return BOOL(SendMessage(LVM_REDRAWITEMS, WPARAM(first), LPARAM(last)));
    }
    BOOL Update(int index) { return BOOL(SendMessage(LVM_UPDATE, WPARAM(index))); }
    BOOL Scroll(CSize size)
    {
        return BOOL(SendMessage(LVM_SCROLL, WPARAM(size.cx), LPARAM(size.cy)));
    }
};

// Items are named by handles instead of indexes. A handle stays good while other items come and
// go, but is dead once its item, or an ancestor of it, is deleted.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert)
    {
        return HTREEITEM(SendMessage(TVM_INSERTITEM, 0, LPARAM(insert)));
    }
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item) { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(item))); }
    // TVI_ROOT is a marker for the invisible root rather than a real item; deleting it removes the
    // entire tree.
    BOOL DeleteAllItems() { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(TVI_ROOT))); }
    BOOL Expand(HTREEITEM item, UINT code)
    {
        return BOOL(SendMessage(TVM_EXPAND, code, LPARAM(item)));
    }
    UINT GetCount() const { return UINT(SendMessage(TVM_GETCOUNT)); }
    // The walking helpers below all come through here, and null means that there is no such
    // relative. For the root, selected and first-visible codes the starting item plays no part,
    // hence the nullptr they pass.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return HTREEITEM(SendMessage(TVM_GETNEXTITEM, code, LPARAM(item)));
    }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    // When deleting while walking, fetch the next sibling before the deletion, since the handle of
    // the deleted item can no longer be asked.
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const
    {
        return GetNextItem(item, TVGN_NEXTVISIBLE);
    }
    // Looks for a real child. A node that merely shows an expand button, with its children to be
    // inserted on demand, therefore answers FALSE.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    // A null item clears the selection.
    BOOL SelectItem(HTREEITEM item)
    {
        return BOOL(SendMessage(TVM_SELECTITEM, TVGN_CARET, LPARAM(item)));
    }
    BOOL GetItem(TVITEM* item) const { return BOOL(SendMessage(TVM_GETITEM, 0, LPARAM(item))); }
    BOOL SetItem(TVITEM* item) { return BOOL(SendMessage(TVM_SETITEM, 0, LPARAM(item))); }
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const
    {
        return UINT(SendMessage(TVM_GETITEMSTATE, WPARAM(item), LPARAM(mask)));
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // The same bit layout as in the list view: 0x2000 >> 12 is 2, a ticked box. 1 (empty box), 0
    // (no box) and other state images answer FALSE.
    BOOL GetCheck(HTREEITEM item) const
    {
        return (GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == 2;
    }
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE)
    {
        return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
    }
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // The point goes in as client coordinates. Null means no item there; otherwise the flags in
    // the structure tell whether the label, the icon or the button was hit, which matters because
    // a click on the button also yields the item.
    HTREEITEM HitTest(TVHITTESTINFO* info) const
    {
        return HTREEITEM(SendMessage(TVM_HITTEST, 0, LPARAM(info)));
    }
    CImageList* SetImageList(CImageList* list, int which);
    BOOL EnsureVisible(HTREEITEM item)
    {
        return BOOL(SendMessage(TVM_ENSUREVISIBLE, 0, LPARAM(item)));
    }
    CEdit* EditLabel(HTREEITEM item);
    // Sorts the direct children of the item by their text; deeper levels keep their order.
    BOOL SortChildren(HTREEITEM item)
    {
        return BOOL(SendMessage(TVM_SORTCHILDREN, 0, LPARAM(item)));
    }
    UINT GetIndent() const { return UINT(SendMessage(TVM_GETINDENT)); }
    void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
    // A signed type because -1 asks for the default height. The former height is returned.
    int SetItemHeight(SHORT height) { return int(SendMessage(TVM_SETITEMHEIGHT, WPARAM(height))); }
    COLORREF SetBkColor(COLORREF colour)
    {
        return COLORREF(SendMessage(TVM_SETBKCOLOR, 0, LPARAM(colour)));
    }
    COLORREF SetTextColor(COLORREF colour)
    {
        return COLORREF(SendMessage(TVM_SETTEXTCOLOR, 0, LPARAM(colour)));
    }
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
    LONG InsertItem(int index, LPCSTR text);
    LONG InsertItem(int index, LPCSTR text, int image);
    BOOL InsertItem(int index, TCITEM* item)
    {
        // The message answers the new tab's index, or -1 on failure. A plain cast would turn a
        // successful insertion at index 0 into FALSE and the failure -1 into TRUE, hence the
        // comparison.
        return SendMessage(TCM_INSERTITEM, WPARAM(index), LPARAM(item)) >= 0;
    }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(TCM_DELETEITEM, WPARAM(index))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(TCM_DELETEALLITEMS)); }
    BOOL GetItem(int index, TCITEM* item) const
    {
        return BOOL(SendMessage(TCM_GETITEM, WPARAM(index), LPARAM(item)));
    }
    BOOL SetItem(int index, TCITEM* item)
    {
        return BOOL(SendMessage(TCM_SETITEM, WPARAM(index), LPARAM(item)));
    }
    int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
    // Returns the former selection, or -1. The control sends no selection-change notification for
    // this message, so the caller must switch the shown page itself.
    int SetCurSel(int index) { return int(SendMessage(TCM_SETCURSEL, WPARAM(index))); }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return BOOL(SendMessage(TCM_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }
    // Changes the rectangle in place. TRUE turns a wanted page area into the window size that
    // holds it; FALSE turns the window rectangle into the area left for the page.
    void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, larger, LPARAM(rect)); }
    int HitTest(TCHITTESTINFO* info) const
    {
        return int(SendMessage(TCM_HITTEST, 0, LPARAM(info)));
    }
    CImageList* SetImageList(CImageList* list);
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper)
    {
        // Lower goes in the low word and upper in the high word: 0 to 100 is sent as 0x00640000.
        // CSpinButtonCtrl::SetRange packs its limits the other way round. Limits beyond 16 bits
        // need SetRange32.
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(WORD(lower), WORD(upper)));
    }
    void SetRange32(int lower, int upper)
    {
        SendMessage(PBM_SETRANGE32, WPARAM(lower), LPARAM(upper));
    }
    int SetPos(int position) { return int(SendMessage(PBM_SETPOS, WPARAM(position))); }
    int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return int(SendMessage(PBM_DELTAPOS, WPARAM(delta))); }
    int SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(step))); }
    // Advances by the amount of SetStep and starts again from the lower limit after passing the
    // upper one.
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF c)
    {
        return COLORREF(SendMessage(PBM_SETBARCOLOR, 0, LPARAM(c)));
    }
    COLORREF SetBkColor(COLORREF c) { return COLORREF(SendMessage(PBM_SETBKCOLOR, 0, LPARAM(c))); }
};

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetPos() const { return int(SendMessage(TBM_GETPOS)); }
    void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, LPARAM(position)); }
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE)
    {
        // Two messages carry the limits at full width, where the combined range message would cut
        // them to 16 bits. The first suppresses repainting, so the caller's choice takes effect
        // once, when both limits are in place.
        SendMessage(TBM_SETRANGEMIN, FALSE, LPARAM(minimum));
        SendMessage(TBM_SETRANGEMAX, redraw, LPARAM(maximum));
    }
    int GetRangeMin() const { return int(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return int(SendMessage(TBM_GETRANGEMAX)); }
    // Takes effect on sliders created with automatic ticks.
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, WPARAM(frequency)); }
    int SetPageSize(int size) { return int(SendMessage(TBM_SETPAGESIZE, 0, LPARAM(size))); }
    int SetLineSize(int size) { return int(SendMessage(TBM_SETLINESIZE, 0, LPARAM(size))); }
};

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A null buddy is turned into a null window handle. The answer stands for the former buddy.
    CWnd* SetBuddy(CWnd* buddy)
    {
        return CWnd::FromHandle(
            HWND(SendMessage(UDM_SETBUDDY, WPARAM(buddy ? buddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(HWND(SendMessage(UDM_GETBUDDY))); }
    void SetRange(short lower, short upper)
    {
        // This message wants the upper limit in the low word: 0 to 100 is sent as 0x00000064.
        // Swapping the two reverses the direction of the arrows.
        SendMessage(UDM_SETRANGE, 0, MAKELPARAM(WORD(upper), WORD(lower)));
    }
    void SetRange32(int lower, int upper)
    {
        SendMessage(UDM_SETRANGE32, WPARAM(lower), LPARAM(upper));
    }
    int SetPos(int position)
    {
        // The position is cut to 16 bits, so -5 is sent as 0xFFFB and 70000 would arrive as 4464.
        // Use SetPos32 for larger values.
        return int(SendMessage(UDM_SETPOS, 0, MAKELPARAM(WORD(position), 0)));
    }
    int SetPos32(int position) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(position))); }
    int GetPos() const { return int(SendMessage(UDM_GETPOS)); }
    // The optional flag receives whether reading the value failed, which the returned number alone
    // cannot show.
    int GetPos32(BOOL* error = nullptr) const
    {
        return int(SendMessage(UDM_GETPOS32, 0, LPARAM(error)));
    }
    // The table must hold at least count entries, ordered by rising seconds.
    BOOL SetAccel(int count, UDACCEL* table)
    {
        return BOOL(SendMessage(UDM_SETACCEL, WPARAM(count), LPARAM(table)));
    }
    int SetBase(int base) { return int(SendMessage(UDM_SETBASE, WPARAM(base))); }
};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // The default text is a marker that makes the control ask for the text each time a tip is
    // about to show. A tool is known by its window and id together, so DelTool and UpdateTipText
    // need the same pair as was given here.
    BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr,
                 UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    // The control times its tips from the mouse messages of the tool windows. Unless a tool was
    // added with subclassing, those messages must be passed through here before they are
    // dispatched.
    void RelayEvent(LPMSG message) { SendMessage(TTM_RELAYEVENT, 0, LPARAM(message)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    void SetDelayTime(UINT milliseconds)
    {
        // One value sets all three delays in proportion: with 500 the tip appears after 500 ms,
        // stays for 5000 ms and reappears over a neighbouring tool after 100 ms. The two-argument
        // form changes a single delay.
        SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LPARAM(milliseconds));
    }
    void SetDelayTime(DWORD which, int milliseconds)
    {
        SendMessage(TTM_SETDELAYTIME, which, LPARAM(milliseconds));
    }
    // Setting a width also lets tips break into several lines; -1 removes the limit and returns to
    // single-line tips.
    int SetMaxTipWidth(int width) { return int(SendMessage(TTM_SETMAXTIPWIDTH, 0, LPARAM(width))); }
    void SetTipBkColor(COLORREF colour) { SendMessage(TTM_SETTIPBKCOLOR, WPARAM(colour)); }
    void SetTipTextColor(COLORREF colour) { SendMessage(TTM_SETTIPTEXTCOLOR, WPARAM(colour)); }
    void Pop() { SendMessage(TTM_POP); }
    void Popup() { SendMessage(TTM_POPUP); }
    void Update() { SendMessage(TTM_UPDATE); }
    int GetToolCount() const { return int(SendMessage(TTM_GETTOOLCOUNT)); }
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The answer is a code, not a truth value: GDT_VALID is 0, so testing it as a boolean reads
    // success as failure. With GDT_NONE the box is unticked and the time is not filled in.
    DWORD GetTime(SYSTEMTIME* time) const
    {
        return DWORD(SendMessage(DTM_GETSYSTEMTIME, 0, LPARAM(time)));
    }
    BOOL SetTime(const SYSTEMTIME* time)
    {
        // A null time sends GDT_NONE, which unticks the box; the control accepts that only when it
        // was created with the show-none style.
        return BOOL(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, LPARAM(time)));
    }
    BOOL SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum);
    DWORD GetRange(SYSTEMTIME* minimum, SYSTEMTIME* maximum) const;
    // A null format returns the control to the default format of its style.
    BOOL SetFormat(LPCSTR format) { return BOOL(SendMessage(DTM_SETFORMAT, 0, LPARAM(format))); }
    // The calendar exists only while it is dropped down. Ask again on each opening instead of
    // keeping the pointer.
    CWnd* GetMonthCalCtrl() const { return CWnd::FromHandle(HWND(SendMessage(DTM_GETMONTHCAL))); }
};

class CMonthCalCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // For calendars with a single selection. One created with the multi-select style refuses this
    // message and SetCurSel; use GetSelRange and SetSelRange there.
    BOOL GetCurSel(SYSTEMTIME* time) const
    {
        return BOOL(SendMessage(MCM_GETCURSEL, 0, LPARAM(time)));
    }
    BOOL SetCurSel(const SYSTEMTIME* time)
    {
        return BOOL(SendMessage(MCM_SETCURSEL, 0, LPARAM(time)));
    }
    // Despite the plain pointer type, the argument must point to two elements: the first day and
    // the last day, in that order. SetSelRange expects the same pair.
    BOOL GetSelRange(SYSTEMTIME* range) const
    {
        return BOOL(SendMessage(MCM_GETSELRANGE, 0, LPARAM(range)));
    }
    BOOL SetSelRange(const SYSTEMTIME* range)
    {
        return BOOL(SendMessage(MCM_SETSELRANGE, 0, LPARAM(range)));
    }
    BOOL SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum);
    // One entry per displayed month, including those shown only in part at either end. Each entry
    // has a bit per day, with day 1 in bit 0, so day 15 in bold is 0x4000.
    BOOL SetDayState(int months, MONTHDAYSTATE* states)
    {
        return BOOL(SendMessage(MCM_SETDAYSTATE, WPARAM(months), LPARAM(states)));
    }
    void SetToday(const SYSTEMTIME* time) { SendMessage(MCM_SETTODAY, 0, LPARAM(time)); }
};

class CHotKeyCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetHotKey(WORD key, WORD modifiers)
    {
        // The key goes in the low byte and the modifiers in the high byte: F5 (0x74) with Ctrl
        // (0x02) is sent as 0x0274. Anything above the low 8 bits of either argument is dropped.
        SendMessage(HKM_SETHOTKEY, MAKEWORD(BYTE(key), BYTE(modifiers)));
    }
    DWORD GetHotKey() const { return DWORD(SendMessage(HKM_GETHOTKEY)); }
    void GetHotKey(WORD& key, WORD& modifiers) const
    {
        DWORD value = GetHotKey();
        // Undoes the packing of SetHotKey: 0x0274 gives key 0x74 and modifiers 0x02. The modifier
        // bits are the HOTKEYF_ values, in which Shift is 1 and Alt 4; RegisterHotKey numbers
        // those two the other way round, so convert before passing them on.
        key = LOBYTE(value);
        modifiers = HIBYTE(value);
    }
    // The first value lists the modifier combinations to refuse; the second holds the modifiers to
    // use in their place.
    void SetRules(WORD invalid, WORD modifiers)
    {
        SendMessage(HKM_SETRULES, invalid, MAKELPARAM(modifiers, 0));
    }
};

class CIPAddressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL IsBlank() const { return BOOL(SendMessage(IPM_ISBLANK)); }
    void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
    // Returns how many fields are filled in, so anything below 4 means an incomplete address.
    int GetAddress(DWORD& address) const
    {
        return int(SendMessage(IPM_GETADDRESS, 0, LPARAM(&address)));
    }
    int GetAddress(BYTE& b0, BYTE& b1, BYTE& b2, BYTE& b3) const;
    void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, LPARAM(address)); }
    void SetAddress(BYTE b0, BYTE b1, BYTE b2, BYTE b3)
    {
        // The first field becomes the highest byte: 1, 2, 3 and 4 give 0x01020304. That is a
        // number in host order, so socket structures need it converted to network order.
        SetAddress(MAKEIPADDRESS(b0, b1, b2, b3));
    }
    void SetFieldFocus(WORD field) { SendMessage(IPM_SETFOCUS, field); }
    // Fields count from 0. Low goes in the low byte and high in the high byte: 10 to 20 is sent as
    // 0x140A.
    void SetFieldRange(int field, BYTE low, BYTE high)
    {
        SendMessage(IPM_SETRANGE, WPARAM(field), MAKEIPRANGE(low, high));
    }
};

class CRichEditCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(long start, long end)
    {
        // The extended message takes a structure and so is not bound to 16-bit positions. Braces
        // refuse an implicit narrowing, hence the casts where long is wider than LONG. The local
        // may be passed by address because SendMessage returns after the message is handled. 0 and
        // -1 select the whole text.
        CHARRANGE range{LONG(start), LONG(end)};
        SendMessage(EM_EXSETSEL, 0, LPARAM(&range));
    }
    void GetSel(long& start, long& end) const
    {
        CHARRANGE range;
        SendMessage(EM_EXGETSEL, 0, LPARAM(&range));
        start = range.cpMin;
        end = range.cpMax;
    }
    // With an empty selection the text is inserted at the caret. By default the change cannot be
    // undone by the user.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, LPARAM(text));
    }
    // The caller sets the structure's size and its mask first; attributes outside the mask stay as
    // they are.
    BOOL SetSelectionCharFormat(CHARFORMAT& format)
    {
        return BOOL(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&format)));
    }
    BOOL SetDefaultCharFormat(CHARFORMAT& format)
    {
        return BOOL(SendMessage(EM_SETCHARFORMAT, SCF_ALL, LPARAM(&format)));
    }
    // After the call the mask names the attributes that are the same throughout the selection;
    // fields outside it say nothing reliable about mixed text.
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const
    {
        return DWORD(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&format)));
    }
    // A rich edit starts with an empty mask and then sends no change or selection notifications.
    // The new mask replaces the old one, which is returned, so combine it with GetEventMask to add
    // an event.
    DWORD SetEventMask(DWORD mask) { return DWORD(SendMessage(EM_SETEVENTMASK, 0, LPARAM(mask))); }
    DWORD GetEventMask() const { return DWORD(SendMessage(EM_GETEVENTMASK)); }
    // With systemColour non-zero the colour argument is ignored and the system's window background
    // is used.
    COLORREF SetBackgroundColor(BOOL systemColour, COLORREF colour)
    {
        return COLORREF(SendMessage(EM_SETBKGNDCOLOR, systemColour, LPARAM(colour)));
    }
    // 0 does not lift the limit: it selects the control's default of 64K characters.
    void LimitText(long bytes = 0) { SendMessage(EM_EXLIMITTEXT, 0, LPARAM(bytes)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
};

class CLinkCtrl : public CWnd {
public:
    BOOL Create(LPCSTR markup, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The structure goes in with the link's index and with the mask naming that index and the
    // wanted fields. SetItem expects the same.
    BOOL GetItem(LITEM* item) const { return BOOL(SendMessage(LM_GETITEM, 0, LPARAM(item))); }
    BOOL SetItem(LITEM* item) { return BOOL(SendMessage(LM_SETITEM, 0, LPARAM(item))); }
};

// An outer window that hosts an ordinary combo box. Entries with images go through the messages
// here, while GetComboBoxCtrl reaches the inner control.
class CComboBoxEx : public CComboBox {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The place is given in the item itself, -1 meaning the end. The answer is the new index, or
    // -1 on failure.
    int InsertItem(const COMBOBOXEXITEM* item)
    {
        return int(SendMessage(CBEM_INSERTITEM, 0, LPARAM(item)));
    }
    int DeleteItem(int index) { return int(SendMessage(CBEM_DELETEITEM, WPARAM(index))); }
    BOOL GetItem(COMBOBOXEXITEM* item) { return BOOL(SendMessage(CBEM_GETITEM, 0, LPARAM(item))); }
    BOOL SetItem(const COMBOBOXEXITEM* item)
    {
        return BOOL(SendMessage(CBEM_SETITEM, 0, LPARAM(item)));
    }
    CImageList* SetImageList(CImageList* list)
    {
        // The control does not take ownership: the CImageList must outlive its use here, because
        // its destructor destroys the handle. Null removes the images, and the answer stands for
        // the former list.
        return CImageList::FromHandle(HIMAGELIST(
            SendMessage(CBEM_SETIMAGELIST, 0, LPARAM(list ? list->m_hImageList : nullptr))));
    }
    CComboBox* GetComboBoxCtrl()
    {
        return static_cast<CComboBox*>(CWnd::FromHandle(HWND(SendMessage(CBEM_GETCOMBOCONTROL))));
    }
};
