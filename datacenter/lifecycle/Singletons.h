// The process-wide objects of the data centre, wired to the production services.
#pragma once

#include <functional>
#include <memory>

#include "access/ConnectServer.h"
#include "maintain/MaintainThread.h"
#include "support/PoolWork.h"

namespace feedstore {

std::shared_ptr<ConnectServer> connectServerInstance();

// Steps that the date-time task of the start runs on the pool after the server clock and the
// trading calendar, in registration order (the usage-time recorder registers its start).
void addDateTimeStep(std::function<void()> step);
void runDateTimeSteps();

// The first two steps of the release belong to services built by other parts of the library:
// the news service (its maintenance part leaves the maintenance list) and the watch lists (their
// worker ends). Each service registers its step when its object is built, so a release acts on
// them only when they exist and never builds one just to stop it. A later registration of the
// same step replaces the earlier one.
void setNewsReleaseStep(std::function<void()> step);
void setWatchListReleaseStep(std::function<void()> step);
// Runs the registered steps: news first, then watch lists; a news service first built while the
// watch lists were being stopped (by their worker) is stopped after them.
void runServiceReleaseSteps();

// Registers the server clients the directory can build, one maker per site type; once per
// process (later calls do nothing).
void registerServerTypes();

// The data centre's own work on the shared pool (the date-time task of the start and the
// announcement checks of the maintenance thread); the release closes it.
PoolWork& lifecycleWork();

} // namespace feedstore
