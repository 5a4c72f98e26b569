/*
 * Builds a default colour entry, white also when there is no edition object.
 */
#include "ColorProperty.h"

#include "common/VersionDefine.h"

ColorProperty NewColorProperty()
{
    ColorProperty entry;
    IVersionDefine* edition = IVersionDefine::instance();
    entry.colour = edition && edition->GetColorStyle() == 1 ? 0x000000 : 0xFFFFFF;
    return entry;
}
