// A request made by the stock business logic's factory, destroyed when the sender is done with
// it, and the rows of its answer.
#pragma once

#include "trading/IBaseParam.h"
#include "trading/IDataItem.h"

namespace trading {

struct SentRequest {
    IBaseParam* request;
    ~SentRequest()
    {
        if (request)
            request->DestroySelf(1);
    }
};

// Each row of a sent request's answer (none when it has no answer list); the rows read.
template <class Each> int forEachAnswerRow(IBaseParam* request, Each each)
{
    auto* query = dynamic_cast<ICommQuery*>(request);
    IDataList* rows = query ? query->GetAnswerList() : nullptr;
    int taken = 0;
    for (int index = 0; rows && index < rows->GetCount(); ++index)
        if (IDataItem* row = rows->GetAt(index)) {
            each(*row);
            ++taken;
        }
    return taken;
}

} // namespace trading
