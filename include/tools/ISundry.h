// ISundry: the tools service "ZelTools.MainInterface" (related information and sector dialogs,
// watch-list management, batch add and import, printing). Reached through the plug-in
// manager's service lookup; operations in slot order. Only the slots the quote tables call
// carry their real shape; the others are placeholders that keep the order.
#pragma once

#include <cstdint>
#include <vector>

#include "common/CodeProperty.h"
#include "platform/wintypes.h"

class IPrintFrameNotify;

// The user's stock record. Its constructor values are what StockUserInfo::Clear restores:
// every field zero, the 320-byte text area cleared, the divisor 1000 and the flag 1.
struct StockUserInfo {
    StockUserInfo() { Clear(); }
    void Clear();

    int32_t type = 0;
    int32_t value = 0;
    int64_t amount = 0;
    uint16_t divisor = 1000;
    uint16_t flag = 1;
    int32_t extra = 0;
    char text[320] = {};
};

class ISundry {
public:
    virtual void ShowRelatedInfo(const common::CodeProperty& code) = 0;              // 0
    virtual void ShowStockBlocks(const common::CodeProperty& code) = 0;              // 1
    virtual void Reserved2() = 0;                                                    // 2
    virtual void Reserved3() = 0;                                                    // 3
    virtual void Reserved4() = 0;                                                    // 4
    virtual void Reserved5() = 0;                                                    // 5
    virtual void Reserved6() = 0;                                                    // 6
    virtual void Reserved7() = 0;                                                    // 7
    virtual void Reserved8() = 0;                                                    // 8
    virtual void Reserved9() = 0;                                                    // 9
    virtual void Reserved10() = 0;                                                   // 10
    virtual void Reserved11() = 0;                                                   // 11
    virtual void ManageWatchLists(HWND parent) = 0;                                  // 12
    virtual void BatchAddToWatchList(const std::vector<common::CodeProperty>& codes,
                                     HWND parent) = 0;                               // 13
    virtual void Reserved14() = 0;                                                   // 14
    virtual void Reserved15() = 0;                                                   // 15
    virtual void Reserved16() = 0;                                                   // 16
    virtual void Reserved17() = 0;                                                   // 17
    virtual void Reserved18() = 0;                                                   // 18
    virtual void Reserved19() = 0;                                                   // 19
    virtual void PrintPreview(IPrintFrameNotify* notify) = 0;                        // 20
    virtual void PrintNow(IPrintFrameNotify* notify) = 0;                            // 21
    virtual void Reserved22() = 0;                                                   // 22
    virtual void Reserved23() = 0;                                                   // 23
    virtual void Reserved24() = 0;                                                   // 24
    virtual void Reserved25() = 0;                                                   // 25
    virtual void Reserved26() = 0;                                                   // 26
    virtual void Reserved27() = 0;                                                   // 27
    virtual void Reserved28() = 0;                                                   // 28
    virtual void Reserved29() = 0;                                                   // 29
    virtual void Reserved30() = 0;                                                   // 30
    virtual void Reserved31() = 0;                                                   // 31
    virtual void Reserved32() = 0;                                                   // 32
    virtual void Reserved33() = 0;                                                   // 33
    virtual void Reserved34() = 0;                                                   // 34
    virtual void Reserved35() = 0;                                                   // 35
    virtual void Reserved36() = 0;                                                   // 36
    virtual void ImportWatchLists(HWND parent) = 0;                                  // 37

protected:
    ~ISundry() = default;
};

namespace tools {
inline constexpr const char* kSundryServiceId = "ZelTools.MainInterface";
} // namespace tools
