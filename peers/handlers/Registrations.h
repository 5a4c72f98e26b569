// Every protocol module of the demo peers adds its set-up steps here, in a fixed order.
#pragma once

#include "peerkit/PeerRegistry.h"

void registerPeerHandlers(peerkit::PeerRegistry& registry);
