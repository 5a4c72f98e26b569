// Services of other modules, asked for through the plug-in manager by service id.
#pragma once

namespace trading {

// The service object of the id, or null when its module or the service is missing.
void* lookUpService(const char* serviceId);

} // namespace trading
