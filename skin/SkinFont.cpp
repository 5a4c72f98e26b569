// Fonts, icons and cursors of the skin.
#include "skin/SkinFont.h"

#include "platform/winansi.h"

namespace {
constexpr DWORD kProofQuality = 2;
}

void CSkinFont::Create(const char* faceName, int height, bool bold, bool underline)
{
    if (faceName == nullptr || height <= 0)
        return;
    m_font = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? 1 : 0,
                         FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         kProofQuality, FF_SWISS, faceName);
}

void CSkinFont::DeleteFont()
{
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = nullptr;
}

CSkinIcon::CSkinIcon(HICON icon, int, int small) : m_icon(icon)
{
    if (small) {
        m_width = GetSystemMetrics(SM_CXSMICON);
        m_height = GetSystemMetrics(SM_CYSMICON);
        return;
    }
    ICONINFO info;
    if (icon != nullptr && GetIconInfo(icon, &info)) {
        m_width = int(info.xHotspot) * 2;
        m_height = int(info.yHotspot) * 2;
        if (info.hbmMask != nullptr)
            DeleteObject(info.hbmMask);
        if (info.hbmColor != nullptr)
            DeleteObject(info.hbmColor);
    }
}

BOOL CSkinIcon::Draw(HDC dc, int x, int y)
{
    if (m_icon == nullptr)
        return FALSE;
    return DrawIconEx(dc, x, y, m_icon, m_width, m_height, 0, nullptr, DI_NORMAL);
}

void SkinCursorItem::Destroy()
{
    if (m_cursor != nullptr && m_owned)
        DestroyIcon(HICON(m_cursor));
    m_cursor = nullptr;
    m_owned = false;
}

void SkinCursorItem::LoadSystemCursor(int number)
{
    Destroy();
    m_cursor = LoadCursor(nullptr, MAKEINTRESOURCE(number & 0xFFFF));
}

void SkinCursorItem::LoadNamedCursor(const std::string& path)
{
    Destroy();
    HANDLE loaded = LoadImage(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE);
    m_cursor = HCURSOR(loaded);
    m_owned = loaded != nullptr;
}
