// Reply readers of the news service. A reader fills a private list; the cached list is replaced
// only when the whole reply was read.
#pragma once

#include <string>
#include <vector>

#include "common/Result.h"
#include "datacenter/INews.h"

namespace feedstore::info {

// The hot-spot and brief-news lists: braces that pair, JSON, an array under "data".
common::Result readNewsListReply(const std::string& reply, std::vector<NewsItem>& out);
// The watch-list news: JSON whose "data" is an array.
common::Result readSelfGroupReply(const std::string& reply, std::vector<NewsItem>& out);
// Edition 5's hot news: "success" not false, entries in "body" -> "listData" (an array).
common::Result readHotNewsReply(const std::string& reply, std::vector<NewsItem>& out);
// Replies quoted in log lines are cut to 1 KiB.
std::string quotedReply(const std::string& reply);

} // namespace feedstore::info
