// The subscriptions the panels keep, each in one atomic id (-1: none). The id is stored before
// the router is asked, so a push that arrives during the call finds it; a refused call clears
// it. Ending clears the id before the router is told, so a push the router lets finish
// meanwhile finds no id of its own.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "common/CodeProperty.h"

class IQuoteWrapper;
namespace common {
class QuoteDataCallBacker;
}

namespace quoteboard::panels {

// A quote-table subscription of the codes at the realtime router. Returns the id it asked with
// (-1 without a router); `request` holds it only when the router took it, and a batch that
// failed is ended at once.
int SubscribeQuoteTable(std::atomic<int>& request, const std::vector<common::CodeID>& codes, int sortField,
                         int sortOrder, int pageSize, const std::shared_ptr<common::QuoteDataCallBacker>& relay);
void EndQuoteTable(std::atomic<int>& request);

// The deal ticks of the code on the date (history, then live pushes) at the quote wrapper.
bool RequestDealTicks(IQuoteWrapper& wrapper, std::atomic<int>& request, const common::CodeID& code, uint32_t date,
                      const std::shared_ptr<common::QuoteDataCallBacker>& relay);
void EndDealTicks(IQuoteWrapper* wrapper, std::atomic<int>& request);

} // namespace quoteboard::panels
