// The import dialogs' tests: found installations made from lists of (code, short name), the
// wait for the end of the search, and a fixture with two watch-list groups and a recording host.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MemoryWatchLists.h"
#include "OwnerFixture.h"
#include "datacenter/MessageRecords.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "watchlist/SelfStockInputDlg.h"

namespace tools_test {

using ForeignLists = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// One installation (or user) with its named lists; codes starting with 6 are Shanghai's.
inline std::unique_ptr<tools::CSelfStockData> installation(const std::string& name, const std::string& user,
                                                           const ForeignLists& lists)
{
    auto record = std::make_unique<tools::CSelfStockData>();
    record->name = name;
    record->user = user;
    for (const auto& [listName, codes] : lists) {
        auto item = std::make_unique<tools::CSelfStockItem>();
        item->name = listName;
        for (const auto& [code, shortName] : codes) {
            common::CodeProperty property;
            property.codeId = {0, code[0] == '6' ? 0 : 1, code};
            property.shortName = shortName;
            item->codes.push_back(property);
        }
        record->total += int(item->codes.size());
        record->items.push_back(std::move(item));
    }
    return record;
}

// Runs messages until the dialog's search has ended (false after a 10 s failure guard).
inline bool waitLoaded(tools::CSelfStockInputDlg& dialog)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!dialog.Loaded() && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    return dialog.Loaded();
}

struct ImportFixture : OwnerFixture {
    void SetUp() override
    {
        OwnerFixture::SetUp();
        host = std::make_unique<RecordingHost>(false);
        lists.groups = {{"默认分组", {}}, {"沪深精选", {}}};
    }
    void TearDown() override
    {
        host.reset();
        OwnerFixture::TearDown();
    }
    std::unique_ptr<RecordingHost> host;
    MemoryWatchLists lists;
};

} // namespace tools_test
