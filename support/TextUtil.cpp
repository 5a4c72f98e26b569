/*
 * Small helpers that keep no state: cutting GBK text at delimiters, dividing with rounding up, and
 * mixing two colours channel by channel.
 */
#include "util/TextUtil.h"

#include <cstring>

int SplitTextToArray(const std::string& text, const char* delimiters, std::vector<std::string>& out)
{
    out.clear();
    const char* cuts = delimiters ? delimiters : "";
    std::string piece;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // A GBK trail byte may look like "|" or "@": cut only at character boundaries.
        if (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) {
            piece += text[i];
            piece += text[++i];
            continue;
        }
        // strchr also finds the terminator of cuts, so a zero byte in the text would count as a
        // delimiter without the first test. Empty pieces are dropped: "a||b" cut at "|" gives two
        // entries.
        if (b != 0 && std::strchr(cuts, b)) {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    if (!piece.empty())
        out.push_back(piece);
    return static_cast<int>(out.size());
}

unsigned CeilDiv(unsigned a, unsigned b)
{
    if (b == 0)
        return 0; // no answer for a division by zero; never a crash
    // Adding the remainder test avoids the overflow that a + b - 1 could meet; 7 by 2 gives 3 + 1.
    return a / b + (a % b != 0 ? 1 : 0);
}

COLORREF BlendColor(COLORREF from, COLORREF to, int percent)
{
    auto channel = [percent](int a, int b) {
        int moved = a + (b - a) * percent / 100;
        // Above 100 percent the channel stops at its target: from 200 to 100 at 150 percent, 50
        // becomes 100.
        if ((b >= a && moved > b) || (b < a && moved < b))
            moved = b;
        return static_cast<BYTE>(moved);
    };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}
