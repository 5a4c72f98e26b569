// The special-indicator interpreter over arbitrary signal data: texts, colours, counts, times and
// values read from the input; every cell written lies inside its line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FormulaOutput.h"

namespace {

// Past the end of the input byte() yields 0, so numbers still come out and the callers need no
// length checks.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u32()
    {
        // The first byte read ends up highest: 01 02 03 04 gives 0x01020304.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    double real()
    {
        uint64_t bits = uint64_t(u32()) << 32 | u32();
        double v;
        // Copying the bits lets through NaN, infinities and denormals as well as ordinary values.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text()
    {
        // At most 23 bytes, fewer at the end of the input; zero bytes and invalid UTF-8 can occur.
        const size_t n = byte() % 24;
        std::string s;
        for (size_t i = 0; i < n && at < size; ++i)
            s += char(byte());
        return s;
    }
    bool more() const { return at < size; }
};

// The modulus in the entry point has to match the number of names here.
const char* const kNames[] = {"X", "分时动力", "活跃度", "波段买卖基础版", "DDX"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    const std::string name = kNames[r.byte() % 5];
    IndicatorSignalData signal;
    const int descriptors = r.byte() % 6;
    for (int i = 0; i < descriptors; ++i) {
        feedstore::LineStyle d;
        d.name = r.text();
        d.color = r.text();
        d.showTitle = r.byte() & 1;
        d.type = r.byte();
        d.draw = r.byte() & 1;
        d.width = r.u32();
        signal.lineStyles.push_back(d);
    }
    const int bars = r.byte() % 12;
    // Stops early when the input runs out, so the check below compares with the points really
    // stored, not with bars.
    for (int b = 0; b < bars && r.more(); ++b) {
        feedstore::IndicatorPoint point;
        // Braced lists evaluate from left to right, which fixes the order in which the fields
        // consume input; plain constructor calls would not.
        for (int n = r.byte() % 4; n > 0; --n)
            point.values.push_back({r.text(), r.real()});
        for (int n = r.byte() % 3; n > 0; --n)
            point.signal.texts.push_back({r.real(), r.text(), r.text()});
        for (int n = r.byte() % 3; n > 0; --n)
            point.signal.icons.push_back({r.real(), r.u32()});
        for (int n = r.byte() % 3; n > 0; --n)
            point.signal.lines.push_back({r.real(), r.real(), uint64_t(r.u32()), r.text(), int32_t(r.u32())});
        for (int n = r.byte() % 3; n > 0; --n)
            point.signal.sticks.push_back({r.real(), r.real(), r.text(), bool(r.byte() & 1), r.u32()});
        for (int n = r.byte() % 3; n > 0; --n)
            point.signal.backgrounds.push_back({r.text(), uint64_t(r.u32()), r.text(), r.u32()});
        for (int n = r.byte() % 3; n > 0; --n)
            point.signal.candleColors.push_back({r.text(), uint64_t(r.u32())});
        point.time = uint64_t(r.u32()) << 32 | r.u32();
        signal.points.push_back(point);
    }
    // The returned lines belong to the caller and are deleted one by one after their checks.
    auto lines = parseFormulaOutput(name, &signal);
    for (formula::FormulaLine* line : lines) {
        // A line needs exactly one cell for each point.
        if (line->count != int(signal.points.size()))
            __builtin_trap();
        // A zero in the last byte ensures that the name ends inside its array.
        if (line->name[sizeof line->name - 1] != 0)
            __builtin_trap();
        delete line;
    }
    return 0;
}
