// The process-wide objects of the data centre, wired to the production services.
#pragma once

#include <functional>
#include <memory>

#include "access/ConnectServer.h"
#include "maintain/MaintainThread.h"

namespace feedstore {

std::shared_ptr<ConnectServer> connectServerInstance();

// Steps that the date-time task of the start runs on the pool, in registration order (the
// server clock, the trading calendar and the usage-time recorder register theirs).
void addDateTimeStep(std::function<void()> step);
void runDateTimeSteps();

// Registers the server clients the directory can build, one maker per site type; once per
// process (later calls do nothing).
void registerServerTypes();

} // namespace feedstore
