// The browser control's view on the platform's web engine (the client's pages), the factory the
// library installs as it starts.
#pragma once

#include "controls/web/WebChildView.h"

namespace widgetry {

// Makes a page of the running web runtime; no view while the runtime is not running.
IWebChildViewFactory& PageChildViewFactory();

} // namespace widgetry
