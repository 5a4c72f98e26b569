// quorvin-peers: starts the demo peers on the loopback ports of a config file and runs until
// SIGINT or SIGTERM, or until their lifetime is over.
#include "CounterPeer.h"
#include "FtpPeer.h"
#include "LoginPeer.h"
#include "PushPeer.h"
#include "UpdatePeer.h"
#include "peerkit/MarketClock.h"
#include "peerkit/PeerState.h"
#include "handlers/Registrations.h"
#include "journaler/MxLogger.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

// Written by the handler below and polled by main's loop. volatile sig_atomic_t is a type the
// standard lets a signal handler store into; 0 means none has come, as no signal has that number.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal)
{
    g_stopSignal = signal;
}

// Follows the Linux link to the running program, so the default config is found whatever the
// working directory is. The error_code overload does not throw; on failure "." makes the lookup
// relative to the working directory.
std::string programFolder()
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

int usage()
{
    std::fprintf(stderr, "usage: quorvin-peers [--config FILE] [--lifetime-seconds N] [--market-open | --market-time 'YYYY-MM-DD HH:MM'] [--offer-update | --offer-forced-update] [--notice-seconds N] [--reset]\n"
                         "Starts the demo peers on 127.0.0.1; the default config is peers.conf\n"
                         "beside the program. The demo market follows Beijing trading hours:\n"
                         "before 09:15 of a weekday, and on a weekend, it shows the last\n"
                         "trading day as it closed; a new day begins at the call auction.\n"
                         "--market-open runs it as if it were 10:30 Beijing time now (today\n"
                         "trades, a weekend day too); --market-time 'HH:MM' the same at that\n"
                         "time; --market-time 'YYYY-MM-DD HH:MM' runs its clock from that\n"
                         "Beijing moment on, on the calendar's trading day.\n"
                         "--offer-update: the update server offers a version one up;\n"
                         "--offer-forced-update: the same as a compulsory update.\n"
                         "--notice-seconds N: the push server pushes its notices every N\n"
                         "seconds (30 by default; 0: never).\n"
                         "What clients submitted (questionnaires, agreements) is kept in\n"
                         "peers-state beside the config; --reset forgets it before the start.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string configPath = programFolder() + "/peers.conf";
    int lifetimeSeconds = 0;
    bool marketOpen = false;
    bool marketTime = false;
    uint32_t marketDate = 0; // 0: today's, trading whatever the weekday
    // Seconds since Beijing midnight: 10:30 is 10 * 3600 + 30 * 60 = 37800.
    int marketSeconds = 0;
    bool reset = false;
    // Options with a value test i + 1 < argc in their own condition, so a last "--config" with
    // nothing after it matches no branch and falls to the final else, which prints the usage.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--config" && i + 1 < argc) {
            configPath = argv[++i];
        } else if (argument == "--lifetime-seconds" && i + 1 < argc) {
            // atoi gives 0 for text that does not start with a number, so "abc" is refused along
            // with 0 and negative values. That leaves 0 free to mean that the option was not
            // given.
            lifetimeSeconds = std::atoi(argv[++i]);
            if (lifetimeSeconds <= 0)
                return usage();
        } else if (argument == "--reset") {
            reset = true;
        } else if (argument == "--market-open") {
            marketOpen = true;
        } else if (argument == "--market-time" && i + 1 < argc) {
            if (!peerkit::parseBeijingMoment(argv[++i], marketDate, marketSeconds)) {
                std::fprintf(stderr, "quorvin-peers: --market-time '%s' is not a Beijing moment 'YYYY-MM-DD HH:MM' or 'HH:MM'\n",
                             argv[i]);
                return 2;
            }
            marketTime = true;
        } else if (argument == "--notice-seconds" && i + 1 < argc) {
            const std::string seconds = argv[++i];
            // Digits only, and at most six: 999999 * 1000 = 999,999,000 still fits an int, while
            // 9,999,999 * 1000 would overflow it. "0" passes and turns the timed notices off.
            if (seconds.empty() || seconds.size() > 6 || seconds.find_first_not_of("0123456789") != std::string::npos)
                return usage();
            peerpush::setNoticeIntervalMs(std::atoi(seconds.c_str()) * 1000);
        } else if (argument == "--offer-update") {
            peerupdate::setOfferNewer(true);
        } else if (argument == "--offer-forced-update") {
            peerupdate::setOfferNewer(true, true);
        } else {
            return usage();
        }
    }

    peerkit::PeerConfig config;
    common::Result read = peerkit::readPeerConfig(configPath, config);
    if (!read) {
        std::fprintf(stderr, "quorvin-peers: %s\n", read.message.c_str());
        return 1;
    }
    // The command line wins over the file. Both the first start and the restart on a new trading
    // day take the lifetime from config, so it is settled here once.
    if (lifetimeSeconds > 0)
        config.lifetimeSeconds = lifetimeSeconds;
    // The demo accounts of the login peer: login-accounts.conf beside the config file.
    std::vector<peerlogin::DemoAccount> demoAccounts;
    // A config path without a folder, such as "peers.conf", has an empty parent, and the result is
    // then "login-accounts.conf" in the working directory.
    const std::string accountsPath =
        std::filesystem::path(configPath).parent_path().append("login-accounts.conf").string();
    common::Result accounts = peerlogin::readDemoAccounts(accountsPath, demoAccounts);
    if (!accounts) {
        std::fprintf(stderr, "quorvin-peers: %s\n", accounts.message.c_str());
        return 1;
    }
    peerlogin::setDemoAccounts(demoAccounts);

    // A handler rather than a blocked mask: the signal may reach any thread of the process.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Before the peers start: each takes its trading day from the clock when it is set up.
    if (marketOpen && marketTime)
        return usage();
    // A bare '09:30' leaves marketDate 0 and opens today at second 34200; '2024-05-06 09:30' gives
    // 20240506 with the same second and sets the date too. With neither option the clock is left
    // alone.
    if (marketOpen)
        peerkit::openMarket();
    else if (marketTime && marketDate == 0)
        peerkit::openMarket(marketSeconds);
    else if (marketTime)
        peerkit::openMarketAt(marketDate, marketSeconds);

    // What clients submitted outlives the peers: the state folder beside the config.
    const std::string stateFolder =
        std::filesystem::path(configPath).parent_path().append("peers-state").string();
    // The old state has to go before the peers start on the folder; a failed reset ends the
    // program instead of running on what was left.
    if (reset) {
        common::Result forgot = peerkit::resetStateFolder(stateFolder);
        if (!forgot) {
            std::fprintf(stderr, "quorvin-peers: %s\n", forgot.message.c_str());
            return 1;
        }
        std::printf("quorvin-peers: forgot what clients submitted (%s)\n", stateFolder.c_str());
    }
    peerkit::setStateFolder(stateFolder);
    // The counter's conditional orders and combinations outlive the peers too, in its file of
    // the state folder (so --reset forgets them as well).
    std::error_code made;
    std::filesystem::create_directories(stateFolder, made);
    counterpeer::setCounterDataFolder(stateFolder);
    peerkit::PeerRegistry registry;
    registerPeerHandlers(registry);
    peerkit::PeerSet peers;
    common::Result started = peers.start(config, registry);
    if (!started) {
        std::fprintf(stderr, "quorvin-peers: %s\n", started.message.c_str());
        return 1;
    }
    // The push server's notices link their pages on the HTTP peer that runs.
    const std::map<std::string, int> startedPorts = peers.ports();
    // Takes the port that was really opened, since the config may ask for any free one. Without an
    // "http" peer the base stays as it was.
    if (auto http = startedPorts.find("http"); http != startedPorts.end())
        peerpush::setNoticePageBase("http://127.0.0.1:" + std::to_string(http->second));
    for (const auto& kind : peerkit::peerKinds()) {
        auto ports = peers.ports();
        auto port = ports.find(kind.key);
        if (port != ports.end())
            std::printf("%-9s 127.0.0.1:%-6d %s\n", kind.key.c_str(), port->second,
                        kind.title.c_str());
    }
    // The PDF file server of the page children's research reports (the client's web entry
    // "PdfServer" names it with the account ftp/79068); a report it does not hold is refused
    // (550), which the client tells as a failed download.
    std::unique_ptr<peers::FtpPeer> files;
    // 0 differs in meaning on the two sides: in the config it switches the file server off, in the
    // options it stands for any free port. That is why the line printed below asks files->port().
    if (auto ftp = config.ports.find("ftp"); ftp != config.ports.end() && ftp->second != 0) {
        peers::FtpPeer::Options options;
        options.password = "79068";
        options.port = ftp->second == peerkit::PeerConfig::anyFreePort ? 0 : ftp->second;
        options.files["report-600000.pdf"] = peers::demoReportPdf("600000", "Research report");
        files = std::make_unique<peers::FtpPeer>(options);
        if (!files->start()) {
            std::fprintf(stderr, "quorvin-peers: the FTP file server cannot listen on 127.0.0.1:%d\n", options.port);
            // The other peers are already running here, so they are stopped before the early
            // return.
            peers.stop();
            return 1;
        }
        std::printf("%-9s 127.0.0.1:%-6d %s\n", "ftp", files->port(), "PDF file server (research reports)");
    }
    if (marketOpen)
        std::printf("quorvin-peers: market clock opened at 10:30 Beijing time, running\n");
    else if (marketTime && marketDate == 0)
        std::printf("quorvin-peers: market clock opened at %02d:%02d Beijing time today, running\n",
                    marketSeconds / 3600, marketSeconds / 60 % 60);
    else if (marketTime)
        std::printf("quorvin-peers: market clock set to %04u-%02u-%02u %02d:%02d Beijing time, running\n",
                    marketDate / 10000, marketDate / 100 % 100, marketDate % 100, marketSeconds / 3600,
                    marketSeconds / 60 % 60);
    // The day the loop below compares with. Dates are yyyymmdd numbers, so < orders them: on
    // Saturday 20240504 the trading day is still 20240503, and its session is reported as over.
    uint32_t tradingDay = peerkit::marketTradingDate();
    std::printf("quorvin-peers: trading day %u%s\n", tradingDay,
                tradingDay < peerkit::beijingDateOf(peerkit::marketNowMs()) ? " (its session is over)" : "");
    std::printf("quorvin-peers: running for at most %d s; stop with Ctrl-C\n",
                config.lifetimeSeconds);
    // Output into a pipe or file is block-buffered; without the flush, a script waiting for the
    // port lines might see nothing until exit.
    std::fflush(stdout);

    const auto startedAt = std::chrono::steady_clock::now();
    auto lastLook = startedAt;
    // The short sleep bounds how long a signal waits to be noticed, about 50 ms, while the trading
    // day is looked up only once a second.
    while (peers.anyRunning() && g_stopSignal == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = std::chrono::steady_clock::now();
        if (now - lastLook < std::chrono::seconds(1))
            continue;
        lastLook = now;
        // A new trading day begins at the call auction: every peer is set up again on it (on the
        // same ports; the clients reconnect), for the life that was left.
        const uint32_t day = peerkit::marketTradingDate();
        if (day == tradingDay)
            continue;
        tradingDay = day;
        // Whole seconds already used up: with a lifetime of 3600 and a new day after 600, the
        // restarted peers get 3000. The floor of 1 keeps the value positive when the time is
        // nearly gone.
        const int spent = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(now - startedAt).count());
        peerkit::PeerConfig again = config;
        again.lifetimeSeconds = std::max(1, config.lifetimeSeconds - spent);
        // Pins the ports now in use. A kind configured for any free port could otherwise come back
        // on another one, and its clients would not find it.
        for (const auto& [kind, port] : peers.ports())
            again.ports[kind] = port;
        // The old peers must release their ports before the new ones bind the same numbers. The
        // FTP file server is not in this set and runs on through the change.
        peers.stop();
        started = peers.start(again, registry);
        if (!started) {
            std::fprintf(stderr, "quorvin-peers: the new trading day %u: %s\n", day, started.message.c_str());
            journaler::flushAll();
            return 1;
        }
        std::printf("quorvin-peers: trading day %u begins\n", day);
        std::fflush(stdout);
    }
    // One copy of the flag, so that the test and the printed name agree even if a second signal
    // arrives meanwhile.
    const int stoppedBy = g_stopSignal;
    if (files)
        files->stop();
    peers.stop();
    // After peers.stop(), so that log lines written while stopping are flushed too.
    journaler::flushAll();
    std::printf("quorvin-peers: stopped (%s)\n",
                stoppedBy ? strsignal(stoppedBy) : "lifetime over");
    return 0;
}
