// The basket store reading a damaged database file: every load of baskets, stocks, runs,
// rows and orders, and the archive of earlier days, over whatever the file holds.
#include "CSqlite3DB.h"
#include "programmes/BasketStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    namespace fs = std::filesystem;
    const fs::path users = fs::temp_directory_path() / ("basket-store-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(users);
    fs::create_directories(users / "100001");
    {
        std::ofstream file(users / "100001" / "QvDataExt.db", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        stashbox::CSqlite3DB service;
        trading::CBasketStore store;
        store.SetService(&service);
        store.SetFolders((users / "no-template.db").string(), users.string());
        if (store.Open("100001") == 1) {
            trading::CBasketList baskets;
            store.LoadBaskets("100001", &baskets);
            for (int index = 0; index < baskets.GetCount(); ++index) {
                trading::CBasketDetailList details;
                store.LoadBasketDetails(baskets.GetAt(index)->GetBasketID(), &details);
            }
            trading::CBasketProcessList runs;
            trading::CBasketProcessDetailList rows;
            trading::CBasketEntrustDetailList orders;
            store.LoadProcesses(trading::CBasketStore::Rows::All, 0, &runs);
            store.LoadProcessDetails(trading::CBasketStore::Rows::All, 0, &rows);
            store.LoadEntrustDetails(trading::CBasketStore::Rows::All, 0, &orders);
            store.AddBasket("100001", "x", "y", 20261218);
            store.ArchiveOldRuns();
        }
    }
    fs::remove_all(users);
    return 0;
}
