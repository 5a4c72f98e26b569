// "SysTreeView32": items in a tree with buttons, lines, images, check boxes (state images 1
// and 2), expansion, selection, label editing, keys and the mouse, with the notifications of
// each action. Item handles are checked: a deleted or foreign handle is refused.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ControlBase.h"
#include "ListBoxState.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Holds a tree of nodes, shows its expanded part as a flat list of equally high rows and turns
// messages, mouse and keys into changes of that tree. Callers name items by handle, which find
// turns into a Node or null. Changes of shape clear m_rowsValid, and shownRows then rebuilds the
// row list that painting, hit testing, keys and scrolling share, with m_top as the first row on
// screen. Notifications run the parent's code in the middle of an operation, so methods test
// alive() and look a handle up again before they go on with a node. Label editing uses a child
// edit control whose subclass procedure leads back into endEdit.
constexpr int kCheckSize = 13;

// Owned by m_nodes; parent, children, m_roots and the row cache hold plain pointers to it. Its
// address stays the same until removeNode erases it.
struct Node {
    HTREEITEM handle = nullptr;
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::string text;
    // The text is asked for with TVN_GETDISPINFO when it is needed, and text stays unused
    // meanwhile.
    bool callbackText = false;
    int image = 0, selectedImage = 0;
    // TVIS_ flags, with the number of the state image in bits 12 to 15. select keeps TVIS_SELECTED
    // in step with m_selected.
    UINT state = 0;
    LPARAM data = 0;
    int childrenFlag = 0; // cChildren: 1 shows a button without children
};

class TreeView;
// Leads from an edit control to its tree, because editProcedure is static and gets a window handle
// alone. An edit is listed here just while its label edit is open; endEdit takes it out before it
// destroys the window.
std::map<HWND, TreeView*>& treeEdits()
{
    static std::map<HWND, TreeView*> owners;
    return owners;
}

class TreeView : public Control {
public:
    using Control::Control;

    bool checkBoxes() const { return style() & TVS_CHECKBOXES; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_GETDLGCODE:
            // Inside a dialog this makes the arrow keys and characters come to the tree instead of
            // moving the focus between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case TVM_INSERTITEM:
            return LRESULT(insert(reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
        case TVM_DELETEITEM:
            return remove(HTREEITEM(lParam));
        case TVM_GETCOUNT:
            return LRESULT(m_nodes.size());
        case TVM_EXPAND:
            return expand(find(HTREEITEM(lParam)), UINT(wParam), false);
        case TVM_GETNEXTITEM:
            return LRESULT(next(HTREEITEM(lParam), UINT(wParam)));
        case TVM_SELECTITEM:
            if (wParam == TVGN_CARET) {
                // A null handle clears the selection, while a handle that is not null but unknown
                // is refused and leaves the selection as it is.
                Node* node = lParam ? find(HTREEITEM(lParam)) : nullptr;
                if (lParam && !node)
                    return FALSE;
                return select(node, TVC_UNKNOWN);
            }
            return wParam == TVGN_FIRSTVISIBLE && find(HTREEITEM(lParam))
                       ? (scrollToNode(find(HTREEITEM(lParam))), TRUE)
                       : FALSE;
        case TVM_GETITEM:
            return getItem(reinterpret_cast<TVITEM*>(lParam));
        case TVM_SETITEM:
            return setItem(reinterpret_cast<const TVITEM*>(lParam));
        case TVM_GETITEMSTATE: {
            Node* node = find(HTREEITEM(wParam));
            return node ? LRESULT(node->state & UINT(lParam)) : 0;
        }
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return FALSE;
            // By the convention of this message the caller puts the item handle into the first
            // bytes of the RECT, so it must be read before the rectangle is written over it.
            Node* node = find(*reinterpret_cast<HTREEITEM*>(lParam));
            int row = node ? rowOf(node) : -1;
            // Negative rows are items above the top of the window or hidden in a collapsed branch;
            // neither gets a rectangle.
            if (row < 0)
                return FALSE;
            *rect = wParam ? labelRect(node, row) : rowRect(row);
            return TRUE;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info)
                return 0;
            hitTest(*info);
            return LRESULT(info->hItem);
        }
        case TVM_ENSUREVISIBLE: {
            Node* node = find(HTREEITEM(lParam));
            if (!node)
                return FALSE;
            // Opens the closed ancestors, starting with the nearest. This goes through expand, so
            // the parent gets the expanding notifications and can refuse, unlike in select, which
            // sets the flags directly.
            for (Node* p = node->parent; p; p = p->parent)
                if (!(p->state & TVIS_EXPANDED))
                    expand(p, TVE_EXPAND, false);
            ensureVisible(node);
            return TRUE;
        }
        case TVM_SETIMAGELIST: {
            int which = wParam == TVSIL_STATE ? 1 : 0;
            HIMAGELIST old = m_images[which];
            m_images[which] = HIMAGELIST(lParam);
            redraw();
            return LRESULT(old);
        }
        case TVM_GETIMAGELIST:
            return LRESULT(m_images[wParam == TVSIL_STATE ? 1 : 0]);
        case TVM_SETINDENT:
            m_indent = std::max(8, int(wParam));
            redraw();
            return 0;
        case TVM_GETINDENT:
            return m_indent;
        case TVM_SETITEMHEIGHT: {
            int old = rowHeight();
            // The height is taken as a signed 16-bit value. Zero or a negative one, such as -1,
            // makes rowHeight go back to computing it from the font.
            m_itemHeight = int(SHORT(wParam));
            redraw();
            return old;
        }
        case TVM_GETITEMHEIGHT:
            return rowHeight();
        case TVM_GETVISIBLECOUNT:
            return pageRows();
        case TVM_SORTCHILDREN: {
            Node* node =
                lParam && HTREEITEM(lParam) != TVI_ROOT ? find(HTREEITEM(lParam)) : nullptr;
            std::vector<Node*>& list = node ? node->children : m_roots;
            // A stable sort, so items with equal texts keep their order. It reorders the direct
            // children and not the levels below them.
            std::stable_sort(list.begin(), list.end(),
                             [](Node* a, Node* b) { return compareText(a->text, b->text) < 0; });
            m_rowsValid = false;
            redraw();
            return TRUE;
        }
        case TVM_EDITLABEL:
            return LRESULT(beginEdit(find(HTREEITEM(lParam))));
        case TVM_GETEDITCONTROL:
            return LRESULT(m_edit);
        case TVM_ENDEDITLABELNOW:
            endEdit(!wParam);
            return TRUE;
        case TVM_SETBKCOLOR:
            m_background = COLORREF(lParam);
            redraw();
            return 0;
        case TVM_SETTEXTCOLOR:
            m_textColour = COLORREF(lParam);
            redraw();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            onMouse(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_KEYDOWN:
            onKey(int(wParam));
            return 0;
        case WM_VSCROLL:
            onScroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            // One notch of 120 scrolls three rows: forward by 120 turns m_top 10 into 7, back by
            // 240 turns it into 16. scrollTo limits the result.
            scrollTo(m_top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            redraw();
            NMHDR header;
            notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
            return 0;
        }
        case WM_SIZE:
            updateScroll();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(HDC(wParam));
            return 0;
        case WM_DESTROY:
            // The edit is closed without accepting it before the nodes go, since m_editNode points
            // at one of them. Removing the root items then runs removeNode over the whole tree.
            endEdit(false);
            remove(TVI_ROOT);
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

    void editKey(int key) { endEdit(key == VK_RETURN); }

private:
    // The single way from a caller's handle to a Node. The handle is looked up as a key and not
    // dereferenced, so a deleted or made-up one gives null.
    Node* find(HTREEITEM handle) const
    {
        auto found = m_nodes.find(handle);
        return found == m_nodes.end() ? nullptr : found->second.get();
    }

    std::vector<Node*>& siblingsOf(Node* parent) { return parent ? parent->children : m_roots; }

    HTREEITEM insert(const TVINSERTSTRUCT* request)
    {
        if (!request)
            return nullptr;
        Node* parentNode = nullptr;
        if (request->hParent && request->hParent != TVI_ROOT) {
            parentNode = find(request->hParent);
            if (!parentNode)
                return nullptr;
        }
        auto node = std::make_unique<Node>();
        // Handles are a running count shifted left by four: 0x10, 0x20, 0x30. They are no
        // addresses, and since the count just goes up, a handle kept after its item was deleted
        // does not come to mean a newer item.
        node->handle = reinterpret_cast<HTREEITEM>(uintptr_t(++m_nextHandle) << 4);
        node->parent = parentNode;
        const TVITEM& item = request->item;
        if (item.mask & TVIF_TEXT) {
            if (item.pszText == LPSTR_TEXTCALLBACK)
                node->callbackText = true;
            else if (item.pszText)
                node->text = item.pszText;
        }
        if (item.mask & TVIF_IMAGE)
            node->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            node->selectedImage = item.iSelectedImage;
        if (item.mask & TVIF_PARAM)
            node->data = item.lParam;
        // TVIS_SELECTED is dropped, because selecting has to go through select to keep m_selected
        // right and to send the notifications.
        if (item.mask & TVIF_STATE)
            node->state = item.state & item.stateMask & ~TVIS_SELECTED;
        if (item.mask & TVIF_CHILDREN)
            node->childrenFlag = item.cChildren;
        // With check boxes an item starts unchecked, which is state image 1, unless the caller
        // gave a state image.
        if (checkBoxes() && !(node->state & TVIS_STATEIMAGEMASK))
            node->state |= INDEXTOSTATEIMAGEMASK(1);
        std::vector<Node*>& siblings = siblingsOf(parentNode);
        size_t at = siblings.size();
        HTREEITEM after = request->hInsertAfter;
        if (after == TVI_FIRST) {
            at = 0;
        } else if (after == TVI_SORT) {
            at = 0;
            // Relies on the siblings being in order already and stops at the first greater text.
            // Among ant, cat and dog a second cat gets position 2, after its equal.
            while (at < siblings.size() && compareText(siblings[at]->text, node->text) <= 0)
                ++at;
        } else if (after && after != TVI_LAST) {
            // A handle that is not among these siblings leaves the position at the end.
            auto place = std::find_if(siblings.begin(), siblings.end(),
                                      [&](Node* n) { return n->handle == after; });
            if (place != siblings.end())
                at = size_t(place - siblings.begin()) + 1;
        }
        Node* raw = node.get();
        // The list gets the plain pointer while node still owns the object; ownership moves into
        // m_nodes below, which does not change the address.
        siblings.insert(siblings.begin() + long(at), raw);
        m_rowsValid = false;
        m_nodes[raw->handle] = std::move(node);
        updateScroll();
        redraw();
        return raw->handle;
    }

    BOOL remove(HTREEITEM handle)
    {
        if (handle == TVI_ROOT || !handle) {
            // A copy, since removeNode takes the nodes out of m_roots while the loop runs.
            std::vector<Node*> roots = m_roots;
            for (Node* node : roots)
                removeNode(node);
            return TRUE;
        }
        Node* node = find(handle);
        if (!node)
            return FALSE;
        removeNode(node);
        updateScroll();
        redraw();
        return TRUE;
    }

    void removeNode(Node* node)
    {
        // Descendants go first, so a node's parent still exists while the node is being removed.
        // The list is copied because the calls erase from node->children.
        std::vector<Node*> children = node->children;
        for (Node* child : children)
            removeNode(child);
        // Pointers to the node are dropped before the parent hears of the deletion, and an open
        // label edit on it is cancelled.
        if (m_selected == node)
            m_selected = nullptr;
        if (m_editNode == node)
            endEdit(false);
        NMTREEVIEW deleted;
        deleted.itemOld.hItem = node->handle;
        deleted.itemOld.lParam = node->data;
        deleted.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        // Sent while the node is still in m_nodes, so the handler can query the item and release
        // what its lParam refers to.
        if (alive())
            notify(TVN_DELETEITEM, &deleted.hdr);
        std::vector<Node*>& siblings = siblingsOf(node->parent);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        m_rowsValid = false;
        m_nodes.erase(node->handle);
    }

    bool hasButton(const Node* node) const
    {
        // A negative cChildren shows no button. A positive one lets an empty item be opened, so
        // that its children can be inserted during TVN_ITEMEXPANDING.
        return !node->children.empty() || node->childrenFlag > 0;
    }

    LRESULT expand(Node* node, UINT action, bool byUser)
    {
        if (!node)
            return FALSE;
        bool expanded = node->state & TVIS_EXPANDED;
        // The low two bits hold the action and further flags above them are masked off. Toggle
        // turns the current state round, expand asks for open, and the rest means closed.
        bool wantExpanded = (action & 3) == TVE_TOGGLE ? !expanded : (action & 3) == TVE_EXPAND;
        if (wantExpanded == expanded)
            return TRUE;
        NMTREEVIEW request;
        request.action = wantExpanded ? TVE_EXPAND : TVE_COLLAPSE;
        request.itemNew.hItem = node->handle;
        request.itemNew.state = node->state;
        request.itemNew.lParam = node->data;
        request.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        // A nonzero answer refuses the change. The handler may also have destroyed the tree or
        // deleted this item, so the handle is looked up again before node is used.
        if (notify(TVN_ITEMEXPANDING, &request.hdr) || !alive() || !find(request.itemNew.hItem))
            return FALSE;
        if (wantExpanded)
            node->state |= TVIS_EXPANDED;
        else
            node->state &= ~TVIS_EXPANDED;
        m_rowsValid = false;
        // Collapsing over the selection moves it to the collapsed item.
        if (!wantExpanded && m_selected) {
            // Walks up from the selected item; meeting node on the way means the selection is
            // about to vanish inside the closed branch. If node itself is selected nothing needs
            // to move.
            for (Node* p = m_selected->parent; p; p = p->parent)
                if (p == node) {
                    select(node, byUser ? TVC_BYMOUSE : TVC_UNKNOWN);
                    break;
                }
        }
        if (!alive())
            return FALSE;
        updateScroll();
        redraw();
        request.itemNew.state = node->state;
        notify(TVN_ITEMEXPANDED, &request.hdr);
        return TRUE;
    }

    // The visible rows, in order, with their depth: walked again only after a change of the
    // tree's shape (an item added, deleted, sorted, opened or closed), so that a painter asking
    // row by row does not walk the whole tree for each row.
    const std::vector<std::pair<Node*, int>>& shownRows() const
    {
        if (m_rowsValid)
            return m_rows;
        m_rows.clear();
        m_rowIndex.clear();
        // Goes depth first and enters the children of expanded nodes only, so the order of the
        // list is the order on screen. m_rowIndex records the position of each node, which saves
        // rowOf and next a search.
        std::function<void(const std::vector<Node*>&, int)> walk =
            [&](const std::vector<Node*>& list, int depth) {
                for (Node* node : list) {
                    m_rowIndex[node] = m_rows.size();
                    m_rows.push_back({node, depth});
                    if (node->state & TVIS_EXPANDED)
                        walk(node->children, depth + 1);
                }
            };
        walk(m_roots, 0);
        m_rowsValid = true;
        return m_rows;
    }
    // Gives the caller its own copy, which stays unchanged if a notification leads to a rebuild of
    // m_rows during a loop.
    void visibleRows(std::vector<std::pair<Node*, int>>& rows) const { rows = shownRows(); }

    int rowOf(const Node* node) const
    {
        // Called for its effect: it brings m_rowIndex up to date. The result counts from the top
        // of the window, so absolute row 12 with m_top 10 is row 2.
        shownRows();
        auto found = m_rowIndex.find(node);
        return found == m_rowIndex.end() ? -1 : int(found->second) - m_top;
    }

    HTREEITEM next(HTREEITEM from, UINT relation) const
    {
        Node* node = from ? find(from) : nullptr;
        // These relations do not depend on an item and are answered before the test for a valid
        // one; the rest needs it.
        switch (relation) {
        case TVGN_ROOT:
            return m_roots.empty() ? nullptr : m_roots.front()->handle;
        case TVGN_CARET:
            return m_selected ? m_selected->handle : nullptr;
        case TVGN_FIRSTVISIBLE: {
            const auto& rows = shownRows();
            return m_top >= 0 && m_top < int(rows.size()) ? rows[size_t(m_top)].first->handle : nullptr;
        }
        case TVGN_LASTVISIBLE: {
            std::vector<std::pair<Node*, int>> rows;
            visibleRows(rows);
            // The last row of the expanded tree, which may lie below the bottom of the window.
            return rows.empty() ? nullptr : rows.back().first->handle;
        }
        default:
            break;
        }
        if (!node)
            return nullptr;
        switch (relation) {
        case TVGN_PARENT:
            return node->parent ? node->parent->handle : nullptr;
        case TVGN_CHILD:
            return node->children.empty() ? nullptr : node->children.front()->handle;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const std::vector<Node*>& siblings = node->parent ? node->parent->children : m_roots;
            auto at = std::find(siblings.begin(), siblings.end(), node);
            if (relation == TVGN_NEXT)
                return at + 1 < siblings.end() ? (*(at + 1))->handle : nullptr;
            return at > siblings.begin() ? (*(at - 1))->handle : nullptr;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            const auto& rows = shownRows();
            // An item in a collapsed branch has no row and therefore no visible neighbours.
            auto found = m_rowIndex.find(node);
            if (found == m_rowIndex.end())
                return nullptr;
            const size_t i = found->second;
            if (relation == TVGN_NEXTVISIBLE)
                return i + 1 < rows.size() ? rows[i + 1].first->handle : nullptr;
            return i > 0 ? rows[i - 1].first->handle : nullptr;
        }
        default:
            return nullptr;
        }
    }

    std::string textOf(Node* node)
    {
        if (!node->callbackText)
            return node->text;
        char buffer[260] = {};
        NMTVDISPINFO info;
        info.item.mask = TVIF_TEXT;
        info.item.hItem = node->handle;
        info.item.pszText = buffer;
        info.item.cchTextMax = sizeof buffer;
        info.item.lParam = node->data;
        notify(TVN_GETDISPINFO, &info.hdr);
        // The handler may have filled the buffer or set pszText to a string of its own. The buffer
        // is read up to 259 characters in case it holds no terminator; a null pointer gives an
        // empty text.
        return info.item.pszText == buffer
                   ? std::string(buffer, strnlen(buffer, sizeof buffer - 1))
                   : std::string(info.item.pszText ? info.item.pszText : "");
    }

    LRESULT getItem(TVITEM* item)
    {
        if (!item)
            return FALSE;
        Node* node = find(item->hItem);
        if (!node)
            return FALSE;
        if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0)
            copyText(textOf(node), item->pszText, item->cchTextMax);
        if (item->mask & TVIF_IMAGE)
            item->iImage = node->image;
        if (item->mask & TVIF_SELECTEDIMAGE)
            item->iSelectedImage = node->selectedImage;
        // A stateMask of zero is taken as a request for the full state.
        if (item->mask & TVIF_STATE)
            item->state = node->state & (item->stateMask ? item->stateMask : 0xFFFFFFFF);
        if (item->mask & TVIF_PARAM)
            item->lParam = node->data;
        // Real children win over the stored flag, so an item with children reports 1 even if its
        // flag is zero.
        if (item->mask & TVIF_CHILDREN)
            item->cChildren = node->children.empty() ? node->childrenFlag : 1;
        return TRUE;
    }

    LRESULT setItem(const TVITEM* item)
    {
        if (!item)
            return FALSE;
        Node* node = find(item->hItem);
        if (!node)
            return FALSE;
        if (item->mask & TVIF_TEXT) {
            node->callbackText = item->pszText == LPSTR_TEXTCALLBACK;
            node->text = item->pszText && !node->callbackText ? item->pszText : "";
        }
        if (item->mask & TVIF_IMAGE)
            node->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE)
            node->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_PARAM)
            node->data = item->lParam;
        if (item->mask & TVIF_CHILDREN)
            node->childrenFlag = item->cChildren;
        if (item->mask & TVIF_STATE) {
            // TVIS_SELECTED cannot be changed this way. With TVIS_BOLD and TVIS_SELECTED in both
            // state and stateMask (0x12), the mask becomes 0x10 and just the bold bit is set.
            // TVIS_EXPANDED is taken over separately below, without the expanding notifications.
            UINT mask = item->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
            node->state = (node->state & ~mask) | (item->state & mask);
            if ((item->stateMask & TVIS_EXPANDED))
                node->state = (node->state & ~TVIS_EXPANDED) | (item->state & TVIS_EXPANDED);
            m_rowsValid = false;
        }
        updateScroll();
        redraw();
        return TRUE;
    }

    // Moves the selection with TVN_SELCHANGING (nonzero refuses) and TVN_SELCHANGED.
    BOOL select(Node* node, UINT action)
    {
        // Selecting the current item again is a success without notifications, which also ends the
        // arrow keys at the first and last row.
        if (node == m_selected)
            return TRUE;
        NMTREEVIEW change;
        change.action = action;
        change.itemOld.hItem = m_selected ? m_selected->handle : nullptr;
        change.itemOld.lParam = m_selected ? m_selected->data : 0;
        change.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        change.itemNew.hItem = node ? node->handle : nullptr;
        change.itemNew.lParam = node ? node->data : 0;
        change.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        if (notify(TVN_SELCHANGING, &change.hdr) || !alive())
            return FALSE;
        // The handler may have deleted the new item, so its handle is checked before node is
        // touched. The old item needs no such check, because removeNode sets m_selected to null
        // when it deletes it.
        if (node && !find(change.itemNew.hItem))
            return FALSE;
        if (m_selected)
            m_selected->state &= ~TVIS_SELECTED;
        m_selected = node;
        if (node) {
            node->state |= TVIS_SELECTED;
            // A selected item has to have a row, so its closed ancestors are opened here without
            // notifications. The row list must be invalidated after that and before updateScroll
            // and ensureVisible, which both read it.
            for (Node* p = node->parent; p; p = p->parent)
                if (!(p->state & TVIS_EXPANDED))
                    p->state |= TVIS_EXPANDED;
            m_rowsValid = false;
            updateScroll();
            ensureVisible(node);
        }
        redraw();
        notify(TVN_SELCHANGED, &change.hdr);
        return TRUE;
    }

    void toggleCheck(Node* node)
    {
        UINT old = node->state;
        // State 0x2000 shifted right by 12 gives image 2, checked, and becomes 0x1000; image 1 or
        // none becomes 2. The other state bits are kept.
        UINT image = (node->state & TVIS_STATEIMAGEMASK) >> 12;
        node->state =
            (node->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
        redraw();
        NMTVITEMCHANGE change;
        change.uChanged = TVIF_STATE;
        change.hItem = node->handle;
        change.uStateOld = old;
        change.uStateNew = node->state;
        change.lParam = node->data;
        notify(TVN_ITEMCHANGED, &change.hdr);
    }

    int rowHeight() const
    {
        // A height set by the caller wins. Otherwise it is the largest need: a font 13 high gives
        // 17, check boxes ask for 16, and icons 16 high raise it to 18.
        if (m_itemHeight > 0)
            return m_itemHeight;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        int height = metrics.tmHeight + 4;
        int cx = 0, cy = 0;
        if (m_images[0] && ImageList_GetIconSize(m_images[0], &cx, &cy))
            height = std::max(height, cy + 2);
        if (checkBoxes())
            height = std::max(height, kCheckSize + 3);
        return height;
    }

    int pageRows() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        // Counts whole rows: a client area 100 high with rows of 17 gives 5. At least 1 is
        // returned, so that paging moves even in a very low window.
        return std::max(1, int(client.bottom) / rowHeight());
    }

    RECT rowRect(int row) const
    {
        RECT client;
        GetClientRect(m_window, &client);
        return RECT{0, row * rowHeight(), client.right, (row + 1) * rowHeight()};
    }

    int depthOf(const Node* node) const
    {
        int depth = 0;
        for (Node* p = node->parent; p; p = p->parent)
            ++depth;
        return depth;
    }
    int baseIndent() const { return (style() & TVS_LINESATROOT) ? m_indent : 0; }
    // The columns of a row run from left to right as button, check box, image and label, and each
    // is computed from the one before. With an indent of 19, TVS_LINESATROOT, check boxes and
    // icons 16 wide, an item at depth 1 has them at 19, 40, 56 and 75. Without TVS_LINESATROOT a
    // root item gets -19 for the button, and painting and hit testing take the negative position
    // as no button.
    int buttonLeft(const Node* node) const
    {
        return depthOf(node) * m_indent + baseIndent() - m_indent;
    }
    int checkLeft(const Node* node) const { return depthOf(node) * m_indent + baseIndent() + 2; }
    int imageLeft(const Node* node) const
    {
        return checkLeft(node) + (checkBoxes() ? kCheckSize + 3 : 0);
    }
    int labelLeft(const Node* node) const
    {
        int cx = 0, cy = 0;
        int x = imageLeft(node);
        if (m_images[0] && ImageList_GetIconSize(m_images[0], &cx, &cy))
            x += cx + 3;
        return x;
    }
    RECT labelRect(Node* node, int row)
    {
        RECT r = rowRect(row);
        std::string text = textOf(node);
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        r.left = labelLeft(node);
        // The 4 pixels are room around the text, which paint starts 2 pixels inside the rectangle.
        r.right = r.left + extent.cx + 4;
        return r;
    }

    void hitTest(TVHITTESTINFO& info)
    {
        info.hItem = nullptr;
        info.flags = TVHT_NOWHERE;
        std::vector<std::pair<Node*, int>> rows;
        visibleRows(rows);
        // With rows 17 high and m_top 3, y 40 is the third row on screen and absolute row 5.
        // Integer division rounds towards zero, so y -5 would also give the top row; the test for
        // a negative y below excludes it.
        int row = info.pt.y / rowHeight() + m_top;
        if (info.pt.y < 0 || row >= int(rows.size()))
            return;
        Node* node = rows[size_t(row)].first;
        info.hItem = node->handle;
        int x = info.pt.x;
        RECT label = labelRect(node, row - m_top);
        // The first matching column decides, and the label is tested before the others. A button
        // counts only with TVS_HASBUTTONS and where its column is inside the window; what matches
        // no column is indent to the left of the check box and right side otherwise.
        if (x >= label.left && x < label.right)
            info.flags = TVHT_ONITEMLABEL;
        else if (x >= imageLeft(node) && x < labelLeft(node))
            info.flags = TVHT_ONITEMICON;
        else if (checkBoxes() && x >= checkLeft(node) && x < checkLeft(node) + kCheckSize + 1)
            info.flags = TVHT_ONITEMSTATEICON;
        else if (hasButton(node) && (style() & TVS_HASBUTTONS) && x >= buttonLeft(node) &&
                 x < buttonLeft(node) + m_indent && buttonLeft(node) >= 0)
            info.flags = TVHT_ONITEMBUTTON;
        else if (x < checkLeft(node))
            info.flags = TVHT_ONITEMINDENT;
        else
            info.flags = TVHT_ONITEMRIGHT;
    }

    void onMouse(UINT message, POINT point)
    {
        // An open edit is accepted before the hit test, because its notification can change texts
        // or the tree and so what lies under the point. The focus change can run foreign code as
        // well, hence the test of alive() after it.
        endEdit(true);
        if (GetFocus() != m_window)
            SetFocus(m_window);
        if (!alive())
            return;
        TVHITTESTINFO info;
        info.pt = point;
        hitTest(info);
        Node* node = find(info.hItem);
        NMHDR header;
        if (message == WM_RBUTTONDOWN) {
            // A right click is reported without moving the selection.
            notify(NM_RCLICK, &header);
            return;
        }
        if (!node) {
            notify(NM_CLICK, &header);
            return;
        }
        // Button and check box come before the double-click test, so the second press of a quick
        // pair toggles them once more.
        if (info.flags & TVHT_ONITEMBUTTON) {
            expand(node, TVE_TOGGLE, true);
        } else if (info.flags & TVHT_ONITEMSTATEICON) {
            toggleCheck(node);
        } else if (message == WM_LBUTTONDBLCLK) {
            // A nonzero answer to NM_DBLCLK keeps the item from being opened or closed.
            if (!notify(NM_DBLCLK, &header) && alive() && find(info.hItem))
                expand(node, TVE_TOGGLE, true);
            return;
        } else {
            // Noted before select changes it: the first click on a label selects the item, and a
            // click on the label of an item already selected starts the edit.
            bool wasSelected = node == m_selected;
            select(node, TVC_BYMOUSE);
            if (!alive())
                return;
            if (wasSelected && (style() & TVS_EDITLABELS) && (info.flags & TVHT_ONITEMLABEL)) {
                // The click is reported before the edit opens, and the item is looked up again in
                // case the handler deleted it.
                notify(NM_CLICK, &header);
                if (alive() && find(info.hItem))
                    beginEdit(node);
                return;
            }
        }
        if (alive())
            notify(NM_CLICK, &header);
    }

    void onKey(int key)
    {
        struct NMTVKEYDOWN {
            NMHDR hdr;
            WORD wVKey;
            UINT flags;
        } down{{}, WORD(key), 0};
        notify(TVN_KEYDOWN, &down.hdr);
        if (!alive())
            return;
        // Taken after TVN_KEYDOWN, whose handler may have changed the tree.
        std::vector<std::pair<Node*, int>> rows;
        visibleRows(rows);
        if (rows.empty())
            return;
        // Stays 0 when nothing is selected. Up then selects the first row, and Down tests current
        // so that it does the same instead of going to the second.
        int at = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].first == m_selected)
                at = int(i);
        Node* current = m_selected;
        switch (key) {
        case VK_UP:
            select(rows[size_t(std::max(0, at - 1))].first, TVC_BYKEYBOARD);
            break;
        case VK_DOWN:
            select(rows[size_t(current ? std::min(int(rows.size()) - 1, at + 1) : 0)].first,
                   TVC_BYKEYBOARD);
            break;
        case VK_HOME:
            select(rows.front().first, TVC_BYKEYBOARD);
            break;
        case VK_END:
            select(rows.back().first, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            // Right opens a closed item first and goes to its first child on the next press. Left
            // mirrors this: it closes an open item, and on a closed one it goes to the parent.
            if (current && hasButton(current)) {
                if (!(current->state & TVIS_EXPANDED))
                    expand(current, TVE_EXPAND, true);
                else if (!current->children.empty())
                    select(current->children.front(), TVC_BYKEYBOARD);
            }
            break;
        case VK_LEFT:
            if (current && (current->state & TVIS_EXPANDED))
                expand(current, TVE_COLLAPSE, true);
            else if (current && current->parent)
                select(current->parent, TVC_BYKEYBOARD);
            break;
        case VK_ADD:
            if (current)
                expand(current, TVE_EXPAND, true);
            break;
        case VK_SUBTRACT:
            if (current)
                expand(current, TVE_COLLAPSE, true);
            break;
        case VK_SPACE:
            if (current && checkBoxes())
                toggleCheck(current);
            break;
        case VK_F2:
            if (current && (style() & TVS_EDITLABELS))
                beginEdit(current);
            break;
        case VK_RETURN: {
            NMHDR header;
            notify(NM_RETURN, &header);
            break;
        }
        default:
            break;
        }
    }

    void updateScroll()
    {
        std::vector<std::pair<Node*, int>> rows;
        visibleRows(rows);
        // Keeps the last page full: with 30 rows and 10 to a page m_top ends at 20, and with fewer
        // rows than a page it is 0. Changes in the number of rows or the window height have to
        // pass through here.
        m_top = std::clamp(m_top, 0, std::max(0, int(rows.size()) - pageRows()));
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // Windows limits the position to nMax - nPage + 1. For 30 rows and a page of 10 that is 29
        // - 10 + 1 = 20, the same limit as for m_top.
        info.nMax = std::max(0, int(rows.size()) - 1);
        info.nPage = UINT(pageRows());
        info.nPos = m_top;
        SetScrollInfo(m_window, SB_VERT, &info, TRUE);
        // Rows past the bottom bring the vertical bar; it goes again once they fit, unless
        // the tree was made with it.
        const bool overflow = int(rows.size()) > pageRows();
        const bool shown = (style() & WS_VSCROLL) != 0;
        if (!(style() & TVS_NOSCROLL) && overflow && !shown) {
            // The flag is set before the call, because showing the bar can resize the client area
            // and bring WM_SIZE, and with it this method, back in.
            m_barAdded = true;
            ShowScrollBar(m_window, SB_VERT, TRUE);
        } else if (!overflow && shown && m_barAdded) {
            m_barAdded = false;
            ShowScrollBar(m_window, SB_VERT, FALSE);
        }
    }

    void scrollTo(int top)
    {
        int old = m_top;
        // Callers may pass values outside the range; updateScroll limits them, and a repaint
        // follows only if the limited value differs from the old one.
        m_top = top;
        updateScroll();
        if (m_top != old)
            redraw();
    }

    void scrollToNode(Node* node)
    {
        int row = rowOf(node);
        if (row >= -m_top)
            scrollTo(m_top + row);
    }

    void ensureVisible(Node* node)
    {
        int row = rowOf(node);
        if (row < -m_top)
            return;
        // Scrolls by the least amount. A row above the window becomes the first; one below becomes
        // the last: row 14 with m_top 0 and 10 rows to a page gives 5, which shows rows 5 to 14.
        if (row < 0)
            scrollTo(m_top + row);
        else if (row >= pageRows())
            scrollTo(m_top + row - pageRows() + 1);
    }

    void onScroll(WORD code, WORD position)
    {
        switch (code) {
        case SB_LINEUP:
            scrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            scrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            scrollTo(m_top - pageRows());
            break;
        case SB_PAGEDOWN:
            scrollTo(m_top + pageRows());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollTo(position);
            break;
        default:
            break;
        }
    }

    static LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto original = reinterpret_cast<WNDPROC>(GetProp(edit, "QuorvinEditProc"));
        auto found = treeEdits().find(edit);
        if (found != treeEdits().end()) {
            // Asks for all keys, so that a dialog does not take Enter and Escape for its default
            // and cancel buttons.
            if (message == WM_GETDLGCODE)
                return DLGC_WANTALLKEYS | CallWindowProc(original, edit, message, wParam, lParam);
            if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                // editKey destroys this edit control and erases its entry, so neither found nor
                // the window may be used after it and the message ends here.
                found->second->editKey(int(wParam));
                return 0;
            }
            // Enter and Escape were dealt with as key presses; their characters would just make a
            // single-line edit beep.
            if (message == WM_CHAR && (wParam == '\r' || wParam == 0x1B))
                return 0;
            if (message == WM_KILLFOCUS) {
                // The owner is read out first, as found could become invalid during the call. The
                // entry is then looked up again: it is gone if the edit was ended meanwhile, and
                // otherwise losing the focus accepts the text.
                TreeView* owner = found->second;
                LRESULT result = CallWindowProc(original, edit, message, wParam, lParam);
                if (treeEdits().count(edit))
                    owner->editKey(VK_RETURN);
                return result;
            }
        }
        // The property goes with the last message of the window; original was read at the top and
        // still serves the call below.
        if (message == WM_NCDESTROY) {
            treeEdits().erase(edit);
            RemoveProp(edit, "QuorvinEditProc");
        }
        return original ? CallWindowProc(original, edit, message, wParam, lParam)
                        : DefWindowProc(edit, message, wParam, lParam);
    }

    HWND beginEdit(Node* node)
    {
        // Just one label is edited at a time, so an edit still open is accepted first. Its
        // notification can run foreign code, hence the test of alive() that follows.
        endEdit(true);
        if (!node || !alive())
            return nullptr;
        NMTVDISPINFO info;
        info.item.hItem = node->handle;
        info.item.lParam = node->data;
        info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
        if (notify(TVN_BEGINLABELEDIT, &info.hdr) || !alive() || !find(info.item.hItem))
            return nullptr;
        // Scrolls before the label is measured, because the edit control is placed at the label's
        // position on screen and does not move with the rows.
        ensureVisible(node);
        int row = rowOf(node);
        RECT label = labelRect(node, row);
        std::string text = textOf(node);
        m_edit = CreateWindowEx(0, WC_EDIT, text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
                                label.top, std::max(80, int(label.right - label.left) + 20),
                                label.bottom - label.top, m_window, nullptr, nullptr, nullptr);
        if (!m_edit)
            return nullptr;
        SendMessage(m_edit, WM_SETFONT, WPARAM(font()), FALSE);
        SetProp(m_edit, "QuorvinEditProc",
                HANDLE(SetWindowLongPtr(m_edit, GWLP_WNDPROC, LONG_PTR(&TreeView::editProcedure))));
        // editProcedure treats Enter, Escape and loss of focus as the end of the edit only from
        // here on, so the entry and m_editNode are in place before the focus moves.
        treeEdits()[m_edit] = this;
        m_editNode = node;
        SetFocus(m_edit);
        SendMessage(m_edit, EM_SETSEL, 0, -1);
        return m_edit;
    }

    void endEdit(bool accept)
    {
        if (!m_edit)
            return;
        // The fields and the entry in treeEdits are cleared before anything is sent. DestroyWindow
        // takes the focus from the edit, and its WM_KILLFOCUS would otherwise end the same edit a
        // second time.
        HWND edit = m_edit;
        Node* node = m_editNode;
        m_edit = nullptr;
        m_editNode = nullptr;
        treeEdits().erase(edit);
        std::string text(size_t(GetWindowTextLength(edit)), '\0');
        // The length passed includes the terminator, which falls on the one the string already has
        // behind its last character.
        GetWindowText(edit, text.data(), int(text.size() + 1));
        HTREEITEM handle = node ? node->handle : nullptr;
        NMTVDISPINFO info;
        info.item.hItem = handle;
        info.item.mask = TVIF_TEXT | TVIF_HANDLE;
        // A null text tells the handler that the edit was cancelled.
        info.item.pszText = accept ? text.data() : nullptr;
        info.item.cchTextMax = int(text.size() + 1);
        bool keep = handle && notify(TVN_ENDLABELEDIT, &info.hdr);
        if (IsWindow(edit)) {
            bool hadFocus = GetFocus() == edit;
            DestroyWindow(edit);
            // The focus returns to the tree only if the edit had it, so an edit ended by a click
            // elsewhere does not pull it back.
            if (hadFocus && alive())
                SetFocus(m_window);
        }
        // The text is stored only if the handler answered nonzero, and the item is looked up by
        // handle because the handler may have deleted it. The new text replaces a callback text.
        if (alive() && keep && accept && (node = find(handle)))
            node->text = text, node->callbackText = false, redraw();
    }

    void drawCheck(HDC dc, int x, int y, bool checked)
    {
        RECT box{x, y, x + kCheckSize, y + kCheckSize};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        if (!checked)
            return;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        // Three copies of the tick, each one pixel lower, make its stroke three pixels thick.
        for (int row = 0; row < 3; ++row) {
            MoveToEx(dc, x + 3, y + 5 + row, nullptr);
            LineTo(dc, x + 5, y + 7 + row);
            LineTo(dc, x + 10, y + 2 + row);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        // CLR_DEFAULT and CLR_NONE both mean the system's window colour, looked up again with each
        // paint.
        COLORREF background = m_background == CLR_DEFAULT || m_background == CLR_NONE
                                  ? GetSysColor(COLOR_WINDOW)
                                  : m_background;
        HBRUSH fill = CreateSolidBrush(background);
        FillRect(dc, &client, fill);
        DeleteObject(fill);
        std::vector<std::pair<Node*, int>> rows;
        visibleRows(rows);
        bool focused = GetFocus() == m_window;
        int height = rowHeight();
        HPEN dotted = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNSHADOW));
        // Asking for a callback text runs the parent's code, which may destroy the tree, so
        // alive() is tested for each row.
        for (int i = m_top; i < int(rows.size()) && alive(); ++i) {
            Node* node = rows[size_t(i)].first;
            int row = i - m_top;
            RECT r = rowRect(row);
            // Rows below the window are not drawn, so the work depends on the window's height and
            // not on the size of the tree.
            if (r.top > client.bottom)
                break;
            int mid = (r.top + r.bottom) / 2;
            // The middle of the button column: 9 for a root item with TVS_LINESATROOT and an
            // indent of 19. Without that style it is -10 for root items, which then get neither
            // line nor button.
            int buttonX = buttonLeft(node) + m_indent / 2;
            if ((style() & TVS_HASLINES) && buttonX >= 0) {
                HGDIOBJ old = SelectObject(dc, dotted);
                MoveToEx(dc, buttonX, mid, nullptr);
                LineTo(dc, checkLeft(node) - 1, mid);
                SelectObject(dc, old);
            }
            if ((style() & TVS_HASBUTTONS) && hasButton(node) && buttonX >= 0) {
                // Windows fills rectangles up to but not including the right and bottom edge, so
                // the box is 9 by 9 pixels around the middle. The minus is 5 by 1, and a closed
                // item gets an upright bar of 1 by 5 that makes it a plus.
                RECT box{buttonX - 4, mid - 4, buttonX + 5, mid + 5};
                FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
                FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
                RECT minus{buttonX - 2, mid, buttonX + 3, mid + 1};
                FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
                if (!(node->state & TVIS_EXPANDED)) {
                    RECT plus{buttonX, mid - 2, buttonX + 1, mid + 3};
                    FillRect(dc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
                }
            }
            if (checkBoxes())
                drawCheck(dc, checkLeft(node), mid - kCheckSize / 2,
                          ((node->state & TVIS_STATEIMAGEMASK) >> 12) == 2);
            if (m_images[0]) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(m_images[0], &cx, &cy);
                ImageList_Draw(m_images[0], node == m_selected ? node->selectedImage : node->image,
                               dc, imageLeft(node), mid - cy / 2, ILD_TRANSPARENT);
            }
            RECT label = labelRect(node, row);
            std::string text = textOf(node);
            // Without the focus the selection is hidden, or shown in the button colour with
            // TVS_SHOWSELALWAYS.
            bool selected = node == m_selected && (focused || (style() & TVS_SHOWSELALWAYS));
            if (selected) {
                FillRect(dc, &label, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
                SetTextColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            } else {
                SetTextColor(dc, m_textColour == CLR_DEFAULT || m_textColour == CLR_NONE
                                     ? GetSysColor(COLOR_WINDOWTEXT)
                                     : m_textColour);
            }
            SetBkMode(dc, TRANSPARENT);
            HFONT bold = nullptr;
            if (node->state & TVIS_BOLD) {
                LOGFONT logFont;
                GetObject(font(), sizeof logFont, &logFont);
                logFont.lfWeight = 700;
                bold = CreateFontIndirect(&logFont);
                SelectObject(dc, bold);
            }
            RECT textRect = label;
            textRect.left += 2;
            DrawText(dc, text.c_str(), int(text.size()), &textRect,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (bold) {
                // The normal font is selected again first, because a font must not be deleted
                // while a device context has it selected.
                SelectObject(dc, font());
                DeleteObject(bold);
            }
            if (selected && focused)
                DrawFocusRect(dc, &label);
            (void)height;
        }
        DeleteObject(dotted);
        SelectObject(dc, oldFont);
    }

    // Owns the nodes; erasing an entry frees the node, so other pointers to it have to be gone by
    // then.
    std::map<HTREEITEM, std::unique_ptr<Node>> m_nodes;
    std::vector<Node*> m_roots;
    uintptr_t m_nextHandle = 0;
    // Null for no selection; removeNode clears it when the node goes.
    Node* m_selected = nullptr;
    Node* m_editNode = nullptr;
    HWND m_edit = nullptr;
    HIMAGELIST m_images[2] = {};
    int m_indent = 19;
    int m_itemHeight = 0;
    // Absolute index of the first row on screen, held between 0 and the start of the last page by
    // updateScroll.
    int m_top = 0;
    mutable std::vector<std::pair<Node*, int>> m_rows; // shownRows, valid while m_rowsValid
    mutable std::unordered_map<const Node*, size_t> m_rowIndex;
    // Has to be cleared with every change of children, m_roots or TVIS_EXPANDED; otherwise m_rows
    // could keep pointers to deleted nodes.
    mutable bool m_rowsValid = false;
    bool m_barAdded = false; // the vertical bar came with rows past the bottom
    COLORREF m_background = CLR_DEFAULT, m_textColour = CLR_DEFAULT;
};

} // namespace

void registerTreeViewClass()
{
    // Without CS_DBLCLKS Windows would send a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK,
    // and onMouse would not see double clicks.
    registerControlClass(WC_TREEVIEW, controlProcedure<TreeView>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls
