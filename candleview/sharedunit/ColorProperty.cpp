#include "ColorProperty.h"

#include "common/VersionDefine.h"

ColorProperty::ColorProperty()
{
    IVersionDefine* edition = IVersionDefine::instance();
    colour = edition && edition->GetColorStyle() == 1 ? 0x000000 : 0xFFFFFF;
}
