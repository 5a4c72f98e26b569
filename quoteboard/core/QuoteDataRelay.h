// The relay that the library's drawn panels register as their data-centre callback instead of
// themselves: it forwards the history answers and pushes (operations 0 to 11) to the panel
// under its mutex until the panel detaches it; the cost-distribution answer is never
// forwarded. Built on the common library's relay, which holds the mutex for the whole
// forwarded call, so Detach waits for a call in flight and nothing reaches a detached panel.
#pragma once

#include "common/QuoteDataRelay.h"

namespace quoteboard {

class QuoteDataRelay : public common::QuoteDataRelay {
public:
    explicit QuoteDataRelay(common::QuoteDataCallBacker* target) : common::QuoteDataRelay(target) {}

    // No panel of the library takes cost distributions through a relay.
    void onCostDistribution(int, const common::Result&, const common::CostDistributionData&) override {}

    void Detach() { clearTarget(); }
};

} // namespace quoteboard
