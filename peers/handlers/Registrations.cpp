#include "handlers/Registrations.h"

#include "handlers/BaselineHandlers.h"
#include "AnalysisPeer.h"
#include "PushPeer.h"
#include "BaseDataPeer.h"
#include "BlockPeer.h"
#include "CounterPeer.h"
#include "QuotePeer.h"

// One line per protocol module, in this order. Modules that come later (quote server, sector
// server, market analysis, push messages, web services, trading counter) add theirs below.
void registerPeerHandlers(peerkit::PeerRegistry& registry)
{
    registerBaselineHandlers(registry);
    peerquote::registerQuoteServerPeer(registry);
    counterpeer::registerCounterPeer(registry);
    peerbasedata::registerBaseDataPeer(registry);
    peeranalysis::registerAnalysisPeer(registry);
    peerpush::registerPushPeer(registry);
    peerblock::registerBlockPeer(registry);
}
