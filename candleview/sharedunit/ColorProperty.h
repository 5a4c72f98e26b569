// ColorProperty: a chart colour entry (id, caption, colour, pen), the packed record of the
// configuration's colour section. A new entry has no id and the edition's background-contrast
// colour: black for the light colour style (1), else white.
#pragma once

#include "config/IColorCfg.h"

ColorProperty NewColorProperty();
