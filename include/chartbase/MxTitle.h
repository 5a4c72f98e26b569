// A title strip a diagram element paints at the top of its rectangle: a background image as
// tall as the strip and a row of items (static texts, buttons, drop lists) laid out from the
// left, from the right or at proportional positions. Clicks are reported to the owner through
// ITitleNotify, which also repaints and supplies the window.
#pragma once

#include "chartbase/SharedPictures.h"

#include <string>
#include <vector>

#include "platform/winuser.h"

// Implemented by the owner; operations in slot order.
class ITitleNotify {
public:
    virtual void TitleInvalidate(RECT* rect, int erase) = 0;
    virtual void OnTitleBtnClick(int index) = 0;
    virtual HWND GetHWnd() = 0;

protected:
    ~ITitleNotify() = default;
};

class CMxTitle;

class CMxTitleItem {
public:
    enum Kind : DWORD { KIND_TEXT = 0x1, KIND_BUTTON = 0x2, KIND_DROPLIST = 0x4 };
    enum Placement : DWORD { PLACE_LEFT = 0x10, PLACE_RIGHT = 0x20, PLACE_PROPORTIONAL = 0x40 };

    CMxTitleItem(DWORD style, CMxTitle* owner);
    ~CMxTitleItem();
    CMxTitleItem(const CMxTitleItem&) = delete;
    CMxTitleItem& operator=(const CMxTitleItem&) = delete;

    // Sets the text (and the captions of a drop list) and measures the item.
    void SetText(const std::string& text, const std::vector<std::string>* captions);
    void Draw(HDC dc, int focused);
    void DrawStaticText(HDC dc);
    void DrawBtn(HDC dc, int focused);
    void DrawDropList(HDC dc);
    int MouseDown(UINT flags, POINT point);
    int MouseMove(UINT flags, POINT point);
    int MouseUp(UINT flags, POINT point);
    void SetVisible(int visible) { m_bVisible = visible; }
    void SetMargin(int margin) { m_nMargin = margin; }

    DWORD m_dwStyle;
    std::string m_strText;
    std::vector<std::string> m_arCaptions;
    int m_nWidth = 0;
    int m_nTextHeight = 0;
    RECT m_rcItem;
    int m_nID = 0;
    HFONT m_pFont = nullptr;
    double m_dWidthFactor = 0;
    int m_bVisible = 1;
    int m_nMargin = 1;
    int m_bHot = 0;
    int m_bPressed = 0;
    ITitleNotify* m_pNotify = nullptr;
    COLORREF m_clrText = 0xB9B9B9;
    COLORREF m_clrPressedText = 0xB9B9B9;
    int m_nSelectedCaption = 1;
    CMxTitle* m_pOwner;

    DWORD Kind() const { return m_dwStyle & 0x7; }

protected:
    void LoadBitmapA();
    void ReleaseBitmap();

private:
    static chartbase::SharedPictureCount m_nClassCount;
};

class CMxTitle {
public:
    enum Look : DWORD { LOOK_GRADUAL = 0x100, LOOK_OVERLAPPED = 0x200 };
    static constexpr DWORD STYLE_FOCUSABLE = 0x2;

    explicit CMxTitle(DWORD style);
    ~CMxTitle();
    CMxTitle(const CMxTitle&) = delete;
    CMxTitle& operator=(const CMxTitle&) = delete;

    int AddTextItem(const std::string& text, DWORD style, int id, double widthFactor);
    int AddBtnItem(const std::string& caption, DWORD style, int id, int margin);
    int AddDroplistItem(const std::vector<std::string>& captions, DWORD style, int id, int margin);
    int ModifySItem(const std::string& text, int index);
    int AddDLCaption(const std::string& caption, int index);
    int SellectDLCaption(int index, const std::string& caption);
    int SetVisible(int id, int visible);
    void RemoveAllTitleItem();
    // The strip takes the background image's height from the top; the rest is answered.
    RECT SetRect(RECT rect);
    RECT GetRect() const { return m_rcTitle; }
    std::string GetText(int index) const;
    int SetFocus(int index);
    int GetFocus() const { return m_nFocus; }
    int GetTitleItemCount() const { return int(m_arItems.size()); }
    CMxTitleItem* GetItem(int index) const
    {
        return index >= 0 && index < int(m_arItems.size()) ? m_arItems[size_t(index)] : nullptr;
    }
    DWORD GetTitleStyle() const { return m_dwStyle & 0xF00; }
    void SetTitleNotify(ITitleNotify* notify) { m_pNotify = notify; }
    ITitleNotify* GetTitleNotify() const { return m_pNotify; }

    void Draw(HDC dc);
    int MouseDown(UINT flags, POINT point);
    int MouseMove(UINT flags, POINT point);
    int MouseUp(UINT flags, POINT point);

protected:
    void DrawBG(HDC dc);
    void DrawTitleItems(HDC dc);
    void CalcItemsRect();
    int BackgroundHeight() const;
    void LoadBitmapA();
    void ReleaseBitmap();

private:
    bool HasId(int id) const;
    int AddItem(CMxTitleItem* item, const std::string& text,
                const std::vector<std::string>* captions);

    std::vector<CMxTitleItem*> m_arItems;
    RECT m_rcTitle;
    DWORD m_dwStyle;
    ITitleNotify* m_pNotify = nullptr;
    int m_nFocus = -1;

    static chartbase::SharedPictureCount m_nClassCount;
};
