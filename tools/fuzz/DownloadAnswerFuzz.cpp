// The download window's answer path: a quote server's K-line reply decoded into bars, merged into
// what the store held and counted into the item of its request. The first two bytes (little
// endian) give the length of the stored file's bytes that follow; the rest is the reply body.
// Besides not crashing: the merge stays sorted with each time once, counts no more new records
// than bars came, writes a file that reads back whole, and the answer finishes the download.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/DownloadSchedule.h"
#include "hqtcp/IndicatorReplies.h"
#include "klinestore/KlineStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t storedLength = std::min<std::size_t>(size - 2, std::size_t(data[0]) | std::size_t(data[1]) << 8);
    klinestore::KlineFile stored =
        klinestore::decodeFile(std::string(reinterpret_cast<const char*>(data + 2), storedLength));
    if (!stored.valid)
        stored.bars.clear(); // rebuilt by the download
    const feedstore::KlineSeriesReply reply =
        feedstore::decodeKlineIndexReply(data + 2 + storedLength, int(size - 2 - storedLength));

    int added = -1;
    const std::vector<common::KlineBar> merged = klinestore::mergeBars(stored.bars, reply.bars, added);
    if (added < 0 || std::size_t(added) > reply.bars.size() || merged.size() != stored.bars.size() + std::size_t(added))
        std::abort();
    for (std::size_t index = 1; index < merged.size(); ++index)
        if (merged[index - 1].time >= merged[index].time)
            std::abort();
    const klinestore::KlineFile written = klinestore::decodeFile(klinestore::encodeFile(16, merged));
    if (!written.valid || written.bars.size() != merged.size())
        std::abort();

    tools::DownloadSchedule schedule;
    schedule.securities.push_back(common::CodeID(1, 0x1101, "600000"));
    if (schedule.Start(true, {16}, "") != tools::StartRefusal::None)
        std::abort();
    const std::vector<tools::DownloadItem*> queued = schedule.Queued();
    if (queued.size() != 1)
        std::abort();
    schedule.MarkRequested(*queued.front(), 1, 0);
    if (!schedule.Answer(1, int(reply.bars.size() * klinestore::kRecordSize), added) || schedule.Downloading() ||
        !schedule.Completed() || schedule.Progress() != 1)
        std::abort();
    const std::string text = schedule.RowText(0);
    if (added > 0 ? text != "日线已更新" : reply.bars.empty() ? text != "无日线数据" : !text.empty())
        std::abort();
    return 0;
}
