// What every demo peer does before a protocol module adds its own: the checked-packet servers
// answer heartbeats, the HTTP peer answers a status route.
#pragma once

#include "peerkit/PeerRegistry.h"

void registerBaselineHandlers(peerkit::PeerRegistry& registry);
