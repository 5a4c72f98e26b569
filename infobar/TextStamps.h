// The index panel's texts drawn from pictures of their characters: each character of a font in
// a colour is drawn once on the panel's background; a text is then its characters' pictures
// side by side and its width the sum of theirs. Laying text out each time a quote arrives was
// most of the time from a quote to the painted panel.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/wingdi.h"

namespace infobar {

class TextStamps {
public:
    TextStamps() = default;
    TextStamps(const TextStamps&) = delete;
    TextStamps& operator=(const TextStamps&) = delete;
    ~TextStamps();

    // The background the pictures are drawn on; a new one forgets them.
    void SetBackground(COLORREF background);
    // Forgets every picture and width (the fonts or colours were read again).
    void Clear();
    // The width of a GBK text in the font.
    int Width(HDC dc, HFONT font, const std::string& text);
    // Draws the text in its area as DrawText does on one line, vertically centred, aligned by
    // DT_LEFT, DT_CENTER or DT_RIGHT and cut at the area's edges.
    void Draw(HDC dc, HFONT font, COLORREF colour, const std::string& text, const RECT& area, UINT align);
    size_t Count() const { return m_stamps.size(); }

    // The characters of a GBK text (one, two or four bytes each).
    static std::vector<std::string> Characters(const std::string& text);

private:
    struct Stamp {
        HBITMAP bitmap = nullptr;
        int width = 0;
    };
    int CharacterWidth(HDC dc, HFONT font, const std::string& character);
    int LineHeight(HDC dc, HFONT font);
    const Stamp& StampOf(HDC dc, HFONT font, COLORREF colour, const std::string& character);

    COLORREF m_background = RGB(0, 0, 0);
    std::map<std::pair<HFONT, std::string>, int> m_widths;
    std::map<HFONT, int> m_heights;
    std::map<std::tuple<HFONT, COLORREF, std::string>, Stamp> m_stamps;
    HDC m_memory = nullptr;
};

} // namespace infobar
