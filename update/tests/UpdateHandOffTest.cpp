// The main program's hand-off to the engine, end to end: the version route names the update
// server (HTTPS, port 80 handed as the host does), the engine checks the signed release, and the
// start-up goes on, ends for the update, or ends because the update was compulsory.
#include "UpdateServerFixture.h"

#include <atomic>

#include "VersionCheck.h"
#include "handlers/VersionCheckHandlers.h"

using namespace updatetest;

class UpdateHandOff : public UpdateServerTest {};

TEST_F(UpdateHandOff, TheReleaseDecidesWhetherTheUserIsAsked)
{
    makeRelease({{"readme.txt", "x"}});
    std::atomic<bool> forced{false};
    beforeStart = [&](peerkit::HttpPeer& server) {
        peerhandlers::addVersionCheckRoute(server, [&] {
            return peerhandlers::releaseVersionReply("3.5.7.0", address(), forced);
        });
    };
    startServer();
    const struct {
        const char* installed;
        bool forced;
        int accept;
        host::UpdateDecision decision;
        int questions;
        bool updater;
    } cases[] = {
        {"3.5.7.0", false, 1, host::UpdateDecision::Continue, 0, false},
        {"3.5.6.9", false, 1, host::UpdateDecision::EndForUpdate, 1, true},
        {"3.5.6.9", false, 0, host::UpdateDecision::Continue, 1, false},
        {"3.5.6.9", true, 0, host::UpdateDecision::EndCompulsory, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + (c.forced ? " forced" : "") + (c.accept ? " yes" : " no"));
        forced = c.forced;
        VersionCheckInfo info;
        host::getVersionInfoNew(peer->baseUrl(), 1, info);
        ASSERT_TRUE(info.releaseState);
        ASSERT_EQ(info.downloadUrl, address());

        fs::remove(home.path() / "system/kwoconfig/update_server.xml");
        auto e = engine(c.installed);
        e->EnableAskUserDialog(1);
        e->answer = c.accept ? IDYES : IDNO;
        bool updaterStarted = false;
        host::UpdateHandOff handOff;
        handOff.update = e.get();
        handOff.startUpdater = [&] { updaterStarted = true; };
        handOff.pollLimitMs = 20000;
        // The start-up's own check and log load ran before the login.
        e->CheckVersion();
        e->LoadLog();
        EXPECT_EQ(host::handOffVersion(info, handOff), c.decision);
        EXPECT_EQ(e->questions, c.questions);
        EXPECT_EQ(updaterStarted, c.updater);
        EXPECT_EQ(e->GetServerVersion(), "3.5.7.0");
    }
}
