// Holders of the skin's fonts, icons and cursors.
#pragma once

#include <string>

#include "platform/winicon.h"
#include "platform/winuser.h"

class CSkinFont {
public:
    CSkinFont() = default;
    virtual ~CSkinFont() { DeleteFont(); }
    CSkinFont(const CSkinFont&) = delete;
    CSkinFont& operator=(const CSkinFont&) = delete;

    // Makes the font for a face and a positive cell height; nothing otherwise. The previous
    // font is not deleted here.
    void Create(const char* faceName, int height, bool bold, bool underline);
    void DeleteFont();
    HFONT GetFont() const { return m_font; }

private:
    HFONT m_font = nullptr;
};

class CSkinIcon {
public:
    CSkinIcon(HICON icon, int unused, int small);
    virtual ~CSkinIcon() = default; // the icon belongs to whoever gave it
    BOOL Draw(HDC dc, int x, int y);
    HICON GetIcon() const { return m_icon; }
    int GetDrawWidth() const { return m_width; }
    int GetDrawHeight() const { return m_height; }

private:
    HICON m_icon = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// A cursor of the skin: a system cursor by number, or a cursor file of the skin's own set.
class SkinCursorItem {
public:
    SkinCursorItem() = default;
    ~SkinCursorItem() { Destroy(); }
    SkinCursorItem(const SkinCursorItem&) = delete;
    SkinCursorItem& operator=(const SkinCursorItem&) = delete;

    void LoadSystemCursor(int number);
    // Loads a cursor file (.cur or .ico, GBK path already checked by the caller); a missing or
    // broken file leaves no cursor.
    void LoadNamedCursor(const std::string& path);
    void Destroy();
    HCURSOR GetCursor() const { return m_cursor; }

private:
    HCURSOR m_cursor = nullptr;
    bool m_owned = false; // system cursors are shared and never destroyed
};
