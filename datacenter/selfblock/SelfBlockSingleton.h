// The data centre's hold on the process-wide watch-list manager.
#pragma once

namespace feedstore {

// Stops the manager's worker and its queued work, when the manager was ever built (a release
// never builds it). Its model stays readable.
void releaseSelfBlockManager();

} // namespace feedstore
