// Basket trading as the trading windows use it: the notices a window receives and the basket
// manager of an account (IAccount::GetBasketTradeMng).
#pragma once

#include "trading/IBasketRecords.h"
#include "trading/IInterface.h"

#include <atomic>
#include <memory>
#include <string>

namespace trading {

// Message of a basket notice posted to a window: wParam the listener's parameter, lParam the
// BasketNotice, which the window releases once it has read it.
constexpr UINT kBasketNoticeMessage = 0x83E8;
constexpr int kBasketNoticeKey = 771;

// A basket notice owns copies of what it names, so a window reading it later never reaches a
// record that may be gone. Codes 1, 5 and 9 carry only an id.
struct BasketNotice {
    int code = 0;
    int id = 0; // BasketID (codes 0, 1, 2) or TradeID (the others)
    std::unique_ptr<IBasketItem> basket;
    std::unique_ptr<IBasketProcessItem> run;
    std::unique_ptr<IBasketProcessDetailItem> row;

    void AddRef() { m_references.fetch_add(1); }
    void Release()
    {
        if (m_references.fetch_sub(1) == 1)
            delete this;
    }

private:
    std::atomic<int> m_references{1};
};

} // namespace trading
