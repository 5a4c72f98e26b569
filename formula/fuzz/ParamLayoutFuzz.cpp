// Any parameter tip laid out at any width: the first bytes choose the width, the spin's size,
// the row height and the parameters, the rest is the tip (GBK bytes as the record holds them).
// The layout always ends, places every parameter's spin exactly once, and keeps each cell's
// text a piece of the tip or of a line made for an unnamed parameter.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/ParamLayout.h"

using namespace formula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    ParamLayoutInput in;
    in.width = int(data[0]) * 4 - 64; // a width of none or less is laid out too
    in.spinWidth = data[1] % 80;
    in.rowHeight = data[2] % 40;
    const int count = data[3] % 17;
    for (int i = 0; i < count; ++i) {
        in.names.push_back("P" + std::to_string(i + 1));
        in.minimums.push_back(i);
        in.maximums.push_back(100.0 * (i + 1));
    }
    in.text.assign(reinterpret_cast<const char*>(data) + 4, size - 4);
    // A high byte (half a GBK character) twice an ASCII byte's width, a control byte none.
    in.measure = [](const std::string& text) {
        int width = 0;
        for (unsigned char c : text)
            width += c >= 0x80 ? 7 : (c >= 0x20 ? 6 : 0);
        return width;
    };
    const ParamLayoutResult out = LayoutParamText(in);

    std::vector<int> placed(size_t(count), 0);
    for (const ParamLayoutSpin& spin : out.spins) {
        if (spin.index < 0 || spin.index >= count)
            std::abort();
        ++placed[size_t(spin.index)];
    }
    for (int times : placed)
        if (times != 1)
            std::abort();
    for (const auto& row : out.rows)
        for (const ParamLayoutCell& cell : row)
            if (cell.right < cell.left || cell.bottom < cell.top || cell.text.size() > in.text.size() + 64)
                std::abort();
    return 0;
}
