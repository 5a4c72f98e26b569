/*
 * Draws text by copying cached bitmaps, one for each font, colour and character. Draw splits the
 * text, gets each picture from StampOf, which makes it on first use, and blits the part inside the
 * area. Pictures are opaque, so the target should already have the background they were made on.
 * One memory DC serves both making and copying; each use puts its previous bitmap back, so no
 * picture stays selected between calls.
 */
#include "TextStamps.h"

#include <algorithm>

namespace infobar {
namespace {

// Fades make a picture per step and colour; past this many the pictures are drawn anew.
constexpr size_t kMostStamps = 4000;

} // namespace

TextStamps::~TextStamps()
{
    Clear();
    if (m_memory)
        DeleteDC(m_memory);
}

// The caches are keyed by font handle, not by what the font looks like, so sizes must go along
// with the pictures: a new font may get an old handle's value.
void TextStamps::Clear()
{
    for (auto& [key, stamp] : m_stamps)
        if (stamp.bitmap)
            DeleteObject(stamp.bitmap);
    m_stamps.clear();
    m_widths.clear();
    m_heights.clear();
}

void TextStamps::SetBackground(COLORREF background)
{
    if (background == m_background)
        return;
    Clear();
    m_background = background;
}

std::vector<std::string> TextStamps::Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // The second byte decides: a digit (0x30 to 0x39) means four bytes, anything else two.
            // The bytes D6 D0 41 give a two-byte character and then a single "A".
            length = second >= 0x30 && second <= 0x39 ? 4 : 2; // GB18030 four-byte sequences
        }
        // A sequence cut off by the end of the text keeps just the bytes that are there.
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

int TextStamps::CharacterWidth(HDC dc, HFONT font, const std::string& character)
{
    auto found = m_widths.find({font, character});
    if (found != m_widths.end())
        return found->second;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32(dc, character.c_str(), int(character.size()), &size);
    if (old)
        SelectObject(dc, old);
    m_widths[{font, character}] = size.cx;
    return size.cx;
}

int TextStamps::LineHeight(HDC dc, HFONT font)
{
    auto found = m_heights.find(font);
    if (found != m_heights.end())
        return found->second;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    if (old)
        SelectObject(dc, old);
    return m_heights[font] = metrics.tmHeight;
}

int TextStamps::Width(HDC dc, HFONT font, const std::string& text)
{
    int width = 0;
    for (const std::string& character : Characters(text))
        width += CharacterWidth(dc, font, character);
    return width;
}

const TextStamps::Stamp& TextStamps::StampOf(HDC dc, HFONT font, COLORREF colour, const std::string& character)
{
    const auto key = std::make_tuple(font, colour, character);
    auto found = m_stamps.find(key);
    if (found != m_stamps.end())
        return found->second;
    // Sizes stay, as they are small and still valid. References returned earlier die here, so a
    // caller must finish with one stamp before asking for the next.
    if (m_stamps.size() >= kMostStamps) {
        for (auto& [old, stamp] : m_stamps)
            if (stamp.bitmap)
                DeleteObject(stamp.bitmap);
        m_stamps.clear();
    }
    Stamp stamp;
    stamp.width = CharacterWidth(dc, font, character);
    const int height = LineHeight(dc, font);
    // A character without width is stored with no bitmap; Draw then skips the copy.
    if (stamp.width > 0 && height > 0) {
        if (!m_memory)
            m_memory = CreateCompatibleDC(dc);
        stamp.bitmap = CreateCompatibleBitmap(dc, stamp.width, height);
        HGDIOBJ oldBitmap = SelectObject(m_memory, stamp.bitmap);
        RECT all{0, 0, stamp.width, height};
        HBRUSH brush = CreateSolidBrush(m_background);
        FillRect(m_memory, &all, brush);
        DeleteObject(brush);
        HGDIOBJ oldFont = font ? SelectObject(m_memory, font) : nullptr;
        SetBkMode(m_memory, TRANSPARENT);
        SetTextColor(m_memory, colour);
        TextOut(m_memory, 0, 0, character.c_str(), int(character.size()));
        if (oldFont)
            SelectObject(m_memory, oldFont);
        // GDI does not delete a bitmap that is still selected into a DC, so it must come out
        // before the cache can free it.
        SelectObject(m_memory, oldBitmap);
    }
    return m_stamps.emplace(key, stamp).first->second;
}

void TextStamps::Draw(HDC dc, HFONT font, COLORREF colour, const std::string& text, const RECT& area, UINT align)
{
    if (text.empty() || area.right <= area.left || area.bottom <= area.top)
        return;
    const int width = Width(dc, font, text);
    const int height = LineHeight(dc, font);
    LONG x = area.left;
    // Text wider than its area starts left of it when centred: 80 pixels in an area from 100 to
    // 160 give x = 90, and the first 10 pixels are cut.
    if (align & DT_CENTER)
        x = area.left + (area.right - area.left - width) / 2;
    else if (align & DT_RIGHT)
        x = area.right - width;
    const LONG top = area.top + (area.bottom - area.top - height) / 2;
    // The rows of the line inside the area.
    const LONG firstRow = std::max(top, area.top), endRow = std::min(top + height, area.bottom);
    if (endRow <= firstRow)
        return;
    if (!m_memory)
        m_memory = CreateCompatibleDC(dc);
    for (const std::string& character : Characters(text)) {
        const Stamp& stamp = StampOf(dc, font, colour, character);
        const LONG left = std::max(x, area.left), right = std::min(x + stamp.width, area.right);
        if (stamp.bitmap && right > left) {
            HGDIOBJ old = SelectObject(m_memory, stamp.bitmap);
            // The source offsets skip what the area cuts off at the left and the top.
            BitBlt(dc, left, firstRow, right - left, endRow - firstRow, m_memory, left - x, firstRow - top, SRCCOPY);
            SelectObject(m_memory, old);
        }
        x += stamp.width;
        if (x >= area.right)
            break;
    }
}

} // namespace infobar
