// The drawn signals of one indicator point, read from either server's protobuf message: the
// main quote server's hqtcp::Signal and the sector server's blockhqtcp::Signal carry the same
// fields under the same names.
#pragma once

#include "common/Convert.h"
#include "datacenter/IndicatorRecords.h"

namespace feedstore {

template <typename Signal> SignalSet readSignalSet(const Signal& signal)
{
    SignalSet set;
    set.texts.reserve(signal.texts_size());
    for (const auto& text : signal.texts())
        set.texts.push_back({text.pos(), Convert::utf8_2_gbk(text.content()), text.color()});
    set.icons.reserve(signal.icons_size());
    for (const auto& icon : signal.icons())
        set.icons.push_back({icon.pos(), icon.type()});
    set.lines.reserve(signal.lines_size());
    for (const auto& line : signal.lines())
        set.lines.push_back({line.pos(), line.endpos(), line.endtime(), line.color(),
                             static_cast<int32_t>(line.expand())});
    set.sticks.reserve(signal.sticks_size());
    for (const auto& stick : signal.sticks())
        set.sticks.push_back(
            {stick.pos(), stick.endpos(), stick.color(), stick.ishollow(), stick.width()});
    set.backgrounds.reserve(signal.bgs_size());
    for (const auto& background : signal.bgs())
        set.backgrounds.push_back({background.color(), background.endtime(),
                                   background.gradient().stopcolor(),
                                   background.gradient().direction()});
    set.candleColors.reserve(signal.kcolors_size());
    for (const auto& color : signal.kcolors())
        set.candleColors.push_back({color.color(), color.endtime()});
    return set;
}

} // namespace feedstore
