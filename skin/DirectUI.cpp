// The live skin elements.
#include "skin/DirectUI.h"

#include <cstring>

#include "platform/winansi.h"
#include "skin/SkinAnimation.h"
#include "skin/SkinBase.h"
#include "skin/SkinColor.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

std::string idArgument(const char* text)
{
    return reinterpret_cast<uintptr_t>(text) < 0x10000 ? std::string() : std::string(text);
}

// Shifted when all three values are non-zero and the element asks for it.
COLORREF adjusted(COLORREF colour, int adjust, int hue, int saturation, int brightness)
{
    if (adjust && hue && saturation && brightness)
        return ShiftColorHSB(colour, hue, saturation, brightness, 0xFF00FF);
    return colour;
}

void engineValues(int& hue, int& saturation, int& brightness)
{
    CSkinWndManager* engine = PeekSkinEngine();
    hue = engine ? engine->m_hue : 0;
    saturation = engine ? engine->m_saturation : 0;
    brightness = engine ? engine->m_brightness : 0;
}

template <class Element, class Info>
std::unique_ptr<DirectUI_Base> make(const DirectUIItemInfo& info, CSkinBase* owner)
{
    auto element = std::make_unique<Element>();
    element->InitFromInfo(static_cast<const Info&>(info), owner);
    return element;
}

bool drawnInState(DirectUI_Base& child, int state)
{
    return child.IsVisible() && ((child.m_stateMask & state) || child.m_stateMask == DUI_STATE_ALL);
}

} // namespace

std::unique_ptr<DirectUI_Base> CreateSkinElement(const DirectUIItemInfo& info, CSkinBase* owner, int highestKind)
{
    if (info.kind > highestKind)
        return nullptr;
    switch (info.kind) {
    case DUI_TEXT: return make<DirectUI_Text, DirectUITextInfo>(info, owner);
    case DUI_IMAGE: return make<DirectUI_Image, DirectUIImageInfo>(info, owner);
    case DUI_LINE: return make<DirectUI_Line, DirectUILineInfo>(info, owner);
    case DUI_RECTANGLE: return make<DirectUI_Rectangle, DirectUIRectangleInfo>(info, owner);
    case DUI_ANIMATE: return make<DirectUI_Animate, DirectUIAnimateInfo>(info, owner);
    case DUI_EVENTITEM: return make<DirectUI_EventItem, DirectUIEventItemInfo>(info, owner);
    case DUI_DRAWITEM: return make<DirectUI_DrawItem, DirectUIDrawItemInfo>(info, owner);
    default: return nullptr;
    }
}

// ---- base ---------------------------------------------------------------------------------------

void DirectUI_Base::CalcRect(int pl, int pt, int pr, int pb)
{
    int x = m_left < 0 ? pr + m_left : m_left == 10000 ? pl + (pr - m_width - pl) / 2 : pl + m_left;
    int right = m_width > 0 ? x + m_width : m_right <= 0 ? pr + m_right : pl + m_right;
    int y = m_top < 0 ? pb + m_top : m_top == 10000 ? pt + (pb - m_height - pt) / 2 : pt + m_top;
    int bottom = m_height > 0 ? y + m_height : m_bottom <= 0 ? pb + m_bottom : pt + m_bottom;
    m_rect = RECT{x, y, right, bottom};
}

void DirectUI_Base::CopyHead(const DirectUIItemInfo& info, CSkinBase* owner)
{
    m_kind = info.kind;
    m_id = info.id;
    m_left = info.left;
    m_right = info.right;
    m_top = info.top;
    m_bottom = info.bottom;
    m_width = info.width;
    m_height = info.height;
    m_stateMask = info.stateMask;
    m_owner = owner;
}

bool DirectUI_Base::Contains(int x, int y) const
{
    POINT at{x, y};
    return PtInRect(&m_rect, at) != 0;
}

HWND DirectUI_Base::OwnerWindow() const
{
    return m_owner ? m_owner->m_window : nullptr;
}

void DirectUI_Base::InvalidateOwner()
{
    if (HWND window = OwnerWindow())
        InvalidateRect(window, &m_rect, FALSE);
}

void DirectUI_Base::Draw(HDC, CSkinBase* owner, int left, int top, int right, int bottom)
{
    m_owner = owner;
    CalcRect(left, top, right, bottom);
}

DirectUI_Base* DirectUI_Base::MouseMove(UINT, int, int)
{
    return nullptr;
}

void DirectUI_Base::MouseLeave()
{
    MouseMove(0, 1000, 1000);
}

int DirectUI_Base::LButtonDown(UINT, int, int)
{
    return 0;
}

int DirectUI_Base::LButtonUp(UINT, int, int)
{
    return 0;
}

// ---- text ---------------------------------------------------------------------------------------

void DirectUI_Text::InitFromInfo(const DirectUITextInfo& info, CSkinBase* owner)
{
    m_info = info;
    CopyHead(info, owner);
    m_font = GetSkinResourceManager()->GetFont(info.fontName);
    int h, s, b;
    engineValues(h, s, b);
    ApplyColourAdjust(h, s, b);
}

void DirectUI_Text::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    m_text = m_info.text;
    m_colour = adjusted(m_info.colour, m_info.adjustHsb, hue, saturation, brightness);
}

void DirectUI_Text::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    std::string text = m_text;
    if (text.empty() && OwnerWindow()) {
        char buffer[512] = {};
        GetWindowTextA(OwnerWindow(), buffer, 511);
        text = buffer;
    }
    SetTextColor(dc, m_colour);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = m_font ? m_font : (owner ? owner->m_font : nullptr);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT rect = m_rect;
    DrawTextA(dc, text.c_str(), int(text.size()), &rect, UINT(m_info.format));
    if (old)
        SelectObject(dc, old);
}

// ---- image --------------------------------------------------------------------------------------

void DirectUI_Image::InitFromInfo(const DirectUIImageInfo& info, CSkinBase* owner)
{
    m_info = info;
    CopyHead(info, owner);
    m_image = GetSkinResourceManager()->GetImage(info.imageName);
}

void DirectUI_Image::ApplyColourAdjust(int, int, int)
{
    m_image = GetSkinResourceManager()->GetImage(m_info.imageName);
}

void DirectUI_Image::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    if (!m_image)
        return;
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    SkinImageDrawArgs args;
    args.rect = m_rect;
    std::memcpy(args.border, m_info.border, sizeof args.border);
    std::memcpy(args.partOffset, m_info.partOffset, sizeof args.partOffset);
    args.vertical = m_info.vertical;
    args.sourceX = m_info.sourceX;
    args.sourceY = m_info.sourceY;
    args.sourceWidth = m_info.sourceWidth;
    args.sourceHeight = m_info.sourceHeight;
    DrawImageByStyle(*m_image, dc, m_info.drawStyle, args);
    m_info.sourceWidth = args.sourceWidth;
    m_info.sourceHeight = args.sourceHeight;
}

// ---- line ---------------------------------------------------------------------------------------

DirectUI_Line::~DirectUI_Line()
{
    if (m_pen)
        DeleteObject(m_pen);
}

void DirectUI_Line::InitFromInfo(const DirectUILineInfo& info, CSkinBase* owner)
{
    m_info = info;
    CopyHead(info, owner);
    int h, s, b;
    engineValues(h, s, b);
    ApplyColourAdjust(h, s, b);
}

void DirectUI_Line::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    m_colour = adjusted(m_info.colour, m_info.adjustHsb, hue, saturation, brightness);
    if (m_pen)
        DeleteObject(m_pen);
    m_pen = CreatePen(m_info.penStyle, m_info.penWidth, m_colour);
}

void DirectUI_Line::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    HGDIOBJ old = SelectObject(dc, m_pen);
    MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    LineTo(dc, m_rect.right, m_rect.bottom);
    SelectObject(dc, old);
}

// ---- rectangle ----------------------------------------------------------------------------------

DirectUI_Rectangle::~DirectUI_Rectangle()
{
    if (m_pen)
        DeleteObject(m_pen);
    if (m_brush && m_brush != GetStockObject(NULL_BRUSH))
        DeleteObject(m_brush);
}

void DirectUI_Rectangle::InitFromInfo(const DirectUIRectangleInfo& info, CSkinBase* owner)
{
    m_info = info;
    CopyHead(info, owner);
    m_fillStyle = info.fillStyle;
    int h, s, b;
    engineValues(h, s, b);
    ApplyColourAdjust(h, s, b);
}

void DirectUI_Rectangle::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    auto shift = [&](COLORREF c) { return adjusted(c, m_info.adjustHsb, hue, saturation, brightness); };
    if (m_fillStyle != "fill") {
        m_begin = shift(m_info.gradientBegin);
        m_end = shift(m_info.gradientEnd);
        return;
    }
    m_roundWidth = m_info.round[0];
    m_roundHeight = m_info.round[1];
    m_border = shift(m_info.borderColour);
    if (m_pen)
        DeleteObject(m_pen);
    m_pen = CreatePen(PS_SOLID, 1, m_border);
    m_fill = shift(m_info.fillColour);
    if (m_brush && m_brush != GetStockObject(NULL_BRUSH))
        DeleteObject(m_brush);
    m_brush = m_fill == 0 ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(m_fill);
}

void DirectUI_Rectangle::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    if (m_fillStyle == "horiz" || m_fillStyle == "vert") {
        TRIVERTEX vertices[2] = {};
        vertices[0].x = m_rect.left;
        vertices[0].y = m_rect.top;
        vertices[0].Red = COLOR16(GetRValue(m_begin) << 8);
        vertices[0].Green = COLOR16(GetGValue(m_begin) << 8);
        vertices[0].Blue = COLOR16(GetBValue(m_begin) << 8);
        vertices[1].x = m_rect.right;
        vertices[1].y = m_rect.bottom;
        vertices[1].Red = COLOR16(GetRValue(m_end) << 8);
        vertices[1].Green = COLOR16(GetGValue(m_end) << 8);
        vertices[1].Blue = COLOR16(GetBValue(m_end) << 8);
        GRADIENT_RECT mesh{0, 1};
        GradientFill(dc, vertices, 2, &mesh, 1, m_fillStyle == "horiz" ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
        return;
    }
    if (!m_pen || !m_brush)
        return;
    HGDIOBJ oldPen = SelectObject(dc, m_pen);
    HGDIOBJ oldBrush = SelectObject(dc, m_brush);
    RoundRect(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_roundWidth, m_roundHeight);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// ---- animation ----------------------------------------------------------------------------------

DirectUI_Animate::DirectUI_Animate() : m_strip(std::make_unique<CSkinPngPlayer>()) {}

DirectUI_Animate::~DirectUI_Animate()
{
    m_strip->Play(0);
    if (m_gif && !m_stripMode && OwnerWindow())
        m_gif->Play(0);
}

void DirectUI_Animate::Start()
{
    CSkinResourceManager* store = GetSkinResourceManager();
    if (CSkinDrawImage* image = store->GetImage(m_info.pictureName)) {
        m_strip->Init(OwnerWindow(), image, m_info.frameCount, m_info.frameDelay, m_info.cycle);
        m_strip->Play(m_info.enabled);
        m_stripMode = 1;
        return;
    }
    m_gif = store->GetGifPlayer(m_info.pictureName);
    if (m_gif) {
        m_gif->SetTimerTarget(OwnerWindow(), UINT(m_info.frameDelay));
        m_gif->Play(m_info.enabled);
    }
    m_stripMode = 0;
}

void DirectUI_Animate::InitFromInfo(const DirectUIAnimateInfo& info, CSkinBase* owner)
{
    m_info = info;
    CopyHead(info, owner);
    Start();
    m_strip->m_current = info.firstFrame;
}

int DirectUI_Animate::SetPlay(int play)
{
    if (!m_owner)
        return 0;
    m_info.enabled = play;
    if (m_stripMode)
        m_strip->Play(play);
    else if (m_gif)
        m_gif->Play(play);
    return 1;
}

void DirectUI_Animate::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    if (m_stripMode) {
        m_strip->DrawFrame(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    } else if (m_gif) {
        m_gif->SetPaintTarget(OwnerWindow(), m_rect);
        m_gif->DrawFrame(dc, m_rect);
    }
}

DirectUI_Base* DirectUI_Animate::MouseMove(UINT, int x, int y)
{
    if (Contains(x, y)) {
        m_hoverState = 2;
        return this;
    }
    if (m_hoverState == 2) {
        m_hoverState = 1;
        Start();
    }
    return nullptr;
}

// ---- event item ---------------------------------------------------------------------------------

void DirectUI_EventItem::InitFromInfo(const DirectUIEventItemInfo& info, CSkinBase* owner)
{
    CopyHead(info, owner);
    m_info.left = info.left;
    m_info.right = info.right;
    m_info.top = info.top;
    m_info.bottom = info.bottom;
    m_info.width = info.width;
    m_info.height = info.height;
    m_info.stateMask = info.stateMask;
    m_info.id = info.id;
    m_info.visible = info.visible;
    m_info.enabled = info.enabled;
    m_info.cursorName = info.cursorName;
    m_cursor = GetSkinResourceManager()->GetCursor(info.cursorName);
    for (const auto& child : info.elements)
        if (auto element = CreateSkinElement(*child, owner, DUI_ANIMATE))
            m_children.push_back(std::move(element));
}

int DirectUI_EventItem::SetCursorAt(int x, int y)
{
    for (auto& child : m_children)
        if (child->SetCursorAt(x, y))
            return 1;
    if (m_cursor && Contains(x, y)) {
        SetCursor(m_cursor);
        return 1;
    }
    return 0;
}

void DirectUI_EventItem::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    for (auto& child : m_children)
        if (drawnInState(*child, m_state))
            child->Draw(dc, owner, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

int DirectUI_EventItem::LButtonDown(UINT, int x, int y)
{
    if (!m_info.visible || !Contains(x, y))
        return 0;
    m_state = 4;
    m_pressed = 1;
    InvalidateOwner();
    return 1;
}

int DirectUI_EventItem::LButtonUp(UINT, int x, int y)
{
    if (!m_info.visible)
        return 0;
    if (!Contains(x, y) || !m_pressed)
        return 0;
    m_pressed = 0;
    m_state = 1;
    InvalidateOwner();
    HWND window = OwnerWindow();
    HWND target = m_owner && m_owner->m_frame ? window : GetParent(window);
    PostMessageA(target, SkinElementClickMessage, WPARAM(window), LPARAM(m_id.c_str()));
    return 1;
}

DirectUI_Base* DirectUI_EventItem::MouseMove(UINT, int x, int y)
{
    if (!m_info.visible)
        return nullptr;
    if (Contains(x, y)) {
        if (m_state != 2) {
            m_state = 2;
            InvalidateOwner();
        }
        return this;
    }
    if (m_state != 2)
        return nullptr;
    m_state = 1;
    m_pressed = 0;
    for (auto& child : m_children)
        if (child->m_kind == DUI_ANIMATE)
            static_cast<DirectUI_Animate*>(child.get())->Start();
    InvalidateOwner();
    return nullptr;
}

void DirectUI_EventItem::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    for (auto& child : m_children)
        child->ApplyColourAdjust(hue, saturation, brightness);
}

namespace {

int setValue(std::vector<std::unique_ptr<DirectUI_Base>>& children, const std::string& id, const char* valueText)
{
    std::string value = idArgument(valueText);
    for (auto& child : children) {
        if (child->m_id != id)
            continue;
        if (child->m_kind == DUI_TEXT) {
            auto* text = static_cast<DirectUI_Text*>(child.get());
            text->m_info.text = value;
            text->m_text = value;
            return 1;
        }
        if (child->m_kind == DUI_IMAGE) {
            auto* image = static_cast<DirectUI_Image*>(child.get());
            image->m_info.imageName = value;
            image->m_image = GetSkinResourceManager()->GetImage(value);
            return 1;
        }
    }
    return 0;
}

int playAnimate(std::vector<std::unique_ptr<DirectUI_Base>>& children, const std::string& id, int play)
{
    for (auto& child : children)
        if (child->m_kind == DUI_ANIMATE && child->m_id == id)
            return static_cast<DirectUI_Animate*>(child.get())->SetPlay(play);
    return 0;
}

} // namespace

int DirectUI_EventItem::SetSubItemValue(const char* id, const char* value)
{
    return setValue(m_children, idArgument(id), value);
}

int DirectUI_EventItem::SetSubItemVisible(const char* id, int visible)
{
    std::string key = idArgument(id);
    for (auto& child : m_children)
        if (child->m_id == key)
            return child->SetVisible(visible, 0);
    return 0;
}

int DirectUI_EventItem::PlaySubItemAnimate(const char* id, int play)
{
    return playAnimate(m_children, idArgument(id), play);
}

// ---- draw item ----------------------------------------------------------------------------------

void DirectUI_DrawItem::InitFromInfo(const DirectUIDrawItemInfo& info, CSkinBase* owner)
{
    CopyHead(info, owner);
    m_info.id = info.id;
    m_info.visible = info.visible;
    m_info.enabled = info.enabled;
    m_info.stateMask = info.stateMask;
    for (const auto& child : info.elements)
        if (auto element = CreateSkinElement(*child, owner, DUI_EVENTITEM))
            m_children.push_back(std::move(element));
}

int DirectUI_DrawItem::SetCursorAt(int x, int y)
{
    for (auto& child : m_children)
        if (child->SetCursorAt(x, y))
            return 1;
    return 0;
}

void DirectUI_DrawItem::Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom)
{
    DirectUI_Base::Draw(dc, owner, left, top, right, bottom);
    for (auto& child : m_children)
        if (child->IsVisible())
            child->Draw(dc, owner, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

void DirectUI_DrawItem::Layout(CSkinBase* owner, int left, int top, int right, int bottom)
{
    m_owner = owner;
    CalcRect(left, top, right, bottom);
    for (auto& child : m_children)
        if (child->IsVisible())
            child->CalcRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

int DirectUI_DrawItem::LButtonDown(UINT flags, int x, int y)
{
    for (auto& child : m_children)
        if (child->LButtonDown(flags, x, y))
            return 1;
    return 0;
}

int DirectUI_DrawItem::LButtonUp(UINT flags, int x, int y)
{
    m_clickedId.clear();
    for (auto& child : m_children)
        if (child->LButtonUp(flags, x, y)) {
            m_clickedId = child->m_id;
            return 1;
        }
    return 0;
}

DirectUI_Base* DirectUI_DrawItem::MouseMove(UINT flags, int x, int y)
{
    DirectUI_Base* over = nullptr;
    for (auto& child : m_children)
        if (DirectUI_Base* hit = child->MouseMove(flags, x, y))
            over = hit;
    return over;
}

void DirectUI_DrawItem::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    for (auto& child : m_children)
        child->ApplyColourAdjust(hue, saturation, brightness);
}

int DirectUI_DrawItem::SetSubItemValue(const char* id, const char* value)
{
    return setValue(m_children, idArgument(id), value);
}

int DirectUI_DrawItem::SetSubItemVisible(const char* id, int visible, int redraw)
{
    std::string key = idArgument(id);
    for (auto& child : m_children)
        if (child->m_id == key)
            return child->SetVisible(visible, redraw);
    return 0;
}

int DirectUI_DrawItem::PlaySubItemAnimate(const char* id, int play)
{
    return playAnimate(m_children, idArgument(id), play);
}

int DirectUI_DrawItem::SetEventItemSubItemValue(const char* eventId, const char* id, const char* value)
{
    std::string key = idArgument(eventId);
    for (auto& child : m_children)
        if (child->m_kind == DUI_EVENTITEM && child->m_id == key &&
            static_cast<DirectUI_EventItem*>(child.get())->SetSubItemValue(id, value))
            return 1;
    return 0;
}

int DirectUI_DrawItem::SetEventItemSubItemVisible(const char* eventId, const char* id, int visible)
{
    std::string key = idArgument(eventId);
    for (auto& child : m_children)
        if (child->m_kind == DUI_EVENTITEM && child->m_id == key &&
            static_cast<DirectUI_EventItem*>(child.get())->SetSubItemVisible(id, visible))
            return 1;
    return 0;
}

int DirectUI_DrawItem::PlayEventItemSubItemAnimate(const char* eventId, const char* id, int play)
{
    std::string key = idArgument(eventId);
    for (auto& child : m_children)
        if (child->m_kind == DUI_EVENTITEM && child->m_id == key)
            return static_cast<DirectUI_EventItem*>(child.get())->PlaySubItemAnimate(id, play);
    return 0;
}

DirectUI_EventItem* DirectUI_DrawItem::EventItemAt(int x, int y)
{
    m_clickedId.clear();
    DirectUI_EventItem* found = nullptr;
    for (auto& child : m_children)
        if (child->m_kind == DUI_EVENTITEM && child->Contains(x, y))
            found = static_cast<DirectUI_EventItem*>(child.get());
    return found;
}
