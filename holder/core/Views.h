// The four views the holder can host, by "ViewClassName".
#pragma once

#include <string>

#include "DiagramViewBase.h"

namespace holder {

// "DiagramView", "DiagramPopView", "DiagramDockView", "DiagramSingleView"; null for any other.
CDiagramViewBase* CreateViewByClassName(const std::string& name);

} // namespace holder
