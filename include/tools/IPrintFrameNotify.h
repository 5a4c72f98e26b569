// IPrintFrameNotify: what the tools service's print operations (ISundry slots 20 and 21) call
// back: the owner prints its current picture into the device context they hand it.
#pragma once

#include "platform/wintypes.h"

class IPrintFrameNotify {
public:
    virtual void PrintFrame(HDC dc) = 0; // 0

protected:
    ~IPrintFrameNotify() = default;
};
