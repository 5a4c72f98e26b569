// The cell exports of the header, list box, list view and tree painters: owner-drawn layouts per
// item, their texts, images and visibility, the item progress bars, image lists and the few
// list-wide settings. Each family answers only for a painter of its own kind.
#include <cstdint>
#include <string>

#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/VeneerExports.h"

namespace {

std::string text(const char* value)
{
    return reinterpret_cast<uintptr_t>(value) < 0x10000 ? std::string() : std::string(value);
}

// A name argument as the element lookups take it (below 0x10000 reads as empty).
const char* name(const char* value)
{
    return reinterpret_cast<uintptr_t>(value) < 0x10000 ? "" : value;
}

template <class Painter>
Painter* painterOf(HWND window)
{
    return dynamic_cast<Painter*>(CSkinBase::FromWindow(window));
}

// The painter when the family's precondition holds.
CSkinHeaderSB* header(HWND window) { return painterOf<CSkinHeaderSB>(window); }
CSkinListBoxSB* anyListBox(HWND window) { return painterOf<CSkinListBoxSB>(window); }
CSkinListBoxSB* listBox(HWND window)
{
    CSkinListBoxSB* painter = anyListBox(window);
    return painter && painter->DrawsItems() ? painter : nullptr;
}
CSkinListCtrlSB* listView(HWND window)
{
    auto* painter = painterOf<CSkinListCtrlSB>(window);
    return painter && painter->DrawsItems() ? painter : nullptr;
}
CSkinTreeCtrlSB* tree(HWND window)
{
    auto* painter = painterOf<CSkinTreeCtrlSB>(window);
    return painter && painter->DrawsItems() ? painter : nullptr;
}

template <class Painter, class Key>
int imageValue(Painter* painter, const Key& key, const char* sub, const char* path, BOOL redraw)
{
    if (!painter)
        return 0;
    std::string file = text(path);
    RegisterImageFile(file);
    return painter->SetCellChildText(key, name(sub), file.c_str(), redraw);
}

template <class Painter, class Key>
int eventImageValue(Painter* painter, const Key& key, const char* event, const char* sub, const char* path,
                    BOOL redraw)
{
    if (!painter)
        return 0;
    std::string file = text(path);
    RegisterImageFile(file);
    return painter->SetCellEventChildText(key, name(event), name(sub), file.c_str(), redraw);
}

} // namespace

// One family's twelve cell members; Key is the argument list of the cell key, Pass the key.
#define VENEER_CELL_FAMILY(Family, Get, GetEventVisible, NoBar, KeyArgs, Key)                                     \
    int Veneer_##Family##_SetDrawItemSkin(HWND w, KeyArgs, const char* draw, BOOL redraw)                         \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetCellDrawItemSkin(Key, name(draw), redraw) : 0;                                          \
    }                                                                                                            \
    int Veneer_##Family##_SetDrawItemSubItemValue(HWND w, KeyArgs, const char* sub, const char* value,           \
                                                  BOOL redraw)                                                   \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetCellChildText(Key, name(sub), name(value), redraw) : 0;                                 \
    }                                                                                                            \
    int Veneer_##Family##_SetDrawItemSubItemImage(HWND w, KeyArgs, const char* sub, const char* path,            \
                                                  BOOL redraw)                                                   \
    {                                                                                                            \
        return imageValue(Get(w), Key, sub, path, redraw);                                                       \
    }                                                                                                            \
    int Veneer_##Family##_SetDrawItemSubItemVisible(HWND w, KeyArgs, const char* sub, BOOL visible, BOOL redraw) \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetCellChildVisible(Key, name(sub), visible, redraw) : 0;                                  \
    }                                                                                                            \
    int Veneer_##Family##_SetDrawItemEventItemValue(HWND w, KeyArgs, const char* event, const char* sub,         \
                                                    const char* value, BOOL redraw)                              \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetCellEventChildText(Key, name(event), name(sub), name(value), redraw) : 0;               \
    }                                                                                                            \
    int Veneer_##Family##_SetDrawItemEventItemImage(HWND w, KeyArgs, const char* event, const char* sub,         \
                                                    const char* path, BOOL redraw)                               \
    {                                                                                                            \
        return eventImageValue(Get(w), Key, event, sub, path, redraw);                                           \
    }                                                                                                            \
    int Veneer_##Family##_SetDrawItemEventItemVisible(HWND w, KeyArgs, const char* event, const char* sub,       \
                                                      BOOL visible, BOOL redraw)                                 \
    {                                                                                                            \
        auto* p = GetEventVisible(w);                                                                            \
        return p ? p->SetCellEventChildVisible(Key, name(event), name(sub), visible, redraw) : 0;                \
    }                                                                                                            \
    int Veneer_##Family##_CreateItemProgressCtrl(HWND w, KeyArgs, int x, int y, int width, int height,           \
                                                 const char* skin, BOOL redraw)                                  \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->CreateItemProgress(Key, x, y, x + width, y + height, name(skin), redraw) : 0;              \
    }                                                                                                            \
    int Veneer_##Family##_GetItemProgressPos(HWND w, KeyArgs)                                                    \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->GetItemProgressPos(Key) : NoBar;                                                           \
    }                                                                                                            \
    int Veneer_##Family##_SetItemProgressCtrlVisible(HWND w, KeyArgs, BOOL visible, BOOL redraw)                 \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetItemProgressVisible(Key, visible, redraw) : 0;                                          \
    }                                                                                                            \
    int Veneer_##Family##_SetItemProgressPos(HWND w, KeyArgs, int position, BOOL redraw)                         \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetItemProgressPos(Key, position, redraw) : 0;                                             \
    }                                                                                                            \
    int Veneer_##Family##_SetItemProgressRange(HWND w, KeyArgs, int lower, int upper, BOOL redraw)               \
    {                                                                                                            \
        auto* p = Get(w);                                                                                        \
        return p ? p->SetItemProgressRange(Key, lower, upper, redraw) : 0;                                       \
    }

#define VENEER_COMMA ,

extern "C" {

VENEER_CELL_FAMILY(HeaderCtrl, header, header, -1, int item, item)
VENEER_CELL_FAMILY(ListBox, listBox, anyListBox, 0, int item, item)
VENEER_CELL_FAMILY(ListCtrl, listView, listView, -1, int row VENEER_COMMA int column,
                   std::make_pair(row VENEER_COMMA column))
VENEER_CELL_FAMILY(TreeCtrl, tree, tree, -1, HTREEITEM item, item)

// ---- image lists and list-wide settings --------------------------------------------------------

int Veneer_ListBox_SetImageList(HWND window, HIMAGELIST list)
{
    CSkinListBoxSB* painter = anyListBox(window);
    if (!painter)
        return 0;
    painter->m_imageList = list;
    return 1;
}

int Veneer_ListBox_SetImageListIndex(HWND window, int item, int index, BOOL redraw)
{
    CSkinListBoxSB* painter = anyListBox(window);
    if (!painter || !painter->m_imageList)
        return 0;
    return painter->SetCellImageIndex(item, index, redraw);
}

int Veneer_ListCtrl_SetImageList(HWND window, HIMAGELIST list)
{
    CSkinListCtrlSB* painter = listView(window);
    if (!painter)
        return 0;
    painter->m_imageList = list;
    return 1;
}

int Veneer_ListCtrl_SetImageListIndex(HWND window, int row, int column, int index, BOOL redraw)
{
    CSkinListCtrlSB* painter = listView(window);
    if (!painter || !painter->m_imageList)
        return 0;
    return painter->SetCellImageIndex(std::make_pair(row, column), index, redraw);
}

int Veneer_TreeCtrl_SetImageList(HWND window, HIMAGELIST list)
{
    CSkinTreeCtrlSB* painter = tree(window);
    if (!painter)
        return 0;
    if (painter->m_drawnItems)
        painter->m_imageList = list;
    return 1;
}

int Veneer_TreeCtrl_SetImageListIndex(HWND window, HTREEITEM item, int index, BOOL redraw)
{
    CSkinTreeCtrlSB* painter = tree(window);
    if (!painter)
        return 0;
    if (!painter->m_drawnItems)
        return 1;
    return painter->SetCellImageIndex(item, index, redraw);
}

int Veneer_ListBox_SetBackTransparent(HWND window, int alpha, BOOL redraw)
{
    CSkinListBoxSB* painter = listBox(window);
    if (!painter)
        return 0;
    painter->m_alpha = alpha;
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

int Veneer_TreeCtrl_SetBackTransparent(HWND window, int alpha, BOOL redraw)
{
    CSkinTreeCtrlSB* painter = tree(window);
    if (!painter || !painter->m_drawnItems)
        return 0;
    painter->m_alpha = alpha;
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

int Veneer_ListBox_SetItemHeight(HWND window, int /*height: the record's item height is applied*/, BOOL redraw)
{
    CSkinListBoxSB* painter = listBox(window);
    if (!painter)
        return 0;
    int count = int(SendMessageA(window, LB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item)
        painter->SetItemHeight(item, painter->m_record->itemHeight);
    painter->UpdateScrollInfo();
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

} // extern "C"
