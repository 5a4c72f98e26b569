// ColorProperty: a chart colour entry (id, caption, colour, pen). By default it has no id and
// the edition's background-contrast colour: black for the light colour style (1), else white.
#pragma once

#include <cstdint>

struct ColorProperty {
    int16_t id = -1;
    char caption[16] = {};
    int32_t reserved = 0;
    int32_t colour = 0;
    int32_t penStyle = 0;
    int32_t penWidth = 0;

    ColorProperty();
};
