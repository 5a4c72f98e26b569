/*
 * Gives black for colour style 1, white for other styles or without a version object.
 */
#include "util/ChartColour.h"

#include "common/VersionDefine.h"

COLORREF DefaultColorPropertyColour()
{
    IVersionDefine* version = IVersionDefine::instance();
    return version && version->GetColorStyle() == 1 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}
