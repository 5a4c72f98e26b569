// A code property store of its own for each test: a temporary cache folder, no maintenance
// thread, background work run inline, sector hand-overs and trading days recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "basedata/CodePropertyMng.h"
#include "util/CodeText.h"

namespace basedatatest {

// Derives the three service addresses from one root, so a test chooses a single address for the
// whole store.
class FixedSettings final : public feedstore::IBaseDataSettings {
public:
    explicit FixedSettings(std::string root, bool available = true)
        : m_root(std::move(root)), m_available(available)
    {
    }
    // The addresses are filled in even when the answer is false; a caller learns of unavailable
    // settings from the return value alone.
    bool addresses(feedstore::BaseDataAddresses& out) override
    {
        out.base = m_root;
        out.bussMacd = m_root + "/bussmacd";
        out.stockNews = m_root + "/busshangqing";
        return m_available;
    }

private:
    std::string m_root;
    bool m_available;
};

// The callbacks given to a store capture this harness by pointer. It must therefore stay in place
// and outlive the stores it makes: declare it before them.
struct StoreHarness {
    std::filesystem::path folder;
    // Holds the latest hand-over only, since each one replaces the map. The counter beside it
    // shows whether a further hand-over took place, even one with equal content.
    feedstore::SectorConstituentMap sectors;
    int handOvers = 0;
    std::set<uint32_t> tradingDays;
    int tradingDayHandOvers = 0;
    // Tasks passed to queueTask are counted and then dropped; nothing queued this way is run by
    // the harness.
    int queued = 0;

    explicit StoreHarness(std::filesystem::path cacheFolder = {})
    {
        // Without a folder from the caller, a random number in the name keeps harnesses apart. A
        // given folder is used as it is, together with any files already in it.
        if (cacheFolder.empty()) {
            std::random_device device;
            cacheFolder = std::filesystem::temp_directory_path() /
                          ("quorvin-basedata-" + std::to_string(device()));
        }
        folder = cacheFolder;
        std::filesystem::create_directories(folder);
    }

    ~StoreHarness()
    {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor. A folder passed in by the caller is removed too.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // May be called repeatedly: the stores then share the cache folder and the recorders, so a
    // second store can be compared with the first.
    std::unique_ptr<feedstore::CodePropertyMng> makeStore(const std::string& root)
    {
        feedstore::CodePropertyServices services;
        services.settings = std::make_shared<FixedSettings>(root);
        services.cacheFolder = folder.string();
        services.joinMaintenance = false;
        services.queueTask = [this](std::function<void()>) { ++queued; }; // tests run it
        services.handOverSectors = [this](const feedstore::SectorConstituentMap& map) {
            sectors = map;
            ++handOvers;
        };
        services.setTradingDays = [this](const std::set<uint32_t>& days) {
            tradingDays = days;
            ++tradingDayHandOvers;
        };
        return std::make_unique<feedstore::CodePropertyMng>(services);
    }
};

// Every member of two records, for the round-trip comparison.
inline std::string describe(const common::CodeProperty& p)
{
    std::string text = CodeIdToString(p.codeId) + "|" + p.shortName + "|" + p.fullName + "|" +
                       p.pinyin + "|" + CodeIdToString(p.bizBlockId) + "|" + p.issuerId + "|" +
                       p.groupName + "|";
    // The casts bring flags, enumerations and integers to one type, which the braced list
    // requires. A member added to the record has to be added here as well, or the comparison will
    // not notice its loss.
    for (long long number :
         {(long long)p.priceDecimals,  (long long)p.lotSize,       (long long)p.listingStatus,
          (long long)p.isSub,          (long long)p.isRed,         (long long)p.listingDate,
          (long long)p.stockType,      (long long)p.marginTrading, (long long)p.connectSubject,
          (long long)p.starMarket,     (long long)p.suspended,     (long long)p.sameShareSameRight,
          (long long)p.lastTradeDate,  (long long)p.boardType,     (long long)p.upDownClose,
          (long long)p.cdrType,        (long long)p.fundListing,   (long long)p.fundDelisted,
          (long long)p.fundInvestType, (long long)p.fundType,      (long long)p.isClose,
          (long long)p.isFloor,        (long long)p.isLargeAmount, (long long)p.bondListing,
          (long long)p.bondDelisted,   (long long)p.bondType,      (long long)p.indexType,
          (long long)p.blockType})
        text += std::to_string(number) + ",";
    // The "s" sets a series code apart from the fixed numbers before it.
    for (int32_t code : p.seriesCodes)
        text += "s" + std::to_string(code);
    return text;
}

inline std::string describeAll(feedstore::CodePropertyMng& store)
{
    // The five groups come in a fixed order and the records in the order of each getter, so two
    // stores give equal texts only if their lists are ordered alike.
    std::string text;
    std::vector<common::PtrCodeProperty> list;
    for (auto getter : {&feedstore::CodePropertyMng::getStockCodeProperty,
                        &feedstore::CodePropertyMng::getFundCodeProperty,
                        &feedstore::CodePropertyMng::getBondCodeProperty,
                        &feedstore::CodePropertyMng::getIndexCodeProperty,
                        &feedstore::CodePropertyMng::getSysBlockCodeProperty}) {
        (store.*getter)(list);
        for (const auto& property : list)
            text += describe(*property) + "\n";
    }
    return text;
}

// The first line that differs, "reloaded" then "original"; empty when both are the same.
inline std::string firstDifference(const std::string& reloaded, const std::string& original)
{
    // One offset serves both texts, because all lines before it were equal. For "a\nb\n" and
    // "a\nc\n" the first pass moves it to 2, and the second returns b against c.
    size_t start = 0;
    while (start < reloaded.size() || start < original.size()) {
        const size_t a = reloaded.find('\n', start), b = original.find('\n', start);
        const std::string left = reloaded.substr(start, a == std::string::npos ? a : a - start);
        const std::string right = original.substr(start, b == std::string::npos ? b : b - start);
        // Comparing the line ends as well catches texts that differ only in a final line break.
        if (left != right || a != b)
            return left + "\n  vs\n" + right;
        if (a == std::string::npos)
            break;
        start = a + 1;
    }
    return {};
}

} // namespace basedatatest
