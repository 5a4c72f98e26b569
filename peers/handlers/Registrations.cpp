#include "handlers/Registrations.h"

#include "handlers/AdPopHandlers.h"
#include "handlers/BaselineHandlers.h"
#include "handlers/BusinessHandlers.h"
#include "handlers/ToolsServiceHandlers.h"
#include "handlers/CrashHandlers.h"
#include "AnalysisPeer.h"
#include "PushPeer.h"
#include "handlers/VersionCheckHandlers.h"
#include "BaseDataPeer.h"
#include "BlockPeer.h"
#include "CounterPeer.h"
#include "ExtendPeer.h"
#include "InfoPeer.h"
#include "LoginPeer.h"
#include "QuotePeer.h"
#include "TemplatePeer.h"
#include "WatchListPeer.h"
#include "WebPeer.h"

// One line per protocol module, in this order. Modules that come later (quote server, sector
// server, market analysis, push messages, web services, trading counter) add theirs below.
void registerPeerHandlers(peerkit::PeerRegistry& registry)
{
    registerBaselineHandlers(registry);
    peerquote::registerQuoteServerPeer(registry);
    counterpeer::registerCounterPeer(registry);
    peerbasedata::registerBaseDataPeer(registry);
    peerextend::registerExtendPeer(registry);
    peerinfo::registerInfoPeer(registry);
    peerselfblock::registerWatchListPeer(registry);
    peerselfblock::registerTemplatePeer(registry);
    peeranalysis::registerAnalysisPeer(registry);
    peerpush::registerPushPeer(registry);
    peerhandlers::registerVersionCheckPeer(registry);
    peerblock::registerBlockPeer(registry);
    peerlogin::registerLoginPeer(registry);
    peerhandlers::registerAdPopPeer(registry);
    peerhandlers::registerBusinessPeer(registry);
    peerhandlers::registerToolsServicePeer(registry);
    peerhandlers::registerCrashPeer(registry);
    peerweb::registerWebPeer(registry);
}
