#include "LogoPicture.h"

#include "chartbase/ToolBarButton.h"

namespace topstrip {

bool LoadLogoFromAddress(const std::string& address, platform::CImage& image)
{
    return LoadImageFromUrl(address, image);
}

} // namespace topstrip
