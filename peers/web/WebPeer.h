// The web pages of the HTTP peer (PeerWeb) that the client's embedded browser shows: the F10
// company pages of the shipped pattern ("/f10/<code>/"), the quote browser's home page, the
// watch-alert settings ("DPURL"), the 7x24 news ("News7And24") and the questionnaire; and the
// demo brokers' signed trading-programme packages ("/download/trade/<programme>-setup.tar"). Pages
// are UTF-8 HTML; those that act use the page functions of a service origin.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PeerMarket.h"

namespace peerkit {
class HttpPeer;
class PeerRegistry;
} // namespace peerkit

namespace peerweb {

// The pages name, price and classify securities as the quote peer does: from the generated
// market of the trading day of the clock (empty: the demo market's clock).
struct WebPeerOptions {
    uint64_t seed = peermarket::kDemoMarketSeed;
    std::function<uint64_t()> clock;
    // The demo brokers' trading-programme packages, served under "/download/trade/" (the
    // addresses of the shipped "TradeDownList.xml"); empty: bin/peers-trade/ beside the program.
    std::string tradePackages;
};

void setupWebPeer(peerkit::HttpPeer& peer, WebPeerOptions options = {});
void registerWebPeer(peerkit::PeerRegistry& registry);

// The pages' contents (GBK HTML bodies) on a market at that many minutes of its session.
// F10 of a code: the company, its quote and valuation, its figures and news ("" for a path
// that names no code; a code the market lacks gets a page that says so).
// An index's F10 page shows the index: the client asks for a Shanghai index by its F10 code
// (1A0001 for 000001, 1B0300 for 000300), for the others by their code.
std::string f10Page(const peermarket::PeerMarket& market, int minutes, const std::string& code);
// The index an F10 code names, or null.
const peermarket::Security* f10IndexOf(const peermarket::PeerMarket& market, const std::string& code);
// 7*24小时: the indices as they stand and the strongest and weakest sector.
std::string flashPage(const peermarket::PeerMarket& market, int minutes);
// 研报分析: analysts' ratings and targets of stocks of the market.
std::string reportPage(const peermarket::PeerMarket& market, int minutes);
// 龙虎榜: the stocks of the last trading day whose move or turnover put them on the list.
std::string rankPage(const peermarket::PeerMarket& market);

} // namespace peerweb
