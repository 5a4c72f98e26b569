// The live skin elements a painter draws inside its window: texts, images, lines, rectangles,
// animations, clickable event areas and owner-drawn item layouts, built from their descriptions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "skin/SkinRecords.h"

class CSkinBase;
class CSkinDrawImage;
class CSkinGifPlayer;
class CSkinPngPlayer;

// The element-click notification (wParam the owner window, lParam the event item's id text).
inline constexpr UINT SkinElementClickMessage = 6324;

class DirectUI_Base {
public:
    DirectUI_Base() = default;
    virtual ~DirectUI_Base() = default;
    DirectUI_Base(const DirectUI_Base&) = delete;
    DirectUI_Base& operator=(const DirectUI_Base&) = delete;

    // Slot order is part of the painters' contract.
    virtual int IsVisible() = 0;
    virtual int SetVisible(int visible, int redraw) = 0;
    virtual int SetCursorAt(int x, int y) = 0;
    virtual void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom);
    virtual DirectUI_Base* MouseMove(UINT flags, int x, int y);
    virtual void MouseLeave();
    virtual int LButtonDown(UINT flags, int x, int y);
    virtual int LButtonUp(UINT flags, int x, int y);
    virtual int Reserved(int) { return 0; }
    virtual void ApplyColourAdjust(int hue, int saturation, int brightness) = 0;

    void CalcRect(int left, int top, int right, int bottom);
    void CopyHead(const DirectUIItemInfo& info, CSkinBase* owner);
    bool Contains(int x, int y) const;
    void InvalidateOwner();
    HWND OwnerWindow() const;

    RECT m_rect{};
    CSkinBase* m_owner = nullptr;
    int m_kind = 0;
    int m_stateMask = DUI_STATE_ALL;
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_width = 0, m_height = 0;
    HCURSOR m_cursor = nullptr;
    std::string m_id;
    int m_pressed = 0;
};

// Creates the element of a description's kind (null for a kind the container does not take).
std::unique_ptr<DirectUI_Base> CreateSkinElement(const DirectUIItemInfo& info, CSkinBase* owner, int highestKind);

// Elements with a description copy of their own (visible and enabled live in it).
template <class Info>
class DirectUI_Of : public DirectUI_Base {
public:
    int IsVisible() override { return m_info.visible; }
    int SetVisible(int visible, int redraw) override
    {
        if (m_info.visible == visible)
            return 0;
        m_info.visible = visible;
        if (redraw)
            InvalidateOwner();
        return 1;
    }
    int SetCursorAt(int x, int y) override
    {
        if (m_cursor && Contains(x, y)) {
            SetCursor(m_cursor);
            return 1;
        }
        return 0;
    }
    Info m_info;
};

class DirectUI_Text : public DirectUI_Of<DirectUITextInfo> {
public:
    void InitFromInfo(const DirectUITextInfo& info, CSkinBase* owner);
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    std::string m_text;
    HFONT m_font = nullptr;
    COLORREF m_colour = 0;
};

class DirectUI_Image : public DirectUI_Of<DirectUIImageInfo> {
public:
    void InitFromInfo(const DirectUIImageInfo& info, CSkinBase* owner);
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    CSkinDrawImage* m_image = nullptr;
};

class DirectUI_Line : public DirectUI_Of<DirectUILineInfo> {
public:
    ~DirectUI_Line() override;
    void InitFromInfo(const DirectUILineInfo& info, CSkinBase* owner);
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    HPEN m_pen = nullptr;
    COLORREF m_colour = 0;
};

class DirectUI_Rectangle : public DirectUI_Of<DirectUIRectangleInfo> {
public:
    ~DirectUI_Rectangle() override;
    void InitFromInfo(const DirectUIRectangleInfo& info, CSkinBase* owner);
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    std::string m_fillStyle = "fill";
    COLORREF m_begin = 0, m_end = 0, m_border = 0, m_fill = 0;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    int m_roundWidth = 0, m_roundHeight = 0;
};

class DirectUI_Animate : public DirectUI_Of<DirectUIAnimateInfo> {
public:
    DirectUI_Animate();
    ~DirectUI_Animate() override;
    void InitFromInfo(const DirectUIAnimateInfo& info, CSkinBase* owner);
    void Start();
    int SetPlay(int play);
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    DirectUI_Base* MouseMove(UINT flags, int x, int y) override;
    void ApplyColourAdjust(int, int, int) override {}
    std::unique_ptr<CSkinPngPlayer> m_strip;
    CSkinGifPlayer* m_gif = nullptr;
    int m_stripMode = 0;
    int m_hoverState = 1;
};

class DirectUI_EventItem : public DirectUI_Of<DirectUIEventItemInfo> {
public:
    void InitFromInfo(const DirectUIEventItemInfo& info, CSkinBase* owner);
    int SetCursorAt(int x, int y) override;
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    DirectUI_Base* MouseMove(UINT flags, int x, int y) override;
    void MouseLeave() override {}
    int LButtonDown(UINT flags, int x, int y) override;
    int LButtonUp(UINT flags, int x, int y) override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    int SetSubItemValue(const char* id, const char* value);
    int SetSubItemVisible(const char* id, int visible);
    int PlaySubItemAnimate(const char* id, int play);
    std::vector<std::unique_ptr<DirectUI_Base>> m_children;
    int m_state = 1;
};

class DirectUI_DrawItem : public DirectUI_Of<DirectUIDrawItemInfo> {
public:
    void InitFromInfo(const DirectUIDrawItemInfo& info, CSkinBase* owner);
    int SetCursorAt(int x, int y) override;
    void Draw(HDC dc, CSkinBase* owner, int left, int top, int right, int bottom) override;
    DirectUI_Base* MouseMove(UINT flags, int x, int y) override;
    void MouseLeave() override {}
    int LButtonDown(UINT flags, int x, int y) override;
    int LButtonUp(UINT flags, int x, int y) override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    virtual void Layout(CSkinBase* owner, int left, int top, int right, int bottom);
    int SetSubItemValue(const char* id, const char* value);
    int SetSubItemVisible(const char* id, int visible, int redraw);
    int PlaySubItemAnimate(const char* id, int play);
    int SetEventItemSubItemValue(const char* eventId, const char* id, const char* value);
    int SetEventItemSubItemVisible(const char* eventId, const char* id, int visible);
    int PlayEventItemSubItemAnimate(const char* eventId, const char* id, int play);
    DirectUI_EventItem* EventItemAt(int x, int y);
    std::vector<std::unique_ptr<DirectUI_Base>> m_children;
    std::string m_clickedId;
};
