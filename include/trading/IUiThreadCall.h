// Work handed to the UI thread by message 1030 to the hand-off window: the window calls the
// object's fifth operation (slot 4, Run) there.
#pragma once

#include "trading/IInterface.h"

namespace trading {

class IUiThreadCall : public virtual IInterface {
public:
    virtual void Cancel() = 0;
    virtual void Run() = 0;

protected:
    ~IUiThreadCall() = default;
};

} // namespace trading
