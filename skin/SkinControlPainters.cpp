// The parts of the control painters that the exports drive: record-driven font, cursor and
// tooltip, the button lock, group box, tab images, and the owner-drawn cells of the item
// painters with their embedded progress bars.
#include "skin/SkinControlPainters.h"

#include <algorithm>
#include <set>
#include <string>

#include "skin/DirectUI.h"
#include "skin/SkinColor.h"
#include "skin/SkinEngine.h"
#include "skin/SkinMenuManager.h"
#include "skin/SkinResourceManager.h"

// ---- record painters ---------------------------------------------------------------------------

CSkinRecordPainter::~CSkinRecordPainter()
{
    if (m_sharedCursor)
        m_cursor = nullptr; // the store's cursor: not ours to destroy
}

void CSkinRecordPainter::ApplySkin()
{
    LayoutAttach();
    if (const std::string* tip = RecordToolTip())
        m_toolTipText = *tip;
    if (const std::string* font = RecordFont())
        SetSkinFont(*font);
    if (const std::string* cursor = RecordCursor()) {
        HCURSOR shared = cursor->empty() ? nullptr : GetSkinResourceManager()->GetCursor(*cursor);
        if (!m_sharedCursor && m_cursor)
            DestroyIcon(m_cursor);
        m_cursor = shared;
        m_sharedCursor = shared != nullptr;
    }
}

void CSkinRecordPainter::SetOwnCursor(HCURSOR cursor)
{
    if (m_cursor && !m_sharedCursor && m_cursor != cursor)
        DestroyIcon(m_cursor);
    m_cursor = cursor;
    m_sharedCursor = false;
}

void CSkinButtonSB::SetLockState(int lock)
{
    m_locked = lock;
    if (lock) {
        Invalidate(FALSE);
        return;
    }
    ButtonMouseLeave(); // the leave handling at once
}

void CSkinGroupBtnSB::ApplySkin()
{
    CSkinRecordPainter::ApplySkin();
    m_logo = m_record ? GetSkinResourceManager()->GetImage(m_record->logoImage) : nullptr;
}

void CSkinGroupBtnSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (m_record) {
        m_borderColour = m_record->borderColour;
        if (hue || saturation || brightness)
            m_borderColour = ShiftColorHSB(m_borderColour, hue, saturation, brightness, COLORREF(-1));
    }
    ItemsApplyColourAdjust(hue, saturation, brightness);
}

int CSkinGroupBtnSB::SetTitleText(const char* text)
{
    m_titleText = text ? text : "";
    SetWindowTextA(m_window, m_titleText.c_str());
    Invalidate(FALSE);
    return 1;
}

void CSkinTabCtrlSB::SetItemImage(int item, CSkinDrawImage* image, int redraw)
{
    bool replaced = false;
    for (auto& entry : m_itemImages)
        if (entry.first == item) {
            entry.second = image;
            replaced = true;
            break;
        }
    if (!replaced)
        m_itemImages.emplace_back(item, image);
    if (redraw) {
        ApplySkin();
        Invalidate(FALSE);
    }
}

CSkinDrawImage* CSkinTabCtrlSB::ItemImage(int item) const
{
    for (const auto& entry : m_itemImages)
        if (entry.first == item)
            return entry.second;
    return nullptr;
}

std::string WholeWindowText(HWND window)
{
    const int length = GetWindowTextLength(window);
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(std::max(0, GetWindowTextA(window, text.data(), length + 1))));
    return text;
}

bool TakeEditFromParent(CSkinBase* painter, HWND window, bool isNew)
{
    auto* edit = dynamic_cast<CSkinEditSB*>(painter);
    HWND parentWindow = ::GetParent(window);
    if (!edit || !parentWindow)
        return false;
    char name[512] = {};
    GetClassNameA(parentWindow, name, sizeof name);
    CSkinBase* parent = CSkinBase::FromWindow(parentWindow);
    if (std::string(name) == "ComboBox") {
        if (auto* combo = dynamic_cast<CSkinComboBoxSB*>(parent)) {
            edit->m_textColour = combo->m_textColour;
            edit->m_font = combo->m_font;
            if (isNew)
                combo->m_edit = window;
        }
        edit->m_comboEdit = 1;
        return true;
    }
    if (std::string(name) == "SysIPAddress32") {
        if (auto* address = dynamic_cast<CSkinIPAddressSB*>(parent)) {
            edit->m_textColour = address->m_textColour;
            edit->m_font = address->m_font;
            if (isNew)
                for (HWND& slot : address->m_fields)
                    if (!IsWindow(slot)) {
                        slot = window;
                        break;
                    }
        }
        edit->m_addressField = 1;
        return true;
    }
    return false;
}

// ---- cells -------------------------------------------------------------------------------------

CSkinProgressSB::~CSkinProgressSB()
{
    // The window is the item painter's: the base must neither unregister nor touch it.
    m_window = nullptr;
}

void CSkinProgressSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    ItemsApplyColourAdjust(hue, saturation, brightness);
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    m_images.channelHoriz = image(m_record->channelHorizNormal);
    m_images.activeHoriz = image(m_record->channelHorizActive);
    m_images.channelVert = image(m_record->channelVertNormal);
    m_images.activeVert = image(m_record->channelVertActive);
}

RECT CSkinProgressSB::PlaceInCell(const RECT& cell) const
{
    const RECT& o = m_rect;
    RECT place;
    place.left = o.left + (o.left < 0 ? cell.right : cell.left);
    place.top = o.top + (o.top < 0 ? cell.bottom : cell.top);
    place.right = o.right + (o.right <= 0 ? cell.right : cell.left);
    place.bottom = o.bottom > 0 ? cell.top + o.bottom : cell.bottom + o.bottom;
    return place;
}

void CSkinProgressSB::DrawInCell(HDC dc, const RECT& cell)
{
    if (!m_visible || !m_record)
        return;
    const RECT place = PlaceInCell(cell);
    if (place.right <= place.left || place.bottom <= place.top)
        return;
    HFONT font = m_font;
    if (!font && GetMenuManager())
        font = GetMenuManager()->m_defaultFont;
    DrawProgressBar(dc, place, *m_record, m_images, m_lower, m_upper, m_position, false, font);
}

namespace {
std::set<std::string>& internedNames()
{
    static std::set<std::string> names;
    return names;
}
} // namespace

const char* InternSkinName(const std::string& name)
{
    return internedNames().insert(name).first->c_str();
}

void ClearInternedSkinNames()
{
    internedNames().clear();
}

SkinCell::SkinCell() = default;
SkinCell::~SkinCell() = default;
SkinCell::SkinCell(SkinCell&&) noexcept = default;
SkinCell& SkinCell::operator=(SkinCell&&) noexcept = default;

template <class Key>
SkinCell* CSkinCellPainter<Key>::FindCell(const Key& key)
{
    auto found = m_cells.find(key);
    return found == m_cells.end() ? nullptr : &found->second;
}

template <class Key>
int CSkinCellPainter<Key>::SetCellDrawItemSkin(const Key& key, const char* drawId, int redraw)
{
    SkinRecordHead* record = CellRecord();
    if (!record)
        return 0;
    std::string wanted = drawId ? drawId : "";
    const DirectUIItemInfo* description = nullptr;
    for (const auto& info : record->elements)
        if (info->kind == DUI_DRAWITEM && info->id == wanted) {
            description = info.get();
            break;
        }
    if (!description)
        return 0;
    std::unique_ptr<DirectUI_Base> element = CreateSkinElement(*description, this, DUI_DRAWITEM);
    auto* layout = dynamic_cast<DirectUI_DrawItem*>(element.get());
    if (!layout)
        return 0;
    element.release();
    m_cells[key].layout.reset(layout);
    if (redraw)
        InvalidateCell(key);
    return 1;
}

template <class Key>
int CSkinCellPainter<Key>::SetCellChildText(const Key& key, const char* sub, const char* value, int redraw)
{
    SkinCell* cell = FindCell(key);
    if (!cell || !cell->layout)
        return 0;
    int result = cell->layout->SetSubItemValue(sub, value);
    if (redraw)
        InvalidateCell(key);
    return result;
}

template <class Key>
int CSkinCellPainter<Key>::SetCellChildVisible(const Key& key, const char* sub, int visible, int redraw)
{
    SkinCell* cell = FindCell(key);
    if (!cell || !cell->layout)
        return 0;
    int result = cell->layout->SetSubItemVisible(sub, visible, 0);
    if (redraw)
        InvalidateCell(key);
    return result;
}

template <class Key>
int CSkinCellPainter<Key>::SetCellEventChildText(const Key& key, const char* event, const char* sub,
                                                 const char* value, int redraw)
{
    SkinCell* cell = FindCell(key);
    if (!cell || !cell->layout)
        return 0;
    int result = cell->layout->SetEventItemSubItemValue(event, sub, value);
    if (redraw)
        InvalidateCell(key);
    return result;
}

template <class Key>
int CSkinCellPainter<Key>::SetCellEventChildVisible(const Key& key, const char* event, const char* sub, int visible,
                                                    int redraw)
{
    SkinCell* cell = FindCell(key);
    if (!cell || !cell->layout)
        return 0;
    int result = cell->layout->SetEventItemSubItemVisible(event, sub, visible);
    if (redraw)
        InvalidateCell(key);
    return result;
}

template <class Key>
CSkinProgressSB* CSkinCellPainter<Key>::ownProgress(const Key& key)
{
    SkinCell* cell = FindCell(key);
    return cell && cell->progress && cell->progress->m_window == m_window ? cell->progress.get() : nullptr;
}

template <class Key>
int CSkinCellPainter<Key>::CreateItemProgress(const Key& key, int left, int top, int right, int bottom,
                                              const char* skin, int redraw)
{
    SkinCell& cell = m_cells[key];
    if (cell.progress && cell.progress->m_window == m_window)
        return 0;
    std::string name = skin ? skin : "";
    auto* record = static_cast<SkinProgressRecord*>(LookupSkinRecord("progress", name));
    if (!record)
        return 0;
    auto progress = std::make_unique<CSkinProgressSB>();
    progress->m_window = m_window;
    progress->m_rect = RECT{left, top, right, bottom};
    progress->m_record = record;
    progress->m_text = name;
    progress->BuildItems(record);
    progress->ApplySkin();
    if (CSkinWndManager* engine = PeekSkinEngine())
        progress->ApplyColourAdjust(engine->m_hue, engine->m_saturation, engine->m_brightness);
    cell.progress = std::move(progress);
    if (redraw)
        InvalidateCell(key);
    return 1;
}

template <class Key>
int CSkinCellPainter<Key>::GetItemProgressPos(const Key& key)
{
    CSkinProgressSB* progress = ownProgress(key);
    return progress ? progress->m_position : -1;
}

template <class Key>
int CSkinCellPainter<Key>::SetItemProgressVisible(const Key& key, int visible, int redraw)
{
    CSkinProgressSB* progress = ownProgress(key);
    if (!progress)
        return 0;
    progress->m_visible = visible;
    if (redraw)
        InvalidateCell(key);
    return 1;
}

template <class Key>
int CSkinCellPainter<Key>::SetItemProgressPos(const Key& key, int position, int redraw)
{
    CSkinProgressSB* progress = ownProgress(key);
    if (!progress)
        return 0;
    progress->m_position = position;
    if (redraw)
        InvalidateCell(key);
    return 1;
}

template <class Key>
int CSkinCellPainter<Key>::SetItemProgressRange(const Key& key, int lower, int upper, int redraw)
{
    CSkinProgressSB* progress = ownProgress(key);
    if (!progress)
        return 0;
    progress->m_lower = lower;
    progress->m_upper = upper;
    if (redraw)
        InvalidateCell(key);
    return 1;
}

template <class Key>
int CSkinCellPainter<Key>::SetCellImageIndex(const Key& key, int index, int redraw)
{
    m_cells[key].imageIndex = index;
    if (redraw)
        InvalidateCell(key);
    return 1;
}

template class CSkinCellPainter<int>;
template class CSkinCellPainter<std::pair<int, int>>;
template class CSkinCellPainter<HTREEITEM>;

SkinRecordHead* CSkinHeaderSB::CellRecord()
{
    return LookupSkinRecord("header", m_skinName);
}

void CSkinHeaderSB::InvalidateCell(const int& item)
{
    RECT rect{};
    if (SendMessageA(m_window, HDM_GETITEMRECT, WPARAM(item), LPARAM(&rect)))
        InvalidateRect(m_window, &rect, FALSE);
}

SkinRecordHead* CSkinListBoxSB::CellRecord()
{
    return LookupSkinRecord("listbox", m_skinName);
}

void CSkinListBoxSB::InvalidateCell(const int& item)
{
    RECT rect{};
    if (SendMessageA(m_window, LB_GETITEMRECT, WPARAM(item), LPARAM(&rect)) != LB_ERR)
        InvalidateRect(m_window, &rect, FALSE);
}

void CSkinListBoxSB::SetItemHeight(int item, int height)
{
    SendMessageA(m_window, LB_SETITEMHEIGHT, WPARAM(item), MAKELPARAM(WORD(height), 0));
}

void CSkinListBoxSB::UpdateScrollInfo()
{
    int count = int(SendMessageA(m_window, LB_GETCOUNT, 0, 0));
    int height = m_record && m_record->itemHeight > 0 ? m_record->itemHeight : 1;
    RECT client;
    ::GetClientRect(m_window, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = count > 0 ? count - 1 : 0;
    info.nPage = UINT((client.bottom - client.top) / height);
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
}

SkinRecordHead* CSkinListCtrlSB::CellRecord()
{
    return LookupSkinRecord("listview", m_skinName);
}

void CSkinListCtrlSB::InvalidateCell(const std::pair<int, int>& cell)
{
    RECT rect{};
    rect.top = cell.second;
    rect.left = LVIR_LABEL;
    if (SendMessageA(m_window, LVM_GETSUBITEMRECT, WPARAM(cell.first), LPARAM(&rect)))
        InvalidateRect(m_window, &rect, FALSE);
}

SkinRecordHead* CSkinTreeCtrlSB::CellRecord()
{
    return LookupSkinRecord("tree", m_skinName);
}

void CSkinTreeCtrlSB::InvalidateCell(const HTREEITEM&)
{
    InvalidateRect(m_window, &m_client, FALSE);
}

void CSkinTreeCtrlSB::ApplySkin()
{
    CSkinRecordPainter::ApplySkin();
    m_drawnItems = m_record ? m_record->drawItem : 0;
    m_alpha = m_record ? m_record->alpha : -1;
}

// ---- skinned scroll bars -----------------------------------------------------------------------

namespace {
SkinScrollBarEntries& scrollBarEntries()
{
    static SkinScrollBarEntries entries;
    return entries;
}
} // namespace

void SetSkinScrollBarEntries(const SkinScrollBarEntries& entries)
{
    scrollBarEntries() = entries;
}

const SkinScrollBarEntries& GetSkinScrollBarEntries()
{
    return scrollBarEntries();
}
