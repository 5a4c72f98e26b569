// Where the menu bar's generated entries come from: the user's watch-list groups, the sector
// lists by kind, the independent trading clients. The default sources ask the data centre and the
// configuration; tests hand their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMxMiscellany;

namespace topstrip {

struct TradeClient {
    std::string name;
    std::string path;
    unsigned cellId = 0;
};

struct DynamicSources {
    // False when the group list cannot be had.
    std::function<bool(std::vector<std::string>& names)> watchListGroups;
    // The names of the sectors of a list kind (101001 region, 101002 concept, 101003 industry).
    std::function<std::vector<std::string>(int kind)> sectorNames;
    // The trading clients of type 1 and the default client's name.
    std::function<std::vector<TradeClient>(std::string& defaultName)> tradeClients;
    // Whether the miscellany settings have been loaded (message 1005 rebuilds only then).
    std::function<bool()> tradeSettingsLoaded;

    static std::shared_ptr<DynamicSources> Standard(IMxMiscellany* miscellany);
};

// The placeholder captions.
inline constexpr const char* kWatchListCaption = "自选报价";
inline constexpr const char* kRegionCaption = "地域板块分类";
inline constexpr const char* kConceptCaption = "概念板块分类";
inline constexpr const char* kIndustryCaption = "行业板块分类";
inline constexpr const char* kTradeCaption = "独立交易";
inline constexpr const char* kMarketTierCaption = "市场分层";

} // namespace topstrip
